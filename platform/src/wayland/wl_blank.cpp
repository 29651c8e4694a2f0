// The idle notification and the screen output's power state, turned into
// the backend's screen_blanked and BlankChanged.
#include "wayland/wl_blank.h"

#include "wayland/wl_connection.h"
#include "wayland/wl_input.h"
#include "wayland/wl_outputs.h"

#include "ext-idle-notify-v1-client.h"
#include "wlr-output-power-management-unstable-v1-client.h"

#include <algorithm>
#include <cstdlib>

namespace platform::wayland {
namespace {

struct BlankState {
    ext_idle_notifier_v1* notifier = nullptr;
    ext_idle_notification_v1* notification = nullptr;
    zwlr_output_power_manager_v1* power_manager = nullptr;
    zwlr_output_power_v1* power = nullptr;
    wl_output* followed = nullptr;  // the output `power` is about
    bool idle = false;
    bool output_off = false;
    bool blanked = false;  // as last reported
};

BlankState state;

void note_change() {
    const bool blanked = state.idle || state.output_off;
    if (blanked == state.blanked) return;
    state.blanked = blanked;
    platform::backend::Event e{};
    e.kind = platform::backend::EventKind::BlankChanged;
    e.time_ms = wl_now_ms();
    wl_input_push(e);
}

void on_idled(void*, ext_idle_notification_v1*) {
    state.idle = true;
    note_change();
}

void on_resumed(void*, ext_idle_notification_v1*) {
    state.idle = false;
    note_change();
}

const ext_idle_notification_v1_listener idle_listener = {on_idled, on_resumed};

void drop_power() {
    if (state.power) zwlr_output_power_v1_destroy(state.power);
    state.power = nullptr;
    state.output_off = false;
}

void on_power_mode(void*, zwlr_output_power_v1*, uint32_t mode) {
    state.output_off = mode == ZWLR_OUTPUT_POWER_V1_MODE_OFF;
    note_change();
}

// The output went away or another client manages its power: nothing more
// will be told, so it counts as on. A new screen output is followed anew.
void on_power_failed(void*, zwlr_output_power_v1*) {
    drop_power();
    note_change();
}

const zwlr_output_power_v1_listener power_listener = {on_power_mode, on_power_failed};

uint32_t idle_ms() {
    uint32_t seconds = kIdleSeconds;
    if (const char* text = std::getenv("ZUMPLEY_IDLE_SECONDS")) {
        char* end = nullptr;
        const long asked = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && asked >= 1 && asked <= 86400)
            seconds = static_cast<uint32_t>(asked);
    }
    return seconds * 1000;
}

}  // namespace

void wl_blank_bind_idle(wl_registry* registry, uint32_t name, uint32_t version) {
    if (state.notifier) return;
    state.notifier = static_cast<ext_idle_notifier_v1*>(
        wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, std::min(version, 1u)));
}

void wl_blank_bind_power(wl_registry* registry, uint32_t name, uint32_t version) {
    if (state.power_manager) return;
    state.power_manager = static_cast<zwlr_output_power_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_output_power_manager_v1_interface, std::min(version, 1u)));
}

void wl_blank_start() {
    WlConnection& c = wl();
    if (state.notifier && c.seat && !state.notification) {
        state.notification = ext_idle_notifier_v1_get_idle_notification(state.notifier, idle_ms(), c.seat);
        ext_idle_notification_v1_add_listener(state.notification, &idle_listener, nullptr);
    }
    wl_blank_follow_screen();
    wl_flush_soon();
}

void wl_blank_follow_screen() {
    if (!state.power_manager) return;
    const WlOutputInfo* screen = wl_screen_output();
    wl_output* output = screen ? screen->output : nullptr;
    // After a failure the same output is not asked again. While no output
    // is the screen the last one is kept: its failure tells if it is gone.
    if (!output || output == state.followed) return;
    drop_power();
    state.followed = output;
    state.power = zwlr_output_power_manager_v1_get_output_power(state.power_manager, output);
    zwlr_output_power_v1_add_listener(state.power, &power_listener, nullptr);
    wl_flush_soon();
    note_change();
}

void wl_blank_release() {
    drop_power();
    if (state.notification) ext_idle_notification_v1_destroy(state.notification);
    if (state.notifier) ext_idle_notifier_v1_destroy(state.notifier);
    if (state.power_manager) zwlr_output_power_manager_v1_destroy(state.power_manager);
    state = BlankState{};
}

bool wl_screen_blanked() { return state.blanked; }

bool wl_blank_idle_offered() { return state.notifier != nullptr; }

bool wl_blank_power_offered() { return state.power_manager != nullptr; }

}  // namespace platform::wayland
