// An INI file held as its lines, for reading keys and for editing it in
// place without disturbing any other line.
#pragma once

#include <string>
#include <vector>

namespace platform::kernel {

struct IniLine {
    std::string text;  // without its line end
    // "\r\n", "\n", "\r", or "" for a last line without one: one of those
    // texts, so that a file of many short lines takes little room.
    const char* end = "";
};

struct IniText {
    std::vector<IniLine> lines;
    const char* newline = "\r\n";  // for lines added: the file's own style
    bool byte_order_mark = false;  // a UTF-8 mark before the first line, kept
};

// Lines end at "\r\n", "\n" or a lone "\r", and a UTF-8 byte-order mark
// before the first line is not part of it, as the Windows build reads them.
IniText parse_ini(const std::string& bytes);
std::string join_ini(const IniText& ini);

// Index of the first "[section]" line with that name (any case), or -1.
int find_section(const IniText& ini, const char* section);
// Index of the first "key=" line of the section starting at section_line, or -1.
int find_key(const IniText& ini, int section_line, const char* key);
// The value of a key line, blanks around it removed.
std::string key_value(const IniLine& line);
// Reads a value as the integer profile read does (see win32/kernel.h); false
// when the value is empty, which reads as the default.
bool parse_profile_int(const std::string& value, int* out);

// Edits; return false when there was nothing to change.
void set_key(IniText& ini, const char* section, const char* key, const char* value);
bool remove_key(IniText& ini, const char* section, const char* key);
bool remove_section(IniText& ini, const char* section);

}  // namespace platform::kernel
