// Which display the program runs on, and what it says when it cannot have
// the one asked for: the program itself, started with the variables set.
#include <gtest/gtest.h>

#include "child_environment.h"
#include "xvfb_server.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How one run ended. The status stays -1 when the program could not be started and is negative
// when it outlived the wait, so a test that expects 1 fails in both cases.
struct Ending {
    int status = -1;
    std::string errors;
};

// Runs the program with these variables (and no other desktop's) until it ends.
Ending run_program(const std::vector<std::string>& variables, const std::string& program = ZUMPLEY_PROGRAM) {
    sessiontest::ChildEnvironment env = sessiontest::desktop_free_environment();
    env.set = variables;
    x11test::ChildProcess child;
    Ending ending;
    if (!sessiontest::start_child_in(child, {program}, env)) return ending;
    ending.status = x11test::wait_child(child, 10s);
    // A negative status means the program had not ended within the 10 seconds; it is killed so
    // that it does not outlive the test.
    if (ending.status < 0) x11test::kill_child(child);
    ending.errors = x11test::child_errors(child);
    return ending;
}

// The libraries and modules a running process has mapped, from /proc.
std::string mapped_files(pid_t pid) {
    // If the process is gone the file cannot be opened and the result is an empty string, in which
    // no library is ever found; a caller checking for absence must first find something that has
    // to be there.
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program run for a while on an X display of its own, with these
// variables beside DISPLAY: whether it still ran then, what it said, and
// what it had mapped.
struct X11Run {
    // Stays empty when no X server could be started, which tells that failure from a program that
    // ended early.
    std::string display;
    bool running = false;
    std::string errors;
    std::string maps;
};
X11Run run_on_x11(const std::string& program, std::vector<std::string> variables,
                  std::chrono::milliseconds span) {
    X11Run run;
    x11test::XvfbServer x;
    if (!x11test::start_xvfb(x, 640, 480)) return run;
    run.display = x.name;
    sessiontest::ChildEnvironment env = sessiontest::desktop_free_environment();
    // The server's name is known once it has started, so DISPLAY is added here to the function's
    // own copy of the list.
    variables.push_back("DISPLAY=" + x.name);
    env.set = variables;
    x11test::ChildProcess child;
    if (sessiontest::start_child_in(child, {program}, env)) {
        // The wait doubles as the time the program is given: a negative result after `span` means
        // it is still running, any other that it ended by itself.
        run.running = x11test::wait_child(child, span) < 0;
        // Read before the kill below, because the /proc entry goes with the process.
        if (run.running) run.maps = mapped_files(child.pid);
        run.errors = x11test::child_errors(child);
        x11test::kill_child(child);
    }
    x11test::stop_xvfb(x);
    return run;
}

class BackendChoice : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char folder[] = "/tmp/zumpley-choice-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        runtime = folder;
    }
    void TearDown() override { std::filesystem::remove_all(runtime); }
    std::string runtime;  // XDG_RUNTIME_DIR, where no compositor listens
};

// Each case ends with status 1 and one message holding all the texts in `said`. The variables
// differ in whether a backend is forced and which displays are named; none of the displays is
// meant to answer.
TEST_F(BackendChoice, WhenNoDisplayCanBeHadOneMessageSaysWhatWasTriedAndWhatToDo) {
    struct Case {
        const char* name;
        std::vector<std::string> variables;
        std::vector<std::string> said;
    } cases[] = {
        {"an unknown backend",
         {"ZUMPLEY_BACKEND=directfb", "WAYLAND_DISPLAY=wayland-9"},
         {"ZUMPLEY_BACKEND is \"directfb\"", "\"wayland\" or \"x11\""}},
        {"Wayland forced, no compositor",
         {"ZUMPLEY_BACKEND=wayland", "WAYLAND_DISPLAY=wayland-9", "DISPLAY=:97"},
         {"cannot run on the Wayland display \"wayland-9\"", "no Wayland compositor", "layer shell",
          "unset ZUMPLEY_BACKEND"}},
        {"Wayland asked, neither answers",
         {"WAYLAND_DISPLAY=wayland-9"},
         {"Wayland display \"wayland-9\"", "X display \"(not set)\"", "graphical session"}},
        {"X11 forced, no X server",
         {"ZUMPLEY_BACKEND=x11", "WAYLAND_DISPLAY=wayland-9", "DISPLAY=:97"},
         {"cannot open the X display \":97\""}},
    };
    for (Case& c : cases) {
        // Points the Wayland socket lookup at the fixture's empty folder, so that a compositor on
        // the machine running the tests cannot answer as wayland-9.
        c.variables.push_back("XDG_RUNTIME_DIR=" + runtime);
        const Ending ending = run_program(c.variables);
        EXPECT_EQ(ending.status, 1) << c.name;
        for (const std::string& text : c.said)
            EXPECT_NE(ending.errors.find(text), std::string::npos) << c.name << ": " << ending.errors;
        // One message: its first line names the failure, and nothing comes before it.
        EXPECT_EQ(ending.errors.rfind("Zumpley: ", 0), 0u) << c.name << ": " << ending.errors;
        // The search starts at 1 to pass over the prefix just found at 0, so a hit would be a
        // second message.
        EXPECT_EQ(ending.errors.find("Zumpley: ", 1), std::string::npos) << c.name << ": " << ending.errors;
    }
}

