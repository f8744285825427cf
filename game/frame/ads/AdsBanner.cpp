/*
 * Works out the banner's pixel height from screen density and height, then uses it to size a
 * background panel and to answer layout queries in canvas units. The panel follows the global
 * banner callbacks while the help service follows the manager's shown and hidden events, so each
 * keeps its own shown flag. The panel also watches the screen size and repeats its shown step when
 * that changes under a visible banner.
 */
#include "game/frame/ads/AdsBanner.h"
#include "engine/core/WakeUp.h"

#include <cmath>
#include <utility>

#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsManager.h"
#include "game/frame/RemoteSettings.h"

namespace VarnokSDKSlim {

int BannerHeightPixels(float i_Dpi, int i_ScreenHeightPixels) {
    const float s = i_Dpi / 160.f;
    const float h = static_cast<float>(i_ScreenHeightPixels);
    // Both limits are inclusive. At 320 dpi s is 2, so a screen 1280 pixels high stays under the
    // 1440 limit, takes 50 units and gives 100 pixels.
    const float units = h <= 400.f * s ? 32.f : h <= 720.f * s ? 50.f : 90.f;
    return static_cast<int>(std::lround(s * units));
}

int BannerHeightPixels() { return BannerHeightPixels(engine::Screen::dpi(), engine::Screen::height()); }

// ------------------------------------------------------------------------- AdsBannerBgPanel

void AdsBannerBgPanel::awake() {
    if (!m_Rect) m_Rect = getComponent<engine::RectTransform>();
    // Done before the early returns, so the image is hidden even without a manager or when the
    // panel is not wanted.
    setImageVisible(false);
    auto* ads = AdsManager::Instance();
    if (!ads) return;
    const bool wanted = ads->ShowDummyBgPanel || (AdsManagerBase::s_IsDesignMode && ads->ShowDummyBgPanelEditor);
    if (!wanted) return;
    m_ShownId = AdsManagerBase::BannerEventsGlobal.ShownEvent.Add([this](const std::string&) { bannerShownCallback(); });
    m_HiddenId = AdsManagerBase::BannerEventsGlobal.HiddenEvent.Add([this](const std::string&) { bannerHiddenCallback(); });
    m_RemoteConfigConnection = RemoteSettingsManager::OnFirebaseRemotConfigUpdated.connect([](bool) {});
}

AdsBannerBgPanel::~AdsBannerBgPanel() { unsubscribe(); }

void AdsBannerBgPanel::onDestroy() { unsubscribe(); }

void AdsBannerBgPanel::unsubscribe() {
    // List ids start at 1, so the 0 left by the exchange matches no callback. This lets onDestroy
    // and the destructor both run the method, and covers a panel that never subscribed. The
    // callbacks capture this, so they must be removed before the object goes.
    AdsManagerBase::BannerEventsGlobal.ShownEvent.Remove(std::exchange(m_ShownId, 0));
    AdsManagerBase::BannerEventsGlobal.HiddenEvent.Remove(std::exchange(m_HiddenId, 0));
    m_RemoteConfigConnection.disconnect();
}

void AdsBannerBgPanel::setImageVisible(bool i_Visible) {
    if (auto* image = BannerBgPanelImage.get()) image->visible = i_Visible;
}

void AdsBannerBgPanel::bannerShownCallback() {
    m_IsBannerShown = true;
    setImageVisible(true);
    if (auto* rect = m_Rect.get()) {
        const auto* canvas = m_AdsCanvas.get();
        const float scale = canvas ? canvas->scaleFactor() : 1.f;
        // Pixels divided by the canvas scale give canvas units: 100 pixels at scale 2 become 50. A
        // missing canvas or a scale of 0 or less counts as 1.
        const float height = static_cast<float>(BannerHeightPixels()) / (scale > 0 ? scale : 1.f);
        rect->setSizeDelta({rect->sizeDelta().x, height});
    }
    StateUpdatedListeners.raise();
}

void AdsBannerBgPanel::bannerHiddenCallback() {
    m_IsBannerShown = false;
    setImageVisible(false);
    StateUpdatedListeners.raise();
}

double AdsBannerBgPanel::wakeUpIn() const {
    // Keep this condition the same as the test in update, which clears it by storing the new size.
    return engine::wakeUpWhen(engine::Screen::width() != m_OldWidth || engine::Screen::height() != m_Oldheight);
}

void AdsBannerBgPanel::update() {
    if (engine::Screen::width() == m_OldWidth && engine::Screen::height() == m_Oldheight) return;
    m_OldWidth = engine::Screen::width();
    m_Oldheight = engine::Screen::height();
    // Repeating the shown step recomputes the height and raises StateUpdatedListeners again,
    // although the panel was already visible.
    if (m_IsBannerShown) bannerShownCallback();
}

// ------------------------------------------------------------------------ BannerHelpManager

void BannerHelpManager::onEnable() {
    m_Connections += AdsManagerBase::OnBannerShown.connect([this] { m_IsHaveBanner = true; });
    m_Connections += AdsManagerBase::OnBannerHidden.connect([this] { m_IsHaveBanner = false; });
}

float BannerHelpManager::GetBannerSize(const engine::Canvas& i_Canvas) const {
    if (!m_IsHaveBanner) return 0;
    const float scale = i_Canvas.scaleFactor();
    return static_cast<float>(BannerHeightPixels()) / (scale > 0 ? scale : 1.f);
}

}  // namespace VarnokSDKSlim
