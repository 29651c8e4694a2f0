// File calls with Win32's results over the Linux file system. Every call that
// puts a file in another's place goes through replace.h, so a copy, a move
// and a profile write refuse and keep the same things.
#include "kernel/file_faults.h"
#include "kernel/paths.h"
#include "kernel/replace.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::kernel;

namespace {

// A file this user may not write carries the read-only attribute, as the
// attribute stops a write on Windows: no write permission for anyone (which
// binds root too) or none for this user.
bool may_write(const std::string& path, const struct stat& st, int how) {
    return (st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}

// Opens the source of a copy; false with the last error set. A folder is
// refused as Windows refuses it; a pipe or a device is never waited for.
bool open_source(const std::string& path, int* fd, struct stat* st) {
    *fd = open_regular(path);
    if (*fd < 0) {
        if (errno != EINVAL)
            fail_reading(errno);
        else if (stat(path.c_str(), st) == 0 && S_ISDIR(st->st_mode))
            SetLastError(ERROR_ACCESS_DENIED);
        else
            SetLastError(ERROR_READ_FAULT);
        return false;
    }
    if (int e = file_fault(FileStep::Read, path)) {
        close(*fd);
        fail_reading(e);
        return false;
    }
    if (fstat(*fd, st) != 0) {
        fail_reading(errno);
        close(*fd);
        return false;
    }
    return true;
}

// Copies every byte of in to out; 0, or the errno of the side that failed
// (*reading tells which).
int copy_bytes(int in, int out, bool* reading) {
    char chunk[65536];
    for (;;) {
        ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *reading = true;
            return errno;
        }
        if (n == 0) return 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, chunk + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return w == 0 ? ENOSPC : errno;
            done += w;
        }
    }
}

// Puts the bytes of the open source in target's place, with the source's mode.
bool copy_into(int in, const struct stat& source, const FileTarget& target, Existing existing) {
    bool reading = false;
    int read_error = 0;
    const bool ok = replace_file(
        target,
        [&](int out) {
            int e = copy_bytes(in, out, &reading);
            if (reading) read_error = e;
            return e;
        },
        source.st_mode, existing);
    if (!ok && reading) fail_reading(read_error);
    return ok;
}

// A move onto another file system: the bytes go through a temporary beside
// the target, then the source goes.
bool move_across(const std::string& from, const FileTarget& target) {
    int in = -1;
    struct stat source {};
    if (!open_source(from, &in, &source)) return false;
    const bool ok = copy_into(in, source, target, Existing::Replace);
    close(in);
    if (ok && unlink(from.c_str()) != 0) {
        fail_writing(errno);
        return false;
    }
    return ok;
}

