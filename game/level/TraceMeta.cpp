// The meta features' lines of the QA trace.
#include "engine/services/StorePage.h"
#include "game/frame/CrossPromoVid.h"
#include "game/frame/RateUsPopUp.h"
#include "game/level/Trace.h"
#include "game/managers/TasksManager.h"
#include "game/ui/DailySignin.h"

namespace VN::Game::Level {

// Each handler captures this and only forwards to write(), so the shared line prefix stays in one
// place. For example, day 3 collected gives "e":"SignInDay" followed by "Day":3 and
// "Collected":true, in that order because the arguments are an ordered_json. A second call would
// subscribe again.
void Trace::connectMeta() {
    using VN::Game::Managers::TasksManager;
    m_Connections += VN::Game::UI::ScreenDailySignin::SignInDayListeners.connect(
        [this](int d, bool c) { write("SignInDay", {{"Day", d}, {"Collected", c}}); });
    // The doubled braces matter even for one argument: they make an object with the key Rows
    // holding a JSON array of strings, whereas a single pair of braces would make a plain
    // two-element array.
    m_Connections += VN::Game::UI::ScreenDailySignin::SignInCalendarListeners.connect(
        [this](const std::vector<std::string>& i_Rows) { write("SignInCalendar", {{"Rows", i_Rows}}); });
    m_Connections += TasksManager::TaskProgressListeners.connect([this](int i, int n) { write("TaskProgress", {{"Task", i}, {"Progress", n}}); });
    m_Connections += TasksManager::TaskClaimedListeners.connect(
        [this](int i, const std::string& r, int a) { write("TaskClaimed", {{"Task", i}, {"Reward", r}, {"Amount", a}}); });
    m_Connections += VarnokSDKSlim::RateUsPopUp::RateUsShownListeners.connect([this](int l) { write("RateUsShown", {{"Level", l}}); });
    m_Connections += VarnokSDKSlim::RateUsPopUp::RateUsAnswerListeners.connect(
        [this](const std::string& a, int s) { write("RateUsAnswer", {{"Answer", a}, {"Stars", s}}); });
    // With no arguments, write() falls back to its default empty object, so the line carries just
    // the frame, time and event name.
    m_Connections += VarnokSDKSlim::CrossPromoVid::CrossPromoShownListeners.connect([this] { write("CrossPromoShown"); });
    m_Connections += VarnokSDKSlim::CrossPromoVid::CrossPromoClosedListeners.connect([this] { write("CrossPromoClosed"); });
    m_Connections += VarnokSDKSlim::VideoFiles::VideoFileListeners.connect([this](const std::string& s) { write("VideoFile", {{"State", s}}); });
    m_Connections += engine::StorePage::OpenUrlListeners.connect([this](const std::string& u) { write("OpenURL", {{"Url", u}}); });
}

}  // namespace VN::Game::Level
