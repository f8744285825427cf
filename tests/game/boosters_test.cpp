// Boosters through their icons and the shop, and the coins reward after a good sequence.
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "game/frame/StorageManager.h"
#include "game/managers/CongratulationManager.h"
#include "game/managers/ScoreManager.h"
#include "game/ui/Items.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "tests/game/GameFixture.h"

namespace {

using VN::Game::Data::eItem;
using VarnokSDKSlim::StorageManager;

// Runs the boosters through the same icons and shop controls a player presses. Refills are fixed
// to plain 1s, so a board changes only where the test expects it, and the shared settings are
// restored at the end.
struct Boosters : testing_game::GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        m_Saved = settings();
        settings().FallSpawnRange = {-1000, -1000};  // refills show 1
        settings().CellCoinChance.Chance = -1;
    }
    void TearDown() override {
        settings() = m_Saved;
        GameFixture::TearDown();
    }
    static VarnokSDKSlim::SettingsData& settings() { return VarnokSDKSlim::GameConfig::Instance()->Settings; }
    VN::Game::UI::ItemIcon* icon(const std::string& i_Name) {
        auto* g = m_App->scene().find(i_Name);
        return g ? g->getComponent<VN::Game::UI::ItemIcon>() : nullptr;
    }
    // A scene without the shop object counts as a closed shop, so the check also works before the
    // shop has been opened.
    bool shopOpen() {
        auto* g = m_App->scene().find("ScreenBuyItem");
        return g && g->getComponent<VN::Game::UI::ScreenBuyItem>()->IsOpen();
    }
    VarnokSDKSlim::SettingsData m_Saved;
};

// No group and no tap can make one; the only 6 sits at the top left.
const std::vector<int> k_Board = {6, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1};

}  // namespace

TEST_F(Boosters, RulesOfEachBoosterOnACell) {
    struct Case {
        eItem item;
        int index, max;
        bool works;
    };
    // Index and max count from 0. Minus needs an index above 0. Add raises by two and may reach
    // the highest number but not pass it: 4 + 2 = 6 fails with a highest of 5 and works with 6.
    // Remove works even on index 0, and an unknown item works on nothing.
    const Case cases[] = {{eItem::Minus, 0, 6, false}, {eItem::Minus, 1, 6, true}, {eItem::Add, 4, 5, false},
                          {eItem::Add, 4, 6, true},    {eItem::Remove, 0, 0, true}, {static_cast<eItem>(7), 2, 9, false}};
    for (const Case& c : cases)
        EXPECT_EQ(VN::Game::Objects::Cell::IsItemWorks(c.item, c.index, c.max), c.works) << static_cast<int>(c.item) << " " << c.index;
}

TEST_F(Boosters, HammerOnTheOnlyHighestCellLowersTheHighestAndCostsNoHealth) {
    setBoard(k_Board);
    ASSERT_EQ(field().MaxCellIndex(), 5);
    press("ItemIcon.Remove");
    EXPECT_TRUE(icon("ItemIcon.Remove")->IsActive());
    EXPECT_TRUE(cell(0, 4)->IsItemMarked()) << "the hammer works on every tile";
    tap(0, 4);
    rest();
    const auto finished = events("MergeFinishedListeners");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["IsItem"], true);
    EXPECT_EQ(finished[0]["OldMaxIndex"], 3) << "the sequence starts after the blow, without the 6";
    // No tile of the board shows 5, so without the 6 the highest is a 4, which is index 3. The
    // refill that takes the empty slot shows 1 and cannot raise it.
    EXPECT_EQ(field().MaxCellIndex(), 3);
    EXPECT_EQ(StorageManager::Instance()->GetItemCount(eItem::Remove), 0);
    EXPECT_FALSE(icon("ItemIcon.Remove")->IsActive());
    EXPECT_EQ(VN::Game::Managers::HealthManager::Instance()->Health(), 5);
    for (auto* c : field().presentCells()) EXPECT_FALSE(c->IsItemMarked());
}

TEST_F(Boosters, MinusAndAddChangeOnlyTilesTheyCanAndStayArmedOtherwise) {
    setBoard(k_Board);
    press("ItemIcon.Add");
    tap(4, 4);  // shows 1: 1 + 2 = 3 <= 6
    rest();
    // The new 3 touches one other 3, at (4, 3), and a pair does not merge, so the number can be
    // read where the tap was made.
    EXPECT_EQ(cell(4, 4)->Index() + 1, 3);
    setBoard(k_Board);
    press("ItemIcon.Minus");
    // Unlike the add above, this tap has no effect to wait for. Index 0 cannot be lowered, and the
    // attempt must not use up the booster.
    tap(4, 0);  // shows 1: refused, still armed
    frames(5);
    EXPECT_EQ(cell(4, 0)->Index() + 1, 1);
    EXPECT_TRUE(icon("ItemIcon.Minus")->IsActive());
    press("ItemIcon.Add");  // 0 left: the shop opens and the minus disarms
    frames(30);
    EXPECT_TRUE(shopOpen());
    EXPECT_FALSE(icon("ItemIcon.Minus")->IsActive());
}

