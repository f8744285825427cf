/*
 * Game events become lines of JSON in a trace file, one object to a line. connectAll subscribes to
 * the events; each handler packs its arguments and passes them to write, which adds the frame and
 * time and also tells the observer, if one is set. snapshot goes the same way but reads the
 * current state instead of waiting for an event. The connections are kept together so that close
 * can drop them before it closes the file.
 */
#include "game/level/Trace.h"

#include "game/frame/Grant.h"
#include "game/ui/CoinEarnIcon.h"

#include "game/level/GochaTrace.h"
#include "game/ui/BackKey.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/sdk/GameAnalytics.h"
#include "game/frame/AdsManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/MenuManager.h"
#include "game/frame/RemoteSettings.h"
#include "game/frame/StorageManager.h"
#include "game/cashout_client/QxLog.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/CongratulationManager.h"
#include "game/ui/PPFlyGift.h"
#include "game/managers/HealthManager.h"
#include "game/managers/ScoreManager.h"
#include "game/objects/Cell.h"
#include "game/objects/Field.h"
#include "game/ui/NoTimesLeft.h"

namespace VN::Game::Level {

using nlohmann::ordered_json;
using VN::Game::Objects::Cell;
using VN::Game::Objects::Field;

// Opening empties a file that is already there. o_Error is filled only on failure and otherwise
// left as it was.
bool Trace::open(const std::string& i_Path, std::string& o_Error) {
    m_Out.open(i_Path, std::ios::out | std::ios::trunc);
    if (!m_Out) {
        o_Error = "cannot write the trace file '" + i_Path + "'";
        return false;
    }
    return true;
}

// The connections go first, so no event can reach write through them once the file is closed. The
// result covers the whole run: it is false if an earlier write failed or if closing fails, which
// can happen when the last buffered bytes are put out.
bool Trace::close() {
    m_Connections.clear();
    if (m_Out.is_open()) {
        m_Out.close();
        if (m_Out.fail()) m_Failed = true;
    }
    return !m_Failed;
}

void Trace::write(const std::string& i_Name, const ordered_json& i_Args) {
    // The observer is called before the file is checked, so it still gets events when no file is
    // open or after writing has failed.
    if (m_Observer) m_Observer(i_Name, i_Args);
    if (!m_Out.is_open() || m_Failed) return;
    ordered_json line;
    line["f"] = engine::Time::frameCount();
    // Rounded to six decimals to keep the lines short: 1.23456789 is written as 1.234568.
    line["t"] = std::round(engine::Time::time() * 1e6) / 1e6;
    line["e"] = i_Name;
    // Arguments are laid beside the three fields above, not nested, so an argument named f, t or e
    // would replace that field. A null i_Args has nothing to loop over and adds nothing.
    for (auto it = i_Args.begin(); it != i_Args.end(); ++it) line[it.key()] = it.value();
    // Names and texts can come from a script or the store: bytes that are not UTF-8 are replaced.
    m_Out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Flushing after each line keeps the trace readable up to the last event if the game stops
    // abruptly.
    m_Out.flush();
    // The first failure is remembered: later calls skip the file, and close reports it.
    if (!m_Out) m_Failed = true;
}

namespace {
// A null cell gives a null value, so write puts out the event with no cell fields. A cell at x 2,
// y 3 with index 4 gives "cell":[2,3] and "index":4.
ordered_json cellArgs(Cell* c) {
    ordered_json a;
    if (!c) return a;
    a["cell"] = {c->Position().x, c->Position().y};
    a["index"] = c->Index();
    return a;
}
}  // namespace

// Every call adds a full set of connections, so call it once per open trace; a second call before
// close would write each event twice. The handlers hold this object's address, so it must stay in
// place while they are connected.
void Trace::connectAll() {
    // The handler keeps only the pointer to the name, not a copy, so pass string literals or other
    // text that outlives the connection.
    auto plain = [this](engine::Event<>& ev, const char* name) { m_Connections += ev.connect([this, name] { write(name); }); };
    auto cellEvent = [this](engine::Event<Cell*>& ev, const char* name) {
        // The cell is read while the event is being raised, so the line shows its position and
        // index at that moment.
        m_Connections += ev.connect([this, name](Cell* c) { write(name, cellArgs(c)); });
    };

    plain(Field::ItemActivatedListeners, "ItemActivatedListeners");
    plain(Field::FailAnimationCompletedListeners, "FailAnimationCompletedListeners");
    m_Connections += Field::InitListeners.connect([this](Field*, int m) { write("InitListeners", {{"CellIndexMax", m}}); });
    m_Connections += Field::NewMaxCellIndexListeners.connect([this](int i) { write("NewMaxCellIndexListeners", {{"CellIndex", i}}); });
    plain(Field::MergeStepCompletedListeners, "MergeStepCompletedListeners");
    m_Connections += Field::ComboUpdatedListeners.connect([this](int c) { write("ComboUpdatedListeners", {{"Combo", c}}); });
    m_Connections += Field::MergeFinishedListeners.connect([this](int combo, bool item, int maxMerge, int oldMax, int newMax) {
        write("MergeFinishedListeners",
              {{"Combo", combo}, {"IsItem", item}, {"MaxMergeCount", maxMerge}, {"OldMaxIndex", oldMax}, {"NewMaxIndex", newMax}});
    });
    cellEvent(Cell::StartClickAnimationListeners, "StartClickAnimationListeners");
    cellEvent(Cell::StartWrongClickAnimationListeners, "StartWrongClickAnimationListeners");
    cellEvent(Cell::StartMergeMoveListeners, "StartMergeMoveListeners");
    cellEvent(Cell::FinishMergeMoveListeners, "FinishMergeMoveListeners");

    using VarnokSDKSlim::GameManager;
    using VarnokSDKSlim::GameManagerV1::GameManagerBase;
    plain(GameManagerBase::OnGameReset, "OnGameReset");
    plain(GameManagerBase::OnGamePause, "OnGamePause");
    plain(GameManagerBase::OnGameUnPause, "OnGameUnPause");
    plain(GameManagerBase::OnLevelReset, "OnLevelReset");
    plain(GameManagerBase::OnLevelContinue, "OnLevelContinue");
    plain(GameManagerBase::OnLevelStarted, "OnLevelStarted");
    plain(GameManagerBase::OnLevelCompleted, "OnLevelCompleted");
    plain(GameManagerBase::OnLevelLoaded, "OnLevelLoaded");
    plain(GameManagerBase::OnLevelFailed, "OnLevelFailed");
    plain(GameManagerBase::OnLevelFailedNoContinue, "OnLevelFailedNoContinue");
    plain(GameManager::PreLevelFailedNoContinueListeners, "PreLevelFailedNoContinueListeners");
    plain(GameManager::PreLevelCompletedListeners, "PreLevelCompletedListeners");
    plain(GameManager::StartFailAnimationListeners, "StartFailAnimationListeners");
    plain(VN::Game::UI::NoTimesLeft::AnimationCompletedListeners, "AnimationCompletedListeners");

    using VarnokSDKSlim::MenuManagerV1::MenuManagerBase;
    m_Connections += MenuManagerBase::ScreenOpenedListeners.connect([this](const std::string& n) { write("ScreenOpened", {{"screen", n}}); });
    m_Connections += MenuManagerBase::ScreenClosedListeners.connect([this](const std::string& n) { write("ScreenClosed", {{"screen", n}}); });
    m_Connections += VN::Game::Managers::HealthManager::UpdatedListeners.connect(
        [this](int h, int a) { write("UpdatedListeners", {{"Health", h}, {"Add", a}}); });
    m_Connections += VN::Game::Managers::ScoreManager::ScoreUpdatedListeners.connect(
        [this](int s, int a) { write("ScoreUpdatedListeners", {{"Score", s}, {"ScoreAdd", a}}); });
    // This event is reached through the manager's instance, so CoinManager must be usable by the
    // time connectAll runs.
    m_Connections += VN::Game::Managers::CoinManager::Instance().CoinPickUpListeners.connect(
        [this](int c, int a) { write("CoinPickUpListeners", {{"CoinCount", c}, {"CoinAdd", a}}); });
    plain(VarnokSDKSlim::StorageManager::ItemCountUpdatedListeners, "ItemCountUpdatedListeners");
    m_Connections += VarnokSDKSlim::StorageManager::GochaTicketCountUpdatedListeners.connect(
        [this](int n) { write("GochaTicketCountUpdatedListeners", {{"Count", n}}); });
    m_Connections += VarnokSDKSlim::RemoteSettingsManager::OnFirebaseRemotConfigUpdated.connect(
        [this](bool u) { write("OnFirebaseRemotConfigUpdated", {{"IsUpdated", u}}); });

    // Adverts: every request and every outcome.
    using VarnokSDKSlim::AdsManagerBase;
    m_Connections += AdsManagerBase::AdRequestListeners.connect(
        [this](const std::string& k, const std::string& p) { write("AdRequest", {{"kind", k}, {"placement", p}}); });
    m_Connections += AdsManagerBase::AdResultListeners.connect([this](const std::string& k, const std::string& p, const std::string& r) {
        write("AdResult", {{"kind", k}, {"placement", p}, {"result", r}});
    });

    // The cash-out client's flow and the balance.
    m_Connections += QxNS::QxLog::TraceListeners.connect([this](const std::string& e, const ordered_json& a) { write(e, a); });
    // Cash: every offer looked up, granted or refused, and every balance change.
    m_Connections += VN::Game::Managers::CongratulationManager::CashOfferListeners.connect(
        [this](const std::string& i_Entry, int i_Amount, bool i_Free, const std::string& i_Refused) {
            // An empty i_Refused means the offer stood, and the amount and free flag are written.
            // Otherwise the line carries only the entry and the reason, so a reader can tell the
            // two apart by the "refused" key.
            if (i_Refused.empty()) write("CashOffer", {{"entry", i_Entry}, {"amount", i_Amount}, {"free", i_Free}});
            else write("CashOffer", {{"entry", i_Entry}, {"refused", i_Refused}});
        });
    m_Connections += VarnokSDKSlim::Grant::GrantPaidListeners.connect(
        [this](const std::string& i_Reason, const std::string& i_Currency, int i_Amount, int i_Balance) {
            write("GrantPaid", {{"reason", i_Reason}, {"currency", i_Currency}, {"amount", i_Amount}, {"balance", i_Balance}});
        });
    m_Connections += VN::Game::UI::CoinEarn::CoinEarnIcon::LandedListeners.connect([this](int i_Portion, VN::Game::UI::CoinEarn::CoinEarnIcon::eType i_Type) {
        // Only Coins is tested for; every other type is written as "Cash", so a new type would
        // need its own case here.
        write("CoinEarnLanded", {{"portion", i_Portion}, {"kind", i_Type == VN::Game::UI::CoinEarn::CoinEarnIcon::eType::Coins ? "Coins" : "Cash"}});
    });
    m_Connections += VN::Game::UI::PPFlyGift::FlightStartedListeners.connect([this](bool i_IsLeft) { write("PPFlyGift", {{"IsLeft", i_IsLeft}}); });
    // The event brings no value, so the balance is asked for inside the handler.
    m_Connections += VarnokSDKSlim::Tamro::PPWrapper::OnBalanceChange.connect(
        [this] { write("OnBalanceChange", {{"cash", VarnokSDKSlim::Tamro::PPWrapper::GetCashBalance()}}); });

    // The record is passed on whole, so its own fields stand beside the frame and time, and the
    // event name is the same for all records.
    m_Connections += engine::GameAnalytics::onEvent.connect([this](const engine::GameAnalytics::Record& r) { write("Analytics", r); });
    // It gets this trace to write to and the same connection set, so whatever it adds to the set
    // is dropped by close with the rest.
    ConnectGochaTrace(*this, m_Connections);
    m_Connections += VN::Game::UI::BackKey::OnBackListeners.connect([this](const std::string& i_Pressed) { write("BackKey", {{"pressed", i_Pressed}}); });
    connectMeta();
}

// Writes the whole board and the main counters as one "Board" event. Without a current scene
// nothing is written; with a scene but no field, the line is still written, with zeros for the
// cells, coin marks and maxIndex. The managers are used without a null check, so they must exist
// by then.
void Trace::snapshot() {
    if (!engine::Scene::hasCurrent()) return;
    Field* field = engine::Scene::current().findObjectOfType<Field>();
    ordered_json cells = ordered_json::array(), coins = ordered_json::array();
    // Rows run from the highest y down, so the text reads like the board with y pointing up. If
    // the size were 5, the first row would be y 4 and the last y 0.
    for (int y = Field::k_FieldSize - 1; y >= 0; --y) {
        ordered_json row = ordered_json::array(), coinRow = ordered_json::array();
        for (int x = 0; x < Field::k_FieldSize; ++x) {
            Cell* c = field ? field->GetCell({x, y}) : nullptr;
            // Zero stands for no cell, so indices are shifted up by one: index 0 is written as 1
            // and index 4 as 5.
            row.push_back(c ? c->Index() + 1 : 0);
            // The coin marks have the same shape as the cells, so the same row and column in both
            // arrays mean the same place.
            coinRow.push_back(c && c->IsCoin() ? 1 : 0);
        }
        cells.push_back(row);
        coins.push_back(coinRow);
    }
    ordered_json a;
    a["cells"] = cells;
    a["coinMarks"] = coins;
    a["health"] = VN::Game::Managers::HealthManager::Instance()->Health();
    a["score"] = VarnokSDKSlim::StorageManager::Instance()->CurrentScore();
    a["coinCount"] = VN::Game::Managers::CoinManager::Instance().CoinCount();
    a["level"] = VarnokSDKSlim::StorageManager::Instance()->CurrentLevel();
    // This is the plain index, without the shift used in the cells: a highest cell of index 4
    // shows as 5 there and as 4 here.
    a["maxIndex"] = field ? field->MaxCellIndex() : 0;
    a["tickets"] = VarnokSDKSlim::StorageManager::Instance()->TicketStashCount();
    a["cash"] = VarnokSDKSlim::Tamro::PPWrapper::GetCashBalance();
    a["cashWork"] = VarnokSDKSlim::Tamro::PPWrapper::IsWork();
    a["ppWinProgression"] = VarnokSDKSlim::StorageManager::Instance()->PPWinProgresssion();
    a["signInDay"] = VarnokSDKSlim::StorageManager::Instance()->SignInDay();
    write("Board", a);
}

}  // namespace VN::Game::Level
