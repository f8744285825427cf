/*
 * Checks how rewards fly to a counter and when they are paid, first in a small hand-built scene
 * and then in the real level. A claim panel spawns icons through a template function, the icons
 * fly to the counter, and their landings reach the fixture through listeners, which record them
 * beside the number of icons spawned so far. Scene time moves when a test runs frames.
 * Configuration, clock, coin balance and listeners are global, so the set-up prepares them before
 * the panel is built, tests compare balances with a value read beforehand, and the tear-down cuts
 * the listeners.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/display/Camera.h"
#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/data/ScaleAnimationArrayData.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/PlayerPrefs.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Cell.h"
#include "game/frame/Grant.h"
#include "game/ui/ClaimPanel.h"
#include "game/ui/CoinEarnIcon.h"
#include "game/ui/CoinEarnSpawner.h"
#include "game/ui/RewardEffectV4.h"
#include "game/ui/UICollectAnim.h"

namespace {

using VN::Game::Managers::CoinManager;
using VN::Game::UI::ClaimPanel;
using VN::Game::UI::CoinEarn::CoinEarnIcon;

constexpr double k_Frame = 1.0 / 60.0;

// A canvas with a counter target 400 units above a claim panel. Every flight lasts 0.25 s
// (three 0.05 s steps, then 350 units at 3500 units/s); icons are spawned 0.5 s apart, so at
// most one is in the air and each credit belongs to the most recently spawned icon.
class RewardScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEnabled(false);
        engine::Time::reset();
        engine::Screen::reset();
        VarnokSDKSlim::PlayerPrefs::Bind(nullptr);
        VarnokSDKSlim::GameConfig config;
        auto& claim = config.Settings.ClaimAnimationV4;
        // Puts the whole block back to its defaults, so the flight time worked out above depends
        // on nothing but the values set here.
        claim = {};
        claim.SpawnCount = 4;
        claim.ScaleStart = 1.2f;
        claim.TimeScaleStart = 0.05f;
        // The rise shortens the trip that follows: 400 - 50 leaves 350 units, flown in 350 / 3500
        // = 0.1 s.
        claim.MoveUp = 50.f;
        claim.MoveUpTime = 0.05f;
        claim.ScaleMin = 0.6f;
        claim.TimeScaleMin = 0.05f;
        claim.DelaySpawn = 0.5f;
        claim.VelocityToEarn = 3500.f;
        claim.DelayAfterEarn = 0.4f;
        VarnokSDKSlim::GameConfig::Hold(std::move(config));

        engine::GameObject* canvas = m_Scene.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        engine::GameObject* target = m_Scene.createObject("Counter", canvas);
        m_Target = target->addComponent<engine::RectTransform>(engine::Vec2{0.5f, 0.5f}, engine::Vec2{0, 400}, engine::Vec2{64, 64});
        m_Panel = VN::Game::UI::BuildClaimPanel(canvas, m_Target);
        // Wraps the normal builder to count the icons. The count goes up before the icon exists,
        // so the first icon's landing is recorded with 1, not 0.
        m_Panel->m_CoinEarnTemplate = [this](engine::GameObject* i_Parent) {
            ++m_Spawned;
            return VN::Game::UI::BuildCoinEarnIcon(i_Parent);
        };
        m_Credits = CoinEarnIcon::LandedListeners.connect([this](int i_Portion, CoinEarnIcon::eType) {
            m_Landings.push_back({m_Spawned, i_Portion});
            m_LastCreditTime = engine::Time::time();
        });
        // Kept apart from the landings because a landing need not pay: the panel's icons land
        // without changing the balance, while an icon launched directly by a test does credit
        // coins.
        m_CoinCredits = CoinManager::Instance().CoinPickUpListeners.connect([this](int, int i_Add) { m_Coins.push_back({m_Spawned, i_Add}); });
    }
    void TearDown() override {
        // The callbacks capture this and the listener lists outlive the fixture, so both
        // connections are cut before the vectors they write to are destroyed.
        m_Credits.disconnect();
        m_CoinCredits.disconnect();
        VarnokSDKSlim::GameConfig::ResetInstance();
        // A test may have left a function here that refers to its own local variables; the member
        // is static and would carry it into the next test.
        CoinEarnIcon::s_AddCash = nullptr;
    }

    // Rounds up to whole frames: 0.0 runs none, and any time above zero runs at least one.
    void seconds(double i_Seconds) {
        for (int i = 0, n = static_cast<int>(std::ceil(i_Seconds / k_Frame)); i < n; ++i) m_Scene.frame(k_Frame);
    }
    // Walks the counter's object tree, where the icons are parented. A count of 0 after a flight
    // therefore means that the icons are gone, not merely that they have stopped moving.
    int iconsUnderTarget() const {
        std::vector<CoinEarnIcon*> icons;
        m_Target->gameObject().getComponentsInChildren(icons, true);
        return static_cast<int>(icons.size());
    }

    // Declared first and so destroyed last, after the reference to the counter and the connections
    // below.
    engine::Scene m_Scene;
    engine::Ref<engine::RectTransform> m_Target;
    ClaimPanel* m_Panel = nullptr;
    int m_Spawned = 0;
    std::vector<std::pair<int, int>> m_Landings;  // (icons spawned so far, amount credited)
    double m_LastCreditTime = -1;
    engine::Connection m_Credits;
    std::vector<std::pair<int, int>> m_Coins;  // (icons spawned so far, coins credited)
    engine::Connection m_CoinCredits;
};

TEST_F(RewardScene, ClaimShowsEachIconsPortionLandingAndCallsBackAfterTheLast) {
    struct Case {
        int coins;
        std::vector<std::pair<int, int>> landings;
    };
    // The first three icons carry a quarter of the sum, rounded, and the fourth takes what is
    // left. For 1 coin the quarter 0.25 rounds to 0 three times, so nothing lands until icon 4
    // brings the 1.
    const std::vector<Case> cases = {
        {100, {{1, 25}, {2, 25}, {3, 25}, {4, 25}}},
        {10, {{1, 2}, {2, 2}, {3, 2}, {4, 4}}},  // 2.5 rounds to the even 2
        {3, {{1, 1}, {2, 1}, {3, 1}}},           // the last icon carries 0 and credits nothing
        {1, {{4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        // The landing pairs start with this count, so it has to begin at 0 again for every case,
        // together with the list.
        m_Spawned = 0;
        m_Landings.clear();
        const int balance = CoinManager::Instance().CoinCount();
        int calls = 0;
        size_t landedAtCallback = 0;
        double callbackTime = -1;
        m_Panel->StartEarnAnimation(c.coins, [&] {
            ++calls;
            // The number of landings is copied inside the callback; read after the run it would
            // also include any icon that landed too late.
            landedAtCallback = m_Landings.size();
            callbackTime = engine::Time::time();
        });
        // Long enough for the whole claim: even if the first icon waits a full delay, 4 x 0.5 +
        // 0.25 + 0.4 = 2.65 s.
        seconds(3.0);

        EXPECT_EQ(m_Spawned, 4);
        EXPECT_EQ(m_Landings, c.landings);
        EXPECT_EQ(CoinManager::Instance().CoinCount(), balance) << "the panel only shows a reward that is paid already";
        EXPECT_EQ(iconsUnderTarget(), 0) << "landed icons destroy themselves";
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(landedAtCallback, c.landings.size());
        // A lower bound only, because with 3 coins the last credit comes from icon 3 and the empty
        // fourth icon still has to fly. One frame of tolerance covers the fact that both times are
        // read on frame steps.
        EXPECT_GE(callbackTime - m_LastCreditTime, 0.4 - k_Frame - 1e-6) << "DelayAfterEarn follows the last landing";
    }
}

TEST_F(RewardScene, ClaimOnAHiddenPanelDoesNothing) {
    m_Panel->gameObject().setActive(false);
    bool called = false;
    // On a hidden panel the callback is not called at once as a substitute either, so code that
    // must go on after a claim cannot rely on it here.
    m_Panel->StartEarnAnimation(10, [&] { called = true; });
    seconds(3.0);
    EXPECT_EQ(m_Spawned, 0);
    EXPECT_TRUE(m_Landings.empty());
    EXPECT_FALSE(called);
}

TEST_F(RewardScene, ClaimFlightRisesFromThePanelAndLandsAfterItsReturnedDuration) {
    // Built directly and not through the panel's template, so m_Spawned stays 0 and the landing
    // below is recorded as {0, 7}.
    CoinEarnIcon* icon = VN::Game::UI::BuildCoinEarnIcon(&m_Target->gameObject());
    icon->transform().setLocalPosition({0, -400, 0});  // the panel centre, in the target's frame
    const float duration = icon->ClaimV4Animation(7);
    EXPECT_NEAR(duration, 0.05f * 3 + 350.f / 3500.f, 1e-5f) << "distance measured from the risen position";
    // The two checks bracket the landing: nothing has arrived two frames before the returned
    // duration, and three frames later, one frame past it, the icon has landed and removed itself.
    seconds(duration - 2 * k_Frame);
    EXPECT_TRUE(m_Landings.empty());
    seconds(3 * k_Frame);
    EXPECT_EQ(m_Landings, (std::vector<std::pair<int, int>>{{0, 7}}));
    EXPECT_EQ(iconsUnderTarget(), 0);
}

TEST_F(RewardScene, CashIconsCreditThroughTheCashSeamOnly) {
    struct Case {
        bool seam;
        std::vector<int> cash;
    };
    for (const Case& c : {Case{true, {7}}, Case{false, {}}}) {
        SCOPED_TRACE(c.seam);
        m_Coins.clear();
        std::vector<int> cash;
        // The lambda is wrapped in std::function by hand because a lambda and nullptr have no
        // common type for the conditional operator. Without a function the cash goes nowhere, yet
        // the icon must still finish and disappear.
        CoinEarnIcon::s_AddCash = c.seam ? std::function<void(int)>([&](int i_Cash) { cash.push_back(i_Cash); }) : nullptr;
        CoinEarnIcon* icon = VN::Game::UI::BuildCoinEarnIcon(&m_Target->gameObject());
        // The kind is chosen before the flight starts; the landing then pays cash in place of
        // coins.
        icon->m_Type = CoinEarnIcon::eType::PayPal;
        icon->ClaimV4Animation(7);
        seconds(1.0);
        EXPECT_EQ(cash, c.cash);
        EXPECT_TRUE(m_Coins.empty()) << "cash never reaches the coin balance";
        EXPECT_EQ(iconsUnderTarget(), 0);
    }
}

TEST_F(RewardScene, GameResetCreditsWhatIsStillInFlight) {
    // The player already took these rewards: a reset ends the flights but pays them.
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*launch)(CoinEarnIcon&);
        int credit;
    };
    const Case cases[] = {
        {"claim flight", [](CoinEarnIcon& i_Icon) { i_Icon.ClaimV4Animation(5); }, 5},
        {"board coin flight", [](CoinEarnIcon& i_Icon) { i_Icon.Init(1, 0.5f); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Coins.clear();
        CoinEarnIcon* icon = VN::Game::UI::BuildCoinEarnIcon(&m_Target->gameObject());
        icon->transform().setLocalPosition({0, -400, 0});
        c.launch(*icon);
        // Both flights are still under way at this point: the claim takes 0.25 s and the board
        // coin 0.5 s. The assertion after it matters, because a reset with nothing in the air
        // would prove nothing.
        seconds(0.1);
        ASSERT_EQ(iconsUnderTarget(), 1);
        // No frame runs before the next two checks, so the payment and the removal of the icon
        // must both happen inside this call.
        VarnokSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.raise();
        EXPECT_EQ(iconsUnderTarget(), 0);
        EXPECT_EQ(m_Coins, (std::vector<std::pair<int, int>>{{0, c.credit}}));
        // Outlasts both flights, so a landing left scheduled by the reset would show up as a
        // second credit.
        seconds(1.0);
        EXPECT_EQ(m_Coins.size(), 1u) << "credited once, not again when the flight would have ended";
    }
}

TEST_F(RewardScene, AGrantIsPaidWholeAtOnceAndAFlightCutShortChangesNothing) {
    // The grant pays and writes its ledger row before anything flies; hiding the panel (a reset
    // closes its screen) at any point of the flight neither pays again nor takes anything back.
    for (double cutAfter : {0.0, 0.2, 0.7, 1.2, 3.0}) {
        // A cut after 0.0 hides the panel before a single frame has run, one after 3.0 when the
        // show is over, and the others fall in between.
        SCOPED_TRACE(cutAfter);
        m_Spawned = 0;
        m_Landings.clear();
        // The pass before left the panel hidden, and a hidden panel ignores StartEarnAnimation, so
        // without this line the later passes would test nothing.
        m_Panel->gameObject().setActive(true);
        // Read again on every pass because the grants add up: after all five the balance is 5 x
        // 103 = 515 higher.
        const int balance = CoinManager::Instance().CoinCount();
        ASSERT_TRUE(VarnokSDKSlim::Grant::Pay("Test", VarnokSDKSlim::eGrantCurrency::Coins, 103));
        EXPECT_EQ(CoinManager::Instance().CoinCount(), balance + 103);
        m_Panel->StartEarnAnimation(103);
        seconds(cutAfter);
        m_Panel->gameObject().setActive(false);
        VarnokSDKSlim::GameManagerV1::GameManagerBase::OnGameReset.raise();
        // Gives any flight or delayed payment that survived the cut time to show itself before the
        // balance is compared.
        seconds(2.0);
        EXPECT_EQ(CoinManager::Instance().CoinCount(), balance + 103);
        EXPECT_EQ(iconsUnderTarget(), 0);
    }
    // The smallest int has no positive counterpart, so code that negated the amount before
    // checking it would overflow.
    for (int amount : {0, -5, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(amount);
        const int balance = CoinManager::Instance().CoinCount();
        bool marked = false;
        EXPECT_FALSE(VarnokSDKSlim::Grant::Pay("Test", VarnokSDKSlim::eGrantCurrency::Coins, amount, [&] { marked = true; }));
        // The sum itself is valid here, so this refusal comes from the currency and not from the
        // amount.
        EXPECT_FALSE(VarnokSDKSlim::Grant::Pay("Test", VarnokSDKSlim::eGrantCurrency::Cash, 50, [&] { marked = true; }))
            << "cash while the feature is off";
        EXPECT_EQ(CoinManager::Instance().CoinCount(), balance);
        EXPECT_FALSE(marked) << "a refused grant writes none of its marks";
    }
}

TEST_F(RewardScene, BoardCoinFlightRunsOnRealTime) {
    CoinEarnIcon* icon = VN::Game::UI::BuildCoinEarnIcon(&m_Target->gameObject());
    icon->transform().setLocalPosition({0, -400, 0});
    // With the scale at 0 a flight on scaled time would never move. The 0.3 s flight must still
    // land within the 0.4 s of frames run below.
    engine::Time::setTimeScale(0.f);
    icon->Init(3, 0.3f);
    seconds(0.4);
    // The scale is global, so it goes back to normal before the result is checked.
    engine::Time::setTimeScale(1.f);
    EXPECT_EQ(m_Landings, (std::vector<std::pair<int, int>>{{0, 3}}));
}

TEST_F(RewardScene, ScaleStepsLastTheirFullTimeAndEndOnTheLastScale) {
    VN::Game::Data::ScaleAnimationArrayData data;
    data.m_Steps = {{engine::Vec3::one() * 2.f, 0.2f, engine::Ease::OutBack, -1.f}, {engine::Vec3::one() * 0.5f, 0.3f, engine::Ease::Linear, 0.1f}};
    // 0.2 + 0.3 for the steps plus 0.1 from the second step's last value gives 0.6; the -1 in the
    // first step adds nothing.
    EXPECT_FLOAT_EQ(data.FullTime(), 0.6f);
    EXPECT_EQ(data.StepCount(), 2);

    engine::GameObject* object = m_Scene.createObject("Scaled");
    engine::TweenHandle sequence = data.Start(object->transform(), 2.f);
    EXPECT_NEAR(sequence.duration(), 0.6f, 1e-5f);
    // Stops inside the second step. The further 0.2 s brings the total to 0.65 s, just past the
    // end at 0.6 s.
    seconds(0.45);
    EXPECT_TRUE(sequence.isActive());
    seconds(0.2);
    EXPECT_FALSE(sequence.isActive());
    // The last step's 0.5 times the multiplier 2 passed to Start gives 1.
    EXPECT_FLOAT_EQ(object->transform().localScale().x, 1.f) << "last Scale times the multiplier";
}

TEST_F(RewardScene, RewardTextPicksTiltsPlaysAndRemovesItself) {
    auto* effect = VN::Game::UI::BuildRewardEffectV4(&m_Target->gameObject());
    // With one entry in each list the random choice has a single possible result, which makes it
    // testable. Three rounds show that picking again does not use the entry up.
    effect->m_Textes = {"ONLY"};
    effect->m_Colors = {engine::Color::rgb(0x123456)};
    for (int i = 0; i < 3; ++i) {
        effect->SetRandomText();
        EXPECT_EQ(effect->Text(), "ONLY");
        effect->SetRandomColor();
        EXPECT_EQ(effect->m_Text->color(), engine::Color::rgb(0x123456));
    }
    // Set before the first frame, which is when the tilt is applied. The text may lean either way,
    // so only the size of the angle is checked.
    effect->m_Rotation = {5.f, 10.f};
    // The reference turns false when the object is destroyed; the raw pointer would give no sign
    // of it and must not be used after the steps have ended.
    const engine::Ref<VN::Game::UI::RewardEffectV4> ref = effect;
    seconds(k_Frame);
    const float tilt = std::fabs(effect->transform().localRotation());
    EXPECT_GE(tilt, 5.f);
    EXPECT_LE(tilt, 10.f);
    seconds(effect->m_ScaleAnimationArrayData.FullTime() + 0.1);
    EXPECT_FALSE(ref) << "the text removes itself when its steps end";
}

TEST_F(RewardScene, BurstShowsCopiesOfTheHiddenImageAndEndsOnceWithOrWithoutCallback) {
    engine::GameObject* widget = m_Scene.createObject("Collect", &m_Target->gameObject());
    engine::GameObject* image = m_Scene.createObject("Cash", widget);
    image->addComponent<engine::Sprite>(engine::eShape::Circle, engine::Vec2{40, 40}, engine::Color::white());
    auto* anim = widget->addComponent<VN::Game::UI::UICollectAnim>();
    anim->copyTemplate = image;
    anim->range = 100.f;
    anim->timeToBoom = 0.2f;
    anim->timeToStop = 0.1f;
    anim->timeToCollect = 0.3f;
    // The component hides its template during its first frame, not when copyTemplate is assigned.
    seconds(k_Frame);
    EXPECT_FALSE(image->activeSelf()) << "the template is hidden from the start";

    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "run to the end");
        int finished = 0;
        anim->BoombToCollectCurrency({0, 0, 0}, {0, 400, 0}, 5, [&] { ++finished; });
        // Adding 100 makes a wrongly accepted second burst visible: its callback would turn the
        // expected 0 or 1 into a much larger number.
        anim->BoombToCollectCurrency({0, 0, 0}, {0, 400, 0}, 5, [&] { finished += 100; });  // ignored while running
        ASSERT_TRUE(anim->isPlaying());
        std::vector<engine::Sprite*> shown;
        // Read without running a frame, so the five copies have to exist as soon as the burst is
        // started.
        anim->parentOfCurrency->getComponentsInChildren(shown);
        EXPECT_EQ(shown.size(), 5u);
        if (stop) anim->StopAni();
        // The three phases take 0.2 + 0.1 + 0.3 = 0.6 s, so one second covers a full run. A
        // stopped burst also removes its holder but never reports that it finished.
        seconds(1.0);
        EXPECT_FALSE(anim->isPlaying());
        EXPECT_FALSE(anim->parentOfCurrency);
        EXPECT_EQ(finished, stop ? 0 : 1);
    }
}

// The real level, whose board-coin spawner sits on the coin counter's icon.
class BoardCoinTest : public testing_game::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A copy, taken after the base set-up has loaded the configuration and before the changes
        // below; settings() itself returns a reference into the shared configuration.
        m_SavedSettings = settings();
        settings().FallSpawnRange = {-1000, -1000};
        settings().CellCoinChance.Chance = -1;
        m_Spawner = m_App->scene().findObjectOfType<VN::Game::UI::CoinEarnSpawner>();
        ASSERT_NE(m_Spawner, nullptr) << "the level flies board coins to the counter";
    }
    void TearDown() override {
        // Put back before the base tear-down, while the configuration is sure to be the one that
        // was changed.
        settings() = m_SavedSettings;
        GameFixture::TearDown();
    }
    static VarnokSDKSlim::SettingsData& settings() { return VarnokSDKSlim::GameConfig::Instance()->Settings; }
    // The icons are direct children of the spawner, so its child count is the number in the air.
    int iconsInFlight() const { return m_Spawner->gameObject().transform().childCount(); }

    VarnokSDKSlim::SettingsData m_SavedSettings;
    VN::Game::UI::CoinEarnSpawner* m_Spawner = nullptr;
};

TEST_F(BoardCoinTest, CoinCellWalkingIntoAMergePaysOneCoinWhenItsIconLands) {
    // Fillers alternate per column so that only the two test cells join.
    std::vector<int> shown(25);
    // The list starts with the top row, so cell (x, y) is at (4 - y) * 5 + x and (1, 1) is entry
    // 16. Column 0 alternates 10 and 11, column 1 12 and 13, so no two neighbouring fillers are
    // equal. The two 3s set below touch only diagonally and form no group until the tap.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) shown[static_cast<size_t>((4 - y) * 5 + x)] = 10 + 2 * x + y % 2;
    shown[(4 - 1) * 5 + 1] = 2;   // (1, 1): the tap raises it to 3 and it becomes the target
    shown[(4 - 1) * 5 + 2] = -3;  // (2, 1) walks in carrying a coin
    shown[(4 - 2) * 5 + 1] = 3;   // (1, 2) walks in without one
    setBoard(shown);

    std::vector<int> credits;
    engine::Connection coins = CoinManager::Instance().CoinPickUpListeners.connect([&](int, int i_Add) { credits.push_back(i_Add); });
    std::vector<bool> markAfterSpawn;
    std::vector<float> startOffsets;  // pixels between a new icon and the coin it replaces
    engine::Connection walks = VN::Game::Objects::Cell::StartMergeMoveListeners.connect([&](VN::Game::Objects::Cell* i_Cell) {
        markAfterSpawn.push_back(i_Cell->IsCoin());
        const engine::Transform& spawner = m_Spawner->transform();
        // One offset is stored for each icon seen. The walker with the coin finds one child and no
        // offsets and goes on; the one without finds one of each and leaves here.
        if (static_cast<size_t>(spawner.childCount()) <= startOffsets.size()) return;  // no new icon
        // The newest icon is the last child. Its centre is compared with the coin's place on the
        // screen, as the icon lives on the canvas and the cell in the world.
        const engine::Rect r = spawner.child(spawner.childCount() - 1)->gameObject().getComponent<engine::RectTransform>()->screenRect();
        const engine::Vec2 coin = engine::Camera::main()->worldToScreen(i_Cell->SpawnCoinPosition());
        startOffsets.push_back((engine::Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f} - coin).length());
    });
    const int balance = CoinManager::Instance().CoinCount();

    tap(1, 1);
    // Goes frame by frame and stops as soon as both cells are walking, because the checks below
    // need the icon still in flight. The limit of 60 keeps a missing merge from hanging the test.
    for (int i = 0; i < 60 && markAfterSpawn.size() < 2; ++i) frames(1);
    ASSERT_EQ(markAfterSpawn, (std::vector<bool>{false, false})) << "the walker's coin mark is cleared as its icon leaves";
    EXPECT_EQ(iconsInFlight(), 1);
    ASSERT_EQ(startOffsets.size(), 1u);
    EXPECT_LT(startOffsets[0], 1.f) << "the icon starts over the cell's coin";
    EXPECT_TRUE(credits.empty()) << "nothing is paid before the icon lands";

    rest();
    // The board can be at rest while the icon is still flying, so it gets another second to land.
    frames(60);
    EXPECT_EQ(credits, std::vector<int>{1});
    EXPECT_EQ(CoinManager::Instance().CoinCount(), balance + 1);
    EXPECT_EQ(iconsInFlight(), 0);
}

}  // namespace
