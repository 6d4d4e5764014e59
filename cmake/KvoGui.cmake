# GUI test and benchmark programs of the GUI library.
#
# kvo_link_resources(<folder>): the folder holds the resource tree's entries
# (dialogs/, data/, de/) as links, so a program running there finds the
# dialog resource file, the images, the fonts and the German catalogue.
#
# kvo_add_gui_tests(<dir> LIBS <libs...>): every guitest_*.cpp in <dir>
# becomes one test program with the GUI test main (wx started once per
# program, IApplication registered, XRC handlers registered and the dialog
# resources loaded), labelled "gui". All GUI tests share the one display of
# the test run, so they hold one resource lock and never run at once. Without
# KVO_GUI_TESTS only the drawing tests (KVO_DRAWING_TESTS) are made, for the
# sanitizer configuration.
#
# kvo_add_wx_tests(<dir> LIBS <libs...>): every test_*.cpp in <dir> as
# kvo_add_tests makes it (no display, no label "gui"), its working folder
# linked to the resource tree.
#
# KVO_OWN_SCREEN <w>x<h> <program> [arguments...]: the command that runs a
# GUI test program on an Xvfb screen of its own of that size
# (testsupport/ownscreen.sh); such a test holds no lock on the shared display.
#
# kvo_add_gui_benchmarks(<dir> LIBS <libs...> NAMES <names...>): the named
# bench_*.cpp become benchmark programs that start wx like the GUI tests and
# run in a working folder of their own linked to the resource tree
# (testsupport/guibenchmain.cpp).

set(KVO_OWN_SCREEN sh "${PROJECT_SOURCE_DIR}/wxcomponents/testsupport/ownscreen.sh" CACHE INTERNAL "")

function(kvo_link_resources folder)
  file(MAKE_DIRECTORY "${folder}")
  foreach(entry IN ITEMS dialogs data de)
    if(NOT EXISTS "${folder}/${entry}")
      file(CREATE_LINK "${KVO_RESOURCE_DIR}/${entry}" "${folder}/${entry}" SYMBOLIC)
    endif()
  endforeach()
endfunction()

# The GUI tests that draw the views' texts and labels: with the programs'
# start-to-exit tests they run in the sanitizer configuration too (label
# "drawing"), where the other GUI tests are left out.
set(KVO_DRAWING_TESTS guitest_gltextdrawer guitest_oscilloscope guitest_spectrumview guitest_stripview)

function(kvo_add_gui_tests dir)
  if(NOT KVO_GUI_TESTS AND NOT KVO_PROGRAM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/guitest_*.cpp")
  file(GLOB helpers CONFIGURE_DEPENDS "${dir}/support_*.cpp")
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    set(labels gui)
    if(name IN_LIST KVO_DRAWING_TESTS)
      list(APPEND labels drawing)
    elseif(NOT KVO_GUI_TESTS)
      continue()
    endif()
    add_executable(${name} "${src}" ${helpers})
    target_include_directories(${name} PRIVATE "${dir}")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kvoguitestmain kvoguitestsupport Threads::Threads kvotestenvironment)
    add_dependencies(${name} kvo_resources ftd2xx ftd2xx_partial)
    set(workdir "${CMAKE_CURRENT_BINARY_DIR}/run/${name}")
    kvo_link_resources("${workdir}")
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY "${workdir}")
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" RESOURCE_LOCK kvo_display TIMEOUT 600
      ENVIRONMENT "${KVO_TEST_ENVIRONMENT};${KVO_GUI_LSAN_OPTIONS}")
    set_property(TARGET ${name} APPEND PROPERTY BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
  endforeach()
endfunction()

function(kvo_add_wx_tests dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  kvo_add_tests("${dir}" LIBS ${ARG_LIBS} kvoguitestsupport LABELS wx)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/test_*.cpp")
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    kvo_link_resources("${CMAKE_CURRENT_BINARY_DIR}/run/${name}")
    add_dependencies(${name} kvo_resources)
  endforeach()
endfunction()

function(kvo_add_gui_benchmarks dir)
  cmake_parse_arguments(ARG "" "" "LIBS;NAMES" ${ARGN})
  foreach(name IN LISTS ARG_NAMES)
    if(NOT EXISTS "${dir}/${name}.cpp")
      continue()
    endif()
    add_executable(${name} "${dir}/${name}.cpp")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kvoguibenchmain kvoguitestsupport benchmark::benchmark
      kvotestenvironment)
    add_dependencies(${name} kvo_resources)
  endforeach()
endfunction()
