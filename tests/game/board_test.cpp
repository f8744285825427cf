// The board: merge search, target choice, first filling, booster states, the merge walk, and the
// resolution of taps into merge steps, falls and refills.
#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "game/data/Items.h"
#include "game/frame/StorageManager.h"
#include "tests/game/GameFixture.h"

namespace {

using VN::Game::Data::eItem;
using VN::Game::Objects::Cell;
using VN::Game::Objects::CellPosition;
using VN::Game::Objects::Field;

using Slot = std::pair<int, int>;

// Columns count from the left and rows from the bottom, both 0..4. The number is the one on the
// tile, which is the cell's Index plus one: {1, 0, -5} is a coin cell showing 5 in the second
// column of the bottom row.
struct Put {
    int x, y, shown;  // negative shown: the cell carries a coin
};

// Every column has its own pair of numbers, alternating upward, so filler cells never join each
// other or a test cell, even after a column has shifted down.
int fillerShown(int i_X, int i_Y) { return 10 + 2 * i_X + i_Y % 2; }
// Fillers show at most 10 + 2 * 4 + 1 = 19, in the last column on odd rows, and an index is one
// less than the number shown. Tests that merge small numbers expect this highest index both before
// and after.
constexpr int k_FillerMaxIndex = 18;

// Builds the 25 numbers as rows from the top, each from left to right. Since y grows upward, slot
// (x, y) lands at (4 - y) * 5 + x: (0, 4) goes to 0 and (1, 1) to 16.
std::vector<int> boardWith(const std::vector<Put>& i_Puts) {
    std::vector<int> shown(25);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) shown[static_cast<size_t>((4 - y) * 5 + x)] = fillerShown(x, y);
    for (const Put& p : i_Puts) shown[static_cast<size_t>((4 - p.y) * 5 + p.x)] = p.shown;
    return shown;
}

Slot slot(CellPosition i_Position) { return {i_Position.x, i_Position.y}; }

// A set drops repeats, so a group that lists a cell twice looks right here. The search test
// compares the length of the group as well for that reason.
std::set<Slot> slots(const std::vector<Cell*>& i_Cells) {
    std::set<Slot> out;
    for (Cell* c : i_Cells) out.insert(slot(c->Position()));
    return out;
}

// Keeps repeats, unlike slots(), so a cell that starts its walk twice makes the comparison with
// the expected cells fail.
std::multiset<Slot> eventCells(const std::vector<nlohmann::json>& i_Events) {
    std::multiset<Slot> out;
    for (const auto& e : i_Events) out.insert({e["cell"][0].get<int>(), e["cell"][1].get<int>()});
    return out;
}

// Fixes the refill settings so that whole boards can be written out as expected results. They
// belong to the GameConfig singleton, so they are saved before the change and put back before the
// fixture's own teardown.
class BoardTest : public testing_game::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        m_SavedSettings = VarnokSDKSlim::GameConfig::Instance()->Settings;
        // Refills all show 1 and carry no coin, so a resolution's end state is known in advance.
        settings().FallSpawnRange = {-1000, -1000};
        settings().CellCoinChance.Chance = -1;
    }
    void TearDown() override {
        VarnokSDKSlim::GameConfig::Instance()->Settings = m_SavedSettings;
        GameFixture::TearDown();
    }
    static VarnokSDKSlim::SettingsData& settings() { return VarnokSDKSlim::GameConfig::Instance()->Settings; }

    // At rest every slot 0..4 x 0..4 holds exactly one live cell and nothing else is listed.
    void expectBoardAtRest() {
        EXPECT_TRUE(field().IsInputWorks());
        // This counts the raw list, while the loop below goes through presentCells(). Twenty-five
        // different slots inside a 5 by 5 square leave no gap, so the final size of the set proves
        // the board full.
        EXPECT_EQ(field().m_Cells.size(), 25u);
        std::set<Slot> seen;
        for (Cell* c : field().presentCells()) {
            const CellPosition p = c->Position();
            EXPECT_TRUE(p.x >= 0 && p.x < 5 && p.y >= 0 && p.y < 5) << p.x << "," << p.y;
            EXPECT_TRUE(seen.insert(slot(p)).second) << "two cells at " << p.x << "," << p.y;
            EXPECT_FALSE(c->IsAnimation()) << p.x << "," << p.y;
            EXPECT_GE(c->Index(), 0);
        }
        EXPECT_EQ(seen.size(), 25u);
    }

    VarnokSDKSlim::SettingsData m_SavedSettings;
};

