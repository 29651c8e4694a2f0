// The clipboard on the core data device. Copying makes a data source that
// offers our text in the usual text types and takes the selection with the
// serial of the latest press on our surfaces; each `send` gets a pipe that
// is written without blocking, a piece at a time as it has room, from the
// event loop. Pasting takes the offer of the latest `selection` event (the
// compositor sends it while we have the keyboard) and reads its text from a
// pipe for about a second at most.
#include "wayland/wl_clipboard.h"

#include "user/clipboard_text.h"
#include "wayland/wl_connection.h"
#include "wayland/wl_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::wayland {
namespace {

// The types our text is offered in, most precise first; STRING is Latin-1.
constexpr const char* utf8_plain = "text/plain;charset=utf-8";
constexpr const char* offered_types[] = {utf8_plain, "UTF8_STRING", "TEXT", "STRING", "text/plain"};

// A paste waits this long for the owner's text, and takes at most this much.
constexpr uint64_t answer_wait_ms = 1000;
constexpr size_t read_cap = 1 << 20;

// An offer from another program (or our own source, seen from the
// compositor's side) with the types it announced.
struct Offer {
    wl_data_offer* offer = nullptr;
    std::vector<std::string> types;
};

// One program being written our text.
struct Sending {
    int fd = -1;
    std::string bytes;
    size_t done = 0;
};

struct ClipboardState {
    wl_data_device_manager* manager = nullptr;
    wl_data_device* device = nullptr;
    wl_data_source* source = nullptr;  // ours while we hold the selection
    std::string text;                  // UTF-8
    Offer* selection = nullptr;        // the latest selection's offer, null: none
    std::vector<Offer*> others;        // offers announced but not (yet) the selection
    std::vector<Sending> sending;
    bool selection_seen = false;  // a `selection` event since we last took it
};

ClipboardState state;

void forget_offer(Offer* o) {
    if (!o) return;
    if (o->offer) wl_data_offer_destroy(o->offer);
    delete o;
}

void on_offer_type(void* data, wl_data_offer*, const char* type) {
    static_cast<Offer*>(data)->types.emplace_back(type);
}
void on_offer_actions(void*, wl_data_offer*, uint32_t) {}
void on_offer_action(void*, wl_data_offer*, uint32_t) {}
const wl_data_offer_listener offer_listener = {on_offer_type, on_offer_actions, on_offer_action};

Offer* take_other(wl_data_offer* offer) {
    for (auto it = state.others.begin(); it != state.others.end(); ++it) {
        if ((*it)->offer != offer) continue;
        Offer* o = *it;
        state.others.erase(it);
        return o;
    }
    return nullptr;
}

void on_data_offer(void*, wl_data_device*, wl_data_offer* offer) {
    Offer* o = new Offer;
    o->offer = offer;
    wl_data_offer_add_listener(offer, &offer_listener, o);
    state.others.push_back(o);
}

// Drags over our surfaces are not taken: their offers are let go.
void on_enter(void*, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer* offer) {
    forget_offer(take_other(offer));
}
void on_leave(void*, wl_data_device*) {}
void on_motion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void on_drop(void*, wl_data_device*) {}

void on_selection(void*, wl_data_device*, wl_data_offer* offer) {
    state.selection_seen = true;
    forget_offer(state.selection);
    state.selection = offer ? take_other(offer) : nullptr;
    // Offers announced but never made the selection are stale by now.
    for (Offer* o : state.others) forget_offer(o);
    state.others.clear();
}

const wl_data_device_listener device_listener = {on_data_offer, on_enter, on_leave,
                                                 on_motion,     on_drop,  on_selection};

void close_sending(size_t i) {
    close(state.sending[i].fd);
    state.sending.erase(state.sending.begin() + static_cast<std::ptrdiff_t>(i));
}

// Writes what the pipe takes now; true when the program has it all (or
// went away), and the pipe is closed.
bool write_some(Sending& s) {
    while (s.done < s.bytes.size()) {
        const ssize_t n = write(s.fd, s.bytes.data() + s.done, s.bytes.size() - s.done);
        if (n > 0) {
            s.done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Full for now: the rest when the pipe has room. Any other failure
        // (the reader went away) ends this send.
        return !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }
    return true;
}

void on_target(void*, wl_data_source*, const char*) {}

void on_send(void*, wl_data_source* source, const char* type, int32_t fd) {
    if (source != state.source) {
        close(fd);
        return;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        close(fd);
        return;
    }
    Sending s;
    s.fd = fd;
    s.bytes = std::strcmp(type, "STRING") == 0 ? platform::user::utf8_to_latin1(state.text) : state.text;
    if (write_some(s)) {
        close(fd);
        return;
    }
    state.sending.push_back(std::move(s));
}

void on_cancelled(void*, wl_data_source* source) {
    // Another program took the clipboard (or the compositor refused ours).
    if (source == state.source) {
        state.source = nullptr;
        state.text.clear();
        state.text.shrink_to_fit();
    }
    wl_data_source_destroy(source);
}

void on_dnd_drop_performed(void*, wl_data_source*) {}
void on_dnd_finished(void*, wl_data_source*) {}
void on_action(void*, wl_data_source*, uint32_t) {}
const wl_data_source_listener source_listener = {
    on_target, on_send, on_cancelled, on_dnd_drop_performed, on_dnd_finished, on_action};

bool synced = false;
void on_synced(void*, wl_callback* callback, uint32_t) {
    synced = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener sync_listener = {on_synced};

// Whether the compositor took our selection. It tells the client with the
// keyboard of every new selection at once, so when that is us and no
// `selection` came before the answer to a sync, it refused (a press older
// than the current selection's). Without the keyboard we cannot tell: taken.
bool selection_taken() {
    WlConnection& c = wl();
    if (!wl_keyboard_focus()) return true;
    synced = false;
    wl_callback_add_listener(wl_display_sync(c.display), &sync_listener, nullptr);
    wl_flush();
    const uint64_t deadline = wl_now_ms() + answer_wait_ms;
    while (!synced && !c.lost && wl_now_ms() < deadline) {
        bool ignored = false;
        wl_wait(deadline, -1, &ignored);
    }
    return !synced || state.selection_seen;
}

void make_device() {
    WlConnection& c = wl();
    if (state.device || !state.manager || !c.seat) return;
    state.device = wl_data_device_manager_get_data_device(state.manager, c.seat);
    wl_data_device_add_listener(state.device, &device_listener, nullptr);
    wl_flush_soon();
}

void drop_source() {
    if (state.source) wl_data_source_destroy(state.source);
    state.source = nullptr;
    state.text.clear();
    state.text.shrink_to_fit();
}

// The offer's text type we read, and whether it is Latin-1; null: none.
const char* text_type_of(const Offer& o, bool* latin1) {
    for (const char* wanted : offered_types) {
        if (std::strcmp(wanted, "STRING") == 0) continue;  // the last resort
        for (const std::string& t : o.types)
            if (t == wanted) {
                *latin1 = false;
                return wanted;
            }
    }
    for (const std::string& t : o.types)
        if (t == "STRING") {
            *latin1 = true;
            return "STRING";
        }
    return nullptr;
}

// Reads the pipe until its end, the cap or the deadline.
bool read_pipe(int fd, std::string* out) {
    const uint64_t deadline = wl_now_ms() + answer_wait_ms;
    char buffer[16384];
    for (;;) {
        const uint64_t now = wl_now_ms();
        if (now >= deadline) {
            std::fputs("Zumpley: the program that holds the clipboard did not answer; nothing was pasted.\n",
                       stderr);
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(deadline - now));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // the deadline says the rest
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (out->size() < read_cap)
            out->append(buffer, std::min(static_cast<size_t>(n), read_cap - out->size()));
    }
}

}  // namespace

void wl_clipboard_bind_manager(wl_registry* registry, uint32_t name, uint32_t version) {
    if (state.manager) return;
    // A program that closes its end before it has all our text must end that
    // send, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    state.manager = static_cast<wl_data_device_manager*>(
        wl_registry_bind(registry, name, &wl_data_device_manager_interface, std::min(version, 3u)));
    make_device();
}

void wl_clipboard_seat_ready(wl_seat*) { make_device(); }

bool wl_clipboard_set(const char* text, std::size_t size) {
    WlConnection& c = wl();
    if (c.lost || !state.device) return false;
    drop_source();
    if (text) {
        state.source = wl_data_device_manager_create_data_source(state.manager);
        wl_data_source_add_listener(state.source, &source_listener, nullptr);
        for (const char* type : offered_types) wl_data_source_offer(state.source, type);
        state.text.assign(text, size);
    }
    // A null source empties the clipboard for every program.
    // A refused copy leaves the selection we saw as it is, pasted as before.
    state.selection_seen = false;
    wl_data_device_set_selection(state.device, state.source, wl_input_serial());
    if (!selection_taken()) {
        std::fputs("Zumpley: the compositor did not let Zumpley have the clipboard; nothing was copied.\n",
                   stderr);
        drop_source();
        return false;
    }
    return !c.lost;
}

bool wl_clipboard_get(std::string* out) {
    out->clear();
    WlConnection& c = wl();
    if (c.lost || !state.device) return false;
    if (state.source) {
        *out = state.text;
        return true;
    }
    if (!state.selection) return false;
    bool latin1 = false;
    const char* type = text_type_of(*state.selection, &latin1);
    if (!type) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    wl_data_offer_receive(state.selection->offer, type, fds[1]);
    close(fds[1]);  // the compositor passed it on: the owner's end
    wl_flush();
    std::string bytes;
    const bool ok = !c.lost && read_pipe(fds[0], &bytes);
    close(fds[0]);
    if (!ok) return false;
    *out = latin1 ? platform::user::latin1_to_utf8(bytes) : std::move(bytes);
    return true;
}

int wl_clipboard_poll_fds(pollfd* fds, int room) {
    int n = 0;
    for (const Sending& s : state.sending) {
        if (n == room) break;
        fds[n++] = pollfd{s.fd, POLLOUT, 0};
    }
    return n;
}

void wl_clipboard_write_ready() {
    for (size_t i = state.sending.size(); i-- > 0;) {
        pollfd p{state.sending[i].fd, POLLOUT, 0};
        if (poll(&p, 1, 0) <= 0) continue;
        if (write_some(state.sending[i])) close_sending(i);
    }
}

bool wl_clipboard_sending() { return !state.sending.empty(); }

void wl_clipboard_release() {
    while (!state.sending.empty()) close_sending(state.sending.size() - 1);
    drop_source();
    forget_offer(state.selection);
    state.selection = nullptr;
    for (Offer* o : state.others) forget_offer(o);
    state.others.clear();
    if (state.device) {
        if (wl_data_device_get_version(state.device) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
            wl_data_device_release(state.device);
        else
            wl_data_device_destroy(state.device);
    }
    if (state.manager) wl_data_device_manager_destroy(state.manager);
    state = ClipboardState{};
}

}  // namespace platform::wayland
