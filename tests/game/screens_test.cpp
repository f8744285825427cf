// The screen contract, the tap surface's click rule, the fade and a whole game's screens.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameConfig.h"
#include "game/frame/MenuManager.h"
#include "game/frame/StorageManager.h"
#include "game/ui/CanvasFade.h"
#include "game/ui/ScrollList.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "tests/game/GameFixture.h"

namespace {

using VN::Game::UI::MenuObject;
using VN::Game::UI::MenuScreenBaseV2;
using E = MenuScreenBaseV2::eTypeEvent;

// A screen whose kind a test picks; it logs under the task list's name.
struct TestScreen : MenuScreenBaseV2 {
    // The base asks for the kind when a button is pressed, not just on opening, so a test can
    // change it while the screen is up.
    VarnokSDKSlim::eScreenKind kind = VarnokSDKSlim::eScreenKind::OneChoice;
    std::string ClassName() const override { return "ScreenTasks"; }
    VarnokSDKSlim::eScreenKind ScreenKind() const override { return kind; }
};

struct ScreenScene : ::testing::Test {
    void SetUp() override {
        engine::Time::reset();
        engine::Log::setEnabled(false);
        manager = scene.createObject("MenuManager")->addComponent<VarnokSDKSlim::MenuManager>();
        host = scene.createObject("ScreenTasks");
        root = scene.createObject("Root", host);
        // Two different lengths, so a close that waited for the first element only would be
        // caught.
        for (float hide : {0.3f, 0.5f}) {
            auto* element = scene.createObject("Element", root)->addComponent<MenuObject>();
            element->m_HideAnimation = {MenuObject::AnimationData::eType::Scale, hide, 0, engine::Ease::Linear, {}, {}};
        }
        screen = host->addComponent<TestScreen>();
        // The root is created apart from the host: the host carries the screen component, while
        // opening and closing switch the root.
        screen->m_Root = root;
        screen->m_IsUseAnimationClose = true;
        m_Opened = manager->ScreenOpenedListeners.connect([this](const std::string& n) { log.push_back("open " + n); });
        m_Closed = manager->ScreenClosedListeners.connect([this](const std::string& n) { log.push_back("close " + n); });
        // One frame lets the new components start before a test uses them.
        scene.frame(1.0 / 60);
    }
    void seconds(double s) {
        // Rounds to the nearest frame. Adding 0.5 makes sure that 1.0 / 60 gives one frame and not
        // zero through a rounding error.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) scene.frame(1.0 / 60);
    }
    engine::Scene scene;
    VarnokSDKSlim::MenuManager* manager = nullptr;
    engine::GameObject* host = nullptr;
    engine::GameObject* root = nullptr;
    TestScreen* screen = nullptr;
    std::vector<std::string> log;
    engine::Connection m_Opened, m_Closed;
    // Holds the button connections made by a helper inside a test, which would otherwise end with
    // the helper's scope.
    std::vector<engine::Connection> m_Clicks;
};

}  // namespace

TEST_F(ScreenScene, AnimatedCloseWaitsForTheLongestElementAndTheLastRequestWins) {
    screen->Open();
    EXPECT_TRUE(screen->IsOpen());
    EXPECT_EQ(log, (std::vector<std::string>{"open ScreenTasks"}));
    screen->CloseTryAnim();
    // Later than the 0.3 s element and earlier than the 0.5 s one, so the screen must still be
    // open. The next 0.1 s passes the end.
    seconds(0.45);
    EXPECT_TRUE(screen->IsOpen()) << "hides after the longest hide animation, 0.5 s";
    seconds(0.1);
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_EQ(log.back(), "close ScreenTasks");

    screen->Open();
    screen->CloseTryAnim();
    seconds(0.2);
    screen->Open();  // cancels the close in progress
    // Twice the length of the cancelled close, so a leftover timer would have hidden the screen by
    // now.
    seconds(1.0);
    EXPECT_TRUE(screen->IsOpen());
}

TEST_F(ScreenScene, RestartClosesAtOnceAndAHiddenHostOpensAndClosesInOneCall) {
    screen->m_HideEvents = {E::Restart};
    screen->Open();
    // The fixture has animated closing switched on, yet the screen has to be gone one frame later.
    screen->CheckNewEvent(E::Restart);
    seconds(1.0 / 60);
    EXPECT_FALSE(screen->IsOpen()) << "a restart close skips the hide animations";

    // Nothing under a hidden host is running, so opening and closing cannot wait for a later
    // frame. The root's own active flag is checked, since the hidden host keeps it out of sight
    // either way.
    host->setActive(false);
    log.clear();
    screen->Open();
    EXPECT_TRUE(root->activeSelf());
    screen->Close();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"open ScreenTasks", "close ScreenTasks"}));
}

