// The executable's path, the current directory and the path conventions.
#include "kernel/paths.h"

#include <shlobj.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::kernel;

namespace {

// One value per thread, so a failure in one thread does not overwrite the code another is about to
// read.
thread_local DWORD last_error = 0;

// Copies a Linux path into a Win32 buffer as it is, with the truncation
// rules both calls share; returns what the call returns.
DWORD give_path(const std::string& path, LPSTR buffer, DWORD size, bool module_rule) {
    const std::string& shown = path;
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        // The size asked for includes the terminating zero, so "/tmp" gives 5, and a caller can
        // allocate just that and call again.
        return module_rule ? 0 : DWORD(shown.size() + 1);
    }
    if (shown.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        // Here the buffer is left untouched. Under the module rule, "/tmp" with a size of 4 stores
        // "/tm" and a zero and returns 4.
        if (!module_rule) return DWORD(shown.size() + 1);
        // GetModuleFileNameA cuts the path and returns the buffer's size.
        std::memcpy(buffer, shown.data(), size - 1);
        buffer[size - 1] = '\0';
        return size;
    }
    std::memcpy(buffer, shown.c_str(), shown.size() + 1);
    // Success returns the length without the zero, 4 for "/tmp", so a result below size tells the
    // caller that the path fitted.
    return DWORD(shown.size());
}

}  // namespace

DWORD WINAPI GetLastError(void) { return last_error; }
void WINAPI SetLastError(DWORD code) { last_error = code; }

DWORD WINAPI GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminating zero and cuts a long target silently, so a completely filled
    // buffer is treated as a failure rather than passed on as a shortened path.
    if (n <= 0 || size_t(n) >= path.size()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        if (buffer && size) buffer[0] = '\0';
        return 0;
    }
    path.resize(size_t(n));
    return give_path(path, buffer, size, true);
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    // Only the program itself is a module here; any non-null value will do.
    return name == nullptr ? reinterpret_cast<HMODULE>(uintptr_t(0x400000)) : nullptr;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    std::string path(4096, '\0');
    if (getcwd(path.data(), path.size()) == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // The string still has its full 4096 characters after getcwd, and give_path goes by size(), so
    // it is cut at the zero first.
    path.resize(std::strlen(path.c_str()));
    return give_path(path, buffer, size, false);
}

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    std::string dir = config_directory();
    if (dir.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The Windows directory always exists; so does ours once named.
    make_directories(dir);
    return UINT(give_path(dir, buffer, DWORD(size), false));
}

HRESULT WINAPI SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
    if (path == nullptr) return E_FAIL;
    // Emptied before any check, so that each later failure leaves the caller an empty string.
    path[0] = '\0';
    // The create flag is masked out for the comparison, since it may be combined with the folder
    // number; it is looked at again below.
    if ((folder & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA) return E_FAIL;
    std::string dir = platform::kernel::config_directory();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The call is given no buffer size, so MAX_PATH is the bound, and it has to hold the
    // terminating zero as well.
    if (dir.empty() || dir.size() >= MAX_PATH) return E_FAIL;
    if ((folder & CSIDL_FLAG_CREATE) != 0 && !platform::kernel::make_directories(dir)) return E_FAIL;
    std::memcpy(path, dir.c_str(), dir.size() + 1);
    return S_OK;
}

namespace platform::kernel {

std::string config_directory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is passed over in favour of the home directory. Trailing slashes are kept
    // here; the calls that hand the directory out strip them.
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') return {};
    return std::string(home) + "/.config";
}

std::string native_path(const char* name, bool profile_file) {
    std::string path = name ? name : "";
    // A Linux path, as the calls above give them: its '\' are characters.
    if (!path.empty() && path[0] == '/') return path;
    bool separator = false;
    for (char& c : path) {
        if (c == '\\') c = '/';
        if (c == '/') separator = true;
    }
    // "app.ini" goes to the configuration directory, while ".\app.ini" has a separator and becomes
    // "./app.ini", relative to the current directory. With no configuration directory, the bare
    // name stays as it is.
    if (profile_file && !separator && !path.empty()) {
        std::string dir = config_directory();
        if (!dir.empty()) path = dir + "/" + path;
    }
    return path;
}

bool make_directories(const std::string& directory) {
    if (directory.empty()) return false;
    struct stat st {};
    if (stat(directory.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t cut = directory.find_last_of('/');
    // Parents are made first, as mkdir creates one level only: "/a/b/c" recurses to "/a/b", then
    // "/a". A cut of 0 is the root and ends the recursion.
    if (cut != std::string::npos && cut > 0 && !make_directories(directory.substr(0, cut))) return false;
    // EEXIST counts as success because another process may create the directory after the stat
    // above, and because a path ending in '/' was already made by the recursion.
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace platform::kernel
