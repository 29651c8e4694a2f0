// The Options dialog (validation, what it saves and when) and the About
// dialog (its film strip), through the running program.
#include "app_test_support.h"

#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Unscoped, so each name converts by itself to the int control id that driver_set_field and
// driver_field take.
enum {
    Top = IDC_EDIT_TOP,
    Left = IDC_EDIT_LEFT,
    Bottom = IDC_EDIT_BOTTOM,
    Right = IDC_EDIT_RIGHT,
    Speed = IDC_EDIT_SPEED
};
enum {
    RadioCache = IDC_RADIO_CACHE,
    RadioLive = IDC_RADIO_LIVE,
    RadioNormal = IDC_RADIO_NORMAL
};

// A slow tick: the character stays where the menu is opened on it.
std::string slow_ini(const std::string& lines) { return "[Setup]\r\nTimer=400\r\n" + lines; }

// Every test gets a fresh desktop, and TearDown closes it even after a failed ASSERT has left the
// test early. The dialog handle from open_options is what the tests pass to the driver calls. It
// goes stale once the dialog closes, so a reopened dialog needs its new handle.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { driver_open(); }
    void TearDown() override { driver_close(); }

    // Menu entry 1 opens the dialog. The checks are EXPECT because a fatal ASSERT cannot be used
    // in a function that returns a value. A failure therefore comes back as nullptr, and each
    // caller stops on it with ASSERT_NE before using the handle.
    HWND open_options(const std::optional<std::string>& ini) {
        EXPECT_TRUE(driver_start(ini));
        EXPECT_TRUE(driver_until(sprite_shown, 10000));
        auto dialog = open_dialog(1, "Zumpley - Option");
        EXPECT_TRUE(dialog.has_value());
        return dialog ? dialog->window : nullptr;
    }

    // Presses OK and answers the box that comes, if one does; its text.
    std::string ok_and_answer(HWND dialog) {
        driver_press(dialog, IDOK);
        std::string text;
        // Two outcomes end the wait: a message box is open, or the Options dialog is gone because
        // OK was accepted. The title is needed in the search, as message boxes share the class
        // #32770. A timeout also returns an empty text, so tests that care whether the dialog
        // closed look for it themselves.
        driver_until(
            [&] {
                auto boxes = driver_open_boxes();
                if (!boxes.empty()) text = boxes[0].text;
                return !boxes.empty() || !driver_find("#32770", "Zumpley - Option").has_value();
            },
            5000);
        if (!text.empty()) driver_answer_box();
        return text;
    }
};

// The fields are borrowed pointers, so strings built at run time, such as fits_left, must outlive
// the table.
struct Entry {
    const char* top;
    const char* left;
    const char* bottom;
    const char* right;
    const char* speed;
    const char* message;  // empty: accepted
};

TEST_F(Dialogs, OptionsValidationMessagesInTheirOrder) {
    const int w = driver_screen_width();
    // The largest left margin that fits beside a right margin of 464 and the 60-pixel-wide
    // character. On a screen 1024 wide this is 500, as 500 + 60 + 464 = 1024, while too_far is 501
    // and must be refused.
    const std::string fits_left = std::to_string(w - 60 - 464);
    const std::string too_far = std::to_string(w - 60 - 464 + 1);
    // The rows pin both sides of each limit: speed 10 and 1000 pass, 9 and 1001 do not. Length
    // counts as well as value: "0009" is a good margin, but "01000" is refused although 1000 is in
    // range. The row with top "x" and speed "5" is wrong twice and expects the margin message, so
    // margins are checked first.
    const Entry cases[] = {
        {" 12 ", "0", "0", "0", "150", ""},
        {"12a", "0", "0", "0", "150", "Invalid Margin Values !  Please Re-enter .."},
        {"-3", "0", "0", "0", "150", "Invalid Margin Values !  Please Re-enter .."},
        {"+3", "0", "0", "0", "150", "Invalid Margin Values !  Please Re-enter .."},
        {"1 2", "0", "0", "0", "150", "Invalid Margin Values !  Please Re-enter .."},
        {"", "0", "0", "0", "150", "Invalid Margin Values !  Please Re-enter .."},
        {"12345", "0", "0", "0", "150", "Invalid Margin Values !  Please Re-enter .."},
        {"0009", "0", "0", "0", "150", ""},
        {"0", fits_left.c_str(), "0", "464", "150", ""},
        {"0", too_far.c_str(), "0", "464", "150", "Margin too large !  Please Re-enter .."},
        {"x", "0", "0", "0", "5", "Invalid Margin Values !  Please Re-enter .."},
        {"0", "0", "0", "0", "9", "Invalid Speed Value !  Please Re-enter .."},
        {"0", "0", "0", "0", "1001", "Invalid Speed Value !  Please Re-enter .."},
        {"0", "0", "0", "0", "01000", "Invalid Speed Value !  Please Re-enter .."},
        {"0", "0", "0", "0", "", "Invalid Speed Value !  Please Re-enter .."},
        {"0", "0", "0", "0", "10", ""},
        {"0", "0", "0", "0", "1000", ""},
    };
    HWND dialog = open_options(slow_ini("Mode=1\r\n"));
    ASSERT_NE(dialog, nullptr);
    for (const Entry& c : cases) {
        SCOPED_TRACE(std::string("top '") + c.top + "' left '" + c.left + "' speed '" + c.speed + "'");
        // An accepted row closes the dialog, so the next row opens it again and takes the new
        // handle. After a refused row the same dialog is still open, and all five fields are
        // overwritten so that nothing of the old entry remains.
        if (!driver_find("#32770", "Zumpley - Option")) {
            auto again = open_dialog(1, "Zumpley - Option");
            ASSERT_TRUE(again.has_value());
            dialog = again->window;
        }
        driver_set_field(dialog, Top, c.top);
        driver_set_field(dialog, Left, c.left);
        driver_set_field(dialog, Bottom, c.bottom);
        driver_set_field(dialog, Right, c.right);
        driver_set_field(dialog, Speed, c.speed);
        EXPECT_EQ(ok_and_answer(dialog), c.message);
        const bool open = driver_find("#32770", "Zumpley - Option").has_value();
        EXPECT_EQ(open, *c.message != '\0');
        if (open) {  // a refused entry stays as typed
            EXPECT_EQ(driver_field(dialog, Top), c.top);
        }
    }
}

