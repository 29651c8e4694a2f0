// The Linux entry point: handle the program's own options, or connect to
// the display (Wayland or X11), hand the window layer its backend, and run
// the program's WinMain as Windows would.
#include <windows.h>

#include "backend.h"
#include "entry/backend_choice.h"
#include "entry/command_line.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const platform::entry::ParsedCommandLine parsed = platform::entry::parse_command_line(argc, argv);
    if (parsed.command != platform::entry::Command::Run) return platform::entry::run_command(parsed);

    // Large blocks (a decoded sheet) are mapped and unmapped on their own: by
    // default the first one freed raises this threshold, and later large
    // temporary blocks land in the heap and leave a hole there that stays
    // resident for the life of the program.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    platform::entry::ChosenBackend chosen;
    if (!platform::entry::open_chosen_backend(&chosen)) return 1;
    platform::backend::install(chosen.backend);

    // The command line as WinMain sees it: the arguments after the program name.
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, command_line.data(), SW_SHOWNORMAL);
    const bool lost = chosen.lost();
    chosen.close();
    // The program ends normally with WinMain's code; a display that went
    // away under it is a failure the caller should see.
    return lost ? 1 : code;
}
