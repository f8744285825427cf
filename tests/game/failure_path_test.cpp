// The road of a failure and of a reset, through the real level and pointer path.
#include <algorithm>

#include "game/frame/GameManager.h"
#include "game/frame/StorageManager.h"
#include "game/managers/HealthManager.h"
#include "tests/game/GameFixture.h"

using FailurePath = testing_game::GameFixture;

namespace {
// No group anywhere, and no tap can make one: a wasted tap on every cell but the 4s.
const std::vector<int> k_Stripes = {1, 2, 3, 4, 1,  3, 4, 1, 2, 3,  1, 2, 3, 4, 1,  3, 4, 1, 2, 3,  1, 2, 3, 4, 1};
}  // namespace

TEST_F(FailurePath, FiveWastedTapsEmptyHealthThenTheBoardClearsInWavesToTheFailScreen) {
    setBoard(k_Stripes);
    for (int i = 0; i < 5; ++i) {
        // (0,0) shows 1 and rises; keep it from ever joining two equal neighbours.
        setBoard(k_Stripes);
        tap(0, 0);
        rest();
    }
    auto health = events("UpdatedListeners");
    ASSERT_EQ(health.size(), 5u);
    EXPECT_EQ(health.back()["Health"], 0);
    EXPECT_EQ(health.back()["Add"], -1);
    EXPECT_TRUE(m_App->scene().find("NoTimesLeft") != nullptr);

    tap(1, 1);  // refused at 0 health
    EXPECT_EQ(events("MergeFinishedListeners").size(), 5u);

    // No video is loaded: the banner hands over to the fail animation.
    for (int i = 0; i < 10 * 60 && events("PreLevelFailedNoContinueListeners").empty(); ++i) frames(1);
    ASSERT_EQ(events("StartFailAnimationListeners").size(), 1u);
    ASSERT_EQ(events("FailAnimationCompletedListeners").size(), 1u);
    EXPECT_EQ(events("PreLevelFailedNoContinueListeners").size(), 1u);

    // Waves lowest number first, each cell adding ten times the number it shows.
    std::vector<int> adds;
    for (auto& e : events("ScoreUpdatedListeners")) adds.push_back(e["ScoreAdd"]);
    ASSERT_FALSE(adds.empty());
    EXPECT_TRUE(std::is_sorted(adds.begin(), adds.end())) << "waves run from the lowest number up";
    EXPECT_EQ(adds.front(), 10);
    EXPECT_EQ(adds.back(), 40);
    EXPECT_EQ(static_cast<int>(adds.size()), 25);

    // Restart from the fail screen: no continue, then the reset behind the fade.
    auto* gm = VarnokSDKSlim::GameManager::Instance();
    gm->GameOver(true);
    gm->ResetGame();
    frames(90);
    EXPECT_EQ(events("OnLevelFailedNoContinue").size(), 1u);
    EXPECT_EQ(events("OnGameReset").size(), 1u);
    EXPECT_EQ(VarnokSDKSlim::StorageManager::Instance()->CurrentLevel(), 1);
    EXPECT_EQ(VarnokSDKSlim::StorageManager::Instance()->CurrentScore(), 0);
    EXPECT_EQ(VN::Game::Managers::HealthManager::Instance()->Health(), 5);
    EXPECT_TRUE(field().IsInputWorks());
}

TEST_F(FailurePath, AResetDuringAResolutionStopsItWithoutAFinishEvent) {
    setBoard({5, 1, 1, 2, 4, 2, 5, 4, 3, 4, 3, 2, 5, 5, 2, 1, 2, 3, 2, 4, 3, 1, 2, 5, 3});
    tap(0, 1);  // starts a three-step cascade
    frames(10);
    ASSERT_FALSE(field().IsInputWorks());
    VarnokSDKSlim::GameManager::Instance()->ResetGame();
    frames(240);
    EXPECT_TRUE(events("MergeFinishedListeners").empty());
    EXPECT_EQ(events("OnGameReset").size(), 1u);
    EXPECT_TRUE(field().IsInputWorks());
    EXPECT_EQ(field().presentCells().size(), 25u);
}

TEST_F(FailurePath, ACascadeRefundsHealthFromTheSecondStep) {
    VN::Game::Managers::HealthManager::Instance()->SetHealth(2);
    setBoard({5, 1, 1, 2, 4, 2, 5, 4, 3, 4, 3, 2, 5, 5, 2, 1, 2, 3, 2, 4, 3, 1, 2, 5, 3});
    tap(0, 1);
    rest();
    const auto finished = events("MergeFinishedListeners");
    ASSERT_EQ(finished.size(), 1u);
    const int combo = finished[0]["Combo"];
    ASSERT_GE(combo, 2);
    const auto refunds = events("UpdatedListeners");
    EXPECT_EQ(static_cast<int>(refunds.size()), std::min(combo - 1, 3));
    for (auto& r : refunds) EXPECT_EQ(r["Add"], 1);
    EXPECT_EQ(VN::Game::Managers::HealthManager::Instance()->Health(), std::min(5, 2 + combo - 1));
}
