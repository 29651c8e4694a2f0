// Outputs through wl_output (mode, integer scale) and xdg-output (logical
// position and size, which is what layer-surface margins are measured in).
#include "wayland/wl_outputs.h"

#include "wayland/wl_connection.h"
#include "wayland/wl_input.h"

#include "xdg-output-unstable-v1-client.h"

#include <algorithm>

#include <time.h>

namespace platform::wayland {
namespace {

// Outputs are kept in a packed array that listener events fill in piece by piece. The logical size
// comes from xdg-output where that is offered and is otherwise derived from mode, scale and
// transform when the output's batch of events is done. After each batch or removal the screen size
// is compared with the one last told, and a difference is queued as an event. The xdg listeners
// carry an array index, so whoever moves an entry must update it.
struct Output {
    uint32_t name = 0;
    WlOutputInfo info;
    zxdg_output_v1* xdg = nullptr;
    int mode_width = 0, mode_height = 0;  // device pixels
    bool logical_known = false;           // xdg-output gave a logical size
    int transform = 0;
};

constexpr int kMaxOutputs = 16;
Output outputs[kMaxOutputs];
int output_count = 0;

// The screen size the window layer was last told of; changes after start-up
// reach it as DisplayChanged, as a RandR change does on X11.
bool watching = false;
// Compared in note_change(), so that a batch which leaves the size alone raises no event.
int told_width = 0, told_height = 0;

void note_change() {
    // While the first outputs are still being collected, nothing is reported.
    if (!watching) return;
    int width = 0, height = 0;
    wl_screen_size(&width, &height);
    if (width == told_width && height == told_height) return;
    told_width = width;
    told_height = height;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    platform::backend::Event e{};
    e.kind = platform::backend::EventKind::DisplayChanged;
    // Monotonic time in milliseconds: 12 s and 345678901 ns give 12345.
    e.time_ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / 1000000);
    wl_input_push(e);
}

// The fallback without xdg-output. A 3840x2160 mode at scale 2, turned by 90 degrees, becomes
// 1080x1920.
void logical_from_mode(Output& o) {
    if (o.logical_known) return;
    const int s = std::max(1, o.info.scale);
    // Odd transform values are the quarter turns, the flipped ones included.
    const bool turned = o.transform & 1;  // 90 and 270 degrees
    o.info.width = (turned ? o.mode_height : o.mode_width) / s;
    o.info.height = (turned ? o.mode_width : o.mode_height) / s;
}

Output* of(wl_output* output) {
    for (int i = 0; i < output_count; ++i)
        if (outputs[i].info.output == output) return &outputs[i];
    return nullptr;
}

void on_geometry(void*, wl_output* output, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                 const char*, int32_t transform) {
    if (Output* o = of(output)) {
        // Once xdg-output has given a size, its position stands and this one is ignored.
        if (!o->logical_known) {
            o->info.x = x;
            o->info.y = y;
        }
        o->transform = transform;
    }
}

void on_mode(void*, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t) {
    Output* o = of(output);
    // A compositor may list other modes too; only the one in use counts.
    if (!o || !(flags & WL_OUTPUT_MODE_CURRENT)) return;
    o->mode_width = width;
    o->mode_height = height;
}

void on_done(void*, wl_output* output) {
    // Derived here and not in the single handlers, as mode, scale and transform are only complete
    // together at this point.
    if (Output* o = of(output)) logical_from_mode(*o);
    note_change();
}

void on_scale(void*, wl_output* output, int32_t factor) {
    if (Output* o = of(output)) o->info.scale = std::max(1, factor);
}

void on_name(void*, wl_output*, const char*) {}
void on_description(void*, wl_output*, const char*) {}

const wl_output_listener output_listener = {on_geometry, on_mode, on_done, on_scale, on_name, on_description};

void on_xdg_position(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    // `data` is the array index itself cast to a pointer, not an address.
    Output& o = outputs[reinterpret_cast<intptr_t>(data)];
    o.info.x = x;
    o.info.y = y;
}

void on_xdg_size(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    Output& o = outputs[reinterpret_cast<intptr_t>(data)];
    o.info.width = width;
    o.info.height = height;
    o.logical_known = true;
}

void on_xdg_done(void*, zxdg_output_v1*) { note_change(); }
void on_xdg_name(void*, zxdg_output_v1*, const char*) {}
void on_xdg_description(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener xdg_listener = {on_xdg_position, on_xdg_size, on_xdg_done, on_xdg_name,
                                              on_xdg_description};

// Called when an output appears and again when the manager does, since either can come first. It
// does nothing if the object already exists.
void start_xdg(int index) {
    Output& o = outputs[index];
    if (o.xdg || !wl().xdg_output_manager) return;
    o.xdg = zxdg_output_manager_v1_get_xdg_output(wl().xdg_output_manager, o.info.output);
    zxdg_output_v1_add_listener(o.xdg, &xdg_listener, reinterpret_cast<void*>(static_cast<intptr_t>(index)));
}

void drop(Output& o) {
    if (o.xdg) zxdg_output_v1_destroy(o.xdg);
    // The release request exists from version 3 on; for an older output only the client's side can
    // be destroyed.
    if (wl_output_get_version(o.info.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(o.info.output);
    else
        wl_output_destroy(o.info.output);
    o = Output{};
}

}  // namespace

void wl_outputs_add(wl_registry* registry, uint32_t name, uint32_t version) {
    // Outputs beyond the sixteenth are ignored.
    if (output_count == kMaxOutputs) return;
    const int index = output_count++;
    Output& o = outputs[index];
    o = Output{};
    o.name = name;
    // Capped at 4, the newest version whose events output_listener covers.
    o.info.output = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u)));
    wl_output_add_listener(o.info.output, &output_listener, nullptr);
    // Needs info.output, so it comes after the bind.
    start_xdg(index);
}

