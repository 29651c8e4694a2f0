// The resource-script reader on small scripts of its own: the statement
// forms, the control kinds with their implied styles, names and #defines,
// and scripts it cannot read.
#include "resources/rc_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace platform::resources;

namespace {

// Included texts by name, for the reader's #include lookup.
std::map<std::string, std::string> included;

// Hands out a pointer into the map, so the text must stay in place while a script is being read.
// An unknown name gives null, the way to say that no such text is at hand. The map is shared by
// all tests here, so a test that passes this function sets or clears the map first.
const std::string* lookup(const std::string& name) {
    auto found = included.find(name);
    return found == included.end() ? nullptr : &found->second;
}

// A file that cannot be opened gives an empty string rather than an error, so a caller that
// depends on the file has to check for that. Binary mode keeps the line ends as they are on disk.
std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The path is escaped twice, once for C++ and once for the script: the script holds two
// backslashes, which stand for one, and the reader turns that one into a forward slash.
TEST(RcReader, FileStatementsWithNumbersNamesAndDefines) {
    const ResourceScript s = read_resource_script(
        "#include <windows.h>\n"
        "#define IDB_SHEET 103\n"
        "// a comment line\n"
        "IDB_SHEET BITMAP \"art\\\\sheet.bmp\"\n"
        "108 CURSOR DISCARDABLE \"pointer.cur\"\n"
        "APPICON ICON \"z.ico\" /* trailing */\n"
        "1 VERSIONINFO\nFILEVERSION 1,0,0,0\nBEGIN\n BLOCK \"x\"\n BEGIN\n END\nEND\n"
        "7 RCDATA \"blob.bin\"\n");
    EXPECT_EQ(s.error, "");
    // Only the bitmap, the cursor and the icon count. The VERSIONINFO block, with its nested BEGIN
    // and END, and the RCDATA statement are passed over without an error.
    ASSERT_EQ(s.files.size(), 3u);
    EXPECT_EQ(s.files[0].id.number, 103);
    EXPECT_EQ(s.files[0].file, "art/sheet.bmp");
    EXPECT_EQ(s.files[0].kind, FileResourceKind::Bitmap);
    EXPECT_EQ(s.files[1].kind, FileResourceKind::Cursor);
    // No #define gives APPICON a number, so the id holds -1 and keeps the name as text. Such names
    // compare without regard to case.
    EXPECT_EQ(s.files[2].id.number, -1);
    EXPECT_EQ(s.files[2].id.text, "APPICON");
    EXPECT_TRUE(same_resource(s.files[2].id, ResourceId{-1, "appicon"}));
}

TEST(RcReader, MenuWithPopupSeparatorsAndOptions) {
    const ResourceScript s = read_resource_script(
        "105 MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n"
        "    MENUITEM \"&Continue\", 40006\n    MENUITEM SEPARATOR\n"
        "    MENUITEM \"&Grey\", 40007, GRAYED\n    MENUITEM \"Ticked\\tF2\", 40008 CHECKED\n"
        "    POPUP \"More\" { MENUITEM \"Deep\", 1 }\n  END\nEND\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.menus.size(), 1u);
    ASSERT_EQ(s.menus[0].items.size(), 1u);
    const MenuItemTemplate& popup = s.menus[0].items[0];
    EXPECT_EQ(popup.text, "&File");
    // 0x10 is MF_POPUP. It is masked out so that other flags on the popup would not matter here.
    EXPECT_EQ(popup.flags & 0x10u, 0x10u);
    // The separator and the nested popup take a place in the list like any command, and braces
    // work as BEGIN and END do.
    ASSERT_EQ(popup.items.size(), 5u);
    EXPECT_EQ(popup.items[0].id, 40006u);
    EXPECT_TRUE(popup.items[1].separator);
    EXPECT_EQ(popup.items[2].flags, 0x1u);
    EXPECT_EQ(popup.items[3].text, "Ticked\tF2");
    // MF_CHECKED, given in the script without a comma before it; GRAYED above follows a comma.
    // Both forms are accepted.
    EXPECT_EQ(popup.items[3].flags, 0x8u);
    ASSERT_EQ(popup.items[4].items.size(), 1u);
    EXPECT_EQ(popup.items[4].items[0].text, "Deep");
}

TEST(RcReader, DialogWithGenericControlsAsZumpleyWritesThem) {
    const ResourceScript s = read_resource_script(
        "104 DIALOG 0, 0, 251, 159\n"
        "STYLE WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME\n"
        "CAPTION \"About Zumpley\"\nFONT 10, \"MS Sans Serif\"\nBEGIN\n"
        "    CONTROL \"OK\", 1, \"Button\", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 101, 124, "
        "50, 14\n"
        "    CONTROL 115, -1, \"Static\", WS_CHILD | WS_VISIBLE | SS_BITMAP, 10, 58, 57, 86\n"
        "    CONTROL \"Say \"\"hi\"\"\", 1002, \"Edit\", WS_CHILD | WS_BORDER | NOT WS_VISIBLE, 1, 2, 3, 4, "
        "WS_EX_CLIENTEDGE\n"
        "END\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.dialogs.size(), 1u);
    const DialogTemplate& d = s.dialogs[0];
    EXPECT_EQ(d.id.number, 104);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.width, 251);
    EXPECT_EQ(d.height, 159);
    // WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, and DS_SETFONT for the FONT line.
    EXPECT_EQ(d.style, 0x10000000u | 0x00C00000u | 0x00080000u | 0x80u | 0x40u);
    EXPECT_EQ(d.caption, "About Zumpley");
    EXPECT_EQ(d.font_size, 10);
    EXPECT_EQ(d.font_name, "MS Sans Serif");
    ASSERT_EQ(d.controls.size(), 3u);
    const DialogControlTemplate& ok = d.controls[0];
    EXPECT_EQ(ok.class_name, "Button");
    EXPECT_EQ(ok.text, "OK");
    EXPECT_EQ(ok.id, 1);
    // WS_CHILD and WS_VISIBLE make 0x50000000, then come WS_TABSTOP and BS_DEFPUSHBUTTON.
    EXPECT_EQ(ok.style, 0x50000000u | 0x00010000u | 0x1u);
    EXPECT_EQ(ok.x, 101);
    EXPECT_EQ(ok.y, 124);
    EXPECT_EQ(ok.width, 50);
    EXPECT_EQ(ok.height, 14);
    // A CONTROL whose first operand is a number instead of a string names an image by its id, kept
    // apart from the text.
    EXPECT_EQ(d.controls[1].text_number, 115);
    EXPECT_EQ(d.controls[1].id, -1);
    EXPECT_EQ(d.controls[1].style, 0x5000000Eu);
    // Inside a script string a doubled quote stands for one quote and does not end the string.
    EXPECT_EQ(d.controls[2].text, "Say \"hi\"");
    EXPECT_EQ(d.controls[2].style, 0x40000000u | 0x00800000u);  // NOT removes WS_VISIBLE
    // The optional operand after the height is the extended style, here WS_EX_CLIENTEDGE.
    EXPECT_EQ(d.controls[2].ex_style, 0x200u);
}

TEST(RcReader, ShortControlStatementsCarryTheirImpliedStyles) {
    struct ShortCase {
        const char* line;
        const char* class_name;
        DWORD style;
    };
    // Each style is the implied one joined with what the line adds. EDITTEXT implies child,
    // visible, border and tab stop, 0x50810000; ES_AUTOHSCROLL adds 0x80, giving 0x50810080. NOT
    // WS_TABSTOP then takes 0x10000 away from the implied part too, leaving 0x50800080.
    const ShortCase cases[] = {
        {"LTEXT \"t\", -1, 1, 2, 3, 4", "Static", 0x50020000},
        {"CTEXT \"t\", -1, 1, 2, 3, 4", "Static", 0x50020001},
        {"RTEXT \"t\", -1, 1, 2, 3, 4", "Static", 0x50020002},
        {"PUSHBUTTON \"t\", 5, 1, 2, 3, 4", "Button", 0x50010000},
        {"DEFPUSHBUTTON \"t\", 5, 1, 2, 3, 4", "Button", 0x50010001},
        {"AUTORADIOBUTTON \"t\", 5, 1, 2, 3, 4", "Button", 0x50000009},
        {"GROUPBOX \"t\", 5, 1, 2, 3, 4", "Button", 0x50000007},
        {"EDITTEXT 5, 1, 2, 3, 4, ES_AUTOHSCROLL", "Edit", 0x50810080},
        {"EDITTEXT 5, 1, 2, 3, 4, ES_AUTOHSCROLL | NOT WS_TABSTOP", "Edit", 0x50800080},
        {"ICON \"APPICON\", 5, 1, 2", "Static", 0x50000003},
    };
    for (const ShortCase& c : cases) {
        std::string script = std::string("9 DIALOGEX 0, 0, 10, 10\nBEGIN\n") + c.line + "\nEND\n";
        const ResourceScript s = read_resource_script(script);
        ASSERT_EQ(s.error, "") << c.line;
        ASSERT_EQ(s.dialogs.size(), 1u) << c.line;
        ASSERT_EQ(s.dialogs[0].controls.size(), 1u) << c.line;
        const DialogControlTemplate& control = s.dialogs[0].controls[0];
        EXPECT_EQ(control.class_name, c.class_name) << c.line;
        EXPECT_EQ(control.style, c.style) << c.line;
        // EDITTEXT has no text operand and ICON here has no size, so the position shows that the
        // operands were still matched up correctly.
        EXPECT_EQ(control.x, 1) << c.line;
        EXPECT_EQ(control.y, 2) << c.line;
    }
}

// Numbers too wide for 64 bits read as the largest one, and sums wrap
// around; only the low 32 bits reach a template.
TEST(RcReader, NumbersAndSumsBeyondSixtyFourBitsWrap) {
    const ResourceScript s = read_resource_script(
        "5 DIALOG 9223372036854775807 + 12, 99999999999999999999999 + 2, "
        "-(0 - 9223372036854775807 - 1) + 5, 0 - 9223372036854775807 - 9\nBEGIN\nEND\n");
    EXPECT_EQ(s.error, "");
    ASSERT_EQ(s.dialogs.size(), 1u);
    // The largest signed 64-bit number plus 12 wraps to the smallest plus 11, whose low 32 bits
    // are 11.
    EXPECT_EQ(s.dialogs[0].x, 11);
    EXPECT_EQ(s.dialogs[0].y, 1);
    // The bracket is the smallest 64-bit number, which negation wraps back to itself; its low 32
    // bits are zero, so only the 5 remains.
    EXPECT_EQ(s.dialogs[0].width, 5);
    // The sum passes the smallest number by 8 and wraps to 0x7FFFFFFFFFFFFFF8; the low half,
    // 0xFFFFFFF8, is -8 as a signed int.
    EXPECT_EQ(s.dialogs[0].height, -8);
}

TEST(RcReader, ScriptsItCannotReadStopWithAMessageAndKeepWhatCameBefore) {
    // In order: an unknown control statement, a string that is never closed, an unknown style
    // name, a missing END, and a line that starts no statement.
    const char* broken[] = {
        "101 ICON \"z.ico\"\n5 DIALOG 0, 0, 1, 1\nBEGIN\n  SLIDER \"x\", 1, 2, 3, 4, 5\nEND\n",
        "101 ICON \"z.ico\"\n5 MENU\nBEGIN\n  MENUITEM \"open\n",
        "101 ICON \"z.ico\"\n5 DIALOG 0, 0, 1, 1\nSTYLE WS_NOSUCHSTYLE\nBEGIN\nEND\n",
        "101 ICON \"z.ico\"\n5 MENU\nBEGIN\n  MENUITEM \"x\", 1\n",
        "101 ICON \"z.ico\"\n, ,\n",
    };
    for (const char* text : broken) {
        const ResourceScript s = read_resource_script(text);
        EXPECT_NE(s.error, "") << text;
        ASSERT_EQ(s.files.size(), 1u) << text;
        // A dialog or menu that was still being read when the error came is dropped, not kept half
        // built.
        EXPECT_TRUE(s.dialogs.empty()) << text;
        EXPECT_TRUE(s.menus.empty()) << text;
    }
}

TEST(RcReader, NamesFromAQuotedIncludeNumberStatementsMenuItemsControlsAndImages) {
    // The two texts include each other, so the reader has to stop the circle by itself. A trailing
    // comment is not part of a value, and a value may stand in brackets.
    included = {{"ids.h",
                 "// the numbers\n#pragma once\n#define IDI_APP 101\n#define IDR_MENU 105\n"
                 "#define IDM_GO 40006  // go on\n#define IDD_BOX 113\n#define IDC_FIELD 1002\n"
                 "#define IDB_PICTURE 115\n#include \"more.h\"\n"},
                {"more.h", "#define IDC_OTHER (1003)\n#include \"ids.h\"\n"}};
    const ResourceScript s = read_resource_script(
        "#include <windows.h>\n#include \"ids.h\"\n"
        "IDI_APP ICON \"z.ico\"\n"
        "IDR_MENU MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"&Go\", IDM_GO\n  END\nEND\n"
        "IDD_BOX DIALOG 0, 0, 10, 10\nBEGIN\n"
        "    CONTROL \"\", IDC_FIELD, \"Edit\", WS_CHILD, 1, 2, 3, 4\n"
        "    CONTROL \"\", IDC_OTHER, \"Edit\", WS_CHILD, 1, 2, 3, 4\n"
        "    CONTROL IDB_PICTURE, -1, \"Static\", WS_CHILD | SS_BITMAP, 1, 2, 3, 4\nEND\n",
        lookup);
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.files[0].id.number, 101);
    ASSERT_EQ(s.menus.size(), 1u);
    EXPECT_EQ(s.menus[0].id.number, 105);
    ASSERT_EQ(s.menus[0].items.size(), 1u);
    ASSERT_EQ(s.menus[0].items[0].items.size(), 1u);
    EXPECT_EQ(s.menus[0].items[0].items[0].id, 40006u);
    ASSERT_EQ(s.dialogs.size(), 1u);
    EXPECT_EQ(s.dialogs[0].id.number, 113);
    ASSERT_EQ(s.dialogs[0].controls.size(), 3u);
    EXPECT_EQ(s.dialogs[0].controls[0].id, 1002);
    EXPECT_EQ(s.dialogs[0].controls[1].id, 1003);  // through a nested include
    EXPECT_EQ(s.dialogs[0].controls[2].text_number, 115);
}

TEST(RcReader, WithoutTheIncludedTextItsNamesStayNames) {
    // The map outlives a test, so entries from an earlier one would otherwise still number the
    // name.
    included.clear();
    const ResourceScript s = read_resource_script("#include \"ids.h\"\nIDI_APP ICON \"z.ico\"\n", lookup);
    ASSERT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.files[0].id.number, -1);
    EXPECT_EQ(s.files[0].id.text, "IDI_APP");
}

