// Painting into window surfaces, the composed screen, erasing and shapes.
#include "recorder.h"

#include "backend.h"
#include "headless/desktop.h"

#include <vector>

namespace {

// Checks the pixels of the composed screen after windows paint, overlap, move and take shapes. A
// test gives a window a colour with paint_solid, has it painted through UpdateWindow or pump, and
// compares zh_pixel with that colour or with the wallpaper, while seen tells how many paints ran
// and in what order. Two tests go below the window layer: one reads the screen straight from the
// headless backend, the other installs a wrapped backend table and puts the headless one back at
// its end.
class Paint : public Desktop {};

// Only recorded messages count, so tests put WM_PAINT in recorded_messages before the window is
// made.
int count_of(HWND w, UINT message) {
    int n = 0;
    for (const Seen& s : seen)
        if (s.window == w && s.message == message) ++n;
    return n;
}

TEST_F(Paint, UpdateWindowPaintsAtOnce) {
    recorded_messages = {WM_PAINT};
    HWND w = make_window("Recorder", 50, 40, 30, 20);
    paint_solid(w, RGB(200, 0, 0));
    UpdateWindow(w);
    EXPECT_EQ(count_of(w, WM_PAINT), 1);
    // The window covers x 50 to 79 and y 40 to 59, so these are its first and last pixels and
    // 80,60 is just past its corner.
    EXPECT_EQ(zh_pixel(50, 40), RGB(200, 0, 0));
    EXPECT_EQ(zh_pixel(79, 59), RGB(200, 0, 0));
    EXPECT_EQ(zh_pixel(80, 60), RGB(0, 128, 128));  // the wallpaper beside it

    paint_solid(w, RGB(0, 0, 210));
    // UpdateWindow sends a paint only while some part is invalid. This call provides that, and the
    // paint then validates the window, so the third UpdateWindow leaves the count at 2.
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(count_of(w, WM_PAINT), 2);
    EXPECT_EQ(zh_pixel(60, 50), RGB(0, 0, 210));
    UpdateWindow(w);  // valid now: nothing more
    EXPECT_EQ(count_of(w, WM_PAINT), 2);
}

TEST_F(Paint, RepeatedInvalidationGivesOnePaint) {
    recorded_messages = {WM_PAINT};
    HWND w = make_window("Recorder", 0, 0, 30, 20);
    paint_solid(w, RGB(1, 2, 3));
    // Uses up the paint owed since creation, so the count covers only the three invalidations
    // below.
    pump();
    seen.clear();
    RECT a{0, 0, 5, 5}, b{10, 10, 20, 20};
    // The areas gather in one update region, and WM_PAINT is made from it when the queue is read,
    // so three calls still give a single paint.
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    InvalidateRect(w, nullptr, FALSE);
    pump();
    EXPECT_EQ(count_of(w, WM_PAINT), 1);
}

TEST_F(Paint, ClassWithoutBrushIsNeverErased) {
    struct Case {
        const char* cls;
        COLORREF after;
    };
    // The first class has no background brush, so the old red stays; the second has a white one,
    // which covers it.
    const Case cases[] = {{"Recorder", RGB(200, 0, 0)}, {"RecorderDbl", RGB(255, 255, 255)}};
    for (const Case& c : cases) {
        HWND w = make_window(c.cls, 10, 10, 20, 20);
        paint_solid(w, RGB(200, 0, 0));
        UpdateWindow(w);
        ASSERT_EQ(zh_pixel(15, 15), RGB(200, 0, 0));
        // -1 is neither TRUE nor FALSE, so a paint that never came would fail the check.
        BOOL erase_flag = -1;
        // The hook draws nothing itself, so whatever colour shows afterwards is the work of the
        // erase alone.
        on_message = [&](HWND h, UINT m, WPARAM, LPARAM) {
            if (h != w || m != WM_PAINT) return false;
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            erase_flag = ps.fErase;
            EndPaint(h, &ps);
            return true;
        };
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
        EXPECT_EQ(zh_pixel(15, 15), c.after) << c.cls;
        // BeginPaint sets fErase when the background was to be erased but was not: TRUE without a
        // brush, FALSE once the white has been laid down.
        EXPECT_EQ(erase_flag, c.after == RGB(200, 0, 0) ? TRUE : FALSE) << c.cls;
        on_message = nullptr;
        DestroyWindow(w);
    }
}

TEST_F(Paint, ZOrderDecidesWhatShowsAndTopmostStaysAbove) {
    HWND top = make_window("Recorder", 0, 0, 40, 40, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    paint_solid(top, RGB(255, 0, 0));
    // The windows overlap from 20 to 39 both ways: 30,30 lies in both, 50,50 only in this one and
    // 10,10 only in the topmost one.
    HWND later = make_window("Recorder", 20, 20, 40, 40);
    paint_solid(later, RGB(0, 255, 0));
    pump();
    EXPECT_EQ(zh_pixel(30, 30), RGB(255, 0, 0));  // topmost over the newer window
    EXPECT_EQ(zh_pixel(50, 50), RGB(0, 255, 0));
    // No messages are pumped before the reads, so the uncovered pixels come from the other
    // window's kept picture and the wallpaper, not from a new paint.
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(zh_pixel(30, 30), RGB(0, 255, 0));
    EXPECT_EQ(zh_pixel(10, 10), RGB(0, 128, 128));
}

TEST_F(Paint, MovingKeepsTheContentAndShowsWhatWasBelow) {
    HWND w = make_window("Recorder", 0, 0, 20, 20);
    paint_solid(w, RGB(9, 9, 9));
    pump();
    // Checked without pumping, so the colour at the new place is content carried along. The bottom
    // is 50 + 20 = 70, the first row outside the window.
    MoveWindow(w, 100, 50, 20, 20, TRUE);
    EXPECT_EQ(zh_pixel(105, 55), RGB(9, 9, 9));
    EXPECT_EQ(zh_pixel(5, 5), RGB(0, 128, 128));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 70);
}

TEST_F(Paint, ShapeDecidesWhatShows) {
    HWND w = make_window("Recorder", 0, 0, 40, 40);
    paint_solid(w, RGB(255, 255, 0));
    pump();
    HRGN shape = CreateRectRgn(0, 0, 20, 40);
    HRGN extra = CreateRectRgn(30, 30, 40, 40);
    // The union is written into shape, so extra can be deleted at once. shape itself must be left
    // alone after SetWindowRgn succeeds, because the window owns it then.
    CombineRgn(shape, shape, extra, RGN_OR);
    DeleteObject(extra);
    EXPECT_NE(SetWindowRgn(w, shape, TRUE), 0);
    pump();
    EXPECT_EQ(zh_pixel(10, 10), RGB(255, 255, 0));
    EXPECT_EQ(zh_pixel(25, 10), RGB(0, 128, 128));
    EXPECT_EQ(zh_pixel(35, 35), RGB(255, 255, 0));
    auto windows = zh_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0].shaped);
    // Banded: rows 0-29 one strip, rows 30-39 two.
    EXPECT_EQ(windows[0].shape.size(), 3u);
}

