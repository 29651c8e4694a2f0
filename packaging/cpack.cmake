# The packages: a Debian package of the Linux program and a zip of the
# Windows one.   cpack --config <build>/CPackConfig.cmake
set(CPACK_PACKAGE_NAME zumpley)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zumpley maintainers")
set(CPACK_PACKAGE_CONTACT "Zumpley maintainers <maintainers@users.noreply.c-seed-8b6f95a7.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small cartoon character that wanders over your desktop")
set(CPACK_PACKAGE_DESCRIPTION "Zumpley is a desktop companion: a small cartoon character in a shaped
window that walks, looks around, waves, dances and rides its skateboard
over your desktop. You can pick it up with the mouse, carry it and drop
it; its menu opens an Options dialog and an About dialog.")
set(CPACK_STRIP_FILES ON)

if(ZUMPLEY_WINDOWS)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zumpley-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR DEB)
  # Installed under /usr through DESTDIR, so that the desktop entry written
  # at install time names /usr/bin/zumpley, not the staging folder.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Section x11: Debian puts games in /usr/games, and this one lives in bin/.
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # dpkg-shlibdeps declares the libraries the program links: libX11 and its
  # extensions, and for Wayland libwayland-client0, libwayland-cursor0 and libxkbcommon0.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Libraries the program loads at run time, which shlibdeps cannot see
  # (it adds those the program links with): one a line.
  set(zumpley_runtime_depends
    libfreetype6
    libfontconfig1
  )
  list(JOIN zumpley_runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
  # A font for the menu and the dialogs; fontconfig takes any of these.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core | fonts-liberation2 | fonts-freefont-ttf")
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
endif()
include(CPack)