// ------------------------------------------------------------------------------- merge search

struct SearchCase {
    const char* name;
    std::vector<Put> puts;
    CellPosition at;
    // 0 looks for cells equal to the seed, 1 for cells one higher. The second asks what a tap
    // would bring together: a seed showing 3 beside two connected 4s becomes a 4 itself.
    int offset;
    std::set<Slot> group;  // empty: no group
};

TEST_F(BoardTest, MergeSearchFindsSideConnectedGroupsOfAtLeastThree) {
    // At offset 1 the group spreads from the seed through the higher cells only. In the case with
    // equal neighbours, the 3s at (0, 1) and (1, 2) stay behind when the seed rises, which leaves
    // the seed and the 4s at (2, 1) and (2, 2).
    const std::vector<SearchCase> cases = {
        {"L of three", {{1, 1, 3}, {2, 1, 3}, {2, 2, 3}}, {1, 1}, 0, {{1, 1}, {2, 1}, {2, 2}}},
        {"L of three from its far end", {{1, 1, 3}, {2, 1, 3}, {2, 2, 3}}, {2, 2}, 0, {{1, 1}, {2, 1}, {2, 2}}},
        {"two equal cells", {{1, 1, 3}, {2, 1, 3}}, {1, 1}, 0, {}},
        {"four cells touching only diagonally", {{1, 1, 3}, {2, 0, 3}, {3, 1, 3}, {2, 2, 3}}, {1, 1}, 0, {}},
        {"no cell at the position", {}, {0, 5}, 0, {}},
        {"five-cell region", {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {2, 1, 2}, {2, 2, 2}}, {2, 2}, 0,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"higher neighbours do not join at offset 0", {{1, 1, 3}, {2, 1, 4}, {3, 1, 4}}, {1, 1}, 0, {}},
        {"offset 1: seed and two connected higher cells", {{1, 1, 3}, {2, 1, 4}, {3, 1, 4}}, {1, 1}, 1,
         {{1, 1}, {2, 1}, {3, 1}}},
        {"offset 1: equal neighbours of the seed stay out", {{1, 1, 3}, {0, 1, 3}, {1, 2, 3}, {2, 1, 4}, {2, 2, 4}}, {1, 1}, 1,
         {{1, 1}, {2, 1}, {2, 2}}},
        {"offset 1: only one higher neighbour", {{1, 1, 3}, {2, 1, 4}, {0, 1, 3}}, {1, 1}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(boardWith(c.puts));
        const std::vector<Cell*> group = field().getMerge(c.at, c.offset);
        EXPECT_EQ(slots(group), c.group);
        EXPECT_EQ(group.size(), c.group.size()) << "a cell listed twice";
        if (!group.empty()) {
            EXPECT_EQ(slot(group.front()->Position()), slot(c.at)) << "the seed comes first";
        }
    }
}

struct AllMergesCase {
    const char* name;
    std::vector<Put> puts;
    std::vector<std::pair<Slot, size_t>> groups;  // first cell and size, in result order
};

// The order is that of a scan that climbs each column before it moves right, so a region's first
// cell is the lowest one in its leftmost column. The 6s from (1, 4) therefore come before the 5s
// from (3, 0), although they lie on the top rows.
TEST_F(BoardTest, AllMergesListsEachGroupOnceFromItsFirstCellInColumnMajorOrder) {
    const std::vector<AllMergesCase> cases = {
        {"no groups", {}, {}},
        {"two separate regions of one number", {{0, 0, 2}, {0, 1, 2}, {1, 0, 2}, {3, 3, 2}, {4, 3, 2}, {4, 4, 2}},
         {{{0, 0}, 3}, {{3, 3}, 3}}},
        {"found from (0,3) and from (1,3), listed once", {{0, 3, 2}, {1, 3, 2}, {1, 2, 2}}, {{{0, 3}, 3}}},
        {"five-cell region", {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {2, 1, 2}, {2, 2, 2}}, {{{0, 0}, 5}}},
        {"columns before rows", {{3, 0, 5}, {4, 0, 5}, {4, 1, 5}, {1, 4, 6}, {2, 4, 6}, {2, 3, 6}},
         {{{1, 4}, 3}, {{3, 0}, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(boardWith(c.puts));
        std::vector<std::pair<Slot, size_t>> found;
        for (const auto& g : field().getAllMerges()) found.push_back({slot(g.Cells.front()->Position()), g.Cells.size()});
        EXPECT_EQ(found, c.groups);
    }
}

// ------------------------------------------------------------------------------ target choice

struct TargetCase {
    const char* name;
    std::vector<Put> puts;          // exactly one group
    std::optional<CellPosition> given;
    Slot target;
};

// Rows decide before columns. In the stairs, (2, 1) and (3, 1) share the lowest row and the left
// one wins, while (1, 2) lies further left but higher. A given cell counts only inside the group:
// (0, 0) is a filler, so the same rule applies as with no cell.
TEST_F(BoardTest, MergeTargetIsTheGivenCellInTheGroupElseTheLowestThenLeftmost) {
    const std::vector<Put> lShape = {{1, 1, 3}, {2, 1, 3}, {2, 2, 3}};
    const std::vector<Put> stairs = {{1, 2, 3}, {2, 2, 3}, {2, 1, 3}, {3, 1, 3}};
    const std::vector<TargetCase> cases = {
        {"given cell at the far end", lShape, CellPosition{2, 2}, {2, 2}},
        {"given cell in the middle", {{1, 2, 3}, {2, 2, 3}, {3, 2, 3}}, CellPosition{2, 2}, {2, 2}},
        {"no cell: the lowest row wins over the leftmost column", stairs, std::nullopt, {2, 1}},
        {"given cell outside the group", stairs, CellPosition{0, 0}, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(boardWith(c.puts));
        // The trace keeps the events of the earlier cases too, so each case notes the count
        // beforehand and looks only at what was added since.
        const size_t movesBefore = events("StartMergeMoveListeners").size();
        auto groups = field().getAllMerges();
        ASSERT_EQ(groups.size(), 1u);
        std::set<Slot> others;
        for (auto& r : groups[0].Cells) others.insert(slot(r->Position()));
        others.erase(c.target);

        Cell* target = groups[0].StartMergeAnimation(c.given ? cell(c.given->x, c.given->y) : nullptr);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(slot(target->Position()), c.target);
        auto moves = events("StartMergeMoveListeners");
        moves.erase(moves.begin(), moves.begin() + static_cast<long>(movesBefore));
        const std::multiset<Slot> moved = eventCells(moves);
        EXPECT_EQ(moved, std::multiset<Slot>(others.begin(), others.end())) << "every other cell walks, the target stays";
        frames(60);  // let the walks end before the next board is set
    }
}

// ------------------------------------------------------------------------------- the merge walk

struct PathCase {
    const char* name;
    std::vector<Put> puts;
    CellPosition from, to;
    std::vector<Slot> path;
};

// Both ends belong to the path. In the U, the filler at (2, 2) separates (1, 2) from (3, 2), and a
// walk may step only on cells of its group, so it goes down, across and up: five slots instead of
// three.
TEST_F(BoardTest, MergeWalkTakesTheShortestSideStepPathThroughTheGroup) {
    const std::vector<PathCase> cases = {
        {"around the L corner from the far end", {{1, 1, 3}, {2, 1, 3}, {2, 2, 3}}, {1, 1}, {2, 2}, {{1, 1}, {2, 1}, {2, 2}}},
        {"next to the target", {{1, 1, 3}, {2, 1, 3}, {2, 2, 3}}, {2, 1}, {2, 2}, {{2, 1}, {2, 2}}},
        {"along a line", {{1, 3, 3}, {2, 3, 3}, {3, 3, 3}}, {3, 3}, {1, 3}, {{3, 3}, {2, 3}, {1, 3}}},
        {"round a U, not across its gap", {{1, 2, 3}, {1, 1, 3}, {2, 1, 3}, {3, 1, 3}, {3, 2, 3}}, {1, 2}, {3, 2},
         {{1, 2}, {1, 1}, {2, 1}, {3, 1}, {3, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(boardWith(c.puts));
        const std::vector<Cell*> group = field().getMerge(c.from, 0);
        ASSERT_FALSE(group.empty());
        std::vector<Slot> path;
        for (CellPosition p : cell(c.from.x, c.from.y)->findMergePath(group, c.to)) path.push_back(slot(p));
        EXPECT_EQ(path, c.path);
    }
}

// ---------------------------------------------------------------------------- board queries

TEST_F(BoardTest, QueriesReadTheCellsPositionsAndNumbers) {
    std::vector<int> shown(25);
    for (int i = 0; i < 25; ++i) shown[static_cast<size_t>(i)] = 1 + (i / 5 + i % 5) % 7;  // highest shows 7
    setBoard(shown);
    EXPECT_EQ(field().MaxCellIndex(), 6);
    // A cell shows 7 where row plus column in the array is 6, which happens at (2, 4), (3, 3) and
    // (4, 2). The sums 7 and 8 wrap round to show 1 and 2.
    EXPECT_EQ(field().GetCells(6).size(), 3u);
    EXPECT_EQ(field().GetCell({0, 5}), nullptr);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(field().getCellCountInColumn(x), 5);

    field().m_Cells.clear();
    EXPECT_EQ(field().MaxCellIndex(), 0);
    EXPECT_EQ(field().GetCell({0, 0}), nullptr);
}

TEST_F(BoardTest, InitFillsEverySlotWithNumbersBelowInitMaxIndex) {
    for (int initMax : {1, 2, 5}) {
        SCOPED_TRACE(initMax);
        const size_t initsBefore = events("InitListeners").size();
        // The limit is exclusive and counts indices: 1 allows only index 0, so tiles showing 1,
        // and 5 allows tiles showing 1 to 5.
        field().m_InitMaxIndex = initMax;
        field().init();
        expectBoardAtRest();
        for (Cell* c : field().presentCells()) EXPECT_LT(c->Index(), initMax);
        auto inits = events("InitListeners");
        ASSERT_EQ(inits.size(), initsBefore + 1);
        EXPECT_EQ(inits.back()["CellIndexMax"], field().MaxCellIndex());
    }
    // With one number the removal of groups can change nothing: the board stays all ones.
    field().m_InitMaxIndex = 1;
    field().init();
    EXPECT_EQ(board(), std::vector<int>(25, 1));
    // All 25 ones are connected and form a single group, which init() leaves standing.
    EXPECT_EQ(field().getAllMerges().size(), 1u);
}

TEST_F(BoardTest, ItemAndStateMappingPairsEachBoosterWithItsState) {
    // The pairs cross over: the item Minus goes with the state Plus, and the item Add with the
    // state Minus. Go by this table and not by the names when turning one into the other.
    const std::vector<std::pair<eItem, Field::eState>> pairs = {
        {eItem::Minus, Field::eState::Plus}, {eItem::Add, Field::eState::Minus}, {eItem::Remove, Field::eState::Hammer}};
    for (auto [item, state] : pairs) {
        EXPECT_EQ(Field::ItemToState(item), state);
        EXPECT_EQ(Field::StateToItem(state), item);
    }
    EXPECT_EQ(Field::ItemToState(static_cast<eItem>(3)), Field::eState::Idle);
    EXPECT_EQ(Field::ItemToState(static_cast<eItem>(-1)), Field::eState::Idle);
    // Idle has no item of its own and yields Remove, so the round trip does not hold for it:
    // Remove leads back to Hammer. A result of Remove alone does not tell an armed hammer from no
    // booster.
    EXPECT_EQ(Field::StateToItem(Field::eState::Idle), eItem::Remove);
}

// ------------------------------------------------------------------------- taps and resolution

TEST_F(BoardTest, TapsThatMergeNothing) {
    struct Case {
        const char* name;
        int x, y;
        // A refused tap is turned down before anything changes. One that is not refused raises the
        // cell and costs a health point even when nothing merges.
        bool refused;
    };
    // (2,2) shows 3 next to one 4: raised, it makes a pair only. (4,3) shows the highest, 19.
    const std::vector<Put> puts = {{2, 2, 3}, {3, 2, 4}};
    const std::vector<Case> cases = {{"highest number refused at no cost", 4, 3, true}, {"wasted tap", 2, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(boardWith(puts));
        const int health = VN::Game::Managers::HealthManager::Instance()->Health();
        // Keeps the cell pointers and not just the numbers, because a cell replaced by another one
        // with an equal number would pass a comparison of the boards.
        std::vector<Cell*> before;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) before.push_back(cell(x, y));
        const size_t clicks = events("StartClickAnimationListeners").size();
        const size_t wrong = events("StartWrongClickAnimationListeners").size();
        const size_t finished = events("MergeFinishedListeners").size();
        const size_t healthEvents = events("UpdatedListeners").size();

        tap(c.x, c.y);
        rest();
        frames(2);

        std::vector<int> expected = boardWith(puts);
        // (2, 2) sits at (4 - 2) * 5 + 2 = 12 and goes from 3 to 4. With the 4 at (3, 2) that is a
        // pair, one cell short of a group, so the raised number stays.
        if (!c.refused) ++expected[static_cast<size_t>((4 - c.y) * 5 + c.x)];
        EXPECT_EQ(board(), expected);
        std::vector<Cell*> after;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) after.push_back(cell(x, y));
        EXPECT_EQ(after, before) << "no cell falls, none is created";
        expectBoardAtRest();

        auto fin = events("MergeFinishedListeners");
        auto hp = events("UpdatedListeners");
        if (c.refused) {
            EXPECT_EQ(events("StartWrongClickAnimationListeners").size(), wrong + 1);
            EXPECT_EQ(events("StartClickAnimationListeners").size(), clicks);
            EXPECT_EQ(fin.size(), finished);
            EXPECT_EQ(hp.size(), healthEvents);
            EXPECT_EQ(VN::Game::Managers::HealthManager::Instance()->Health(), health);
        } else {
            auto click = events("StartClickAnimationListeners");
            ASSERT_EQ(click.size(), clicks + 1);
            // A wasted tap still ends with this event, with Combo and MaxMergeCount both 0, so its
            // arrival does not mean that something merged.
            ASSERT_EQ(fin.size(), finished + 1);
            const auto& f = fin.back();
            EXPECT_EQ(f["Combo"], 0);
            EXPECT_EQ(f["IsItem"], false);
            EXPECT_EQ(f["MaxMergeCount"], 0);
            EXPECT_EQ(f["OldMaxIndex"], k_FillerMaxIndex);
            EXPECT_EQ(f["NewMaxIndex"], k_FillerMaxIndex);
            EXPECT_EQ(f["f"].get<int64_t>(), click.back()["f"].get<int64_t>() + 1) << "one frame after the tap";
            ASSERT_EQ(hp.size(), healthEvents + 1);
            EXPECT_EQ(hp.back()["Health"], health - 1);
            EXPECT_EQ(hp.back()["Add"], -1);
        }
    }
}

struct ResolutionCase {
    const char* name;
    std::vector<Put> puts;
    int tapX, tapY;
    // Counts every cell of the largest group, its target included: four walkers give 5. Two groups
    // of three in one pass give 3, not 6.
    int maxMergeCount;
    std::multiset<Slot> walkers;  // cells that walk into a target
    // The tap adds one and the merge one more, whatever the size of the group: 3 becomes 5 in a
    // group of three, and 1 becomes 3 in the group of five.
    int tappedShownAfter;         // the tapped cell survives as a target
    // Only the walkers count, at the numbers they show before the merge: 4 + 4 gives 80, and 3 + 3
    // + 5 + 5 gives 160.
    int score;
    // To work one out, take the walkers from their columns, let the rest drop and put 1s on top.
    // In the first case column 1 reads 12, 3, 4, 13, 12 from the bottom; the 4 leaves and the 3
    // becomes 5, so it ends as 12, 5, 13, 12, 1.
    std::vector<int> after;       // shown numbers at rest, rows from the top
    std::optional<Slot> coinAt;   // a coin mark that must still be there at rest
};

TEST_F(BoardTest, TapResolvesIntoOneMergeStepAndRefillsTheColumns) {
    const std::vector<ResolutionCase> cases = {
        {"tapped corner of an L: the two others walk to it, it rises by two in total",
         {{1, 1, 3}, {2, 1, 4}, {1, 2, 4}},
         1, 1, 3, {{2, 1}, {1, 2}}, 5, 80,
         {10,  1,  1, 16, 18,
          11, 12, 14, 17, 19,
          10, 13, 15, 16, 18,
          11,  5, 14, 17, 19,
          10, 12, 14, 16, 18},
         std::nullopt},
        {"group of five merges like a group of three",
         {{1, 0, 1}, {0, 0, 2}, {0, 1, 2}, {2, 0, 2}, {2, 1, 2}},
         1, 0, 5, {{0, 0}, {0, 1}, {2, 0}, {2, 1}}, 3, 80,
         { 1, 12,  1, 16, 18,
           1, 13,  1, 17, 19,
          10, 12, 14, 16, 18,
          11, 13, 15, 17, 19,
          10,  3, 14, 16, 18},
         std::nullopt},
        {"two groups in one pass: the tapped one gathers at the tap, the other at its lowest-leftmost cell",
         {{4, 4, 2}, {3, 4, 3}, {4, 3, 3}, {0, 1, 5}, {1, 1, 5}, {1, 0, -5}},
         4, 4, 3, {{3, 4}, {4, 3}, {0, 1}, {1, 1}}, 4, 160,
         { 1,  1, 14,  1,  1,
          10, 12, 15, 17,  4,
          11, 13, 14, 16, 18,
          10, 12, 15, 17, 19,
          10,  6, 14, 16, 18},
         Slot{1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(boardWith(c.puts));
        VarnokSDKSlim::StorageManager::Instance()->SetCurrentScore(0);
        // The target is followed by pointer because it can fall after the merge. In the third case
        // it is tapped at (4, 4) and comes to rest at (4, 3), since the cell below walked into it.
        Cell* tapped = cell(c.tapX, c.tapY);
        const size_t starts = events("StartMergeMoveListeners").size();
        const size_t ends = events("FinishMergeMoveListeners").size();
        const size_t steps = events("MergeStepCompletedListeners").size();
        const size_t combos = events("ComboUpdatedListeners").size();
        const size_t finished = events("MergeFinishedListeners").size();
        const size_t scores = events("ScoreUpdatedListeners").size();

        tap(c.tapX, c.tapY);
        rest();

        auto fin = events("MergeFinishedListeners");
        ASSERT_EQ(fin.size(), finished + 1);
        EXPECT_EQ(fin.back()["Combo"], 1) << "groups of one pass are one combo step";
        EXPECT_EQ(fin.back()["MaxMergeCount"], c.maxMergeCount);
        EXPECT_EQ(fin.back()["OldMaxIndex"], k_FillerMaxIndex);
        EXPECT_EQ(fin.back()["NewMaxIndex"], k_FillerMaxIndex);
        EXPECT_EQ(events("MergeStepCompletedListeners").size(), steps + 1);
        auto combo = events("ComboUpdatedListeners");
        ASSERT_EQ(combo.size(), combos + 1);
        EXPECT_EQ(combo.back()["Combo"], 1);

        auto walkStarts = events("StartMergeMoveListeners");
        walkStarts.erase(walkStarts.begin(), walkStarts.begin() + static_cast<long>(starts));
        EXPECT_EQ(eventCells(walkStarts), c.walkers);
        EXPECT_EQ(events("FinishMergeMoveListeners").size(), ends + c.walkers.size());

        ASSERT_FALSE(tapped->isDestroyed()) << "the tapped cell is its group's target";
        EXPECT_EQ(tapped->Index() + 1, c.tappedShownAfter);
        EXPECT_EQ(board(), c.after);
        expectBoardAtRest();
        if (c.coinAt) {
            EXPECT_TRUE(cell(c.coinAt->first, c.coinAt->second)->IsCoin()) << "a coin on a target stays";
        }

        int added = 0;
        auto sc = events("ScoreUpdatedListeners");
        for (size_t i = scores; i < sc.size(); ++i) added += sc[i]["ScoreAdd"].get<int>();
        EXPECT_EQ(added, c.score) << "ten per shown unit of every walking cell";
        EXPECT_EQ(VarnokSDKSlim::StorageManager::Instance()->CurrentScore(), c.score);
    }
}

// Free play with refills drawn up to above the highest: whatever the cascade, the board comes to
// rest full, and the highest number rises only by announced rises, one number each.
TEST_F(BoardTest, EveryResolutionEndsWithAFullBoardAndAnnouncedRises) {
    for (uint64_t seed : {3u, 11u, 29u}) {
        SCOPED_TRACE(seed);
        // SetUp has already started a game, so that one is taken down first, the trace before the
        // app, and a new one begins with this seed.
        m_Trace.close();
        m_App.reset();
        start(seed);
        settings().FallSpawnRange = {-3, 2};
        auto* health = VN::Game::Managers::HealthManager::Instance();
        // A wasted tap costs one health point, so this stock lasts well beyond the twelve turns
        // even if none of them merges.
        health->SetHealth(1000);
        for (int turn = 0; turn < 12; ++turn) {
            // Prefer a tap that merges, so that cascades happen; otherwise any tappable cell.
            std::optional<CellPosition> pick;
            const int max = field().MaxCellIndex();
            for (int i = 0; i < 25 && !pick; ++i) {
                // Each turn starts the scan seven slots further on, which spreads the taps over
                // the board; turn 1 starts at (2, 1). Twenty-five consecutive values still reach
                // every slot once.
                const CellPosition p{(i + turn * 7) % 5, ((i + turn * 7) / 5) % 5};
                // Cells with the highest number are left out because a tap on one is refused and
                // sends no MergeFinished event, which each turn below waits to find.
                if (cell(p.x, p.y)->Index() < max && !field().getMerge(p, 1).empty()) pick = p;
            }
            for (int i = 0; i < 25 && !pick; ++i)
                if (cell(i % 5, i / 5)->Index() < max) pick = CellPosition{i % 5, i / 5};
            ASSERT_TRUE(pick);
            const size_t rises = events("NewMaxCellIndexListeners").size();
            const size_t combos = events("ComboUpdatedListeners").size();
            const size_t finished = events("MergeFinishedListeners").size();

            tap(pick->x, pick->y);
            rest();
            expectBoardAtRest();

            auto fin = events("MergeFinishedListeners");
            ASSERT_EQ(fin.size(), finished + 1);
            const int oldMax = fin.back()["OldMaxIndex"].get<int>(), newMax = fin.back()["NewMaxIndex"].get<int>();
            EXPECT_EQ(newMax, field().MaxCellIndex());
            auto rise = events("NewMaxCellIndexListeners");
            ASSERT_EQ(static_cast<int>(rise.size() - rises), newMax - oldMax) << "a refill above the highest rises unannounced";
            // From an old highest index of 5 to a new one of 7 there must be two events, for 6 and
            // then for 7. A single jump to 7 fails the count above.
            for (size_t i = rises; i < rise.size(); ++i) EXPECT_EQ(rise[i]["CellIndex"], oldMax + static_cast<int>(i - rises) + 1);
            auto combo = events("ComboUpdatedListeners");
            EXPECT_EQ(static_cast<int>(combo.size() - combos), fin.back()["Combo"].get<int>());
            for (size_t i = combos; i < combo.size(); ++i) EXPECT_EQ(combo[i]["Combo"], static_cast<int>(i - combos) + 1);
        }
    }
}

}  // namespace
