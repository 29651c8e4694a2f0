// The least an X client can do for a character like ours: a 60 x 100 window,
// and at every 150 ms tick a new shape (the next cell of the mask sheet, as
// YX-banded rectangles), a move of 3 pixels and a new 24 KB picture (through
// shared memory where the server offers it), sent in one flush, asking for no
// events back. Nothing else is computed, so its CPU and the X server's while
// it runs are what the requests themselves cost on this machine. Naming some
// of the three requests sends only those.
//   least_client MASK_SHEET.bmp [shape] [move] [picture]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

constexpr int cell_width = 60, cell_height = 100;
constexpr long tick_ns = 150'000'000;

struct Sheet {
    int width = 0, height = 0, stride = 0;
    std::vector<uint8_t> rows;  // bottom-up, as stored
    // The bottom row is stored first, so y is flipped, and the leftmost pixel is the top bit of
    // its byte: x = 10 reads byte 1 shifted right by 5. Nothing is range-checked here; callers
    // keep x and y inside the sheet.
    bool inside(int x, int y) const {
        const uint8_t byte = rows[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride) +
                                  static_cast<size_t>(x / 8)];
        return (byte >> (7 - x % 8)) & 1;
    }
};

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters. The
// top byte is widened to unsigned first because 128 or more shifted by 24 does not fit an int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// An uncompressed, bottom-up 1-bit BMP whose palette entry 1 is the inside.
bool read_sheet(const char* path, Sheet& sheet) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::vector<uint8_t> file;
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        file.insert(file.end(), buffer, buffer + n);
    std::fclose(f);
    // The two BMP headers take 14 + 40 bytes, so every fixed field read below lies inside the
    // buffer.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
    const uint32_t offset = le32(&file[10]);
    sheet.width = static_cast<int>(le32(&file[18]));
    sheet.height = static_cast<int>(le32(&file[22]));
    // A top-down BMP stores a negative height and is refused here, which lets inside() assume
    // bottom-up rows.
    if (file[28] != 1 || le32(&file[30]) != 0 || sheet.width <= 0 || sheet.height <= 0) return false;
    // Rows are padded to 32 bits: a width of 60 gives 91 / 32 = 2 words, or 8 bytes.
    sheet.stride = (sheet.width + 31) / 32 * 4;
    const size_t size = static_cast<size_t>(sheet.stride) * static_cast<size_t>(sheet.height);
    // The offset is compared first so that the unsigned subtraction cannot wrap around.
    if (offset > file.size() || file.size() - offset < size) return false;
    sheet.rows.assign(file.begin() + offset, file.begin() + offset + static_cast<ptrdiff_t>(size));
    return true;
}

// The cell's silhouette as YX-banded rectangles: rows with the same runs
// one after another make one band.
void cell_shape(const Sheet& sheet, int cell, std::vector<XRectangle>& out) {
    out.clear();
    const int columns = sheet.width / cell_width;
    // Cells count left to right, then down: with 10 columns, cell 13 starts at x 180, y 100.
    const int x0 = cell % columns * cell_width, y0 = cell / columns * cell_height;
    std::vector<XRectangle> above;
    size_t band_start = 0;
    for (int y = 0; y < cell_height; ++y) {
        std::vector<XRectangle> row;
        for (int x = 0; x < cell_width;) {
            if (!sheet.inside(x0 + x, y0 + y)) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < cell_width && sheet.inside(x0 + x, y0 + y)) ++x;
            // Coordinates are relative to the cell, not the sheet, because they are handed to the
            // server as window coordinates.
            row.push_back(XRectangle{short(left), short(y), static_cast<unsigned short>(x - left), 1});
        }
        // Only x and width are compared, since y always differs. An empty row never matches, so a
        // gap ends the band and the next filled row starts a new one.
        const bool same =
            !row.empty() && row.size() == above.size() &&
            std::equal(row.begin(), row.end(), above.begin(), [](const XRectangle& a, const XRectangle& b) {
                return a.x == b.x && a.width == b.width;
            });
        if (same) {
            // Everything from band_start on belongs to the current band and grows together: two
            // runs repeated over 5 rows stay two rectangles of height 5 instead of becoming ten.
            for (size_t i = band_start; i < out.size(); ++i) ++out[i].height;
        } else {
            band_start = out.size();
            out.insert(out.end(), row.begin(), row.end());
        }
        above = row;
    }
}

