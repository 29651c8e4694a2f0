// The settings file: location, start-up load with its margin test, and the
// save. A save goes to a copy beside the file that replaces the file only
// once every key is written and read back, so a failure or a kill never
// leaves it half written; docs/app.md describes each case. Two copies of the
// program never save at once: a save holds a lock file beside the settings
// while it works, and one that finds it held waits for it. Every file step
// uses the same ANSI names as the profile calls. The bare file name lives in
// the Windows directory, where its copy goes too.
#include "shell/settings.h"

#include "shell/globals.h"
#include "shell/manners_setting.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>

// Where a new settings file goes: beside the program (a program folder the
// user owns, as on Windows) or only in the user's own folder for settings.
// A settings file already beside the program is used either way.
#ifndef ZUMPLEY_NEW_SETTINGS_BESIDE_PROGRAM
#define ZUMPLEY_NEW_SETTINGS_BESIDE_PROGRAM 1
#endif
// The program's folder inside the user's folder for settings.
#ifndef ZUMPLEY_SETTINGS_FOLDER
#define ZUMPLEY_SETTINGS_FOLDER "Zumpley"
#endif

Settings settings = {1, 1, 150, 0, {0, 0, 0, 0}, {}};
Stage stage = {};

namespace {

const char section[] = "Setup";

struct SavedKey {
    const char* key;
    int32_t value;
};

const char file_name[] = "zumpley.ini";
// The save's own names for its copy: the second where something that is not
// the save's to delete (a folder with files in it, another user's file)
// holds the first. A save killed part-way leaves at most these behind, and
// the next save clears them.
const char* const copy_names[] = {"zumpley.new", "zumpley.tmp"};
// Held by the save in progress, and gone with it.
const char lock_name[] = "zumpley.lck";
static_assert(sizeof "zumpley.new" == sizeof file_name && sizeof "zumpley.tmp" == sizeof file_name &&
                  sizeof lock_name == sizeof file_name,
              "the copy and the lock are named wherever the file is");

// Why the last save failed, for its message.
enum class SaveProblem {
    None,
    Failed,    // a step of the save failed: the folder or the disk
    Folder,    // a folder stands at the settings path
    NotAFile,  // a pipe, a socket or a device stands there
    TooLarge,  // the file is too large to be settings, and stays as it is
    Busy,      // another copy's save held the lock for too long
};
SaveProblem last_problem = SaveProblem::None;
// The file was too large at start-up: it was read as absent, and is not
// saved over.
bool refused_at_load = false;
unsigned long long refused_size = 0;

// How long a save waits for another copy's save to end.
constexpr DWORD lock_wait_ms = 2000;
constexpr DWORD lock_poll_ms = 20;

constexpr std::size_t key_count = 6;

// The separator of path: the one it uses already ('/' where the system
// names its files so, which Windows takes too), else '\\'.
char separator_for(const char* path) { return std::strchr(path, '/') != nullptr ? '/' : '\\'; }

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Writes the keys and reads them back: a full disk can accept a write and
// keep nothing of it.
bool write_keys(const SavedKey (&keys)[key_count], const char* file) {
    for (const SavedKey& k : keys) {
        char text[20];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(k.value));
        if (!WritePrivateProfileStringA(section, k.key, text, file)) return false;
    }
    for (const SavedKey& k : keys)
        if (static_cast<int32_t>(GetPrivateProfileIntA(section, k.key, k.value ^ 1, file)) != k.value)
            return false;
    return true;
}

// When the Windows directory's name is too long for the full paths, no copy
// can be named beside the bare file. The keys are then written in place and,
// on any failure, put back as they were (a key that was missing is removed
// again).
bool save_in_place(const SavedKey (&keys)[key_count]) {
    const char absent[] = "\x01";
    char before[key_count][256];
    for (std::size_t i = 0; i < key_count; ++i) {
        const DWORD got = GetPrivateProfileStringA(section, keys[i].key, absent, before[i], sizeof before[i],
                                                   settings.file);
        // A value too long to hold could not be put back: leave the file alone.
        if (got + 1 >= sizeof before[i]) return false;
    }
    if (write_keys(keys, settings.file)) return true;
    for (std::size_t i = 0; i < key_count; ++i) {
        const bool was_absent = std::strcmp(before[i], absent) == 0;
        WritePrivateProfileStringA(section, keys[i].key, was_absent ? nullptr : before[i], settings.file);
    }
    return false;
}