TEST_F(Boosters, BuyingForCoinsDeductsThePriceOnceAndLeavesTheBoosterArmed) {
    // With none in stock, a press on the icon opens the shop instead of arming the booster.
    StorageManager::Instance()->SetItemRemove(0);
    VN::Game::Managers::CoinManager::Instance().SetCoinCount(450);
    setBoard(k_Board);
    press("ItemIcon.Remove");
    frames(30);
    ASSERT_TRUE(shopOpen());
    EXPECT_FALSE(icon("ItemIcon.Remove")->IsActive());
    press("BuyItem.DownRV");  // no video loaded: nothing changes
    frames(10);
    EXPECT_TRUE(shopOpen());
    EXPECT_EQ(VN::Game::Managers::CoinManager::Instance().CoinCount(), 450);
    EXPECT_EQ(StorageManager::Instance()->GetItemCount(eItem::Remove), 0);
    press("BuyItem.DownCoins");
    frames(30);
    // The price of this booster is 300: 450 - 300 = 150. A purchase charged twice would not leave
    // this balance.
    EXPECT_EQ(VN::Game::Managers::CoinManager::Instance().CoinCount(), 150);
    EXPECT_EQ(StorageManager::Instance()->GetItemCount(eItem::Remove), 1);
    EXPECT_TRUE(icon("ItemIcon.Remove")->IsActive());
    EXPECT_FALSE(shopOpen());
    EXPECT_TRUE(cell(2, 2)->IsItemMarked());
    // Too few coins now: the coins control looks disabled, and a press buys nothing and says why.
    StorageManager::Instance()->SetItemAdd(0);
    press("ItemIcon.Add");
    frames(30);
    auto* look = m_App->scene().find("BuyItem.DownCoins")->getComponent<engine::Sprite>();
    ASSERT_NE(look, nullptr);
    EXPECT_LT(look->color().a, 0.6f);
    EXPECT_FALSE(m_App->scene().find("BuyItem.ShortText")->activeInHierarchy());
    press("BuyItem.DownCoins");
    frames(10);
    EXPECT_EQ(VN::Game::Managers::CoinManager::Instance().CoinCount(), 150);
    EXPECT_TRUE(shopOpen());
    auto* why = m_App->scene().find("BuyItem.ShortText");
    EXPECT_TRUE(why->activeInHierarchy());
    // The amount named is the price less the balance, so with 150 coins left this booster costs
    // 250. The text was hidden until the press, as checked above.
    EXPECT_EQ(why->getComponent<engine::TextLabel>()->text(), "Not enough coins: 100 more needed");
}

struct ComboRewards : Boosters {
    void SetUp() override {
        // The flag has to be set before the base SetUp, so that it is already in place when the
        // fixture starts the game.
        m_RewardScreens = true;
        Boosters::SetUp();
    }
    bool coinsScreenOpen() {
        auto* g = m_App->scene().find("ScreenCongratulationCoins");
        return g && g->getComponent<VN::Game::UI::ScreenCongratulationCoins>()->IsOpen();
    }
};

TEST_F(ComboRewards, ANewHighestOpensTheCoinsScreenAndThePlainClaimPaysOnce) {
    auto& data = settings().CongratulationCoinsData;
    data.m_Coins = {20, 30, 40};
    data.m_NextAddCoins = 10;
    // The tap below makes only one combo step, well under this minimum, so the screen can open
    // only because of the new highest number. The minimum is also subtracted from the combo to
    // pick the reward: 1 - 5 = -4, which is clamped to the first entry.
    data.MinCombo = 5;
    data.DelayToShowNoThanks = 0.5f;
    // Two 5s and a 4 that rises next to them make a new 6.
    setBoard({5, 5, 4, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1});
    const int balance = VN::Game::Managers::CoinManager::Instance().CoinCount();
    tap(2, 4);
    rest();
    frames(2);
    ASSERT_TRUE(coinsScreenOpen()) << "a new highest number always earns the reward screen";
    EXPECT_EQ(m_App->scene().find("ScreenCongratulationCoins")->getComponent<VN::Game::UI::ScreenCongratulationCoins>()->Combo(), 1);
    EXPECT_FALSE(m_App->pressablePosition("CongratulationCoinsController.ClaimSimpleDown")) << "the plain claim shows after its delay";
    // Forty frames outlast the half-second delay set above, so the plain claim can be pressed now.
    frames(40);
    press("CongratulationCoinsController.ClaimSimpleDown");
    // The repeated press must not pay again, which the exact balance below proves.
    press("CongratulationCoinsController.ClaimSimpleDown");
    frames(4 * 60);
    EXPECT_EQ(VN::Game::Managers::CoinManager::Instance().CoinCount(), balance + 20) << "combo 1: index -4 pays the first entry, once";
    EXPECT_FALSE(coinsScreenOpen());
}

TEST_F(ComboRewards, ASmallSequenceEarnsNothing) {
    setBoard(k_Board);
    // The 1 becomes a 2 between a 4 and a 3, so nothing merges and the 6 stays the highest.
    // Neither a combo nor a new highest number is there to reward.
    tap(4, 4);  // wasted
    rest();
    frames(40);
    EXPECT_FALSE(coinsScreenOpen());
}