TEST_F(Dialogs, OkWithoutChangeWritesNothing) {
    HWND dialog = open_options(std::nullopt);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(driver_checked(dialog, RadioCache));
    EXPECT_FALSE(driver_checked(dialog, RadioLive));
    EXPECT_FALSE(driver_checked(dialog, RadioNormal));
    EXPECT_EQ(driver_field(dialog, Speed), "150");
    EXPECT_EQ(ok_and_answer(dialog), "");
    EXPECT_FALSE(driver_find("#32770", "Zumpley - Option").has_value());
    EXPECT_FALSE(driver_settings_exists());
}

// The field is edited twice but ends at its original 0. What counts is the value when OK is
// pressed, not whether the field was touched.
TEST_F(Dialogs, ChangedBackBeforeOkWritesNothing) {
    HWND dialog = open_options(std::nullopt);
    ASSERT_NE(dialog, nullptr);
    driver_set_field(dialog, Top, "33");
    driver_set_field(dialog, Top, "0");
    EXPECT_EQ(ok_and_answer(dialog), "");
    EXPECT_FALSE(driver_settings_exists());
}

TEST_F(Dialogs, AChangeWritesAllSixKeysInOrder) {
    HWND dialog = open_options(std::nullopt);
    ASSERT_NE(dialog, nullptr);
    driver_set_field(dialog, Speed, "200");
    driver_press(dialog, RadioNormal);
    EXPECT_EQ(ok_and_answer(dialog), "");
    ASSERT_TRUE(driver_settings_exists());
    // The whole text is compared, so the untouched margins must be written too. The speed field is
    // stored under the key Timer, and RadioNormal as Mode=0.
    EXPECT_EQ(driver_settings_text(),
              "[Setup]\r\nMode=0\r\nTop Margin=0\r\nBottom Margin=0\r\nLeft Margin=0\r\nRight Margin=0\r\n"
              "Timer=200\r\n");
    // Opened again it shows the saved pending values.
    auto again = open_dialog(1, "Zumpley - Option");
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(driver_checked(again->window, RadioNormal));
    EXPECT_EQ(driver_field(again->window, Speed), "200");
}

