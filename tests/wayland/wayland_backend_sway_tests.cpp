// The Wayland backend itself on a real headless sway, without the program:
// a shaped surface's pixels and input region, moves, the pointer during a
// carry, reading the screen back, output changes, and the quit socket. The test process is
// the client: it opens the backend against the sway and drives the pointer
// through the harness's virtual pointer.
#include <gtest/gtest.h>

#include "backend.h"
#include "sway_session.h"
#include "virtual_keyboard_protocol.h"
#include "wayland/wl_backend.h"
#include "wayland/wl_blank.h"
#include "wayland/wl_quit_socket.h"
#include "wayland/wl_surfaces.h"

#include <linux/input-event-codes.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::backend::Event;
using platform::backend::EventKind;
using platform::backend::Rect;
using platform::backend::SurfaceId;

constexpr uint32_t kRed = 0xD02020, kBlue = 0x2040C0;

class WaylandBackend : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        wltest::SwayOptions options;
        options.scale = scale();
        ASSERT_TRUE(wltest::start_sway(server, options, why)) << why;
        ASSERT_TRUE(wltest::open_virtual_input(input, server, 800 / scale(), 600 / scale(), why)) << why;
        for (const std::string& entry : wltest::sway_environment(server).set) {
            const size_t eq = entry.find('=');
            saved.push_back(entry.substr(0, eq));
            setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
        }
        unsetenv("DISPLAY");
        const char* reason = "";
        b = platform::wayland::open_wayland_backend(&reason);
        ASSERT_NE(b, nullptr) << reason;
    }

    void TearDown() override {
        if (b) platform::wayland::close_wayland_backend();
        wltest::close_virtual_input(input);
        wltest::stop_sway(server);
        for (const std::string& name : saved) unsetenv(name.c_str());
    }

    virtual int scale() { return 1; }

    // Handles events for a while; the events of `kind` seen, in order.
    std::vector<Event> pump(std::chrono::milliseconds time, EventKind kind = EventKind::None) {
        std::vector<Event> seen;
        const uint64_t end = b->now_ms() + static_cast<uint64_t>(time.count());
        Event e;
        while (b->wait_event(end, &e)) {
            if (e.kind == EventKind::Exposed) exposed.push_back(e.surface);
            if (kind == EventKind::None || e.kind == kind) seen.push_back(e);
        }
        return seen;
    }

    // Pixels of one colour, the surface's size.
    void present(SurfaceId id, int width, int height, uint32_t colour) {
        pixels.assign(static_cast<size_t>(width * height), colour);
        b->present(id, platform::backend::PixelView{pixels.data(), width, height, width},
                   Rect{0, 0, width, height});
    }

    // A shown surface of that colour and kind, once its pixels are on the screen.
    SurfaceId show(const platform::backend::SurfaceDesc& desc, uint32_t colour,
                   const std::vector<Rect>& shape = {}) {
        const SurfaceId id = b->create_surface(desc);
        if (!shape.empty()) b->set_shape(id, shape.data(), static_cast<int>(shape.size()));
        b->set_visible(id, true);
        // The first configure asks for the pixels.
        for (int i = 0; i < 40 && std::find(exposed.begin(), exposed.end(), id) == exposed.end(); ++i)
            pump(50ms);
        present(id, desc.rect.right - desc.rect.left, desc.rect.bottom - desc.rect.top, colour);
        pump(200ms);
        return id;
    }

    // The character's kind: top layer, a tool window, no owner.
    SurfaceId show(Rect rect, uint32_t colour, const std::vector<Rect>& shape) {
        return show(platform::backend::SurfaceDesc{rect, true, true, false, 0, "Zumpley"}, colour, shape);
    }

    x11test::Screenshot shot() {
        x11test::Screenshot s;
        EXPECT_TRUE(wltest::grim_screenshot(server, s));
        return s;
    }

    wltest::SwayServer server;
    wltest::VirtualInput input;
    const platform::backend::Backend* b = nullptr;
    std::vector<std::string> saved;
    std::vector<SurfaceId> exposed;
    std::vector<uint32_t> pixels;
};

