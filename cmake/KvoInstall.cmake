# kvo_install_program_entry(<id> COMPONENT <component> TITLE <name>
#   COMMENT <text> SHARE <folder below the prefix>)
# Installs the desktop entry share/applications/<id>.desktop of the program
# bin/<id> (started in <prefix>/<folder>) and its icons <id>_<size>.png of
# the resource tree as hicolor icons <id>.png. The entry is written when
# installing, for the prefix of that install (cmake --install --prefix may
# differ from the configured one), and installed with install(FILES), so it
# is in the install manifest like every other file.
include(GNUInstallDirs)

function(kvo_install_program_entry id)
  cmake_parse_arguments(ARG "" "COMPONENT;TITLE;COMMENT;SHARE" "" ${ARGN})
  set(KVO_ENTRY_TITLE "${ARG_TITLE}")
  set(KVO_ENTRY_COMMENT "${ARG_COMMENT}")
  set(KVO_ENTRY_ICON "${id}")
  set(lTemplate "${CMAKE_CURRENT_BINARY_DIR}/${id}.desktop.in")
  set(lEntry "${CMAKE_CURRENT_BINARY_DIR}/${id}.desktop")
  # Title, comment and icon now; the prefix's two lines at install time.
  set(KVO_ENTRY_EXEC "@KVO_ENTRY_EXEC@")
  set(KVO_ENTRY_PATH "@KVO_ENTRY_PATH@")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/program.desktop.in" "${lTemplate}" @ONLY)
  install(CODE "
    set(KVO_ENTRY_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${id}\")
    set(KVO_ENTRY_FOLDER \"\${CMAKE_INSTALL_PREFIX}/${ARG_SHARE}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/KvoDesktopEntry.cmake\")
    kvo_desktop_entry_values()
    configure_file(\"${lTemplate}\" \"${lEntry}\" @ONLY)
  " COMPONENT ${ARG_COMPONENT})
  install(FILES "${lEntry}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT ${ARG_COMPONENT})
  foreach(lSize 16 32 48)
    install(FILES "${KVO_RESOURCE_DIR}/data/${id}_${lSize}.png"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lSize}x${lSize}/apps" RENAME "${id}.png"
      COMPONENT ${ARG_COMPONENT})
  endforeach()
endfunction()
