// The message queue of the program's one thread, and its timers.
//
// Retrieval order, as in Win32: sent messages (delivered at once, inside
// SendMessageA), posted messages, the quit request, input, WM_PAINT for an
// invalid window, WM_TIMER for a due timer. WM_PAINT and WM_TIMER are never
// stored: they are made when nothing else is waiting, so a timer can never
// have two messages pending, and a window needing paint never queues twice.
#include "user/state.h"

#include "kernel/resident_code.h"

#include <algorithm>

namespace platform::user {
namespace {

bool in_range(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool window_matches(HWND filter, HWND window) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return window == nullptr;
    return window == filter || IsChild(filter, window);
}

MSG make_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    State& s = state();
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wparam;
    m.lParam = lparam;
    m.time = static_cast<DWORD>(now());
    m.pt = s.pointer;
    return m;
}

bool take_from(std::vector<MSG>& queue, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!window_matches(filter, it->hwnd) || !in_range(it->message, first, last)) continue;
        *out = *it;
        if (remove) queue.erase(it);
        return true;
    }
    return false;
}

// Brings backend events into the input queue, one at a time, so that each
// is routed with the capture and windows as they are when it is reached.
void pull_events() {
    State& s = state();
    while (s.input.empty()) {
        platform::backend::Event e;
        if (!platform::backend::current().wait_event(0, &e)) return;
        handle_backend_event(e);
    }
}

bool due_timer(HWND filter, UINT first, UINT last, MSG* out, bool remove) {
    State& s = state();
    if (!in_range(WM_TIMER, first, last)) return false;
    std::uint64_t t = now();
    Timer* best = nullptr;
    for (Timer& timer : s.timers) {
        if (timer.due > t || !window_matches(filter, timer.window)) continue;
        if (!best || timer.due < best->due || (timer.due == best->due && timer.order < best->order))
            best = &timer;
    }
    if (!best) return false;
    *out = make_message(best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc));
    if (remove) best->due = t + best->interval;
    return true;
}

// One look at everything, in retrieval order. False when nothing waits.
bool look(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    State& s = state();
    if (take_from(s.posted, out, filter, first, last, remove)) return true;
    if (s.quit_pending && (filter == nullptr || filter == reinterpret_cast<HWND>(-1))) {
        *out = make_message(nullptr, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0);
        if (remove) s.quit_pending = false;
        return true;
    }
    pull_events();
    if (take_from(s.input, out, filter, first, last, remove)) return true;
    if (in_range(WM_PAINT, first, last)) {
        HWND target = nullptr;
        if (find_paint_target(filter, &target)) {
            *out = make_message(target, WM_PAINT, 0, 0);
            return true;
        }
    }
    return due_timer(filter, first, last, out, remove);
}

}  // namespace

std::uint64_t now() { return platform::backend::current().now_ms(); }

bool next_timer_deadline(HWND filter, std::uint64_t* deadline) {
    bool any = false;
    for (const Timer& t : state().timers) {
        if (!window_matches(filter, t.window)) continue;
        if (!any || t.due < *deadline) *deadline = t.due;
        any = true;
    }
    return any;
}

void remove_window_timers(HWND window) {
    auto& t = state().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.window == window; }), t.end());
}

void remove_window_messages(HWND window) {
    for (auto* q : {&state().posted, &state().input})
        q->erase(std::remove_if(q->begin(), q->end(), [&](const MSG& m) { return m.hwnd == window; }),
                 q->end());
}

void post_input(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    state().input.push_back(make_message(window, message, wparam, lparam));
}

}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window && !find(window)) return FALSE;
    state().posted.push_back(make_message(window, message, wparam, lparam));
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = find(window);
    if (!w || !w->proc) return 0;
    return w->proc(window, message, wparam, lparam);
}

void WINAPI PostQuitMessage(int exit_code) {
    state().quit_pending = true;
    state().quit_code = exit_code;
}

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    if (!message) return FALSE;
    return look(message, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
    if (!message) return -1;
    if (window && window != reinterpret_cast<HWND>(-1) && !find(window)) return -1;
    for (;;) {
        if (look(message, window, first, last, true)) return message->message == WM_QUIT ? 0 : 1;
        // Nothing waits: sleep until input arrives or the next timer is due.
        if (window && window != reinterpret_cast<HWND>(-1) && !find(window)) return -1;
        std::uint64_t deadline = UINT64_MAX;
        if (in_range(WM_TIMER, first, last)) next_timer_deadline(window, &deadline);
        // Settled in after a few seconds of running: what only the start-up
        // ran need not stay resident.
        static const std::uint64_t started = now();
        static bool released = false;
        if (!released && now() - started >= 3000) {
            platform::kernel::release_start_up_code();
            released = true;
        }
        platform::backend::Event e;
        if (platform::backend::current().wait_event(deadline, &e)) handle_backend_event(e);
    }
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
    // Our key messages carry the typed character in the scan-code field.
    unsigned ch = static_cast<unsigned>((message->lParam >> 16) & 0xFF);
    if (!ch) return FALSE;
    UINT char_message = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    auto& posted = state().posted;
    posted.insert(posted.begin(), make_message(message->hwnd, char_message, ch, message->lParam));
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (!message) return 0;
    if (message->message == WM_TIMER && message->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(message->lParam);
        proc(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    Window* w = find(message->hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(message->hwnd, message->message, message->wParam, message->lParam);
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT interval_ms, TIMERPROC procedure) {
    State& s = state();
    if (window && !find(window)) return 0;
    if (interval_ms < USER_TIMER_MINIMUM) interval_ms = USER_TIMER_MINIMUM;
    if (interval_ms > USER_TIMER_MAXIMUM) interval_ms = USER_TIMER_MAXIMUM;
    if (!window) id = s.next_timer_id++;
    for (Timer& t : s.timers)
        if (t.window == window && t.id == id) {
            // Setting a timer again restarts it with the new interval.
            t.interval = interval_ms;
            t.due = now() + interval_ms;
            t.proc = procedure;
            return window ? (id ? id : 1) : id;
        }
    s.timers.push_back(Timer{window, id, interval_ms, now() + interval_ms, procedure, s.timer_order++});
    return window ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
    auto& timers = state().timers;
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->window == window && it->id == id) {
            timers.erase(it);
            return TRUE;
        }
    return FALSE;
}
