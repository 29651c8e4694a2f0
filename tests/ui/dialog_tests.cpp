// Dialogs made from the Options and About templates: layout in dialog
// units, focus, the keyboard of IsDialogMessageA, buttons, radio groups,
// edits, the close box, and destruction with the owner.
#include <cstring>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/layout.h"
#include "ui_harness.h"

namespace {

using namespace uitest;

// Creates real dialogs from resource templates, feeds them simulated input and compares what the
// dialog procedure saw and what the controls show. Messages reach options_proc, which notes them
// in the global dlog; the tests read that log and query the windows directly. The Dialog fixture
// resets the log, makes an owner window and creates template 113 before each test, so a test
// starts with OK focused, 1000 checked and known texts in the edits. Tests that count commands
// clear the log first where moving the focus could have added entries. The last two tests use the
// plain Desktop fixture and about_proc instead.
struct DialogLog {
    HWND dialog = nullptr;
    int inits = 0;
    HWND init_focus_arg = nullptr;
    std::vector<WPARAM> commands;
    // Makes options_proc destroy the dialog on OK or Cancel, while the command is still being
    // handled.
    bool close_on_command = false;
};
// Global because options_proc is a plain callback and is given no pointer to the fixture; the
// Dialog fixture resets it in SetUp.
DialogLog dlog;

// Returns TRUE for the messages it has dealt with and FALSE to leave the rest to the default
// dialog handling. TRUE for WM_INITDIALOG lets the dialog set the focus to the control named in
// wparam.
INT_PTR CALLBACK options_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        ++dlog.inits;
        dlog.dialog = dialog;
        dlog.init_focus_arg = reinterpret_cast<HWND>(wparam);
        SendMessageA(GetDlgItem(dialog, 1000), BM_SETCHECK, BST_CHECKED, 0);
        // The tests rely on these texts: the "0" is what tabbing into an edit selects, and it must
        // still be there after Enter was pressed in 1002.
        for (int id : {1002, 1003, 1004, 1005}) SetDlgItemTextA(dialog, id, "0");
        SetDlgItemTextA(dialog, 1007, "150");
        return TRUE;
    case WM_COMMAND:
        dlog.commands.push_back(wparam);
        // Compares the whole wparam, so an edit's notification, which has another id and a
        // non-zero high word, does not close the dialog.
        if (dlog.close_on_command && (wparam == IDOK || wparam == IDCANCEL)) {
            DestroyWindow(dialog);
            return TRUE;
        }
        return wparam == IDOK || wparam == IDCANCEL;
    // Goes to the log of the owner window, so that one list shows in which order dialog and owner
    // were destroyed.
    case WM_DESTROY: owner_log().destroyed.push_back(dialog); return FALSE;
    default: return FALSE;
    }
}

class Dialog : public Desktop {
protected:
    HWND owner = nullptr;
    HWND dialog = nullptr;
    void SetUp() override {
        Desktop::SetUp();
        // Must come before CreateDialogParamA, which sends WM_INITDIALOG before it returns: a
        // later reset would wipe what options_proc had recorded.
        dlog = DialogLog{};
        owner = make_owner(100, 80, 60, 100);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(113), owner, options_proc, 0);
        ASSERT_NE(dialog, nullptr);
        pump(dialog);
    }
    HWND item(int id) { return GetDlgItem(dialog, id); }
    std::string text(int id) {
        char buffer[80];
        GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
        return buffer;
    }
    void key(int vk, bool shift = false) {
        zh_key(vk, shift);
        pump(dialog);
    }
    // Clicks with the simulated mouse at the control's centre, so focus, capture and notification
    // take the same path as for a user; a BM_CLICK would skip the hit test.
    void click(HWND control) {
        POINT p = centre_of(control);
        zh_click(p.x, p.y);
        pump(dialog);
    }
};

