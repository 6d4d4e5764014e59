# kvo_add_firebird_tests(<dir> LIBS <libs...>): kvo_add_tests for programs
# that run the embedded Firebird engine. Each test program makes its own
# databases with isql-fb (embedded, no server) in its working folder, with
# writes not forced to disk (tests need no durability); the
# engine's lock and temporary files go to a folder of the build tree.
# LeakSanitizer cannot walk the engine's thread-local storage and would
# report the client library's own allocations: use_tls=0 and a suppressions
# file for the client library and its engine keep leak checks of our code.
find_program(KVO_ISQL_FB isql-fb REQUIRED)
find_program(KVO_GFIX gfix REQUIRED)
set(KVO_FIREBIRD_RUNTIME_DIR "${CMAKE_BINARY_DIR}/firebird")
file(MAKE_DIRECTORY "${KVO_FIREBIRD_RUNTIME_DIR}")
set(KVO_FIREBIRD_ENVIRONMENT
  "FIREBIRD_LOCK=${KVO_FIREBIRD_RUNTIME_DIR}"
  "FIREBIRD_TMP=${KVO_FIREBIRD_RUNTIME_DIR}"
  "ISC_USER=SYSDBA")

function(kvo_add_firebird_tests dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  kvo_add_tests("${dir}" LIBS ${ARG_LIBS})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/test_*.cpp")
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    target_compile_definitions(${name} PRIVATE "KVO_ISQL_FB=\"${KVO_ISQL_FB}\"" "KVO_GFIX=\"${KVO_GFIX}\"")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/platform/ibpp/tests")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${KVO_FIREBIRD_ENVIRONMENT}
      "LSAN_OPTIONS=use_tls=0:suppressions=${PROJECT_SOURCE_DIR}/platform/ibpp/tests/lsan.supp")
  endforeach()
endfunction()