TEST_F(WaylandBackend, AShapedSurfaceShowsOnlyItsShapeWhereItWasPut) {
    const x11test::Screenshot before = shot();
    // An L: the top rows only on the left half, the bottom rows whole.
    const std::vector<Rect> shape{{0, 0, 30, 20}, {0, 20, 60, 40}};
    show(Rect{100, 80, 160, 120}, kRed, shape);
    const x11test::Screenshot after = shot();
    struct Case {
        int x, y;
        bool drawn;
    } cases[] = {{100, 80, true},  {129, 99, true},  {130, 80, false}, {159, 99, false},
                 {159, 100, true}, {100, 119, true}, {99, 80, false},  {100, 120, false}};
    for (const Case& c : cases) {
        if (c.drawn)
            EXPECT_EQ(after.at(c.x, c.y), kRed) << c.x << "," << c.y;
        else
            EXPECT_EQ(after.at(c.x, c.y), before.at(c.x, c.y)) << c.x << "," << c.y << " is not see-through";
    }
}

TEST_F(WaylandBackend, APressOutsideTheShapeIsNotOursAndInsideArrivesInScreenCoordinates) {
    const std::vector<Rect> shape{{0, 0, 30, 20}, {0, 20, 60, 40}};
    const SurfaceId id = show(Rect{200, 150, 260, 190}, kRed, shape);
    wltest::pointer_move(input, 240, 160);  // the see-through corner
    wltest::pointer_button(input, 1, true);
    wltest::pointer_button(input, 1, false);
    EXPECT_TRUE(pump(300ms, EventKind::ButtonDown).empty()) << "a press on a see-through part came to us";
    wltest::pointer_move(input, 210, 183);
    wltest::pointer_button(input, 1, true);
    const std::vector<Event> downs = pump(300ms, EventKind::ButtonDown);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].surface, id);
    EXPECT_EQ(downs[0].x, 210);
    EXPECT_EQ(downs[0].y, 183);
    EXPECT_EQ(downs[0].button, platform::backend::ButtonLeft);
    wltest::pointer_button(input, 1, false);
    const std::vector<Event> ups = pump(300ms, EventKind::ButtonUp);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].x, 210);
}

// A walk's next shape differs from the last in some rows only: the input
// region must be the new shape exactly, in the rows that changed and those
// that did not, and the first shape's again when it comes back.
TEST_F(WaylandBackend, ANewShapeIsTheInputRegionExactly) {
    const std::vector<Rect> first{{0, 0, 30, 10}, {0, 10, 60, 20}, {10, 20, 20, 40}, {40, 20, 50, 40}};
    const SurfaceId id = show(Rect{200, 150, 260, 190}, kRed, first);
    const std::vector<Rect> next{
        {0, 0, 30, 10}, {30, 10, 60, 20}, {10, 20, 20, 30}, {40, 20, 60, 30}, {0, 30, 60, 40}};
    b->set_shape(id, next.data(), static_cast<int>(next.size()));
    present(id, 60, 40, kRed);
    pump(200ms);
    struct Case {
        int x, y;  // in the surface
        bool ours;
    } const cases[] = {{5, 5, true},   {45, 5, false}, {5, 15, false},  {45, 15, true},
                       {15, 25, true}, {55, 25, true}, {30, 25, false}, {30, 35, true}};
    for (const Case& c : cases) {
        wltest::pointer_move(input, 200 + c.x, 150 + c.y);
        wltest::pointer_button(input, 1, true);
        wltest::pointer_button(input, 1, false);
        const std::vector<Event> downs = pump(200ms, EventKind::ButtonDown);
        EXPECT_EQ(downs.size(), c.ours ? 1u : 0u) << c.x << "," << c.y;
    }
    // The first outline again, as a walk comes back to a picture: its region is the kept one.
    b->set_shape(id, first.data(), static_cast<int>(first.size()));
    present(id, 60, 40, kRed);
    pump(200ms);
    for (const Case& c : {Case{5, 15, true}, Case{45, 5, false}, Case{55, 25, false}, Case{30, 35, false}}) {
        wltest::pointer_move(input, 200 + c.x, 150 + c.y);
        wltest::pointer_button(input, 1, true);
        wltest::pointer_button(input, 1, false);
        const std::vector<Event> downs = pump(200ms, EventKind::ButtonDown);
        EXPECT_EQ(downs.size(), c.ours ? 1u : 0u) << "again: " << c.x << "," << c.y;
    }
}

