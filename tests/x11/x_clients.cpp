// Parsers for xwininfo, xprop and import output.
#include "x_clients.h"

#include "xvfb_server.h"

#include <cstdio>
#include <sstream>

namespace x11test {
namespace {

// Turns the text and image output of X command-line clients into values the tests can compare. A
// query runs its client through run_client and parses the captured standard output: window lists
// share one line scanner, the fields of a single window are split at the colon, and a screenshot
// is decoded from binary PPM. Window ids are plain numbers here and become hex text when handed to
// a client. No state is kept between calls, and only take_screenshot looks at the exit status, so
// elsewhere a client that printed nothing yields an empty result.
std::string hex_id(unsigned long window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Lines of `xwininfo -root -children|-tree` that name a window: "0x200001 "title": ...".
std::vector<std::pair<unsigned long, std::string>> listed_windows(const std::string& out) {
    std::vector<std::pair<unsigned long, std::string>> result;
    std::istringstream lines(out);
    std::string line;
    bool in_children = false;
    while (std::getline(lines, line)) {
        const std::string t = trim(line);
        // A heading such as "3 children:" passes because its first colon is also its last
        // character; "Root window id: 0x..." does not, so the lines about the root are left out.
        if (t.find("child") != std::string::npos && t.find(':') == t.size() - 1) {
            in_children = true;
            continue;
        }
        if (!in_children || t.rfind("0x", 0) != 0) continue;
        unsigned long id = std::stoul(t.substr(0, t.find(' ')), nullptr, 16);
        std::string title;
        // An empty title, `"":`, puts q2 right after q1 and gives a zero-length substring. A
        // window listed without a quoted name also keeps an empty title, and its id is still
        // returned.
        const auto q1 = t.find('"');
        if (q1 != std::string::npos) {
            const auto q2 = t.find("\":", q1 + 1);
            if (q2 != std::string::npos) title = t.substr(q1 + 1, q2 - q1 - 1);
        }
        result.emplace_back(id, title);
    }
    return result;
}

}  // namespace

std::map<std::string, std::string> window_info(const std::string& display, unsigned long window) {
    std::map<std::string, std::string> fields;
    CommandResult r = run_client(display, {"xwininfo", "-id", hex_id(window)});
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = trim(line.substr(0, colon));
        // The heading "xwininfo: Window id: ..." has a colon too, but it names the tool, not a
        // field.
        if (key.empty() || key.find("xwininfo") != std::string::npos) continue;
        fields[key] = trim(line.substr(colon + 1));
    }
    return fields;
}

std::string window_properties(const std::string& display, unsigned long window) {
    return run_client(display, {"xprop", "-id", hex_id(window)}).out;
}

std::vector<unsigned long> top_level_windows(const std::string& display) {
    std::vector<unsigned long> ids;
    for (const auto& [id, title] :
         listed_windows(run_client(display, {"xwininfo", "-root", "-children"}).out))
        ids.push_back(id);
    return ids;
}

std::vector<unsigned long> windows_named(const std::string& display, const std::string& title) {
    std::vector<unsigned long> ids;
    for (const auto& [id, name] : listed_windows(run_client(display, {"xwininfo", "-root", "-tree"}).out))
        if (name == title) ids.push_back(id);
    return ids;
}

std::string xdotool(const std::string& display, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_client(display, argv).out;
}

bool take_screenshot(const std::string& display, Screenshot& shot) {
    CommandResult r = run_client(display, {"import", "-window", "root", "-depth", "8", "ppm:-"});
    if (r.status != 0) return false;
    std::istringstream in(r.out);
    std::string magic;
    int maxval = 0;
    in >> magic >> shot.width >> shot.height >> maxval;
    // One byte per sample holds only for a maxval of 255. By now width and height are already
    // overwritten, so after a false return they may not match pixels.
    if (magic != "P6" || maxval != 255 || shot.width <= 0 || shot.height <= 0) return false;
    in.get();  // the one whitespace before the data
    const size_t start = static_cast<size_t>(in.tellg());
    const size_t count = static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height);
    if (r.out.size() < start + count * 3) return false;
    shot.pixels.resize(count);
    const auto* p = reinterpret_cast<const unsigned char*>(r.out.data() + start);
    // The bytes ff 80 00 become 0x00ff8000.
    for (size_t i = 0; i < count; ++i, p += 3)
        shot.pixels[i] = (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    return true;
}

}  // namespace x11test
