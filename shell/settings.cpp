// The settings file: location, start-up load with its margin test, and the
// save. A save goes to a copy beside the file that replaces the file only
// once every key is written and read back, so a failure or a kill never
// leaves it half written; docs/app.md describes each case. Every file step
// uses the same ANSI names as the profile calls. The bare file name lives in
// the Windows directory, where its copy goes too.
#include "shell/settings.h"

#include "shell/globals.h"
#include "shell/manners_setting.h"

#include <cstdio>
#include <cstring>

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
static_assert(sizeof "zumpley.new" == sizeof file_name && sizeof "zumpley.tmp" == sizeof file_name,
              "the copy is named wherever the file is");

constexpr std::size_t key_count = 6;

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
        char copy[260];
        std::memcpy(copy, file, folder);
        std::strcpy(copy + folder, name);
        if (clear_copy(copy)) return save_by_copy(keys, file, copy, exists);
    }
    return false;
}

// Makes the folders of file that are missing (the per-user folder of an
// installed copy may not be there yet).
void make_folders_of(const char* file) {
    char folder[260];
    std::snprintf(folder, sizeof folder, "%s", file);
    for (std::size_t i = 1; folder[i] != '\0'; ++i) {
        if (folder[i] != '\\') continue;
        folder[i] = '\0';
        if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(folder, nullptr);
        folder[i] = '\\';
    }
}

// The per-user folder for settings on a freedesktop system,
// $XDG_CONFIG_HOME/zumpley (or ~/.config/zumpley) in the profile calls'
// form, ending in its separator; false where none is named.
bool user_settings_folder(char (&folder)[260]) {
    char base[260];
    DWORD n = GetEnvironmentVariableA("XDG_CONFIG_HOME", base, sizeof base);
    if (n == 0 || n >= sizeof base || base[0] != '/') {
        n = GetEnvironmentVariableA("HOME", base, sizeof base);
        if (n == 0 || n >= sizeof base || base[0] != '/') return false;
        if (std::snprintf(base + n, sizeof base - n, "/.config") >= static_cast<int>(sizeof base - n))
            return false;
    }
    if (std::snprintf(folder, sizeof folder, "%s/zumpley/", base) >= static_cast<int>(sizeof folder))
        return false;
    for (char* c = folder; *c != '\0'; ++c)
        if (*c == '/') *c = '\\';
    return true;
}

// A path rooted without a drive or a server ("\home\ann\..."): how the
// Linux layer names files, on a system whose paths start at '/'. Windows
// names every file of a program with a drive or a server.
bool rooted_without_drive(const char* path) { return path[0] == '\\' && path[1] != '\\'; }

// Whether the program's own folder takes new files: a portable copy keeps
// its settings there.
bool folder_takes_files(const char* folder) {
    const DWORD attributes = GetFileAttributesA(folder);
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

// The full path of the bare file in the Windows directory and the length of
// its folder part; false when that directory is unknown or too long for it.
bool windows_directory_path(char (&file)[260], std::size_t* folder) {
    char dir[260];
    const UINT length = GetWindowsDirectoryA(dir, sizeof dir);
    if (length == 0 || length >= sizeof dir) return false;
    const bool separated = dir[length - 1] == '\\';
    const std::size_t needed = length + (separated ? 0 : 1) + (sizeof file_name - 1);
    if (needed > 259) return false;
    std::size_t n = length;
    if (!separated) dir[n++] = '\\';
    std::memcpy(file, dir, n);
    std::memcpy(file + n, file_name, sizeof file_name);
    *folder = n;
    return true;
}

}  // namespace

void settings_reset() { settings = Settings{1, 1, 150, 0, {0, 0, 0, 0}, {}}; }

void settings_and_stage_reset() {
    settings_reset();
    stage = Stage{};
}

void exe_directory(HINSTANCE instance, char* buffer) {
    DWORD length = GetModuleFileNameA(instance, buffer, 260);
    if (length > 0) {
        if (length >= 260) length = 259;
        buffer[length] = '\0';
        // The first character is never a separator worth keeping on its own.
        for (DWORD i = length - 1; i >= 1; --i) {
            if (buffer[i] == '\\' || buffer[i] == ':') {
                buffer[i + 1] = '\0';
                break;
            }
        }
        return;
    }
    DWORD got = GetCurrentDirectoryA(260, buffer);
    if (got == 0 || got >= 260) buffer[0] = '\0';
    std::size_t n = std::strlen(buffer);
    if ((n == 0 || buffer[n - 1] != '\\') && n + 1 < 260) {
        buffer[n] = '\\';
        buffer[n + 1] = '\0';
    }
}

void settings_path() {
    exe_directory(app_instance, settings.file);
    // An installed copy, in a folder it cannot write, keeps its settings in
    // the user's own folder for them.
    char user[260];
    if (rooted_without_drive(settings.file) && !folder_takes_files(settings.file) &&
        user_settings_folder(user))
        std::memcpy(settings.file, user, sizeof user);
    std::size_t n = std::strlen(settings.file);
    if (n + 13 >= 260)
        std::strcpy(settings.file, "zumpley.ini");
    else
        std::strcat(settings.file, "zumpley.ini");
}

void settings_file_shown(char (&name)[260]) {
    const char* file = settings.file;
    char full[260];
    std::size_t folder = 0;
    if (std::strpbrk(file, "\\:") == nullptr && windows_directory_path(full, &folder)) file = full;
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
    const char* file = settings.file;
    settings.mode = static_cast<int32_t>(GetPrivateProfileIntA(section, "Mode", 1, file));
    settings.pending_mode = settings.mode;
    Margins& m = stage.margins;
    m.top = static_cast<int32_t>(GetPrivateProfileIntA(section, "Top Margin", 0, file));
    m.bottom = static_cast<int32_t>(GetPrivateProfileIntA(section, "Bottom Margin", 0, file));
    m.left = static_cast<int32_t>(GetPrivateProfileIntA(section, "Left Margin", 0, file));
    m.right = static_cast<int32_t>(GetPrivateProfileIntA(section, "Right Margin", 0, file));
    if (!margins_fit(m.top, m.left, m.bottom, m.right)) {
        MessageBoxA(main_window, "Invalid Margin Values !", "Zumpley", MB_OK | MB_ICONERROR);
        m = Margins{0, 0, 0, 0};
    }
    settings.pending_margins = m;
    settings.timer = static_cast<int32_t>(GetPrivateProfileIntA(section, "Timer", 150, file));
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
    if (std::strpbrk(settings.file, "\\:") == nullptr) {
        char file[260];
        std::size_t folder = 0;
        if (!windows_directory_path(file, &folder)) return save_in_place(keys);
        return save_through_a_copy(keys, file, folder);
    }
    const std::size_t length = std::strlen(settings.file);
    const std::size_t name = sizeof file_name - 1;
    if (length < name || std::strcmp(settings.file + length - name, file_name) != 0) return false;
    make_folders_of(settings.file);
    return save_through_a_copy(keys, settings.file, length - name);
}