TEST_F(WaylandBackend, AMoveShowsTheSurfaceAtItsNewPositionOnly) {
    const SurfaceId id = show(Rect{50, 50, 110, 150}, kBlue, {});
    const x11test::Screenshot at_first = shot();
    EXPECT_EQ(at_first.at(50, 50), kBlue);
    b->set_rect(id, Rect{400, 300, 460, 400});
    pump(300ms);
    const x11test::Screenshot moved = shot();
    EXPECT_EQ(moved.at(400, 300), kBlue);
    EXPECT_EQ(moved.at(459, 399), kBlue);
    EXPECT_NE(moved.at(50, 50), kBlue);
}

// As the program does during a carry: each motion moves the surface under
// the pointer. The positions must stay the pointer's, however far it goes.
TEST_F(WaylandBackend, DuringACarryMotionIsThePointersScreenPositionFarOutsideTheSurface) {
    const SurfaceId id = show(Rect{100, 100, 160, 200}, kRed, {});
    wltest::pointer_move(input, 130, 150);
    wltest::pointer_button(input, 1, true);
    pump(100ms);
    for (int step = 1; step <= 10; ++step) {
        const int x = 130 + step * 45, y = 150 + step * 30;
        wltest::pointer_move(input, x, y);
        const std::vector<Event> moves = pump(150ms, EventKind::MouseMove);
        ASSERT_FALSE(moves.empty()) << "no motion at step " << step;
        EXPECT_EQ(moves.back().x, x) << "step " << step;
        EXPECT_EQ(moves.back().y, y) << "step " << step;
        b->set_rect(id, Rect{x - 30, y - 50, x + 30, y + 50});
        present(id, 60, 100, kRed);
    }
    wltest::pointer_button(input, 1, false);
    const std::vector<Event> ups = pump(300ms, EventKind::ButtonUp);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].x, 130 + 450);
    EXPECT_EQ(ups[0].y, 150 + 300);
}

TEST_F(WaylandBackend, TheScreenReadShowsWhatTheScreenShowsAndBlackBeyondIt) {
    x11test::ChildProcess window;
    ASSERT_TRUE(wltest::start_solid_window(window, server, "336699", true));
    pump(300ms);
    int w = 0, h = 0;
    b->screen_size(&w, &h);
    ASSERT_EQ(w, 800);
    std::vector<uint32_t> out(40 * 30, 0xFFFFFFFF);
    // The last 20 columns and 10 rows lie beyond the screen's corner.
    ASSERT_TRUE(b->read_screen(w - 20, h - 20, 40, 30, out.data(), 40));
    EXPECT_EQ(out[0], 0x336699u);
    EXPECT_EQ(out[19 * 40 + 19], 0x336699u);
    EXPECT_EQ(out[0 * 40 + 20], 0u);
    EXPECT_EQ(out[20 * 40 + 0], 0u);
    x11test::kill_child(window);
}

