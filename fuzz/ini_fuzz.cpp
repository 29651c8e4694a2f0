// The INI reader and writer on arbitrary files. The input is the file, then
// after NUL bytes a section, a key and a value to set. Properties:
// - reading and writing back an unedited file gives the same bytes;
// - after setting the key, the written file reads back the value set
//   (blanks around it aside), and every other key keeps the value it had.
// Names the format cannot hold (line breaks, '=' or ']' in them, blanks
// around them, a key that reads as a comment or a header) are left out.
#include "fuzz_check.h"
#include "kernel/ini_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

using namespace platform::kernel;

namespace {

std::string trim_blanks(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

bool holds_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool usable_section(const std::string& s) {
    return !s.empty() && !holds_line_break(s) && s.find(']') == std::string::npos && trim_blanks(s) == s;
}

bool usable_key(const std::string& k) {
    return !k.empty() && !holds_line_break(k) && k.find('=') == std::string::npos && trim_blanks(k) == k &&
           k[0] != ';' && k[0] != '[';
}

// The value a reader finds for section/key, or false when it finds none.
bool read_value(const IniText& ini, const char* section, const char* key, std::string* value) {
    const int s = find_section(ini, section);
    const int k = s < 0 ? -1 : find_key(ini, s, key);
    if (k < 0) return false;
    *value = key_value(ini.lines[size_t(k)]);
    return true;
}

struct Seen {
    std::string section;
    std::string key;
    bool found;
    std::string value;
};

// Every key line of the file that has a usable name, with what a reader
// finds for its section and key.
std::vector<Seen> every_key(const IniText& ini) {
    std::vector<Seen> seen;
    std::string section;
    bool in_section = false;
    for (const IniLine& line : ini.lines) {
        const std::string t = trim_blanks(line.text);
        if (!t.empty() && t[0] == '[') {
            const size_t close = t.find(']');
            section = trim_blanks(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            in_section = usable_section(section);
            continue;
        }
        const size_t eq = t.find('=');
        if (!in_section || t.empty() || t[0] == ';' || eq == std::string::npos) continue;
        const std::string key = trim_blanks(t.substr(0, eq));
        if (!usable_key(key)) continue;
        Seen s{section, key, false, {}};
        s.found = read_value(ini, section.c_str(), key.c_str(), &s.value);
        seen.push_back(s);
        if (seen.size() >= 64) break;
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t at = 0;
    while (parts.size() < 3) {
        const size_t nul = bytes.find('\0', at);
        if (nul == std::string::npos) break;
        parts.push_back(bytes.substr(at, nul - at));
        at = nul + 1;
    }
    const std::string file = parts.empty() ? bytes : parts[0];
    const std::string section = parts.size() > 1 ? parts[1] : "Setup";
    const std::string key = parts.size() > 2 ? parts[2] : "Mode";
    const std::string value = parts.size() > 2 ? bytes.substr(at) : "1";

    IniText ini = parse_ini(file);
    FUZZ_CHECK(join_ini(ini) == file);
    if (!usable_section(section) || !usable_key(key) || holds_line_break(value) ||
        value.find('\0') != std::string::npos)
        return 0;
    const std::vector<Seen> before = every_key(ini);
    set_key(ini, section.c_str(), key.c_str(), value.c_str());
    const IniText written = parse_ini(join_ini(ini));
    std::string read;
    FUZZ_CHECK(read_value(written, section.c_str(), key.c_str(), &read));
    FUZZ_CHECK(read == trim_blanks(value));
    for (const Seen& s : before) {
        if (strcasecmp(s.section.c_str(), section.c_str()) == 0 &&
            strcasecmp(s.key.c_str(), key.c_str()) == 0)
            continue;
        std::string now;
        const bool found = read_value(written, s.section.c_str(), s.key.c_str(), &now);
        FUZZ_CHECK(found == s.found);
        if (found) FUZZ_CHECK(now == s.value);
    }
    return 0;
}
