// Tasks, the daily sign-in, the rate-us prompt and the cross-promotion panel in a whole game.
#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GameFixture.h"
#include "engine/display/VideoSurface.h"
#include "engine/sdk/BasaltSDK.h"
#include "engine/services/Base64.h"
#include "engine/services/StorePage.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsManager.h"
#include "game/frame/Assets.h"
#include "game/frame/CrossPromoVid.h"
#include "game/frame/GameManager.h"
#include "game/frame/ModalQueue.h"
#include "game/frame/PackedDateTime.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/RateUsPopUp.h"
#include "game/frame/StorageManager.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/ScoreManager.h"
#include "game/managers/TasksManager.h"
#include "game/ui/DailySignin.h"
#include "game/ui/MenuScreenBaseV2.h"
#include "game/ui/Tasks.h"

namespace {

using VarnokSDKSlim::Clock;
using VarnokSDKSlim::PlayerPrefs;
using VarnokSDKSlim::StorageManager;
using VarnokSDKSlim::Tamro::ICashOutClient;
using VarnokSDKSlim::Tamro::PPResult;
using VarnokSDKSlim::Tamro::PPWrapper;
using VN::Game::Managers::TasksManager;

// A cash-out client that is open and offers a fixed amount at every reward moment.
class OpenCashClient : public ICashOutClient {
public:
    explicit OpenCashClient(int i_Amount) : m_Amount(i_Amount) {}
    // Success is reported inside the call, so a caller has its answer before Init returns and no
    // frames need to pass.
    void Init(const InitInfo&, std::function<void()> i_Success, std::function<void(const std::string&)>) override { i_Success(); }
    VarnokSDKSlim::Tamro::eQxStatus Status() const override { return VarnokSDKSlim::Tamro::eQxStatus::QX_OPEN; }
    bool HasConfig() const override { return true; }
    void SetCollectLogDelegate(LogDelegate) override {}
    // With an amount of zero or less the result is left as the caller passed it, which stands for
    // a moment without an offer.
    void ShowCollectWithEvent(const std::string&, PPResult& o_Result) override {
        if (m_Amount > 0) o_Result = PPResult(m_Amount, false);
    }
    void AddCash(int i_Cents) override { m_Cash += i_Cents; }
    void SubCash(int i_Cents) override { m_Cash -= i_Cents; }
    int GetCash() const override { return m_Cash; }
    std::optional<int> CashOutTargetItemValue() const override { return std::nullopt; }

private:
    int m_Amount;
    int m_Cash = 0;
};

constexpr int64_t k_Day = 24 * 3600;
constexpr int64_t k_Start = 1'790'000'000;  // a fixed moment for the wall clock

// The wall clock, the cash client and the URL listeners are shared by the whole process. The
// fixture therefore sets them around the game's own start and puts them back afterwards, so that
// one test does not colour the next.
class MetaTest : public testing_game::GameFixture {
protected:
    void SetUp() override {
        // The clock and the client have to be in place before the game starts, because the sign-in
        // screen makes its first check during that start.
        Clock::SetFixed(k_Start);
        if (m_CashActive) PPWrapper::SetClient(std::make_unique<OpenCashClient>(50));
        GameFixture::SetUp();
        // The list is cleared and the listener connected after the start, so a test counts just
        // the pages opened by its own steps.
        m_Urls.clear();
        m_UrlConnection = engine::StorePage::OpenUrlListeners.connect([this](const std::string& u) { m_Urls.push_back(u); });
    }
    void TearDown() override {
        // The listener holds a pointer to this fixture, so it is cut off before the game is taken
        // down. The client and the clock go last, as the game may still use them until then.
        m_UrlConnection = {};
        GameFixture::TearDown();
        PPWrapper::SetClient(nullptr);
        Clock::SetSource({});
    }

    template <class T>
    T* find() {
        return m_App->scene().findObjectOfType<T>(true);
    }
    // The current settings are read, changed and set again, which keeps the other values of the
    // network as they were. The delay of 0.1 seconds is why tests wait for a loaded video after
    // calling this.
    void adsFill(bool i_Fill) {
        auto& kit = engine::sdk::BasaltSDKAd::instance();
        engine::sdk::SimulatedAdNetwork n = kit.network();
        n.fill = i_Fill;
        n.loadDelaySeconds = 0.1f;
        kit.setNetwork(n);
    }
    // The condition is tested after a frame has run, so one frame passes even when it already
    // holds. The limit counts 60 frames to the second: 3 seconds are 180 frames, however long they
    // take to compute.
    bool framesUntil(const std::function<bool()>& i_Done, double i_Seconds) {
        for (int i = 0; i < static_cast<int>(i_Seconds * 60); ++i) {
            frames(1);
            if (i_Done()) return true;
        }
        return false;
    }
    bool shown(const std::string& i_Name) { return m_App->pressablePosition(i_Name).has_value(); }