TEST_F(WaylandBackend, AnOutputChangeIsTheScreenSizeAskedAndIsNoticedOnce) {
    struct Change {
        std::vector<std::string> command;
        int width, height;
    } const changes[] = {{{}, 800, 600},
                         {{"output", "HEADLESS-1", "resolution", "640x480"}, 640, 480},
                         {{"output", "HEADLESS-1", "scale", "2"}, 320, 240}};
    for (const Change& c : changes) {
        if (!c.command.empty()) {
            ASSERT_EQ(wltest::swaymsg(server, c.command).status, 0);
        }
        int w = 0, h = 0;
        int notices = 0;
        b->screen_size(&w, &h);
        for (int i = 0; i < 20 && (w != c.width || (!c.command.empty() && notices == 0)); ++i) {
            notices += static_cast<int>(pump(50ms, EventKind::DisplayChanged).size());
            b->screen_size(&w, &h);
        }
        notices += static_cast<int>(pump(100ms, EventKind::DisplayChanged).size());
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // The window layer hears of each new size once, as of a RandR change.
        EXPECT_EQ(notices, c.command.empty() ? 0 : 1);
    }
}

// Where output power is offered the backend answers screen_blanked, and an
// output that is on is no blank.
TEST_F(WaylandBackend, WithOutputPowerOfferedAnOutputOnIsNotBlanked) {
    if (!platform::wayland::wl_blank_power_offered())
        GTEST_SKIP() << "this sway offers no zwlr_output_power_manager_v1";
    ASSERT_NE(b->screen_blanked, nullptr);
    EXPECT_TRUE(pump(300ms, EventKind::BlankChanged).empty());
    EXPECT_FALSE(b->screen_blanked());
}

// The screen's output switched off is a blanked screen; on again, it is
// not. Each change is told once.
TEST_F(WaylandBackend, TheScreenSwitchedOffIsBlankedAndOnAgainIsNot) {
    if (!platform::wayland::wl_blank_power_offered())
        GTEST_SKIP() << "this sway offers no zwlr_output_power_manager_v1";
    // Offered: the member is there, and the output on at start is no blank.
    ASSERT_NE(b->screen_blanked, nullptr);
    pump(200ms);
    ASSERT_FALSE(b->screen_blanked());
    for (const bool on : {false, true, false, true}) {
        if (!wltest::set_output_power(server, on))
            GTEST_SKIP() << "this sway cannot switch its headless output " << (on ? "on" : "off");
        size_t notices = 0;
        for (int i = 0; i < 40 && b->screen_blanked() == on; ++i)
            notices += pump(50ms, EventKind::BlankChanged).size();
        notices += pump(200ms, EventKind::BlankChanged).size();
        EXPECT_EQ(b->screen_blanked(), !on) << "after dpms " << (on ? "on" : "off");
        EXPECT_EQ(notices, 1u) << "after dpms " << (on ? "on" : "off");
    }
}

// Idle past the timeout is a blanked screen; the virtual pointer's or
// keyboard's input ends it.
TEST_F(WaylandBackend, IdlePastTheTimeoutIsBlankedAndInputEndsIt) {
    platform::wayland::close_wayland_backend();
    b = nullptr;
    setenv("ZUMPLEY_IDLE_SECONDS", "1", 1);
    saved.push_back("ZUMPLEY_IDLE_SECONDS");
    const char* reason = "";
    b = platform::wayland::open_wayland_backend(&reason);
    ASSERT_NE(b, nullptr) << reason;
    if (!platform::wayland::wl_blank_idle_offered())
        GTEST_SKIP() << "this sway offers no ext_idle_notifier_v1 (later sway versions do)";
    for (const bool keyboard : {false, true}) {
        size_t notices = 0;
        for (int i = 0; i < 60 && !b->screen_blanked(); ++i)
            notices += pump(50ms, EventKind::BlankChanged).size();
        EXPECT_TRUE(b->screen_blanked()) << "not idle after a second without input";
        EXPECT_EQ(notices, 1u);
        if (keyboard)
            wltest::keyboard_key(input, "Shift_L");
        else
            wltest::pointer_move(input, 300 + notices, 300);
        notices = 0;
        for (int i = 0; i < 20 && b->screen_blanked(); ++i)
            notices += pump(50ms, EventKind::BlankChanged).size();
        EXPECT_FALSE(b->screen_blanked())
            << (keyboard ? "a key" : "a pointer move") << " did not end the idle";
        EXPECT_EQ(notices, 1u);
    }
}

