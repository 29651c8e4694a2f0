# Run by cmake --install (and by CPack): writes the desktop entry with the
# program's full path under the prefix of this install, then installs it.
if(IS_ABSOLUTE "${zumpley_bindir}")
  set(zumpley_program "${zumpley_bindir}/zumpley")
else()
  set(zumpley_program "${CMAKE_INSTALL_PREFIX}/${zumpley_bindir}/zumpley")
endif()
# Exec takes the path quoted when it holds a character the entry's syntax
# reserves; inside the quotes, \ " ` and $ are escaped, and % is doubled
# everywhere.
string(REPLACE "%" "%%" zumpley_program "${zumpley_program}")
set(ZUMPLEY_EXEC "${zumpley_program}")
if(zumpley_program MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\\\\\" escaped "${zumpley_program}")
  string(REPLACE "\"" "\\\\\"" escaped "${escaped}")
  string(REPLACE "`" "\\\\`" escaped "${escaped}")
  string(REPLACE "$" "\\\\$" escaped "${escaped}")
  set(ZUMPLEY_EXEC "\"${escaped}\"")
endif()
configure_file("${zumpley_desktop_template}" "${zumpley_desktop_out}" @ONLY)
if(IS_ABSOLUTE "${zumpley_applications}")
  set(zumpley_applications_dir "${zumpley_applications}")
else()
  set(zumpley_applications_dir "${CMAKE_INSTALL_PREFIX}/${zumpley_applications}")
endif()
file(INSTALL DESTINATION "${zumpley_applications_dir}" TYPE FILE FILES "${zumpley_desktop_out}")
