// Replacing a file whole: the checks on the file in the way, the one reused
// and locked temporary beside it, and the rename that swaps them. Every write
// of the kernel piece ends here, so all of them keep the same file mode,
// owner, links and failure results.
#include "kernel/replace.h"

#include "kernel/file_faults.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::kernel {

namespace {

FileFault installed_fault = nullptr;

// Follows links one at a time (a relative link counts from its own folder),
// so that a link leading to a file not yet there names that file.
bool follow_links(const std::string& name, std::string* path, int* error) {
    std::string at = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                *error = errno;
                return false;
            }
            *path = at;  // nothing there yet: a new file goes here
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            *path = at;
            return true;
        }
        std::string to(4096, '\0');
        ssize_t n = readlink(at.c_str(), to.data(), to.size());
        if (n <= 0 || size_t(n) >= to.size()) {
            *error = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        to.resize(size_t(n));
        at = to[0] == '/' ? to : folder_of(at) + "/" + to;
    }
    *error = ELOOP;
    return false;
}

// Takes away a leftover that is not a file at the temporary's name: a link,
// an empty folder, a pipe. A folder with something in it stays.
bool remove_leftover(const std::string& temp, const struct stat& st) {
    return (S_ISDIR(st.st_mode) ? rmdir(temp.c_str()) : unlink(temp.c_str())) == 0;
}

// Opens the temporary, locked and empty. A leftover of a replacement that was
// killed is reused; one this user did not make, or cannot open, goes first.
// A temporary another replacement holds right now fails with EBUSY.
int open_temporary(const std::string& temp) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        struct stat named {};
        if (lstat(temp.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            if (!remove_leftover(temp, named)) return -1;
            continue;
        }
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int e = errno;
            if ((e == EACCES || e == EPERM || e == ELOOP) && unlink(temp.c_str()) == 0) continue;
            errno = e;  // a folder this user may not add to, say
            return -1;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int e = errno == EWOULDBLOCK ? EBUSY : errno;
            close(fd);
            errno = e;
            return -1;
        }
        struct stat held {};
        // The name may have been renamed away by the replacement that held
        // the lock before us: then it is that one's file, not a temporary.
        if (fstat(fd, &held) != 0 || lstat(temp.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
            held.st_dev != named.st_dev) {
            close(fd);
            continue;
        }
        if (!S_ISREG(held.st_mode) || held.st_uid != geteuid() || held.st_nlink != 1) {
            unlink(temp.c_str());
            close(fd);
            continue;
        }
        if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
            int e = errno;
            unlink(temp.c_str());
            close(fd);
            errno = e;
            return -1;
        }
        return fd;
    }
    errno = EBUSY;
    return -1;
}

// The new file's owner, group and mode, and its bytes on the disk.
int finish_temporary(int fd, const FileTarget& target, mode_t mode) {
    if (target.exists) {
        struct stat held {};
        if (fstat(fd, &held) != 0) return errno;
        if ((held.st_uid != target.st.st_uid || held.st_gid != target.st.st_gid) &&
            fchown(fd, target.st.st_uid, target.st.st_gid) != 0)
            return EACCES;  // the file would change hands: not ours to replace
    }
    if (fchmod(fd, mode & 0777) != 0 || fsync(fd) != 0) return errno;
    return 0;
}

}  // namespace

void set_file_fault(FileFault fault) { installed_fault = fault; }

int file_fault(FileStep step, const std::string& path) {
    return installed_fault ? installed_fault(step, path) : 0;
}

std::string folder_of(const std::string& path) {
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

std::string name_of(const std::string& path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void sync_folder(const std::string& folder) {
    int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
}

void fail_reading(int e) {
    switch (e) {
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

void fail_writing(int e) {
    switch (e) {
    case ENOENT: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case ENOTDIR: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: SetLastError(ERROR_ACCESS_DENIED); break;
    case EBUSY: SetLastError(ERROR_SHARING_VIOLATION); break;
    case ENOSPC:
    case EDQUOT: SetLastError(ERROR_DISK_FULL); break;
    case ENOMEM: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    default: SetLastError(ERROR_WRITE_FAULT); break;
    }
}

int open_regular(const std::string& path) {
    struct stat st {};
    // Looked at before it is opened: opening a device can do something.
    if (stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool replaceable_target(const std::string& name, FileTarget* target) {
    int e = 0;
    if (!follow_links(name, &target->path, &e)) {
        fail_reading(e);
        return false;
    }
    target->exists = false;
    if (lstat(target->path.c_str(), &target->st) != 0) {
        if (errno == ENOENT) return true;
        fail_reading(errno);
        return false;
    }
    if (!S_ISREG(target->st.st_mode) || (target->st.st_mode & 0222) == 0 ||
        faccessat(AT_FDCWD, target->path.c_str(), W_OK, AT_EACCESS) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    target->exists = true;
    return true;
}

void remove_stale_temporary(const std::string& target) {
    const std::string temp = folder_of(target) + "/." + name_of(target) + ".tmp";
    struct stat named {};
    if (lstat(temp.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid()) return;
    const int fd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {};
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && lstat(temp.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev)
        unlink(temp.c_str());
    close(fd);
}

bool replace_file(const FileTarget& target, const std::function<int(int fd)>& fill, mode_t mode,
                  Existing existing, bool* filled) {
    if (filled) *filled = false;
    const std::string folder = folder_of(target.path);
    const std::string temp = folder + "/." + name_of(target.path) + ".tmp";
    int fd = open_temporary(temp);
    if (fd < 0) {
        if (errno == ENOENT)
            SetLastError(ERROR_PATH_NOT_FOUND);  // no such folder
        else
            fail_writing(errno);
        return false;
    }
    int e = file_fault(FileStep::Write, target.path);
    if (e == 0) {
        e = fill(fd);
        if (filled) *filled = e == 0;
    }
    if (e == 0) e = finish_temporary(fd, target, mode);
    if (e == 0) e = file_fault(FileStep::Replace, target.path);
    if (e == 0) {
        int moved = existing == Existing::Keep
                        ? renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.path.c_str(), RENAME_NOREPLACE)
                        : rename(temp.c_str(), target.path.c_str());
        if (moved != 0 && existing == Existing::Keep && errno == EINVAL) {
            // A file system without the no-replace rename: a link refuses an existing name too.
            moved = link(temp.c_str(), target.path.c_str());
            if (moved == 0) unlink(temp.c_str());
        }
        if (moved != 0) e = errno;
    }
    if (e != 0) {
        unlink(temp.c_str());  // still ours: the lock is held until close
        close(fd);
        if (e == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            fail_writing(e);
        return false;
    }
    close(fd);
    sync_folder(folder);
    return true;
}

}  // namespace platform::kernel
