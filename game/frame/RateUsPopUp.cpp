/*
 * Decides whether a level earns the rating prompt, queues it, and handles the stars and the
 * answer. The analytics manager reaches TryShowRateUsOnSpecificLevel() through a static hook set
 * in awake(); a granted request goes to ModalQueue, which later calls ShowRateUs() and polls
 * IsOpen(). The star colours are themselves the rating: presses recolour the stars and the answer
 * handlers read the colours back. PlayerPrefs keeps the levels already used and whether the prompt
 * may still appear.
 */
#include "game/frame/RateUsPopUp.h"

#include <algorithm>

#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/services/StorePage.h"
#include "engine/ui/Button.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/ModalQueue.h"
#include "game/frame/PlayerPrefs.h"
#include "game/frame/RemoteSettings.h"
#include "game/frame/StorageManager.h"

namespace VarnokSDKSlim {

namespace {
// The underscores on both sides keep numbers apart: "_1_" is not found inside "_11_", while a bare
// "1" would be.
std::string blackListEntry(int i_Level) { return "_" + std::to_string(i_Level) + "_"; }
bool sameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

void RateUsPopUp::awake() {
    // The schema must be chosen before applySchema(), which paints from SelectedSchema.
    if (!Schemas.empty()) SelectedSchema = Schemas.front();
    applySchema();
    engine::Ref<RateUsPopUp> self(this);
    AnalyticsManagerBase::RateUsLevelCheck = [self](int i_Level, ePopupMode i_Mode) {
        auto* me = self.get();
        return me && me->TryShowRateUsOnSpecificLevel(i_Level, i_Mode);
    };
}

// The hook is static and would otherwise outlive this component.
void RateUsPopUp::onDestroy() { AnalyticsManagerBase::RateUsLevelCheck = nullptr; }

void RateUsPopUp::onEnable() {
    // Starting from an empty list keeps a button from being connected twice.
    m_ButtonConnections.clear();
    if (auto* b = ButtonLater.get()) m_ButtonConnections += b->onClick.connect([this] { ButtonLaterOnClick(); });
    if (auto* b = ButtonNo.get()) m_ButtonConnections += b->onClick.connect([this] { ButtonNoOnClick(); });
    if (auto* b = ButtonYes.get()) m_ButtonConnections += b->onClick.connect([this] { ButtonYesOnClick(); });
    for (auto& ref : StarsButtons)
        if (auto* b = ref.get()) m_ButtonConnections += b->onClick.connect([this, b] { StarButtonOnClick(b); });
    if (!StarsOnByDefault)
        if (auto* yes = ButtonYes.get()) yes->setInteractable(false);
}

void RateUsPopUp::onDisable() { m_ButtonConnections.clear(); }

bool RateUsPopUp::TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode) {
    // Cleared first, so every refusal below leaves it false.
    m_IsShownRateUs = false;
    const auto* settings = GameSettings::Instance();
    auto* remote = RemoteSettingsManager::Instance();
    // The designers' switch and the remote one must both allow the prompt.
    if (!settings || !settings->RateUs.IsRateUsEnabled || !remote || !remote->FirebaseRemoteConfig.IsRateUsEnabled.Value()) return false;
    if (i_PopupMode != settings->RateUs.RateUsPopupMode) return false;
    const auto& levels = settings->RateUs.RateUsLevels;
    if (std::find(levels.begin(), levels.end(), i_LevelId) == levels.end()) return false;
    const std::string blackList = PlayerPrefs::GetString(k_BlackListKey, "");
    if (blackList.find(blackListEntry(i_LevelId)) != std::string::npos) return false;
    if (PlayerPrefs::GetInt(k_AllowedKey, 1) != 1) return false;
    // Written only after all checks pass, so a refusal does not use up the level. It is recorded
    // at queueing, not at opening, so a repeated request for this level is refused while the
    // prompt still waits.
    PlayerPrefs::SetString(k_BlackListKey, blackList + blackListEntry(i_LevelId));
    m_PendingLevel = i_LevelId;
    engine::Ref<RateUsPopUp> self(this);
    // It would open over the reward screen of the same level: it waits its turn instead.
    if (auto* queue = ModalQueue::Instance())
        queue->Enqueue(
            "RateUsPopUp",
            [self] {
                if (auto* me = self.get()) me->ShowRateUs();
            },
            [self] {
                auto* me = self.get();
                // A destroyed prompt counts as closed, which lets the queue move on to the next
                // request.
                return me && me->IsOpen();
            });
    m_IsShownRateUs = true;
    return true;
}

void RateUsPopUp::ShowRateUs() {
    auto* root = CanvasRoot.get();
    if (!root) return;
    // Reopens the answer handlers, which ignore presses once an answer has been given.
    m_Answered = false;
    if (!StarsOnByDefault)
        if (auto* yes = ButtonYes.get()) yes->setInteractable(false);
    root->setActive(true);
    RateUsShownListeners.raise(m_PendingLevel);
}

void RateUsPopUp::CloseRateUs() {
    if (auto* root = CanvasRoot.get()) root->setActive(false);
}

bool RateUsPopUp::IsOpen() const {
    auto* root = CanvasRoot.get();
    return root && root->activeSelf();
}

void RateUsPopUp::applySchema() {
    const RateUsPopupSchema& s = SelectedSchema;
    if (auto* p = PanelBg.get()) p->setColor(s.PanelBg);
    if (auto* t = TitleBg.get()) t->setColor(s.TitleBg);
    if (auto* t = TitleText.get()) t->setColor(s.TitleTextColor);
    if (auto* y = YesButtonBg.get()) y->setColor(s.YesButtonBg);
    if (auto* y = YesButtonTextColor.get()) y->setColor(s.YesButtonTextColor);
    for (auto& star : Stars) setStar(star.get(), StarsOnByDefault);
}

// Sets a star's state through its colour, as no separate flag exists. StarOn and StarOff must
// differ, and SelectedSchema must not change without repainting, or NumberOfStars() and
// IsFiveStars() would misread the stars.
void RateUsPopUp::setStar(engine::Sprite* i_Star, bool i_On) {
    if (!i_Star) return;
    const engine::Color c = i_On ? SelectedSchema.StarOn : SelectedSchema.StarOff;
    i_Star->setColor(c);
    // The star's points are drawn by child shapes of the same picture.
    std::vector<engine::Sprite*> parts;
    i_Star->gameObject().getComponentsInChildren(parts, true);
    for (auto* part : parts) part->setColor(c);
}

void RateUsPopUp::StarButtonOnClick(engine::Button* i_Button) {
    if (m_Answered || !i_Button) return;
    if (auto* yes = ButtonYes.get()) yes->setInteractable(true);
    // The button's place among its siblings is taken as the rating, so the star buttons must come
    // first under their parent, in the order of Stars. The third button has index 2: stars 0 to 2
    // turn on, the rest turn off, and NumberOfStars() gives 3.
    const int index = i_Button->transform().siblingIndex();
    for (size_t i = 0; i < Stars.size(); ++i) setStar(Stars[i].get(), static_cast<int>(i) <= index);
}

int RateUsPopUp::NumberOfStars() const {
    int on = 0;
    for (auto& star : Stars)
        if (auto* s = star.get(); s && sameColor(s->color(), SelectedSchema.StarOn)) ++on;
    return on;
}

bool RateUsPopUp::IsFiveStars() const {
    // Looks for a star that is off instead of counting to five, so the result follows the length
    // of Stars.
    for (auto& star : Stars)
        if (auto* s = star.get(); s && sameColor(s->color(), SelectedSchema.StarOff)) return false;
    return true;
}

void RateUsPopUp::answer(const std::string& i_Answer) {
    // Set before the listeners run, so a press they cause cannot answer twice. Hiding the prompt
    // leaves the colours alone, so the stars can still be counted afterwards.
    m_Answered = true;
    CloseRateUs();
    RateUsAnswerListeners.raise(i_Answer, NumberOfStars());
}

void RateUsPopUp::ButtonLaterOnClick() {
    if (m_Answered) return;
    // k_AllowedKey is left untouched here, so another listed level can still bring the prompt up.
    if (auto* analytics = AnalyticsManager::Instance()) analytics->LogRateUsEvent("Later");
    answer("Later");
}

void RateUsPopUp::ButtonNoOnClick() {
    if (m_Answered) return;
    PlayerPrefs::SetInt(k_AllowedKey, 0);
    if (auto* analytics = AnalyticsManager::Instance()) analytics->LogRateUsEvent("No");
    answer("No");
}

void RateUsPopUp::ButtonYesOnClick() {
    if (m_Answered) return;
    // Checked here as well, so a direct call cannot answer before a star is chosen.
    if (auto* yes = ButtonYes.get(); yes && !yes->isInteractable()) return;
    PlayerPrefs::SetInt(k_AllowedKey, 0);
    const int stars = NumberOfStars();
    if (auto* analytics = AnalyticsManager::Instance()) analytics->LogRateUsEvent("Yes", stars);
    // Read before answer(), whose listeners could change the stars. The store page opens last,
    // once the prompt is hidden and the answer reported.
    const bool five = IsFiveStars();
    answer("Yes");
    if (five) OpenStorePage();
}

void RateUsPopUp::OpenStorePage() {
    const auto* settings = GameSettings::Instance();
    const std::string id = settings ? engine::StorePage::appIdOfUrl(settings->General.StorePageLink) : std::string();
    // The event is logged only when the page was reported as opened.
    if (!engine::StorePage::openAppPage(id)) return;
    if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent("OpenStoreURL", id, "None", 0);
}

bool FeedbackPopupOpenBasicLogic::ShouldOpen() {
    auto* storage = StorageManager::Instance();
    if (!storage) return false;
    const int level = storage->CurrentLevel();
    if (std::find(OpenOnLevels.begin(), OpenOnLevels.end(), level) == OpenOnLevels.end()) return false;
    // The HasKey test matters for level 0: an absent key would read as 0 and look as if that level
    // had already been shown.
    if (PlayerPrefs::HasKey(k_LastLevelShownKey) && PlayerPrefs::GetInt(k_LastLevelShownKey) == level) return false;
    // Asking has an effect: a true result records the level, so a second call on the same level
    // returns false. Call it only when the prompt will really be opened.
    PlayerPrefs::SetInt(k_LastLevelShownKey, level);
    return true;
}

}  // namespace VarnokSDKSlim
