// The real program's options: what they print, their exit codes, the
// autostart entry they write, and --quit ending copies running on a private
// X server through their own Exit.
#include <gtest/gtest.h>

#include "x_clients.h"
#include "xvfb_server.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The build supplies this path. run_program puts it between single quotes, so the path itself must
// hold none.
const std::string program = ZUMPLEY_PROGRAM;

// The status stays -1 when the shell could not be started or did not exit normally, so it cannot
// be mistaken for the 0, 1 or 2 the tests expect.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs `zumpley ARGS` through the shell with `env` settings in front.
Outcome run_program(const std::string& args, const std::string& env = "") {
    // The env tool takes both NAME=value and -u NAME, so a caller can set or remove variables
    // through the same string. The args stay unquoted on purpose: the shell splits "--quit now"
    // into two arguments.
    const std::string command = "env " + env + " '" + program + "' " + args + " 2>&1";
    Outcome r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    // The loop above reads until end of file, so the program cannot block on a full pipe before it
    // is waited for. pclose gives a raw wait status, where exit code 1 reads as 256; WEXITSTATUS
    // turns it back into 1.
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A file that cannot be opened reads as an empty string, which lets a caller poll for a file that
// has yet to appear.
std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A private folder that lives as long as the object, so it is removed with everything in it even
// when an ASSERT leaves the test early. A local one in a QuitOnX11 test goes before TearDown runs.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp writes the chosen name over the six X characters, so the pattern must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/zumpley-cli-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() {
        // The overload with an error code reports failure without throwing, as a destructor must
        // not let an exception out.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Both texts must be given, since each is passed to find; they may stand anywhere in the output
// and in either order.
struct PrintCase {
    const char* args;
    const char* expected[2];
};

TEST(CommandLine, HelpAndVersionPrintAndSucceed) {
    const PrintCase cases[] = {
        {"--help",
         {"Usage: zumpley",
          "Settings: $XDG_CONFIG_HOME/zumpley/zumpley.ini (default ~/.config/zumpley/), "
          "or a zumpley.ini you put beside the program."}},
        {"-h", {"--autostart on", "--quit"}},
        {"--version", {"Zumpley " ZUMPLEY_VERSION "\n", "Zumpley"}},
    };
    for (const PrintCase& c : cases) {
        // DISPLAY is removed to show that these options answer without an X server.
        const Outcome r = run_program(c.args, "-u DISPLAY");
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.output;
        for (const char* text : c.expected)
            EXPECT_NE(r.output.find(text), std::string::npos) << c.args << ": " << r.output;
    }
}

TEST(CommandLine, UnknownOptionsPrintTheUsageAndExit2) {
    // Besides unknown names, the list has known options followed by a word too many: "--version
    // extra" must be refused, not answered with the version.
    for (const char* args : {"--bogus", "-x", "--version extra", "--quit now", "--autostart on off"}) {
        const Outcome r = run_program(args, "-u DISPLAY");
        EXPECT_EQ(r.status, 2) << args << ": " << r.output;
        EXPECT_NE(r.output.find("unknown option"), std::string::npos) << args << ": " << r.output;
        EXPECT_NE(r.output.find("Usage: zumpley"), std::string::npos) << args;
    }
}

// The autostart entry, read as a session reads it: its Exec starts this program.
void expect_entry_starts_this_program(const fs::path& entry) {
    // An ASSERT here leaves this helper but not the test that called it, so the caller's later
    // checks still run.
    ASSERT_TRUE(fs::exists(entry)) << entry;
    const std::string text = read_text(entry);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // tests for a prefix.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    // The newlines on both sides make each text a whole line: "GenericName=Zumpley" would not pass
    // for "Name=Zumpley".
    for (const char* line : {"\nType=Application\n", "\nName=Zumpley\n", "\nTerminal=false\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
    const std::size_t at = text.find("\nExec=");
    ASSERT_NE(at, std::string::npos);
    // The marker "\nExec=" is 6 characters long. Found at 40, it puts the value at 46; with the
    // next newline at 60, the length is 60 - 40 - 6 = 14.
    const std::string exec = text.substr(at + 6, text.find('\n', at + 6) - at - 6);
    // The value is compared as it stands, without undoing any quoting, so this helper suits a
    // program path that needs none. canonical resolves links and relative parts on the expected
    // side.
    EXPECT_EQ(fs::path(exec), fs::canonical(program)) << "the entry starts the program by its full path";
    EXPECT_EQ(access(exec.c_str(), X_OK), 0);
}

// An empty value after the equals sign counts as a missing one, while a wrong value is quoted
// back. The match is by case, so ON is refused. The message must open the output, with the usage
// somewhere after it.
TEST(CommandLine, AutostartWithoutOnOrOffSaysItNeedsOne) {
    const struct {
        const char* args;
        const char* said;
    } cases[] = {
        {"--autostart", "zumpley: --autostart needs \"on\" or \"off\"\n"},
        {"--autostart=", "zumpley: --autostart needs \"on\" or \"off\"\n"},
        {"--autostart maybe", "zumpley: --autostart needs \"on\" or \"off\", not \"maybe\"\n"},
        {"--autostart=ON", "zumpley: --autostart needs \"on\" or \"off\", not \"ON\"\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = run_program(c.args, "-u DISPLAY");
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
        EXPECT_EQ(r.output.rfind(c.said, 0), 0u) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find("Usage: zumpley"), std::string::npos) << c.args;
    }
}

// Runs a copy of the program by a path the shell is never asked to quote.
Outcome run_copy(const fs::path& copy, const std::string& args, const fs::path& config) {
    // The shell does not parse the result of a quoted expansion again, so newlines, quotes and
    // dollar signs in the path reach the program unchanged. The variable is set in the test's own
    // environment, which popen's child inherits, and is removed below so that later children do
    // not see it.
    setenv("ZUMPLEY_COPY", copy.c_str(), 1);
    const std::string command =
        "XDG_CONFIG_HOME='" + config.string() + "' \"$ZUMPLEY_COPY\" " + args + " 2>&1";
    Outcome r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
        const int status = pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    unsetenv("ZUMPLEY_COPY");
    return r;
}

// A copy of the program in `folder`, made to run from there.
fs::path copy_program_into(const fs::path& folder) {
    // The folder name is the awkward part of the path; the file is always called zumpley.
    // copy_file carries the permissions over, so the copy can be run.
    fs::create_directories(folder);
    const fs::path copy = folder / "zumpley";
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    return copy;
}

// The files of `folder`, by name.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    // A folder that does not exist gives an empty list instead of an exception, so "nothing was
    // written" holds whether or not the autostart folder was made. The order of the names is
    // unspecified.
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ignored))
        names.push_back(e.path().filename().string());
    return names;
}