// The same Wayland name as in the failing cases, but with nothing forced and a real X server: the
// program must still run after 1.5 seconds, having given the reason and the display it took
// instead.
TEST_F(BackendChoice, WithoutACompositorButWithAnXDisplayItRunsOnX11AndSaysWhyOnce) {
    const X11Run run =
        run_on_x11(ZUMPLEY_PROGRAM, {"WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=" + runtime}, 1500ms);
    // Stops here when the X server did not start, since the checks below would then blame the
    // program.
    ASSERT_FALSE(run.display.empty()) << "no X server for the test";
    EXPECT_TRUE(run.running) << run.errors;
    EXPECT_NE(run.errors.find("no Wayland compositor answers"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("running through X11 on DISPLAY \"" + run.display + "\""), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("Zumpley: ", 1), std::string::npos) << "said more than once: " << run.errors;
}

TEST_F(BackendChoice, OnX11NoWaylandLibraryIsMapped) {
    const X11Run run = run_on_x11(ZUMPLEY_PROGRAM, {"XDG_RUNTIME_DIR=" + runtime}, 1000ms);
    ASSERT_TRUE(run.running) << run.errors;
    // Proves that the maps were really read; with an empty text the absence checks below would
    // pass for nothing.
    EXPECT_NE(run.maps.find("libX11"), std::string::npos) << "not the running program's maps:\n" << run.maps;
    // Parts of file names, so they match in whatever folder and with whatever version suffix a
    // library is mapped.
    for (const char* library : {"libwayland", "libxkbcommon", "libffi", "zumpley-wayland"})
        EXPECT_EQ(run.maps.find(library), std::string::npos) << library << " is mapped on X11:\n" << run.maps;
}

// The program alone in a folder of its own, with or without a file where
// its Wayland backend belongs.
TEST_F(BackendChoice, AMissingOrBrokenWaylandModuleIsNamedAndX11TakesOver) {
    // Inside the fixture's folder, so TearDown removes the copied program and the module too.
    const std::filesystem::path folder = std::filesystem::path(runtime) / "bin";
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "zumpley";
    std::filesystem::copy_file(ZUMPLEY_PROGRAM, program);
    const std::string module = (folder / "zumpley-wayland.so").string();

    // First run: nothing lies at the module's path. No compositor answers on wayland-9 either, yet
    // the message has to be about the module. Wayland is forced, so the program ends with 1 and
    // does not go on to X11.
    Ending ending =
        run_program({"ZUMPLEY_BACKEND=wayland", "WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=" + runtime},
                    program.string());
    EXPECT_EQ(ending.status, 1);
    EXPECT_NE(ending.errors.find("Wayland backend is missing (there is no " + module), std::string::npos)
        << ending.errors;
    EXPECT_NE(ending.errors.find("reinstall Zumpley"), std::string::npos) << ending.errors;

    // The temporary stream closes at the end of this statement, so the text is on file before the
    // next run looks for the module.
    std::ofstream(module) << "not a shared object\n";
    ending =
        run_program({"ZUMPLEY_BACKEND=wayland", "WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=" + runtime},
                    program.string());
    EXPECT_EQ(ending.status, 1);
    // The file now exists but is no shared object, so the message must change from missing to
    // cannot be loaded, with the same path.
    EXPECT_NE(ending.errors.find("Wayland backend " + module + " cannot be loaded"), std::string::npos)
        << ending.errors;

    // Not forced: on to X11, saying why once.
    const X11Run run =
        run_on_x11(program.string(), {"WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=" + runtime}, 1500ms);
    // Also fails when no X server started, as `running` is then still false.
    EXPECT_TRUE(run.running) << run.errors;
    // The broken file from the second run is still in place, so this is the load failure again,
    // now as the reason for going on to X11.
    EXPECT_NE(run.errors.find("cannot be loaded"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("running through X11 on DISPLAY \"" + run.display + "\""), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("Zumpley: ", 1), std::string::npos) << "said more than once: " << run.errors;
}

}  // namespace
