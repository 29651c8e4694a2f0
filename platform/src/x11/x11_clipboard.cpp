// The CLIPBOARD selection. Owning it means answering every SelectionRequest
// for it from the event loop (TARGETS, TIMESTAMP, UTF8_STRING, TEXT and
// STRING); reading it means asking its owner to write it into a property of
// our own window and waiting, never for long, for the SelectionNotify. One
// unmapped window, made at first use, does both.
#include "x11/x11_clipboard.h"

#include "user/clipboard_text.h"
#include "x11/x11_display.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace platform::x11 {
namespace {

struct ClipboardAtoms {
    Atom clipboard, targets, timestamp, text, incr, property, time_property;
};

struct ClipboardState {
    Window window = 0;
    ClipboardAtoms atoms{};
    bool owned = false;
    bool has_text = false;
    std::string text;  // UTF-8
    Time owned_since = CurrentTime;
    bool refusal_said = false;  // the too-large message, once per copy
};

ClipboardState state;

// An answer waits this long; an incremental transfer as long for each
// piece, and no longer than transfer_wait_ns in all.
constexpr int64_t answer_wait_ns = 1000 * 1000000LL;
constexpr int64_t transfer_wait_ns = 5000 * 1000000LL;
// The most of another program's text we take; an edit keeps far less.
constexpr size_t read_cap = 1 << 20;

bool ensure_window() {
    X11Connection& c = x11();
    if (c.lost) return false;
    if (state.window) return true;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    state.window = XCreateWindow(c.display, c.root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                 CopyFromParent, CWEventMask, &attributes);
    if (!state.window) return false;
    Display* d = c.display;
    state.atoms = {XInternAtom(d, "CLIPBOARD", False),
                   XInternAtom(d, "TARGETS", False),
                   XInternAtom(d, "TIMESTAMP", False),
                   XInternAtom(d, "TEXT", False),
                   XInternAtom(d, "INCR", False),
                   XInternAtom(d, "ZUMPLEY_CLIPBOARD", False),
                   XInternAtom(d, "ZUMPLEY_CLIPBOARD_TIME", False)};
    return true;
}

// The largest property we write in one request.
size_t max_property_bytes() {
    Display* d = x11().display;
    long units = XExtendedMaxRequestSize(d);
    if (units == 0) units = XMaxRequestSize(d);
    return static_cast<size_t>(units) * 4 - 1024;
}

void answer_request(const XSelectionRequestEvent& r) {
    X11Connection& c = x11();
    const ClipboardAtoms& a = state.atoms;
    XSelectionEvent notice{};
    notice.type = SelectionNotify;
    notice.display = c.display;
    notice.requestor = r.requestor;
    notice.selection = r.selection;
    notice.target = r.target;
    notice.time = r.time;
    notice.property = None;
    // Clients older than ICCCM 2 name no property: the target stands for it.
    const Atom property = r.property != None ? r.property : r.target;
    const bool ours = state.owned && r.selection == a.clipboard && r.owner == state.window &&
                      (r.time == CurrentTime || r.time >= state.owned_since);
    if (ours && r.target == a.targets) {
        std::vector<Atom> offered = {a.targets, a.timestamp};
        if (state.has_text) offered.insert(offered.end(), {c.atoms.utf8_string, a.text, XA_STRING});
        XChangeProperty(c.display, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()),
                        static_cast<int>(offered.size()));
        notice.property = property;
    } else if (ours && r.target == a.timestamp) {
        const long since = static_cast<long>(state.owned_since);
        XChangeProperty(c.display, r.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&since), 1);
        notice.property = property;
    } else if (ours && state.has_text &&
               (r.target == c.atoms.utf8_string || r.target == a.text || r.target == XA_STRING)) {
        const bool latin1 = r.target == XA_STRING;
        const std::string bytes = latin1 ? platform::user::utf8_to_latin1(state.text) : state.text;
        if (bytes.size() <= max_property_bytes()) {
            XChangeProperty(c.display, r.requestor, property, latin1 ? XA_STRING : c.atoms.utf8_string, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
            notice.property = property;
        } else {
            // Larger than one request can carry: refused rather than sent in
            // pieces, which our edits' texts never need.
            if (!state.refusal_said)
                std::fprintf(
                    stderr, "Zumpley: the copied text (%zu bytes) is too large to hand to another program.\n",
                    bytes.size());
            state.refusal_said = true;
        }
    }
    XSendEvent(c.display, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&notice));
    XFlush(c.display);
}

