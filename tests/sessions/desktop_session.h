// A desktop of its own for one whole-program test: a server started for the
// test (Xvfb, or a headless sway), the program's environment on it, a
// pointer and a keyboard to drive it and screenshots to read it. The cases
// in program_cases.cpp are written once against this and run on each
// desktop; each test program defines make_desktop_session() for its own.
#pragma once

#include "child_environment.h"
#include "x_clients.h"
#include "xvfb_server.h"

#include <chrono>
#include <memory>
#include <string>

namespace sessiontest {

struct SessionOptions {
    int width = 800, height = 600;  // the screen the program sees
    int scale = 1;                  // device pixels per program pixel
};

class DesktopSession {
public:
    virtual ~DesktopSession() = default;
    // Starts the server; false with the reason in `why`.
    virtual bool start(const SessionOptions& options, std::string& why) = 0;
    virtual void stop() = 0;
    // Kills the server at once, as a crash would.
    virtual void kill_server() = 0;
    // What the program's environment needs to reach this desktop.
    virtual ChildEnvironment environment() const = 0;
    // Device pixels per program pixel.
    virtual int scale() const = 0;

    // The whole screen in device pixels.
    virtual bool screenshot(x11test::Screenshot& shot) = 0;
    // The pointer, in device pixels; each returns once the server has it.
    virtual void move_pointer(int x, int y) = 0;
    virtual void press(int button) = 0;  // 1 left, 3 right
    virtual void release(int button) = 0;
    // A key by its keysym name ("Tab", "Return", "Escape"), pressed and released.
    virtual void key(const std::string& name) = 0;
    virtual void type(const std::string& text) = 0;

    // Another program's window covering the whole screen below the
    // character, and whether it got a button press (waiting up to the
    // timeout). False when it did not show.
    virtual bool start_window_below(x11test::ChildProcess& window) = 0;
    virtual bool pressed_below(x11test::ChildProcess& window, std::chrono::milliseconds timeout) = 0;
    // The desktop's clipboard through another program of its own (xclip;
    // wl-copy and wl-paste): its text once it is `expected` (read again for
    // a while, as the program takes keys in its own time), and a text that
    // program copies. False when that program failed.
    virtual std::string clipboard_once(const std::string& expected) = 0;
    virtual bool copy_text(const std::string& text) = 0;
    // What the program says on standard error when it loses this desktop.
    virtual std::string lost_message() const = 0;
};

std::unique_ptr<DesktopSession> make_desktop_session();

}  // namespace sessiontest