// A dialog (a window with a caption) takes the keyboard when it is shown;
// keys come as virtual keys with the typed character and the modifiers.
TEST_F(WaylandBackend, AShownDialogTakesTheKeyboardAndKeysComeAsVirtualKeysAndCharacters) {
    const SurfaceId owner = show(Rect{100, 100, 160, 200}, kRed, {});
    platform::backend::SurfaceDesc desc{Rect{300, 200, 500, 300}, false, false, true, owner,
                                        "Zumpley - Option"};
    show(desc, kBlue);
    ASSERT_TRUE(wltest::keyboard_key(input, "Tab"));
    ASSERT_TRUE(wltest::keyboard_type(input, "a3"));
    ASSERT_TRUE(wltest::keyboard_type(input, "Q"));
    ASSERT_TRUE(wltest::keyboard_key(input, "Return"));
    ASSERT_TRUE(wltest::keyboard_key(input, "Escape"));
    std::vector<Event> downs;
    for (const Event& e : pump(500ms, EventKind::KeyDown))
        if (e.vkey != 0x10) downs.push_back(e);  // Shift itself
    struct Want {
        uint16_t vkey;
        uint32_t ch;
        uint8_t modifiers;
    } const wanted[] = {{0x09, '\t', 0}, {'A', 'a', 0},
                        {'3', '3', 0},   {'Q', 'Q', platform::backend::ModShift},
                        {0x0D, '\r', 0}, {0x1B, 0x1B, 0}};
    ASSERT_EQ(downs.size(), std::size(wanted)) << "the dialog did not get every key";
    for (size_t i = 0; i < downs.size(); ++i) {
        EXPECT_EQ(downs[i].vkey, wanted[i].vkey) << i;
        EXPECT_EQ(downs[i].ch, wanted[i].ch) << i;
        EXPECT_EQ(downs[i].modifiers, wanted[i].modifiers) << i;
    }
}

TEST_F(WaylandBackend, AHeldKeyRepeatsAsPressesAndStopsAtItsRelease) {
    const SurfaceId owner = show(Rect{100, 100, 160, 200}, kRed, {});
    platform::backend::SurfaceDesc desc{Rect{300, 200, 500, 300}, false, false, true, owner, "Zumpley"};
    show(desc, kBlue);
    wltest::virtual_keyboard_key(input.keyboard, input.time += 10, KEY_RIGHT, WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_display_flush(input.display);
    // sway's default: 600 ms before the first repeat, then 25 a second.
    const std::vector<Event> held = pump(1000ms, EventKind::KeyDown);
    wltest::virtual_keyboard_key(input.keyboard, input.time += 10, KEY_RIGHT, WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_flush(input.display);
    const std::vector<Event> after = pump(400ms);
    EXPECT_GE(held.size(), 5u) << "the held key did not repeat";
    EXPECT_LE(held.size(), 15u);
    for (const Event& e : held) EXPECT_EQ(e.vkey, 0x27);
    size_t presses_after_release = 0, releases = 0;
    for (const Event& e : after) {
        presses_after_release += e.kind == EventKind::KeyDown;
        releases += e.kind == EventKind::KeyUp;
    }
    EXPECT_EQ(releases, 1u);
    EXPECT_LE(presses_after_release, 1u) << "the key went on repeating after its release";
}

// A menu's grab: a press anywhere else comes to us (as on no surface of
// ours), so the menu can close; after the grab, such a press is not ours.
TEST_F(WaylandBackend, AMenuGrabTakesAPressOutsideTheMenu) {
    const SurfaceId owner = show(Rect{100, 100, 160, 200}, kRed, {});
    platform::backend::SurfaceDesc desc{Rect{300, 200, 400, 300}, true, true, false, owner, ""};
    const SurfaceId menu = show(desc, kBlue);
    b->grab_pointer(menu);
    pump(300ms);
    wltest::pointer_move(input, 600, 500);
    wltest::pointer_button(input, 1, true);
    wltest::pointer_button(input, 1, false);
    std::vector<Event> downs = pump(300ms, EventKind::ButtonDown);
    ASSERT_EQ(downs.size(), 1u) << "the press outside the menu did not come";
    EXPECT_EQ(downs[0].surface, 0u);
    EXPECT_EQ(downs[0].x, 600);
    EXPECT_EQ(downs[0].y, 500);
    // A press on the menu is the menu's, a press on the character the character's.
    wltest::pointer_move(input, 350, 250);
    wltest::pointer_button(input, 1, true);
    wltest::pointer_button(input, 1, false);
    wltest::pointer_move(input, 130, 150);
    wltest::pointer_button(input, 1, true);
    wltest::pointer_button(input, 1, false);
    downs = pump(300ms, EventKind::ButtonDown);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].surface, menu);
    EXPECT_EQ(downs[1].surface, owner);
    b->ungrab_pointer();
    b->set_visible(menu, false);
    pump(200ms);
    wltest::pointer_move(input, 600, 500);
    wltest::pointer_button(input, 1, true);
    wltest::pointer_button(input, 1, false);
    EXPECT_TRUE(pump(300ms, EventKind::ButtonDown).empty())
        << "a press on the desktop came to us after the grab";
}

