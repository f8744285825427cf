/*
 * Presents a cash offer that is collected freely, collected after a video, or declined. The screen
 * class remembers its opening delays so that they can be set to zero and restored. The controller
 * copies the offer in onEnable; its handlers take the screen's choice, pay grants the cash once
 * per showing, and claim flies it and closes the screen. m_Showing numbers the showings, so that a
 * late video answer is matched to the offer it was asked for. The cash icon used for such flights
 * is built at the end.
 */
#include "game/ui/CongratulationPayPal.h"

#include "engine/core/Scene.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsHelperManager.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/GameConfig.h"
#include "game/frame/Grant.h"
#include "game/frame/cash/PPWrapper.h"
#include "game/managers/CongratulationManager.h"
#include "game/ui/ClaimPanel.h"
#include "game/ui/CoinEarnIcon.h"

namespace VN::Game::UI {

using VarnokSDKSlim::Tamro::PPExtension;
using VarnokSDKSlim::Tamro::PPWrapper;
using VN::Game::Managers::CongratulationManager;

// ---------------------------------------------------------------- ScreenCongratulationPayPal

void ScreenCongratulationPayPal::start() {
    MenuScreenBaseV2::start();
    rememberDelays();
}

void ScreenCongratulationPayPal::rememberDelays() {
    // Only the first call records. A later one could run after ClearDelayToOpen and would then
    // store the zeros as the defaults.
    if (m_DelaysRemembered) return;
    m_DelaysRemembered = true;
    m_DelayToOpenDefault = m_DelayToOpen;
    m_MenuObjectDatas.clear();
    std::vector<MenuObject*> elements;
    gameObject().getComponentsInChildren<MenuObject>(elements, true);
    for (MenuObject* e : elements) m_MenuObjectDatas.push_back({e, e->DelayToShow()});
}

void ScreenCongratulationPayPal::gameRestartCallback() {
    // A restart matters only while the screen is open or its opening routine is running; otherwise
    // the base class is not told of it.
    if (IsOpen() || isRoutineRunning(m_OpenAnimSequence)) MenuScreenBaseV2::gameRestartCallback();
}

void ScreenCongratulationPayPal::ShowGift(bool i_IsGift) {
    if (auto* gift = m_Gift.get()) gift->setActive(i_IsGift);
    if (auto* combo = m_Combo.get()) combo->setActive(!i_IsGift);
}

void ScreenCongratulationPayPal::ClearDelayToOpen() {
    // Must come before the delays are overwritten, since this can be called before start has
    // recorded them.
    rememberDelays();
    m_DelayToOpen = 0;
    for (auto& d : m_MenuObjectDatas)
        if (auto* e = d.MenuObject.get()) e->SetDelayToShow(0);
}

void ScreenCongratulationPayPal::SetDelayToDefault() {
    // If nothing was recorded yet, this records the current delays and then writes the same values
    // back.
    rememberDelays();
    m_DelayToOpen = m_DelayToOpenDefault;
    for (auto& d : m_MenuObjectDatas)
        if (auto* e = d.MenuObject.get()) e->SetDelayToShow(d.Delay);
}

// ------------------------------------------------------------ CongratulationPaypalController

void CongratulationPaypalController::onEnable() {
    // A new number for each showing makes video answers from earlier ones recognisable.
    ++m_Showing;
    const ScreenCongratulationPayPal* screen = m_ScreenCongratulationPayPal.get();
    const ScreenCongratulationPayPal::Offer offer = screen ? screen->CurrentOffer() : ScreenCongratulationPayPal::Offer{};
    // The offer is copied, so a later change of the screen's offer does not alter what this
    // showing pays. Without a screen a default offer is used.
    m_OfferAmount = offer.Amount;
    m_OfferIsFree = offer.IsFree;
    m_OfferEntry = offer.Entry;
    m_OfferPaidMark = offer.PaidMark;
    m_OfferDeclinedMark = offer.DeclinedMark;
    // These flags belong to one showing. Left over from the last one, they would refuse the new
    // offer's payment or its buttons.
    m_Paid = false;
    m_IsAvailableToClaim = true;
    m_NoThanksPressed = false;
    setCollectPressable(true);
    if (auto* noThanks = m_NoThanks.get()) noThanks->setActive(false);
    // Only one collect button is shown, depending on whether the offer needs a video.
    if (auto* rv = m_CollectButtonRV.get()) rv->setActive(!m_OfferIsFree);
    if (auto* free = m_CollectButtonFree.get()) free->setActive(m_OfferIsFree);
    if (auto* panel = m_Claim.get()) panel->SetText(PPExtension::CashFormattedString(m_OfferAmount));
    startRoutine(showNoThanks(VarnokSDKSlim::GameConfig::Instance()->Settings.CongratulationCoinsData.DelayToShowNoThanks));
}

engine::Routine CongratulationPaypalController::showNoThanks(float i_Delay) {
    // A delay of 0 or less shows the decline without waiting.
    if (i_Delay > 0) co_await engine::Seconds{i_Delay};
    // A claim under way keeps the decline hidden; after a failed video it is the way out.
    if (!m_NoThanksPressed)
        if (auto* noThanks = m_NoThanks.get()) noThanks->setActive(true);
}

void CongratulationPaypalController::DownCollectRV() {
    auto* screen = m_ScreenCongratulationPayPal.get();
    if (!m_IsAvailableToClaim || (screen && !screen->TakeChoice())) return;
    // Cleared before the video is requested, so a second press ends at the test above. It stays
    // false even if the video fails, which leaves only the decline.
    m_IsAvailableToClaim = false;
    engine::Ref<CongratulationPaypalController> self(this);
    // The showing, amount, entry and mark are captured by value, so the answer can still be
    // matched and paid after the controller has moved on or is gone.
    const int showing = m_Showing;
    const int amount = m_OfferAmount;
    const auto entry = m_OfferEntry;
    auto mark = m_OfferPaidMark;
    const bool asked = VN::Game::Managers::AdsHelperManager::Instance()->ShowRewardVideo(
        "RV_CongratulationPayPal", [self, showing, amount, entry, mark](bool i_IsRewarded) {
            auto* me = self.get();
            // If the video was asked for in showing 3 and the screen has since reopened as showing
            // 4, the numbers differ and the new offer's state is left alone.
            const bool sameShowing = me && me->isActiveAndEnabled() && me->m_Showing == showing;
            // Without a reward nothing is paid, and an answer for an earlier showing changes
            // nothing.
            if (!i_IsRewarded) {
                if (sameShowing) me->declineOnly();
                return;
            }
            if (sameShowing) {
                // Set before paying, so that showNoThanks, if still waiting, does not bring the
                // decline back during the flight.
                me->m_NoThanksPressed = true;
                if (me->pay("RV_CongratulationPayPal." + std::string(VarnokSDKSlim::Tamro::PPEntriesName(entry)))) me->claim();
                else if (auto* s = me->m_ScreenCongratulationPayPal.get()) s->CloseTryAnim();
                return;
            }
            // The screen went away while the video played: the watched offer is still paid.
            VarnokSDKSlim::Grant::Pay("RV_CongratulationPayPal." + std::string(VarnokSDKSlim::Tamro::PPEntriesName(entry)),
                                      VarnokSDKSlim::eGrantCurrency::Cash, amount, mark);
        });
    // A request that is turned down ends like an unrewarded video: the decline becomes the way
    // out.
    if (!asked) declineOnly();
}

void CongratulationPaypalController::declineOnly() {
    // The collect buttons stay inert for this showing; the screen takes its one choice again,
    // which can now only be the decline, shown at once.
    if (auto* screen = m_ScreenCongratulationPayPal.get(); screen && screen->IsOpen()) screen->ReleaseChoice();
    // This makes the buttons look and act disabled until the next onEnable; m_IsAvailableToClaim,
    // still false, stops the handlers themselves.
    setCollectPressable(false);
    if (auto* noThanks = m_NoThanks.get()) noThanks->setActive(true);
}

// Sets both buttons whichever one is shown, and passes over a missing object or one without a
// Button.
void CongratulationPaypalController::setCollectPressable(bool i_Pressable) {
    for (auto* g : {m_CollectButtonRV.get(), m_CollectButtonFree.get()})
        if (auto* button = g ? g->getComponent<engine::Button>() : nullptr) button->setInteractable(i_Pressable);
}

void CongratulationPaypalController::DownCollectFree() {
    auto* screen = m_ScreenCongratulationPayPal.get();
    if (!m_IsAvailableToClaim || (screen && !screen->TakeChoice())) return;
    m_NoThanksPressed = true;
    m_IsAvailableToClaim = false;
    // The reason lacks the RV_ prefix of the video path, so free and watched grants of the same
    // entry can be told apart.
    if (pay(std::string("CongratulationPayPal.") + VarnokSDKSlim::Tamro::PPEntriesName(m_OfferEntry))) claim();
    else if (screen) screen->CloseTryAnim();
}

// Returns false both for a repeated call and for a grant that did not go through; the callers then
// close the screen without a flight. After a failed grant m_Paid stays false.
bool CongratulationPaypalController::pay(const std::string& i_Reason) {
    if (m_Paid) return false;
    m_Paid = VarnokSDKSlim::Grant::Pay(i_Reason, VarnokSDKSlim::eGrantCurrency::Cash, m_OfferAmount, m_OfferPaidMark);
    return m_Paid;
}

void CongratulationPaypalController::DownNoThanks() {
    auto* screen = m_ScreenCongratulationPayPal.get();
    // While a video claim is pending m_NoThanksPressed is still false, so it is the screen's
    // choice that holds back a decline.
    if (m_NoThanksPressed || (screen && !screen->TakeChoice())) return;
    m_NoThanksPressed = true;
    // A decline is a choice too: the collect buttons are done for this showing.
    m_IsAvailableToClaim = false;
    // The declined mark is optional, and it runs before the screen starts to close.
    if (m_OfferDeclinedMark) m_OfferDeclinedMark();
    if (auto* analytics = VarnokSDKSlim::AnalyticsManager::Instance()) analytics->PPRewardScreenNoThanks();
    if (screen) screen->CloseTryAnim();
}

void CongratulationPaypalController::claim() {
    // The decline has no say once the cash is on its way.
    if (auto* noThanks = m_NoThanks.get()) noThanks->setActive(false);
    // The callback keeps its own reference to the screen, so it can close it without going through
    // this controller.
    engine::Ref<ScreenCongratulationPayPal> screen = m_ScreenCongratulationPayPal;
    ClaimPanel* panel = m_Claim.get();
    if (!panel || !panel->gameObject().activeInHierarchy()) {
        // Paid already; there is only nothing to fly it with.
        if (auto* s = screen.get()) s->CloseTryAnim();
        return;
    }
    // The cash was granted in pay, so this call only shows the amount and then closes the screen.
    panel->StartEarnAnimation(m_OfferAmount, [screen] {
        if (auto* s = screen.get()) s->CloseTryAnim();
    });
}

// ------------------------------------------------------------------------------ the cash icon

CoinEarn::CoinEarnIcon* BuildCashEarnIcon(engine::GameObject* i_Parent) {
    using engine::Color;
    using engine::eShape;
    using engine::Sprite;
    using engine::Vec2;
    const Vec2 size{76, 50};
    engine::GameObject* root = i_Parent->scene().createObject("CashEarnIcon", i_Parent);
    auto* rect = root->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, size);
    auto* note = root->addComponent<Sprite>(eShape::RoundedRect, size, Color::rgb(0x3DBE6E), 8.f);
    note->outline = {Color::rgb(0x1E7A43), 4.f};
    engine::GameObject* disc = i_Parent->scene().createObject("Disc", root);
    disc->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{34, 34});
    disc->addComponent<Sprite>(eShape::Circle, Vec2{34, 34}, Color::rgb(0x9BEBB5));
    engine::GameObject* mark = i_Parent->scene().createObject("Dollar", root);
    mark->addComponent<engine::RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{40, 40});
    mark->addComponent<engine::TextLabel>("$", 30.f, Color::rgb(0x14532D));
    auto* icon = root->addComponent<CoinEarn::CoinEarnIcon>();
    icon->RootRect = rect;
    // The type decides where a landing goes: listeners receive it as PayPal, and an icon that is
    // not a presentation credits through s_AddCash instead of the coin balance.
    icon->m_Type = CoinEarn::CoinEarnIcon::eType::PayPal;
    return icon;
}

}  // namespace VN::Game::UI