timespec add_ns(timespec t, long ns) {
    t.tv_nsec += ns;
    // Carries whole seconds so that tv_nsec stays below one second: 0.9 s plus 150 ms becomes 1 s
    // and 50,000,000 ns.
    while (t.tv_nsec >= 1'000'000'000) {
        t.tv_nsec -= 1'000'000'000;
        ++t.tv_sec;
    }
    return t;
}

// Zero or negative once t has passed, which ends the wait in main. t must come from the monotonic
// clock too.
long ns_until(const timespec& t) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (t.tv_sec - now.tv_sec) * 1'000'000'000L + (t.tv_nsec - now.tv_nsec);
}

bool attach_failed = false;

// Stands in for Xlib's default error handler, which would end the program; here a refused attach
// only sets the flag.
int on_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

// Events are read just to be thrown away. Left on the connection, they would make every ppoll in
// main return at once and turn the wait into a busy loop.
void drain(Display* display) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Sheet sheet;
    // With the sheet alone all three requests are on; with more words they start off and each word
    // switches its own on. One unknown word is enough to get the usage text.
    bool shape_each = argc == 2, move_each = argc == 2, picture_each = argc == 2, understood = argc >= 2;
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        shape_each |= word == "shape";
        move_each |= word == "move";
        picture_each |= word == "picture";
        understood &= word == "shape" || word == "move" || word == "picture";
    }
    if (!understood || !read_sheet(argv[1], sheet)) {
        std::fprintf(stderr,
                     "usage: least_client MASK_SHEET.bmp [shape] [move] [picture]\n"
                     "  MASK_SHEET.bmp: an uncompressed 1-bit BMP\n");
        return 2;
    }
    const int cells = (sheet.width / cell_width) * (sheet.height / cell_height);
    std::vector<std::vector<XRectangle>> shapes;
    for (int cell = 0; cell < cells; ++cell) {
        std::vector<XRectangle> shape;
        cell_shape(sheet, cell, shape);
        // Blank cells are dropped because an empty shape would leave nothing of the window
        // visible. An index into shapes is therefore not always a cell number.
        if (!shape.empty()) shapes.push_back(shape);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || shapes.empty()) {
        std::fprintf(stderr, "least_client: no display, or no cell in the sheet\n");
        return 1;
    }
    int event_base = 0, error_base = 0;
    if (!XShapeQueryExtension(display, &event_base, &error_base)) {
        std::fprintf(stderr, "least_client: the X server has no shape extension\n");
        return 1;
    }
    XSetWindowAttributes attrs{};
    // The window manager is bypassed, so it neither frames the window nor intercepts the moves.
    // Without a background the server paints nothing of its own when the window is exposed.
    attrs.override_redirect = True;
    attrs.background_pixmap = None;
    attrs.event_mask = ButtonPressMask;
    int x = 100;
    const int y = 100;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), x, y, cell_width, cell_height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap | CWEventMask, &attrs);
    const int screen = DefaultScreen(display);
    // The largest x that keeps the whole window on the screen, 1860 on one 1920 wide.
    const int right = DisplayWidth(display, screen) - cell_width;
    std::vector<uint32_t> pixels(size_t{cell_width} * cell_height);
    // The image wraps the memory of pixels without copying it, so the vector must keep its size
    // while the image is in use.
    XImage* image = XCreateImage(display, DefaultVisual(display, screen),
                                 static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), cell_width, cell_height, 32, 0);
    // The pictures are filled as one uint32_t per pixel, which fits no other pixel size.
    if (image == nullptr || image->bits_per_pixel != 32) {
        std::fprintf(stderr, "least_client: the screen has no 32-bit pixels\n");
        return 1;
    }
    const GC gc = XCreateGC(display, window, 0, nullptr);
    // The picture in shared memory when the server can attach it; else sent
    // through the connection. The attach is checked by a round trip.
    XShmSegmentInfo segment{};
    XImage* shared = nullptr;
    if (XShmQueryExtension(display)) {
        shared = XShmCreateImage(display, DefaultVisual(display, screen),
                                 static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, nullptr,
                                 &segment, cell_width, cell_height);
        segment.shmid =
            shared ? shmget(IPC_PRIVATE, size_t{cell_width} * cell_height * 4, IPC_CREAT | 0600) : -1;
        segment.shmaddr = segment.shmid >= 0 ? static_cast<char*>(shmat(segment.shmid, nullptr, 0)) : nullptr;
        // Marked for removal at once, so the kernel frees the segment when the last process
        // detaches, even after a kill. Linux still lets the server attach it by id afterwards.
        if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
        // The picture is copied in one memcpy, which is right only if the rows are packed at 240
        // bytes without padding.
        if (shared && segment.shmaddr && segment.shmaddr != reinterpret_cast<char*>(-1) &&
            shared->bytes_per_line == cell_width * 4) {
            shared->data = segment.shmaddr;
            segment.readOnly = False;
            attach_failed = false;
            const auto previous = XSetErrorHandler(on_attach_error);
            XShmAttach(display, &segment);
            // A refusal arrives asynchronously. Waiting for the server here makes it reach
            // on_attach_error before the previous handler is put back.
            XSync(display, False);
            XSetErrorHandler(previous);
            if (attach_failed) shared = nullptr;
        } else {
            shared = nullptr;
        }
    }
    // Set before mapping, so the window never shows as a full rectangle.
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, shapes[0].data(), int(shapes[0].size()),
                            ShapeSet, YXBanded);
    XMapWindow(display, window);
    XFlush(display);

    const int fd = ConnectionNumber(display);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    size_t frame = 0;
    int step = 3;
    for (;;) {
        // Counted from the previous deadline, not from the present time, so small delays do not
        // add up. After a long delay the overdue ticks follow one another without waiting.
        next = add_ns(next, tick_ns);
        // The wait can end early when the server sends something, so the remaining time is worked
        // out again on every pass.
        for (long ns; (ns = ns_until(next)) > 0;) {
            const timespec wait{ns / 1'000'000'000L, ns % 1'000'000'000L};
            pollfd p{fd, POLLIN, 0};
            if (ppoll(&p, 1, &wait, nullptr) > 0) drain(display);
        }
        frame = (frame + 1) % shapes.size();
        if (shape_each) {
            std::vector<XRectangle>& shape = shapes[frame];
            XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, shape.data(), int(shape.size()),
                                    ShapeSet, YXBanded);
        }
        if (move_each) {
            // Turns round before leaving the screen: with right at 1860 and x at 1858, 1861 is too
            // far, so step becomes -3 and x 1855.
            if (x + step < 0 || x + step > right) step = -step;
            x += step;
            XMoveWindow(display, window, x, y);
        }
        if (picture_each) {
            // The colour follows the frame number, so with two or more shapes each picture differs
            // from the one before.
            std::fill(pixels.begin(), pixels.end(), 0x00203040u + static_cast<uint32_t>(frame));
            if (shared != nullptr) {
                std::memcpy(shared->data, pixels.data(), pixels.size() * sizeof(uint32_t));
                // The final False asks for no completion event, so no reply comes back for each
                // picture.
                XShmPutImage(display, window, gc, shared, 0, 0, 0, 0, cell_width, cell_height, False);
            } else {
                XPutImage(display, window, gc, image, 0, 0, 0, 0, cell_width, cell_height);
            }
        }
        XFlush(display);  // reads what has come, too: the wait above sees the rest
    }
}
