// The review renders play the frames and movement of the behaviour the
// program really runs: what the art tool plays is the engine's built-in table.
#include "actions.h"
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int number(const char* const* column, int row) {
    return column && column[row] && *column[row] ? std::atoi(column[row]) : 0;
}

TEST(ArtMatchesEngine, FramesAndMovementOfEveryAction) {
    const DefinitionTable& table = builtin_definition_table();
    ASSERT_EQ(table.action_count, int32_t(art::action_frames().size()));
    for (int a = 0; a < table.action_count; ++a) {
        const art::ActionFrames& mine = art::action_frames()[std::size_t(a)];
        EXPECT_EQ(std::string(table.images[a]), mine.images) << "action " << a + 1;
        EXPECT_EQ(number(table.dx, a), mine.dx) << "action " << a + 1;
        EXPECT_EQ(number(table.dy, a), mine.dy) << "action " << a + 1;
    }
}

TEST(ArtMatchesEngine, AboutAnimations) {
    const DefinitionTable& table = builtin_definition_table();
    ASSERT_EQ(table.dialog_animation_count, int32_t(art::about_animations().size()));
    for (int n = 0; n < table.dialog_animation_count; ++n)
        EXPECT_EQ(std::string(table.dialog_animations[n]), art::about_animations()[std::size_t(n)].images)
            << "animation " << n + 1;
}

TEST(ArtMatchesEngine, ImageCount) { EXPECT_EQ(builtin_image_count, 43); }

}  // namespace
