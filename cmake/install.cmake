# Installing the Linux program the way desktops expect it: the program in
# bin/, a desktop entry in share/applications/ that starts it by its full
# path, the icons in the hicolor theme, a manual page and the notes.
#   cmake --install build --prefix ~/.local --strip     (or /usr/local as root)
# The Windows build installs the exe and a short text, for its zip.
include(GNUInstallDirs)

if(NOT ZUMPLEY_WINDOWS AND NOT ZUMPLEY_NATIVE_APP)
  return()
endif()

if(ZUMPLEY_WINDOWS)
  install(TARGETS zumpley RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt DESTINATION . RENAME README.txt)
  include(${PROJECT_SOURCE_DIR}/packaging/cpack.cmake)
  return()
endif()

install(TARGETS zumpley RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The Wayland backend, loaded by the program on Wayland only.
install(TARGETS zumpley_wayland_module LIBRARY DESTINATION ${ZUMPLEY_MODULE_DIR})
# Read-only relocations once loaded: what Debian's hardened builds link with.
target_link_options(zumpley PRIVATE -Wl,-z,relro -Wl,-z,now)

# The entry names the program by the prefix given at install time (which may
# differ from the configured one: cmake --install --prefix), so launchers
# start it whether or not that bin/ is on PATH.
install(CODE "set(zumpley_bindir \"${CMAKE_INSTALL_BINDIR}\")
set(zumpley_applications \"${CMAKE_INSTALL_DATADIR}/applications\")
set(zumpley_desktop_template \"${PROJECT_SOURCE_DIR}/packaging/zumpley.desktop.in\")
set(zumpley_desktop_out \"${CMAKE_BINARY_DIR}/packaging/zumpley.desktop\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/packaging/desktop_entry.cmake)

# One PNG a size, drawn at that size by tools/art (resources/icons).
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/zumpley-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zumpley.png)
endforeach()

# The manual page and the change log are installed compressed, without a
# time stamp, so the same sources give the same files.
find_program(ZUMPLEY_GZIP gzip REQUIRED)
set(zumpley_gzipped "")
foreach(name zumpley.6 changelog)
  set(out ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${ZUMPLEY_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/${name} > ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${name}
    COMMENT "Compressing ${name}")
  list(APPEND zumpley_gzipped ${out})
endforeach()
add_custom_target(zumpley_packaging_files ALL DEPENDS ${zumpley_gzipped})
install(FILES ${CMAKE_BINARY_DIR}/packaging/zumpley.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The notes go under the package's name, as Debian's tools expect.
set(zumpley_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/zumpley)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${zumpley_docdir})

include(${PROJECT_SOURCE_DIR}/packaging/cpack.cmake)
