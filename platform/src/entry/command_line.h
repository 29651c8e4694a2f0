// The Linux program's own options, handled before any window exists: help,
// version, ending running copies, and the start-at-login entry. The Windows
// program ignores its command line; these are for the desktops of Linux.
#pragma once

#include <string>

namespace platform::entry {

enum class Command {
    Run,
    Help,
    Version,
    Quit,
    AutostartOn,
    AutostartOff,
    Unknown
};

struct ParsedCommandLine {
    Command command = Command::Run;
    std::string unknown;           // the argument not understood, for Command::Unknown
    bool autostart_value = false;  // unknown is the value --autostart was given
};

// Only a first argument starting with '-' is an option; other words are the
// command line WinMain gets.
ParsedCommandLine parse_command_line(int argc, char** argv);

// Runs a command other than Run and returns the process's exit code.
int run_command(const ParsedCommandLine& parsed);

// Asks every Zumpley on the display in $DISPLAY to end through its own Exit
// and waits for their windows to go. 0 when all ended, 1 when none was
// running, the display cannot be opened or one did not end.
int quit_running_copies();
// On a Wayland display: asks the copies running there natively to end. False
// when that settles nothing (no Wayland display, or none found there and an
// X display to look on); else true with the exit code in *code.
bool quit_wayland_copies_first(int* code);

// Writes or removes $XDG_CONFIG_HOME/autostart/zumpley.desktop (default
// ~/.config/autostart/). 0 on success, 1 with a message on failure.
int set_autostart(bool on);

// The entry's Exec value for `path`: quoted and escaped where the desktop
// entry syntax reserves a character, % doubled.
std::string desktop_exec_value(const std::string& path);

}  // namespace platform::entry