bool our_event(XEvent& ev) {
    if (!state.window || ev.xany.window != state.window) return false;
    if (ev.type == SelectionRequest) {
        answer_request(ev.xselectionrequest);
    } else if (ev.type == SelectionClear && ev.xselectionclear.selection == state.atoms.clipboard) {
        // Another program took the clipboard: our copy is no longer asked for.
        state.owned = false;
        state.has_text = false;
        state.text.clear();
        state.text.shrink_to_fit();
    }
    return true;
}

struct Wanted {
    int type;
    Atom atom;  // the selection of a SelectionNotify, the property of a PropertyNotify
};

Bool is_wanted(Display*, XEvent* ev, XPointer arg) {
    const Wanted& w = *reinterpret_cast<const Wanted*>(arg);
    if (ev->xany.window != state.window || ev->type != w.type) return False;
    if (w.type == SelectionNotify) return ev->xselection.selection == w.atom;
    if (w.type == PropertyNotify)
        return ev->xproperty.atom == w.atom && ev->xproperty.state == PropertyNewValue;
    return False;
}

Bool is_request(Display*, XEvent* ev, XPointer) {
    return ev->xany.window == state.window && (ev->type == SelectionRequest || ev->type == SelectionClear);
}

// Waits for the event `wanted` on our window until the deadline; requests
// for our own selection meanwhile are answered, every other event stays
// queued for the event loop.
bool wait_for(const Wanted& wanted, int64_t deadline_ns, XEvent* out) {
    X11Connection& c = x11();
    XFlush(c.display);
    for (;;) {
        if (c.lost) return false;
        if (XCheckIfEvent(c.display, out, is_wanted,
                          reinterpret_cast<XPointer>(const_cast<Wanted*>(&wanted))))
            return true;
        XEvent request;
        while (!c.lost && XCheckIfEvent(c.display, &request, is_request, nullptr)) our_event(request);
        const int64_t left_ns = deadline_ns - x11_now_ns();
        if (left_ns <= 0 || c.lost) return false;
        pollfd p{ConnectionNumber(c.display), POLLIN, 0};
        poll(&p, 1, static_cast<int>(std::min<int64_t>(left_ns / 1000000 + 1, 1000)));
    }
}

// A server time for the ownership: the time of a change to a property of
// our own window (ICCCM asks for a real time rather than CurrentTime).
Time server_time() {
    X11Connection& c = x11();
    XChangeProperty(c.display, state.window, state.atoms.time_property, XA_STRING, 8, PropModeAppend, nullptr,
                    0);
    XEvent ev;
    if (!wait_for(Wanted{PropertyNotify, state.atoms.time_property}, x11_now_ns() + answer_wait_ns, &ev))
        return CurrentTime;
    return ev.xproperty.time;
}

// Reads and deletes our property. Empty `type` when it is not there.
bool read_property(std::string& bytes, Atom& type) {
    X11Connection& c = x11();
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    type = None;
    const int status =
        XGetWindowProperty(c.display, state.window, state.atoms.property, 0, long(read_cap / 4), True,
                           AnyPropertyType, &type, &format, &count, &after, &data);
    if (status != Success) return false;
    bytes.clear();
    if (data && format == 8) bytes.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    if (after > 0) XDeleteProperty(c.display, state.window, state.atoms.property);  // past the cap: dropped
    return type != None;
}

