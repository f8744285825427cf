/*
 * Opens and closes menu screens and tracks which are open. A screen runs its own start, animation
 * and end steps and reports them to the manager, which updates OpenedScreens and raises the events
 * at the end steps. Screens with one choice also pass their clicks through a latch that admits the
 * first and refuses the rest until the screen is released or opened again. MenuScreensRefs fills
 * the lookup tables the manager searches.
 */
#include "game/frame/MenuManager.h"

#include <algorithm>

#include "game/frame/GameManager.h"

namespace VarnokSDKSlim {

namespace {
MenuManagerV1::MenuManagerBase* manager() { return MenuManagerV1::MenuManagerBase::Instance(); }
}  // namespace

bool MenuScreenBase::TakeChoice() {
    if (!IsOneChoice()) return true;
    // While the admitted click is being delivered, its own handler may ask again and still gets
    // true; other callers are refused once the choice is taken.
    if (m_IsDeliveringChoice) return true;
    if (m_IsChoiceTaken) return false;
    m_IsChoiceTaken = true;
    OnChoiceTaken();
    return true;
}

void MenuScreenBase::ReleaseChoice() {
    m_IsChoiceTaken = false;
    m_IsDeliveringChoice = false;
}

bool MenuScreenBase::admitClick(engine::Button&) {
    if (!IsOneChoice()) return true;
    if (m_IsChoiceTaken) return false;
    TakeChoice();
    // Set after TakeChoice: if it were set before, TakeChoice would return early without marking
    // the choice or calling OnChoiceTaken.
    m_IsDeliveringChoice = true;
    return true;
}

void MenuScreenBase::clickDelivered(engine::Button&) { m_IsDeliveringChoice = false; }

void MenuScreenBase::OnChoiceTaken() {
    std::vector<engine::Component*> inside;
    gameObject().getComponentsInChildren<engine::Component>(inside, true);
    for (engine::Component* c : inside)
        if (c != this) c->stopAllRoutines();
}

void MenuScreenBase::Open() {
    m_IsChoiceTaken = false;
    m_IsDeliveringChoice = false;
    OnScreenOpenStart();
    OpenAnim();
}
void MenuScreenBase::OnScreenOpenStart() {
    if (auto* m = manager()) m->OnMenu_ScreenOpenStart(this);
}
void MenuScreenBase::OpenAnim() {
    gameObject().setActive(true);
    OnScreenOpenEnd();
}
void MenuScreenBase::OnScreenOpenEnd() {
    if (auto* m = manager()) m->OnMenu_ScreenOpenEnd(this);
}
void MenuScreenBase::Close() {
    // The result is ignored, so the screen closes even if a choice was made earlier. On a
    // one-choice screen, closing uses up the choice.
    TakeChoice();
    OnScreenCloseStart();
    CloseAnim();
}
void MenuScreenBase::OnScreenCloseStart() {
    if (auto* m = manager()) m->OnMenu_ScreenCloseStart(this);
}
void MenuScreenBase::CloseAnim() {
    gameObject().setActive(false);
    OnScreenCloseEnd();
}
void MenuScreenBase::OnScreenCloseEnd() {
    if (auto* m = manager()) m->OnMenu_ScreenCloseEnd(this);
}

namespace MenuManagerV1 {

void MenuManagerBase::onEnable() {
    m_Connections += GameManagerV1::GameManagerBase::OnGameReset.connect([this] { OnCoreLoop_Reset(); });
}

// Returns a separate list without the empty references, so callers do not walk ScreensList itself
// while screens open or close.
std::vector<MenuScreenBase*> MenuManagerBase::allScreens() const {
    std::vector<MenuScreenBase*> out;
    if (auto* refs = MenuScreensRefs.get())
        for (auto& r : refs->ScreensList)
            if (auto* s = r.get()) out.push_back(s);
    return out;
}

MenuScreenBase* MenuManagerBase::GetMenuScreen(const std::string& i_Name) const {
    auto* refs = MenuScreensRefs.get();
    if (!refs) return nullptr;
    auto it = refs->MenuScreenList.find(i_Name);
    return it == refs->MenuScreenList.end() ? nullptr : it->second.get();
}

void MenuManagerBase::OpenMenuScreen(const std::string& i_Name) {
    if (auto* s = GetMenuScreen(i_Name)) s->Open();
}

void MenuManagerBase::CloseMenuScreen(const std::string& i_Name) {
    if (auto* s = GetMenuScreen(i_Name)) s->Close();
}

void MenuManagerBase::CloseAll() {
    for (auto* s : allScreens()) s->Close();
}

bool MenuManagerBase::IsScreenOpened(const std::string& i_Name) const {
    auto* s = GetMenuScreen(i_Name);
    // Screens are looked up by class name, but OpenedScreens holds object names, so the found
    // screen's object name is what is searched for.
    return s && std::find(OpenedScreens.begin(), OpenedScreens.end(), s->gameObject().name) != OpenedScreens.end();
}

void MenuManagerBase::OnMenu_ScreenOpenEnd(MenuScreenBase* i_Screen) {
    OpenedScreens.push_back(i_Screen->gameObject().name);
    ScreenOpenedListeners.raise(i_Screen->ClassName());
}

void MenuManagerBase::OnMenu_ScreenCloseEnd(MenuScreenBase* i_Screen) {
    auto it = std::find(OpenedScreens.begin(), OpenedScreens.end(), i_Screen->gameObject().name);
    // Removes one entry only, so a name added by two openings needs two closings. The closed event
    // is raised even when no entry was found.
    if (it != OpenedScreens.end()) OpenedScreens.erase(it);
    ScreenClosedListeners.raise(i_Screen->ClassName());
}

void MenuManagerBase::OnCoreLoop_Reset() {
    OpenedScreens.clear();
    // Sets visibility directly, without the open and close steps, so no events are raised and
    // screens left showing are not listed as opened.
    for (auto* s : allScreens()) s->gameObject().setActive(!s->HideOnReset);
}

}  // namespace MenuManagerV1

void MenuScreensRefs::awake() {
    if (auto* m = manager()) m->MenuScreensRefs = this;
    std::vector<MenuScreenBase*> screens;
    gameObject().getComponentsInChildren<MenuScreenBase>(screens, true);
    for (auto* s : screens) {
        ScreensList.emplace_back(s);
        // The first screen of a class keeps the name; later ones are reachable only through
        // ScreensList.
        MenuScreenList.try_emplace(s->ClassName(), s);
    }
}

}  // namespace VarnokSDKSlim
