// What the real X clients say about the server's windows and pixels, in a
// form the tests can assert on.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace x11test {

// Fields of `xwininfo -id W` ("Absolute upper-left X" -> "100", ...).
std::map<std::string, std::string> window_info(const std::string& display, unsigned long window);
// Output of `xprop -id W`.
std::string window_properties(const std::string& display, unsigned long window);
// Top-level windows as `xwininfo -root -children` lists them, top first.
std::vector<unsigned long> top_level_windows(const std::string& display);
// Window ids whose title is exactly `title` (`xwininfo -root -tree`), top first.
std::vector<unsigned long> windows_named(const std::string& display, const std::string& title);

// Runs `xdotool ARGS...` (moves, clicks, keys) and returns its output.
std::string xdotool(const std::string& display, const std::vector<std::string>& args);

// A screenshot of the root window through ImageMagick's `import`.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};
bool take_screenshot(const std::string& display, Screenshot& shot);

}  // namespace x11test
