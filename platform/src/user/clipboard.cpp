// The clipboard calls over the backend's clipboard: text (CF_TEXT) only.
// What a program puts there goes to the desktop when it closes the
// clipboard; what it reads is asked of the desktop at each read. Without a
// desktop clipboard the text stays in the process.
#include <windows.h>

#include <cstring>
#include <string>

#include "backend.h"
#include "user/clipboard_text.h"
#include "user/hooks.h"

namespace {

struct Clipboard {
    bool open = false;
    HWND opener = nullptr;
    bool emptied = false;       // EmptyClipboard since the clipboard was opened
    HGLOBAL put = nullptr;      // the text set since then, the clipboard's own
    HGLOBAL fetched = nullptr;  // the last text handed out by GetClipboardData
    // The process's own clipboard when the desktop offers none (UTF-8).
    bool local_has_text = false;
    std::string local_text;
    // What this process last put there, as put and as the desktop got it:
    // read back unchanged, it is handed out byte for byte ("\r\r\n" would
    // not survive the trip through the desktop's line ends).
    std::string last_put, last_put_utf8;
};

Clipboard& clipboard() {
    static Clipboard c;
    return c;
}

bool desktop_offers() {
    const platform::backend::Backend& b = platform::backend::current();
    return b.clipboard_set && b.clipboard_get;
}

bool store(const std::string* utf8) {
    Clipboard& c = clipboard();
    if (desktop_offers())
        return platform::backend::current().clipboard_set(utf8 ? utf8->data() : nullptr,
                                                          utf8 ? utf8->size() : 0);
    c.local_has_text = utf8 != nullptr;
    c.local_text = utf8 ? *utf8 : std::string();
    return true;
}

bool load(std::string* utf8) {
    Clipboard& c = clipboard();
    utf8->clear();
    if (desktop_offers()) return platform::backend::current().clipboard_get(utf8);
    if (!c.local_has_text) return false;
    *utf8 = c.local_text;
    return true;
}

HGLOBAL block_of(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block) std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    return block;
}

std::string text_of(HGLOBAL block) {
    const char* text = static_cast<const char*>(GlobalLock(block));
    const size_t size = GlobalSize(block);
    return std::string(text, strnlen(text, size));
}

}  // namespace

void platform::user::clipboard_reset() {
    Clipboard& c = clipboard();
    GlobalFree(c.put);
    GlobalFree(c.fetched);
    c = Clipboard{};
}

BOOL WINAPI OpenClipboard(HWND owner) {
    Clipboard& c = clipboard();
    if (c.open && c.opener != owner) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!c.open) {
        c.open = true;
        c.opener = owner;
        c.emptied = false;
    }
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
    Clipboard& c = clipboard();
    if (!c.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.put = GlobalFree(c.put);
    c.emptied = true;
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE memory) {
    Clipboard& c = clipboard();
    if (!c.open || format != CF_TEXT || !memory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (c.put != memory) GlobalFree(c.put);
    c.put = memory;
    c.emptied = true;  // the clipboard's content is now what this session put there
    return memory;
}

BOOL WINAPI CloseClipboard(void) {
    Clipboard& c = clipboard();
    if (!c.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    BOOL ok = TRUE;
    if (c.emptied) {
        if (c.put) {
            c.last_put = text_of(c.put);
            c.last_put_utf8 = platform::user::clipboard_text_to_utf8(c.last_put);
            ok = store(&c.last_put_utf8) ? TRUE : FALSE;
        } else {
            ok = store(nullptr) ? TRUE : FALSE;
        }
    }
    c.put = GlobalFree(c.put);
    c.open = false;
    c.opener = nullptr;
    c.emptied = false;
    if (!ok) SetLastError(ERROR_ACCESS_DENIED);
    return ok;
}

HANDLE WINAPI GetClipboardData(UINT format) {
    Clipboard& c = clipboard();
    if (!c.open || format != CF_TEXT) return nullptr;
    if (c.emptied) return c.put;  // what this session put there, not yet on the desktop
    c.fetched = GlobalFree(c.fetched);
    std::string utf8;
    if (!load(&utf8)) return nullptr;
    c.fetched =
        block_of(utf8 == c.last_put_utf8 ? c.last_put : platform::user::clipboard_text_from_utf8(utf8));
    if (!c.fetched) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return c.fetched;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
    if (format != CF_TEXT) return FALSE;
    Clipboard& c = clipboard();
    if (c.open && c.emptied) return c.put ? TRUE : FALSE;
    std::string utf8;
    return load(&utf8) ? TRUE : FALSE;
}
