// The level flow around the board: combos and their health refund, level completion per new
// highest number, the out-of-moves path through the fail animation, and the game reset.
#include <utility>
#include <vector>

#include "game/frame/GameManager.h"
#include "game/frame/StorageManager.h"
#include "game/ui/NoTimesLeft.h"
#include "tests/game/GameFixture.h"

namespace {

using VarnokSDKSlim::GameManager;
using VarnokSDKSlim::StorageManager;
using VN::Game::Managers::HealthManager;

constexpr double k_Frame = 1.0 / 60.0;

// Fixture that makes multi-step merges predictable. setChain lays out a board and queues the
// number that each step's refill will show; the handler connected in SetUp turns that queue into a
// spawn range while the merge runs. Since the config is one shared instance, its settings are
// saved before a test changes them and put back afterwards.
class FlowTest : public testing_game::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Copies, taken before the first change below, so TearDown can restore the settings even
        // after a test has altered more of them, as the slow MergeVelocity does.
        m_SavedSettings = config().Settings;
        m_SavedGamePlay = config().GamePlay;
        config().Settings.FallSpawnRange = {-1000, -1000};
        config().Settings.CellCoinChance.Chance = -1;
        // Refills are drawn right after a step's combo is announced, so each step's refill can be
        // chosen here: step s of the script refills with m_RefillShown[s - 1].
        m_Refill = VN::Game::Objects::Field::ComboUpdatedListeners.connect([this](int i_Combo) {
            // Combos beyond the queue leave the range as the last scripted step set it.
            if (i_Combo < 1 || i_Combo > static_cast<int>(m_RefillShown.size())) return;
            // The range counts from the highest index on the board, and an index is the shown
            // number less one. With highest index 4, a refill showing 5 needs 5 - 1 - 4 = 0 and
            // one showing 1 needs -4; equal ends leave nothing to chance.
            const int offset = m_RefillShown[static_cast<size_t>(i_Combo - 1)] - 1 - field().MaxCellIndex();
            config().Settings.FallSpawnRange = {offset, offset};
        });
    }
    void TearDown() override {
        // The handler captures this, so it has to go before the fixture does.
        m_Refill.disconnect();
        config().Settings = m_SavedSettings;
        config().GamePlay = m_SavedGamePlay;
        GameFixture::TearDown();
    }
    static VarnokSDKSlim::GameConfig& config() { return *VarnokSDKSlim::GameConfig::Instance(); }

    // Column 2 holds v, v from the middle up and v - 1 on top, the rest is a checkerboard of 2 and
    // 3. Tapping (2,4) merges the column; with each step's refill showing the new number the
    // column merges again, i_Steps times in all, and ends with refills of 1.
    void setChain(int i_Steps, int i_V, int i_Highest = 0) {
        std::vector<int> shown(25);
        // Entries run row by row from the top, so y = 4 fills the first five and (0,0) is entry
        // 20. Neighbours on the checkerboard always differ, so the filler holds no group of its
        // own.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) shown[static_cast<size_t>((4 - y) * 5 + x)] = 2 + (x + y + 1) % 2;
        shown[2 * 5 + 2] = i_V;       // (2,2)
        shown[1 * 5 + 2] = i_V;       // (2,3)
        shown[0 * 5 + 2] = i_V - 1;   // (2,4)
        // A larger number in the corner, such as 9, keeps the chain from setting a new highest.
        if (i_Highest) shown[4 * 5 + 0] = i_Highest;  // (0,0)
        setBoard(shown);
        m_RefillShown.clear();
        // For three steps from 4 the queue is 5, 6, 1: the merged 5 meets two 5s, the resulting 6
        // meets two 6s, and the 1s end the chain.
        for (int s = 1; s < i_Steps; ++s) m_RefillShown.push_back(i_V + s);
        m_RefillShown.push_back(1);
    }

    size_t count(const std::string& i_Name) { return events(i_Name).size(); }
    std::vector<nlohmann::json> eventsFrom(const std::string& i_Name, size_t i_From) {
        auto all = events(i_Name);
        // The clamp makes a start past the end give an empty list instead of an invalid iterator.
        all.erase(all.begin(), all.begin() + static_cast<long>(std::min(i_From, all.size())));
        return all;
    }
    // Frames until an event has been raised i_Count times in all (at most i_Seconds).
    bool waitFor(const std::string& i_Name, size_t i_Count, double i_Seconds) {
        // Counts first and steps after, so an event already raised costs no frame; 3 seconds allow
        // at most 180 frames.
        for (int i = 0; i < static_cast<int>(i_Seconds * 60); ++i) {
            if (count(i_Name) >= i_Count) return true;
            frames(1);
        }
        return count(i_Name) >= i_Count;
    }
    bool bannerShown() {
        auto* banner = m_App->scene().findObjectOfType<VN::Game::UI::NoTimesLeft>(true);
        return banner && banner->gameObject().activeInHierarchy();
    }

    VarnokSDKSlim::SettingsData m_SavedSettings;
    VarnokSDKSlim::GamePlayVariablesEditor m_SavedGamePlay;
    std::vector<int> m_RefillShown;
    engine::Connection m_Refill;
};

