// The action table the review renders play, checked against the sheet: every
// image it names exists, and every pose of the sheet is played by something.
#include "actions.h"
#include "poses.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Actions, ParseImages) {
    EXPECT_EQ(art::parse_images("1,2,1,3"), (std::vector<int>{1, 2, 1, 3}));
    EXPECT_EQ(art::parse_images("r23"), (std::vector<int>{-23}));
    EXPECT_EQ(art::parse_images("9,r5"), (std::vector<int>{9, -5}));
}

TEST(Actions, TablesHaveTheirSizes) {
    EXPECT_EQ(art::action_frames().size(), 39u);
    EXPECT_EQ(art::about_animations().size(), 10u);
}

TEST(Actions, EveryImageIsPlayedAndExists) {
    std::set<int> used;
    for (const auto* table : {&art::action_frames(), &art::about_animations()})
        for (const art::ActionFrames& a : *table)
            for (int n : art::parse_images(a.images)) {
                const int m = n < 0 ? -n : n;
                EXPECT_GE(m, 1) << a.images;
                EXPECT_LE(m, art::pose_count) << a.images;
                used.insert(m);
            }
    EXPECT_EQ(used.size(), std::size_t(art::pose_count));
}

TEST(Actions, EveryPoseSaysWhatItShows) {
    for (const art::Pose& p : art::poses()) EXPECT_GT(std::string(p.what).size(), 3u);
    for (const art::ActionFrames& a : art::action_frames()) EXPECT_GT(std::string(a.shows).size(), 3u);
}

}  // namespace
