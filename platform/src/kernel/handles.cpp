// CreateFileA and CloseHandle: an open regular file whose share mode binds
// every process that opens it through these calls, kept with flock (an
// exclusive lock for a share mode of 0, a shared one otherwise), and Sleep.
#include "kernel/paths.h"
#include "kernel/replace.h"

#include <windows.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::kernel;

namespace {

struct OpenFile {
    int fd;
    std::string path;
    bool delete_on_close;
};

int open_flags(DWORD access, DWORD creation) {
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | ((access & GENERIC_WRITE) ? O_RDWR : O_RDONLY);
    switch (creation) {
    case CREATE_NEW: return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS: return flags | O_CREAT;
    case TRUNCATE_EXISTING: return flags | O_TRUNC;
    case OPEN_EXISTING: return flags;
    default: return -1;
    }
}

// Whether the open file is still the one at path: a file removed by its
// closing owner between our open and our lock is not.
bool still_named(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD share, void*, DWORD creation, DWORD flags,
                          HANDLE) {
    const int how = path == nullptr ? -1 : open_flags(access, creation);
    if (how < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string name = native_path(path, false);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The truncation waits until the lock is ours.
        const int fd = open(name.c_str(), how & ~O_TRUNC, 0666);
        if (fd < 0) {
            if (errno == ELOOP || errno == ENXIO || errno == EISDIR)
                SetLastError(ERROR_ACCESS_DENIED);
            else if (errno == EEXIST)
                SetLastError(ERROR_FILE_EXISTS);
            else
                fail_writing(errno);
            return INVALID_HANDLE_VALUE;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (flock(fd, (share == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int e = errno;
            close(fd);
            if (e == EWOULDBLOCK)
                SetLastError(ERROR_SHARING_VIOLATION);
            else
                fail_writing(e);
            return INVALID_HANDLE_VALUE;
        }
        if (!still_named(fd, name)) {
            close(fd);
            continue;
        }
        if (((how & O_TRUNC) != 0 && ftruncate(fd, 0) != 0) ||
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            fail_writing(errno);
            close(fd);
            return INVALID_HANDLE_VALUE;
        }
        OpenFile* file = new (std::nothrow) OpenFile{fd, name, (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0};
        if (file == nullptr) {
            close(fd);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return INVALID_HANDLE_VALUE;
        }
        SetLastError(ERROR_SUCCESS);
        return file;
    }
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    OpenFile* file = static_cast<OpenFile*>(handle);
    // Removed while the lock is still held, so no one opens it in between
    // and takes a lock on a file no longer there.
    if (file->delete_on_close && still_named(file->fd, file->path)) unlink(file->path.c_str());
    const bool closed = close(file->fd) == 0;
    delete file;
    return closed ? TRUE : FALSE;
}

void WINAPI Sleep(DWORD milliseconds) {
    timespec wait{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
}
