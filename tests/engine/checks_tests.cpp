// The dead-lock check and the advisory diagnostics, on small tables.
#include <gtest/gtest.h>

#include "support.h"

namespace {

// Writes small behaviour tables as text and checks what the engine says about them. A choice such
// as "r3-50" names action 3, mirrored, with a 50 percent share. Tables are loaded with load_only,
// so that check_behaviour and diagnose_behaviour can then be called on their own. The first
// returns false with one error text; the second only adds advisory lines to the shared diagnostics
// list. The image test goes through full engine creation instead, because the order of loading
// matters there.
Row row(std::string next, std::string dx = "", std::string dy = "", std::string x_bound = "",
        std::string y_bound = "") {
    Row r;
    r.next = std::move(next);
    r.dx = std::move(dx);
    r.dy = std::move(dy);
    r.x_bound = std::move(x_bound);
    r.y_bound = std::move(y_bound);
    return r;
}

struct CheckCase {
    const char* name;
    std::vector<Row> rows;
    const char* error;  // null: passes
};

// The cases pin down what makes a target unsafe: it moves along an axis for which it has a bound
// list. A bound list for an axis it does not move on does no harm. Each list that is tested needs
// just one safe entry to pass, and the next list is reported before the bound lists.
TEST(CheckBehaviour, DeadLocks) {
    const CheckCase cases[] = {
        {"only horizontal movers with x bound lists",
         {row("2-50,3-50"), row("1-100", "5", "", "1-100"), row("1-100", "-5", "", "1-100")},
         "** ERROR : For action 1, may have dead lock actions ..."},
        {"one entry that does not move",
         {row("2-50,3-40,4-10"), row("1-100", "5", "", "1-100"), row("1-100", "-5", "", "1-100"),
          row("1-100")},
         nullptr},
        {"both axes with only an x bound list is not safe",
         {row("2-100"), row("1-100", "5", "5", "1-100")},
         "** ERROR : For action 1, may have dead lock actions ..."},
        {"horizontal mover with only a y bound list is safe",
         {row("2-100"), row("1-100", "5", "", "", "1-100")},
         nullptr},
        {"x bound list of vertical movers with y bound lists",
         {row("3-100", "5", "", "2-100"), row("1-100", "", "3", "", "1-100"), row("1-100")},
         "** ERROR : For action 1, may have dead lock (x_bound) ..."},
        {"next list tested before the x bound list",
         {row("2-100", "5", "", "2-100"), row("1-100", "", "3", "", "1-100")},
         "** ERROR : For action 1, may have dead lock actions ..."},
        {"y bound list without a safe target",
         {row("1-100"), row("1-100", "", "3", "", "2-100")},
         "** ERROR : For action 2, may have dead lock (y_bound) ..."},
        {"mirror flag does not matter", {row("r1-100")}, nullptr},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestTable table(c.rows);
        std::string error;
        // The load has to succeed even for tables that the check then turns down, so that a
        // failure below can come only from the check.
        ASSERT_TRUE(load_only(table.table(), make_stage(1024, 768), error)) << error;
        EXPECT_EQ(check_behaviour(error), c.error == nullptr);
        EXPECT_EQ(error, c.error == nullptr ? "" : c.error);
    }
    engine_destroy();
}

TEST(CheckBehaviour, SafeTargetHelpers) {
    TestTable table({row("1-100"), row("1-100", "5", "", "1-100")});
    std::string error;
    ASSERT_TRUE(load_only(table.table(), make_stage(1024, 768), error));
    // The first entry names action 2, a horizontal mover with an x bound list and so unsafe; the
    // second names action 1, mirrored, which is safe. Cutting the count to 1 hides the safe one,
    // and an empty list has none.
    ActionChoice safe[] = {{1000, 2, 0, 0}, {1000, 1, 1, 0}};
    EXPECT_TRUE(list_has_safe_target(safe, 2));
    EXPECT_FALSE(list_has_safe_target(safe, 1));
    EXPECT_FALSE(list_has_safe_target(safe, 0));
    // This helper takes an index from 0, so 0 means action 1 and 2 means action 3. list_leads_to
    // below takes the number from 1.
    EXPECT_TRUE(list_names_action(0, safe, 2));
    EXPECT_FALSE(list_names_action(2, safe, 2));
    EXPECT_TRUE(list_leads_to(1, FacingReversed, safe, 2));
    EXPECT_FALSE(list_leads_to(1, FacingSame, safe, 2));
    EXPECT_TRUE(list_leads_to(1, FacingAny, safe, 2));
    EXPECT_TRUE(list_leads_to(2, FacingSame, safe, 2));
    engine_destroy();
}

// All 43 images used, so only the finding under test is shown.
std::string every_image() {
    std::string images;
    for (int m = 1; m <= 43; ++m) {
        if (m > 1) images += ',';
        images += std::to_string(m);
    }
    return images;
}

std::vector<std::string> diagnose(std::vector<Row> rows) {
    // Only a first row still at the default image is filled; one that sets its own images keeps
    // them.
    if (rows[0].images == "1") rows[0].images = every_image();
    TestTable table(rows);
    std::string error;
    EXPECT_TRUE(load_only(table.table(), make_stage(1024, 768), error)) << error;
    // Cleared after the load, so that the result holds only what diagnose_behaviour adds.
    diagnostics().clear();
    diagnose_behaviour();
    engine_destroy();
    return diagnostics();
}

using Texts = std::vector<std::string>;

TEST(Diagnostics, Images) {
    Row only_some;
    only_some.images = "1,r2,3";
    std::vector<Row> rows = {only_some};
    TestTable table(rows, {every_image()});
    diagnostics().clear();
    // Through engine creation: images used only by the dialog animations
    // still count as unused, since those load after the diagnostics.
    ASSERT_TRUE(engine_create_from(make_stage(1024, 768), 150, table.table()));
    // Images 1, 2 and 3 are used, the mirrored r2 counting as image 2, which leaves 4 to 43: forty
    // lines in ascending order.
    ASSERT_EQ(diagnostics().size(), 40u);
    EXPECT_EQ(diagnostics()[0], "** Image [4] have not been referenced");
    EXPECT_EQ(diagnostics()[39], "** Image [43] have not been referenced");
    engine_destroy();
}

TEST(Diagnostics, RatioSums) {
    // Shares are summed in thousandths, so 50 and 40 percent give 900. Sums above 1000 are
    // reported as well as those below, and a list that adds up to 1000 stays silent.
    EXPECT_EQ(diagnose({row("1-50,1-40")}), Texts{"** Sum of ratio for action:1 = 900"});
    EXPECT_EQ(diagnose({row("1-100", "5", "", "1-60,1-60")}), Texts{"** Sum of ratio for action:1 = 1200"});
    EXPECT_EQ(diagnose({row("1-100", "", "5", "", "1-10")}), Texts{"** Sum of ratio for action:1 = 100"});
    // Each list is summed on its own: the next list gives 2000, the x bound list exactly 1000 and
    // so no line, the y bound list 500.
    EXPECT_EQ(diagnose({row("1-100,r1-100", "5", "5", "1-50,r1-50", "1-50")}),
              (Texts{"** Sum of ratio for action:1 = 2000", "** Sum of ratio for action:1 = 500"}));
    ActionChoice none[1] = {};
    TestTable table({row("1-100")});
    std::string error;
    ASSERT_TRUE(load_only(table.table(), make_stage(1024, 768), error));
    diagnostics().clear();
    // The action is passed as an index, so 4 is printed as 5. An empty list is reported with a sum
    // of 0.
    check_ratio_sum(4, none, 0);
    EXPECT_EQ(diagnostics(), Texts{"** Sum of ratio for action:5 = 0"});
    engine_destroy();
}

TEST(Diagnostics, UnreferencedActions) {
    Row dragged = row("1-100");
    Row owner = row("1-100");
    owner.drag = "3";
    // Action 2 is reached only from itself, action 3 only as a drag action,
    // action 4 through action 1's list (mirrored), action 1 is the start.
    EXPECT_EQ(diagnose({row("r4-100"), row("2-50,1-50"), dragged, row("1-100"), owner}),
              (Texts{"** Action [2] have not been referenced", "** Action [3] have not been referenced",
                     "** Action [5] have not been referenced"}));
    // Bound lists count as references.
    EXPECT_EQ(diagnose({row("1-100", "", "5", "", "2-100"), row("1-100")}), Texts{});
}

TEST(Diagnostics, BoundListsWithoutMovement) {
    EXPECT_EQ(diagnose({row("1-100", "", "", "1-100", "1-100")}),
              (Texts{"** Action [1] have defined X bounding action list but have no horizontal "
                     "movement",
                     "** Action [1] have defined Y bounding action list but have no vertical "
                     "movement"}));
}

TEST(Diagnostics, SameRatio) {
    auto with_same = [](std::string next, std::string same) {
        Row r = row(std::move(next));
        r.same_ratio = std::move(same);
        return r;
    };
    // The same ratio of 20 percent is 200, more than the 150 of the entry that leads back to the
    // action itself. Below, 200 against 200 is still accepted.
    EXPECT_EQ(diagnose({with_same("1-15,r1-85", "20")}),
              Texts{"** The same ratio (200) for action [1] is too large"});
    EXPECT_EQ(diagnose({with_same("1-20,r1-80", "20")}), Texts{});
    // The only entry back to the action is mirrored, so there is no unmirrored one for the ratio
    // to apply to.
    EXPECT_EQ(diagnose({with_same("r1-100", "20")}),
              Texts{"** Action [1] have defined <same_ratio> that is no use"});
    // The first unmirrored self-entry is the one compared.
    EXPECT_EQ(diagnose({with_same("1-10,1-90", "20")}),
              Texts{"** The same ratio (200) for action [1] is too large"});
}

TEST(Diagnostics, DislikeRulesThatCannotApply) {
    auto table_with = [](std::string mark) {
        std::vector<Row> rows(5, row("1-100"));
        // Action 1 leads to all the others, so no line about unreferenced actions mixes with the
        // one under test.
        rows[0] = row("3-50,2-10,4-10,5-30");
        rows[2] = row("5-100");  // action 3 hands over to 5 unmirrored only
        rows[4] = row("1-100");
        rows[4].dislike = "2-3:" + mark + "3";
        return rows;
    };
    // The mark gives the facing of the hand-over: r asks for a mirrored one, which action 3 never
    // makes to action 5. The star accepts either facing and no mark asks for the unmirrored one,
    // so both can occur.
    EXPECT_EQ(diagnose(table_with("r")),
              Texts{"** Action [5] have defined dislike action [2] with previous action [3], "
                    "which will not occur"});
    EXPECT_EQ(diagnose(table_with("*")), Texts{});
    EXPECT_EQ(diagnose(table_with("")), Texts{});
    // A hand-over through a bound list counts too.
    std::vector<Row> rows = table_with("r");
    // Action 3 now reaches 5 only through its x bound list, mirrored, which is just what the rule
    // marked r needs.
    rows[2] = row("1-100", "5", "", "r5-100");
    EXPECT_EQ(diagnose(rows), Texts{});
}

}  // namespace
