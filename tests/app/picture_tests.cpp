// What the sprite window shows from tick to tick in each display mode: a
// new picture reaches the screen even when the window stays where it is
// (standing animations, a turn on the spot), in the region modes with the
// new silhouette.
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool same_place(const RECT& a, const RECT& b) { return a.left == b.left && a.top == b.top; }

bool shares(const std::vector<Shown>& a, const std::vector<Shown>& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](const Shown& s) { return std::find(b.begin(), b.end(), s) != b.end(); });
}

// The same cell turned the other way, and no reading of the two as one picture.
bool only_turned(const std::vector<Shown>& a, const std::vector<Shown>& b) {
    if (shares(a, b)) return false;
    return std::any_of(a.begin(), a.end(), [&](const Shown& s) {
        return std::find(b.begin(), b.end(), Shown{s.cell, !s.mirrored}) != b.end();
    });
}

// Watches the window a read a tick (a little more, so the reads drift
// across the tick's phase) until enough pictures changed in place. Every
// settled read must show a cell of the sheet, in the region modes through
// that cell's silhouette.
class StillPicture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { driver_open(); }
    void TearDown() override { driver_close(); }

    int mode() const { return GetParam(); }

    int settled = 0, still = 0, changed_in_place = 0, turned_in_place = 0, rounds = 0;

    void watch(int changes, int turns, int max_rounds) {
        ASSERT_TRUE(driver_start(ini_with("Mode=" + std::to_string(mode()) + "\r\n")));
        ASSERT_TRUE(driver_until(sprite_shown, 10000));
        const Picture sheet = resource_picture("sprite-sheet.bmp");
        const Picture mask = resource_picture("mask-sheet.bmp");
        ASSERT_GT(sheet.width, 0);
        ASSERT_GT(mask.width, 0);
        const int tick = driver_tick_ms();
        std::optional<Frame> last;
        std::vector<Shown> last_shown;
        for (; rounds < max_rounds && (changed_in_place < changes || turned_in_place < turns); ++rounds) {
            driver_run(tick * 9 / 10);
            const std::optional<Frame> frame = settled_frame(tick / 5);
            const std::vector<Shown> shown =
                frame ? pictures_shown(sheet, mask, mode() != 0, *frame) : std::vector<Shown>{};
            if (!frame || (shown.empty() && !reads_the_same_later(*frame, tick / 5))) {
                last.reset();
                continue;
            }
            ++settled;
            ASSERT_FALSE(shown.empty()) << "round " << rounds << ": the window shows no cell"
                                        << (mode() != 0 ? " through its silhouette" : " over the wallpaper");
            if (last && same_place(last->rect, frame->rect)) {
                ++still;
                if (last->pixels != frame->pixels || !shares(last_shown, shown)) ++changed_in_place;
                if (only_turned(last_shown, shown)) ++turned_in_place;
            }
            last = frame;
            last_shown = shown;
        }
        ASSERT_GT(settled * 4, rounds) << "the window hardly ever stood still for a read";
    }
};

TEST_P(StillPicture, ANewCellShowsWhileTheWindowStaysPut) {
    watch(5, 0, 400);
    EXPECT_GE(changed_in_place, 5) << "no new picture while the window stayed put, in " << rounds
                                   << " rounds";
}

INSTANTIATE_TEST_SUITE_P(EachDisplayMode, StillPicture, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Mode" + std::to_string(info.param);
                         });

// The character looks round where it stands (the same cell turned the
// other way): the rarest of its pictures, seen after hundreds to thousands
// of ticks, so watched where time is virtual: in the normal mode and in a
// region mode, where both the shape and the picture must turn.
#if ZUMPLEY_APP_VIRTUAL_TIME
class StillTurn : public StillPicture {};

TEST_P(StillTurn, ATurnOnTheSpotShows) {
    watch(0, 1, 5000);
    EXPECT_GE(turned_in_place, 1) << "no turn on the spot showed in " << rounds << " rounds";
}

INSTANTIATE_TEST_SUITE_P(NormalAndRegion, StillTurn, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Mode" + std::to_string(info.param);
                         });
#endif

}  // namespace
