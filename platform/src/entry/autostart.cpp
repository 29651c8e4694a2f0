// The start-at-login entry: a desktop entry in the user's autostart folder
// that starts this very program by its full path.
#include "entry/command_line.h"

#include <fcntl.h>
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
    // An empty result means no folder can be named; set_autostart tests for it and stops before
    // touching the disk.
    if (!home || !home[0]) return "";
    return std::string(home) + "/.config";
}

// Makes every missing folder of `path`, private to the user as the
// configuration folders are.
bool make_folders(const std::string& path) {
    // Starts at 1 so the leading slash never yields an empty part, and runs on to path.size() so
    // the last folder is made although no slash follows it. "/home/u/.config" gives "/home",
    // "/home/u" and "/home/u/.config", parents first, as mkdir makes one level at a time.
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the full path must
    // still prove to be a folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folder_of(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// Resolves the kernel's link to the running executable, so the result doesn't depend on argv[0] or
// the working folder. Empty when the link cannot be read.
std::string this_program() {
    char buffer[4096];
    // readlink adds no terminator; one byte is held back so that buffer[n] stays inside the array
    // even when the buffer fills.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    buffer[n] = '\0';
    return buffer;
}

// Written to a new file of a random name beside the entry and renamed over
// it, so a session never reads half an entry, and a link planted under a
// name we might have used leads nowhere.
bool write_whole_file(const std::string& path, const std::string& text) {
    std::string temporary = folder_of(path) + "/.zumpley.desktop.XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const mode_t mask = umask(0);
    umask(mask);
    bool written = fchmod(fd, 0666 & ~mask) == 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    const int write_error = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int e = written && closed ? errno : write_error;
        unlink(temporary.c_str());
        errno = e;
        return false;
    }
    return true;
}

// The first control character of `path` (a newline, say), which no desktop
// entry line can hold; -1 when there is none.
int control_character_in(const std::string& path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 0x20 || c == 0x7f) return static_cast<int>(i);
    }
    return -1;
}

// The path as a message shows it: control characters as \n, \r or \xHH.
std::string shown_path(const std::string& path) {
    std::string shown;
    for (char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

std::string desktop_exec_value(const std::string& path) {
    // A launcher checks that the program named first in Exec exists before
    // it expands "%%" to "%", so a path holding '%' is handed to env, which
    // every system has, and which then starts the program by its real name.
    const std::string prefix = path.find('%') == std::string::npos ? "" : "env ";
    std::string doubled;
    for (char c : path) {
        doubled += c;
        if (c == '%') doubled += '%';
    }
    if (doubled.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos) return prefix + doubled;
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
    return prefix + quoted + "\"";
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
    const int control = control_character_in(program);
    if (control >= 0) {
        std::fprintf(stderr,
                     "zumpley: this program's path \"%s\" holds a control character (at byte %d), which "
                     "no autostart entry can hold safely; the entry was not written. Move the program to a "
                     "folder whose name has none, then try again.\n",
                     shown_path(program).c_str(), control + 1);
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
