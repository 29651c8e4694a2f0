// Copy, cut and paste in edits, through the headless desktop's clipboard
// (which stands for the one other programs share): the keys, the messages,
// line breaks, the limit, read-only fields, Windows-1252 against UTF-8, and
// the clipboard calls themselves.
#include <cstring>
#include <string>
#include <vector>

#include "backend.h"
#include "headless/desktop.h"
#include "resources/resource_data.h"
#include "ui_harness.h"
#include "user/clipboard_text.h"

namespace {

using namespace uitest;
using namespace platform::resources;

// Checks copying, cutting and pasting in edits, from a key press or message through the process's
// clipboard to the one the headless desktop shares with other programs. The three edits differ in
// what they allow: 300 scrolls, 301 is read-only and 302 is narrow without automatic scrolling.
// The tests put text on the desktop's clipboard, act on a field, then compare its text, its
// selection and what the desktop holds. Two further groups of checks go below the controls: the
// conversion functions are called directly, and the clipboard calls are made as a program would
// make them. The last test takes the backend away, so that only the process's own copy is left.
const char script[] =
    "200 DIALOG 10, 10, 170, 60\n"
    "STYLE WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME\n"
    "CAPTION \"Clipboard\"\n"
    "FONT 8, \"MS Sans Serif\"\n"
    "BEGIN\n"
    "    CONTROL \"\", 300, \"Edit\", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, "
    "5, 100, 12\n"
    "    CONTROL \"ab cd\", 301, \"Edit\", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY, 5, "
    "22, 100, 12\n"
    "    CONTROL \"\", 302, \"Edit\", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 5, 39, 30, 12\n"
    "END\n";

class EditClipboard : public ScriptDialog {
protected:
    EditClipboard() : ScriptDialog(script) {}
    // Cuts at 399 characters, enough for the short texts compared here; the 30000 character case
    // asks for the length instead.
    std::string text(int id) {
        char buffer[400];
        GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
        return buffer;
    }
    std::pair<DWORD, DWORD> selection(int id) {
        DWORD start = 0, end = 0;
        SendMessageA(item(id), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // What another program reading the clipboard gets; "(none)" without text.
    std::string clipboard() {
        // "(none)" keeps a clipboard without text apart from one that holds an empty text.
        std::string utf8;
        return zh_clipboard(&utf8) ? utf8 : "(none)";
    }
    // A modifier of 0 means the key alone. The key is pressed and released while the modifier is
    // held.
    void press(int modifier, int key) {
        if (modifier) zh_key_down(modifier);
        zh_key(key);
        if (modifier) zh_key_up(modifier);
        pump(dialog);
    }
    // Counts since the list was last cleared. Only the exact pair of id and EN_CHANGE counts, as
    // focus notifications and other fields' commands are in the same list.
    int changes(int id) {
        int n = 0;
        for (WPARAM w : commands)
            if (w == MAKEWPARAM(id, EN_CHANGE)) ++n;
        return n;
    }
};

// The keys in the focused field, each from "ab cd" with 1-4 ("b c") selected
// (or a caret), against what the real edit does (tests/probes).
TEST_F(EditClipboard, KeysCopyCutAndPasteAsWindowsEditsDo) {
    struct Case {
        const char* what;
        int modifier, key;
        int start, end;
        const char* clipboard_before;  // null: the clipboard holds nothing
        const char* text_after;
        const char* clipboard_after;
        DWORD start_after, end_after;
    };
    // With 1-4 selected, cutting "b c" from "ab cd" leaves "ad" with the caret at 1, and pasting
    // "xyz" there gives "axyzd" with the caret at 1 + 3 = 4. Without a selection, copy and cut
    // keep the old clipboard, but Shift+Delete acts as Backspace: the b before caret 2 goes,
    // leaving "a cd" and caret 1.
    const Case cases[] = {
        {"Ctrl+C", VK_CONTROL, 'C', 1, 4, "old", "ab cd", "b c", 1, 4},
        {"Ctrl+C without a selection", VK_CONTROL, 'C', 2, 2, "old", "ab cd", "old", 2, 2},
        {"Ctrl+X", VK_CONTROL, 'X', 1, 4, "old", "ad", "b c", 1, 1},
        {"Ctrl+X without a selection", VK_CONTROL, 'X', 2, 2, "old", "ab cd", "old", 2, 2},
        {"Ctrl+V over a selection", VK_CONTROL, 'V', 1, 4, "xyz", "axyzd", "xyz", 4, 4},
        {"Ctrl+V at the caret", VK_CONTROL, 'V', 2, 2, "xyz", "abxyz cd", "xyz", 5, 5},
        {"Ctrl+V with nothing on the clipboard", VK_CONTROL, 'V', 1, 4, nullptr, "ab cd", "(none)", 1, 4},
        {"Ctrl+Insert", VK_CONTROL, VK_INSERT, 1, 4, "old", "ab cd", "b c", 1, 4},
        {"Shift+Delete", VK_SHIFT, VK_DELETE, 1, 4, "old", "ad", "b c", 1, 1},
        {"Shift+Delete without a selection", VK_SHIFT, VK_DELETE, 2, 2, "old", "a cd", "old", 1, 1},
        {"Shift+Insert", VK_SHIFT, VK_INSERT, 1, 4, "xyz", "axyzd", "xyz", 4, 4},
        {"plain Insert", 0, VK_INSERT, 1, 4, "xyz", "ab cd", "xyz", 1, 4},
        {"plain Delete", 0, VK_DELETE, 1, 4, "old", "ad", "old", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFocus(item(300));
        // Setting the text resets the selection, so EM_SETSEL has to follow it.
        SetDlgItemTextA(dialog, 300, "ab cd");
        SendMessageA(item(300), EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
        // A null pointer empties the desktop's clipboard, so nothing is left over from the case
        // before.
        zh_set_clipboard(c.clipboard_before);
        press(c.modifier, c.key);
        EXPECT_EQ(text(300), c.text_after);
        EXPECT_EQ(clipboard(), c.clipboard_after);
        EXPECT_EQ(selection(300), std::make_pair(c.start_after, c.end_after));
    }
}

TEST_F(EditClipboard, PasteTakesTheFirstLineAndStopsAtTheLimit) {
    struct Case {
        const char* what;
        const char* before;
        int limit;  // 0: the default
        const char* clipboard;
        const char* after;
    };
    // A paste ends at the first line break, whether "\n" or "\r\n", so "\n56" adds nothing. With a
    // limit of 5, "123" has room for two characters of "45678" and becomes "12345".
    const Case cases[] = {
        {"two lines", "12", 0, "34\n56", "1234"},       {"Windows line ends", "12", 0, "34\r\n56", "1234"},
        {"a line break first", "12", 0, "\n56", "12"},  {"a tab and blanks", "", 0, " 1\t2a ", " 1\t2a "},
        {"past the limit", "123", 5, "45678", "12345"}, {"at a full limit", "12345", 5, "6", "12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, as the limit stays with the field; 0 brings back the default.
        SendMessageA(item(300), EM_LIMITTEXT, WPARAM(c.limit), 0);
        SetDlgItemTextA(dialog, 300, c.before);
        // 99 is past the end, so the caret lands behind the last character and the paste appends.
        SendMessageA(item(300), EM_SETSEL, 99, 99);
        zh_set_clipboard(c.clipboard);
        SendMessageA(item(300), WM_PASTE, 0, 0);
        EXPECT_EQ(text(300), c.after);
    }
    // A new field's limit is 30000 characters, as the real edit's.
    SendMessageA(item(300), EM_LIMITTEXT, 30000, 0);
    SetDlgItemTextA(dialog, 300, "");
    // 10000 more than the limit: the paste is cut to what fits, not refused as a whole.
    zh_set_clipboard(std::string(40000, '7').c_str());
    SendMessageA(item(300), WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextLengthA(item(300)), 30000);
    // Without automatic scrolling only the part that fits goes in.
    SetDlgItemTextA(dialog, 302, "1");
    SendMessageA(item(302), EM_SETSEL, 1, 1);
    const std::string wide = "a text far wider than the field";
    zh_set_clipboard(wide.c_str());
    SendMessageA(item(302), WM_PASTE, 0, 0);
    const std::string kept = text(302);
    // More than the "1" already there, so part of the text went in, but not all of it. The exact
    // count depends on the font.
    EXPECT_GT(kept.size(), 1u);
    EXPECT_LT(kept.size(), wide.size());
    EXPECT_EQ(kept, ("1" + wide).substr(0, kept.size()));
    // The caret stands after the last character that went in, with nothing selected.
    const DWORD end = DWORD(kept.size());
    EXPECT_EQ(selection(302), std::make_pair(end, end));
    // The next character of the text would not have fitted: typed, it is refused.
    SetFocus(item(302));
    SendMessageA(item(302), EM_SETSEL, WPARAM(end), LPARAM(end));
    // Index kept.size() is the first character the paste left out. Typing it must fail too, which
    // shows that both paths measure the width alike.
    SendMessageA(item(302), WM_CHAR, WPARAM(("1" + wide)[kept.size()]), 0);
    EXPECT_EQ(text(302), kept);
}

TEST_F(EditClipboard, ChangesAreAnnouncedAndACopyChangesNothing) {
    SetDlgItemTextA(dialog, 300, "ab cd");
    // Cleared after the text is set, since setting it can announce a change of its own.
    commands.clear();
    SendMessageA(item(300), EM_SETSEL, 0, 2);
    SendMessageA(item(300), WM_COPY, 0, 0);
    EXPECT_EQ(changes(300), 0);
    SendMessageA(item(300), WM_PASTE, 0, 0);  // the same text over itself: a change all the same
    EXPECT_EQ(changes(300), 1);
    // The paste left a caret and no selection, so "ab" has to be selected again before the cut.
    SendMessageA(item(300), EM_SETSEL, 0, 2);
    SendMessageA(item(300), WM_CUT, 0, 0);
    EXPECT_EQ(changes(300), 2);
    EXPECT_EQ(text(300), " cd");
    // Selects the blank that the cut left at the front of " cd".
    SendMessageA(item(300), EM_SETSEL, 0, 1);
    SendMessageA(item(300), WM_CLEAR, 0, 0);
    EXPECT_EQ(text(300), "cd");
    EXPECT_EQ(clipboard(), "ab") << "WM_CLEAR deletes without copying";
    SendMessageA(item(300), EM_SETSEL, 1, 1);
    zh_set_clipboard(nullptr);
    SendMessageA(item(300), WM_PASTE, 0, 0);
    // Three changes in all: the paste, the cut and the clear.
    EXPECT_EQ(changes(300), 3) << "pasting nothing is no change";
}

TEST_F(EditClipboard, AReadOnlyFieldCopiesAndCutsAsACopyButNeverChanges) {
    // Copy and cut both put "b c" on the clipboard, while clear and paste leave "xyz". The text
    // needs no reset between rounds because no message may alter it.
    for (UINT message : {WM_COPY, WM_CUT, WM_CLEAR, WM_PASTE}) {
        SCOPED_TRACE(message);
        zh_set_clipboard("xyz");
        SendMessageA(item(301), EM_SETSEL, 1, 4);
        SendMessageA(item(301), message, 0, 0);
        EXPECT_EQ(text(301), "ab cd");
        EXPECT_EQ(clipboard(), (message == WM_COPY || message == WM_CUT) ? "b c" : "xyz");
    }
    // And from the keyboard.
    SetFocus(item(301));
    // Another selection than in the loop, so "ab" on the clipboard can come only from this Ctrl+X.
    SendMessageA(item(301), EM_SETSEL, 0, 2);
    zh_set_clipboard("xyz");
    press(VK_CONTROL, 'X');
    EXPECT_EQ(text(301), "ab cd");
    EXPECT_EQ(clipboard(), "ab");
    press(VK_CONTROL, 'V');
    EXPECT_EQ(text(301), "ab cd");
}

TEST_F(EditClipboard, OtherProgramsSeeUtf8AndOursComesBackInWindows1252) {
    SetDlgItemTextA(dialog, 300, "caf\xe9 \x80 \x93x\x94");
    // 0 and -1 select the whole text.
    SendMessageA(item(300), EM_SETSEL, 0, -1);
    SendMessageA(item(300), WM_COPY, 0, 0);
    // In Windows-1252 the byte 80 is the euro sign and 93 and 94 are the curly quotes. Reading
    // them as Latin-1 would give control characters.
    EXPECT_EQ(clipboard(), "caf\u00e9 \u20ac \u201cx\u201d");
    // The check mark has no place in Windows-1252, while the accented i and the euro sign do.
    zh_set_clipboard("na\u00efve \u2713 \u20ac");
    SetDlgItemTextA(dialog, 300, "");
    SendMessageA(item(300), WM_PASTE, 0, 0);
    EXPECT_EQ(text(300), "na\xefve ? \x80") << "a character Windows-1252 lacks arrives as '?'";
}

TEST(ClipboardText, ConvertsBetweenWindows1252AndUtf8) {
    struct Case {
        const char* windows;
        const char* utf8;
    };
    // These pairs must hold in both directions. Line ends are part of it: "\r\n" becomes "\n" on
    // the way out and "\r\n" again on the way in.
    const Case both_ways[] = {
        {"plain", "plain"},
        {"", ""},
        {"caf\xe9", "caf\u00e9"},
        {"\x80\x8a\x9f\xff", "\u20ac\u0160\u0178\u00ff"},
        {"\x81\x8d\x8f\x90\x9d", "\u0081\u008d\u008f\u0090\u009d"},  // undefined, kept as their own values
        {"a\r\nb", "a\nb"},
    };
    for (const Case& c : both_ways) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(platform::user::clipboard_text_to_utf8(c.windows), c.utf8);
        EXPECT_EQ(platform::user::clipboard_text_from_utf8(c.utf8), c.windows);
    }
    const Case from_utf8[] = {
        {"?", "\U0001F600"},
        {"?x", "\x80x"},  // a stray continuation byte
        {"?"
         "?(",
         "\xe2\x9c("},  // a cut sequence: each of its bytes
        {"?"
         "?",
         "\xc0\xaf"},  // overlong
        {"?"
         "?"
         "?",
         "\xed\xa0\x80"},              // a surrogate
        {"a\r\nb\r\nc", "a\nb\r\nc"},  // lone line feeds become Windows line ends
    };
    for (const Case& c : from_utf8) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(platform::user::clipboard_text_from_utf8(c.utf8), c.windows);
    }
    // The same first two bytes as in the cut sequence, now complete: one character, so one '?'.
    EXPECT_EQ(platform::user::clipboard_text_from_utf8("\xe2\x9c\x93"), "?");
    // The length 3 is given so that the string really holds the zero and the b behind it.
    EXPECT_EQ(platform::user::clipboard_text_to_utf8(std::string("a\0b", 3)), "a")
        << "a C string ends at its zero";
    EXPECT_EQ(platform::user::clipboard_text_from_utf8(std::string("a\0b", 3)), "a");
    // Latin-1 maps each byte to the code point of the same number, so 80 becomes U+0080 here and
    // not the euro sign.
    EXPECT_EQ(platform::user::latin1_to_utf8("caf\xe9\x80"), "caf\u00e9\u0080");
    EXPECT_EQ(platform::user::utf8_to_latin1("caf\u00e9 \u20ac"), "caf\xe9 ?");
}

// The clipboard calls as a program on Windows uses them.
TEST_F(EditClipboard, ClipboardCallsFollowTheOpenCloseRules) {
    HWND other = item(302);
    // A block passes to the clipboard only when SetClipboardData succeeds. After this refusal the
    // test still owns it and has to free it.
    HGLOBAL refused = GlobalAlloc(GMEM_MOVEABLE, 1);
    EXPECT_EQ(SetClipboardData(CF_TEXT, refused), nullptr) << "not open: the block stays the caller's";
    GlobalFree(refused);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(dialog));
    EXPECT_FALSE(OpenClipboard(other)) << "open for another window";
    // Opening twice does not nest: the single CloseClipboard further down closes it.
    EXPECT_TRUE(OpenClipboard(dialog)) << "the same window may open it again";
    EXPECT_TRUE(EmptyClipboard());
    // Five letters and the terminating zero, which CF_TEXT needs to mark the end.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 6u);
    std::memcpy(GlobalLock(block), "hello", 6);
    GlobalUnlock(block);
    EXPECT_EQ(SetClipboardData(13 /* CF_UNICODETEXT */, block), nullptr) << "text only";
    // The refused format left the block with the test, so it can be offered again. From here on
    // the clipboard owns it, and the test must not free it.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_EQ(clipboard(), "(none)") << "the desktop gets it at CloseClipboard";
    // Inside the open clipboard the new data is already there, as the same handle, though the
    // desktop has not received it yet.
    EXPECT_EQ(GetClipboardData(CF_TEXT), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(clipboard(), "hello");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(2));

    // Replaces the text from the desktop's side, so GetClipboardData has to fetch it instead of
    // returning the earlier "hello".
    zh_set_clipboard("from elsewhere");
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle belongs to the clipboard: the test reads through it and does not free it.
    HANDLE got = GetClipboardData(CF_TEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "from elsewhere");
    EXPECT_EQ(GetClipboardData(2), nullptr);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(clipboard(), "(none)") << "emptied and closed: nothing on the desktop's clipboard";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // GlobalFree returns null on success, and a block of size 0 can be freed like any other.
    EXPECT_EQ(GlobalFree(GlobalAlloc(GPTR, 0)), nullptr);

    // A clipboard left open is closed by a new desktop.
    ASSERT_TRUE(OpenClipboard(dialog));
    zh_open(800, 600, RGB(0, 128, 128));
    // Would fail if the clipboard were still open for the dialog, as it did for another window
    // above.
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
}

// Without a desktop clipboard (no backend installed) the text stays in the
// process and still goes from one field to another.
TEST_F(EditClipboard, WithoutADesktopClipboardTheProcessKeepsItsOwn) {
    // Comes before the copy, so the text has no desktop clipboard to go to.
    platform::backend::install(nullptr);
    SetDlgItemTextA(dialog, 300, "keep");
    SendMessageA(item(300), EM_SETSEL, 0, -1);
    SendMessageA(item(300), WM_COPY, 0, 0);
    SetDlgItemTextA(dialog, 302, "");
    SendMessageA(item(302), WM_PASTE, 0, 0);
    EXPECT_EQ(text(302), "keep");
    // zh_clipboard reads the headless desktop itself, not the process's copy, so the text must not
    // show up there.
    EXPECT_EQ(clipboard(), "(none)") << "the headless desktop was not asked";
    // Puts the headless backend back for the tests that run after this one. The checks above are
    // EXPECTs, which do not leave the function, so a failure still gets here.
    platform::backend::install(&platform::headless::headless_backend());
}

}  // namespace
