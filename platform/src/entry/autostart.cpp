// The start-at-login entry: a desktop entry in the user's autostart folder
// that starts this very program by its full path.
#include "entry/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::entry {
namespace {

// $XDG_CONFIG_HOME when it is an absolute path (relative ones are to be
// ignored), otherwise ~/.config.
std::string config_home() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) return "";
    return std::string(home) + "/.config";
}

// Makes every missing folder of `path`, private to the user as the
// configuration folders are.
bool make_folders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string this_program() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    buffer[n] = '\0';
    return buffer;
}

// Written beside the entry and renamed over it, so a session never reads
// half an entry.
bool write_whole_file(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string desktop_exec_value(const std::string& path) {
    std::string doubled;
    for (char c : path) {
        doubled += c;
        if (c == '%') doubled += '%';
    }
    if (doubled.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos) return doubled;
    // Inside quotes \ " ` $ take a backslash, and the entry's own string
    // syntax doubles every backslash once more.
    std::string quoted = "\"";
    for (char c : doubled) {
        if (c == '\\')
            quoted += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            quoted += std::string("\\\\") + c;
        else
            quoted += c;
    }
    return quoted + "\"";
}

int set_autostart(bool on) {
    const std::string config = config_home();
    if (config.empty()) {
        std::fprintf(stderr,
                     "zumpley: neither XDG_CONFIG_HOME nor HOME is set, so there is no autostart folder; "
                     "set HOME and try again.\n");
        return 1;
    }
    const std::string folder = config + "/autostart";
    const std::string entry = folder + "/zumpley.desktop";
    if (!on) {
        if (std::remove(entry.c_str()) == 0) {
            std::printf("Zumpley no longer starts when you log in (removed %s).\n", entry.c_str());
            return 0;
        }
        if (errno == ENOENT) {
            std::printf("Zumpley was not set to start when you log in (no %s).\n", entry.c_str());
            return 0;
        }
        std::fprintf(stderr, "zumpley: cannot remove %s: %s. Check the folder's permissions.\n",
                     entry.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string program = this_program();
    if (program.empty()) {
        std::fprintf(stderr,
                     "zumpley: cannot find this program's own path (/proc/self/exe); "
                     "the autostart entry was not written.\n");
        return 1;
    }
    if (!make_folders(folder)) {
        std::fprintf(stderr, "zumpley: cannot make the folder %s: %s. Check its permissions.\n",
                     folder.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Zumpley\n"
        "Comment=A small cartoon character that wanders over your desktop\n"
        "Exec=" +
        desktop_exec_value(program) +
        "\n"
        "Icon=zumpley\n"
        "Terminal=false\n"
        "StartupNotify=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    if (!write_whole_file(entry, text)) {
        std::fprintf(stderr, "zumpley: cannot write %s: %s. Check the folder's permissions.\n", entry.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("Zumpley will start when you log in (%s starts %s).\n", entry.c_str(), program.c_str());
    return 0;
}

}  // namespace platform::entry
