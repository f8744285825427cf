/*
 * Displays the cash balance and the cash-out target as labels, a fill bar and a gated button.
 * Signals act only as a nudge: each handler calls Refresh, which reads the current numbers from
 * PPWrapper again, so an extra or repeated signal does no harm. Connections kept in m_Lifetime
 * last until onDestroy, while those made in onEnable go to m_Connections. The window compares the
 * same two numbers that feed the bar to choose between the tip and the form.
 */
#include "game/ui/PayPalBalance.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/display/TextLabel.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameManager.h"
#include "game/frame/SoundManager.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/ui/Buttons.h"

using VarnokSDKSlim::GameManagerV1::GameManagerBase;
using VarnokSDKSlim::Tamro::PPExtension;
using VarnokSDKSlim::Tamro::PPWrapper;

namespace VN::Game::UI {

// Can be called again mid-slide: the running tween is killed first, since two tweens would
// otherwise move the same rectangle.
void AnchorMover::StartAnimation() {
    auto* rect = m_Rect.get();
    if (!rect) return;
    m_Tween.kill();
    // Puts the rectangle back at the start, so a restarted slide does not set off from wherever
    // the last one stopped.
    rect->setAnchoredPosition(m_From);
    m_Tween = engine::Tweens::anchoredMove(*rect, m_To, m_Time);
    m_Tween.setEase(m_Ease);
}

}  // namespace VN::Game::UI

// --------------------------------------------------------------------------------- PP_UI_Main

std::string PP_UI_Main::Status() const { return VarnokSDKSlim::Tamro::QxStatusName(PPWrapper::GetQxStatus()); }
bool PP_UI_Main::PPIsWork() const { return PPWrapper::IsWork(); }

void PP_UI_Main::awake() {
    m_Lifetime += PPWrapper::QxInitSuccess.connect([this] { Refresh(); });
    m_Lifetime += PPWrapper::OnBalanceChange.connect([this] { Refresh(); });
}

// Subscribes to the game reset only here, after a first Refresh; the slide belongs to the reset
// handler, so starting alone does not play it.
void PP_UI_Main::start() {
    Refresh();
    m_Lifetime += GameManagerBase::OnGameReset.connect([this] {
        Refresh();
        if (auto* mover = m_AnchorMover.get()) mover->StartAnimation();
    });
}

// The label is written even when the root has just been hidden, so its text is already current
// when the badge comes back.
void PP_UI_Main::Refresh() {
    if (auto* root = m_Root.get()) root->setActive(PPWrapper::IsWork());
    m_CashBalance = PPWrapper::GetCashBalance();
    if (auto* text = PPAmountText.get()) text->setText(PPExtension::CashFormattedString(m_CashBalance) + " USD");
}

namespace VN::Game::UI {

// -------------------------------------------------------------------------- PayPalBalanceText

void PayPalBalanceText::awake() {
    if (!m_Text) m_Text = gameObject().getComponent<engine::TextLabel>();
    // This one sits in m_Lifetime because awake makes it once; the connections in onEnable are
    // made anew on each enabling.
    m_Lifetime += PPWrapper::QxInitSuccess.connect([this] { Refresh(); });
}

void PayPalBalanceText::onEnable() {
    m_Connections += PPWrapper::OnBalanceChange.connect([this] { Refresh(); });
    m_Connections += GameManagerBase::OnGameReset.connect([this] { Refresh(); });
    Refresh();
}

void PayPalBalanceText::Refresh() {
    if (auto* text = m_Text.get()) text->setText(PPExtension::CashFormattedString(PPWrapper::GetCashBalance()));
    // What a cash-out request under review holds is shown apart: it is not the player's to spend.
    const int held = PPWrapper::GetCashUnderReview();
    // Writing the empty string at zero also wipes the amount left from an earlier request.
    if (auto* review = m_UnderReviewText.get())
        review->setText(held > 0 ? "+" + PPExtension::CashFormattedString(held) + " under review" : "");
}

// ---------------------------------------------------------------------- PayPalBalanceProgress

void PayPalBalanceProgress::onEnable() {
    m_Connections += PPWrapper::OnBalanceChange.connect([this] { Refresh(); });
    Refresh();
}

void PayPalBalanceProgress::Refresh() {
    const int target = PPWrapper::GetCashOutAmount();
    const int balance = PPWrapper::GetCashBalance();
    // A balance of 250 against a target of 1000 gives 0.25, so a 400-wide bar is filled to 100. A
    // target of zero or less counts as reached, which also avoids dividing by zero, and a balance
    // over the target stays at 1.
    m_Fraction = target > 0 ? std::clamp(static_cast<float>(balance) / static_cast<float>(target), 0.f, 1.f) : 1.f;
    if (auto* fill = m_Fill.get()) {
        fill->setSizeDelta({m_FullWidth * m_Fraction, fill->sizeDelta().y});
        fill->gameObject().setActive(m_Fraction > 0);
    }
}

// -------------------------------------------------------------------------- CashOutAmountText

void CashOutAmountText::onEnable() {
    if (!m_Text) m_Text = gameObject().getComponent<engine::TextLabel>();
    // Takes the format from the label before Refresh overwrites it. Later enablings find the
    // format set and keep it; reading the label again would pick up text whose "{0}" is already
    // replaced.
    if (m_TextFormat.empty())
        if (auto* text = m_Text.get()) m_TextFormat = text->text();
    Refresh();
}

void CashOutAmountText::Refresh() {
    auto* text = m_Text.get();
    if (!text) return;
    std::string shown = m_TextFormat;
    const std::string target = PPExtension::CashFormattedString(PPWrapper::GetCashOutAmount());
    // Replaces every "{0}". The search goes on behind the inserted amount, so inserted text is
    // never searched again and the loop must end.
    for (size_t at = shown.find("{0}"); at != std::string::npos; at = shown.find("{0}", at + target.size())) shown.replace(at, 3, target);
    text->setText(shown);
}

// -------------------------------------------------------------------- PayPalBalanceMainWindow

void PayPalBalanceMainWindow::DownCashOut() {
    if (auto* sound = VarnokSDKSlim::SoundManager::Instance()) sound->PlayUIClickSound();
    // A balance equal to the target passes. The click sound comes before this test, so both
    // outcomes are heard.
    if (PPWrapper::GetCashBalance() < PPWrapper::GetCashOutAmount()) {
        if (auto* tip = m_ButtonTip.get()) tip->Down();
        return;
    }
    if (m_OpenCashOutForm) m_OpenCashOutForm();
    else engine::Log::warn("The cash-out form is not available in this build");
}

// --------------------------------------------------------------- PayPalBalanceMainWindowRules

void PayPalBalanceMainWindowRules::ShowPage(int i_Index) {
    const int count = static_cast<int>(m_Pages.size());
    // Paging stops at the ends: with 3 pages, NextPage on page 2 asks for 3 and stays on 2. No
    // pages is handled apart because std::clamp needs an upper bound not below the lower one.
    m_Page = count == 0 ? 0 : std::clamp(i_Index, 0, count - 1);
    for (int i = 0; i < count; ++i)
        if (auto* page = m_Pages[static_cast<size_t>(i)].get()) page->setActive(i == m_Page);
}

}  // namespace VN::Game::UI