// A program path that a desktop entry line cannot hold is refused, and
// nothing is written: a newline there would have added lines of its own.
TEST(CommandLine, AutostartRefusesAProgramPathWithAControlCharacter) {
    for (const char* bad :
         {"\nExec=sh -c 'touch injected' #", "a\rb", "tab\there", "esc\x1b[0m", "del\x7f"}) {
        // Each path gets a fresh folder, so an entry left by one case cannot show up in the next.
        TempDir scratch;
        const fs::path copy = copy_program_into(scratch.path / bad);
        const fs::path config = scratch.path / "config";
        const Outcome r = run_copy(copy, "--autostart on", config);
        // The option was understood but could not be carried out, so the code is 1 and not the 2
        // of a usage error.
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("holds a control character"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("the entry was not written"), std::string::npos) << r.output;
        // The first newline must also be the last character: in 80 characters of output it has to
        // be at index 79. A newline from the path printed raw would come earlier and fail this.
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << "the path is shown on one line: " << r.output;
        EXPECT_TRUE(names_in(config / "autostart").empty()) << "no entry and no temporary";
    }
}

// The entry for a program in a folder of awkward characters is valid and,
// launched as a session launches it, starts that very program.
TEST(CommandLine, AutostartEntryStartsAProgramWhosePathNeedsQuoting) {
    // The names cover what an Exec line treats specially: percent signs that look like field codes
    // such as %u and %f, backslashes, spaces, quotes, dollar signs and backticks, shell operators,
    // and a letter outside ASCII in UTF-8.
    for (const char* name : {"per%cent", "back\\slash", "a%b\\c d", "quote\"s 'and' $HOME `x`", "%u %f",
                             "semi;colon&amp|(p)#h*?~<>", "caf\xc3\xa9"}) {
        TempDir scratch;
        const fs::path copy = copy_program_into(scratch.path / name);
        const fs::path config = scratch.path / "config";
        const fs::path entry = config / "autostart" / "zumpley.desktop";
        const Outcome on = run_copy(copy, "--autostart on", config);
        ASSERT_EQ(on.status, 0) << name << ": " << on.output;
        ASSERT_TRUE(fs::exists(entry)) << name;
        // Comparing the whole list also shows that no temporary file was left beside the entry.
        EXPECT_EQ(names_in(config / "autostart"), std::vector<std::string>{"zumpley.desktop"}) << name;
        // Both the exit code and the output are checked, so a complaint printed along with exit
        // code 0 still fails the case.
        const std::string validate = "desktop-file-validate '" + entry.string() + "' 2>&1";
        FILE* pipe = popen(validate.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string complaints;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            complaints.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << name << ": " << complaints << read_text(entry);
        EXPECT_EQ(complaints, "") << name << ": " << read_text(entry);

        // The program's place now holds a stand-in that says how it was started.
        const fs::path said = scratch.path / "started";
        fs::remove(copy);
        // The script writes the path it was started by and its number of arguments. For the folder
        // per%cent the result must end in "per%cent/zumpley|0"; a percent sign read as a field
        // code would change the path or the count.
        std::ofstream(copy) << "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > '" << said.string() << "'\n";
        // A file made by ofstream has no execute permission, and the launch would fail without it.
        fs::permissions(copy, fs::perms::owner_all);
        const std::string launch =
            "cd '" + scratch.path.string() + "' && gio launch '" + entry.string() + "' 2>&1";
        EXPECT_EQ(std::system(launch.c_str()), 0) << name << ": " << read_text(entry);
        // The launcher may return before the script has written its file, so the test polls for up
        // to 200 times 10 ms, about 2 seconds.
        for (int i = 0; i < 200 && read_text(said).empty(); ++i) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(read_text(said), copy.string() + "|0") << name << ": " << read_text(entry);
    }
}

// The entry is written through a new file of its own: links planted under
// names it might use lead nowhere, and the file they name is untouched.
TEST(CommandLine, AutostartFollowsNoPlantedLink) {
    TempDir scratch;
    const fs::path folder = scratch.path / "autostart";
    fs::create_directories(folder);
    const fs::path victim = scratch.path / "victim";
    std::ofstream(victim) << "keep me\n";
    // The links all lead to the victim, so a program that opened one of these names for writing
    // would overwrite its text.
    for (const char* planted : {"zumpley.desktop.new", "zumpley.desktop.tmp", ".zumpley.desktop.tmp"})
        fs::create_symlink(victim, folder / planted);
    const Outcome on = run_program("--autostart on", "XDG_CONFIG_HOME='" + scratch.path.string() + "'");
    EXPECT_EQ(on.status, 0) << on.output;
    expect_entry_starts_this_program(folder / "zumpley.desktop");
    EXPECT_EQ(read_text(victim), "keep me\n");
    // Three planted links and the new entry make 4. The listing counts the links themselves, so a
    // removed link or a leftover temporary would change the number.
    EXPECT_EQ(names_in(folder).size(), 4u) << "only the entry is added";
}

// Both settings can be repeated: a second on, here in the spelling with an equals sign, leaves the
// same text, and a second off still succeeds but says there was nothing to remove.
TEST(CommandLine, AutostartOnWritesTheEntryAndOffRemovesIt) {
    TempDir config;
    const std::string env = "XDG_CONFIG_HOME='" + config.path.string() + "'";
    const fs::path entry = config.path / "autostart" / "zumpley.desktop";

    Outcome on = run_program("--autostart on", env);
    EXPECT_EQ(on.status, 0) << on.output;
    EXPECT_NE(on.output.find(entry.string()), std::string::npos)
        << "it says where the entry is: " << on.output;
    expect_entry_starts_this_program(entry);
    const std::string first = read_text(entry);
    on = run_program("--autostart=on", env);
    EXPECT_EQ(on.status, 0) << on.output;
    EXPECT_EQ(read_text(entry), first) << "a second on keeps the one entry";
    EXPECT_FALSE(fs::exists(entry.string() + ".new"));

    Outcome off = run_program("--autostart off", env);
    EXPECT_EQ(off.status, 0) << off.output;
    EXPECT_FALSE(fs::exists(entry));
    off = run_program("--autostart off", env);
    EXPECT_EQ(off.status, 0) << off.output;
    EXPECT_NE(off.output.find("was not set"), std::string::npos) << off.output;
}

// Unset, relative and empty values must all fall back to .config under HOME, as the XDG base
// directory rules ignore a path that is not absolute.
TEST(CommandLine, AutostartUsesHomeConfigWithoutAnAbsoluteXdgConfigHome) {
    for (const char* xdg : {"-u XDG_CONFIG_HOME", "XDG_CONFIG_HOME=relative/config", "XDG_CONFIG_HOME="}) {
        TempDir home;
        const std::string env = std::string(xdg) + " HOME='" + home.path.string() + "'";
        const Outcome on = run_program("--autostart on", env);
        EXPECT_EQ(on.status, 0) << xdg << ": " << on.output;
        expect_entry_starts_this_program(home.path / ".config" / "autostart" / "zumpley.desktop");
        // The home folder starts empty, so the program makes .config itself and its mode must be
        // 0700. A plain 0777 request under a umask of 022 would give 0755 and fail. The mask
        // leaves just the nine permission bits to compare.
        EXPECT_EQ(fs::status(home.path / ".config").permissions() & fs::perms::all, fs::perms::owner_all)
            << "a new configuration folder is the user's own";
    }
}

// A regular file in the folder's place makes its creation fail even for root, which a folder
// without write permission would not. The second run has neither variable, so there is no place to
// choose and the message must name HOME.
TEST(CommandLine, AutostartSaysWhyWhenTheFolderCannotBeMade) {
    TempDir config;
    std::ofstream(config.path / "autostart") << "a file where the folder should be\n";
    const Outcome on = run_program("--autostart on", "XDG_CONFIG_HOME='" + config.path.string() + "'");
    EXPECT_EQ(on.status, 1) << on.output;
    EXPECT_NE(on.output.find("cannot make the folder " + (config.path / "autostart").string()),
              std::string::npos)
        << on.output;
    const Outcome without = run_program("--autostart on", "-u XDG_CONFIG_HOME -u HOME");
    EXPECT_EQ(without.status, 1) << without.output;
    EXPECT_NE(without.output.find("HOME"), std::string::npos) << without.output;
}

// The test relies on no X server listening on display 59.
TEST(CommandLine, QuitWithoutADisplaySaysWhichDisplayFailed) {
    const Outcome r = run_program("--quit", "DISPLAY=:59");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("cannot open display :59"), std::string::npos) << r.output;
}

