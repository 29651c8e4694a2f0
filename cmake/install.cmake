# Installing the Linux program the way desktops expect it: the program in
# bin/, a desktop entry in share/applications/ and the icon, at the sizes
# the resource icon holds, in the hicolor theme (share/icons/hicolor/NxN/apps).
#   cmake --install build/native --prefix ~/.local     (or /usr/local as root)
include(GNUInstallDirs)

if(NOT ZUMPLEY_NATIVE_APP)
  return()
endif()

install(TARGETS zumpley RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The entry starts the installed program by name: bin/ of the prefix is
# expected on PATH, as for any other installed program.
set(zumpley_desktop_file ${CMAKE_BINARY_DIR}/zumpley.desktop)
file(WRITE ${zumpley_desktop_file}
"[Desktop Entry]
Type=Application
Name=Zumpley
GenericName=Desktop companion
Comment=A small cartoon character that wanders over your desktop
Exec=zumpley
Icon=zumpley
Terminal=false
Categories=Amusement;Game;
StartupNotify=false
")
install(FILES ${zumpley_desktop_file} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Icon themes take PNG files; the program's icon is an .ico with 16, 32 and
# 48 pixel images. ImageMagick copies each size out of it at build time; of
# the images of one size the last is taken (the one with the most colours).
set(zumpley_icon ${PROJECT_SOURCE_DIR}/resources/zumpley.ico)
find_program(ZUMPLEY_IMAGEMAGICK NAMES convert-im6.q16 magick convert)
find_program(ZUMPLEY_IDENTIFY NAMES identify-im6.q16 identify)
if(NOT ZUMPLEY_IMAGEMAGICK OR NOT ZUMPLEY_IDENTIFY)
  message(FATAL_ERROR "ImageMagick is missing: it makes the desktop icons (apt-get install imagemagick).")
endif()
set(zumpley_icon_widths "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zumpley_icon})
execute_process(COMMAND ${ZUMPLEY_IDENTIFY} -format "%w;" ${zumpley_icon}
                OUTPUT_VARIABLE zumpley_icon_widths ERROR_QUIET)
if(zumpley_icon_widths)
  set(zumpley_icon_pngs "")
  foreach(size 16 32 48)
    set(index -1)
    set(i 0)
    foreach(width ${zumpley_icon_widths})
      if(width EQUAL size)
        set(index ${i})
      endif()
      math(EXPR i "${i} + 1")
    endforeach()
    if(index LESS 0)
      continue()
    endif()
    set(png ${CMAKE_BINARY_DIR}/icons/zumpley-${size}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
      COMMAND ${ZUMPLEY_IMAGEMAGICK} "${zumpley_icon}[${index}]" ${png}
      DEPENDS ${zumpley_icon}
      COMMENT "Desktop icon, ${size} x ${size}"
      VERBATIM)
    list(APPEND zumpley_icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME zumpley.png)
  endforeach()
  add_custom_target(zumpley_desktop_icons ALL DEPENDS ${zumpley_icon_pngs})
else()
  message(FATAL_ERROR "ImageMagick could not read ${zumpley_icon}: the desktop icons cannot be made.")
endif()
