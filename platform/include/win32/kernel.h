// Kernel calls of our Linux subset: the executable's path, the current
// directory, the private-profile (INI) read and write, the last error.
//
// Path conventions on Linux, chosen so that code written for Windows paths
// works unchanged:
// - GetModuleFileNameA, GetCurrentDirectoryA, GetWindowsDirectoryA and
//   SHGetFolderPathA give Linux paths as they are, '/' their separator, which
//   Windows accepts as a separator too. A '\' in them is a character of a
//   name, like any other.
// - A file name that starts with '/' is such a path and is taken as it is.
//   Any other name may use '\' as its separator: each '\' is turned into '/'
//   before the file system is touched.
// - A bare file name (no separator at all) given to the profile calls names a
//   file in the user's configuration directory, $XDG_CONFIG_HOME, or
//   ~/.config when that is unset or not absolute: our stand-in for the Windows
//   directory. The write creates that directory when it is missing.
// - GetWindowsDirectoryA names that same directory, without a trailing
//   separator (creating it when missing, as the Windows directory is
//   always there), so that "<directory>/zumpley.ini" given to the file calls
//   and "zumpley.ini" given to the profile calls reach the same file.
// - Any other relative name is taken from the current directory.
//
// The profile calls keep the file's format: lines end as they ended (new files
// get "\r\n"), section and key names match without regard to case, comments
// (';') and blank lines stay where they are; lines may end in "\r\n", "\n" or a
// lone "\r", and a UTF-8 byte-order mark is read past and kept. A read takes
// only a regular file: a folder, a pipe or a device at the name reads as
// absent, at once. A file of more than 1 MiB reads as absent too, and a
// write refuses to rewrite it (ERROR_FILE_TOO_LARGE). A read keeps what it
// read until the file changes, so that keys read one after another read the
// file once. A write replaces the whole file atomically, as the file
// calls below do, so a crash or a full disk never leaves half a file; it
// returns FALSE and sets the last error when the file could not be replaced.
#pragma once

#include "base.h"

#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_WRITE_FAULT 29
#define ERROR_SHARING_VIOLATION 32
#define ERROR_READ_FAULT 30
#define ERROR_HANDLE_DISK_FULL 39
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_DISK_FULL 112
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_ALREADY_EXISTS 183
#define ERROR_ENVVAR_NOT_FOUND 203
#define ERROR_FILE_TOO_LARGE 223
#define ERROR_DIRECTORY 267

DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD code);

// Fills buffer with the running executable's full path; a path longer than the
// buffer is cut to size - 1 characters and the size is returned with
// ERROR_INSUFFICIENT_BUFFER. 0 on failure. The module handle is not examined.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
HMODULE WINAPI GetModuleHandleA(LPCSTR name);
// Length written (without the terminator), or the size needed (with it) when
// the buffer is too small; 0 on failure.
DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// The directory a bare profile file name lives in (see above). Length written
// (without the terminator); the size needed (with it) when the buffer is too
// small, the buffer then holding nothing meaningful; 0 on failure: no home
// directory can be found.
UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);

// Integer value of a key, read as the Windows build reads it: blanks and
// matching quotes removed, an optional sign, then "0x" and hexadecimal digits
// or decimal digits, up to the first other character; no digits read as 0;
// arithmetic wraps modulo 2^32. The default when the file, the section or the
// key is absent, or the value is empty.
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT fallback, LPCSTR file);
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, DWORD size,
                                      LPCSTR file);
// Creates the file, the section and the key as needed, or replaces the key's
// value in place. A null value removes the key, a null key the section.
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// Files, with the same path conventions (a bare name here is taken from the
// current directory, as on Windows).
//
// The read-only attribute stands for "this user may not write it": a file
// with no write permission for anyone (which binds root too, as the attribute
// does on Windows) or none for this user; a folder this user may not add to.
// SetFileAttributesA takes write permission away from everyone, or gives it
// back to the owner.
//
// A call that puts a file in another's place (CopyFileA, MoveFileExA with
// MOVEFILE_REPLACE_EXISTING, the profile write) replaces only a regular file
// this user may write, keeps its owner and group (or refuses where it cannot),
// and goes through a link to the file it names, which is replaced in its own
// folder, so the link stays a link. Anything else in the way (a folder, a
// pipe, a device, a read-only file, another user's file) gives
// ERROR_ACCESS_DENIED and stays as it was. The new bytes are written into
// one temporary beside the file, ".NAME.tmp", reused and locked by every
// replacement, then renamed over it: a replacement that fails or is killed
// part-way leaves the file as it was, and at most that one temporary.
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFF
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008
DWORD WINAPI GetFileAttributesA(LPCSTR path);
BOOL WINAPI SetFileAttributesA(LPCSTR path, DWORD attributes);
// A source that cannot be read gives ERROR_READ_FAULT (a link loop, a
// failing read, a pipe), a folder or one the user may not open
// ERROR_ACCESS_DENIED, an existing target with fail_if_exists
// ERROR_FILE_EXISTS. The copy takes the source's permission bits.
BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR target, BOOL fail_if_exists);
// Without MOVEFILE_REPLACE_EXISTING an existing target gives
// ERROR_ALREADY_EXISTS. Onto another file system the bytes are copied
// through the temporary beside the target, then the source goes.
BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags);
BOOL WINAPI DeleteFileA(LPCSTR path);
// The security attributes are not examined; the folder gets 0777 less the umask.
BOOL WINAPI CreateDirectoryA(LPCSTR path, void* security);
BOOL WINAPI RemoveDirectoryA(LPCSTR path);

// The attributes above, the size and the last write of a file. A pipe, a
// socket or a device carries FILE_ATTRIBUTE_DEVICE (and is never opened).
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DEVICE 0x00000040
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;
typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA;
typedef enum _GET_FILEEX_INFO_LEVELS {
    GetFileExInfoStandard
} GET_FILEEX_INFO_LEVELS;
BOOL WINAPI GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID info);

// An open file, as a lock between processes. The share mode is kept by
// every CreateFileA of every process: 0 lets no other open of the file
// succeed while this one is open (ERROR_SHARING_VIOLATION), any other share
// mode lets the others that share too. Only a regular file is opened: a link
// at the name, a folder, a pipe or a device gives ERROR_ACCESS_DENIED.
// FILE_FLAG_DELETE_ON_CLOSE removes the file at CloseHandle, before another
// open can take it.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD share, void* security, DWORD creation, DWORD flags,
                          HANDLE template_file);
BOOL WINAPI CloseHandle(HANDLE handle);
void WINAPI Sleep(DWORD milliseconds);

// The length of the variable's value (without the terminator), the size
// needed (with it) when the buffer is too small, or 0 with
// ERROR_ENVVAR_NOT_FOUND.
DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

int WINAPIV wsprintfA(LPSTR out, LPCSTR format, ...);
int WINAPI lstrlenA(LPCSTR text);
int WINAPI MulDiv(int number, int numerator, int denominator);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
