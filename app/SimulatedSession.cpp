#include "app/SimulatedSession.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <unordered_map>

#include "app/GameApp.h"
#include "app/SimulatedSearch.h"
#include "app/SimulatedService.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/BasaltSDK.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/WebRequests.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerInput.h"
#include "game/data/Items.h"
#include "game/frame/AdsManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameManager.h"
#include "game/frame/PackedDateTime.h"
#include "game/frame/StorageManager.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/level/Trace.h"
#include "game/managers/HealthManager.h"
#include "game/managers/TasksManager.h"
#include "game/meta/claw/ScreenGochaMachine.h"
#include "game/objects/Cell.h"
#include "game/objects/Field.h"
#include "game/frame/inputs/ButtonInputBase.h"

namespace app {

namespace {

using VN::Game::Objects::Cell;
using VN::Game::Objects::Field;

constexpr double k_Dt = 1.0 / 60.0;
// The frame that reaches a moment the game or the player waits for, seconds.
constexpr double k_EventFrame = 1e-3;
// How far past that moment the frame ends, seconds.
constexpr double k_Overshoot = 1e-5;
// A player takes a moment between presses; screens also ignore presses while they animate in.
constexpr double k_PressPause = 0.5;
// A control pressed is not pressed again sooner than this (a screen that took its choice ignores it).
constexpr double k_RepressSeconds = 2.0;
// Presses of one control in one session, so that a screen that keeps coming back cannot loop.
constexpr int k_MaxPressesOfOne = 200;
// Booster presses a game may make (a shop closed every time must not loop).
constexpr int k_MaxBoosterPresses = 200;
// Claw machine visits a session and plays a visit.
constexpr int k_ClawVisits = 2;
constexpr int k_ClawPlaysPerVisit = 10;
constexpr int k_ClawVideoPlaysPerVisit = 1;

// Events that show the game moved on; anything else (timers, refills, flights) does not.
const std::set<std::string>& progressEvents() {
    static const std::set<std::string> k_Names = {
        "MergeFinishedListeners", "ScreenOpened", "ScreenClosed", "AdResult", "CashOffer", "OnBalanceChange", "TaskClaimed",
        "SignInDay", "RateUsShown", "RateUsAnswer", "CrossPromoShown", "CrossPromoClosed", "OnEggCatchedListeners",
        "OnClaimRewardListeners", "CoinPickUpListeners", "ScoreUpdatedListeners", "OnLevelStarted", "OnLevelCompleted",
        "OnLevelFailed", "OnLevelContinue", "OnGameReset", "OnLevelFailedNoContinue", "StartFailAnimationListeners",
        "FailAnimationCompletedListeners", "ItemActivatedListeners", "OpenURL", "OnPlayStartListeners",
        "OnCatchedSuccessListeners", "OnCatchedFailedListeners", "GochaTicketCountUpdatedListeners"};
    return k_Names;
}

void collectPressables(engine::GameObject& i_Object, std::vector<std::string>& o_Names) {
    if (!i_Object.activeSelf() || i_Object.isDestroyed()) return;
    if (i_Object.getComponent<engine::Button>() || i_Object.getComponent<VN::Game::UI::Inputs::ButtonInputBase>())
        o_Names.push_back(i_Object.name);
    for (engine::GameObject* child : i_Object.transform().children()) collectPressables(*child, o_Names);
}

}  // namespace

const std::vector<ScreenRule>& SimulatedScreenTable(bool i_BuyBoosters) {
    // A player who likes rewards: every video claim, the revive, the plain claim when a video is
    // lost, "later" at the rating prompt; the shop closed (or bought from with coins).
    static const std::vector<ScreenRule> k_Table = {
        {"RateUsPopUp", {"RateUsPopUp.ButtonLaterOnClick"}, {false}},
        {"CrossPromoVid", {"CrossPromoVid.closeWindow"}, {false}},
        {"SettingsPanel", {"SettingsPanel.DownClose"}, {false}},
        {"PayPalBalanceMainWindowRules", {"PayPalBalanceMainWindowRules.Close"}, {false}},
        {"PayPalBalanceMainWindow", {"PayPalBalanceMainWindow.Close"}, {false}},
        {"QxCollectPanel", {"QxCollectPanel.ClickButton", "QxCollectPanel.ClickNoThink"}, {true, false}},
        {"QxAmountTarget", {"QxAmountTargetImpl.CloseRule"}, {false}},
        {"QxMulitTarget", {"QxMulitTargetImpl.CloseDetail"}, {false}},
        {"QxCenterCanvas", {"QxCenterCanvas.CloseParent.Success", "QxCenterCanvas.CloseParent.Fail", "QxCenterCanvas.CloseCenter"},
         {false, false, false}},
        {"ScreenGochaReward",
         {"ScreenGochaReward.WatchRVButton", "ScreenGochaReward.DownCollect", "ScreenGochaReward.NoThanksButton"},
         {true, false, false}},
        {"ScreenGochaTickerOffer", {"ScreenGochaTickerOffer.WatchRV", "ScreenGochaTickerOffer.NoThanks"}, {true, false}},
        {"ScreenGochaMachine", {"ScreenGochaMachine.Play", "ScreenGochaMachine.PlayWithAds", "ScreenGochaMachine.CloseGochaMachine"},
         {false, true, false}},
        {"ScreenCongratulationPayPal",
         {"CongratulationPaypalController.DownCollectRV", "CongratulationPaypalController.DownCollectFree",
          "CongratulationPaypalController.DownNoThanks"},
         {true, false, false}},
        {"ScreenCongratulationCoins",
         {"CongratulationCoinsController.ClaimRewardDown", "CongratulationCoinsController.ClaimSimpleDown"},
         {true, false}},
        {"ScreenRevive", {"ReviveController.DownRevive", "ReviveController.DownNoThanks"}, {true, false}},
        {"ScreenDailySignin", {"DailySignRow.DownClaim"}, {false}},
        {"ScreenTasks", {"TaskRow.DownClaim", "ScreenTasks.Close"}, {true, false}},
        {"ScreenWelcome", {"ButtonPlay"}, {false}},
    };
    static const std::vector<ScreenRule> k_Shop = {
        {"ScreenBuyItem", {"BuyItem.DownClose"}, {false}},
    };
    static const std::vector<ScreenRule> k_ShopBuying = {
        {"ScreenBuyItem", {"BuyItem.DownCoins", "BuyItem.DownClose"}, {false, false}},
    };
    static const std::vector<ScreenRule> k_Closing = [] {
        std::vector<ScreenRule> t = k_Table;
        t.insert(t.begin() + 15, k_Shop.begin(), k_Shop.end());
        return t;
    }();
    static const std::vector<ScreenRule> k_Buying = [] {
        std::vector<ScreenRule> t = k_Table;
        t.insert(t.begin() + 15, k_ShopBuying.begin(), k_ShopBuying.end());
        return t;
    }();
    return i_BuyBoosters ? k_Buying : k_Closing;
}

namespace {

class Session {
public:
    Session(const SimulationSettings& i_Settings, const SessionPlan& i_Plan)
        : m_Settings(i_Settings), m_Plan(i_Plan), m_Choice(i_Plan.seed ^ 0x5DEECE66Dull), m_Table(SimulatedScreenTable(i_Settings.buyBoosters)) {
        if (!i_Settings.serviceConfig.empty()) {
            // The game finds the simulated service through its settings file, as it finds the real one.
            std::ofstream(std::filesystem::path(i_Plan.dataDir) / "cashout.json") << SimulatedCashService::SettingsFileText();
            auto service = std::make_unique<SimulatedCashService>(i_Settings.serviceConfig);
            m_Service = service.get();
            engine::WebRequests::setInstance(std::move(service));
        } else {
            // No network in a simulation: the cross-promotion clip and any other request fail at once.
            engine::WebRequests::setInstance(std::make_unique<SimulatedCashService>(std::string("{}")));
        }
        GameAppConfig config;
        config.dataDir = i_Plan.dataDir;
        config.seed = i_Plan.seed;
        config.adsNetwork.fill = true;
        config.assetsRoot = i_Settings.assetsRoot;
        // The wall clock the game sees starts at the session's moment and runs with game time, so a
        // session plays the same whichever process plays it and whenever.
        const int64_t start = i_Plan.clockStart;
        VarnokSDKSlim::Clock::SetSource(
            [start] { return VarnokSDKSlim::Clock::Moment{start + static_cast<int64_t>(engine::Time::unscaledTime()), 0}; });
        m_App = std::make_unique<GameApp>(config, nullptr);
        // The player only looks between frames; what it presses arrives as input events.
        m_App->input().reuseBetweenFrames(true);
        for (const auto& [key, value] : i_Settings.storeValues) m_App->store().setInt(key, std::stoi(value));
        if (i_Settings.devCash) InstallDevCashClient(*i_Settings.devCash);
        connect();
        if (Field* field = m_App->level().field.get()) m_Highest = field->MaxCellIndex();
        m_CashAtStart = i_Plan.cashBalance;
        beginGame();
    }
    ~Session() {
        m_Connections = {};
        m_Trace.close();
        if (m_Settings.devCash) VarnokSDKSlim::Tamro::PPWrapper::SetClient(nullptr);
        m_App.reset();
        VarnokSDKSlim::Clock::SetSource({});
        engine::WebRequests::setInstance(nullptr);
    }

