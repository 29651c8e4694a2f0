// The CLIPBOARD selection of the X11 backend against a real X server (its
// own Xvfb) and a real other program, xclip: what we copy xclip reads in
// every form it asks for, what xclip holds we paste (large texts too), our
// copy ends when another program takes the clipboard and at exit, and an
// owner that never answers costs a bounded wait.
#include <gtest/gtest.h>

#include "x11/x11_backend.h"
#include "x11/x11_display.h"

#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class X11Clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x11test::start_xvfb(server, 640, 480)) << "Xvfb did not start";
        const char* why = "";
        backend = platform::x11::open_x11_backend(server.name.c_str(), &why);
        ASSERT_NE(backend, nullptr) << why;
        ASSERT_NE(backend->clipboard_set, nullptr);
        ASSERT_NE(backend->clipboard_get, nullptr);
        probe = XOpenDisplay(server.name.c_str());
        ASSERT_NE(probe, nullptr);
        clipboard = XInternAtom(probe, "CLIPBOARD", False);
        char name[] = "/tmp/zumpley-clipboard-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        file = name;
    }
    void TearDown() override {
        platform::x11::close_x11_backend();
        if (probe) XCloseDisplay(probe);
        // An xclip still serving the clipboard ends with the server.
        x11test::stop_xvfb(server);
        if (!file.empty()) std::remove(file.c_str());
    }

    struct Output {
        int status = -1;
        std::string out;
    };

    // Runs xclip with the arguments while the backend's event loop runs, as
    // the program's does between its ticks, so that our answers reach it.
    Output xclip_reading(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"/usr/bin/xclip"};
        argv.insert(argv.end(), args.begin(), args.end());
        x11test::ChildProcess child;
        Output result;
        if (!x11test::start_child(child, server.name, argv)) return result;
        fcntl(child.out_fd, F_SETFL, O_NONBLOCK);
        const auto deadline = Clock::now() + 10s;
        for (;;) {
            platform::backend::Event e;
            backend->wait_event(backend->now_ms() + 10, &e);
            char buffer[65536];
            ssize_t n;
            while ((n = read(child.out_fd, buffer, sizeof buffer)) > 0) result.out.append(buffer, size_t(n));
            if (result.status < 0) result.status = x11test::wait_child(child, 0ms);
            if (result.status >= 0 && n == 0) break;
            if (Clock::now() > deadline) break;
        }
        x11test::kill_child(child);
        return result;
    }

    // xclip takes the clipboard with the text and serves it from the
    // background, as a terminal's copy would.
    void xclip_holding(const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
        const Window before = owner();
        const std::string command = "xclip -i -selection clipboard '" + file + "' >/dev/null 2>&1";
        // Only the shell is waited for: xclip's serving half keeps running.
        x11test::ChildProcess shell;
        ASSERT_TRUE(x11test::start_child(shell, server.name, {"/bin/sh", "-c", command}));
        ASSERT_EQ(x11test::wait_child(shell, 5s), 0);
        x11test::kill_child(shell);
        // Until this xclip, not an earlier one, holds it.
        const auto deadline = Clock::now() + 5s;
        while (owner() == None || owner() == before) {
            ASSERT_LT(Clock::now(), deadline) << "xclip did not take the clipboard";
            std::this_thread::sleep_for(10ms);
        }
    }

    Window owner() { return XGetSelectionOwner(probe, clipboard); }
    void copy(const char* text) {
        ASSERT_TRUE(backend->clipboard_set(text, text ? std::strlen(text) : 0));
        ASSERT_NE(owner(), static_cast<Window>(None));
    }
    // Lets the backend see what happened meanwhile (a SelectionClear).
    void run_loop_briefly() {
        platform::backend::Event e;
        const uint64_t until = backend->now_ms() + 100;
        while (backend->wait_event(until, &e)) {}
    }

    x11test::XvfbServer server;
    const platform::backend::Backend* backend = nullptr;
    Display* probe = nullptr;
    Atom clipboard = None;
    std::string file;
};

