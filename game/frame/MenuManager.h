#pragma once
// The screen registry and the open/close bookkeeping of every screen.
//
// Contract: Open() and Close() are requests; a new request stops the sequence in progress, so
// the last request wins. A screen counts as open from the end of its opening to the end of its
// closing.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/ClickGate.h"
#include "game/frame/ExecutionOrder.h"
#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class MenuScreensRefs;

// What a screen's presses mean.
//   OneChoice: the screen ends in one choice (a reward, an offer, the shop, a prompt). The first
//     press on a button inside it, or a close request, takes the choice; every later press
//     inside it is swallowed until it opens again, and the routines of the components inside it
//     stop when the choice is taken (a choice's own work, started by its handler, runs on).
//   Flow: the screen has a flow of its own (the HUD, the claw machine, the task list, the
//     calendar); each of its actions guards itself and the screen takes presses for as long as
//     it is open.
enum class eScreenKind { OneChoice = 0, Flow = 1 };

// Base of every screen: a component whose content can be opened and closed. Every screen says
// which kind it is (ScreenKind); the one-choice rule lives here and nowhere else.
class MenuScreenBase : public engine::Component, public engine::IClickGate {
public:
    bool HideOnReset = true;

    virtual eScreenKind ScreenKind() const = 0;
    bool IsOneChoice() const { return ScreenKind() == eScreenKind::OneChoice; }

    // Takes the one choice; false when it was already taken since the last Open() (the press being delivered counts as taking it, so its own handler gets true).
    bool TakeChoice();
    bool IsChoiceTaken() const { return m_IsChoiceTaken; }
    // Gives the choice back when it could not be carried out (no video loaded, a video failed or was closed early).
    void ReleaseChoice();

    bool admitClick(engine::Button& i_Button) override;
    void clickDelivered(engine::Button& i_Button) override;

    // Whether the screen's content is shown (a screen without content of its own: never).
    virtual bool IsOpen() const { return false; }

    // The screen's class name, the key of the registry.
    virtual std::string ClassName() const = 0;

    virtual void Open();
    virtual void OnScreenOpenStart();
    virtual void OpenAnim();
    virtual void OnScreenOpenEnd();
    virtual void Close();
    virtual void OnScreenCloseStart();
    virtual void CloseAnim();
    virtual void OnScreenCloseEnd();
    virtual void OpenDebug() { Open(); }
    virtual void CloseDebug() { Close(); }

protected:
    // The choice was just taken: stops the routines of every other component inside the screen.
    virtual void OnChoiceTaken();

private:
    bool m_IsChoiceTaken = false;
    bool m_IsDeliveringChoice = false;
};

namespace MenuManagerV1 {

class MenuManagerBase : public Singleton<MenuManagerBase> {
public:
    // Raised with the screen's class name when its opening or closing ends.
    static inline engine::Event<std::string> ScreenOpenedListeners;
    static inline engine::Event<std::string> ScreenClosedListeners;

    engine::Ref<::VarnokSDKSlim::MenuScreensRefs> MenuScreensRefs;
    std::vector<std::string> OpenedScreens;

    int startupPriority() const override { return eExecutionOrderBase::MenuManager; }

    void OpenMenuScreen(const std::string& i_Name);
    void CloseMenuScreen(const std::string& i_Name);
    void CloseAll();
    bool IsScreenOpened(const std::string& i_Name) const;
    MenuScreenBase* GetMenuScreen(const std::string& i_Name) const;
    template <class M>
    M* GetMenuScreen() const {
        for (auto* s : allScreens())
            if (auto* m = dynamic_cast<M*>(s)) return m;
        return nullptr;
    }

    virtual void OnCoreLoop_Reset();
    virtual void OnMenu_ScreenOpenStart(MenuScreenBase*) {}
    virtual void OnMenu_ScreenOpenEnd(MenuScreenBase* i_Screen);
    virtual void OnMenu_ScreenCloseStart(MenuScreenBase*) {}
    virtual void OnMenu_ScreenCloseEnd(MenuScreenBase* i_Screen);

protected:
    void onEnable() override;

private:
    std::vector<MenuScreenBase*> allScreens() const;
};

}  // namespace MenuManagerV1

class MenuManager : public MenuManagerV1::MenuManagerBase {};

// The common parent of all screens; registers them by class name when created.
class MenuScreensRefs : public engine::Component {
public:
    std::vector<engine::Ref<MenuScreenBase>> ScreensList;
    std::map<std::string, engine::Ref<MenuScreenBase>> MenuScreenList;

    int startupPriority() const override { return eExecutionOrderBase::MenuScreenRef; }

protected:
    void awake() override;
};

}  // namespace VarnokSDKSlim