    SessionResult play() {
        SessionResult result;
        while (true) {
            if (reached(m_Settings.gameSecondsLimit)) {
                m_Game["timedOut"] = true;
                result.games.push_back(endGame(VarnokSDKSlim::StorageManager::Instance()->CurrentScore(), m_Highest));
                break;
            }
            if (reached(m_LastProgress + m_Settings.stuckSeconds)) {
                result.stuck = true;
                result.stuckOn = screenShown();
                m_Game["stuck"] = true;
                m_Game["stuckOn"] = result.stuckOn;
                result.games.push_back(endGame(VarnokSDKSlim::StorageManager::Instance()->CurrentScore(), m_Highest));
                break;
            }
            // A game is over when its fail screen offers the restart. The player restarts (the
            // game counts a final failure only then) and plays on or leaves.
            if (m_LevelStarted && shownAndFree("ButtonRestart")) {
                const int score = VarnokSDKSlim::StorageManager::Instance()->CurrentScore();
                const int highest = m_Highest;
                m_Pressed.erase("ButtonRestart");
                const int resets = m_GameResets;
                m_LevelStarted = false;
                press("ButtonRestart");
                const double pressed = m_Time;
                while (!reached(pressed + 15) && m_GameResets == resets) step(pressed + 15);
                const double reset = m_Time;
                while (!reached(reset + 1)) step(reset + 1);
                while (videoShowing() && !reached(reset + 60)) step(reset + 60);
                result.games.push_back(endGame(score, highest));
                if (int(result.games.size()) >= m_Plan.games) break;
                beginGame();
                continue;
            }
            act();
        }
        m_App->quit();
        return result;
    }

private:
    void connect() {
        m_Trace.connectAll();
        m_Trace.setObserver([this](const std::string& i_Event, const nlohmann::ordered_json& i_Args) { observe(i_Event, i_Args); });
        m_Connections += VarnokSDKSlim::AdsManagerBase::AdRequestListeners.connect([this](const std::string& kind, const std::string&) {
            if (kind != VarnokSDKSlim::AdsManagerBase::k_KindReward) return;
            // The simulated network decides the next video's outcome now, with the settable failure share.
            auto& ad = engine::sdk::BasaltSDKAd::instance();
            engine::sdk::SimulatedAdNetwork network = ad.network();
            const bool fail = std::uniform_real_distribution<double>(0, 1)(m_Choice) < m_Settings.failedVideos;
            network.nextOutcome = fail ? engine::sdk::eAdOutcome::Fail : engine::sdk::eAdOutcome::Reward;
            ad.setNetwork(network);
        });
        m_Connections += VN::Game::Managers::TasksManager::NewCompletedListeners.connect([this] { m_TaskToClaim = true; });
    }

