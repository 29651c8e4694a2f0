// File calls with Win32's results over the Linux file system.
#include "kernel/paths.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Failures on the side being read: a file that cannot be reached or read.
void fail_reading() {
    switch (errno) {
    case ENOENT: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case ENOTDIR:
    case ENAMETOOLONG: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EACCES:
    case EPERM:
    case EISDIR: SetLastError(ERROR_ACCESS_DENIED); break;
    case ENOMEM: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    default: SetLastError(ERROR_READ_FAULT); break;  // a link loop, a failing read
    }
}

// Failures on the side being written.
void fail_writing() {
    switch (errno) {
    case ENOENT: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case ENOTDIR: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST: SetLastError(ERROR_ACCESS_DENIED); break;
    case ENOSPC:
    case EDQUOT: SetLastError(ERROR_DISK_FULL); break;
    default: SetLastError(ERROR_WRITE_FAULT); break;
    }
}

}  // namespace

DWORD WINAPI GetFileAttributesA(LPCSTR path) {
    struct stat st {};
    if (path == nullptr || stat(native_path(path, false).c_str(), &st) != 0) {
        fail_reading();
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return (st.st_mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
}

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR target, BOOL fail_if_exists) {
    if (existing == nullptr || target == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Not blocking on open, so that a pipe in the source's place is refused
    // below instead of waiting for a writer.
    int in = open(native_path(existing, false).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        fail_reading();
        return FALSE;
    }
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) SetLastError(ERROR_ACCESS_DENIED);
        else SetLastError(ERROR_READ_FAULT);
        close(in);
        return FALSE;
    }
    fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);

    // Where the copy lands: through a link to the file it names, so the link
    // stays a link.
    std::string to = native_path(target, false);
    struct stat old {};
    if (lstat(to.c_str(), &old) == 0) {
        if (fail_if_exists) {
            SetLastError(ERROR_FILE_EXISTS);
            close(in);
            return FALSE;
        }
        if (S_ISLNK(old.st_mode)) {
            char* real = realpath(to.c_str(), nullptr);
            if (real == nullptr) {
                fail_writing();
                close(in);
                return FALSE;
            }
            to = real;
            std::free(real);
        }
    }
    size_t cut = to.find_last_of('/');
    std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : to.substr(0, cut));
    std::string base = cut == std::string::npos ? to : to.substr(cut + 1);
    std::string temp = dir + "/." + base + ".XXXXXX";
    int out = mkstemp(temp.data());
    if (out < 0) {
        fail_writing();
        close(in);
        return FALSE;
    }
    mode_t mask = umask(0);
    umask(mask);

    char chunk[65536];
    bool ok = true;
    bool reading = false;  // which side failed
    for (;;) {
        ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            reading = !ok;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, chunk + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = ENOSPC;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    if (ok && (fchmod(out, st.st_mode & 0777 & ~mask) != 0 || fsync(out) != 0)) ok = false;
    int e = errno;
    close(in);
    if (close(out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok) {
        // With fail_if_exists a target that appeared meanwhile stays.
        int moved = fail_if_exists ? renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)
                                   : rename(temp.c_str(), to.c_str());
        if (moved != 0 && fail_if_exists && errno == EINVAL) {
            // A file system without the no-replace rename: a link refuses an existing name too.
            moved = link(temp.c_str(), to.c_str());
            if (moved == 0) unlink(temp.c_str());
        }
        if (moved != 0) {
            ok = false;
            e = errno;
        }
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = e;
        if (reading) fail_reading();
        else if (e == EEXIST) SetLastError(ERROR_FILE_EXISTS);
        else fail_writing();
        return FALSE;
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
    if (existing == nullptr || target == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string from = native_path(existing, false), to = native_path(target, false);
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && access(to.c_str(), F_OK) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (rename(from.c_str(), to.c_str()) != 0) {
        fail_writing();
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR path) {
    if (path == nullptr || unlink(native_path(path, false).c_str()) != 0) {
        fail_writing();
        return FALSE;
    }
    return TRUE;
}
