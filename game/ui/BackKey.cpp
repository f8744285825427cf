/*
 * Turns one Back request into a click on an existing button, so closing runs that button's own
 * handlers and needs no second path here. update() spots Escape and calls Back(), which walks the
 * names in Controls(), clicks the first one that qualifies and then tells the listeners which name
 * it was.
 */
#include "game/ui/BackKey.h"

#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"

namespace VN::Game::UI {

const std::vector<std::string>& BackKey::Controls() {
    static const std::vector<std::string> k_Controls = {
        // Panels: their close.
        "ScreenGochaMachine.CloseGochaMachine", "SettingsPanel.DownClose", "BuyItem.DownClose", "ScreenTasks.Close",
        "DailySignContent.Close", "PayPalBalanceMainWindowRules.Close", "PayPalBalanceMainWindow.Close", "CrossPromoVid.closeWindow",
        "QxCenterCanvas.CloseCenter", "QxCenterCanvas.CloseCenter.Multi", "QxAmountTargetImpl.CloseRule", "QxMulitTargetImpl.CloseDetail",
        "QxCenterCanvas.CloseParent.Form", "QxCenterCanvas.CloseParent.Success", "QxCenterCanvas.CloseParent.Fail",
        // Choice screens: their decline (the plain collect where the choice is how to take it).
        "ScreenGochaReward.NoThanksButton", "ScreenGochaTickerOffer.NoThanks", "ReviveController.DownNoThanks",
        "CongratulationCoinsController.ClaimSimpleDown", "CongratulationPaypalController.DownNoThanks", "RateUsPopUp.ButtonLaterOnClick",
        "QxCollectPanel.ClickNoThink"};
    return k_Controls;
}

// List order decides when several controls qualify, since the loop stops after its first click.
// Listeners are raised after that click, so they run once the button's handlers were called, and
// they get an empty name if nothing qualified or there is no pointer input.
std::string BackKey::Back() {
    auto* input = engine::PointerInput::current();
    std::string pressed;
    if (input) {
        for (const std::string& name : Controls()) {
            engine::GameObject* g = scene().find(name);
            if (!g || !g->activeInHierarchy()) continue;
            auto* button = g->getComponent<engine::Button>();
            auto* rect = g->getComponent<engine::RectTransform>();
            if (!button || !rect || !button->isInteractable()) continue;
            // On top: what a finger on its middle would press is this control.
            bool onTop = false;
            // The raycast may return a child such as a label on the button, so the walk goes up
            // the parents until it meets the control. A panel covering the middle leads to other
            // ancestors and the control is passed over.
            for (engine::GameObject* hit = input->raycast(rect->screenRect().center()); hit && !onTop; hit = hit->parent()) onTop = hit == g;
            if (!onTop) continue;
            pressed = name;
            button->click();
            break;
        }
    }
    OnBackListeners.raise(pressed);
    return pressed;
}

void BackKey::update() {
    auto* input = engine::PointerInput::current();
    // In a text field Escape belongs to the field.
    if (!input || engine::InputField::focused() || !input->keyPressed(engine::k_KeyEscape)) return;
    Back();
}

}  // namespace VN::Game::UI