// A socket file nobody listens on any more, as a copy that crashed leaves.
void leave_dead_socket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

TEST_F(WaylandBackend, QuitClosesTheCharactersSurfaceAndWaitsForThisCopyToEnd) {
    const SurfaceId character = show(Rect{100, 100, 160, 200}, kRed, {});
    platform::backend::SurfaceDesc menu_desc{Rect{0, 0, 50, 50}, true, true, false, character, ""};
    const SurfaceId menu = b->create_surface(menu_desc);
    const std::string folder = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/zumpley";
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string dead = folder + "/" + server.socket + "-999999.sock";
    const std::string other_display = folder + "/wayland-elsewhere-1.sock";
    leave_dead_socket(dead);
    leave_dead_socket(other_display);

    int found = -1, code = -1;
    std::thread asking([&] { code = platform::wayland::quit_wayland_copies(&found); });
    const std::vector<Event> closes = pump(2000ms, EventKind::CloseRequest);
    ASSERT_EQ(closes.size(), 1u) << "the quit request did not come as one close request";
    EXPECT_EQ(closes[0].surface, character);
    EXPECT_NE(closes[0].surface, menu);
    // This copy ends: its backend closes, and with it the connection the asking side waits on.
    platform::wayland::close_wayland_backend();
    b = nullptr;
    asking.join();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(dead)) << "a dead copy's socket was left";
    EXPECT_TRUE(std::filesystem::exists(other_display)) << "another display's socket was touched";
    std::filesystem::remove(other_display);
    // Nothing left to ask.
    EXPECT_EQ(platform::wayland::quit_wayland_copies(&found), 1);
    EXPECT_EQ(found, 0);
}

// A fractional scale (in 120ths, as the compositor gives it) is drawn at the
// nearest whole one: 1.5 and up as 2, below as 1; never below 1.
TEST(WaylandScale, AFractionalScaleIsDrawnAtTheNearestWholeOne) {
    struct Case {
        uint32_t given;
        int drawn;
    } const cases[] = {{60, 1},  {120, 1}, {150, 1}, {179, 1}, {180, 2},
                       {210, 2}, {240, 2}, {299, 2}, {300, 3}};
    for (const Case& c : cases) EXPECT_EQ(platform::wayland::wl_whole_scale(c.given), c.drawn) << c.given;
}

