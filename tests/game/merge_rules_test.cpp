// The merge search and the merge path as plain rules: a board of numbers, a configuration record,
// no scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/GameConfig.h"
#include "game/objects/MergeRules.h"

namespace {

using VN::Game::Objects::CellPosition;
using VN::Game::Objects::FindMerge;
using VN::Game::Objects::FindMergePath;
using VN::Game::Objects::MergeBoard;
using Positions = std::vector<CellPosition>;

// Rows top first, as the board is seen; '.' is an empty slot.
MergeBoard board(const std::vector<std::string>& i_Rows) {
    MergeBoard b;
    const int height = static_cast<int>(i_Rows.size());
    // Rows are flipped into board coordinates, where y grows upwards. In {"1...", "11.."} the
    // single '1' of the first string is row 0 of 2, so it lands at {0, 1}, and the lower pair at
    // {0, 0} and {1, 0}. A slot left unset is how '.' reaches the search as empty.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < static_cast<int>(i_Rows[size_t(row)].size()); ++x)
            if (const char c = i_Rows[size_t(row)][size_t(x)]; c != '.') b.Set({x, height - 1 - row}, c - '0');
    return b;
}

TEST(MergeRules, TheSearchFindsTheSeedThenItsRingsAndNeedsTheConfiguredCount) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        CellPosition seed;
        int offset;
        int mergeCount;
        Positions expected;
    };
    // Order matters in these lists, since the comparison is between vectors. In the ring case the
    // seed {1, 0} comes first, then its neighbours {2, 0}, {0, 0}, {1, 1}, then {2, 1} from above
    // {2, 0} and {0, 1} from above {0, 0}. In the offset case the seed holds 2 and joins the 3s
    // around it because 2 + 1 = 3.
    const Case cases[] = {
        {"an L of three", {"1...", "11.."}, {0, 0}, 0, 3, {{0, 0}, {1, 0}, {0, 1}}},
        {"rings in order: right, left, up, down of each member", {"222", "222"}, {1, 0}, 0, 3,
         {{1, 0}, {2, 0}, {0, 0}, {1, 1}, {2, 1}, {0, 1}}},
        {"two are too few", {"33.", "..."}, {0, 1}, 0, 3, {}},
        {"two are enough when the record says so", {"33.", "..."}, {0, 1}, 0, 2, {{0, 1}, {1, 1}}},
        {"diagonals do not connect", {"4.", ".4", "4."}, {0, 0}, 0, 2, {}},
        {"with an offset the group is of the seed's number plus it", {"323", ".3."}, {1, 1}, 1, 3, {{1, 1}, {2, 1}, {0, 1}, {1, 0}}},
        {"no seed, no group", {"1.1", "111"}, {1, 1}, 0, 3, {}},
    };
    for (const Case& c : cases) {
        VarnokSDKSlim::SettingsData config;
        config.MergeCount = c.mergeCount;
        EXPECT_EQ(FindMerge(board(c.rows), c.seed, c.offset, config), c.expected) << c.what;
    }
}

TEST(MergeRules, OfTwoCellsInOneSlotTheOneSetFirstCounts) {
    MergeBoard b;
    b.Set({0, 0}, 5);
    b.Set({1, 0}, 5);
    // If the later 2 won, the run of 5s would break at x = 1 and the search from {0, 0} would find
    // too few.
    b.Set({1, 0}, 2);  // a refill passing through
    b.Set({2, 0}, 5);
    VarnokSDKSlim::SettingsData config;
    config.MergeCount = 3;
    EXPECT_EQ(b.IndexAt({1, 0}), 5);
    // A slot nobody set reads as -1, which keeps it apart from a stored number.
    EXPECT_EQ(b.IndexAt({3, 0}), -1);
    EXPECT_EQ(FindMerge(b, {0, 0}, 0, config), (Positions{{0, 0}, {1, 0}, {2, 0}}));
}

TEST(MergeRules, ThePathIsTheShortestWalkThroughTheGroup) {
    struct Case {
        const char* what;
        Positions group;
        CellPosition from, to;
        Positions expected;
    };
    // An empty result means there is no way, while a walk from a slot to itself is that one slot.
    // In the square both ways take three slots, and the expected one goes by {1, 0}, which the
    // group lists before {0, 1}.
    const Case cases[] = {
        {"a straight line", {{0, 0}, {1, 0}, {2, 0}}, {0, 0}, {2, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {"round a corner", {{0, 0}, {0, 1}, {1, 1}}, {0, 0}, {1, 1}, {{0, 0}, {0, 1}, {1, 1}}},
        {"the shorter of two ways, the one reached first",
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
         {0, 0},
         {1, 1},
         {{0, 0}, {1, 0}, {1, 1}}},
        {"to itself", {{2, 2}, {3, 2}}, {2, 2}, {2, 2}, {{2, 2}}},
        {"a slot outside the group is not reached", {{0, 0}, {1, 0}}, {0, 0}, {3, 3}, {}},
        {"nor one beyond a gap", {{0, 0}, {2, 0}}, {0, 0}, {2, 0}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FindMergePath(c.group, c.from, c.to), c.expected) << c.what;
}

}  // namespace
