/*
 * Listens to the claw machine's static events and writes them to the QA trace under the events'
 * own names. Most carry only the name; tickets, adverts, rewards and caught eggs add values taken
 * when the event is raised. The connections go into the caller's list, and the trace must outlive
 * them.
 */
#include "game/level/GochaTrace.h"

#include "game/level/Trace.h"
#include "game/managers/GochaManager.h"
#include "game/meta/claw/ClawRig.h"
#include "game/meta/claw/ScreenGochaMachine.h"

namespace VN::Game::Level {

void ConnectGochaTrace(Trace& io_Trace, engine::ConnectionList& io_Connections) {
    using namespace VN::Game::Meta::Gocha;
    using Screen = ScreenGochaMachine;
    Trace* trace = &io_Trace;
    // The helper's own references end with this call, but the handlers it connects copy the trace
    // pointer and the name pointer. Names must therefore be literals or other text that lasts as
    // long as the connections.
    auto plain = [&](engine::Event<>& i_Event, const char* i_Name) {
        io_Connections += i_Event.connect([trace, i_Name] { trace->write(i_Name); });
    };
    plain(Screen::OnOpenListeners, "OnOpenListeners");
    plain(Screen::OnCloseListeners, "OnCloseListeners");
    plain(Screen::OnPlayStartListeners, "OnPlayStartListeners");
    plain(Screen::OnPlayRestartAttempListeners, "OnPlayRestartAttempListeners");
    plain(Screen::OnPlayRestartListeners, "OnPlayRestartListeners");
    plain(Screen::OnSecondChanceListeners, "OnSecondChanceListeners");
    plain(Screen::OnCatchedFailedListeners, "OnCatchedFailedListeners");
    plain(Screen::OnCatchedSuccessListeners, "OnCatchedSuccessListeners");
    plain(Screen::OnNewTicketAvailableListeners, "OnNewTicketAvailableListeners");
    plain(Screen::OnScreenOpen, "OnScreenOpen");
    plain(Screen::OnScreenClose, "OnScreenClose");
    io_Connections += Screen::OnRefreshTickets.connect([trace] { trace->write("OnRefreshTickets", {{"Ticket", Screen::State().Ticket}}); });
    io_Connections += Screen::OnWatchedAdsListeners.connect(
        [trace](const std::string& i_Placement, const std::function<void()>&, const std::function<void()>&) {
            // The event's two callbacks are ignored, so tracing does not decide how the advert
            // ends.
            trace->write("OnWatchedAdsListeners", {{"Placement", i_Placement}});
        });
    io_Connections += Screen::OnClaimRewardListeners.connect(
        [trace](Screen::RewardType i_Reward) { trace->write("OnClaimRewardListeners", {{"Reward", Screen::RewardTypeName(i_Reward)}}); });
    plain(GochaManager::OnSkinAcquiredRewardListener, "OnSkinAcquiredRewardListener");
    plain(GrapplerController::OnStartCatchListeners, "OnStartCatchListeners");
    plain(GrapplerController::OnStartGrabbingListeners, "OnStartGrabbingListeners");
    plain(GrapplerController::OnPostGrabbingListeners, "OnPostGrabbingListeners");
    plain(GrapplerController::OnStopCatchListeners, "OnStopCatchListeners");
    plain(GrapplerController::OnCatchRelasedListeners, "OnCatchRelasedListeners");
    plain(MotorController::OnEndPointReachedListerners, "OnEndPointReachedListerners");
    io_Connections += GochaEggs::OnEggCatchedListeners.connect([trace](GochaEggs* i_Egg) {
        // Starts as an explicit empty object because a default json value is null; an event
        // without an egg then writes no arguments. The ordered type keeps the keys as inserted: x,
        // y, from.
        nlohmann::ordered_json args = nlohmann::ordered_json::object();
        if (i_Egg) {
            const engine::Vec2 p = i_Egg->transform().localPosition().xy();
            // Three decimals are kept: 1.23456 becomes 1234.56, rounds to 1235 and is written as
            // 1.235.
            args["x"] = std::round(p.x * 1000.f) / 1000.f;
            args["y"] = std::round(p.y * 1000.f) / 1000.f;
            // Where the egg lay in the heap, which tells it from the others.
            args["from"] = {std::round(i_Egg->StartPosition().x * 100.0) / 100.0, std::round(i_Egg->StartPosition().y * 100.0) / 100.0};
        }
        trace->write("OnEggCatchedListeners", args);
    });
}

}  // namespace VN::Game::Level
