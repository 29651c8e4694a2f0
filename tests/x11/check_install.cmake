# Installs the build into a scratch prefix and checks that the program, its
# desktop entry and its icons land where desktops look for them.
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()
foreach(path bin/zumpley share/applications/zumpley.desktop
             share/icons/hicolor/16x16/apps/zumpley.png share/icons/hicolor/32x32/apps/zumpley.png
             share/icons/hicolor/48x48/apps/zumpley.png)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/zumpley.desktop entry)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Zumpley" "Exec=zumpley" "Icon=zumpley")
  string(FIND "${entry}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks \"${line}\"")
  endif()
endforeach()
# A PNG's size is in its header: width and height at bytes 16 and 20.
foreach(size 16 32 48)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/zumpley.png head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 magic)
  string(SUBSTRING "${head}" 32 8 width)
  string(SUBSTRING "${head}" 40 8 height)
  math(EXPR w "0x${width}")
  math(EXPR h "0x${height}")
  if(NOT magic STREQUAL "89504e470d0a1a0a" OR NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "the ${size} pixel icon is not a ${size} x ${size} PNG (${magic}, ${w} x ${h})")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