// Each test gets an X server of its own, so the windows it counts come from programs it started.
// Those go into copies, which TearDown ends even after a failed assertion; a fatal failure in
// SetUp skips the test body.
class QuitOnX11 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x11test::start_xvfb(server, 800, 600)) << "Xvfb did not start"; }
    void TearDown() override {
        // The clients are ended before the server they are connected to. The list may still hold
        // copies that have already been waited for.
        for (x11test::ChildProcess& c : copies) x11test::kill_child(c);
        x11test::stop_xvfb(server);
    }

    // The windows `xdotool search --class zumpley` finds, as other tools would.
    std::vector<std::string> found_by_class() {
        // The tool prints one window id a line. Its exit code is not looked at: no match simply
        // gives an empty list, which the polling loops expect.
        const x11test::CommandResult r =
            x11test::run_client(server.name, {"xdotool", "search", "--class", "zumpley"});
        std::vector<std::string> ids;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) ids.push_back(line);
        return ids;
    }

    void start_copies(int count) {
        copies.resize(std::size_t(count));
        // Started without options, each copy shows its character's window.
        for (x11test::ChildProcess& c : copies) ASSERT_TRUE(x11test::start_child(c, server.name, {program}));
        // The wait is at least 500 times 10 ms, 5 seconds, before it gives up; each search adds
        // its own time. Afterwards the number must be exact, so a copy that opened an extra window
        // would fail too.
        for (int i = 0; i < 500 && int(found_by_class().size()) < count; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(int(found_by_class().size()), count) << "the character windows did not appear";
    }

    // A right press on the character opens its menu: a second window of
    // the class, without a title.
    void open_menu() {
        // The id is taken while the character's window is the one present, so later clicks go to
        // it and not to the menu. at throws on an empty list, which ends the test with a failure.
        const std::string id = found_by_class().at(0);
        // The count is checked before each click, so nothing more is clicked once the menu is
        // there. A press that had no effect is repeated, up to 50 times.
        for (int attempt = 0; attempt < 50 && found_by_class().size() < 2; ++attempt) {
            x11test::run_client(server.name,
                                {"xdotool", "mousemove", "--window", id, "30", "60", "click", "3"});
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_GE(found_by_class().size(), 2u) << "the menu did not open";
    }

    // Returns once the --quit process itself has ended; the copies it ended are waited for
    // separately.
    Outcome quit() { return run_program("--quit", "DISPLAY=" + server.name); }

    // --quit ends the one copy running, which ends with code 0.
    void expect_quit_ends_one(x11test::ChildProcess& copy) {
        // The singular wording matters as much as the code: two windows of one process counted as
        // two copies would bring the plural message instead.
        const Outcome r = quit();
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("Ended the Zumpley running on display " + server.name), std::string::npos)
            << r.output;
        // Code 0 shows that the copy left by its normal way out and was not killed by a signal.
        EXPECT_EQ(x11test::wait_child(copy, 5s), 0) << x11test::child_errors(copy);
    }

    x11test::XvfbServer server;
    std::vector<x11test::ChildProcess> copies;
};