    int cashBalance() const {
        return VarnokSDKSlim::Tamro::PPWrapper::IsWork() ? VarnokSDKSlim::Tamro::PPWrapper::GetCashBalance() : m_CashAtStart;
    }

    template <class T>
    void add(const char* i_Key, T i_Amount) {
        m_Game[i_Key] = m_Game.value(i_Key, T{}) + i_Amount;
    }
    void addTo(const char* i_Map, const std::string& i_Key, long long i_Amount) {
        engine::Json& map = m_Game[i_Map];
        map[i_Key] = map.value(i_Key, 0LL) + i_Amount;
    }

    void observe(const std::string& i_Event, const nlohmann::ordered_json& a) {
        if (progressEvents().count(i_Event)) m_LastProgress = m_Time;
        if (i_Event == "MergeFinishedListeners") {
            const int combo = a.value("Combo", 0);
            if (!a.value("IsItem", false)) {
                add("taps", 1);
                if (combo == 0) add("wrongTaps", 1);
            }
            if (combo > 0) addTo("combos", std::to_string(combo), 1);
            m_Game["maxCombo"] = std::max(m_Game.value("maxCombo", 0), combo);
            m_Highest = std::max(m_Highest, a.value("NewMaxIndex", 0));
        } else if (i_Event == "NewMaxCellIndexListeners") {
            m_Highest = std::max(m_Highest, a.value("CellIndex", 0));
        } else if (i_Event == "InitListeners") {
            m_Highest = std::max(m_Highest, a.value("CellIndexMax", 0));
        } else if (i_Event == "ItemActivatedListeners") {
            add("boosters", 1);
        } else if (i_Event == "OnLevelCompleted") {
            add("levels", 1);
        } else if (i_Event == "OnLevelStarted") {
            m_LevelStarted = true;
        } else if (i_Event == "OnGameReset") {
            ++m_GameResets;
        } else if (i_Event == "OnLevelContinue") {
            add("revives", 1);
        } else if (i_Event == "CoinPickUpListeners") {
            const int change = a.value("CoinAdd", 0);
            if (change > 0) add("coinsEarned", change);
            if (change < 0) add("coinsSpent", -change);
        } else if (i_Event == "AdRequest") {
            const std::string kind = a.value("kind", "");
            if (kind == VarnokSDKSlim::AdsManagerBase::k_KindReward) addTo("videos", a.value("placement", ""), 1);
            if (kind == VarnokSDKSlim::AdsManagerBase::k_KindBanner) add("banners", 1);
        } else if (i_Event == "AdResult") {
            const std::string kind = a.value("kind", "");
            if (kind == VarnokSDKSlim::AdsManagerBase::k_KindInterstitial && a.value("result", "") != "fail") add("interstitials", 1);
            if (kind == VarnokSDKSlim::AdsManagerBase::k_KindReward && a.value("result", "") != "reward") {
                add("videosFailed", 1);
                // The player gives the reward up: the video choice of that screen is not tried again.
                if (!m_LastVideoScreen.empty()) {
                    m_GaveUp.insert(m_LastVideoScreen);
                    add("rewardsLost", 1);
                }
            }
            if (kind == VarnokSDKSlim::AdsManagerBase::k_KindReward) m_LastVideoScreen.clear();
        } else if (i_Event == "CashOffer") {
            if (a.contains("amount")) {
                add("cashOffers", 1);
                m_LastCashEntry = a.value("entry", "");
            }
        } else if (i_Event == "OnBalanceChange") {
            const int cash = a.value("cash", 0);
            if (m_CashKnown && cash > m_Cash) addTo("cashByMoment", m_LastCashEntry.empty() ? "Other" : m_LastCashEntry, cash - m_Cash);
            m_Cash = cash;
            m_CashKnown = true;
        } else if (i_Event == "OnPlayStartListeners") {
            add("clawPlays", 1);
        } else if (i_Event == "OnCatchedSuccessListeners") {
            add("clawCatches", 1);
            m_ClawRoundOver = true;
        } else if (i_Event == "OnCatchedFailedListeners") {
            m_ClawRoundOver = true;
        } else if (i_Event == "OnClaimRewardListeners") {
            addTo("clawPrizes", a.value("Reward", ""), 1);
            if (a.value("Reward", "") == "Paypal") m_LastCashEntry = "Gocha";
        } else if (i_Event == "TaskClaimed") {
            add("tasksClaimed", 1);
        } else if (i_Event == "SignInDay") {
            add("signIns", 1);
        } else if (i_Event == "RateUsShown") {
            add("rateUsShown", 1);
        } else if (i_Event == "CrossPromoShown") {
            add("crossPromoShown", 1);
        } else if (i_Event == "PPFlyGift") {
            add("giftsFlown", 1);
        }
    }