// Takes away whatever holds the copy's name: a file or a link, a read-only
// file (Windows gives a copy the file's attributes, and will not delete one
// that is read-only), an empty folder. True once the name is free.
bool clear_copy(const char* copy) {
    DeleteFileA(copy);
    const DWORD attributes = GetFileAttributesA(copy);
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveDirectoryA(copy);
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetFileAttributesA(copy, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(copy);
    }
    return GetFileAttributesA(copy) == INVALID_FILE_ATTRIBUTES;
}

// Writes the keys into copy, which starts as file and then replaces it.
bool save_by_copy(const SavedKey (&keys)[key_count], const char* file, const char* copy, bool file_exists) {
    // The copy starts as the current file, so that lines other than ours stay.
    if ((!file_exists || CopyFileA(file, copy, FALSE)) && write_keys(keys, copy) &&
        MoveFileExA(copy, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    clear_copy(copy);  // a partial copy must not stay behind
    return false;
}

// Saves file through the first copy name that can be cleared; folder is the
// part of file up to and with its last separator.
bool save_through_a_copy(const SavedKey (&keys)[key_count], const char* file, std::size_t folder) {
    // Only a file that is plainly not there starts an empty copy. A folder
    // in its place, or a file this user may not write (read-only: Windows
    // refuses to replace one, and Wine run by root would not), is refused
    // before any copy is made.
    const DWORD attributes = GetFileAttributesA(file);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) return false;
    for (const char* name : copy_names) {
        char copy[MAX_PATH];
        std::memcpy(copy, file, folder);
        std::strcpy(copy + folder, name);
        if (clear_copy(copy)) return save_by_copy(keys, file, copy, exists);
    }
    return false;
}

// Makes the folders of file that are missing (the per-user folder of an
// installed copy may not be there yet).
void make_folders_of(const char* file) {
    char folder[MAX_PATH];
    std::snprintf(folder, sizeof folder, "%s", file);
    // A name the system gave with '/' has '\\' as a character of its names.
    const char separator = separator_for(folder);
    for (std::size_t i = 1; folder[i] != '\0'; ++i) {
        if (folder[i] != separator) continue;
        folder[i] = '\0';
        if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(folder, nullptr);
        folder[i] = separator;
    }
}

// The settings file in the user's own folder for the settings of programs.
bool user_settings_file(char (&file)[MAX_PATH]) {
    char base[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base) != S_OK ||
        base[0] == '\0')
        return false;
    const char separator = separator_for(base);
    const std::size_t n = std::strlen(base);
    const char* between = is_separator(base[n - 1]) ? "" : (separator == '/' ? "/" : "\\");
    const int written = std::snprintf(file, sizeof file, "%s%s%s%c%s", base, between, ZUMPLEY_SETTINGS_FOLDER,
                                      separator, file_name);
    return written > 0 && written < static_cast<int>(sizeof file);
}

// A path rooted without a drive or a server ("\\home\\ann\\..."): how the
// Linux layer takes a Linux path written with '\\'. Windows names every file
// of a program with a drive or a server.
bool rooted_without_drive(const char* path) { return path[0] == '\\' && path[1] != '\\'; }