// A replaced file keeps its owner and group: the file moved in takes them,
// or, where this user cannot give them, the move is refused.
bool keep_owner(const std::string& from, const FileTarget& target) {
    struct stat source {};
    if (!target.exists || lstat(from.c_str(), &source) != 0) return true;
    if (source.st_uid == target.st.st_uid && source.st_gid == target.st.st_gid) return true;
    if (lchown(from.c_str(), target.st.st_uid, target.st.st_gid) == 0) return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

// The attributes of what stands at name: a folder, a regular file, or
// something that is neither (a pipe, a socket, a device).
DWORD attributes_of(const std::string& name, const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY | (may_write(name, st, W_OK | X_OK) ? 0 : FILE_ATTRIBUTE_READONLY);
    const DWORD kind = S_ISREG(st.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
    return may_write(name, st, W_OK) ? kind
                                     : (kind & ~DWORD(FILE_ATTRIBUTE_NORMAL)) | FILE_ATTRIBUTE_READONLY;
}

// A time of the file system as Windows counts it: 100 ns since 1601.
FILETIME file_time(const timespec& t) {
    const uint64_t ticks = (uint64_t(t.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(t.tv_nsec) / 100;
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

}  // namespace

DWORD WINAPI GetFileAttributesA(LPCSTR path) {
    struct stat st {};
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    const std::string name = native_path(path, false);
    if (stat(name.c_str(), &st) != 0) {
        fail_reading(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributes_of(name, st);
}

BOOL WINAPI GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
    if (path == nullptr || info == nullptr || level != GetFileExInfoStandard) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name = native_path(path, false);
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) {
        fail_reading(errno);
        return FALSE;
    }
    WIN32_FILE_ATTRIBUTE_DATA* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    data->dwFileAttributes = attributes_of(name, st);
    data->ftCreationTime = file_time(st.st_ctim);
    data->ftLastAccessTime = file_time(st.st_atim);
    data->ftLastWriteTime = file_time(st.st_mtim);
    const uint64_t size = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
    data->nFileSizeHigh = DWORD(size >> 32);
    data->nFileSizeLow = DWORD(size);
    return TRUE;
}

BOOL WINAPI SetFileAttributesA(LPCSTR path, DWORD attributes) {
    struct stat st {};
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name = native_path(path, false);
    if (stat(name.c_str(), &st) != 0) {
        fail_reading(errno);
        return FALSE;
    }
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~mode_t(0222);
    else if ((mode & 0222) == 0)
        mode |= 0200;  // writable again, by its owner
    if (mode != (st.st_mode & 07777) && chmod(name.c_str(), mode) != 0) {
        fail_writing(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR target, BOOL fail_if_exists) {
    if (existing == nullptr || target == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int in = -1;
    struct stat source {};
    if (!open_source(native_path(existing, false), &in, &source)) return FALSE;
    const std::string to = native_path(target, false);
    struct stat there {};
    FileTarget into;
    bool ok = false;
    if (fail_if_exists && lstat(to.c_str(), &there) == 0)
        SetLastError(ERROR_FILE_EXISTS);
    else if (replaceable_target(to, &into))  // through a link to the file it names: the link stays
        ok = copy_into(in, source, into, fail_if_exists ? Existing::Keep : Existing::Replace);
    close(in);
    return ok ? TRUE : FALSE;
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) {
    if (existing == nullptr || target == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string from = native_path(existing, false), to = native_path(target, false);
    struct stat source {};
    if (lstat(from.c_str(), &source) != 0) {
        fail_reading(errno);
        return FALSE;
    }
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
        struct stat there {};
        if (lstat(to.c_str(), &there) == 0) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (rename(from.c_str(), to.c_str()) != 0) {
            fail_writing(errno);
            return FALSE;
        }
        return TRUE;
    }
    // Onto a link: the file it names is replaced, in its own folder.
    FileTarget into;
    if (!replaceable_target(to, &into) || !keep_owner(from, into)) return FALSE;
    if (int e = file_fault(FileStep::Replace, into.path)) {
        fail_writing(e);
        return FALSE;
    }
    if (rename(from.c_str(), into.path.c_str()) == 0) {
        sync_folder(folder_of(into.path));
        return TRUE;
    }
    if (errno == EXDEV && S_ISREG(source.st_mode)) return move_across(from, into) ? TRUE : FALSE;
    fail_writing(errno);
    return FALSE;
}

BOOL WINAPI DeleteFileA(LPCSTR path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name = native_path(path, false);
    // A read-only file is not deleted, as on Windows; a link is, whatever it names.
    struct stat st {};
    if (lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const bool removed = unlink(name.c_str()) == 0;
    const int e = errno;
    // What a replacement of this file killed part-way left goes with it.
    remove_stale_temporary(name);
    if (!removed) {
        fail_writing(e);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR path, void*) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (mkdir(native_path(path, false).c_str(), 0777) != 0) {
        if (errno == EEXIST)
            SetLastError(ERROR_ALREADY_EXISTS);
        else if (errno == ENOENT)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            fail_writing(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (rmdir(native_path(path, false).c_str()) != 0) {
        if (errno == ENOTEMPTY || errno == EEXIST)
            SetLastError(ERROR_DIR_NOT_EMPTY);
        else if (errno == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else
            fail_writing(errno);
        return FALSE;
    }
    return TRUE;
}