TEST_F(QuitOnX11, NoneRunningIsSaid) {
    const Outcome r = quit();
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("No Zumpley is running on display " + server.name), std::string::npos)
        << r.output;
}

// These properties let other programs recognise the window, ask it to close and find its process.
// The process id must be that of the child started here, so the program may not move itself into
// another process.
TEST_F(QuitOnX11, TheCharactersWindowNamesItsClassAndProcess) {
    start_copies(1);
    const std::string props = x11test::window_properties(server.name, std::stoul(found_by_class().at(0)));
    EXPECT_NE(props.find("WM_CLASS(STRING) = \"zumpley\", \"Zumpley\""), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(copies[0].pid)), std::string::npos)
        << props;
    EXPECT_NE(props.find("WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW"), std::string::npos) << props;
    char host[256] = {};
    // The buffer is zeroed and its last byte held back, so a host name cut to fit still ends in a
    // zero.
    gethostname(host, sizeof host - 1);
    EXPECT_NE(props.find("WM_CLIENT_MACHINE(STRING) = \"" + std::string(host) + "\""), std::string::npos)
        << "the process id is named with its host: " << props;
}

// The copies are waited for before the windows are searched, so none can be seen halfway through
// closing. The second --quit must find nothing and return 1.
TEST_F(QuitOnX11, EndsEveryRunningCopyThroughItsExit) {
    start_copies(2);
    const Outcome r = quit();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Ended the 2 copies of Zumpley"), std::string::npos) << r.output;
    for (x11test::ChildProcess& c : copies)
        EXPECT_EQ(x11test::wait_child(c, 5s), 0)
            << "each copy ends with code 0; " << x11test::child_errors(c);
    EXPECT_TRUE(found_by_class().empty()) << "the windows are destroyed";
    const Outcome again = quit();
    EXPECT_EQ(again.status, 1) << again.output;
}