TEST_F(Dialog, InitDialogRunsOnceThenTheFirstTabStopHasTheFocus) {
    EXPECT_EQ(dlog.inits, 1);
    EXPECT_EQ(dlog.dialog, dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetFocus(), item(IDOK));
    EXPECT_EQ(dlog.init_focus_arg, item(IDOK));  // the control that is to get the focus
    EXPECT_EQ(text(1007), "150");
    EXPECT_EQ(SendMessageA(item(1000), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1001, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    char caption[64];
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Zumpley - Option");
}

TEST_F(Dialog, ControlsArePlacedInDialogUnitsOfTheTemplateFont) {
    // The expected pixels come from the library's own unit conversion for the template's font. The
    // test therefore checks where the controls are put, not the conversion itself.
    platform::ui::DialogBase base = platform::ui::dialog_base(platform::ui::font_get("MS Sans Serif", 8));
    // Template positions count from the dialog's client area, while GetWindowRect gives screen
    // coordinates. Subtracting this origin makes the two comparable.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    struct Case {
        int id, x, y, w, h;
    };
    // Id, then position and size in dialog units, for push buttons, a radio button and edits.
    const Case cases[] = {
        {IDOK, 165, 11, 50, 17}, {IDCANCEL, 165, 36, 50, 17}, {1000, 11, 18, 120, 9},
        {1002, 81, 78, 31, 12},  {1007, 67, 155, 45, 12},
    };
    for (const auto& c : cases) {
        platform::ui::Rect expected = platform::ui::dialog_units_to_pixels(base, c.x, c.y, c.w, c.h);
        RECT r;
        ASSERT_TRUE(GetWindowRect(item(c.id), &r)) << c.id;
        EXPECT_EQ(r.left - origin.x, expected.left) << c.id;
        EXPECT_EQ(r.top - origin.y, expected.top) << c.id;
        EXPECT_EQ(r.right - r.left, expected.width()) << c.id;
        EXPECT_EQ(r.bottom - r.top, expected.height()) << c.id;
    }
    RECT client;
    GetClientRect(dialog, &client);
    // 231 by 181 units is the client area; the caption and frame come on top of it.
    platform::ui::Rect size = platform::ui::dialog_units_to_pixels(base, 0, 0, 231, 181);
    EXPECT_EQ(client.right, size.width());
    EXPECT_EQ(client.bottom, size.height());
}

TEST_F(Dialog, TemplatePositionCountsFromTheOwnersClientArea) {
    RECT r;
    GetWindowRect(dialog, &r);
    // The same 100 and 80 that SetUp passed to make_owner: the dialog's corner falls on the
    // owner's.
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 80);
}

TEST_F(Dialog, TabAndShiftTabCycleThroughTheTabStopsInTemplateOrder) {
    // Starts at OK and wraps from 1007 back to it. The radio buttons 1000, 1001 and 1006 are no
    // stops on this round; the arrow keys reach them.
    const int forward[] = {IDCANCEL, 1002, 1003, 1004, 1005, 1007, IDOK, IDCANCEL};
    for (int id : forward) {
        key(VK_TAB);
        EXPECT_EQ(GetFocus(), item(id)) << "forward to " << id;
    }
    // The forward round ended on Cancel, so the first step back is OK and the next wraps to 1007.
    const int backward[] = {IDOK, 1007, 1005};
    for (int id : backward) {
        key(VK_TAB, true);
        EXPECT_EQ(GetFocus(), item(id)) << "back to " << id;
    }
}

TEST_F(Dialog, TabbingIntoAnEditSelectsItsTextSoTypingReplacesIt) {
    // The first Tab goes from OK to Cancel, the second to edit 1002.
    key(VK_TAB);
    key(VK_TAB);
    ASSERT_EQ(GetFocus(), item(1002));
    DWORD start = 99, end = 99;
    SendMessageA(item(1002), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 1u);
    zh_type("25");
    pump(dialog);
    EXPECT_EQ(text(1002), "25");
    // Backspace turns "25" into "2"; Home puts the caret before it, so the 7 typed next gives "72"
    // with the caret at 1.
    key(VK_BACK);
    key(VK_HOME);
    zh_type("7");
    pump(dialog);
    EXPECT_EQ(text(1002), "72");
    key(VK_END, true);  // Shift+End selects to the end
    key(VK_DELETE);
    EXPECT_EQ(text(1002), "7");
}

struct KeyCase {
    const char* name;
    int tabs;  // Tab presses first
    int vk;
    // The whole WPARAM: id in the low word, notification in the high one. BN_CLICKED is 0, so a
    // click on OK and the bare IDOK are the same value.
    WPARAM command;
};

TEST_F(Dialog, EnterAndEscapeSendTheDefaultButtonAndCancel) {
    const KeyCase cases[] = {
        {"Enter on OK", 0, VK_RETURN, IDOK},
        {"Enter on Cancel presses Cancel", 1, VK_RETURN, IDCANCEL},
        {"Enter in an edit presses the default button", 2, VK_RETURN, IDOK},
        {"Esc", 0, VK_ESCAPE, IDCANCEL},
        {"Esc in an edit", 3, VK_ESCAPE, IDCANCEL},
        {"Space on OK", 0, VK_SPACE, MAKEWPARAM(IDOK, BN_CLICKED)},
    };
    for (const auto& c : cases) {
        // Each case counts its Tabs from OK: 1 leads to Cancel, 2 to edit 1002, 3 to edit 1003.
        SetFocus(item(IDOK));
        for (int i = 0; i < c.tabs; ++i) key(VK_TAB);
        dlog.commands.clear();  // the edits' focus notifications
        key(c.vk);
        // Exactly one: a key handled both by the dialog and by the focused button would show up as
        // two commands.
        ASSERT_EQ(dlog.commands.size(), 1u) << c.name;
        EXPECT_EQ(dlog.commands[0], c.command) << c.name;
    }
    // Enter's character never reaches an edit.
    EXPECT_EQ(text(1002), "0");
}