    void beginGame() {
        m_Game = engine::Json::object();
        for (const char* key : {"taps", "wrongTaps", "levels", "maxCombo", "coinsEarned", "coinsSpent", "boosters", "videosFailed",
                                "rewardsLost", "revives", "interstitials", "banners", "cashOffers", "clawPlays", "clawCatches",
                                "tasksClaimed", "signIns", "rateUsShown", "crossPromoShown", "giftsFlown", "giftsCaught", "winSteps"})
            m_Game[key] = 0;
        for (const char* key : {"combos", "videos", "cashByMoment", "clawPrizes"}) m_Game[key] = engine::Json::object();
        m_Game["timedOut"] = false;
        m_Game["stuck"] = false;
        m_GameStart = m_Time;
        m_BoosterPresses = 0;
        m_GameCashStart = m_CashKnown ? m_Cash : m_CashAtStart;
        if (Field* field = m_App->level().field.get()) m_Highest = field->MaxCellIndex();
    }

    engine::Json endGame(int i_Score, int i_Highest) {
        engine::Json g = m_Game;
        g["score"] = i_Score;
        g["highest"] = i_Highest + 1;
        const int cash = m_CashKnown ? m_Cash : cashBalance();
        g["cashEarned"] = std::max(0, cash - m_GameCashStart);
        g["cashBalance"] = cash;
        if (VarnokSDKSlim::Tamro::PPWrapper::IsWork()) g["cashTarget"] = VarnokSDKSlim::Tamro::PPWrapper::GetCashOutAmount();
        g["reviews"] = m_Service ? m_Service->reviews() - m_ReviewsCounted : 0;
        if (m_Service) m_ReviewsCounted = m_Service->reviews();
        // To a tenth of a second: the game's own timers sum frames in single precision, so the
        // moment a game ends moves by microseconds with the frames' lengths.
        g["gameSeconds"] = std::round((m_Time - m_GameStart) * 10.0) / 10.0;
        return g;
    }

    // Has game time come to i_Moment (within a rounding error of the sums of steps)?
    bool reached(double i_Moment) const { return m_Time + 1e-9 >= i_Moment; }

    // The soonest moment after now at which a decision of the player changes by time alone: the
    // end of the pause after a press, a control that may be pressed again, the claw machine's
    // refill, the watchdog and the time limit.
    double nextDecision() const {
        double soonest = std::min(m_LastProgress + m_Settings.stuckSeconds, m_Settings.gameSecondsLimit);
        auto consider = [&](double i_Moment) {
            if (!reached(i_Moment)) soonest = std::min(soonest, i_Moment);
        };
        consider(m_PressedAt + k_PressPause);
        if (!m_VideoShown)
            for (const auto& [name, when] : m_Pressed) consider(when + k_RepressSeconds);
        consider(m_ClawOpenedAt + 1.0);
        return soonest;
    }

