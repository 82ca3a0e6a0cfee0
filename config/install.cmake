# `cmake --install`: the program, its menu entry in share/applications and its icons in the hicolor
# theme. The entry names the program by its full installed path, which is known only once the
# install runs (`--prefix` may change it then), so the entry is written by the install itself.
include(GNUInstallDirs)

install(TARGETS mossfern RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(MOSSFERN_DESKTOP_ENTRY "${CMAKE_BINARY_DIR}/install/com.nimbrel.mossfern.desktop")
install(CODE "
  set(bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${bindir}\")
    set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
  endif()
  set(program \"\${bindir}/mossfern\")
  # Quoted, the path may hold blanks; what a desktop entry would need escaping for is refused.
  if(NOT program MATCHES \"^/[A-Za-z0-9/._+ -]+$\")
    message(FATAL_ERROR \"the install path \${program} holds characters a menu entry cannot name\")
  endif()
  set(MOSSFERN_DESKTOP_EXEC \"\\\"\${program}\\\"\")
  configure_file(\"${CMAKE_SOURCE_DIR}/config/com.nimbrel.mossfern.desktop.in\" \"${MOSSFERN_DESKTOP_ENTRY}\" @ONLY)
")
install(FILES "${MOSSFERN_DESKTOP_ENTRY}" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(icon IN ITEMS "32x32:32x32.png" "128x128:128x128.png" "256x256:128x128@2x.png")
  string(REPLACE ":" ";" parts "${icon}")
  list(GET parts 0 size)
  list(GET parts 1 file)
  install(FILES "${CMAKE_SOURCE_DIR}/icons/${file}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
          RENAME com.nimbrel.mossfern.png)
endforeach()
install(FILES "${CMAKE_SOURCE_DIR}/icons/mossfern.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME com.nimbrel.mossfern.svg)