void wl_outputs_remove(uint32_t name) {
    for (int i = 0; i < output_count; ++i) {
        if (outputs[i].name != name) continue;
        drop(outputs[i]);
        // Later outputs move down one; their xdg listeners carry the index.
        for (int j = i; j + 1 < output_count; ++j) {
            // A plain copy hands the protocol objects over to slot j; the slot left over at the
            // end is blanked, not dropped.
            outputs[j] = outputs[j + 1];
            if (outputs[j].xdg)
                wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(outputs[j].xdg),
                                       reinterpret_cast<void*>(static_cast<intptr_t>(j)));
        }
        outputs[--output_count] = Output{};
        // Comes after the array is packed again, so the size is taken from the outputs that
        // remain.
        note_change();
        return;
    }
}

void wl_outputs_start_xdg() {
    for (int i = 0; i < output_count; ++i) start_xdg(i);
}

void wl_outputs_release() {
    for (int i = 0; i < output_count; ++i) drop(outputs[i]);
    output_count = 0;
    watching = false;
}

void wl_outputs_watch_changes() {
    // Taking the present size first keeps it from being reported as a change.
    wl_screen_size(&told_width, &told_height);
    watching = true;
}

// Prefers the output at the origin, then the first with a known width; null if none has one. The
// pointer goes into the array, so do not keep it across a removal, which may put another output
// there.
const WlOutputInfo* wl_screen_output() {
    for (int i = 0; i < output_count; ++i)
        if (outputs[i].info.x == 0 && outputs[i].info.y == 0 && outputs[i].info.width > 0)
            return &outputs[i].info;
    for (int i = 0; i < output_count; ++i)
        if (outputs[i].info.width > 0) return &outputs[i].info;
    return nullptr;
}

void wl_screen_size(int* width, int* height) {
    // With no usable output the answer is 1024x768, so callers never get a zero size from a
    // missing output.
    const WlOutputInfo* o = wl_screen_output();
    *width = o ? o->width : 1024;
    *height = o ? o->height : 768;
}

}  // namespace platform::wayland
