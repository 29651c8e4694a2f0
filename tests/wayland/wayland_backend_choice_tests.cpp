// Which display the program runs on, and what it says when it cannot have
// the one asked for: the program itself, started with the variables set.
#include <gtest/gtest.h>

#include "child_environment.h"
#include "xvfb_server.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Ending {
    int status = -1;
    std::string errors;
};

// Runs the program with these variables (and no other desktop's) until it ends.
Ending run_program(const std::vector<std::string>& variables) {
    sessiontest::ChildEnvironment env = sessiontest::desktop_free_environment();
    env.set = variables;
    x11test::ChildProcess child;
    Ending ending;
    if (!sessiontest::start_child_in(child, {ZUMPLEY_PROGRAM}, env)) return ending;
    ending.status = x11test::wait_child(child, 10s);
    if (ending.status < 0) x11test::kill_child(child);
    ending.errors = x11test::child_errors(child);
    return ending;
}

class BackendChoice : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/zumpley-choice-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        runtime = folder;
    }
    void TearDown() override { std::filesystem::remove_all(runtime); }
    std::string runtime;  // XDG_RUNTIME_DIR, where no compositor listens
};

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
        c.variables.push_back("XDG_RUNTIME_DIR=" + runtime);
        const Ending ending = run_program(c.variables);
        EXPECT_EQ(ending.status, 1) << c.name;
        for (const std::string& text : c.said)
            EXPECT_NE(ending.errors.find(text), std::string::npos) << c.name << ": " << ending.errors;
        // One message: its first line names the failure, and nothing comes before it.
        EXPECT_EQ(ending.errors.rfind("Zumpley: ", 0), 0u) << c.name << ": " << ending.errors;
        EXPECT_EQ(ending.errors.find("Zumpley: ", 1), std::string::npos) << c.name << ": " << ending.errors;
    }
}

TEST_F(BackendChoice, WithoutACompositorButWithAnXDisplayItRunsOnX11AndSaysWhyOnce) {
    x11test::XvfbServer x;
    ASSERT_TRUE(x11test::start_xvfb(x, 640, 480));
    sessiontest::ChildEnvironment env = sessiontest::desktop_free_environment();
    env.set = {"WAYLAND_DISPLAY=wayland-9", "DISPLAY=" + x.name, "XDG_RUNTIME_DIR=" + runtime};
    x11test::ChildProcess child;
    ASSERT_TRUE(sessiontest::start_child_in(child, {ZUMPLEY_PROGRAM}, env));
    // Running: still there a while later, on the X display.
    EXPECT_LT(x11test::wait_child(child, 1500ms), 0) << x11test::child_errors(child);
    const std::string errors = x11test::child_errors(child);
    x11test::kill_child(child);
    x11test::stop_xvfb(x);
    EXPECT_NE(errors.find("no Wayland compositor answers"), std::string::npos) << errors;
    EXPECT_NE(errors.find("running through X11 on DISPLAY \"" + x.name + "\""), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Zumpley: ", 1), std::string::npos) << "said more than once: " << errors;
}

}  // namespace
