/*
 * Checks the cash helpers directly, without starting the game. Amounts are whole cents until they
 * are turned into text or dollars. The wrapper is used through static calls that share one client,
 * so its test clears the client first instead of relying on what ran before.
 */
#include <gtest/gtest.h>

#include "game/frame/cash/CashOutData.h"
#include "game/frame/cash/PPWrapper.h"

using namespace VarnokSDKSlim::Tamro;

TEST(PPExtension, TextForms) {
    struct Case {
        int cents;
        const char *full, *bare, *noCents;
    } cases[] = {{1234, "$12.34", "12.34", "$12"}, {0, "$0.00", "0.00", "$0"},        {5, "$0.05", "0.05", "$0"},
                 {199, "$1.99", "1.99", "$1"},   {20000, "$200.00", "200.00", "$200"}};
    for (const Case& c : cases) {
        EXPECT_EQ(PPExtension::CashFormattedString(c.cents), c.full) << c.cents;
        EXPECT_EQ(PPExtension::CashFormattedStringWithoutDollar(c.cents), c.bare) << c.cents;
        // The cents are cut off, not rounded: 199 gives $1.
        EXPECT_EQ(PPExtension::CashNoCentsFormattedString(c.cents), c.noCents) << c.cents;
    }
}

TEST(PPWrapper, InactiveWithoutClient) {
    PPWrapper::SetClient(nullptr);
    int changes = 0;
    auto connection = PPWrapper::OnBalanceChange.connect([&] { ++changes; });
    EXPECT_FALSE(PPWrapper::IsWork());
    // Without a client there is no offer, and -1 says so, since 0 could be read as an amount.
    EXPECT_EQ(PPWrapper::GetCashCollectValue(PPEntries::LevelUp).CashCollectAmount, -1);
    PPWrapper::AddCash(100);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(PPWrapper::GetCashBalance(), 0);
    EXPECT_EQ(PPWrapper::GetCashOutAmount(), 20000);
    EXPECT_EQ(PPWrapper::GetQxStatus(), eQxStatus::NOT_INIT);
}

TEST(CashOutData, SimulatedRewardFollowsTheLevelSchedule) {
    const CashRewardData data;
    const struct {
        int level, cents;
    } cases[] = {{0, 700}, {4, 700}, {5, 660}, {35, 600}, {36, 595}, {41, 590}, {311, 320}, {1000, 320}};
    // The reward falls as the level rises and stops at 320 cents: levels 311 and 1000 pay the
    // same.
    for (const auto& c : cases) EXPECT_EQ(data.GetSimulatedRewardAmount(20000.f, c.level), c.cents) << c.level;
    EXPECT_FLOAT_EQ(data.GetSimulatedRewardAmountDollar(200.f, 0), 7.f);
    const CashOutData defaults;
    EXPECT_EQ(defaults.ForceCashCollectValue, -1);
    EXPECT_TRUE(defaults.IsCashOutEditorEnabled());
    EXPECT_EQ(defaults.SignInDayCount, 6);
    EXPECT_EQ(defaults.PPFreeCount, 3);
}
