// Controls of a template of the tests' own: mnemonics, check boxes,
// disabled controls, an edit without automatic scrolling, mouse selection,
// Ctrl+A, and a dialog without a default button.
#include <cstring>
#include <string>
#include <vector>

#include "resources/resource_data.h"
#include "ui_harness.h"

using namespace platform::resources;

namespace {

using namespace uitest;

// Drives a small dialog with simulated keys and mouse and checks the focus, the commands sent, and
// the text and selection of its edits. The fixture hands this template to ScriptDialog; its
// helpers feed input and then pump, so a test can look at the result at once. The expectations
// lean on the template: 303 is disabled, no button is a default one, and of the two edits 300
// scrolls automatically while 304 does not. The order of the CONTROL lines is the Tab order and
// also ties the label to the edit after it.
const char script[] =
    "200 DIALOG 10, 10, 170, 80\n"
    "STYLE WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME\n"
    "CAPTION \"Controls\"\n"
    "FONT 8, \"MS Sans Serif\"\n"
    "BEGIN\n"
    "    CONTROL \"&Name\", -1, \"Static\", WS_CHILD | WS_VISIBLE | SS_LEFT, 5, 5, 30, 10\n"
    "    CONTROL \"\", 300, \"Edit\", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, "
    "5, 60, 12\n"
    "    CONTROL \"&Wrap\", 301, \"Button\", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 25, "
    "60, 10\n"
    "    CONTROL \"&Apply\", 302, \"Button\", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 5, 45, 50, "
    "14\n"
    "    CONTROL \"Off\", 303, \"Button\", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, "
    "60, 45, 50, 14\n"
    "    CONTROL \"\", 304, \"Edit\", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 110, 5, 30, 12\n"
    "END\n";

class Controls : public ScriptDialog {
protected:
    Controls() : ScriptDialog(script) {}
    // The pump lets the dialog handle the characters before the caller looks at text or focus.
    void type(const char* text) {
        zh_type(text);
        pump(dialog);
    }
    void key(int vk, bool shift = false) {
        zh_key(vk, shift);
        pump(dialog);
    }
    // A text of 200 characters or more would come back cut to 199; the longest one typed here has
    // 40.
    std::string text(int id) {
        char buffer[200];
        GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
        return buffer;
    }
    // Screen point at pixel x of an edit's client area, halfway down.
    POINT in_edit(int id, int x) {
        POINT p{x, 0};
        // The client rectangle starts at 0, 0, so bottom is the height. y has to be set before
        // ClientToScreen turns the point into screen coordinates.
        RECT c;
        GetClientRect(item(id), &c);
        p.y = c.bottom / 2;
        ClientToScreen(item(id), &p);
        return p;
    }
};

TEST_F(Controls, TabSkipsDisabledControlsAndEnterWithoutADefaultButtonMeansOk) {
    EXPECT_EQ(GetFocus(), item(300));
    // Starts from 300 and comes back to it: 303 lies between 302 and 304 in the template but is
    // disabled, so Tab passes it.
    const int order[] = {301, 302, 304, 300};
    for (int id : order) {
        key(VK_TAB);
        EXPECT_EQ(GetFocus(), item(id)) << id;
    }
    key(VK_TAB);  // to the check box
    // The edits report focus changes as commands too; clearing the list leaves Enter's command as
    // the sole entry.
    commands.clear();
    key(VK_RETURN);
    ASSERT_EQ(commands.size(), 1u);
    // No control of the template has the id IDOK, so this command comes from the dialog's keyboard
    // handling, with a high word of 0.
    EXPECT_EQ(commands[0], WPARAM(IDOK));
}

TEST_F(Controls, MnemonicsPressButtonsAndLabelsFocusTheirField) {
    key(VK_TAB);  // the check box: it takes no characters
    ASSERT_EQ(GetFocus(), item(301));
    commands.clear();
    type("a");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], MAKEWPARAM(302, BN_CLICKED));
    EXPECT_EQ(GetFocus(), item(302));
    type("w");
    EXPECT_EQ(SendMessageA(item(301), BM_GETCHECK, 0, 0), BST_CHECKED);
    type("w");
    EXPECT_EQ(SendMessageA(item(301), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // A label takes no focus, so the mnemonic of &Name goes on to the next control in the
    // template, 300.
    type("n");
    EXPECT_EQ(GetFocus(), item(300));
    // In the edit the same letters are text.
    commands.clear();
    type("aw");
    EXPECT_EQ(text(300), "aw");
    for (WPARAM c : commands) EXPECT_EQ(HIWORD(c), EN_CHANGE);
}

TEST_F(Controls, WithoutAutomaticScrollTheTextStopsAtTheEdge) {
    SetFocus(item(304));
    type("1234567890123456789012345678901234567890");
    std::string kept = text(304);
    EXPECT_FALSE(kept.empty());
    // How many characters fit depends on the font, so the test asks for a shorter, non-empty
    // prefix of the 40 typed, not for a fixed length.
    EXPECT_LT(kept.size(), 40u);
    EXPECT_EQ(kept, std::string("1234567890123456789012345678901234567890").substr(0, kept.size()));
    // With it, everything typed is kept.
    SetFocus(item(300));
    type("1234567890123456789012345678901234567890");
    EXPECT_EQ(text(300), "1234567890123456789012345678901234567890");
}

TEST_F(Controls, DraggingSelectsAndADoubleClickSelectsAWord) {
    SetDlgItemTextA(dialog, 300, "ab cd");
    // The drag starts at the left edge and ends far to the right of the text, so it covers all 5
    // characters of "ab cd".
    POINT left = in_edit(300, 2), right = in_edit(300, 200);
    zh_mouse_move(left.x, left.y);
    zh_mouse_down(ZH_LEFT);
    zh_mouse_move(right.x, right.y);
    zh_mouse_up(ZH_LEFT);
    pump(dialog);
    EXPECT_EQ(GetFocus(), item(300));
    // 9 lies beyond the text, so values that EM_GETSEL failed to write would show.
    DWORD start = 9, end = 9;
    SendMessageA(item(300), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    // The release must give up the mouse capture, or later mouse input would still go to the edit.
    EXPECT_EQ(GetCapture(), nullptr);
    type("x");
    EXPECT_EQ(text(300), "x");

    SetDlgItemTextA(dialog, 300, "ab cd");
    zh_advance(2000);                      // so that the earlier press does not pair with the next one
    POINT word = in_edit(300, 3 + 1 + 0);  // inside "ab"
    zh_click(word.x, word.y);
    zh_click(word.x, word.y);
    pump(dialog);
    SendMessageA(item(300), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u) << "the word and the blank after it, as Windows edit controls select";
    zh_advance(2000);
    RECT client;
    GetClientRect(item(300), &client);
    POINT second = in_edit(300, client.right - 3);  // past the end of the text: the last word
    zh_click(second.x, second.y);
    zh_click(second.x, second.y);
    pump(dialog);
    SendMessageA(item(300), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // "cd" begins at index 3 and has no blank after it, so the selection runs from 3 to 5.
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 5u);
}

TEST_F(Controls, CtrlASelectsTheWholeTextAndAPlainAIsTyped) {
    SetDlgItemTextA(dialog, 300, "ab cd");
    // Begins with a partial selection, so that 0 to 5 can come only from Ctrl+A.
    SendMessageA(item(300), EM_SETSEL, 1, 2);
    zh_key_down(VK_CONTROL);
    // key pumps while Ctrl is still down, so the edit handles the A with the modifier in force.
    key('A');
    zh_key_up(VK_CONTROL);
    pump(dialog);
    DWORD start = 9, end = 9;
    SendMessageA(item(300), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(text(300), "ab cd") << "Ctrl+A types nothing";
    type("x");
    EXPECT_EQ(text(300), "x") << "typing replaces the whole selection";
    type("a");
    EXPECT_EQ(text(300), "xa") << "without Ctrl the key is a letter";
    // Ctrl+Alt+A is no select-all.
    SendMessageA(item(300), EM_SETSEL, 1, 1);
    zh_key_down(VK_CONTROL);
    zh_key_down(VK_MENU);
    key('A');
    zh_key_up(VK_MENU);
    zh_key_up(VK_CONTROL);
    pump(dialog);
    SendMessageA(item(300), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The text is "xa" here: a select-all would give 0 to 2 instead of leaving the caret at 1.
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 1u);
}

}  // namespace
