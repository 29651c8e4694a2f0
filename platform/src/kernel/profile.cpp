// GetPrivateProfileIntA, GetPrivateProfileStringA and
// WritePrivateProfileStringA on real files. A write reads the whole file,
// edits its lines and puts the result in a new file beside it, which then
// replaces the old one by rename: a crash or a full disk leaves either the
// old file or the new one, never a mixture.
#include "kernel/ini_text.h"
#include "kernel/paths.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DWORD error_from_errno(int e) {
    switch (e) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_WRITE_FAULT;
    }
}

enum class Read { Ok, Absent, Failed };

Read read_file(const std::string& path, std::string* bytes) {
    bytes->clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Read::Absent : Read::Failed;
    char chunk[8192];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return Read::Failed;
        }
        if (n == 0) break;
        bytes->append(chunk, size_t(n));
    }
    close(fd);
    return Read::Ok;
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Replaces path by bytes through a new file in the same directory.
bool replace_file(const std::string& path, const std::string& bytes) {
    std::string target = path;
    struct stat st {};
    bool existed = false;
    if (lstat(path.c_str(), &st) == 0) {
        existed = true;
        if (S_ISLNK(st.st_mode)) {
            // Write where the link points, so the link stays a link.
            char* real = realpath(path.c_str(), nullptr);
            if (real) {
                target = real;
                std::free(real);
            }
            if (stat(target.c_str(), &st) != 0) existed = false;
        }
    }
    size_t cut = target.find_last_of('/');
    std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : target.substr(0, cut));
    std::string base = cut == std::string::npos ? target : target.substr(cut + 1);
    std::string temp = dir + "/." + base + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        SetLastError(error_from_errno(errno));
        return false;
    }
    mode_t mode;
    if (existed) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = write_all(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    int e = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        SetLastError(error_from_errno(e));
        return false;
    }
    // The rename is durable once the directory is.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

// The raw value of a key; false when the file, the section or the key is absent.
bool lookup(LPCSTR section, LPCSTR key, LPCSTR file, std::string* value) {
    if (section == nullptr || key == nullptr || file == nullptr) return false;
    std::string bytes;
    if (read_file(native_path(file, true), &bytes) != Read::Ok) return false;
    IniText ini = parse_ini(bytes);
    int s = find_section(ini, section);
    int k = s < 0 ? -1 : find_key(ini, s, key);
    if (k < 0) return false;
    *value = key_value(ini.lines[size_t(k)]);
    return true;
}

DWORD copy_out(const std::string& text, LPSTR out, DWORD size) {
    if (out == nullptr || size == 0) return 0;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return DWORD(n);
}

}  // namespace

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT fallback, LPCSTR file) {
    std::string value;
    int number = 0;
    if (!lookup(section, key, file, &value) || !parse_profile_int(value, &number)) return UINT(fallback);
    return UINT(number);
}

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, DWORD size,
                                      LPCSTR file) {
    std::string value;
    if (!lookup(section, key, file, &value)) return copy_out(fallback ? fallback : "", out, size);
    // A value in matching quotes is given without them.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return copy_out(value, out, size);
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (section == nullptr || file == nullptr || file[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = native_path(file, true);
    std::string bytes;
    Read got = read_file(path, &bytes);
    if (got == Read::Failed) {
        SetLastError(error_from_errno(errno));
        return FALSE;
    }
    IniText ini = parse_ini(bytes);
    if (key == nullptr) {
        if (!remove_section(ini, section)) return TRUE;
    } else if (value == nullptr) {
        if (!remove_key(ini, section, key)) return TRUE;
    } else {
        set_key(ini, section, key, value);
    }
    if (got == Read::Absent) {
        // The configuration directory is our Windows directory: make it when missing.
        size_t cut = path.find_last_of('/');
        std::string bare = native_path(file, false);
        if (bare.find('/') == std::string::npos && cut != std::string::npos && !make_directories(path.substr(0, cut))) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
    }
    if (!replace_file(path, join_ini(ini))) return FALSE;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