    // Game time on to the next moment anything happens: one frame of 1/60 s while anything the
    // game does needs every frame; else on to the next moment the game or the player acts
    // (never past i_Until) in frames of at most the longest idle step, the last of them short
    // and of the same length whatever the longest step, so that what happens at that moment
    // sees the same frame time. The player looks at the game only then: the game goes through
    // the same moments, and the lines are the same, with any longest step.
    void step(double i_Until = 1e30) {
        double limit = std::min(nextDecision(), i_Until) - m_Time;
        if (limit <= 1e-9) limit = k_Dt;
        const double wake = m_App->nextWakeUp(limit);
        if (wake <= 0) {
            frame(k_Dt);
            return;
        }
        // The short frame ends a little past the moment, so that timers the game sums in
        // floats are past it too however many frames summed them.
        const double target = m_Time + wake + k_Overshoot;
        if (wake > k_EventFrame) {
            const double before = target - k_EventFrame;
            while (m_Time + 1e-9 < before) frame(std::min(m_Settings.idleStep, before - m_Time));
        }
        frame(target - m_Time);
    }

    void frame(double i_Seconds) {
        m_App->frame(i_Seconds);
        m_Time += i_Seconds;
    }

    void pointer(engine::InputEvent::eType i_Type, engine::Vec2 i_Position) {
        engine::InputEvent e;
        e.type = i_Type;
        e.pos = i_Position;
        m_App->feed({e});
    }

    void click(engine::Vec2 i_Position) {
        pointer(engine::InputEvent::eType::PointerDown, i_Position);
        step();
        pointer(engine::InputEvent::eType::PointerUp, i_Position);
        step();
        m_PressedAt = m_Time;
    }

    // Whether a control of the table is shown (pressablePosition has a place for it). The
    // answers hold while the scene's structure and the name lists stay; a name that several
    // objects share is asked every time.
    bool isShown(const char* i_Name) {
        refreshMemo();
        if (auto it = m_ShownMemo.find(i_Name); it != m_ShownMemo.end()) return it->second;
        const std::string name(i_Name);
        const bool answer = m_App->pressablePosition(name).has_value();
        if (m_App->objectsNamed(name).size() <= 1) m_ShownMemo.emplace(i_Name, answer);
        return answer;
    }
    void refreshMemo() const {
        const uint64_t names = m_App->namesGeneration();
        const uint64_t version = m_App->scene().structureVersion();
        if (version == m_MemoVersion && names == m_MemoNames) return;
        m_MemoVersion = version;
        m_MemoNames = names;
        m_ShownMemo.clear();
        m_VideoMemo.reset();
        m_MachineMemo.reset();
    }

    // Shown, and a press at its centre reaches it (no fade, blocker or panel over it).
    bool shownAndFree(const std::string& i_Name) { return m_App->pressablePosition(i_Name) && !m_App->pressCover(i_Name); }

    // A control once pressed is pressed again only a while later (a screen still animating in
    // ignores a press), and at most so many times a session.
    bool press(const std::string& i_Name) {
        // The cheap refusal first: it asks nothing of the scene.
        if (auto it = m_Pressed.find(i_Name); it != m_Pressed.end() && !reached(it->second + k_RepressSeconds)) return false;
        if (!shownAndFree(i_Name)) return false;
        if (++m_PressCount[i_Name] > k_MaxPressesOfOne) return false;
        m_Pressed[i_Name] = m_Time;
        click(*m_App->pressablePosition(i_Name));
        return true;
    }

    void hold(const std::string& i_Name, double i_Seconds) {
        auto position = m_App->pressablePosition(i_Name);
        if (!position) return;
        pointer(engine::InputEvent::eType::PointerDown, *position);
        const double until = m_Time + i_Seconds;
        while (!reached(until)) step(until);
        pointer(engine::InputEvent::eType::PointerUp, *position);
        step();
    }

    bool videoShowing() const {
        refreshMemo();
        if (!m_VideoMemo) m_VideoMemo = videoShowingNow();
        return *m_VideoMemo;
    }
    bool videoShowingNow() const {
        for (const char* name : {"AdOverlay", "AdsInterstitialPreview"}) {
            const auto& named = m_App->objectsNamed(name);
            engine::GameObject* overlay = named.empty() ? nullptr : named.front();
            if (!overlay) continue;
            engine::GameObject* root = overlay->find("Root");
            if ((root && root->activeInHierarchy()) || (!root && overlay->activeInHierarchy() && std::string(name) != "AdOverlay")) return true;
        }
        return false;
    }

    // The screens of the table that show a control now, or what shows when none does.
    std::string screenShown() {
        std::string names;
        for (const ScreenRule& rule : m_Table)
            for (const char* choice : rule.choices)
                if (m_App->pressablePosition(choice)) {
                    names += (names.empty() ? "" : ", ") + std::string(rule.screen);
                    break;
                }
        if (!names.empty()) return names;
        if (videoShowing()) return "a video";
        Field* field = m_App->level().field.get();
        if (field && field->IsInputWorks()) return "the board";
        // A screen the table does not know: what it shows.
        std::vector<std::string> shown;
        for (engine::GameObject* root : m_App->scene().roots()) collectPressables(*root, shown);
        std::string list;
        for (const std::string& n : std::set<std::string>(shown.begin(), shown.end()))
            if (!m_App->pressCover(n)) list += (list.empty() ? "" : ", ") + n;
        return "a screen the player does not know (pressable: " + (list.empty() ? std::string("nothing") : list) + ")";
    }