    // Read in SetUp, so a derived fixture has to set it in its constructor; setting it in the test
    // body would be too late.
    bool m_CashActive = false;
    std::vector<std::string> m_Urls;
    engine::Connection m_UrlConnection;
};

// ------------------------------------------------------------------------------------ tasks

using TasksTest = MetaTest;

TEST_F(TasksTest, ScoreAndComboStepsCountIntoOpenTasksOnly) {
    // Configured: 0 Score 1000, 1 Combo 5, 2 Score 5000, 3 Combo 15.
    auto& tasks = VarnokSDKSlim::GameConfig::Instance()->Settings.Tasks.Tasks;
    int completions = 0;
    auto counting = TasksManager::NewCompletedListeners.connect([&] { ++completions; });
    auto* manager = TasksManager::Instance();

    // 990 + 25 gives 1015. The stored number keeps the overshoot, while Value() stops at the goal
    // of 1000.
    PlayerPrefs::SetInt("Score_1000_Value", 990);
    manager->scoreUpdatedCallback(0, 25);
    EXPECT_EQ(PlayerPrefs::GetInt("Score_1000_Value"), 1015);
    EXPECT_EQ(tasks[0].Value(), 1000);
    EXPECT_EQ(completions, 1);
    manager->scoreUpdatedCallback(0, 25);
    EXPECT_EQ(PlayerPrefs::GetInt("Score_1000_Value"), 1015) << "a completed task is not counted further";
    // Task 2 was open during both calls and so has 25 + 25, although task 0 took the first one
    // alone.
    EXPECT_EQ(tasks[2].Value(), 50);
    // Steps of zero or less must not lower progress or complete a task a second time.
    manager->scoreUpdatedCallback(0, 0);
    manager->scoreUpdatedCallback(0, -10);
    EXPECT_EQ(tasks[2].Value(), 50);
    EXPECT_EQ(completions, 1);

    // A sequence with combo 4 raises 1, 2, 3, 4: three steps count.
    for (int combo : {1, 2, 3, 4}) manager->fieldComboUpdatedCallback(combo);
    EXPECT_EQ(tasks[1].Value(), 3);
    EXPECT_EQ(tasks[3].Value(), 3);
    // A combo of 1 opens a new sequence and adds nothing, so the progress of 3 from the sequence
    // before is kept and not reset.
    manager->fieldComboUpdatedCallback(1);
    EXPECT_EQ(tasks[1].Value(), 3);
    // Combos 2 and 3 add one step each: 3 + 2 = 5 completes task 1, the second completion after
    // the score task. Task 3 wants 15 and stays open.
    for (int combo : {2, 3}) manager->fieldComboUpdatedCallback(combo);
    EXPECT_EQ(tasks[1].Value(), 5);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(events("TaskProgress").back()["Progress"], 5);
}

TEST_F(TasksTest, TheListScrollsToTheLastUnclaimedAndTheBadgeFollows) {
    auto* button = find<VN::Game::UI::TaskButtonRoot>();
    auto* content = find<VN::Game::UI::TaskContent>();
    ASSERT_TRUE(button && content);
    EXPECT_FALSE(shown("Attention"));

    // The row is the place in the list as shown, not the index of the task: Combo_5 has index 1
    // but stands in row 0 when it alone is completed. -1 means that there was nothing to scroll
    // to.
    struct Case {
        std::vector<const char*> completed;
        int row;
    } cases[] = {{{"Score_1000_Value", "Combo_40_Value"}, 3}, {{"Combo_5_Value"}, 0}, {{}, -1}};
    for (const Case& c : cases) {
        // Progress is wiped before each case, or a task completed for an earlier case would still
        // decide the row.
        PlayerPrefs::DeleteAll();
        for (const char* key : c.completed) PlayerPrefs::SetInt(key, 1'000'000);
        press("TaskButtonRoot");
        frames(40);
        EXPECT_EQ(content->m_ScrolledRow, c.row);
        if (c.row >= 0) {
            // The index counts back from the end, taking the last six children as the rows of this
            // opening. With 12 children, row 3 is child 12 - 6 + 3 = 9.
            auto* rowRect = content->m_Root->transform().child(content->m_Root->transform().childCount() - 6 + c.row)->gameObject().getComponent<engine::RectTransform>();
            // The content moves by the row's offset, less half its height and a margin of 30. For
            // a row 100 high at y = -350 that is -50 + 350 - 30 = 270.
            EXPECT_FLOAT_EQ(content->m_Root->anchoredPosition().y, -0.5f * rowRect->size().y - rowRect->anchoredPosition().y - 30.f);
        }
        press("ScreenTasks.Close");
        frames(40);
    }
    // The badge: hidden on opening, back when another task completes.
    EXPECT_FALSE(shown("Attention"));
    // 4990 + 10 reaches the goal of 5000 exactly, which is enough to complete the task and bring
    // the badge back.
    PlayerPrefs::SetInt("Score_5000_Value", 4990);
    TasksManager::Instance()->scoreUpdatedCallback(0, 10);
    EXPECT_TRUE(shown("Attention"));
}

TEST_F(TasksTest, AClaimIsPaidOnceByVideoAndAFailedVideoChangesNothing) {
    auto& tasks = VarnokSDKSlim::GameConfig::Instance()->Settings.Tasks.Tasks;
    PlayerPrefs::SetInt("Score_1000_Value", 1000);
    press("TaskButtonRoot");
    frames(40);
    // No video loaded: nothing happens.
    press("TaskRow.DownClaim");
    frames(10);
    EXPECT_TRUE(events("AdRequest").empty());

    adsFill(true);
    ASSERT_TRUE(framesUntil([] { return VarnokSDKSlim::AdsManager::Instance()->IsRewardVideoLoaded(); }, 5));
    auto& kit = engine::sdk::BasaltSDKAd::instance();
    // This is a copy of the network's settings, so a change to it counts only after setNetwork.
    // The same copy is used again below for the video that pays.
    auto n = kit.network();
    n.nextOutcome = engine::sdk::eAdOutcome::CloseEarly;
    kit.setNetwork(n);
    press("TaskRow.DownClaim");
    ASSERT_TRUE(framesUntil([&] { return !kit.isShowing(); }, 10));
    kit.closeByUser();
    frames(30);
    EXPECT_FALSE(tasks[0].IsDone());
    EXPECT_TRUE(events("TaskClaimed").empty());

    // The first video was used up by the failed attempt, so the second claim has to wait until
    // another one is loaded.
    ASSERT_TRUE(framesUntil([] { return VarnokSDKSlim::AdsManager::Instance()->IsRewardVideoLoaded(); }, 5));
    n.nextOutcome = engine::sdk::eAdOutcome::Reward;
    kit.setNetwork(n);
    const int coins = VN::Game::Managers::CoinManager::Instance().CoinCount();
    // The two presses come with no frame between them, as a double tap would. The counts below
    // show that the second starts no claim of its own.
    press("TaskRow.DownClaim");
    press("TaskRow.DownClaim");
    ASSERT_TRUE(framesUntil([&] { return !events("TaskClaimed").empty(); }, 10));
    // The close is pressed right after the claim is traced and must be ignored. The 180 frames
    // that follow, three seconds, give the coins time to arrive before they are counted.
    press("ScreenTasks.Close");
    EXPECT_TRUE(find<VN::Game::UI::ScreenTasks>()->IsOpen()) << "the list stays while the coins fly";
    frames(180);
    EXPECT_EQ(events("TaskClaimed").size(), 1u);
    EXPECT_EQ(events("TaskClaimed")[0]["Reward"], "Coins");
    EXPECT_EQ(VN::Game::Managers::CoinManager::Instance().CoinCount(), coins + 100);
    EXPECT_TRUE(tasks[0].IsDone());
    EXPECT_FALSE(shown("TaskRow.DownClaim"));
}

struct CashTasksTest : MetaTest {
    // Set here because the base SetUp reads the flag before the test body runs.
    CashTasksTest() { m_CashActive = true; }
};

TEST_F(CashTasksTest, WithCashTheCashTasksArePricedAndShowTheirAmount) {
    auto& tasks = VarnokSDKSlim::GameConfig::Instance()->Settings.Tasks.Tasks;
    press("TaskButtonRoot");
    frames(40);
    // The 50 is the amount the fake client offers. Task 2 takes it as its reward and changes its
    // type to cash, while task 0 keeps its 100 coins, so not every task is priced.
    EXPECT_EQ(tasks[2].PayPalReward, 50);
    EXPECT_EQ(tasks[2].TypeReward(), VarnokSDKSlim::eTypeReward::PayPal);
    EXPECT_EQ(tasks[2].Reward(), 50);
    EXPECT_EQ(tasks[0].Reward(), 100);
    auto* row = find<VN::Game::UI::TaskContent>()->m_Root->transform().child(2)->gameObject().getComponent<VN::Game::UI::TaskRow>();
    EXPECT_EQ(row->Type(), VN::Game::UI::TaskRow::eType::ProgressPaypal);
    // Pricing again without a client has to undo the earlier price: -1 marks a task with no cash
    // amount, and the reward falls back to its 300 coins. A price left over would promise cash
    // that cannot be offered.
    PPWrapper::SetClient(nullptr);
    VN::Game::Managers::TasksManager::InitPayPal();
    EXPECT_EQ(tasks[2].PayPalReward, -1);
    EXPECT_EQ(tasks[2].TypeReward(), VarnokSDKSlim::eTypeReward::Coins);
    EXPECT_EQ(tasks[2].Reward(), 300);
}

// ---------------------------------------------------------------------------------- sign-in

struct SignInTest : MetaTest {
    SignInTest() { m_CashActive = true; }
    VN::Game::UI::ScreenDailySignin& screen() { return *find<VN::Game::UI::ScreenDailySignin>(); }
    int day() { return StorageManager::Instance()->SignInDay(); }
};

TEST_F(SignInTest, ADayIsDueOncePer24HoursWhateverTheGapAndIsUsedOnlyByItsClaim) {
    using VN::Game::UI::ScreenDailySignin;
    // The screen's start ran the first check: the calendar is due, no day is used by it.
    EXPECT_EQ(day(), 0);
    EXPECT_TRUE(ScreenDailySignin::DayDue());
    screen().updateCheck();
    EXPECT_EQ(day(), 0) << "checking uses no day";
    ScreenDailySignin::UseDay(true);
    // The second call comes at the same moment as the first, when no day is due any more, so it
    // must leave the counter at 1.
    ScreenDailySignin::UseDay(true);
    EXPECT_EQ(day(), 1) << "a day is used once";
    // Times are offsets from the first use, and the steps build on each other. A minute short of a
    // day is not due, exactly a day is. The jump to day six uses one day, not five, and takes that
    // moment as the new start. A clock set back by two days makes nothing due.
    struct Step {
        int64_t after;
        bool due;
        int day;
    } steps[] = {{k_Day - 60, false, 1}, {k_Day, true, 2}, {k_Day + 5 * k_Day, true, 3}, {k_Day + 5 * k_Day + 1, false, 3}, {k_Day - 3 * k_Day, false, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after);
        Clock::SetFixed(k_Start + s.after);
        EXPECT_EQ(ScreenDailySignin::DayDue(), s.due);
        // UseDay is called whether or not a day is due, so the steps with no day due also prove
        // that it checks for itself.
        ScreenDailySignin::UseDay(false);
        EXPECT_EQ(day(), s.day);
    }
    // A date that cannot be read uses no day even 30 days later, and the stored text is left as it
    // is, not replaced by a fresh date.
    StorageManager::Instance()->SetDateSignInV5("not a date");
    Clock::SetFixed(k_Start + 30 * k_Day);
    ScreenDailySignin::UseDay(true);
    EXPECT_EQ(day(), 3);
    EXPECT_EQ(StorageManager::Instance()->DateSignInV5(), "not a date");
    auto lines = events("SignInDay");
    // Three lines for three days used: the repeated, early and unreadable attempts left no trace
    // line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["Day"], 3);
    EXPECT_EQ(lines[0]["Collected"], true);
    EXPECT_EQ(lines[2]["Collected"], false);
    // The lowest bit stands for day 1. It was used with true, days 2 and 3 with false, so one bit
    // is set.
    EXPECT_EQ(StorageManager::Instance()->SignInCollectedRows(), 0b001) << "day 1 collected, days 2 and 3 not";
}

TEST_F(SignInTest, AStoredDateFurtherAheadThanADayReadsAsNowAndTheDayAtMaximumStays) {
    using VN::Game::UI::ScreenDailySignin;
    // Stored while the clock ran ten years ahead: back on the real clock it reads as now, so the
    // calendar opens a day later instead of in ten years.
    StorageManager::Instance()->SetDateSignInV5(VarnokSDKSlim::PackedDateTime::ToText(k_Start + 3650 * k_Day));
    // This call must also store the corrected date. If it were merely read as now, it would move
    // along with the clock and no day would come due in the check below.
    EXPECT_FALSE(ScreenDailySignin::DayDue());
    Clock::SetFixed(k_Start + k_Day);
    EXPECT_TRUE(ScreenDailySignin::DayDue());
    // The date is due at this point, so UseDay really tries to count up from the largest int,
    // where a plain increment would overflow.
    StorageManager::Instance()->SetSignInDay(std::numeric_limits<int>::max());
    ScreenDailySignin::UseDay(true);
    EXPECT_EQ(day(), std::numeric_limits<int>::max()) << "saturates instead of wrapping";
}

TEST_F(SignInTest, TheCalendarWaitsForAVideoThenShowsItsRowsAndClaimsOnce) {
    // The calendar comes up through the modal queue, which the test switches on itself so that it
    // controls when popups may open.
    find<VarnokSDKSlim::ModalQueue>()->setEnabled(true);
    frames(120);
    EXPECT_FALSE(screen().IsOpen()) << "no video loaded yet";
    // Turning the ads on is the single change after two seconds without a calendar, so its opening
    // can be put down to the loaded video.
    adsFill(true);
    ASSERT_TRUE(framesUntil([&] { return screen().IsOpen(); }, 3));
    frames(40);
    auto* content = find<VN::Game::UI::DailySignContent>();
    std::vector<VN::Game::UI::DailySignRow*> rows;
    content->m_Root->gameObject().getComponentsInChildren(rows, true);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0]->Type(), VN::Game::UI::DailySignRow::eType::Current);
    EXPECT_EQ(rows[1]->Type(), VN::Game::UI::DailySignRow::eType::Next);
    EXPECT_EQ(content->m_ScrolledDay, 1);
    EXPECT_EQ(rows[0]->m_Current->Day(), "Day 1");
    EXPECT_EQ(rows[0]->m_Current->DayCalendar(), "1");
    press("DailySignRow.DownClaim");
    // A second claim, made directly after the button's press and before a frame has passed, stands
    // for a double tap during the closing.
    content->downClaim();
    frames(40);
    EXPECT_FALSE(screen().IsOpen());
}