// The clipboard, with wl-copy and wl-paste as the other programs. A dialog
// of ours has the keyboard, as the Options dialog has while its fields are
// edited: the compositor tells the selection only to the client with the
// keyboard, and takes ours only with the serial of a press on our surfaces.
class WaylandClipboard : public WaylandBackend {
protected:
    void SetUp() override {
        WaylandBackend::SetUp();
        if (HasFatalFailure()) return;
        const SurfaceId owner = show(Rect{100, 100, 160, 200}, kRed, {});
        show(platform::backend::SurfaceDesc{Rect{300, 200, 500, 300}, false, false, true, owner,
                                            "Zumpley - Option"},
             kBlue);
        ASSERT_TRUE(wltest::keyboard_key(input, "Tab"));
        pump(100ms);
    }

    // Runs another program to its end while our events are handled (it may
    // be reading our clipboard); its status and output.
    x11test::CommandResult run(const std::vector<std::string>& argv) {
        x11test::CommandResult result;
        x11test::ChildProcess child;
        if (!sessiontest::start_child_in(child, argv, wltest::sway_environment(server))) return result;
        std::string line;
        for (const auto until = std::chrono::steady_clock::now() + 5s;
             child.out_fd >= 0 && std::chrono::steady_clock::now() < until;) {
            pump(5ms);
            while (x11test::read_line(child, line, 2ms)) result.out += line + "\n";
        }
        result.out += child.buffered;
        result.status = x11test::wait_child(child, 1s);
        x11test::kill_child(child);
        return result;
    }
    // wl-copy with these arguments, its text on its standard input; it stays
    // in the background serving it.
    void wl_copy(const std::string& input_text, const std::string& args = "") {
        const std::string script = "printf '%s' \"$1\" | wl-copy " + args + " >/dev/null 2>&1";
        ASSERT_EQ(run({"/bin/sh", "-c", script, "sh", input_text}).status, 0) << "wl-copy failed";
    }
    // What a paste brings, once the compositor has told us of the new
    // selection (`until` holds for it); the last answer after a while.
    template <typename Until> std::string paste_when(Until until, bool* got = nullptr) {
        std::string text;
        bool ok = false;
        for (int i = 0; i < 40; ++i) {
            pump(50ms);
            ok = b->clipboard_get(&text);
            if (until(ok, text)) break;
        }
        if (got) *got = ok;
        return text;
    }
    std::string paste_once(const std::string& expected) {
        return paste_when([&](bool ok, const std::string& text) { return ok && text == expected; });
    }
};

TEST_F(WaylandClipboard, ACopiedTextGoesToWlPasteInEachTextTypeAndIsPastedFromOurOwnCopy) {
    const std::string text = "Zumpley \xc3\xbc 11";
    ASSERT_TRUE(b->clipboard_set(text.data(), text.size()));
    pump(100ms);
    const struct {
        const char* type;
        std::string expected;
    } cases[] = {{"text/plain;charset=utf-8", text},
                 {"UTF8_STRING", text},
                 {"TEXT", text},
                 {"text/plain", text},
                 {"STRING", "Zumpley \xfc 11"}};  // Latin-1
    for (const auto& c : cases) {
        const x11test::CommandResult r = run({"wl-paste", "-n", "-t", c.type});
        EXPECT_EQ(r.status, 0) << c.type;
        EXPECT_EQ(r.out, c.expected) << c.type;
    }
    const std::string types = run({"wl-paste", "-l"}).out;
    for (const auto& c : cases) EXPECT_NE(types.find(std::string(c.type) + "\n"), std::string::npos) << types;
    // Our own copy, without asking the compositor (which would wait on us).
    std::string pasted;
    EXPECT_TRUE(b->clipboard_get(&pasted));
    EXPECT_EQ(pasted, text);
}

