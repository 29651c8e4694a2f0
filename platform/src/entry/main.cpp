// The Linux entry point: handle the program's own options, or connect to
// the X display, hand the window layer the X11 backend, and run the
// program's WinMain as Windows would.
#include <windows.h>

#include "backend.h"
#include "entry/command_line.h"
#include "x11/x11_backend.h"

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
    const char* why = "";
    const platform::backend::Backend* backend = platform::x11::open_x11_backend(nullptr, &why);
    if (!backend) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "Zumpley: cannot open the X display \"%s\": %s.\n"
                     "Start Zumpley from a graphical session, or set DISPLAY to a running X server "
                     "(for example DISPLAY=:0).\n",
                     display ? display : "", why);
        return 1;
    }
    platform::backend::install(backend);

    // The command line as WinMain sees it: the arguments after the program name.
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, command_line.data(), SW_SHOWNORMAL);
    const bool lost = platform::x11::x11_connection_lost();
    platform::x11::close_x11_backend();
    // The program ends normally with WinMain's code; a display that went
    // away under it is a failure the caller should see.
    return lost ? 1 : code;
}