    // One decision, then frames until the next one.
    void act() {
        if (videoShowing()) {
            m_VideoShown = true;
            step();
            return;
        }
        // A control pressed before a video counts as pressed when the video ends.
        if (std::exchange(m_VideoShown, false))
            for (auto& [name, when] : m_Pressed) when = m_Time;
        if (!reached(m_PressedAt + k_PressPause)) {
            step();
            return;
        }
        if (answerScreens()) return;
        for (const char* hud : {"PPFlyGift.DownToGift", "PPProgressionButton.downClaim"})
            if (isShown(hud) && press(hud)) {
                add(std::string(hud) == "PPFlyGift.DownToGift" ? "giftsCaught" : "winSteps", 1);
                return;
            }
        Field* field = m_App->level().field.get();
        if (field && field->IsInputWorks() && boardFree(*field)) {
            if (visitMeta()) return;
            if (m_BoosterTarget) {
                // The booster is armed: its cell next.
                const auto target = *m_BoosterTarget;
                m_BoosterTarget.reset();
                if (field->GetCell(target)) {
                    click(m_App->cellScreenPosition(target.x, target.y));
                    settle(*field);
                    return;
                }
            }
            if (m_Settings.policy != "random" && armBooster(*field)) return;
            if (Cell* cell = chooseTap(*field)) {
                click(m_App->cellScreenPosition(cell->Position().x, cell->Position().y));
                settle(*field);
                return;
            }
        }
        step();
    }

    // Until the board settles there is nothing else to decide.
    void settle(Field& i_Field) {
        const double until = m_Time + 10;
        while (!reached(until) && !i_Field.IsInputWorks()) step(until);
    }

    // A tap on the board reaches the board (no screen lies over it).
    bool boardFree(Field& i_Field) {
        const Cell* any = nullptr;
        for (int x = 0; x < Field::k_FieldSize && !any; ++x)
            for (int y = 0; y < Field::k_FieldSize && !any; ++y) any = i_Field.GetCell({x, y});
        if (!any) return false;
        engine::GameObject* hit = m_App->input().raycast(m_App->cellScreenPosition(any->Position().x, any->Position().y));
        return hit && hit->getComponent<VN::Game::UI::Inputs::ButtonInputBase>();
    }

    bool answerScreens() {
        if (cashOut()) return true;
        for (const ScreenRule& rule : m_Table) {
            const std::string screen = rule.screen;
            const auto& forget = m_Settings.forgetScreens;
            if (std::find(forget.begin(), forget.end(), screen) != forget.end()) continue;
            if (screen == "ScreenGochaMachine") {
                if (isShown("ScreenGochaMachine.CloseGochaMachine")) {
                    if (playClaw()) return true;
                } else {
                    m_ClawPlays = m_ClawVideoPlays = m_ClawOfferVideos = 0;
                }
                continue;
            }
            bool shown = false;
            for (size_t i = 0; i < rule.choices.size(); ++i) {
                if (!isShown(rule.choices[i])) continue;
                shown = true;
                if (rule.video[i] && m_GaveUp.count(screen)) continue;
                // One second chance a visit to the claw machine.
                if (rule.video[i] && screen == "ScreenGochaTickerOffer" && m_ClawOfferVideos >= k_ClawVideoPlaysPerVisit) continue;
                if (press(rule.choices[i])) {
                    if (rule.video[i]) m_LastVideoScreen = screen;
                    if (rule.video[i] && screen == "ScreenGochaTickerOffer") ++m_ClawOfferVideos;
                    return true;
                }
            }
            // A screen the player gave a reward up on takes its video again when it next opens.
            if (!shown) m_GaveUp.erase(screen);
        }
        return false;
    }

    // The claw machine: plays its tickets (catches decided by the rig), one video play a visit, then closes.
    bool playClaw() {
        refreshMemo();
        if (!m_MachineMemo) m_MachineMemo = m_App->scene().findObjectOfType<VN::Game::Meta::Gocha::ScreenGochaMachine>(true);
        auto* machine = *m_MachineMemo;
        if (!machine) return false;
        if (machine->IsPlaying()) {
            if (!m_ClawCaught) {
                // The eggs settle, the carriage goes to a place of the player's choosing, the claw drops.
                const double settled = m_Time + 1.0;
                while (!reached(settled)) step(settled);
                const bool right = std::uniform_int_distribution<int>(0, 1)(m_Choice) == 1;
                hold(right ? "MotorController.MoveRight" : "MotorController.MoveLeft", std::uniform_real_distribution<double>(0, 1.5)(m_Choice));
                m_ClawCaught = true;
                m_ClawRoundOver = false;
                m_Pressed.erase("GrapplerController.TryCatch");
                press("GrapplerController.TryCatch");
                return true;
            }
            step();
            return true;
        }
        m_ClawCaught = false;
        // The ticket refill runs while the machine is shown.
        if (!reached(m_ClawOpenedAt + 1.0)) {
            step();
            return true;
        }
        auto* storage = VarnokSDKSlim::StorageManager::Instance();
        if (storage && storage->TicketStashCount() > 0 && m_ClawPlays < k_ClawPlaysPerVisit && press("ScreenGochaMachine.Play")) {
            ++m_ClawPlays;
            return true;
        }
        if (m_ClawVideoPlays < k_ClawVideoPlaysPerVisit && !m_GaveUp.count("ScreenGochaMachine") && press("ScreenGochaMachine.PlayWithAds")) {
            ++m_ClawVideoPlays;
            m_LastVideoScreen = "ScreenGochaMachine";
            return true;
        }
        return press("ScreenGochaMachine.CloseGochaMachine");
    }