TEST_F(ScreenScene, EventListsOpenThenClose) {
    screen->m_ShowEvents = {E::GamePreFail};
    screen->m_HideEvents = {E::GamePreFail};
    // Without the animation the close is done within the single frame that follows.
    screen->m_IsUseAnimationClose = false;
    // This callback stands for the GamePreFail event. The show list is handled before the hide
    // list, so a screen in both ends up closed and logs both steps.
    screen->levelFailedCallback();
    seconds(1.0 / 60);
    EXPECT_FALSE(screen->IsOpen()) << "both lists: opens and immediately closes";
    EXPECT_EQ(log, (std::vector<std::string>{"open ScreenTasks", "close ScreenTasks"}));
}

// One choice per opening, for every screen built on the base: a double press, a press during the
// close, and the screen's own timer racing a press.
TEST_F(ScreenScene, AScreenTakesOneChoicePerOpeningAndItsTimersStopWithIt) {
    // The buttons go under the screen's root, which puts them under its one-choice rule. Every
    // click that gets through adds the button's name to the log.
    auto makeButton = [&](const char* i_Name, std::vector<std::string>& io_Log) {
        auto* b = scene.createObject(i_Name, root)->addComponent<engine::Button>();
        m_Clicks.push_back(b->onClick.connect([&io_Log, i_Name] { io_Log.push_back(i_Name); }));
        return b;
    };
    std::vector<std::string> presses;
    engine::Button* take = makeButton("Take", presses);
    engine::Button* decline = makeButton("Decline", presses);
    // Stands for a screen's own countdown: a routine on an object under the root that would act by
    // itself after half a second.
    struct Timer : engine::Component {
        int fired = 0;
        engine::Routine run() {
            co_await engine::Seconds{0.5f};
            ++fired;
        }
    };
    auto* timer = root->addComponent<Timer>();

    screen->Open();
    timer->startRoutine(timer->run());
    take->click();
    take->click();
    decline->click();
    EXPECT_EQ(presses, (std::vector<std::string>{"Take"})) << "the first press is the choice";
    EXPECT_TRUE(screen->IsChoiceTaken());
    // The choice can be taken once per opening, so asking again in code is refused just as a
    // second press is.
    EXPECT_FALSE(screen->TakeChoice());
    seconds(0.6);
    EXPECT_EQ(timer->fired, 0) << "the screen's timer stopped with the choice";

    screen->ReleaseChoice();
    decline->click();
    EXPECT_EQ(presses.back(), "Decline") << "a choice given back can be made again";

    screen->Open();
    // Started together with a close that also takes 0.5 s, so the timer would fire right at the
    // end of the close if it were left running.
    timer->startRoutine(timer->run());
    screen->CloseTryAnim();
    decline->click();
    // Moves into the middle of the close, so one press is tried at its start and one while it is
    // running.
    seconds(0.1);
    take->click();
    EXPECT_EQ(presses.size(), 2u) << "presses during the animated close are ignored";
    seconds(0.6);
    EXPECT_EQ(timer->fired, 0) << "a close request takes the choice, so the timer cannot fire during the close";
    EXPECT_FALSE(screen->IsOpen());

    screen->Open();
    // Taken from code this time. The Open after it gives the choice back although the screen was
    // never closed.
    EXPECT_TRUE(screen->TakeChoice()) << "opening again gives a fresh choice";
    screen->Open();
    screen->kind = VarnokSDKSlim::eScreenKind::Flow;
    take->click();
    take->click();
    // Two presses were logged earlier and both of these count, so 2 + 2 = 4.
    EXPECT_EQ(presses.size(), 4u) << "a screen of play controls takes every press";
}

using TapSurface = testing_game::GameFixture;

TEST_F(TapSurface, AReleaseWithinTenPixelsIsAClick) {
    const std::vector<int> stripes = {1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1};
    struct Case {
        float offset;
        bool click;
    };
    // The limit itself is outside: 9.99 pixels is still a click and 10 is not.
    for (const Case c : {Case{0.f, true}, Case{9.f, true}, Case{9.99f, true}, Case{10.f, false}, Case{25.f, false}}) {
        setBoard(stripes);
        // Events pile up over the whole test, so each case looks at the difference.
        const size_t before = events("StartClickAnimationListeners").size();
        tap(0, 0, {c.offset, 0});
        rest();
        EXPECT_EQ(events("StartClickAnimationListeners").size() - before, c.click ? 1u : 0u) << c.offset;
        // A tap that counts as a click here merges nothing and costs health, so it is refilled
        // before the next case.
        VN::Game::Managers::HealthManager::Instance()->SetHealth(5);
    }
}

TEST_F(TapSurface, TheFadeCoversToItsDimmingLevelAndUncoversAFrameLater) {
    // The fade may be inactive when it is looked up, so inactive objects are included in the
    // search.
    auto* fade = m_App->scene().findObjectOfType<VN::Game::UI::CanvasFade>(true);
    ASSERT_NE(fade, nullptr);
    auto& data = VarnokSDKSlim::GameConfig::Instance()->FadeData;
    data.Alpha = 0.7f;
    bool covered = false;
    fade->Fade(1, [&] { covered = true; });
    // The whole number of frames in the fade time, plus two to cover the cut-off fraction and a
    // start that comes a frame late.
    frames(static_cast<int>(data.Time * 60) + 2);
    ASSERT_TRUE(covered);
    // Full cover means the configured level and not an alpha of 1, although the fade was asked to
    // go to 1.
    EXPECT_NEAR(fade->m_Image->color().a, 0.7f, 1e-4);
    EXPECT_TRUE(fade->gameObject().activeSelf());
    bool uncovered = false;
    fade->Fade(0, [&] { uncovered = true; });
    frames(1);
    EXPECT_GT(fade->m_Image->color().a, 0.6f) << "fading out starts from the dimming level a frame later";
    frames(static_cast<int>(data.Time * 60) + 2);
    EXPECT_TRUE(uncovered);
    // The object stays active for as long as it covers and is switched off once it is clear.
    EXPECT_FALSE(fade->gameObject().activeSelf());
}