TEST_F(Dialog, ButtonClicksArriveAsCommandsWithIdAndNotification) {
    click(item(IDCANCEL));
    ASSERT_EQ(dlog.commands.size(), 1u);
    EXPECT_EQ(LOWORD(dlog.commands[0]), IDCANCEL);
    EXPECT_EQ(HIWORD(dlog.commands[0]), BN_CLICKED);
    // Pressing, moving off and releasing is no click.
    POINT p = centre_of(item(IDOK));
    zh_mouse_move(p.x, p.y);
    zh_mouse_down(ZH_LEFT);
    // Screen point 5, 5 lies outside the dialog, whose corner is at 100, 80. The button gets the
    // release through its capture and must let go without clicking.
    zh_mouse_move(5, 5);
    zh_mouse_up(ZH_LEFT);
    pump(dialog);
    // Still the one command of the click on Cancel.
    EXPECT_EQ(dlog.commands.size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Dialog, AutomaticRadioButtonsClearTheOthersOfTheirGroup) {
    struct Case {
        int clicked;
        int checked[3];
    };
    const int ids[3] = {1000, 1001, 1006};
    // Each row gives the button clicked and the state of 1000, 1001 and 1006 afterwards. The rows
    // build on each other, as the dialog is not reset between them.
    const Case cases[] = {
        {1001, {BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}},
        {1006, {BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED}},
        {1000, {BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED}},
        {1000, {BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED}},  // again: stays checked
    };
    for (const auto& c : cases) {
        dlog.commands.clear();
        click(item(c.clicked));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(SendDlgItemMessageA(dialog, ids[i], BM_GETCHECK, 0, 0), c.checked[i])
                << "after " << c.clicked << ", button " << ids[i];
        // One command even for the repeated click on 1000: the notification tells of the click,
        // not of a change of state.
        ASSERT_EQ(dlog.commands.size(), 1u);
        EXPECT_EQ(dlog.commands[0], MAKEWPARAM(c.clicked, BN_CLICKED));
    }
    // Arrows move within the radio group and select as they go.
    ASSERT_EQ(GetFocus(), item(1000));
    key(VK_DOWN);
    EXPECT_EQ(GetFocus(), item(1001));
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1001, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessageA(dialog, 1000, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The first Up goes from 1001 back to 1000, the second wraps to 1006, the last of the group.
    key(VK_UP);
    key(VK_UP);
    EXPECT_EQ(GetFocus(), item(1006));  // cycling inside the group, past the push buttons
}

TEST_F(Dialog, DialogItemTextIsCutToTheBuffer) {
    // 100 characters into a buffer of 80: 79 are copied and the last byte holds the terminating
    // zero, which the returned length leaves out.
    SetDlgItemTextA(dialog, 1002, std::string(100, '7').c_str());
    char buffer[80];
    EXPECT_EQ(GetDlgItemTextA(dialog, 1002, buffer, sizeof buffer), 79u);
    EXPECT_EQ(std::strlen(buffer), 79u);
    EXPECT_EQ(GetDlgItemTextA(dialog, 4242, buffer, sizeof buffer), 0u);  // no such control
    // A missing control still leaves a terminated, empty string, not the sevens of the call
    // before.
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(SetDlgItemTextA(dialog, 4242, "x"));
    EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
}

TEST_F(Dialog, ButtonAndTabStopCallsOfTheDialogFamily) {
    // Names the range 1000 to 1001 and the button in it to check; 1000, checked at WM_INITDIALOG,
    // is cleared.
    EXPECT_TRUE(CheckRadioButton(dialog, 1000, 1001, 1001));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1000), UINT(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1001), UINT(BST_CHECKED));
    EXPECT_TRUE(CheckDlgButton(dialog, 1006, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1006), UINT(BST_CHECKED));
    EXPECT_FALSE(CheckDlgButton(dialog, 4242, BST_CHECKED));
    // 1007 is the last tab stop and OK the first, so the search wraps forwards here and backwards
    // in the next line.
    EXPECT_EQ(GetNextDlgTabItem(dialog, item(1007), FALSE), item(IDOK));
    EXPECT_EQ(GetNextDlgTabItem(dialog, item(IDOK), TRUE), item(1007));
    EXPECT_EQ(GetNextDlgGroupItem(dialog, item(1006), FALSE), item(1000));
    EXPECT_EQ(GetDlgCtrlID(item(1005)), 1005);
    // The default button can move; Enter follows it.
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
    // From an edit, Enter goes to the default button. On a focused push button it would press that
    // one and prove nothing about DM_SETDEFID.
    SetFocus(item(1002));
    key(VK_RETURN);
    ASSERT_FALSE(dlog.commands.empty());
    // back() because giving the edit the focus may have recorded notifications before Enter's
    // command.
    EXPECT_EQ(dlog.commands.back(), WPARAM(IDCANCEL));
    // The test asks only that EndDialog hides the dialog; for one made by CreateDialogParamA, the
    // program itself calls DestroyWindow.
    EXPECT_TRUE(EndDialog(dialog, 5));
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_FALSE(EndDialog(owner, 5));  // not a dialog
}