TEST_F(X11Clipboard, WhatWeCopyOtherProgramsReadInEveryForm) {
    copy("caf\u00e9 \u20ac 12");
    struct Case {
        const char* target;
        std::string expected;
    };
    const Case cases[] = {
        {"UTF8_STRING", "caf\u00e9 \u20ac 12"},
        {"TEXT", "caf\u00e9 \u20ac 12"},
        {"STRING", "caf\xe9 ? 12"},  // Latin-1, which lacks the euro sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const Output got = xclip_reading({"-o", "-selection", "clipboard", "-t", c.target});
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.out, c.expected);
    }
    const Output targets = xclip_reading({"-o", "-selection", "clipboard", "-t", "TARGETS"});
    EXPECT_EQ(targets.status, 0);
    for (const char* name : {"TARGETS\n", "TIMESTAMP\n", "UTF8_STRING\n", "TEXT\n", "STRING\n"})
        EXPECT_NE(targets.out.find(name), std::string::npos) << name << " missing from " << targets.out;
    // A form we do not offer is refused, and the refusal is an answer: xclip ends.
    const Output other = xclip_reading({"-o", "-selection", "clipboard", "-t", "image/png"});
    EXPECT_NE(other.status, 0);
    EXPECT_EQ(other.out, "");
}

// Past what one request carries (16 MiB with BIG-REQUESTS) we refuse
// rather than send in pieces; the reader hears so at once.
TEST_F(X11Clipboard, ATextTooLargeForOneRequestIsRefusedAtOnce) {
    const std::string text(17 << 20, 'x');
    ASSERT_TRUE(backend->clipboard_set(text.data(), text.size()));
    const auto start = Clock::now();
    const Output got = xclip_reading({"-o", "-selection", "clipboard"});
    EXPECT_NE(got.status, 0);
    EXPECT_EQ(got.out, "");
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST_F(X11Clipboard, AClipboardThatHoldsNothingOffersNoText) {
    copy(nullptr);
    const Output text = xclip_reading({"-o", "-selection", "clipboard"});
    EXPECT_NE(text.status, 0);
    const Output targets = xclip_reading({"-o", "-selection", "clipboard", "-t", "TARGETS"});
    EXPECT_EQ(targets.out.find("UTF8_STRING"), std::string::npos) << targets.out;
    std::string got = "unchanged";
    EXPECT_FALSE(backend->clipboard_get(&got));
    EXPECT_EQ(got, "");
}

TEST_F(X11Clipboard, WhatAnotherProgramHoldsIsPasted) {
    // xclip sends a text of megabytes in pieces (INCR); of one past 1 MiB
    // the first MiB is kept. Its lines tell the pieces' order.
    const std::string large(1000000, 'q');
    std::string huge;
    for (int line = 0; huge.size() < 3000000; ++line) huge += std::to_string(line) + "\n";
    const std::string cases[] = {"from xclip", "na\u00efve \u2713", "two\nlines\n", large, huge};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        xclip_holding(text);
        std::string got;
        EXPECT_TRUE(backend->clipboard_get(&got));
        const std::string expected = text.substr(0, 1 << 20);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
    }
}

TEST_F(X11Clipboard, OurCopyEndsWhenAnotherProgramTakesTheClipboard) {
    copy("ours");
    std::string got;
    EXPECT_TRUE(backend->clipboard_get(&got));
    EXPECT_EQ(got, "ours");
    xclip_holding("theirs");
    run_loop_briefly();
    EXPECT_TRUE(backend->clipboard_get(&got));
    EXPECT_EQ(got, "theirs");
    // And back: copying again takes it from xclip.
    copy("ours again");
    EXPECT_EQ(xclip_reading({"-o", "-selection", "clipboard"}).out, "ours again");
}

TEST_F(X11Clipboard, NobodysClipboardAndASilentOwnerCostABoundedWait) {
    std::string got = "unchanged";
    auto start = Clock::now();
    EXPECT_FALSE(backend->clipboard_get(&got)) << "nobody owns the clipboard";
    EXPECT_EQ(got, "");
    EXPECT_LT(Clock::now() - start, 200ms);

    // A program that takes the clipboard and never answers.
    Window silent = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(probe, clipboard, silent, CurrentTime);
    XSync(probe, False);
    start = Clock::now();
    EXPECT_FALSE(backend->clipboard_get(&got));
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 1500ms) << "one bounded wait, no second try in another form";
    // The backend still works afterwards.
    copy("after");
    EXPECT_EQ(xclip_reading({"-o", "-selection", "clipboard"}).out, "after");
}

TEST_F(X11Clipboard, ClosingTheBackendGivesTheClipboardUp) {
    copy("gone at exit");
    EXPECT_NE(owner(), static_cast<Window>(None));
    platform::x11::close_x11_backend();
    XSync(probe, False);
    EXPECT_EQ(owner(), static_cast<Window>(None));
}

}  // namespace