// The same shape set again each tick, a new one, and a window grown under
// its shape: the screen follows every change, and each handle given is owned.
TEST_F(Paint, AShapeSetAgainChangedOrOverAGrownWindowShowsAsSet) {
    HWND w = make_window("Recorder", 0, 0, 40, 40);
    paint_solid(w, RGB(255, 255, 0));
    pump();
    HRGN first = CreateRectRgn(0, 0, 20, 60);  // reaches below the window
    ASSERT_NE(SetWindowRgn(w, first, TRUE), 0);
    pump();
    // Even if setting an equal area calls for no redraw, the window must still take this handle
    // and free the one before.
    HRGN again = CreateRectRgn(0, 0, 20, 60);  // equal area, another handle
    ASSERT_NE(SetWindowRgn(w, again, TRUE), 0);
    pump();
    EXPECT_FALSE(DeleteObject(first));  // freed though nothing changed
    EXPECT_EQ(zh_pixel(10, 10), RGB(255, 255, 0));
    EXPECT_EQ(zh_pixel(30, 10), RGB(0, 128, 128));
    ASSERT_EQ(zh_windows()[0].shape.size(), 1u);

    ASSERT_NE(SetWindowRgn(w, CreateRectRgn(20, 0, 40, 40), TRUE), 0);
    pump();
    EXPECT_EQ(zh_pixel(10, 10), RGB(0, 128, 128));
    EXPECT_EQ(zh_pixel(30, 10), RGB(255, 255, 0));
    EXPECT_FALSE(DeleteObject(again));

    // Taller, under a shape that already reached there: the new rows show
    // through it, the rest stays clipped.
    ASSERT_NE(SetWindowRgn(w, CreateRectRgn(0, 0, 20, 60), TRUE), 0);
    // The window grows from 40 to 60 rows while the region stays 20 columns wide. 10,50 is a new
    // row inside it and shows blue; 30,50 is outside and stays wallpaper.
    MoveWindow(w, 0, 0, 40, 60, TRUE);
    paint_solid(w, RGB(0, 0, 255));
    pump();
    EXPECT_EQ(zh_pixel(10, 50), RGB(0, 0, 255));
    EXPECT_EQ(zh_pixel(30, 50), RGB(0, 128, 128));
    EXPECT_EQ(zh_pixel(30, 10), RGB(0, 128, 128));
}