// The committed script with the committed header, as both builds read them:
// every resource, menu command and control is known by its number.
TEST(RcReader, TheProgramsScriptNumbersEverythingThroughItsHeader) {
    const std::string dir = ZUMPLEY_RESOURCES_DIR;
    included = {{"resource_ids.h", file_text(dir + "/resource_ids.h")}};
    // Without this, a header that could not be read would only show up later as names without
    // numbers.
    ASSERT_FALSE(included["resource_ids.h"].empty());
    const ResourceScript s = read_resource_script(file_text(dir + "/zumpley.rc"), lookup);
    ASSERT_EQ(s.error, "");
    // Keyed by number alone, so two files sharing a number would fall together and the count below
    // would come out short. The count is also checked before the lookups, since operator[] adds a
    // missing key.
    std::map<int, FileResourceKind> files;
    for (const FileResource& f : s.files) {
        EXPECT_EQ(f.id.text, "") << f.file;
        files[f.id.number] = f.kind;
    }
    EXPECT_EQ(files.size(), 9u);
    EXPECT_EQ(files[101], FileResourceKind::Icon);
    EXPECT_EQ(files[103], FileResourceKind::Bitmap);
    EXPECT_EQ(files[109], FileResourceKind::Cursor);
    ASSERT_EQ(s.menus.size(), 1u);
    EXPECT_EQ(s.menus[0].id.number, 105);
    // Compared as a list, so the order of the commands in the menu matters as well as their
    // numbers.
    std::vector<UINT> commands;
    for (const MenuItemTemplate& item : s.menus[0].items.at(0).items)
        if (!item.separator) commands.push_back(item.id);
    EXPECT_EQ(commands, (std::vector<UINT>{40006, 40007, 40005, 40004}));
    ASSERT_EQ(s.dialogs.size(), 2u);
    EXPECT_EQ(s.dialogs[0].id.number, 113);
    EXPECT_EQ(s.dialogs[1].id.number, 104);
    // Leaves out -1, used for controls that need no id, and the standard IDOK and IDCANCEL, which
    // are 1 and 2.
    std::vector<int> ids;
    for (const DialogControlTemplate& c : s.dialogs[0].controls)
        if (c.id > 2) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<int>{1000, 1001, 1006, 1002, 1003, 1004, 1005, 1007}));
    bool picture = false;
    for (const DialogControlTemplate& c : s.dialogs[1].controls) picture = picture || c.text_number == 115;
    EXPECT_TRUE(picture);
}

}  // namespace
