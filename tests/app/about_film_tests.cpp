// The About dialog's film on screen: the panel where the client area's
// height and width place it, and the sprocket holes rolling up in both of
// its columns.
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AboutFilm : public ::testing::Test {
protected:
    void SetUp() override { driver_open(); }
    void TearDown() override { driver_close(); }
};

// One screen column of the film, 120 rows from its top.
std::vector<COLORREF> film_column(const RECT& client, int panel_x, int panel_y, int x) {
    return driver_pixels({client.left + panel_x + x, client.top + panel_y, client.left + panel_x + x + 1,
                          client.top + panel_y + 120});
}

// b is a moved up by shift pixels, away from the bars at the ends.
bool is_shift_of(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int shift) {
    for (size_t y = 20; y + 20 < a.size(); ++y)
        if (b[y] != a[y + static_cast<size_t>(shift)]) return false;
    return true;
}

int rolls_in(const std::vector<std::vector<COLORREF>>& columns) {
    int rolls = 0;
    for (size_t i = 1; i < columns.size(); ++i)
        for (int shift = 2; shift <= 8; shift += 2)
            if (columns[i] != columns[i - 1] && is_shift_of(columns[i - 1], columns[i], shift)) {
                ++rolls;
                break;
            }
    return rolls;
}

TEST_F(AboutFilm, ThePanelStandsWhereTheClientSizePlacesItAndBothHoleColumnsRoll) {
    // The character keeps to the top, the dialog goes to the bottom.
    ASSERT_TRUE(driver_start("[Setup]\r\nTimer=100\r\nMode=1\r\nBottom Margin=380\r\n"));
    ASSERT_TRUE(driver_until(sprite_shown, 10000));
    auto about = open_dialog(2, "About Zumpley");
    ASSERT_TRUE(about.has_value());
    driver_run(300);
    const RECT client = driver_client_on_screen(about->window);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // 194 x 57 of the template's 251 x 159 dialog units: across by the
    // width, down by the height. Placed by the other side of the client
    // area the panel would stand elsewhere.
    const int panel_x = 194 * width / 251;
    const int panel_y = 57 * height / 159;
    ASSERT_NE(panel_y, 57 * width / 251) << "a client area of " << width << " x " << height;
    ASSERT_NE(panel_x, 194 * height / 159) << "a client area of " << width << " x " << height;

    // The panel's white field between its black bands, crossed by black bars
    // on rows 3 to 7 and 112 to 116: beside the character's frame, and the
    // bands' inner edges.
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    for (int x : {11, 12, 73, 74}) {
        const std::vector<COLORREF> column = film_column(client, panel_x, panel_y, x);
        for (int y = 0; y < 120; ++y) {
            const bool bar = (y >= 3 && y <= 7) || (y >= 112 && y <= 116);
            EXPECT_EQ(column[static_cast<size_t>(y)], bar ? black : white)
                << "film column " << x << ", row " << y;
        }
    }
    for (int x : {9, 10, 75, 76}) {
        const std::vector<COLORREF> column = film_column(client, panel_x, panel_y, x);
        for (int y = 0; y < 120; ++y)
            EXPECT_EQ(column[static_cast<size_t>(y)], black) << "film column " << x << ", row " << y;
    }

    // The middles of the left (2 to 8) and the right (77 to 83) hole columns.
    std::vector<std::vector<COLORREF>> left, right;
    for (int i = 0; i < 30; ++i) {
        left.push_back(film_column(client, panel_x, panel_y, 5));
        right.push_back(film_column(client, panel_x, panel_y, 80));
        driver_run(150);  // the dialog's tick: one and a half of the 100 ms tick
    }
    EXPECT_GT(rolls_in(left), 5) << "the left holes never rolled";
    EXPECT_GT(rolls_in(right), 5) << "the right holes never rolled";
}

// The film rolls once every one and a half of the character's ticks, as
// the setting makes them: watched where time is virtual, to the
// millisecond.
#if ZUMPLEY_APP_VIRTUAL_TIME
TEST_F(AboutFilm, TheFilmRollsEveryOneAndAHalfTicks) {
    struct Case {
        int tick, roll;
    };
    const Case cases[] = {{100, 150}, {60, 90}, {150, 225}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        ASSERT_TRUE(driver_start("[Setup]\r\nTimer=" + std::to_string(c.tick) +
                                 "\r\nMode=1\r\nBottom Margin=380\r\n"));
        ASSERT_TRUE(driver_until(sprite_shown, 10000));
        auto about = open_dialog(2, "About Zumpley");
        ASSERT_TRUE(about.has_value());
        const RECT client = driver_client_on_screen(about->window);
        const POINT panel = film_panel(client);
        std::vector<COLORREF> before = film_column(client, panel.x, panel.y, 5);
        std::vector<int> rolled_at;
        for (int t = 0; t < c.roll * 5 && rolled_at.size() < 4; t += 5) {
            driver_run(5);
            std::vector<COLORREF> now = film_column(client, panel.x, panel.y, 5);
            if (now != before) rolled_at.push_back(t);
            before = std::move(now);
        }
        ASSERT_EQ(rolled_at.size(), 4u) << "the film did not roll";
        for (std::size_t i = 1; i < rolled_at.size(); ++i)
            EXPECT_NEAR(rolled_at[i] - rolled_at[i - 1], c.roll, 5) << "roll " << i;
        driver_close();
        driver_open();
    }
}
#endif

}  // namespace
