// File calls with Win32's results over the Linux file system.
#include "kernel/paths.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void fail_with_errno() {
    switch (errno) {
    case ENOENT: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case ENOTDIR: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST: SetLastError(ERROR_ACCESS_DENIED); break;
    case ENOSPC: SetLastError(ERROR_DISK_FULL); break;
    default: SetLastError(ERROR_WRITE_FAULT); break;
    }
}

}  // namespace

DWORD WINAPI GetFileAttributesA(LPCSTR path) {
    struct stat st {};
    if (path == nullptr || stat(native_path(path, false).c_str(), &st) != 0) {
        fail_with_errno();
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
    int in = open(native_path(existing, false).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        fail_with_errno();
        return FALSE;
    }
    struct stat st {};
    fstat(in, &st);
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (fail_if_exists ? O_EXCL : 0);
    int out = open(native_path(target, false).c_str(), flags, st.st_mode & 0777);
    if (out < 0) {
        fail_with_errno();
        close(in);
        return FALSE;
    }
    char chunk[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, chunk + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    if (ok && fsync(out) != 0) ok = false;
    if (!ok) fail_with_errno();
    close(in);
    if (close(out) != 0 && ok) {
        fail_with_errno();
        ok = false;
    }
    return ok ? TRUE : FALSE;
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
        fail_with_errno();
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR path) {
    if (path == nullptr || unlink(native_path(path, false).c_str()) != 0) {
        fail_with_errno();
        return FALSE;
    }
    return TRUE;
}
