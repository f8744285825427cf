/*
 * Shows the ticket count in several places and lets the player into the claw machine. The slot row
 * draws the machine's own State().Ticket and redraws on OnRefreshTickets, while the button and the
 * badge read the stored stash count through StorageManager. The countdown label keeps no time
 * itself: it formats the seconds it is handed. A press on the button goes through RefusalReason()
 * before the machine opens, and the badge is recomputed when OnNewTicketAvailableListeners fires.
 */
#include "game/meta/claw/TicketWidgets.h"

#include <algorithm>
#include <cstdio>

#include "engine/display/TextLabel.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameConfig.h"
#include "game/frame/MenuManager.h"
#include "game/frame/StorageManager.h"
#include "game/meta/claw/ScreenGochaMachine.h"
#include "game/objects/Field.h"
#include "game/ui/MenuScreenBaseV2.h"

namespace VN::Game::Meta::Gocha {

namespace {
const VarnokSDKSlim::TicketCountdown& countdown() { return VarnokSDKSlim::GameConfig::Instance()->GochaData.Ticket; }
int storedTickets() { return VarnokSDKSlim::StorageManager::Instance()->TicketStashCount(); }
}  // namespace

// ------------------------------------------------------------------------------------ slots

void Tickets::TurnOn() {
    if (auto* on = m_IconOn.get()) on->setActive(true);
    if (auto* off = m_IconOff.get()) off->setActive(false);
}

void Tickets::TurnOff() {
    if (auto* on = m_IconOn.get()) on->setActive(false);
    if (auto* off = m_IconOff.get()) off->setActive(true);
}

// Reads the icon's own active state, so there is no separate flag to keep in step; a slot without
// an "on" icon counts as off.
bool Tickets::IsOn() const {
    auto* on = m_IconOn.get();
    return on && on->activeSelf();
}

// Builds the row anew on every enable, one slot per ticket the stash can hold; onDisable()
// destroys those slots again.
void TicketStashUI::onEnable() {
    auto* root = m_Root.get();
    const int count = std::max(0, countdown().MaxTicketStack);
    if (root && m_TicketTemplate) {
        for (int i = 0; i < count; ++i) {
            Tickets* slot = m_TicketTemplate(root);
            if (!slot) continue;
            // Centres the row on the root: with three slots and a spacing of 120 the offsets are
            // -120, 0 and 120.
            if (auto* rect = slot->getComponent<engine::RectTransform>())
                rect->setAnchoredPosition({(static_cast<float>(i) - (static_cast<float>(count) - 1.f) * 0.5f) * m_Spacing, 0});
            m_TicketsList.emplace_back(slot);
        }
    }
    // Drawn once by hand, because the event only reports later changes.
    Refresh();
    m_Connections += ScreenGochaMachine::OnRefreshTickets.connect([this] { Refresh(); });
}

void TicketStashUI::onDisable() {
    for (auto& slot : m_TicketsList)
        if (auto* s = slot.get()) engine::destroy(&s->gameObject());
    // Must be emptied with the objects, or the next onEnable() would append new slots behind dead
    // references and Refresh() would count both.
    m_TicketsList.clear();
}

void TicketStashUI::Refresh() {
    for (auto& slot : m_TicketsList)
        if (auto* s = slot.get()) s->TurnOff();
    const int slots = static_cast<int>(m_TicketsList.size());
    // Slots fill from the right-hand end: five slots and two tickets give index 3, so slots 3 and
    // 4 light up. With more tickets than slots the index stops at 0 and the whole row is lit.
    m_CurrentIndex = std::max(0, slots - ScreenGochaMachine::State().Ticket);
    for (int i = m_CurrentIndex; i < slots; ++i)
        if (auto* s = m_TicketsList[static_cast<size_t>(i)].get()) s->TurnOn();
}

// -------------------------------------------------------------------------------- countdown

std::string HoursMinuteTime::Format(int i_Seconds, bool i_UseText) {
    // A countdown that has already run out arrives as a negative number and reads as zero.
    const int total = std::max(0, i_Seconds);
    const int hours = (total / 3600) % 24;
    const int minutes = (total / 60) % 60;
    const int seconds = total % 60;
    char buffer[32];
    // The largest unit left picks the form, and seconds disappear from eleven minutes up. With
    // unit letters, 21600 gives "6h:00m", 900 gives "15m", 605 gives "10m:05s" and 42 gives "42s".
    if (hours > 0)
        std::snprintf(buffer, sizeof buffer, i_UseText ? "%dh:%02dm" : "%d:%02d", hours, minutes);
    else if (minutes >= 11)
        std::snprintf(buffer, sizeof buffer, i_UseText ? "%02dm" : "%02d", minutes);
    else if (minutes >= 1)
        std::snprintf(buffer, sizeof buffer, i_UseText ? "%02dm:%02ds" : "%02d:%02d", minutes, seconds);
    else
        std::snprintf(buffer, sizeof buffer, i_UseText ? "%ds" : "%d", seconds);
    return std::string("Next Ticket: ") + buffer;
}

void HoursMinuteTime::SetSeconds(int i_Seconds) { SetText(Format(i_Seconds, m_UseText)); }

void HoursMinuteTime::SetText(const std::string& i_String) {
    if (auto* text = m_Text.get()) text->setText(i_String);
}

// ----------------------------------------------------------------------- the machine's button

void GochaIconButton::onEnable() {
    updateGraphics();
    m_Connections += VarnokSDKSlim::StorageManager::GochaTicketCountUpdatedListeners.connect([this](int) { updateGraphics(); });
}

void GochaIconButton::updateGraphics() {
    const int count = storedTickets();
    if (auto* simple = m_SimpleGraphics.get()) simple->setActive(count == 0);
    if (auto* have = m_HaveTicketGraphics.get()) have->setActive(count > 0);
}

// The first obstacle found is reported, and an empty string means the way is free. A scene without
// a field, or a button without a pop-up root, skips that test instead of refusing.
std::string GochaIconButton::RefusalReason() const {
    auto* field = engine::Scene::current().findObjectOfType<VN::Game::Objects::Field>();
    if (field && !field->IsInputWorks()) return "the board is busy";
    if (auto* popups = m_PopupsRoot.get()) {
        std::vector<VN::Game::UI::MenuScreenBaseV2*> screens;
        popups->getComponentsInChildren<VN::Game::UI::MenuScreenBaseV2>(screens, true);
        for (auto* s : screens)
            if (s->IsOpen()) return "another screen is open";
    }
    return {};
}

void GochaIconButton::Down() {
    if (!RefusalReason().empty()) return;
    auto* menu = VarnokSDKSlim::MenuManager::Instance();
    auto* machine = menu ? menu->GetMenuScreen<ScreenGochaMachine>() : nullptr;
    if (machine && !machine->IsOpen()) machine->OpenGochaMachine();
}

// ------------------------------------------------------------------------------------ badge

void GochaNotif::awake() {
    // Connected from awake to destruction rather than per enable, so the badge still hears the
    // event while its object is switched off.
    m_CreatedConnections += ScreenGochaMachine::OnNewTicketAvailableListeners.connect([this] { newTicketAvailableCallback(); });
}

void GochaNotif::onDestroy() { m_CreatedConnections.clear(); }

void GochaNotif::newTicketAvailableCallback() {
    auto* root = m_Root.get();
    if (!root) return;
    // A waiting refill counts too: refills happen only inside the machine, so the badge is what
    // tells the player to go there.
    const auto& c = countdown();
    const int count = storedTickets();
    // The count is tested first, so a full stash never asks for the timer; TimerSecCount() can
    // itself write a new start moment to the player's prefs. With a limit of 3, one stored ticket
    // and an expired timer count as waiting.
    const bool waiting = count < c.MaxTicketStack && c.TimerSecCount() <= 0;
    root->setActive(count > 0 || waiting);
}

}  // namespace VN::Game::Meta::Gocha