TEST_F(SignInTest, PastRowsShowWhetherTheirCashWasCollectedAndTheLastRowTakesEveryLaterDay) {
    using VN::Game::UI::ScreenDailySignin;
    using T = VN::Game::UI::DailySignRow::eType;
    // signInDay is the number of days already used, so with a day due the current row is the one
    // after it. The bits of collectedRows are read from the lowest: with 2 days used and 0b01, row
    // 1 is claimed, row 2 missed and row 3 current. With 9 days used, day 10 falls on the sixth
    // row, the last one.
    struct Case {
        const char* name;
        int signInDay;
        int collectedRows;
        bool due;
        std::vector<T> rows;
    } cases[] = {
        {"first day", 0, 0, true, {T::Current, T::Next, T::Next, T::Next, T::Next, T::Next}},
        {"day 3 due", 2, 0b01, true, {T::Claimed, T::Missed, T::Current, T::Next, T::Next, T::Next}},
        // Nothing due (the calendar shown after the day was used): today's row is past, no claim.
        {"day 3 used", 3, 0b101, false, {T::Claimed, T::Missed, T::Claimed, T::Next, T::Next, T::Next}},
        {"day 10 due", 9, 0b10101, true, {T::Claimed, T::Missed, T::Claimed, T::Missed, T::Claimed, T::Current}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageManager::Instance()->SetSignInDay(c.signInDay);
        StorageManager::Instance()->SetSignInCollectedRows(c.collectedRows);
        // The stored date decides whether a day is due: a full day ago makes it due, a minute ago
        // does not.
        StorageManager::Instance()->SetDateSignInV5(VarnokSDKSlim::PackedDateTime::ToText(k_Start - (c.due ? k_Day : 60)));
        screen().Open();
        frames(40);
        auto* content = find<VN::Game::UI::DailySignContent>();
        std::vector<VN::Game::UI::DailySignRow*> rows;
        content->m_Root->gameObject().getComponentsInChildren(rows, true);
        std::vector<T> types;
        for (auto* r : rows) types.push_back(r->Type());
        EXPECT_EQ(types, c.rows);
        EXPECT_EQ(shown("DailySignRow.DownClaim"), c.due);
        const auto traced = events("SignInCalendar").back()["Rows"];
        EXPECT_EQ(traced.size(), 6u);
        EXPECT_EQ(traced[0], VN::Game::UI::DailySignRow::TypeName(c.rows[0]));
        // Without a day due there is no button to press, so the claim is called directly to show
        // that the content itself refuses it.
        if (!c.due) {
            content->downClaim();
            EXPECT_EQ(day(), c.signInDay) << "no claim without a day due";
        }
        screen().Close();
        frames(40);
    }
    // The last row's mark follows the latest day on it.
    StorageManager::Instance()->SetDateSignInV5(VarnokSDKSlim::PackedDateTime::ToText(k_Start - k_Day));
    // The last case left 9 days used and 0b10101. Day 10 is collected on row 6, which sets bit 5
    // and gives 0b110101.
    ScreenDailySignin::UseDay(true);
    EXPECT_EQ(day(), 10);
    EXPECT_EQ(StorageManager::Instance()->SignInCollectedRows(), 0b110101);
    Clock::SetFixed(k_Start + k_Day);
    // Day 11 shares row 6 but is not collected, so bit 5 must be cleared again while the five
    // lower bits stay.
    ScreenDailySignin::UseDay(false);
    EXPECT_EQ(day(), 11);
    EXPECT_EQ(StorageManager::Instance()->SignInCollectedRows(), 0b010101);
}

TEST_F(SignInTest, TheCloseLeavesTheDayDueAndTakesNoClaimAfterIt) {
    using VN::Game::UI::ScreenDailySignin;
    screen().Open();
    frames(40);
    auto* content = find<VN::Game::UI::DailySignContent>();
    press("DailySignContent.Close");
    // The claim arrives in the same frame as the close, while the screen is still on its way out.
    // The close came first, so the claim must neither use the day nor trace it.
    content->downClaim();
    frames(40);
    EXPECT_FALSE(screen().IsOpen());
    EXPECT_EQ(day(), 0);
    EXPECT_TRUE(ScreenDailySignin::DayDue());
    EXPECT_TRUE(events("SignInDay").empty());
}

// The plain fixture has no cash client, so the check made at the start must leave no mark: the
// counter is still 0 and the date still has its unset text.
TEST_F(MetaTest, WithoutCashTheCalendarNeverCounts) {
    EXPECT_EQ(StorageManager::Instance()->SignInDay(), 0);
    EXPECT_EQ(StorageManager::Instance()->DateSignInV5(), "UnSet");
    EXPECT_TRUE(events("SignInDay").empty());
}

// ---------------------------------------------------------------------------------- rate-us

using RateUsTest = MetaTest;

TEST_F(RateUsTest, ListedLevelsPromptOnceAndAnAnswerOfNoOrYesEndsIt) {
    auto* prompt = find<VarnokSDKSlim::RateUsPopUp>();
    using M = VarnokSDKSlim::ePopupMode;
    // Both conditions are needed: level 6 is listed but was only loaded here, and level 5 was
    // completed but is not listed. Neither refusal may use up level 6, which has to prompt in the
    // next line.
    EXPECT_FALSE(prompt->TryShowRateUsOnSpecificLevel(6, M::LevelLoad));
    EXPECT_FALSE(prompt->TryShowRateUsOnSpecificLevel(5, M::LevelComplete));
    EXPECT_TRUE(prompt->TryShowRateUsOnSpecificLevel(6, M::LevelComplete));
    EXPECT_FALSE(prompt->TryShowRateUsOnSpecificLevel(6, M::LevelComplete)) << "a level prompts once";
    // The level is noted as soon as the prompt is accepted, before the queue has opened it. That
    // is why the repeated request is refused although nothing has been shown yet.
    EXPECT_EQ(PlayerPrefs::GetString("RateUsLevelsBlackList"), "_6_");
    find<VarnokSDKSlim::ModalQueue>()->setEnabled(true);
    ASSERT_TRUE(framesUntil([&] { return prompt->IsOpen(); }, 2));
    EXPECT_EQ(events("RateUsShown").back()["Level"], 6);
    frames(30);  // the box pops in
    press("RateUsPopUp.ButtonLaterOnClick");
    // Called directly, since the box is closed by the answer before. A second answer counted here
    // would turn "later" into "no" and block level 15 below.
    prompt->ButtonNoOnClick();
    EXPECT_FALSE(prompt->IsOpen());
    EXPECT_EQ(events("RateUsAnswer").size(), 1u) << "one answer per showing";
    // "Later" leaves the permission at its default of 1, so the next listed level may ask again.
    EXPECT_EQ(PlayerPrefs::GetInt("IsAllowedToShow", 1), 1);

    EXPECT_TRUE(prompt->TryShowRateUsOnSpecificLevel(15, M::LevelComplete)) << "later lets the next listed level prompt";
    ASSERT_TRUE(framesUntil([&] { return prompt->IsOpen(); }, 2));
    frames(30);
    press("RateUsPopUp.ButtonNoOnClick");
    // Level 25 has not prompted before, so it is the answer "no" that refuses it, not the note of
    // used levels.
    EXPECT_FALSE(prompt->TryShowRateUsOnSpecificLevel(25, M::LevelComplete)) << "no: never again";
    auto answers = events("RateUsAnswer");
    EXPECT_EQ(answers[0]["Answer"], "Later");
    EXPECT_EQ(answers[1]["Answer"], "No");
}

TEST_F(RateUsTest, YesOpensTheStoreOnlyWithFiveStars) {
    auto* prompt = find<VarnokSDKSlim::RateUsPopUp>();
    find<VarnokSDKSlim::ModalQueue>()->setEnabled(true);
    for (int stars : {4, 5}) {
        SCOPED_TRACE(stars);
        // The pass with four stars leaves level 6 used and the permission at 0, so both are wiped
        // before the pass with five.
        PlayerPrefs::DeleteAll();
        m_Urls.clear();
        ASSERT_TRUE(prompt->TryShowRateUsOnSpecificLevel(6, VarnokSDKSlim::ePopupMode::LevelComplete));
        ASSERT_TRUE(framesUntil([&] { return prompt->IsOpen(); }, 2));
        frames(30);
        // On the second pass this press also shows that the stars of the first showing are gone:
        // with four still chosen, yes would close the box.
        press("RateUsPopUp.ButtonYesOnClick");
        EXPECT_TRUE(prompt->IsOpen()) << "yes waits for a star";
        press("RateUsPopUp.StarButtonOnClick" + std::to_string(stars));
        EXPECT_EQ(prompt->NumberOfStars(), stars);
        press("RateUsPopUp.ButtonYesOnClick");
        EXPECT_FALSE(prompt->IsOpen());
        EXPECT_EQ(events("RateUsAnswer").back()["Stars"], stars);
        // Yes with any of the two ratings ends the prompting, although four stars open no page.
        EXPECT_EQ(PlayerPrefs::GetInt("IsAllowedToShow", 1), 0);
        if (stars == 5) {
            ASSERT_EQ(m_Urls.size(), 1u);
            EXPECT_EQ(m_Urls[0], "https://play.google.com/store/apps/details?id=com.varnok.mergeboard");
        } else {
            EXPECT_TRUE(m_Urls.empty());
        }
    }
}

TEST_F(RateUsTest, ThePromptWaitsForTheRewardScreenToClose) {
    auto* prompt = find<VarnokSDKSlim::RateUsPopUp>();
    find<VarnokSDKSlim::ModalQueue>()->setEnabled(true);
    auto* coins = find<VN::Game::UI::ScreenCongratulationCoins>();
    coins->Open();
    frames(5);
    ASSERT_TRUE(prompt->TryShowRateUsOnSpecificLevel(6, VarnokSDKSlim::ePopupMode::LevelComplete));
    // The request was accepted above, so two seconds of frames without the box mean that it is
    // waiting in the queue, not that it was refused.
    frames(120);
    EXPECT_FALSE(prompt->IsOpen());
    coins->CloseTryAnim();
    EXPECT_TRUE(framesUntil([&] { return prompt->IsOpen(); }, 2));
}

TEST_F(RateUsTest, TheFeedbackRuleOpensOncePerListedLevel) {
    VarnokSDKSlim::FeedbackPopupOpenBasicLogic rule;
    rule.OpenOnLevels = {2, 4};
    auto* storage = StorageManager::Instance();
    storage->SetCurrentLevel(2);
    // Asking is not a plain query: the first yes for a level uses it up, so the same question gets
    // a no right after. A caller should ask once and keep the answer.
    EXPECT_TRUE(rule.ShouldOpen());
    EXPECT_FALSE(rule.ShouldOpen());
    storage->SetCurrentLevel(3);
    EXPECT_FALSE(rule.ShouldOpen());
    storage->SetCurrentLevel(4);
    EXPECT_TRUE(rule.ShouldOpen());
}

// ---------------------------------------------------------------------------- cross-promotion

using CrossPromoTest = MetaTest;

TEST_F(CrossPromoTest, FirstLaunchWaitsForThreeGamesThenAClosedPanelWaitsAgain) {
    auto* panel = find<VarnokSDKSlim::CrossPromoVid>();
    using VarnokSDKSlim::GameManagerV1::GameManagerBase;
    EXPECT_FALSE(panel->IsShown());
    GameManagerBase::OnLevelLoaded.raise();
    EXPECT_FALSE(panel->IsShown());
    // Games are counted by completion, but the panel comes up on the load that follows: three
    // completions alone show nothing until OnLevelLoaded is raised.
    for (int i = 0; i < 3; ++i) GameManagerBase::OnLevelCompleted.raise();
    GameManagerBase::OnLevelLoaded.raise();
    EXPECT_TRUE(panel->IsShown());
    // Showing the panel sets the counter back to 0, so a later showing needs three new games and
    // not just one more.
    EXPECT_EQ(panel->m_GameWonCounter, 0);
    GameManagerBase::OnLevelStarted.raise();
    EXPECT_FALSE(panel->IsShown());
    // A direct call does not ask the counters, so the panel is up again at once for the close to
    // be tested.
    panel->show();
    frames(30);  // slid in
    press("CrossPromoVid.closeWindow");
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(panel->m_StartCounters);
    // Lost games count like won ones. Two are too few for the load that follows, and the third one
    // brings the panel back.
    for (int i = 0; i < 2; ++i) GameManagerBase::OnLevelFailedNoContinue.raise();
    GameManagerBase::OnLevelLoaded.raise();
    EXPECT_FALSE(panel->IsShown());
    GameManagerBase::OnLevelFailedNoContinue.raise();
    GameManagerBase::OnLevelLoaded.raise();
    EXPECT_TRUE(panel->IsShown());
    // The three showings are the one after the wins, the direct call and the one after the losses.
    EXPECT_EQ(events("CrossPromoShown").size(), 3u);
}

TEST_F(CrossPromoTest, ALoadMidSlideKeepsTheSlideAndPlayOpensTheAppsPage) {
    auto* panel = find<VarnokSDKSlim::CrossPromoVid>();
    panel->show();
    frames(3);
    // Three frames in, the panel is somewhere on its way, so a slide begun anew would put it
    // behind this position.
    const float x = panel->m_Parent->anchoredPosition().x;
    panel->show();
    frames(1);
    EXPECT_GT(panel->m_Parent->anchoredPosition().x, x) << "the slide goes on, not from the start";
    frames(30);
    // 540 is the place where the panel comes to rest. The second call to show() must not shift it.
    EXPECT_FLOAT_EQ(panel->m_Parent->anchoredPosition().x, 540.f);
    press("CrossPromoVid.onPlay");
    ASSERT_EQ(m_Urls.size(), 1u);
    EXPECT_EQ(m_Urls[0], "https://play.google.com/store/apps/details?id=com.varnok.numbertiles");
    // An id with blanks and slashes could change the address it is put into, so it opens nothing,
    // and neither does an empty one. The count of pages stays at the one opened before.
    panel->m_AdConfigs[0].AndroidAppID = "bad id/../x";
    press("CrossPromoVid.onPlay");
    panel->m_AdConfigs[0].AndroidAppID = "";
    press("CrossPromoVid.onPlay");
    EXPECT_EQ(m_Urls.size(), 1u);
}

TEST_F(CrossPromoTest, TheSampleClipPlaysAndLoops) {
    auto* panel = find<VarnokSDKSlim::CrossPromoVid>();
    panel->show();
    auto* video = panel->m_VideoPlayer.get();
    ASSERT_TRUE(framesUntil([&] { return video->framesShown() > 0; }, 1));
    EXPECT_EQ(video->frame().width, 320);
    EXPECT_EQ(video->frame().height, 180);
    // 60 * 9 frames are nine seconds, so a clip of four seconds ends at 4 and at 8. Still playing
    // afterwards means that it started over both times.
    frames(60 * 9);  // past the end of the four-second clip, twice
    EXPECT_GT(video->framesShown(), 150u);
    EXPECT_TRUE(video->isPlaying());
    auto files = events("VideoFile");
    // The clip goes through a file on disk: it is written first and then opened from there, and
    // the trace keeps that order.
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(files[0]["State"], "written");
    EXPECT_EQ(files[1]["State"], "opened");
}

TEST_F(CrossPromoTest, BadClipsAndFailedDownloadsLeaveThePlayerIdle) {
    engine::GameObject* host = m_App->scene().createObject("Player");
    auto* surface = m_App->scene().createObject("Screen", host)->addComponent<engine::VideoSurface>();
    // The states tell how far the data got. The first three cases fail before a file is written.
    // In the last one the text decodes well, so the file is written and fails when it is opened as
    // a video. The large text is 6 * 1048576 letters of valid base64, so its size alone must turn
    // it down.
    struct Case {
        const char* name;
        std::function<void(VarnokSDKSlim::VideoAdPlayer&)> feed;
        std::vector<std::string> states;
    } cases[] = {
        {"failed download", [](auto& p) { p.DownloadCompleted(false, ""); }, {"failed"}},
        {"not base64", [](auto& p) { p.DownloadCompleted(true, "<html>not found</html>"); }, {"failed"}},
        {"too large", [](auto& p) { p.DownloadCompleted(true, std::string(6u << 20, 'A')); }, {"failed"}},
        {"not a video", [](auto& p) { p.DownloadCompleted(true, engine::encodeBase64("this is no mp4 at all")); }, {"written", "failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Events pile up over the whole test, so the number before the feed marks where the lines
        // of this case begin.
        const size_t before = events("VideoFile").size();
        auto* player = host->addComponent<VarnokSDKSlim::VideoAdPlayer>();
        player->VideoPlayer = surface;
        c.feed(*player);
        frames(10);
        std::vector<std::string> states;
        auto all = events("VideoFile");
        for (size_t i = before; i < all.size(); ++i) states.push_back(all[i]["State"]);
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(surface->framesShown(), 0u);
        EXPECT_FALSE(surface->isPlaying());
        // The player is removed before the next case, so that one player at a time feeds the
        // shared surface.
        engine::destroy(player);
        frames(1);
    }
    // A good clip through the same path plays.
    std::ifstream in(VarnokSDKSlim::Assets::Path("promo/number-tiles.b64"));
    // The file already holds base64 text, the form in which a finished download is handed over, so
    // it goes in without encoding.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* player = host->addComponent<VarnokSDKSlim::VideoAdPlayer>();
    player->VideoPlayer = surface;
    player->DownloadCompleted(true, text);
    EXPECT_TRUE(framesUntil([&] { return surface->framesShown() > 0; }, 1));
    // The decoded clip stays in the data folder under this fixed name after it has started to
    // play.
    EXPECT_TRUE(std::filesystem::exists(m_DataDir + "/VideoAd.mp4"));
}

}  // namespace