TEST_F(Paint, SetWindowRgnOwnsTheRegionAndFreesThePreviousOne) {
    HWND w = make_window("Recorder", 0, 0, 40, 40);
    HRGN first = CreateRectRgn(0, 0, 10, 10);
    HRGN second = CreateRectRgn(0, 0, 20, 20);
    SetWindowRgn(w, first, FALSE);
    SetWindowRgn(w, second, FALSE);
    EXPECT_FALSE(DeleteObject(first));  // already freed by the window
    // GetWindowRgn fills a region that already exists, so an empty one is made for it. This copy
    // belongs to the test, which deletes it; its right edge of 20 tells the second region from the
    // first.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(w, copy), SIMPLEREGION);
    RECT box;
    GetRgnBox(copy, &box);
    EXPECT_EQ(box.right, 20);
    DeleteObject(copy);
    SetWindowRgn(w, nullptr, FALSE);  // back to the plain rectangle
    EXPECT_FALSE(DeleteObject(second));
    EXPECT_FALSE(zh_windows()[0].shaped);
}

TEST_F(Paint, ChildPaintsIntoItsParentAfterIt) {
    recorded_messages = {WM_PAINT};
    HWND parent = make_window("Recorder", 10, 10, 100, 80);
    paint_solid(parent, RGB(100, 100, 100));
    // A child's position counts from the parent's client area: 10 + 20 and 10 + 30 put it at
    // screen x 30 to 39 and y 40 to 49, so 40,50 is parent again.
    HWND child = make_window("Recorder", 20, 30, 10, 10, WS_CHILD | WS_VISIBLE, 0, parent);
    paint_solid(child, RGB(0, 0, 255));
    pump();
    EXPECT_EQ(zh_pixel(15, 15), RGB(100, 100, 100));
    EXPECT_EQ(zh_pixel(30, 40), RGB(0, 0, 255));
    EXPECT_EQ(zh_pixel(40, 50), RGB(100, 100, 100));
    std::vector<HWND> order;
    for (const Seen& s : seen) order.push_back(s.window);
    // The order matters because both draw on the same area: a parent painted last would cover its
    // child.
    EXPECT_EQ(order, (std::vector<HWND>{parent, child}));
    // A parent repaint covers the child, which then repaints over it.
    seen.clear();
    InvalidateRect(parent, nullptr, FALSE);
    UpdateWindow(parent);
    EXPECT_EQ(zh_pixel(30, 40), RGB(0, 0, 255));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Paint, DisplayContextReadsTheComposedScreen) {
    HWND w = make_window("Recorder", 100, 100, 20, 20);
    paint_solid(w, RGB(10, 200, 30));
    pump();
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 30, 1);
    SelectObject(mem, bmp);
    // Copies screen x 90 to 119 of row 110, so memory x 5 is screen 95, left of the window, and x
    // 15 is screen 105, inside it.
    BitBlt(mem, 0, 0, 30, 1, screen, 90, 110, SRCCOPY);
    EXPECT_EQ(GetPixel(mem, 5, 0), RGB(0, 128, 128));
    EXPECT_EQ(GetPixel(mem, 15, 0), RGB(10, 200, 30));
    // The context goes first, since a bitmap still selected into one cannot be deleted.
    DeleteDC(mem);
    DeleteObject(bmp);
    DeleteDC(screen);
}

