// The user's choices, read once at start-up from "zumpley.ini" into the
// active values (what this run uses) and the pending values (what the
// Options dialog edits and saves for the next run). A "zumpley.ini" beside
// the executable is used where it exists (a portable copy). Otherwise the
// Windows build keeps a new file beside the executable, or in the user's
// folder for settings (%APPDATA%\Zumpley) when that folder cannot be
// written; the Linux build keeps it in the user's folder for settings
// ($XDG_CONFIG_HOME/zumpley, or ~/.config/zumpley).
#pragma once

#include "engine/engine.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct Settings {
    int32_t mode;  // active display mode, fixed after start-up
    int32_t pending_mode;
    int32_t timer;  // active tick interval in milliseconds
    int32_t pending_timer;
    Margins pending_margins;
    char file[MAX_PATH];  // full path of the settings file
};

// Display modes; any other value is kept and behaves as described where used.
enum DisplayMode : int32_t {
    ModeNormal = 0,
    ModeRegionCache = 1,
    ModeRegionLive = 2
};

extern Settings settings;
// The screen, the cell and the active margins the character lives in.
extern Stage stage;

void settings_reset();
// The settings and the stage as at process start.
void settings_and_stage_reset();
void exe_directory(HINSTANCE instance, char* buffer);
void settings_path();
void settings_load();
// The largest settings file read: a larger one is read as absent (the
// defaults, with one message at start-up) and never saved over.
constexpr unsigned long long settings_file_limit = 64 * 1024;

// Writes the six pending values; false when the file could not be written, in
// which case the file on disk is as it was before the call. A save that
// meets another copy's save in progress waits for it, up to two seconds.
bool settings_save();
// What the user is told when the last save failed: what was wrong and what
// to do.
void settings_save_message(char* text, std::size_t size);
// The settings file's name as the user's system writes paths, for messages.
void settings_file_shown(char (&name)[MAX_PATH]);
bool margins_fit(int32_t top, int32_t left, int32_t bottom, int32_t right);