TEST_F(Dialogs, UnknownModeFromTheFileLeavesEveryRadioClearAndIsKept) {
    HWND dialog = open_options(slow_ini("Mode=7\r\n"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(driver_checked(dialog, RadioCache));
    EXPECT_FALSE(driver_checked(dialog, RadioLive));
    EXPECT_FALSE(driver_checked(dialog, RadioNormal));
    // Taken before OK, so that the comparison below shows Mode=7 surviving although no radio
    // button stands for it.
    const std::string before = driver_settings_text();
    EXPECT_EQ(ok_and_answer(dialog), "");
    EXPECT_EQ(driver_settings_text(), before);
}

TEST_F(Dialogs, AFailedSaveSaysSoKeepsTheEntriesAndOkTriesAgain) {
    HWND dialog = open_options(slow_ini("Mode=1\r\n"));
    ASSERT_NE(dialog, nullptr);
    // Blocked only after the start, since the program has to read its settings file first.
    driver_block_settings(true);
    driver_set_field(dialog, Speed, "321");
    const std::string message = ok_and_answer(dialog);
    EXPECT_NE(message.find("Could not save the settings to "), std::string::npos) << message;
    EXPECT_NE(message.find("zumpley.ini"), std::string::npos) << message;
    ASSERT_TRUE(driver_find("#32770", "Zumpley - Option").has_value());
    EXPECT_EQ(driver_field(dialog, Speed), "321");
    driver_block_settings(false);
    // Pressed again without retyping. 321 must still count as a change from 400 after the failed
    // save, otherwise OK would close the dialog and write nothing.
    EXPECT_EQ(ok_and_answer(dialog), "");
    EXPECT_FALSE(driver_find("#32770", "Zumpley - Option").has_value());
    EXPECT_NE(driver_settings_text().find("Timer=321\r\n"), std::string::npos);
}

TEST_F(Dialogs, CancelAfterAFailedSaveLeavesWithoutSaving) {
    HWND dialog = open_options(slow_ini("Mode=1\r\n"));
    ASSERT_NE(dialog, nullptr);
    driver_block_settings(true);
    driver_set_field(dialog, Speed, "321");
    EXPECT_NE(ok_and_answer(dialog), "");
    driver_press(dialog, IDCANCEL);
    EXPECT_TRUE(driver_until([] { return !driver_find("#32770", "Zumpley - Option").has_value(); }, 5000));
    driver_block_settings(false);
    // The blocking folder took the place of the file the program started with, so a file found
    // here could only come from a save.
    EXPECT_FALSE(driver_settings_exists());
    // The pending values are still the old ones.
    auto again = open_dialog(1, "Zumpley - Option");
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(driver_field(again->window, Speed), "400");
}

// The sprocket-hole column of the film as it shows on screen.
std::vector<COLORREF> hole_column(const RECT& client_on_screen, int panel_x, int panel_y) {
    // One pixel wide and 120 high, so index y in the result is row y of the panel, as is_shift_of
    // expects.
    const RECT column = {client_on_screen.left + panel_x + 4, client_on_screen.top + panel_y,
                         client_on_screen.left + panel_x + 5, client_on_screen.top + panel_y + 120};
    return driver_pixels(column);
}

// With 120 rows, y runs from 20 to 99, and a shift of up to 8 reads no further than row 107. For a
// shift of 2, b[20] must equal a[22]. Both columns must have the same length.
bool is_shift_of(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int shift) {
    // b is a moved up by shift pixels (mod the 10-pixel pitch), away from the bars.
    for (size_t y = 20; y + 20 < a.size(); ++y)
        if (b[y] != a[y + static_cast<size_t>(shift)]) return false;
    return true;
}

TEST_F(Dialogs, AboutFilmStripAdvancesAndItsHolesRoll) {
    ASSERT_TRUE(driver_start("[Setup]\r\nTimer=100\r\nMode=1\r\n"));
    ASSERT_TRUE(driver_until(sprite_shown, 10000));
    auto about = open_dialog(2, "About Zumpley");
    ASSERT_TRUE(about.has_value());
    // Read once for all the samples, so the dialog must not move while they are taken.
    const RECT on_screen = driver_client_on_screen(about->window);
    const POINT panel = film_panel(on_screen);
    const int panel_x = panel.x, panel_y = panel.y;
    // The 60 by 100 area of the character, clear of the hole column at x offset 4, so the two
    // movements are judged separately.
    const RECT frame = {on_screen.left + panel_x + 13, on_screen.top + panel_y + 10,
                        on_screen.left + panel_x + 73, on_screen.top + panel_y + 110};
    std::vector<std::vector<COLORREF>> frames;
    std::vector<std::vector<COLORREF>> columns;
    for (int i = 0; i < 30; ++i) {
        frames.push_back(driver_pixels(frame));
        columns.push_back(hole_column(on_screen, panel_x, panel_y));
        driver_run(150);  // the dialog's tick: one and a half of the 100 ms tick
    }
    int frame_changes = 0, rolls = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        frame_changes += frames[i] != frames[i - 1] ? 1 : 0;
        // The holes repeat every 10 pixels, so a shift of 10 would look like none, and 8 up looks
        // the same as 2 down. Unchanged columns are excluded first, and the break counts a pair
        // once even if several shifts match.
        for (int shift = 2; shift <= 8; shift += 2)
            if (columns[i] != columns[i - 1] && is_shift_of(columns[i - 1], columns[i], shift)) {
                ++rolls;
                break;
            }
    }
    // Both thresholds are far below the 29 pairs compared, which leaves room for samples that fall
    // out of step with the dialog's tick.
    EXPECT_GT(frame_changes, 3) << "the character in the film never moved";
    EXPECT_GT(rolls, 5) << "the sprocket holes never rolled";
    // The film is never green: the key colour is transparent there too.
    for (const auto& f : frames) EXPECT_EQ(std::count(f.begin(), f.end(), RGB(0, 255, 0)), 0);
}

}  // namespace