TEST_F(Dialog, TheCloseBoxMeansCancel) {
    zh_close_request(dialog);
    pump(dialog);
    ASSERT_EQ(dlog.commands.size(), 1u);
    EXPECT_EQ(dlog.commands[0], WPARAM(IDCANCEL));
    EXPECT_TRUE(IsWindow(dialog));  // the procedure decides what Cancel does
}

TEST_F(Dialog, ClosingFromItsOwnCommandIsSafe) {
    dlog.close_on_command = true;
    // options_proc destroys the dialog while the button is still handling the mouse release, so
    // the code that sent the command comes back to windows that are gone.
    click(item(IDOK));
    EXPECT_FALSE(IsWindow(dialog));
    // The null message shows that a destroyed dialog is turned away before the message is read.
    EXPECT_FALSE(IsDialogMessageA(dialog, nullptr));
    pump();
}

TEST_F(Dialog, DestroyingTheOwnerDestroysItsDialogFirst) {
    // Both procedures write to the same log: the dialog's entry comes first, so its WM_DESTROY
    // runs before the owner's is recorded.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(dialog));
    ASSERT_EQ(owner_log().destroyed.size(), 2u);
    EXPECT_EQ(owner_log().destroyed[0], dialog);
    EXPECT_EQ(owner_log().destroyed[1], owner);
}

TEST_F(Dialog, MessagesOfOtherWindowsAreNotTheDialogs) {
    MSG m{};
    // A Tab press meant for the owner is left to the caller's own dispatching, although the dialog
    // would act on the same key.
    m.hwnd = owner;
    m.message = WM_KEYDOWN;
    m.wParam = VK_TAB;
    EXPECT_FALSE(IsDialogMessageA(dialog, &m));
    // A message for a child control belongs to the dialog even when it is no key: TRUE tells the
    // message loop not to dispatch it again.
    m.hwnd = item(1002);
    m.message = WM_NULL;
    EXPECT_TRUE(IsDialogMessageA(dialog, &m));
}

TEST_F(Dialog, DrawsTheClassicFace) {
    // The dialog's face is grey and the edits are white inside their edge.
    POINT p{4, 4};
    // zh_pixel takes screen coordinates, hence the conversion from the client area.
    ClientToScreen(dialog, &p);
    EXPECT_EQ(zh_pixel(p.x, p.y), RGB(192, 192, 192));
    POINT e = centre_of(item(1005));
    EXPECT_EQ(zh_pixel(e.x - 8, e.y), RGB(255, 255, 255));
    RECT r;
    GetWindowRect(item(1005), &r);
    EXPECT_EQ(zh_pixel(r.left, r.top), RGB(128, 128, 128));  // the sunken edge
}

// Claims WM_INITDIALOG alone, so the focus is set by default and the pictures and texts stay as
// the template made them.
INT_PTR CALLBACK about_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) dlog.dialog = dialog;
    return message == WM_INITDIALOG;
}

TEST_F(Desktop, PictureControlTakesTheSizeOfItsBitmap) {
    HWND owner = make_owner(10, 10, 60, 100);
    HWND about = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(104), owner, about_proc, 0);
    ASSERT_NE(about, nullptr);
    pump(about);
    HWND picture = nullptr;
    // The picture is found by its style, not by an id. The low style bits mean something else in
    // each window class, so a button could match SS_BITMAP by chance; the class name settles it.
    for (HWND c = GetWindow(about, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
            char cls[32];
            GetClassNameA(c, cls, sizeof cls);
            if (std::string(cls) == "Static") picture = c;
        }
    ASSERT_NE(picture, nullptr);
    RECT r;
    GetWindowRect(picture, &r);
    // Sizes in pixels, taken from the bitmap and not from the template's dialog units.
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 140);
    EXPECT_EQ(GetFocus(), GetDlgItem(about, IDOK));
}

TEST_F(Desktop, MissingTemplateGivesNoDialog) {
    HWND owner = make_owner(10, 10, 60, 100);
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(999), owner, about_proc, 0), nullptr);
}

}  // namespace
