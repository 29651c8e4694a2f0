// GetPrivateProfileIntA, GetPrivateProfileStringA and
// WritePrivateProfileStringA on real files. A read takes only a regular file
// of at most profile_limit bytes (anything else reads as absent, and never
// blocks) and keeps its bytes until the file changes; a write reads the
// whole file, edits its lines and puts the result in the file's place
// through replace.h: a crash or a full disk leaves either the old file or
// the new one, never a mixture.
#include "kernel/file_faults.h"
#include "kernel/ini_text.h"
#include "kernel/paths.h"
#include "kernel/replace.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::kernel;

namespace {

enum class Read {
    Ok,
    Absent,
    TooLarge,
    Failed
};

// The largest profile file read or rewritten: far beyond any settings a
// program keeps, and reading a larger one key by key would cost time and
// memory out of all proportion.
constexpr off_t profile_limit = 1024 * 1024;

// The bytes of the file read last, while it stays the same file unchanged:
// a program reading its keys one after another reads the file once. A
// change is seen by the file's times; one that keeps the size and falls
// within the same tick of the file system's clock as the read is not.
struct ReadCache {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{}, changed{};
    std::string bytes;
};
ReadCache cache;

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool cached(const std::string& path, const struct stat& st) {
    return cache.size >= 0 && cache.path == path && cache.device == st.st_dev && cache.inode == st.st_ino &&
           cache.size == st.st_size && same_time(cache.modified, st.st_mtim) &&
           same_time(cache.changed, st.st_ctim);
}

// The whole file. A name that is no regular file (a folder, a pipe, a
// device) is absent; a file that cannot be read fails, with errno set.
Read read_file(const std::string& path, std::string* bytes) {
    bytes->clear();
    int fd = open_regular(path);
    if (fd < 0) return errno == ENOENT || errno == EINVAL ? Read::Absent : Read::Failed;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return Read::Failed;
    }
    if (st.st_size > profile_limit) {
        close(fd);
        return Read::TooLarge;
    }
    if (cached(path, st)) {
        close(fd);
        *bytes = cache.bytes;
        return Read::Ok;
    }
    char chunk[16384];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            close(fd);
            errno = e;
            return Read::Failed;
        }
        if (n == 0) break;
        bytes->append(chunk, size_t(n));
        // Grown since it was measured: no longer a file to read.
        if (off_t(bytes->size()) > profile_limit) {
            close(fd);
            bytes->clear();
            return Read::TooLarge;
        }
    }
    close(fd);
    cache.path = path;
    cache.device = st.st_dev;
    cache.inode = st.st_ino;
    cache.size = off_t(bytes->size()) == st.st_size ? st.st_size : -1;
    cache.modified = st.st_mtim;
    cache.changed = st.st_ctim;
    cache.bytes = *bytes;
    return Read::Ok;
}

int write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0 ? ENOSPC : errno;
        done += size_t(n);
    }
    return 0;
}

// The raw value of a key; false when the file, the section or the key is absent.
bool lookup(LPCSTR section, LPCSTR key, LPCSTR file, std::string* value) {
    if (section == nullptr || key == nullptr || file == nullptr) return false;
    std::string bytes;
    const std::string path = native_path(file, true);
    if (file_fault(FileStep::Read, path) != 0 || read_file(path, &bytes) != Read::Ok) return false;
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
    const std::string path = native_path(file, true);
    // Where the new file goes (through a link, to the file it names) and
    // whether this user may replace what is there.
    FileTarget target;
    if (!replaceable_target(path, &target)) return FALSE;
    std::string bytes;
    const Read read = target.exists ? read_file(target.path, &bytes) : Read::Absent;
    if (read == Read::TooLarge) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return FALSE;
    }
    if (target.exists && read != Read::Ok) {
        fail_reading(errno);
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
    if (!target.exists) {
        // The configuration directory is our Windows directory: make it when missing.
        size_t cut = path.find_last_of('/');
        std::string bare = native_path(file, false);
        if (bare.find('/') == std::string::npos && cut != std::string::npos &&
            !make_directories(path.substr(0, cut))) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
    }
    mode_t mode = target.st.st_mode;
    if (!target.exists) {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const std::string text = join_ini(ini);
    if (!replace_file(
            target, [&](int fd) { return write_all(fd, text); }, mode))
        return FALSE;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
