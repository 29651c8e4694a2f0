// The one way the kernel piece puts new bytes in a file's place, used by the
// profile write, CopyFileA and MoveFileExA: checks on the file that is to be
// replaced, and the replacement itself through one temporary beside it.
#pragma once

#include <functional>
#include <string>
#include <sys/stat.h>

namespace platform::kernel {

// What a name leads to once its links are followed.
struct FileTarget {
    std::string path;     // the file itself: links followed, relative links from their folder
    bool exists = false;  // a regular file is there
    struct stat st {};    // its status when it exists
};

// Follows the links of name to the file they lead to. False, with the last
// error set, when that is not a file this user may replace: a folder, a pipe,
// a socket or a device; a read-only file (no write permission for anyone,
// which binds root too, as the read-only attribute does on Windows); or a
// file this user may not write. A name that leads nowhere yet is a new file.
bool replaceable_target(const std::string& name, FileTarget* target);

// How replace_file treats a file already at the target.
enum class Existing {
    Replace,
    Keep
};

// Writes the new file's bytes through fill (given the descriptor; 0 or an
// errno) into the temporary ".NAME.tmp" beside target.path, then renames it
// over the target, so either the old file or the new one is there at every
// moment. The temporary is one name, reused by every replacement of that
// file and locked while in use, so replacements killed part-way leave at most
// that one name behind. The new file gets mode's permission bits and, when it
// replaces a file, that file's owner and group; where the owner cannot be
// kept the file is left alone. False with the last error set, the target as
// it was and no temporary left; *filled tells whether fill succeeded.
bool replace_file(const FileTarget& target, const std::function<int(int fd)>& fill, mode_t mode,
                  Existing existing = Existing::Replace, bool* filled = nullptr);

// Removes the temporary a replacement of target left when it was killed:
// a regular file of this user's that no replacement holds now.
void remove_stale_temporary(const std::string& target);

// Opens a regular file for reading without blocking on a pipe or a device
// in its place; -1 with errno set otherwise (ENOENT when absent, EINVAL when
// the name is no regular file).
int open_regular(const std::string& path);

// The folder of a Linux path ("." for a bare name) and its last component.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);
// Makes a rename in folder durable.
void sync_folder(const std::string& folder);

// The last error for a failure on the side written, from errno e.
void fail_writing(int e);
// The last error for a failure on the side read.
void fail_reading(int e);

}  // namespace platform::kernel
