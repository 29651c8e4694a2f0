// The settings file: location, start-up load with its margin test, and the
// save. A save goes to a copy beside the file that replaces the file only
// once every key is written and read back, so a failure never leaves it half
// written. Every file step uses the same ANSI names as the profile calls.
// The bare file name lives in the Windows directory, where its copy goes too.
#include "shell/settings.h"

#include "shell/globals.h"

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
const char copy_name[] = "zumpley.new";
static_assert(sizeof copy_name == sizeof file_name, "the copy is named wherever the file is");

constexpr std::size_t key_count = 6;

// Writes the keys and reads them back: a full disk can accept a write and
// keep nothing of it.
bool write_keys(const SavedKey (&keys)[key_count], const char* file)
{
    for (const SavedKey& k : keys) {
        char text[20];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(k.value));
        if (!WritePrivateProfileStringA(section, k.key, text, file))
            return false;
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
bool save_in_place(const SavedKey (&keys)[key_count])
{
    const char absent[] = "\x01";
    char before[key_count][256];
    for (std::size_t i = 0; i < key_count; ++i) {
        const DWORD got =
            GetPrivateProfileStringA(section, keys[i].key, absent, before[i], sizeof before[i], settings.file);
        // A value too long to hold could not be put back: leave the file alone.
        if (got + 1 >= sizeof before[i])
            return false;
    }
    if (write_keys(keys, settings.file))
        return true;
    for (std::size_t i = 0; i < key_count; ++i) {
        const bool was_absent = std::strcmp(before[i], absent) == 0;
        WritePrivateProfileStringA(section, keys[i].key, was_absent ? nullptr : before[i], settings.file);
    }
    return false;
}

// Writes the keys into copy, which starts as file and then replaces it.
bool save_by_copy(const SavedKey (&keys)[key_count], const char* file, const char* copy)
{
    // A copy left by an earlier failure must go, or it would stand in for
    // the file below.
    if (!DeleteFileA(copy) && GetFileAttributesA(copy) != INVALID_FILE_ATTRIBUTES)
        return false;
    // The copy starts as the current file, so that lines other than ours
    // stay. Only a file that is plainly not there starts an empty copy.
    const DWORD attributes = GetFileAttributesA(file);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !CopyFileA(file, copy, FALSE)) {
        DeleteFileA(copy);  // a partial copy must not stay behind
        return false;
    }
    if (write_keys(keys, copy) && MoveFileExA(copy, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(copy);
    return false;
}

// The full paths of the bare file and its copy in the Windows directory;
// false when that directory is unknown or too long for them.
bool windows_directory_paths(char (&file)[260], char (&copy)[260])
{
    char dir[260];
    const UINT length = GetWindowsDirectoryA(dir, sizeof dir);
    if (length == 0 || length >= sizeof dir)
        return false;
    const bool separated = dir[length - 1] == '\\';
    const std::size_t needed = length + (separated ? 0 : 1) + (sizeof file_name - 1);
    if (needed > 259)
        return false;
    std::size_t n = length;
    if (!separated)
        dir[n++] = '\\';
    std::memcpy(file, dir, n);
    std::memcpy(copy, dir, n);
    std::memcpy(file + n, file_name, sizeof file_name);
    std::memcpy(copy + n, copy_name, sizeof copy_name);
    return true;
}

}  // namespace

void settings_reset()
{
    settings = Settings{1, 1, 150, 0, {0, 0, 0, 0}, {}};
}

void settings_and_stage_reset()
{
    settings_reset();
    stage = Stage{};
}

void exe_directory(HINSTANCE instance, char* buffer)
{
    DWORD length = GetModuleFileNameA(instance, buffer, 260);
    if (length > 0) {
        if (length >= 260)
            length = 259;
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
    if (got == 0 || got >= 260)
        buffer[0] = '\0';
    std::size_t n = std::strlen(buffer);
    if ((n == 0 || buffer[n - 1] != '\\') && n + 1 < 260) {
        buffer[n] = '\\';
        buffer[n + 1] = '\0';
    }
}

void settings_path()
{
    exe_directory(app_instance, settings.file);
    std::size_t n = std::strlen(settings.file);
    if (n + 13 >= 260)
        std::strcpy(settings.file, "zumpley.ini");
    else
        std::strcat(settings.file, "zumpley.ini");
}

bool margins_fit(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    if (top < 0 || left < 0 || bottom < 0 || right < 0)
        return false;
    // Wide arithmetic: margins from the file may be near the 32-bit limits.
    int64_t across = int64_t{stage.screen_width} - stage.cell_width - left - right;
    int64_t down = int64_t{stage.screen_height} - stage.cell_height - top - bottom;
    return across >= 0 && down >= 0;
}

void settings_load()
{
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
}

bool settings_save()
{
    const SavedKey keys[] = {
        {"Mode", settings.pending_mode},
        {"Top Margin", settings.pending_margins.top},
        {"Bottom Margin", settings.pending_margins.bottom},
        {"Left Margin", settings.pending_margins.left},
        {"Right Margin", settings.pending_margins.right},
        {"Timer", settings.pending_timer},
    };
    if (std::strpbrk(settings.file, "\\:") == nullptr) {
        char file[260], copy[260];
        if (!windows_directory_paths(file, copy))
            return save_in_place(keys);
        return save_by_copy(keys, file, copy);
    }

    // The copy sits beside the file under a name no longer than the file's,
    // so that every folder short enough for the file holds the copy too.
    char copy[260];
    const std::size_t length = std::strlen(settings.file);
    const std::size_t name = sizeof file_name - 1;
    if (length < name || std::strcmp(settings.file + length - name, file_name) != 0)
        return false;
    std::memcpy(copy, settings.file, length - name);
    std::strcpy(copy + length - name, copy_name);
    return save_by_copy(keys, settings.file, copy);
}
