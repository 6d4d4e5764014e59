# kvo_add_tests(<dir> LIBS <libs...> [LABELS <labels...>])
# Every test_*.cpp in <dir> becomes one test program linked to <libs> and
# GoogleMock's main, registered as one CTest test named after the file. Each
# program runs in a working folder of its own (run/<name>), so files a test
# writes (the debug log among them) never clash.
# Every test and benchmark program holds a loopback UDP port of its own as
# the target of its device scans (QM_DISCOVERY_TARGET, unless given), so no
# scan reaches the network or a simulated module of another program.
add_library(kvotestenvironment OBJECT "${PROJECT_SOURCE_DIR}/rizazureva/testsupport/discoverytarget.cpp")
# The environment of every test: the simulated driver "libftd2xx.so" (for
# sanitizer builds, whose dlopen ignores the run path), and a simulated
# device that cannot start (a Wi-Fi module that cannot listen) ends the
# program at once with the simulator's message.
set(KVO_TEST_ENVIRONMENT "LD_LIBRARY_PATH=${CMAKE_BINARY_DIR}/lib" "QM_SIM_STRICT=1")
# LeakSanitizer in the GUI tests and the programs' start-to-exit tests: the
# system libraries' lifetime caches are not leaks of ours.
set(KVO_GUI_LSAN_OPTIONS
  "LSAN_OPTIONS=use_tls=0:suppressions=${PROJECT_SOURCE_DIR}/wxcomponents/testsupport/lsan-gui.supp")

function(kvo_add_tests dir)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/test_*.cpp")
  file(GLOB helpers CONFIGURE_DEPENDS "${dir}/support_*.cpp")
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    set(target "${name}")
    add_executable(${target} "${src}" ${helpers})
    target_include_directories(${target} PRIVATE "${dir}")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest GTest::gmock_main Threads::Threads
      kvotestenvironment)
    set(workdir "${CMAKE_CURRENT_BINARY_DIR}/run/${name}")
    file(MAKE_DIRECTORY "${workdir}")
    set(labels ${ARG_LABELS})
    if(NOT labels)
      set(labels core)
    endif()
    # One CTest test per program: its tests run in one process, in its own
    # folder, so log files and other working files never clash.
    add_test(NAME ${name} COMMAND ${target} --gtest_color=no WORKING_DIRECTORY "${workdir}")
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600 ENVIRONMENT "${KVO_TEST_ENVIRONMENT}")
    set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
    add_dependencies(${target} ftd2xx ftd2xx_partial)
  endforeach()
endfunction()

# kvo_add_benchmarks(<dir> LIBS <libs...> [EXCLUDE <names...>]): every
# bench_*.cpp but the excluded ones becomes a program.
function(kvo_add_benchmarks dir)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/bench_*.cpp")
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    if(name IN_LIST ARG_EXCLUDE)
      continue()
    endif()
    add_executable(${name} "${src}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main kvotestenvironment)
  endforeach()
endfunction()