// Whether the program's own folder takes new files: the lock a save takes
// can be made there (or is held there now by another copy).
bool folder_takes_files(const char* folder) {
    char lock[MAX_PATH];
    if (std::snprintf(lock, sizeof lock, "%s%s", folder, lock_name) >= static_cast<int>(sizeof lock))
        return false;
    HANDLE h = CreateFileA(lock, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return true;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// The full path of the bare file in the Windows directory and the length of
// its folder part; false when that directory is unknown or too long for it.
bool windows_directory_path(char (&file)[MAX_PATH], std::size_t* folder) {
    char dir[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(dir, sizeof dir);
    if (length == 0 || length >= sizeof dir) return false;
    const bool separated = is_separator(dir[length - 1]);
    const std::size_t needed = length + (separated ? 0 : 1) + (sizeof file_name - 1);
    if (needed > MAX_PATH - 1) return false;
    std::size_t n = length;
    if (!separated) dir[n++] = separator_for(dir);
    std::memcpy(file, dir, n);
    std::memcpy(file + n, file_name, sizeof file_name);
    *folder = n;
    return true;
}

// The settings file as the file calls name it (a bare name is in the
// Windows directory), and the length of its folder part with the separator;
// false when no full name can be made for it.
bool full_settings_file(char (&file)[MAX_PATH], std::size_t* folder) {
    if (std::strpbrk(settings.file, "\\/:") == nullptr) return windows_directory_path(file, folder);
    std::snprintf(file, sizeof file, "%s", settings.file);
    std::size_t n = std::strlen(file);
    const bool slashed = separator_for(file) == '/';
    while (n > 0 && (slashed ? file[n - 1] != '/' : file[n - 1] != '\\' && file[n - 1] != ':')) --n;
    *folder = n;
    return true;
}

// A name in the folder of the settings file.
void beside(const char* file, std::size_t folder, const char* name, char (&out)[MAX_PATH]) {
    std::memcpy(out, file, folder);
    std::strcpy(out + folder, name);
}

// The size of a regular file at file, or false when none is there.
bool regular_file_size(const char* file, unsigned long long* size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(file, GetFileExInfoStandard, &data)) return false;
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return false;
    *size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// Takes the save's lock beside the file: INVALID_HANDLE_VALUE with *busy set
// when another copy's save held it for all of wait_ms, and without it when
// no lock can be made there (the save then finds out what is wrong itself).
HANDLE take_lock(const char* file, std::size_t folder, DWORD wait_ms, bool* busy) {
    char lock[MAX_PATH];
    beside(file, folder, lock_name, lock);
    *busy = false;
    for (DWORD waited = 0;; waited += lock_poll_ms) {
        HANDLE h = CreateFileA(lock, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        const DWORD error = GetLastError();
        // Windows refuses a lock its closing owner is still removing.
        const bool held =
            error == ERROR_SHARING_VIOLATION ||
            (error == ERROR_ACCESS_DENIED && GetFileAttributesA(lock) != INVALID_FILE_ATTRIBUTES);
        if (!held) return INVALID_HANDLE_VALUE;
        if (waited >= wait_ms) {
            *busy = true;
            return INVALID_HANDLE_VALUE;
        }
        Sleep(lock_poll_ms);
    }
}

// Clears the copies a save killed part-way left beside the file, unless a
// save of another copy is using them right now.
void clear_stale_copies() {
    char file[MAX_PATH];
    std::size_t folder = 0;
    if (!full_settings_file(file, &folder)) return;
    bool any = false;
    char copy[MAX_PATH];
    for (const char* name : copy_names) {
        beside(file, folder, name, copy);
        any = any || GetFileAttributesA(copy) != INVALID_FILE_ATTRIBUTES || DeleteFileA(copy);
    }
    if (!any) return;
    bool busy = false;
    HANDLE lock = take_lock(file, folder, 0, &busy);
    if (lock == INVALID_HANDLE_VALUE) return;
    for (const char* name : copy_names) {
        beside(file, folder, name, copy);
        clear_copy(copy);
    }
    CloseHandle(lock);
}

// Each key as read, or its default while the file is refused.
int32_t read_key(const char* key, int32_t fallback) {
    if (refused_at_load) return fallback;
    return static_cast<int32_t>(GetPrivateProfileIntA(section, key, fallback, settings.file));
}

bool save_with_lock(const SavedKey (&keys)[key_count]) {
    char file[MAX_PATH];
    std::size_t folder = 0;
    if (!full_settings_file(file, &folder)) return save_in_place(keys);
    unsigned long long size = 0;
    if (refused_at_load || (regular_file_size(file, &size) && size > settings_file_limit)) {
        if (!refused_at_load) refused_size = size;
        last_problem = SaveProblem::TooLarge;
        return false;
    }
    const DWORD attributes = GetFileAttributesA(file);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        last_problem = SaveProblem::Folder;
        return false;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        last_problem = SaveProblem::NotAFile;
        return false;
    }
    if (std::strpbrk(settings.file, "\\/:") != nullptr) {
        const std::size_t length = std::strlen(file);
        const std::size_t name = sizeof file_name - 1;
        if (length < name || std::strcmp(file + length - name, file_name) != 0) return false;
        make_folders_of(file);
    }
    bool busy = false;
    HANDLE lock = take_lock(file, folder, lock_wait_ms, &busy);
    if (busy) {
        last_problem = SaveProblem::Busy;
        return false;
    }
    const bool saved = save_through_a_copy(keys, file, folder);
    if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
    return saved;
}

}  // namespace

void settings_reset() {
    settings = Settings{1, 1, 150, 0, {0, 0, 0, 0}, {}};
    last_problem = SaveProblem::None;
    refused_at_load = false;
    refused_size = 0;
}

void settings_and_stage_reset() {
    settings_reset();
    stage = Stage{};
}

void exe_directory(HINSTANCE instance, char* buffer) {
    DWORD length = GetModuleFileNameA(instance, buffer, MAX_PATH);
    if (length > 0) {
        if (length >= MAX_PATH) length = MAX_PATH - 1;
        buffer[length] = '\0';
        // The first character is never a separator worth keeping on its own.
        // A path the system gives with '/' has only '/' for separators: '\\'
        // and ':' are characters of its names there.
        const bool slashed = separator_for(buffer) == '/';
        for (DWORD i = length - 1; i >= 1; --i) {
            if (slashed ? buffer[i] == '/' : buffer[i] == '\\' || buffer[i] == ':') {
                buffer[i + 1] = '\0';
                break;
            }
        }
        return;
    }
    DWORD got = GetCurrentDirectoryA(MAX_PATH, buffer);
    if (got == 0 || got >= MAX_PATH) buffer[0] = '\0';
    std::size_t n = std::strlen(buffer);
    if ((n == 0 || !is_separator(buffer[n - 1])) && n + 1 < MAX_PATH) {
        buffer[n] = separator_for(buffer);
        buffer[n + 1] = '\0';
    }
}

void settings_path() {
    char folder[MAX_PATH];
    exe_directory(app_instance, folder);
    const std::size_t n = std::strlen(folder);
    if (n + 13 >= MAX_PATH) {
        std::strcpy(settings.file, file_name);
        return;
    }
    std::memcpy(settings.file, folder, n);
    std::memcpy(settings.file + n, file_name, sizeof file_name);
    // A settings file beside the program is a portable copy's, set up on
    // purpose: it is used wherever the program is.
    if (GetFileAttributesA(settings.file) != INVALID_FILE_ATTRIBUTES) return;
    char user[MAX_PATH];
    // Otherwise a new one goes beside the program only where that is the
    // rule and the folder takes it (not Program Files); else in the user's folder.
    if (ZUMPLEY_NEW_SETTINGS_BESIDE_PROGRAM && folder_takes_files(folder)) return;
    if (user_settings_file(user)) std::memcpy(settings.file, user, sizeof user);
}

void settings_file_shown(char (&name)[MAX_PATH]) {
    const char* file = settings.file;
    char full[MAX_PATH];
    std::size_t folder = 0;
    if (std::strpbrk(file, "\\/:") == nullptr && windows_directory_path(full, &folder)) file = full;
    std::snprintf(name, sizeof name, "%s", file);
    if (rooted_without_drive(name))
        for (char* c = name; *c != '\0'; ++c)
            if (*c == '\\') *c = '/';
}

bool margins_fit(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    if (top < 0 || left < 0 || bottom < 0 || right < 0) return false;
    // Wide arithmetic: margins from the file may be near the 32-bit limits.
    int64_t across = int64_t{stage.screen_width} - stage.cell_width - left - right;
    int64_t down = int64_t{stage.screen_height} - stage.cell_height - top - bottom;
    return across >= 0 && down >= 0;
}

void settings_load() {
    clear_stale_copies();
    char file[MAX_PATH];
    std::size_t folder = 0;
    unsigned long long size = 0;
    refused_at_load =
        full_settings_file(file, &folder) && regular_file_size(file, &size) && size > settings_file_limit;
    if (refused_at_load) {
        refused_size = size;
        char shown[MAX_PATH];
        settings_file_shown(shown);
        char text[sizeof shown + 400];
        std::snprintf(text, sizeof text,
                      "The settings file %s is %llu bytes, far too large to be Zumpley's settings. Zumpley "
                      "starts with its default settings and will not save over that file: move it away or "
                      "delete it to keep new settings.",
                      shown, size);
        MessageBoxA(main_window, text, "Zumpley", MB_OK | MB_ICONERROR);
    }
    settings.mode = read_key("Mode", 1);
    settings.pending_mode = settings.mode;
    Margins& m = stage.margins;
    m.top = read_key("Top Margin", 0);
    m.bottom = read_key("Bottom Margin", 0);
    m.left = read_key("Left Margin", 0);
    m.right = read_key("Right Margin", 0);
    if (!margins_fit(m.top, m.left, m.bottom, m.right)) {
        MessageBoxA(main_window, "Invalid Margin Values !", "Zumpley", MB_OK | MB_ICONERROR);
        m = Margins{0, 0, 0, 0};
    }
    settings.pending_margins = m;
    settings.timer = read_key("Timer", 150);
    settings.pending_timer = settings.timer;
    load_manners_setting();
}

bool settings_save() {
    const SavedKey keys[] = {
        {"Mode", settings.pending_mode},
        {"Top Margin", settings.pending_margins.top},
        {"Bottom Margin", settings.pending_margins.bottom},
        {"Left Margin", settings.pending_margins.left},
        {"Right Margin", settings.pending_margins.right},
        {"Timer", settings.pending_timer},
    };
    last_problem = SaveProblem::Failed;
    if (!save_with_lock(keys)) return false;
    last_problem = SaveProblem::None;
    return true;
}

void settings_save_message(char* text, std::size_t size) {
    char shown[MAX_PATH];
    settings_file_shown(shown);
    switch (last_problem) {
    case SaveProblem::Folder:
    case SaveProblem::NotAFile:
        std::snprintf(text, size,
                      "Could not save the settings to %s, because %s is not a regular file (%s is there). "
                      "Move it away, then press OK again, or Cancel to leave without saving.",
                      shown, shown,
                      last_problem == SaveProblem::Folder ? "a folder" : "a pipe, a socket or a device");
        break;
    case SaveProblem::TooLarge:
        std::snprintf(
            text, size,
            "Could not save the settings to %s, because that file is %llu bytes, far too large to be "
            "Zumpley's settings; it is left as it is. Move it away or delete it, then press OK "
            "again, or Cancel to leave without saving.",
            shown, refused_size);
        break;
    case SaveProblem::Busy:
        std::snprintf(
            text, size,
            "Could not save the settings to %s, because another copy of Zumpley has been saving them "
            "for over two seconds. Press OK to try again, or Cancel to leave without saving.",
            shown);
        break;
    default:
        std::snprintf(text, size,
                      "Could not save the settings to %s.  Check that the folder can be written to and the "
                      "disk is not full, then press OK again, or Cancel to leave without saving.",
                      shown);
        break;
    }
}