// One chain and the results it must give. The scores amount to 20 points times the number merged
// at each step: 4, 5 and 6 give 80 + 100 + 120 = 300.
struct ChainCase {
    const char* name;
    int steps;
    int highest;  // 0: the chain's own number is the highest
    int startHealth;
    std::vector<int> rises;                      // NewMaxCellIndex values
    // The first step gives nothing back and each later one a point, up to the full bar: three
    // steps from 2 give 3 and 4, from 4 just 5.
    std::vector<std::pair<int, int>> healthEvents;  // (health, add)
    int score;
};

TEST_F(FlowTest, MergeStepsRefundHealthRaiseTheHighestAndCompleteOneLevelPerRise) {
    const std::vector<ChainCase> cases = {
        {"one step: no refund, one level", 1, 0, 2, {4}, {}, 80},
        {"two steps at full health: two levels", 2, 0, 5, {4, 5}, {}, 180},
        {"three steps give back two missing points", 3, 0, 2, {4, 5, 6}, {{3, +1}, {4, +1}}, 300},
        {"the refund stops at the full bar", 3, 0, 4, {4, 5, 6}, {{5, +1}}, 300},
        {"combos under a higher number complete nothing", 3, 9, 5, {}, {}, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setChain(c.steps, 4, c.highest);
        // Set before the counts below are taken, so this change isn't read as one of the chain's
        // refunds.
        HealthManager::Instance()->SetHealth(c.startHealth);
        StorageManager::Instance()->SetCurrentScore(0);
        const int level = StorageManager::Instance()->CurrentLevel();
        const int oldMax = field().MaxCellIndex();
        // The cases play in the same game, so event totals are noted here and eventsFrom then
        // returns just what this case adds.
        const size_t finished = count("MergeFinishedListeners"), combos = count("ComboUpdatedListeners"),
                     rises = count("NewMaxCellIndexListeners"), health = count("UpdatedListeners"),
                     completed = count("OnLevelCompleted"), started = count("OnLevelStarted");

        tap(2, 4);
        rest();
        frames(30);  // past the level completions

        auto fin = eventsFrom("MergeFinishedListeners", finished);
        ASSERT_EQ(fin.size(), 1u);
        EXPECT_EQ(fin[0]["Combo"], c.steps);
        EXPECT_EQ(fin[0]["IsItem"], false);
        EXPECT_EQ(fin[0]["MaxMergeCount"], 3);
        EXPECT_EQ(fin[0]["OldMaxIndex"], oldMax);
        EXPECT_EQ(fin[0]["NewMaxIndex"], oldMax + static_cast<int>(c.rises.size()));
        std::vector<int> comboValues, riseValues;
        for (auto& e : eventsFrom("ComboUpdatedListeners", combos)) comboValues.push_back(e["Combo"]);
        for (auto& e : eventsFrom("NewMaxCellIndexListeners", rises)) riseValues.push_back(e["CellIndex"]);
        std::vector<int> oneToSteps;
        for (int s = 1; s <= c.steps; ++s) oneToSteps.push_back(s);
        EXPECT_EQ(comboValues, oneToSteps);
        EXPECT_EQ(riseValues, c.rises);
        // The result settles at (2,2) and the last two refills lie above it; three steps turn 4
        // into 7.
        EXPECT_EQ(cell(2, 2)->Index() + 1, 4 + c.steps);
        EXPECT_EQ(cell(2, 3)->Index() + 1, 1);
        EXPECT_EQ(cell(2, 4)->Index() + 1, 1);

        std::vector<std::pair<int, int>> healthValues;
        for (auto& e : eventsFrom("UpdatedListeners", health)) healthValues.push_back({e["Health"], e["Add"]});
        EXPECT_EQ(healthValues, c.healthEvents);
        EXPECT_EQ(StorageManager::Instance()->CurrentScore(), c.score);

        // One level per rise: the first 0.1 s after the board's end, then one frame apart.
        const size_t levels = c.rises.size();
        auto done = eventsFrom("OnLevelCompleted", completed);
        ASSERT_EQ(done.size(), levels);
        EXPECT_EQ(eventsFrom("OnLevelStarted", started).size(), levels);
        EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), level + static_cast<int>(levels));
        if (levels > 0) {
            const double delay = done[0]["t"].get<double>() - fin[0]["t"].get<double>();
            // Time moves in whole frames, so the completion may come up to one frame after the 0.1
            // s; the 1e-6 absorbs rounding.
            EXPECT_GE(delay, 0.1 - 1e-6);
            EXPECT_LT(delay, 0.1 + k_Frame + 1e-6);
        }
        for (size_t i = 1; i < levels; ++i) EXPECT_EQ(done[i]["f"].get<int64_t>(), done[i - 1]["f"].get<int64_t>() + 1);
    }
}

