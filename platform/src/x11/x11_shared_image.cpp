/*
 * Builds an XImage over a System V memory segment and attaches the server to it, checking by a
 * round trip that the attach worked. A failure while making one frees what was built and marks
 * sharing as refused, so later calls return false at once until shared_image_forget_server clears
 * that mark. The mark is shared by every image.
 */
#include "x11/x11_shared_image.h"

#include "x11/x11_display.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::x11 {
namespace {

enum class Offer {
    Unknown,
    Offered,
    Refused
};
Offer offer = Offer::Unknown;

bool attach_failed = false;

int on_attach_error(Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

// Copes with a half-made image, since each part is freed only if it is there, and leaves the
// struct empty for reuse.
void free_local(SharedImage& s) {
    if (s.image) {
        s.image->data = nullptr;  // the segment is not the image's to free
        XDestroyImage(s.image);
    }
    if (s.segment.shmaddr) shmdt(s.segment.shmaddr);
    s = SharedImage{};
}

bool refuse(SharedImage& s) {
    free_local(s);
    offer = Offer::Refused;
    return false;
}

}  // namespace

bool shared_image_make(SharedImage& s, int width, int height) {
    shared_image_drop(s);
    X11Connection& c = x11();
    if (c.lost || width <= 0 || height <= 0 || offer == Offer::Refused) return false;
    if (offer == Offer::Unknown) {
        offer = XShmQueryExtension(c.display) ? Offer::Offered : Offer::Refused;
        if (offer == Offer::Refused) return false;
    }
    s.image = XShmCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, nullptr,
                              &s.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!s.image) return refuse(s);
    // The row length comes from Xlib, as it may include padding beyond the width.
    const size_t bytes = static_cast<size_t>(s.image->bytes_per_line) * static_cast<size_t>(height);
    s.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (s.segment.shmid < 0) return refuse(s);
    s.segment.shmaddr = static_cast<char*>(shmat(s.segment.shmid, nullptr, 0));
    shmctl(s.segment.shmid, IPC_RMID, nullptr);  // freed by the system once both sides detach
    if (s.segment.shmaddr == reinterpret_cast<char*>(-1)) {
        s.segment.shmaddr = nullptr;
        return refuse(s);
    }
    s.image->data = s.segment.shmaddr;
    s.segment.readOnly = False;
    // A server in another IPC namespace refuses the attach with an error
    // event; caught here rather than by the general handler.
    attach_failed = false;
    // Errors of earlier requests must reach the previous handler first, and the second XSync
    // brings in the attach's own error before that handler returns.
    XSync(c.display, False);
    auto previous = XSetErrorHandler(on_attach_error);
    XShmAttach(c.display, &s.segment);
    XSync(c.display, False);
    XSetErrorHandler(previous);
    if (attach_failed) return refuse(s);
    // The size is set only after the attach succeeded; shared_image_drop detaches from the server
    // only when the width is above 0.
    s.width = width;
    s.height = height;
    return true;
}

void shared_image_drop(SharedImage& s) {
    X11Connection& c = x11();
    if (s.image && s.width > 0 && !c.lost) XShmDetach(c.display, &s.segment);
    free_local(s);
}

void shared_image_forget_server() { offer = Offer::Unknown; }

}  // namespace platform::x11
