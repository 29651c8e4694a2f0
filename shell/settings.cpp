// The settings file: location, start-up load with its margin test, and the
// save. A save goes to a copy beside the file that replaces the file only
// once every key is written, so a failure never leaves it half written.
#include "shell/settings.h"

#include "shell/globals.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

Settings settings = {1, 1, 150, 0, {0, 0, 0, 0}, {}};
Stage stage = {};

namespace {

const char section[] = "Setup";

struct SavedKey {
    const char* key;
    int32_t value;
};

// The profile calls take '\\' paths; the file system library takes '/' on
// every system the program runs on.
std::filesystem::path file_system_path(const char* name)
{
    std::string path(name);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return std::filesystem::path(path);
}

}  // namespace

void settings_reset()
{
    settings = Settings{1, 1, 150, 0, {0, 0, 0, 0}, {}};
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
    // A bare file name lives wherever the profile functions put it: write it
    // in place, and still report a failed write.
    if (std::strpbrk(settings.file, "\\:") == nullptr) {
        bool written = true;
        for (const SavedKey& k : keys) {
            char text[20];
            std::snprintf(text, sizeof text, "%d", static_cast<int>(k.value));
            if (!WritePrivateProfileStringA(section, k.key, text, settings.file))
                written = false;
        }
        return written;
    }
    char copy[272];
    std::snprintf(copy, sizeof copy, "%s.new", settings.file);

    // The copy starts as the current file, so that lines other than ours stay.
    const std::filesystem::path file_path = file_system_path(settings.file);
    const std::filesystem::path copy_path = file_system_path(copy);
    std::error_code error;
    std::filesystem::remove(copy_path, error);
    if (std::filesystem::exists(file_path, error)) {
        std::filesystem::copy_file(file_path, copy_path, error);
        if (error)
            return false;
    }
    bool written = true;
    for (const SavedKey& k : keys) {
        char text[20];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(k.value));
        if (!WritePrivateProfileStringA(section, k.key, text, copy))
            written = false;
    }
    // Read back: a full disk can accept a write and keep nothing of it.
    for (const SavedKey& k : keys)
        if (written && static_cast<int32_t>(GetPrivateProfileIntA(section, k.key, k.value ^ 1, copy)) != k.value)
            written = false;
    if (written) {
        std::filesystem::rename(copy_path, file_path, error);
        if (!error)
            return true;
    }
    std::filesystem::remove(copy_path, error);
    return false;
}
