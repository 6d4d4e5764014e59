# Builds the resource tree KVO_RESOURCE_DIR from the sources in dialogs/,
# data/ and po/, and the catalogue checks.
set(src_dialogs "${PROJECT_SOURCE_DIR}/dialogs/dialogs_unicode.xml")
set(res_dialogs "${KVO_RESOURCE_DIR}/dialogs/dialogs_unicode.xml")
add_custom_command(OUTPUT "${res_dialogs}"
  COMMAND ${CMAKE_COMMAND} -E copy "${src_dialogs}" "${res_dialogs}"
  DEPENDS "${src_dialogs}" COMMENT "Copying the dialog resources")

# Fonts: Liberation Sans (metric-compatible with Arial) under both names.
find_file(KVO_LIBERATION_SANS LiberationSans-Regular.ttf REQUIRED
  PATHS /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2
  /usr/share/fonts/liberation NO_DEFAULT_PATH)
set(res_fonts "${KVO_RESOURCE_DIR}/data/msarial.ttf" "${KVO_RESOURCE_DIR}/data/LiberationSans-Regular.ttf")
add_custom_command(OUTPUT ${res_fonts}
  COMMAND ${CMAKE_COMMAND} -E copy "${KVO_LIBERATION_SANS}" "${KVO_RESOURCE_DIR}/data/msarial.ttf"
  COMMAND ${CMAKE_COMMAND} -E copy "${KVO_LIBERATION_SANS}" "${KVO_RESOURCE_DIR}/data/LiberationSans-Regular.ttf"
  DEPENDS "${KVO_LIBERATION_SANS}" COMMENT "Copying the fonts")

# Images: drawn from the table data/images.txt by a small program of ours.
add_executable(kvo_drawimages "${PROJECT_SOURCE_DIR}/data/tools/drawimages.cpp")
target_include_directories(kvo_drawimages SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(kvo_drawimages PRIVATE ${wxWidgets_DEFINITIONS})
target_compile_options(kvo_drawimages PRIVATE ${wxWidgets_CXX_FLAGS})
target_link_libraries(kvo_drawimages PRIVATE ${wxWidgets_LIBRARIES})
set(src_images "${PROJECT_SOURCE_DIR}/data/images.txt")
set(res_images_stamp "${CMAKE_CURRENT_BINARY_DIR}/images.stamp")
add_custom_command(OUTPUT "${res_images_stamp}"
  COMMAND kvo_drawimages "${src_images}" "${KVO_RESOURCE_DIR}/data"
  COMMAND ${CMAKE_COMMAND} -E touch "${res_images_stamp}"
  DEPENDS kvo_drawimages "${src_images}" COMMENT "Drawing the images")

# Catalogues: the template from the sources (xgettext) and the dialog
# resources (wxrc --gettext); both catalogues compiled with msgfmt --check.
find_program(KVO_XGETTEXT xgettext REQUIRED)
find_program(KVO_MSGFMT msgfmt REQUIRED)
find_program(KVO_MSGCMP msgcmp REQUIRED)
find_program(KVO_WXRC NAMES wxrc wxrc-3.2 REQUIRED)
set(translated_sources)
foreach(area IN LISTS WXCOMPONENTS_AREAS)
  file(GLOB files CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h")
  list(APPEND translated_sources ${files})
endforeach()
# The programs' own texts.
file(GLOB files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/analyzer/*.cpp" "${PROJECT_SOURCE_DIR}/analyzer/*.h")
list(APPEND translated_sources ${files})
file(GLOB files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/galdrun/*.cpp" "${PROJECT_SOURCE_DIR}/galdrun/*.h")
list(APPEND translated_sources ${files})
set(xrc_texts "${CMAKE_CURRENT_BINARY_DIR}/po/dialogs_texts.cpp")
set(pot "${CMAKE_CURRENT_BINARY_DIR}/po/qmanalyzer.pot")
file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/po")
add_custom_command(OUTPUT "${xrc_texts}"
  COMMAND ${KVO_WXRC} --gettext -o "${xrc_texts}" "${src_dialogs}"
  DEPENDS "${src_dialogs}" COMMENT "Extracting the dialog resources' texts")
add_custom_command(OUTPUT "${pot}"
  COMMAND ${KVO_XGETTEXT} --force-po --from-code=UTF-8 -C --no-wrap --sort-by-file
    -k_ -kwxTRANSLATE -kwxGetTranslation -kwxPLURAL:1,2 -o "${pot}" ${translated_sources} "${xrc_texts}"
  DEPENDS ${translated_sources} "${xrc_texts}" COMMENT "Extracting the translation template")
set(res_mo "${KVO_RESOURCE_DIR}/de/de/LC_MESSAGES/qmanalyzer_de.mo")
set(en_mo "${CMAKE_CURRENT_BINARY_DIR}/po/qmanalyzer_en_US.mo")
add_custom_command(OUTPUT "${res_mo}"
  COMMAND ${KVO_MSGFMT} --check -o "${res_mo}" "${PROJECT_SOURCE_DIR}/po/de.po"
  DEPENDS "${PROJECT_SOURCE_DIR}/po/de.po" COMMENT "Compiling the German catalogue")
add_custom_command(OUTPUT "${en_mo}"
  COMMAND ${KVO_MSGFMT} --check -o "${en_mo}" "${PROJECT_SOURCE_DIR}/po/en_US.po"
  DEPENDS "${PROJECT_SOURCE_DIR}/po/en_US.po" COMMENT "Compiling the U.S. English catalogue")

add_custom_target(kvo_resources ALL DEPENDS "${res_dialogs}" ${res_fonts} "${res_images_stamp}"
  "${pot}" "${res_mo}" "${en_mo}")

# Every text of the template has a German translation (untranslated and
# fuzzy entries count as missing), and the U.S. English catalogue holds it too.
add_test(NAME catalogue_de_complete COMMAND ${KVO_MSGCMP} "${PROJECT_SOURCE_DIR}/po/de.po" "${pot}")
add_test(NAME catalogue_en_US_complete COMMAND ${KVO_MSGCMP} "${PROJECT_SOURCE_DIR}/po/en_US.po" "${pot}")
set_tests_properties(catalogue_de_complete catalogue_en_US_complete PROPERTIES LABELS wx)