TEST_F(WaylandClipboard, WlCopysTextIsPastedAndNoTextPastesNothing) {
    std::string pasted = "left over";
    EXPECT_FALSE(b->clipboard_get(&pasted)) << "an empty clipboard pasted something";
    EXPECT_EQ(pasted, "");
    // Ours first, then another program takes the clipboard from us.
    ASSERT_TRUE(b->clipboard_set("ours", 4));
    pump(100ms);
    const std::string theirs = "h\xc3\xa9llo\nline two";
    wl_copy(theirs);
    EXPECT_EQ(paste_once(theirs), theirs);
    // A picture is no text.
    wl_copy("\x89PNG", "-t image/png");
    bool got = true;
    paste_when([](bool ok, const std::string&) { return !ok; }, &got);
    EXPECT_FALSE(got) << "a picture was pasted as text";
    // Our empty copy empties it for every program.
    wl_copy("25");
    ASSERT_EQ(paste_once("25"), "25");
    // With no press since wl-copy took it the compositor refuses ours: the
    // text that stays on the clipboard is what a paste brings.
    EXPECT_FALSE(b->clipboard_set("refused", 7)) << "a refused copy looks taken";
    EXPECT_EQ(paste_once("25"), "25");
    // A press after wl-copy's: the compositor takes no older one.
    ASSERT_TRUE(wltest::keyboard_key(input, "Tab"));
    pump(100ms);
    ASSERT_TRUE(b->clipboard_set(nullptr, 0));
    pump(200ms);
    EXPECT_FALSE(b->clipboard_get(&pasted));
    EXPECT_NE(run({"wl-paste", "-n"}).status, 0) << "wl-paste still found a text";
}

TEST_F(WaylandClipboard, ALargeTextGoesWholeAndComesInUpToAMebibyte) {
    std::string ours(700000, 'x');
    for (size_t i = 0; i < ours.size(); i += 97) ours[i] = char('a' + i % 26);
    ASSERT_TRUE(b->clipboard_set(ours.data(), ours.size()));
    pump(100ms);
    const x11test::CommandResult r = run({"wl-paste", "-n"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), ours.size());
    EXPECT_TRUE(r.out == ours) << "the text came changed";
    // 1.5 MiB from another program: the first MiB is taken.
    ASSERT_EQ(
        run({"/bin/sh", "-c", "head -c 1572864 /dev/zero | tr '\\0' z | wl-copy >/dev/null 2>&1"}).status, 0);
    const std::string pasted =
        paste_when([](bool ok, const std::string& text) { return ok && text.size() > 100; });
    EXPECT_EQ(pasted.size(), size_t(1) << 20);
    EXPECT_EQ(pasted.find_first_not_of('z'), std::string::npos);
}

class WaylandBackendAtScaleTwo : public WaylandBackend {
protected:
    int scale() override { return 2; }
};

TEST_F(WaylandBackendAtScaleTwo, EveryPixelIsATwoByTwoBlockAndTheShapeScalesWithIt) {
    const x11test::Screenshot before = shot();
    const std::vector<Rect> shape{{0, 0, 30, 20}, {0, 20, 60, 40}};
    const SurfaceId id = show(Rect{100, 80, 160, 120}, kRed, shape);
    // One program pixel of another colour, at (5, 25) of the surface.
    pixels[25 * 60 + 5] = kBlue;
    b->present(id, platform::backend::PixelView{pixels.data(), 60, 40, 60}, Rect{5, 25, 6, 26});
    pump(200ms);
    const x11test::Screenshot after = shot();
    ASSERT_EQ(after.width, 800);
    const int x0 = 200, y0 = 160;  // the surface's corner in device pixels
    EXPECT_EQ(after.at(x0, y0), kRed);
    EXPECT_EQ(after.at(x0 + 59, y0 + 39), kRed);
    EXPECT_EQ(after.at(x0 + 60, y0), before.at(x0 + 60, y0)) << "the see-through part is drawn";
    EXPECT_EQ(after.at(x0 + 119, y0 + 79), kRed);
    EXPECT_EQ(after.at(x0 + 120, y0 + 79), before.at(x0 + 120, y0 + 79));
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(after.at(x0 + 10 + dx, y0 + 50 + dy), kBlue);
    EXPECT_EQ(after.at(x0 + 12, y0 + 50), kRed);
    EXPECT_EQ(after.at(x0 + 10, y0 + 52), kRed);
}

}  // namespace