TEST_F(TapSurface, AWholeGameOpensAndClosesItsScreensInOrder) {
    std::vector<std::string> screens;
    auto collect = [&] {
        screens.clear();
        // An empty name returns every event; the filter keeps the order in which screens opened
        // and closed, with the reset and the fail animation as marks between them.
        for (auto& e : events("")) {
            const std::string name = e["e"];
            if (name == "ScreenOpened" || name == "ScreenClosed" || name == "OnGameReset" || name == "StartFailAnimationListeners")
                screens.push_back(name == "ScreenOpened" ? "+" + e["screen"].get<std::string>()
                                                         : name == "ScreenClosed" ? "-" + e["screen"].get<std::string>() : name);
        }
    };
    const std::vector<int> stripes = {1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1, 3, 4, 1, 2, 3, 1, 2, 3, 4, 1};
    // Five taps without a merge use up the health and lose the level.
    for (int i = 0; i < 5; ++i) {
        setBoard(stripes);
        tap(0, 0);
        rest();
    }
    // Waits until the button can really be pressed, for at most 12 s of game time, so the test
    // does not depend on the exact length of the fail sequence.
    for (int i = 0; i < 12 * 60 && !m_App->pressablePosition("ButtonRestart"); ++i) frames(1);
    frames(30);
    press("ButtonRestart");
    frames(90);
    collect();
    // The start state, with the welcome screen up and the others closed. It is expected twice, at
    // start-up and again after the reset.
    const std::vector<std::string> settle = {"+ScreenTop", "-ScreenGame", "+ScreenWelcome", "-ScreenRevive", "-ScreenLevelFail",
                                             "-ScreenBuyItem", "-ScreenCongratulationCoins", "-ScreenGochaMachine",
                                             "-ScreenGochaReward", "-ScreenGochaTickerOffer", "-ScreenTasks", "-ScreenDailySignin"};
    std::vector<std::string> expected = settle;
    for (const char* s : {"+ScreenGame", "-ScreenWelcome", "StartFailAnimationListeners", "-ScreenGame", "+ScreenLevelFail", "OnGameReset"})
        expected.push_back(s);
    expected.insert(expected.end(), settle.begin(), settle.end());
    EXPECT_EQ(screens, expected);
    EXPECT_EQ(VarnokSDKSlim::StorageManager::Instance()->CurrentLevel(), 1);
}

// Lists scroll with the mouse wheel too: turned towards the user the rows below come up, and the
// list stops at its first and its last row.
TEST_F(TapSurface, TheTaskListScrollsWithTheMouseWheel) {
    press("TaskButtonRoot");
    frames(30);
    auto* screen = m_App->scene().find("ScreenTasks");
    ASSERT_NE(screen, nullptr);
    auto* list = screen->getComponentInChildren<VN::Game::UI::ScrollList>();
    ASSERT_NE(list, nullptr);
    // A list longer than its view.
    auto* row = m_App->scene().createObject("LongRow", &list->m_Content->gameObject())->addComponent<engine::RectTransform>(
        engine::Vec2{0.5f, 1.f}, engine::Vec2{0, -2000}, engine::Vec2{100, 100});
    // Placed 2000 units below the top of the content, which makes the list longer than its view
    // whatever tasks it shows.
    ASSERT_NE(row, nullptr);
    ASSERT_GT(list->MaxScroll(), 0.f);
    auto turn = [&](float i_Notches) {
        engine::InputEvent e;
        e.type = engine::InputEvent::eType::Wheel;
        // The wheel acts on what lies under the pointer, so the event is placed in the middle of
        // the list's view.
        e.pos = list->m_Viewport->screenRect().center();
        e.wheel = i_Notches;
        m_App->feed({e});
        frames(1);
        return list->m_Content->anchoredPosition().y;
    };
    const float start = list->m_Content->anchoredPosition().y;
    // A negative turn raises the content's y by one notch, which moves the rows up and brings the
    // lower ones into view.
    EXPECT_NEAR(turn(-1), start + VN::Game::UI::ScrollList::k_NotchUnits, 1e-3);
    // A turn of 100 notches goes far past either end, so the list must stop at its limit:
    // MaxScroll one way and 0 the other.
    EXPECT_NEAR(turn(-100), list->MaxScroll(), 1e-3) << "no further than the last row";
    EXPECT_NEAR(turn(100), 0.f, 1e-3) << "no further than the first row";
}