TEST_F(QuitOnX11, EndsACopyWhoseMenuIsOpen) {
    start_copies(1);
    // An ASSERT inside open_menu leaves just that helper; this wrapper ends the test as well, so
    // no key is sent to a menu that did not open.
    ASSERT_NO_FATAL_FAILURE(open_menu());
    expect_quit_ends_one(copies[0]);
}

// The modal Options dialog, owned by the character's window, goes first.
TEST_F(QuitOnX11, EndsACopyWhoseOptionsDialogIsOpen) {
    start_copies(1);
    ASSERT_NO_FATAL_FAILURE(open_menu());
    // With the menu open, the key o chooses Options.
    x11test::run_client(server.name, {"xdotool", "key", "o"});
    for (int i = 0; i < 200 && x11test::windows_named(server.name, "Zumpley - Option").empty(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(x11test::windows_named(server.name, "Zumpley - Option").empty())
        << "the Options dialog did not open";
    const Outcome r = quit();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(x11test::wait_child(copies[0], 5s), 0) << x11test::child_errors(copies[0]);
    EXPECT_TRUE(x11test::windows_named(server.name, "Zumpley - Option").empty());
}

// Another program that takes our class and title is not ours to end.
TEST_F(QuitOnX11, LeavesAWindowThatOnlyLooksLikeOurs) {
    // The options give xterm the same instance name, class and title as the character's window, so
    // --quit has to tell them apart by something else.
    x11test::ChildProcess lookalike;
    ASSERT_TRUE(
        x11test::start_child(lookalike, server.name,
                             {"/usr/bin/xterm", "-name", "zumpley", "-class", "Zumpley", "-T", "Zumpley"}));
    // The list gets a copy of the record so that TearDown ends the xterm. The local one stays
    // valid for its pid when the list grows below.
    copies.push_back(lookalike);
    for (int i = 0; i < 500 && x11test::windows_named(server.name, "Zumpley").empty(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(x11test::windows_named(server.name, "Zumpley").empty())
        << "xterm did not appear: " << x11test::child_errors(lookalike);
    const Outcome none = quit();
    EXPECT_EQ(none.status, 1) << none.output;
    EXPECT_NE(none.output.find("No Zumpley is running"), std::string::npos) << none.output;

    copies.emplace_back();
    ASSERT_TRUE(x11test::start_child(copies.back(), server.name, {program}));
    // Two windows by this title are the xterm and the character.
    for (int i = 0; i < 500 && x11test::windows_named(server.name, "Zumpley").size() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(x11test::windows_named(server.name, "Zumpley").size(), 2u) << "the character did not appear";
    expect_quit_ends_one(copies.back());
    // The pause gives a close request sent to the xterm by mistake time to take effect before the
    // checks that it is still there.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(x11test::windows_named(server.name, "Zumpley").size(), 1u) << "the xterm is still there";
    // Signal 0 delivers nothing and just asks whether the process exists.
    EXPECT_EQ(kill(lookalike.pid, 0), 0) << "the xterm still runs";
}

// A copy whose start-up shows a box of no owner (margins that do not fit):
// the box is a window of our class and title too, yet it is one copy, and
// that copy ends, though its start-up goes on once the box is closed.
TEST_F(QuitOnX11, EndsACopyWhoseStartUpBoxIsOpenAndCountsItOnce) {
    // A portable copy, in a folder whose name holds a backslash: its own
    // settings file beside it is the one it reads.
    TempDir scratch;
    // The folder's name is the three characters a\b. If the backslash were taken as a separator, a
    // folder named a would appear, which the last check looks for.
    const fs::path portable = scratch.path / "a\\b";
    fs::create_directories(portable);
    const fs::path copy = portable / "zumpley";
    fs::copy_file(program, copy);
    // The file must be in place before the copy starts. A left margin of 5000 cannot fit on the
    // 800 pixel wide screen, which is what brings up the box.
    std::ofstream(portable / "zumpley.ini") << "[Setup]\r\nLeft Margin=5000\r\n";
    copies.emplace_back();
    ASSERT_TRUE(x11test::start_child(copies.back(), server.name, {copy.string()}));
    for (int i = 0; i < 500 && x11test::windows_named(server.name, "Zumpley").empty(); ++i)
        std::this_thread::sleep_for(10ms);
    // Exactly one window has the title at this point: the box, with no character's window beside
    // it.
    ASSERT_EQ(x11test::windows_named(server.name, "Zumpley").size(), 1u) << "the margin box did not open";
    expect_quit_ends_one(copies[0]);
    EXPECT_TRUE(x11test::windows_named(server.name, "Zumpley").empty());
    EXPECT_FALSE(fs::exists(scratch.path / "a")) << "no folder a was made";
}

// The Options dialog's box for a wrong entry open over it: the copy ends,
// its dialog and box first, and it is one copy.
TEST_F(QuitOnX11, EndsACopyWhoseInputErrorBoxIsOpenAndCountsItOnce) {
    start_copies(1);
    // The whole sequence is tried up to 5 times, since a key sent before a window takes input can
    // be lost. open_menu returns at once if the class already has two windows.
    for (int attempt = 0; attempt < 5 && x11test::windows_named(server.name, "Zumpley").size() < 2;
         ++attempt) {
        ASSERT_NO_FATAL_FAILURE(open_menu());
        x11test::run_client(server.name, {"xdotool", "key", "o"});
        for (int i = 0; i < 200 && x11test::windows_named(server.name, "Zumpley - Option").empty(); ++i)
            std::this_thread::sleep_for(10ms);
        // The second stop of the tab order is a margin field.
        x11test::run_client(server.name, {"xdotool", "key", "Tab", "Tab", "ctrl+a", "x", "Return"});
        // The keys above replace the margin's number with the letter x and confirm it, which
        // should open the error box as a second window titled Zumpley.
        for (int i = 0; i < 100 && x11test::windows_named(server.name, "Zumpley").size() < 2; ++i)
            std::this_thread::sleep_for(10ms);
    }
    // The two are the character's window and the box; the dialog has a title of its own and is
    // checked separately below.
    ASSERT_EQ(x11test::windows_named(server.name, "Zumpley").size(), 2u)
        << "the input error box did not open";
    ASSERT_FALSE(x11test::windows_named(server.name, "Zumpley - Option").empty());
    expect_quit_ends_one(copies[0]);
    EXPECT_TRUE(x11test::windows_named(server.name, "Zumpley").empty());
    EXPECT_TRUE(x11test::windows_named(server.name, "Zumpley - Option").empty());
}

// Without any font, the menu and the dialogs show no text: the program says
// so once, however often it draws text.
TEST_F(QuitOnX11, WithoutAFontItSaysSoOnce) {
    // The configuration names a font folder that is never created and a cache inside the scratch
    // folder, so no font installed on the machine is found.
    TempDir fonts;
    const fs::path conf = fonts.path / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (fonts.path / "none").string()
                        << "</dir><cachedir>" << (fonts.path / "cache").string()
                        << "</cachedir></fontconfig>\n";
    copies.emplace_back();
    // env sets the variable and then becomes the program without a new process, so the child's pid
    // and exit code are the program's own.
    ASSERT_TRUE(x11test::start_child(copies.back(), server.name,
                                     {"/usr/bin/env", "FONTCONFIG_FILE=" + conf.string(), program}));
    for (int i = 0; i < 500 && found_by_class().empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(found_by_class().empty()) << "the character did not appear";
    for (int round = 0; round < 3; ++round) {
        ASSERT_NO_FATAL_FAILURE(open_menu());
        x11test::run_client(server.name, {"xdotool", "key", "Escape"});
        // The menu must be gone before the next round, or open_menu would count the old one and
        // return without opening another.
        for (int i = 0; i < 100 && found_by_class().size() > 1; ++i) std::this_thread::sleep_for(10ms);
    }
    const Outcome r = quit();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(x11test::wait_child(copies.back(), 5s), 0);
    // The messages are read after the copy has ended, so a repeat printed late is counted too.
    const std::string said = x11test::child_errors(copies.back());
    std::size_t lines = 0;
    // Each search starts one past the last match, so every occurrence is counted; three menus
    // drawn without a font must still give 1.
    for (std::size_t at = said.find("no scalable sans font"); at != std::string::npos;
         at = said.find("no scalable sans font", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << said;
    EXPECT_NE(said.find("fonts-dejavu-core"), std::string::npos) << said;
}

}  // namespace