// An incremental transfer: the owner writes piece after piece into our
// property, each after we deleted the last, and ends with an empty one.
bool read_incrementally(std::string& out, Atom& type) {
    out.clear();
    const int64_t whole_deadline_ns = x11_now_ns() + transfer_wait_ns;
    for (;;) {
        XEvent ev;
        const int64_t deadline_ns = std::min(x11_now_ns() + answer_wait_ns, whole_deadline_ns);
        if (!wait_for(Wanted{PropertyNotify, state.atoms.property}, deadline_ns, &ev)) {
            std::fputs(
                "Zumpley: the program that holds the clipboard stopped sending it; nothing was pasted.\n",
                stderr);
            return false;
        }
        std::string piece;
        if (!read_property(piece, type)) continue;  // already gone: wait for the next
        if (piece.empty()) return true;
        if (out.size() < read_cap) out.append(piece, 0, read_cap - out.size());
    }
}

enum class Answer {
    Text,
    Refused,  // not in this form: another may do
    Failed    // no answer in time, or the connection is gone
};

// Asks the owner for the selection as `target`; the answer's bytes and type.
Answer convert(Atom target, std::string& bytes, Atom& type) {
    X11Connection& c = x11();
    XDeleteProperty(c.display, state.window, state.atoms.property);
    XConvertSelection(c.display, state.atoms.clipboard, target, state.atoms.property, state.window,
                      CurrentTime);
    XEvent ev;
    if (!wait_for(Wanted{SelectionNotify, state.atoms.clipboard}, x11_now_ns() + answer_wait_ns, &ev)) {
        std::fputs("Zumpley: the program that holds the clipboard did not answer; nothing was pasted.\n",
                   stderr);
        return Answer::Failed;
    }
    if (ev.xselection.property == None) return Answer::Refused;
    // The owner's writes came before its notice: their PropertyNotify
    // events are queued already and must not pass for pieces of a transfer.
    Wanted written{PropertyNotify, state.atoms.property};
    while (XCheckIfEvent(c.display, &ev, is_wanted, reinterpret_cast<XPointer>(&written))) {}
    if (!read_property(bytes, type)) return Answer::Refused;
    if (type == state.atoms.incr) {
        return read_incrementally(bytes, type) ? Answer::Text : Answer::Failed;
    }
    return Answer::Text;
}

}  // namespace

bool x11_clipboard_set(const char* text, std::size_t size) {
    if (!ensure_window()) return false;
    X11Connection& c = x11();
    const Time time = server_time();
    XSetSelectionOwner(c.display, state.atoms.clipboard, state.window, time);
    if (c.lost || XGetSelectionOwner(c.display, state.atoms.clipboard) != state.window) {
        state.owned = false;
        return false;
    }
    state.owned = true;
    state.owned_since = time;
    state.refusal_said = false;
    state.has_text = text != nullptr;
    state.text.assign(text ? text : "", text ? size : 0);
    return true;
}

bool x11_clipboard_get(std::string* out) {
    out->clear();
    if (!ensure_window()) return false;
    X11Connection& c = x11();
    const Window owner = XGetSelectionOwner(c.display, state.atoms.clipboard);
    // Our own copy, unless another program took the clipboard and its
    // SelectionClear is still on its way.
    if (state.owned && owner == state.window) {
        *out = state.text;
        return state.has_text;
    }
    state.owned = false;
    if (owner == None) return false;
    std::string bytes;
    Atom type = None;
    const Answer answer = convert(c.atoms.utf8_string, bytes, type);
    if (answer == Answer::Text) {
        *out = type == XA_STRING ? platform::user::latin1_to_utf8(bytes) : bytes;
        return true;
    }
    if (answer == Answer::Failed || c.lost) return false;
    // Older programs offer Latin-1 only.
    if (convert(XA_STRING, bytes, type) == Answer::Text) {
        *out = type == c.atoms.utf8_string ? bytes : platform::user::latin1_to_utf8(bytes);
        return true;
    }
    return false;
}

bool x11_clipboard_event(XEvent& ev) { return our_event(ev); }

void x11_clipboard_release() {
    X11Connection& c = x11();
    if (state.window && !c.lost) {
        if (state.owned && XGetSelectionOwner(c.display, state.atoms.clipboard) == state.window)
            XSetSelectionOwner(c.display, state.atoms.clipboard, None, state.owned_since);
        XDestroyWindow(c.display, state.window);
        XFlush(c.display);
    }
    state = ClipboardState{};
}

}  // namespace platform::x11
