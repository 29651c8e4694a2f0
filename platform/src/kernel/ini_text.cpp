// Reading and editing INI text line by line.
#include "kernel/ini_text.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace platform::kernel {

namespace {

// Only spaces and tabs count as blanks. Text made of nothing else gives an empty string, which
// callers use as the test for a blank line.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The section name of a "[name]" line, or false when the line is no header.
bool header_name(const std::string& text, std::string* name) {
    std::string t = trim(text);
    if (t.empty() || t[0] != '[') return false;
    // Text after the ']' is ignored and a missing ']' takes the rest of the line, so "[ab] x" and
    // "[ab" both give "ab". For "[ab]" close is 3, leaving a length of 2.
    size_t close = t.find(']');
    *name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Comment and header lines are refused before the '=' is looked for, so ";a=1" is never taken for
// a key. name is written only when the result is true.
bool key_name(const std::string& text, std::string* name) {
    std::string t = trim(text);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    *name = trim(t.substr(0, eq));
    return true;
}

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// One past the last line of the section starting at section_line.
int section_end(const IniText& ini, int section_line) {
    std::string name;
    // Starts past the header itself, which would otherwise end its own section at once. The last
    // section ends at lines.size(), so the result can be an end bound but not always an index.
    int i = section_line + 1;
    while (i < int(ini.lines.size()) && !header_name(ini.lines[size_t(i)].text, &name)) ++i;
    return i;
}

}  // namespace

IniText parse_ini(const std::string& bytes) {
    IniText ini;
    size_t at = 0;
    // The mark is kept out of the first line's text, since a "[name]" there would otherwise not
    // begin with '[' and its section would not be found.
    if (bytes.compare(0, 3, "\xef\xbb\xbf") == 0) {
        ini.byte_order_mark = true;
        at = 3;
    }
    bool style_known = false;
    // One allocation for all the lines: a file of many short lines would
    // otherwise hold the lines twice while the list grows.
    std::size_t ends = 1;
    // A "\r\n" pair is counted once, at its '\n'. The count starts at 1 for a last line without an
    // end, so "a\r\nb" reserves 2 lines.
    for (std::size_t i = at; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++ends;
    ini.lines.reserve(ends);
    while (at < bytes.size()) {
        size_t stop = bytes.find_first_of("\r\n", at);
        IniLine line;
        // Reached only when text is left after the last line end. Input that finishes with a line
        // end adds no empty line, so join_ini gives back the very bytes that were parsed.
        if (stop == std::string::npos) {
            line.text = bytes.substr(at);
            at = bytes.size();
        } else {
            line.text = bytes.substr(at, stop - at);
            const bool pair = bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n';
            line.end = pair ? "\r\n" : bytes[stop] == '\n' ? "\n" : "\r";
            // The first line end found sets the style for added lines, even in a file that mixes
            // them. With none found, the default "\r\n" stays.
            if (!style_known) {
                ini.newline = line.end;
                style_known = true;
            }
            at = stop + std::strlen(line.end);
        }
        ini.lines.push_back(std::move(line));
    }
    return ini;
}

std::string join_ini(const IniText& ini) {
    std::string out = ini.byte_order_mark ? "\xef\xbb\xbf" : "";
    for (const IniLine& line : ini.lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

int find_section(const IniText& ini, const char* section) {
    std::string name;
    for (size_t i = 0; i < ini.lines.size(); ++i)
        if (header_name(ini.lines[i].text, &name) && same(name, section)) return int(i);
    return -1;
}

// section_line must be a header's index, so callers rule out the -1 of find_section first. Of
// duplicate keys, the first is the one read, changed or removed.
int find_key(const IniText& ini, int section_line, const char* key) {
    std::string name;
    int end = section_end(ini, section_line);
    for (int i = section_line + 1; i < end; ++i)
        if (key_name(ini.lines[size_t(i)].text, &name) && same(name, key)) return i;
    return -1;
}

std::string key_value(const IniLine& line) {
    // Splits at the first '=' as key_name does, so "a=b=c" has the value "b=c".
    size_t eq = line.text.find('=');
    return eq == std::string::npos ? std::string() : trim(line.text.substr(eq + 1));
}

bool parse_profile_int(const std::string& raw, int* out) {
    std::string value = trim(raw);
    // The size test keeps a lone quote from matching itself as both ends of a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = trim(value.substr(1, value.size() - 2));
    if (value.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
    // Arithmetic modulo 2^32, as the Windows build's profile read does.
    uint32_t n = 0;
    // A sign may come before the prefix, and reading stops at the first character that is no
    // digit: "-0x10" gives -16 and "12ab" gives 12. Text without digits gives 0 and still returns
    // true; only an empty value is refused.
    if (value.compare(i, 2, "0x") == 0) {
        for (i += 2; i < value.size() && std::isxdigit(static_cast<unsigned char>(value[i])); ++i) {
            char c = value[i];
            // Setting bit 0x20 turns 'A' to 'F' into lower case, so 'F' becomes 'f' and counts as
            // 15.
            n = n * 16 + uint32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
    } else {
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
            n = n * 10 + uint32_t(value[i] - '0');
    }
    // Negating while unsigned wraps instead of overflowing: 5 becomes 4294967291, which converts
    // to -5.
    if (negative) n = 0u - n;
    *out = int(int32_t(n));
    return true;
}

// value_text must not be null, as a string is built from it. The profile write sends a null value
// to remove_key instead.
void set_key(IniText& ini, const char* section, const char* key, const char* value_text) {
    // Leading blanks of a value are not kept, as the Windows build's profile write does.
    std::string trimmed = value_text;
    trimmed.erase(0, trimmed.find_first_not_of(" \t") == std::string::npos
                         ? trimmed.size()
                         : trimmed.find_first_not_of(" \t"));
    const char* value = trimmed.c_str();
    int s = find_section(ini, section);
    if (s < 0) {
        // A new section goes at the end, after the last line is closed.
        if (!ini.lines.empty() && *ini.lines.back().end == '\0') ini.lines.back().end = ini.newline;
        ini.lines.push_back(IniLine{"[" + std::string(section) + "]", ini.newline});
        ini.lines.push_back(IniLine{std::string(key) + "=" + value, ini.newline});
        return;
    }
    int k = find_key(ini, s, key);
    if (k >= 0) {
        // In place: the key as written and the blanks after '=' stay.
        std::string& text = ini.lines[size_t(k)].text;
        size_t eq = text.find('=');
        // Everything from the old value's first character on is replaced: "Key =  old" set to
        // "new" becomes "Key =  new". When nothing but blanks follows '=', the new value is
        // appended after them.
        size_t start = text.find_first_not_of(" \t", eq + 1);
        if (start == std::string::npos) start = text.size();
        text = text.substr(0, start) + value;
        return;
    }
    // A new key follows the section's last line that is not blank.
    int end = section_end(ini, s);
    // Starting at the header covers a section without keys. With "[a]", "x=1", "", "[b]" at 0 to
    // 3, after ends as 1 and the key goes in at 2, leaving the blank line before "[b]".
    int after = s;
    for (int i = s + 1; i < end; ++i)
        if (!trim(ini.lines[size_t(i)].text).empty()) after = i;
    // The line before the new one may be the file's last and have no end; without this the two
    // would join into one.
    if (*ini.lines[size_t(after)].end == '\0') ini.lines[size_t(after)].end = ini.newline;
    ini.lines.insert(ini.lines.begin() + after + 1, IniLine{std::string(key) + "=" + value, ini.newline});
}

bool remove_key(IniText& ini, const char* section, const char* key) {
    int s = find_section(ini, section);
    int k = s < 0 ? -1 : find_key(ini, s, key);
    if (k < 0) return false;
    ini.lines.erase(ini.lines.begin() + k);
    return true;
}

bool remove_section(IniText& ini, const char* section) {
    int s = find_section(ini, section);
    if (s < 0) return false;
    // Takes the header and all up to the next header or the end of the file, comments and blank
    // lines included.
    ini.lines.erase(ini.lines.begin() + s, ini.lines.begin() + section_end(ini, s));
    return true;
}

}  // namespace platform::kernel
