// Parsing the options and printing help and version.
#include "entry/command_line.h"

#include <cstdio>
#include <cstring>

#ifndef ZUMPLEY_VERSION
// Stands in when the build defines no version; a build that does must give a string literal, as it
// is printed through %s.
#define ZUMPLEY_VERSION "unknown"
#endif

namespace platform::entry {
namespace {

const char usage_text[] =
    "Usage: zumpley [--quit | --autostart on|off | --help | --version]\n"
    "A small cartoon character that wanders over your desktop.\n"
    "\n"
    "With no option, Zumpley starts on the X display named by DISPLAY.\n"
    "  --quit            end every Zumpley running on this display\n"
    "  --autostart on    start Zumpley when you log in\n"
    "                    ($XDG_CONFIG_HOME/autostart/zumpley.desktop, default ~/.config)\n"
    "  --autostart off   no longer start it when you log in\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Settings: $XDG_CONFIG_HOME/zumpley/zumpley.ini (default ~/.config/zumpley/), or a zumpley.ini "
    "you put beside the program.\n";

}  // namespace

ParsedCommandLine parse_command_line(int argc, char** argv) {
    // Starts as Command::Run, so returning it untouched means a normal start. The argc test comes
    // first because argv[1] is null when there are no arguments.
    ParsedCommandLine parsed;
    // Words that are no options go to WinMain as its command line, as today.
    if (argc <= 1 || argv[1][0] != '-') return parsed;
    const char* first = argv[1];
    // For options that take no value: a further word turns the command into Unknown and is the one
    // reported, so "--help now" complains about "now".
    auto only = [&](Command c) {
        parsed.command = argc == 2 ? c : Command::Unknown;
        if (argc > 2) parsed.unknown = argv[2];
    };
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        only(Command::Help);
    } else if (std::strcmp(first, "--version") == 0) {
        only(Command::Version);
    } else if (std::strcmp(first, "--quit") == 0) {
        only(Command::Quit);
    } else if (std::strcmp(first, "--autostart") == 0 || std::strncmp(first, "--autostart=", 12) == 0) {
        // "--autostart" is 11 characters long, so first[11] is either '=' or the terminating zero.
        // The value then starts at index 12, or is the next argument, or is empty when there is
        // none.
        const bool joined = first[11] == '=';
        const char* value = joined ? first + 12 : (argc > 2 ? argv[2] : "");
        // Counts the arguments the option takes up, program name included. With "--autostart on
        // now", argc is 4 and used is 3, so argv[3], "now", is reported before the value is even
        // looked at.
        const int used = joined ? 2 : 3;
        if (argc > used) {
            parsed.command = Command::Unknown;
            parsed.unknown = argv[used];
        } else if (std::strcmp(value, "on") == 0) {
            parsed.command = Command::AutostartOn;
        } else if (std::strcmp(value, "off") == 0) {
            parsed.command = Command::AutostartOff;
        } else {
            parsed.command = Command::Unknown;
            // Makes run_command explain which values are allowed instead of calling the value an
            // unknown option.
            parsed.autostart_value = true;
            parsed.unknown = value;
        }
    } else {
        parsed.command = Command::Unknown;
        parsed.unknown = first;
    }
    return parsed;
}

int run_command(const ParsedCommandLine& parsed) {
    switch (parsed.command) {
    case Command::Help: std::fputs(usage_text, stdout); return 0;
    case Command::Version: std::printf("Zumpley %s\n", ZUMPLEY_VERSION); return 0;
    case Command::Quit: return quit_running_copies();
    case Command::AutostartOn: return set_autostart(true);
    case Command::AutostartOff: return set_autostart(false);
    case Command::Unknown:
        if (parsed.autostart_value) {
            // With no value given, as in a bare "--autostart", the three %s pieces are empty and
            // the sentence ends after "off"; with "maybe" it goes on with: , not "maybe".
            std::fprintf(stderr, "zumpley: --autostart needs \"on\" or \"off\"%s%s%s\n\n%s",
                         parsed.unknown.empty() ? "" : ", not \"", parsed.unknown.c_str(),
                         parsed.unknown.empty() ? "" : "\"", usage_text);
            // Misuse of the command line exits with 2, which tells it apart from the 1 that a
            // failed quit or autostart returns.
            return 2;
        }
        std::fprintf(stderr, "zumpley: unknown option or argument \"%s\"\n\n%s", parsed.unknown.c_str(),
                     usage_text);
        return 2;
    // main handles Run itself and does not call this function for it; the case keeps the switch
    // complete.
    case Command::Run: break;
    }
    return 0;
}

}  // namespace platform::entry
