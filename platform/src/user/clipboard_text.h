// The clipboard's text as programs on Windows and on the desktop see it:
// Windows-1252 with "\r\n" line ends on one side, UTF-8 with "\n" on the
// other. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace platform::user {

// Windows-1252 (up to its first zero byte) to UTF-8; "\r\n" becomes "\n".
// The five bytes Windows-1252 leaves undefined keep their own code points,
// as Windows converts them.
std::string clipboard_text_to_utf8(std::string_view windows_text);

// UTF-8 to Windows-1252; a lone "\n" becomes "\r\n". A character Windows-1252
// lacks and each byte of a malformed sequence become '?'; the text ends at
// its first zero byte, as the C string it becomes would.
std::string clipboard_text_from_utf8(std::string_view utf8);

// Latin-1 (the X STRING form) to UTF-8, and back (a character Latin-1
// lacks becomes '?'). Line ends are left as they are.
std::string latin1_to_utf8(std::string_view latin1);
std::string utf8_to_latin1(std::string_view utf8);

}  // namespace platform::user