// A board put in place during the banner and the waves that must follow from it. The cell counts
// of a case add up to 25.
struct FailCase {
    const char* name;
    std::vector<int> board;                   // set while the banner plays
    std::vector<std::pair<int, int>> waves;   // (score of each cell, cells), in order
};

TEST_F(FlowTest, OutOfMovesLeadsThroughTheFailAnimationToOneFailScreen) {
    const std::vector<FailCase> cases = {
        {"numbers 1 to 4",
         {1, 2, 3, 4, 1,
          4, 1, 2, 3, 4,
          3, 4, 1, 2, 3,
          2, 3, 4, 1, 2,
          1, 2, 3, 4, 1},
         {{10, 7}, {20, 6}, {30, 6}, {40, 6}}},
        {"no cell shows 3",
         {1, 2, 4, 1, 2,
          4, 1, 2, 4, 1,
          2, 4, 1, 2, 4,
          1, 2, 4, 1, 2,
          4, 1, 2, 4, 1},
         {{10, 9}, {20, 8}, {40, 8}}},
    };
    // Five taps have to bring the health to exactly 0, so the loop below relies on this value.
    ASSERT_EQ(config().GamePlay.Health, 5);
    // Every number differs, so raising one cell makes a pair at most: every tap is wasted.
    std::vector<int> distinct(25);
    // The five taps raise (4,0) from 1 to 6. It meets the 2 at (3,0) after the first tap and the 6
    // at (4,1) after the last, one equal neighbour each time, so no group of three forms.
    for (int i = 0; i < 25; ++i) distinct[static_cast<size_t>(i)] = 25 - i;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new game, because the checks below use absolute event counts, such as
        // one health event per tap.
        m_Trace.close();
        m_App.reset();
        start();
        setBoard(distinct);  // (4,0) shows 1

        for (int t = 1; t <= 5; ++t) {
            tap(4, 0);
            rest();
            auto hp = events("UpdatedListeners");
            ASSERT_EQ(hp.size(), static_cast<size_t>(t));
            EXPECT_EQ(hp.back()["Health"], 5 - t);
            EXPECT_EQ(hp.back()["Add"], -1);
        }
        EXPECT_TRUE(bannerShown());
        const std::vector<int> atZero = board();
        const size_t clicks = count("StartClickAnimationListeners");
        tap(3, 0);
        frames(2);
        EXPECT_EQ(count("StartClickAnimationListeners"), clicks) << "a sixth tap is ignored";
        EXPECT_EQ(count("MergeFinishedListeners"), 5u);
        EXPECT_EQ(board(), atZero);

        setBoard(c.board);
        StorageManager::Instance()->SetCurrentScore(0);
        const size_t scores = count("ScoreUpdatedListeners");
        ASSERT_TRUE(waitFor("FailAnimationCompletedListeners", 1, 10));
        // A further second, in which a repeated completion would show up in the counts.
        frames(60);

        EXPECT_EQ(count("AnimationCompletedListeners"), 1u);
        EXPECT_EQ(count("OnLevelFailed"), 0u) << "no video loaded: no revive offer";
        EXPECT_EQ(count("StartFailAnimationListeners"), 1u);
        std::vector<std::pair<int, int>> waves;  // grouped by frame
        int64_t lastFrame = -1;
        int total = 0;
        for (auto& e : eventsFrom("ScoreUpdatedListeners", scores)) {
            const int add = e["ScoreAdd"];
            total += add;
            // A new frame opens a new wave, and the score events within one frame must all add the
            // same amount. The first board gives 7 x 10 + 6 x 20 + 6 x 30 + 6 x 40 = 610 in total.
            if (e["f"].get<int64_t>() != lastFrame) waves.push_back({add, 0});
            lastFrame = e["f"].get<int64_t>();
            EXPECT_EQ(waves.back().first, add) << "one number per wave";
            ++waves.back().second;
        }
        EXPECT_EQ(waves, c.waves);
        EXPECT_EQ(StorageManager::Instance()->CurrentScore(), total);

        // The fail screen is announced once, when the board has finished (from inside that event,
        // so only frames can order the two).
        auto completed = events("FailAnimationCompletedListeners");
        auto failScreens = events("PreLevelFailedNoContinueListeners");
        ASSERT_EQ(completed.size(), 1u);
        ASSERT_EQ(failScreens.size(), 1u);
        EXPECT_EQ(failScreens[0]["f"], completed[0]["f"]);
        EXPECT_GE(completed[0]["f"].get<int64_t>(), lastFrame) << "after the last wave";
        EXPECT_FALSE(field().IsInputWorks());
    }
}

