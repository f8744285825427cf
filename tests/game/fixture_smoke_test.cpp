/*
 * Tries the fixture on one board with two taps: one on the highest number, which is refused, and a
 * wasted one that ends with combo 0 and costs one health.
 */
#include "tests/game/GameFixture.h"

using testing_game::GameFixture;

TEST_F(GameFixture, WastedTapCostsOneHealthOneFrameAfterTheTap) {
    setBoard({1, 2, 3, 4, 5,  2, 3, 4, 5, 1,  3, 4, 5, 1, 2,  4, 5, 1, 2, 3,  5, 1, 2, 3, 4});
    tap(0, 0);  // 5 -> highest: refused
    EXPECT_TRUE(events("MergeFinishedListeners").empty());
    EXPECT_EQ(events("StartWrongClickAnimationListeners").size(), 1u);
    tap(1, 0);  // 1 -> 2: next to 2? (1,1) shows 5, (0,0)=5, (2,0)=2 -> group of two only
    rest();
    auto finished = events("MergeFinishedListeners");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["Combo"], 0);
    // An index is the shown number less one, so the highest number, 5, is index 4.
    EXPECT_EQ(finished[0]["OldMaxIndex"], 4);
    EXPECT_EQ(finished[0]["NewMaxIndex"], 4);
    auto health = events("UpdatedListeners");
    ASSERT_EQ(health.size(), 1u);
    EXPECT_EQ(health[0]["Health"], 4);
}