// A read across the screen's corner: black outside the screen, the window
// through its shape, the window below elsewhere, the row padding untouched.
TEST_F(Paint, ScreenReadComposesInZOrderThroughShapesAndIsBlackOffScreen) {
    HWND below = make_window("Recorder", -5, -5, 20, 20);
    paint_solid(below, RGB(200, 0, 0));
    HWND above = make_window("Recorder", 5, 5, 20, 20, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    paint_solid(above, RGB(0, 0, 200));
    // Cuts the upper window to its left half, screen x 5 to 14 and y 5 to 24.
    SetWindowRgn(above, CreateRectRgn(0, 0, 10, 20), TRUE);
    pump();
    // The read starts 10 pixels above and left of the screen. Each row has 50 entries for 40
    // pixels, and the guard value in the last 10 reveals a write past the width.
    const int x0 = -10, y0 = -10, w = 40, h = 40, stride = 50;
    const std::uint32_t guard = 0xAB123456u;
    std::vector<std::uint32_t> out(static_cast<size_t>(stride) * h, guard);
    ASSERT_TRUE(platform::headless::headless_backend().read_screen(x0, y0, w, h, out.data(), stride));
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x) {
            int sx = x0 + x, sy = y0 + y;
            std::uint32_t want;
            // The first match wins, from front to back, so 7,7, which lies in both windows, must
            // be blue. These pixels hold red in the high byte, unlike COLORREF: RGB(200, 0, 0) is
            // 0xC80000 here.
            if (x >= w)
                want = guard;
            else if (sx < 0 || sy < 0)
                want = 0;
            else if (sx >= 5 && sx < 15 && sy >= 5 && sy < 25)
                want = 0x0000C8u;
            else if (sx < 15 && sy < 15)
                want = 0xC80000u;
            else
                want = 0x008080u;
            if (out[static_cast<size_t>(y) * stride + x] != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(zh_pixel(20, 10), RGB(0, 128, 128));  // outside the shape: the wallpaper
    EXPECT_EQ(zh_pixel(10, 20), RGB(0, 0, 200));
    EXPECT_EQ(zh_pixel(-1, 3), RGB(0, 0, 0));
}

TEST_F(Paint, CaptionedWindowDrawsItsFrameAndClientInside) {
    HWND w = make_window("Recorder", 10, 10, 120, 80, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    paint_solid(w, RGB(1, 1, 1));
    pump();
    RECT c;
    GetClientRect(w, &c);
    // The frame takes 3 pixels on each side, so the width is 120 - 6 = 114. The caption comes off
    // the height only, and the client area starts at 10 + 3 = 13 across.
    EXPECT_EQ(c.right, 120 - 6);
    EXPECT_EQ(c.bottom, 80 - 6 - GetSystemMetrics(SM_CYCAPTION));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 13);
    EXPECT_EQ(origin.y, 13 + GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(zh_pixel(origin.x, origin.y), RGB(1, 1, 1));
    EXPECT_EQ(zh_pixel(20, 16), GetSysColor(COLOR_ACTIVECAPTION));  // active caption bar
    EXPECT_EQ(zh_pixel(10, 10), GetSysColor(COLOR_3DLIGHT));        // outer frame edge
}

}  // namespace

namespace {

TEST_F(Paint, WallpaperPictureShowsWhereNoWindowIs) {
    std::vector<std::uint32_t> picture(400 * 300);
    // The setter gets a bare pointer, so the picture needs a pixel for the whole 400 by 300
    // screen. Red repeats after 255: column 300 gives 44.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            picture[static_cast<size_t>(y) * 400 + x] =
                static_cast<std::uint32_t>(((x & 0xFF) << 16) | (y & 0xFF));
    zh_set_wallpaper_pixels(picture.data());
    HWND w = make_window("Recorder", 10, 10, 20, 20);
    paint_solid(w, RGB(1, 2, 3));
    pump();
    EXPECT_EQ(zh_pixel(5, 7), RGB(5, 0, 7));  // red from x, blue from y
    EXPECT_EQ(zh_pixel(15, 15), RGB(1, 2, 3));
    EXPECT_EQ(zh_pixel(-1, 0), RGB(0, 0, 0));  // off the screen
    EXPECT_EQ(zh_pixel(400, 0), RGB(0, 0, 0));
    std::vector<std::uint32_t> screen = zh_screen();
    ASSERT_EQ(screen.size(), 400u * 300u);
    // The index is row times 400 plus column, so this is x 5, y 7, packed as 0x050007.
    EXPECT_EQ(screen[7 * 400 + 5], picture[7 * 400 + 5]);
    EXPECT_EQ(screen[15 * 400 + 15], 0x010203u);
}

// The headless desktop, its presents counted (with the colour of the first
// pixel of each) and one exposure of the last surface made reported when armed,
// as the X11 backend reports a new shape's.
struct Exposing {
    // The state is static because the lambdas put into the table capture nothing and have no
    // object to keep it in.
    static inline platform::backend::Backend table{};
    static inline platform::backend::SurfaceId surface = 0;
    static inline bool armed = false;
    static inline std::vector<uint32_t> presented;
    static void install() {
        // Starting from a full copy keeps every entry that is not replaced below working as
        // before.
        table = platform::headless::headless_backend();
        surface = 0;
        armed = false;
        presented.clear();
        // Notes the id while passing it on, so with several windows the exposure would go to the
        // one whose surface was made last.
        table.create_surface = [](const platform::backend::SurfaceDesc& d) {
            return surface = platform::headless::headless_backend().create_surface(d);
        };
        table.present = [](platform::backend::SurfaceId id, const platform::backend::PixelView& pixels,
                           const platform::backend::Rect& dirty) {
            // Noted before the call is forwarded. The mask drops the top byte, so a blue of 210 is
            // kept as 0x0000d2.
            presented.push_back(pixels.pixels[0] & 0xffffffu);
            platform::headless::headless_backend().present(id, pixels, dirty);
        };
        table.wait_event = [](uint64_t deadline, platform::backend::Event* out) {
            if (!armed) return platform::headless::headless_backend().wait_event(deadline, out);
            // Disarmed before the event is returned, so one arming gives one exposure and later
            // waits go to the headless backend.
            armed = false;
            *out = platform::backend::Event{};
            out->kind = platform::backend::EventKind::Exposed;
            out->surface = surface;
            return true;
        };
        platform::backend::install(&table);
    }
};

// An exposure that comes while a paint is due joins that paint: the surface
// goes to the display once, with its new picture, not first with the old
// one. With no paint due it is presented at once.
TEST_F(Paint, AnExposureWhileAPaintIsDueIsPresentedByThatPaintOnly) {
    // Has to come before the window is made, or its surface id would not be noted.
    Exposing::install();
    HWND w = make_window("Recorder", 50, 40, 30, 20);
    paint_solid(w, RGB(200, 0, 0));
    pump();
    ASSERT_NE(Exposing::surface, 0u);

    Exposing::presented.clear();
    paint_solid(w, RGB(0, 0, 210));
    InvalidateRect(w, nullptr, FALSE);
    // Armed after the invalidation, so the pump meets the exposure with a paint already due.
    Exposing::armed = true;
    pump();
    EXPECT_FALSE(Exposing::armed) << "the exposure was never taken";
    // The whole list is compared: an extra present of the old red would add 0xc80000 ahead of the
    // blue.
    EXPECT_EQ(Exposing::presented, (std::vector<uint32_t>{0x0000d2u})) << "the old picture went first";
    EXPECT_EQ(zh_pixel(60, 50), RGB(0, 0, 210));

    Exposing::presented.clear();
    // Nothing is invalid this time, so the one present counted below can only come from the
    // exposure.
    Exposing::armed = true;
    pump();
    EXPECT_EQ(Exposing::presented.size(), 1u) << "an exposure with no paint due was not presented";
    // The installed table outlasts the test, so later ones would otherwise still run through the
    // wrapper.
    platform::backend::install(&platform::headless::headless_backend());
}

}  // namespace