    // A player at the cash-out target asks for the cash-out once a session: the balance window,
    // its CASH OUT, the form with an account and an e-mail address, submit.
    bool cashOut() {
        if (m_CashOutSubmitted || !VarnokSDKSlim::Tamro::PPWrapper::IsWork()) return false;
        const int target = VarnokSDKSlim::Tamro::PPWrapper::GetCashOutAmount();
        if (target <= 0 || VarnokSDKSlim::Tamro::PPWrapper::GetCashBalance() < target) return false;
        if (shownAndFree("QxCenterCanvas.SubmitInfo")) {
            const std::string address = "player" + std::to_string(m_Plan.seed % 100000) + "@example.com";
            typeInto("QxCenterCanvas.AccountInput", address);
            typeInto("QxCenterCanvas.EmailInput", address);
            m_CashOutSubmitted = true;
            m_Pressed.erase("QxCenterCanvas.SubmitInfo");
            return press("QxCenterCanvas.SubmitInfo");
        }
        if (press("PayPalBalanceMainWindow.DownCashOut")) return true;
        Field* field = m_App->level().field.get();
        if (field && field->IsInputWorks() && boardFree(*field) && !m_CashOutOpened && press("PP_UI_Main")) {
            m_CashOutOpened = true;
            return true;
        }
        return false;
    }

    void typeInto(const std::string& i_Name, const std::string& i_Text) {
        auto position = m_App->pressablePosition(i_Name);
        if (!position) return;
        click(*position);
        if (engine::GameObject* g = m_App->shownObject(i_Name))
            if (auto* input = g->getComponent<engine::InputField>()) input->setText("");
        engine::InputEvent e;
        e.type = engine::InputEvent::eType::TextInput;
        e.text = i_Text;
        m_App->feed({e});
        step();
    }

    // Between taps the player visits the claw machine with tickets in hand and claims finished tasks.
    bool visitMeta() {
        auto* storage = VarnokSDKSlim::StorageManager::Instance();
        // The first visit of a session also collects the free ticket, which refills only while the machine is open.
        if (storage && (m_ClawVisits == 0 || storage->TicketStashCount() > 0) && m_ClawVisits < k_ClawVisits && press("GochaIconButton")) {
            ++m_ClawVisits;
            m_ClawOpenedAt = m_Time;
            return true;
        }
        if (m_TaskToClaim && press("TaskButtonRoot")) {
            m_TaskToClaim = false;
            return true;
        }
        return false;
    }

    // With no tap that merges, a booster that makes one: -1 or +2 on a cell whose new number
    // joins a group. Boosters in stock are used; with none left the shop opens, where the player
    // buys only with --buy-boosters. Returns true when it pressed a booster.
    bool armBooster(Field& i_Field) {
        using VN::Game::Data::eItem;
        if (m_BoosterPresses >= k_MaxBoosterPresses) return false;
        for (int x = 0; x < Field::k_FieldSize; ++x)
            for (int y = 0; y < Field::k_FieldSize; ++y)
                if (const Cell* c = i_Field.GetCell({x, y}); c && mergeSize(i_Field, *c) > 0) return false;
        auto* storage = VarnokSDKSlim::StorageManager::Instance();
        struct Option {
            eItem item;
            int offset;
            const char* icon;
        };
        const Option options[] = {{eItem::Minus, -1, "ItemIcon.Minus"}, {eItem::Add, 2, "ItemIcon.Add"}};
        for (const Option& o : options) {
            if (!storage || (storage->GetItemCount(o.item) <= 0 && !m_Settings.buyBoosters)) continue;
            for (int x = 0; x < Field::k_FieldSize; ++x)
                for (int y = 0; y < Field::k_FieldSize; ++y) {
                    const Cell* c = i_Field.GetCell({x, y});
                    if (!c || c->Index() + o.offset < 0 || c->Index() + o.offset > i_Field.MaxCellIndex()) continue;
                    if (i_Field.getMerge(c->Position(), o.offset).size() < 3) continue;
                    if (!press(o.icon)) return false;
                    ++m_BoosterPresses;
                    m_BoosterTarget = c->Position();
                    return true;
                }
        }
        return false;
    }

