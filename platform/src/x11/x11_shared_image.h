// Images in memory shared with the X server (MIT-SHM): a put or a get moves
// no pixels through the connection. They serve only where the server offers
// the extension and can attach our memory (the same host and IPC namespace);
// elsewhere the callers go through the connection as before.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>

namespace platform::x11 {

struct SharedImage {
    XImage* image = nullptr;  // in the connection's visual and depth, its pixels in the segment
    XShmSegmentInfo segment{};
    int width = 0, height = 0;
};

// Makes the image width x height, dropping any it held; false, with nothing
// made, when shared memory cannot serve. A server that refused once is not
// asked again on the same connection.
bool shared_image_make(SharedImage& s, int width, int height);
// Frees it, without a word to the server once the connection is lost.
void shared_image_drop(SharedImage& s);
// What was learnt of the server goes with its connection.
void shared_image_forget_server();

}  // namespace platform::x11