TEST_F(FlowTest, RestartAfterTheFailScreenResetsToLevelOneBehindTheFade) {
    // Two rises lift the level from 1 to 3, so the return to 1 is visible.
    setChain(2, 4);
    tap(2, 4);
    rest();
    frames(30);
    ASSERT_EQ(StorageManager::Instance()->CurrentLevel(), 3);
    ASSERT_GT(StorageManager::Instance()->CurrentScore(), 0);
    HealthManager::Instance()->SetHealth(1);
    const size_t inits = count("InitListeners");

    // GameOver(true) brings the no-continue event and ResetGame the fade; the wait is measured
    // below from that event to OnGameReset.
    GameManager::Instance()->GameOver(true);
    GameManager::Instance()->ResetGame();
    ASSERT_TRUE(waitFor("OnGameReset", 1, 3));
    frames(10);

    auto noContinue = events("OnLevelFailedNoContinue");
    auto reset = events("OnGameReset");
    ASSERT_EQ(noContinue.size(), 1u);
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_GE(reset[0]["t"].get<double>() - noContinue[0]["t"].get<double>(), config().FadeData.Time - 1e-6)
        << "the reset waits for the fade to cover the screen";
    EXPECT_EQ(StorageManager::Instance()->CurrentLevel(), 1);
    EXPECT_EQ(StorageManager::Instance()->CurrentScore(), 0);
    EXPECT_EQ(HealthManager::Instance()->Health(), config().GamePlay.Health);
    EXPECT_EQ(count("InitListeners"), inits + 1) << "a new board";
    EXPECT_TRUE(field().IsInputWorks());
}

TEST_F(FlowTest, ResetDuringAResolutionEndsItWithoutMergeFinished) {
    config().Settings.Cell.MergeVelocity = 0.5f;  // a walk of one slot takes seconds
    setChain(2, 4);
    tap(2, 4);
    frames(5);
    ASSERT_FALSE(field().IsInputWorks());
    ASSERT_EQ(count("FinishMergeMoveListeners"), 0u);

    GameManager::Instance()->ResetGame();
    ASSERT_TRUE(waitFor("OnGameReset", 1, 3));
    frames(8 * 60);  // longer than the stopped walks would have taken

    EXPECT_EQ(count("MergeFinishedListeners"), 0u);
    EXPECT_EQ(count("FinishMergeMoveListeners"), 0u);
    EXPECT_EQ(count("OnLevelCompleted"), 0u);
    EXPECT_TRUE(field().IsInputWorks());
    // The count alone would not reveal an empty slot, so each position is looked up as well.
    EXPECT_EQ(field().m_Cells.size(), 25u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_NE(cell(x, y), nullptr);
}

}  // namespace