    Cell* chooseTap(Field& i_Field) {
        std::vector<Cell*> cells;
        for (int x = 0; x < Field::k_FieldSize; ++x)
            for (int y = 0; y < Field::k_FieldSize; ++y)
                if (Cell* c = i_Field.GetCell({x, y})) cells.push_back(c);
        if (cells.empty()) return nullptr;
        if (m_Settings.policy == "random") return cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(m_Choice)];
        if (m_Settings.policy == "expectimax") {
            SearchBoard board;
            board.cells.fill(-1);
            for (Cell* c : cells) board.at(c->Position().x, c->Position().y) = c->Index();
            board.health = VN::Game::Managers::HealthManager::Instance()->Health();
            const auto& config = *VarnokSDKSlim::GameConfig::Instance();
            SearchRules rules;
            rules.mergeCount = config.Settings.MergeCount;
            rules.spawnMin = config.Settings.FallSpawnRange.Min;
            rules.spawnMax = config.Settings.FallSpawnRange.Max;
            rules.fullHealth = config.GamePlay.Health;
            if (const auto tap = ExpectimaxTap(board, rules, m_Choice())) return i_Field.GetCell({tap->first, tap->second});
        }
        const bool look = m_Settings.policy == "lookahead";
        double best = -1;
        std::vector<Cell*> ties;
        for (Cell* c : cells) {
            const double value = look ? lookaheadValue(i_Field, *c) : double(mergeSize(i_Field, *c));
            if (value > best) {
                best = value;
                ties.clear();
            }
            if (value == best) ties.push_back(c);
        }
        return ties[std::uniform_int_distribution<size_t>(0, ties.size() - 1)(m_Choice)];
    }

    // Cells that gather when this one rises by one (0 when it merges nothing).
    static int mergeSize(const Field& i_Field, const Cell& i_Cell) {
        const size_t n = i_Field.getMerge(i_Cell.Position(), 1).size();
        return n >= 3 ? int(n) : 0;
    }

    // The merge search one step on: the immediate merge, then whether the risen cell meets a group
    // of its new number (a second step), and for a tap that merges nothing, the pairs it builds.
    static double lookaheadValue(const Field& i_Field, const Cell& i_Cell) {
        const auto p = i_Cell.Position();
        const int now = mergeSize(i_Field, i_Cell);
        auto equalNeighbours = [&](int i_Index) {
            int count = 0;
            const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k)
                if (const Cell* n = i_Field.GetCell({p.x + dx[k], p.y + dy[k]}); n && n->Index() == i_Index) ++count;
            return count;
        };
        if (now > 0) return 100.0 * now + 10.0 * equalNeighbours(i_Cell.Index() + 2) + i_Cell.Index();
        return double(equalNeighbours(i_Cell.Index() + 1)) - 0.01 * i_Cell.Index();
    }

    const SimulationSettings& m_Settings;
    SessionPlan m_Plan;
    std::mt19937_64 m_Choice;  // the player's own choices; the game's random source is untouched
    const std::vector<ScreenRule>& m_Table;
    SimulatedCashService* m_Service = nullptr;
    std::unique_ptr<GameApp> m_App;
    VN::Game::Level::Trace m_Trace;
    engine::ConnectionList m_Connections;
    double m_Time = 0;
    double m_LastProgress = 0;
    double m_GameStart = 0;
    double m_PressedAt = -k_PressPause;  // game time of the player's last press
    bool m_VideoShown = false;           // a video was showing at the last decision
    bool m_LevelStarted = false;
    int m_GameResets = 0;
    std::optional<VN::Game::Objects::CellPosition> m_BoosterTarget;
    int m_BoosterPresses = 0;
    int m_Highest = 0;
    engine::Json m_Game;
    int m_Cash = 0, m_CashAtStart = 0, m_GameCashStart = 0;
    bool m_CashKnown = false;
    std::string m_LastCashEntry;
    int m_ReviewsCounted = 0;
    std::string m_LastVideoScreen;
    std::set<std::string> m_GaveUp;
    bool m_TaskToClaim = false;
    bool m_CashOutOpened = false, m_CashOutSubmitted = false;
    int m_ClawVisits = 0, m_ClawPlays = 0, m_ClawVideoPlays = 0, m_ClawOfferVideos = 0;
    double m_ClawOpenedAt = -100;
    bool m_ClawCaught = false, m_ClawRoundOver = false;
    std::map<std::string, double> m_Pressed;  // name, game time of its last press
    std::map<std::string, int> m_PressCount;
    // Answers that hold while the scene's structure and name lists stay (see refreshMemo).
    mutable uint64_t m_MemoVersion = 0, m_MemoNames = ~uint64_t{0};
    mutable std::unordered_map<const char*, bool> m_ShownMemo;
    mutable std::optional<bool> m_VideoMemo;
    mutable std::optional<VN::Game::Meta::Gocha::ScreenGochaMachine*> m_MachineMemo;
};

}  // namespace

SessionResult PlaySession(const SimulationSettings& i_Settings, const SessionPlan& i_Plan) {
    Session session(i_Settings, i_Plan);
    return session.play();
}

}  // namespace app
