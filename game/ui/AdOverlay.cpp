/*
 * Builds the advertisement layers on a canvas and keeps them in step with the ad SDK.
 * BuildAdOverlay creates the banner, the full-screen ad view and the countdown preview once, with
 * the banner, the ad view and the preview's content hidden, and stores the parts that change in
 * the AdOverlay component. refresh then reads the SDK's state and shows, hides and fills those
 * parts, while wakeUpIn reports whether their visibility is out of date. The close button only
 * passes the request to the SDK, and the view follows at the next refresh.
 */
#include "game/ui/AdOverlay.h"
#include "engine/core/WakeUp.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/display/Renderable.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/sdk/BasaltSDK.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiBuilders.h"
#include "game/frame/AdsManager.h"
#include "game/frame/ads/AdsBanner.h"
#include "game/frame/ads/AdsInterstitialPreview.h"

namespace VN::Game::UI {

using engine::Color;
using engine::eShape;
using engine::GameObject;
using engine::RectTransform;
using engine::Sprite;
using engine::TextLabel;
using engine::Vec2;
using engine::sdk::BasaltSDKAd;

using Build::fullScreen;
using Build::uiObject;
using Build::uiText;

namespace {

// Canvas units: a 1080 x 1920 reference, origin at the centre, y up.
struct OverlayLayout {
    Vec2 title{0, 560};
    Vec2 kind{0, 460};
    Vec2 ring{0, 80};
    float ringSize = 320;
    float ringThickness = 28;
    Vec2 hint{0, -230};
    Vec2 close{410, 830};
    Vec2 closeSize{150, 110};
    float bannerHeight = 150;
    Vec2 previewCount{0, -40};
};

struct OverlayPalette {
    Color panel = Color::rgb(0x06071A, 0.97f);
    Color text = Color::white();
    Color label = Color::rgb(0xB9C0FF);
    Color ringBack = Color::rgb(0x1B1F4F);
    Color ring = Color::rgb(0xFFD23F);
    Color close = Color::rgb(0x5A60A8);
    Color banner = Color::rgb(0x20245C);
    Color dim = Color::rgb(0x0A0B1E, 0.8f);
};

const OverlayLayout k_Layout;
const OverlayPalette k_Palette;

// A full-screen layer that takes every touch below it.
void blocker(GameObject* i_Object, Color i_Color) {
    auto* s = i_Object->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, i_Color);
    s->raycastTarget = true;
}

// The component sits on the host, not on Root, so hiding Root does not deactivate the object that
// carries it.
VarnokSDKSlim::AdsInterstitialPreview* buildPreview(GameObject* i_Canvas) {
    GameObject* host = fullScreen(i_Canvas, "AdsInterstitialPreview");
    GameObject* root = fullScreen(host, "Root");
    blocker(root, k_Palette.dim);
    uiText(root, "Label", {0, 160}, 56.f, k_Palette.label, "Advertisement in");
    uiText(root, "Count", k_Layout.previewCount, 180.f, k_Palette.text, "3");
    auto* preview = host->addComponent<VarnokSDKSlim::AdsInterstitialPreview>();
    root->setActive(false);
    return preview;
}

void buildBannerBgPanel(GameObject* i_Canvas) {
    // Anchor and pivot both lie on the bottom edge, so the panel, which starts with height 0,
    // grows upward when it is given a height.
    GameObject* g = uiObject(i_Canvas, "AdsBannerBgPanel", {0.5f, 0.f}, {0, 0}, {1080, 0});
    g->getComponent<RectTransform>()->setPivot({0.5f, 0.f});
    auto* image = g->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, k_Palette.banner);
    auto* panel = g->addComponent<VarnokSDKSlim::AdsBannerBgPanel>();
    panel->BannerBgPanelImage = image;
    panel->m_AdsCanvas = i_Canvas->getComponent<engine::Canvas>();
}

}  // namespace

void AdOverlay::DownClose() { BasaltSDKAd::instance().closeByUser(); }

// Tests the same three visibility states that refresh corrects: banner, ad view and close button.
// A state added to one method belongs in the other too. The close button counts only while an ad
// is showing.
double AdOverlay::wakeUpIn() const {
    const BasaltSDKAd& sdk = BasaltSDKAd::instance();
    const auto* banner = m_Banner.get();
    const auto* root = m_Root.get();
    const auto* close = m_CloseButton.get();
    const auto shown = sdk.showing();
    return engine::wakeUpWhen((banner && banner->activeSelf() != sdk.isBannerShowing()) || (root && root->activeSelf() != shown.has_value()) ||
                              (shown && close && close->activeSelf() != shown->closeAllowed));
}

void AdOverlay::refresh() {
    const BasaltSDKAd& sdk = BasaltSDKAd::instance();
    if (auto* banner = m_Banner.get(); banner && banner->activeSelf() != sdk.isBannerShowing()) banner->setActive(sdk.isBannerShowing());
    const auto shown = sdk.showing();
    auto* root = m_Root.get();
    // The banner has been handled by now, so it follows the SDK even without a root or a
    // full-screen ad.
    if (!root) return;
    if (root->activeSelf() != shown.has_value()) root->setActive(shown.has_value());
    // With no ad the view is already hidden, and its old texts can stay until the next ad
    // overwrites them.
    if (!shown) return;
    const bool rewarded = shown->kind == engine::sdk::eAdKind::RewardedVideo;
    if (auto* kind = m_KindText.get()) kind->setText(rewarded ? "Rewarded video" : "Interstitial");
    // Rounding up shows 5 for 4.2 seconds left and keeps 1 on screen until the time has fully run
    // out.
    if (auto* count = m_CountText.get()) count->setText(std::to_string(static_cast<int>(std::ceil(shown->secondsLeft))));
    // The arc shrinks with the time left: 10 of 30 seconds give 120 degrees. A duration of 0 gives
    // an empty arc instead of a division by zero.
    if (auto* ring = m_Progress.get())
        ring->arcSweepDegrees = shown->durationSeconds > 0 ? 360.f * shown->secondsLeft / shown->durationSeconds : 0.f;
    if (auto* close = m_CloseButton.get(); close && close->activeSelf() != shown->closeAllowed) close->setActive(shown->closeAllowed);
    if (auto* hint = m_HintText.get()) {
        // Only rewarded ads carry a hint, and it changes to a warning once closing is allowed
        // before the end.
        hint->setText(!rewarded ? "" : shown->closeAllowed ? "Closing now gives no reward" : "Watch to the end for your reward");
    }
}

AdOverlay* BuildAdOverlay(GameObject* i_Canvas) {
    auto* ads = VarnokSDKSlim::AdsManager::Instance();
    buildBannerBgPanel(i_Canvas);
    auto* preview = buildPreview(i_Canvas);
    // The overlay is built even when there is no ads manager; the preview is then simply not
    // registered.
    if (ads) ads->AdsInterstitialPreview = preview;

    GameObject* host = fullScreen(i_Canvas, "AdOverlay");
    auto* overlay = host->addComponent<AdOverlay>();

    // Placed at half its height, 75 of 150 units, above the bottom anchor. It is a sibling of
    // Root, so it can show while the full-screen view is hidden.
    GameObject* banner = uiObject(host, "AdBanner", {0.5f, 0.f}, {0, k_Layout.bannerHeight * 0.5f}, {1080, k_Layout.bannerHeight});
    banner->addComponent<Sprite>(eShape::RoundedRect, Vec2{1080, k_Layout.bannerHeight}, k_Palette.banner);
    uiText(banner, "Text", {0, 0}, 40.f, k_Palette.label, "Advertisement");
    banner->setActive(false);
    overlay->m_Banner = banner;

    // Root holds everything that hides with the ad, while the AdOverlay component stays on the
    // host above it, outside what refresh switches off.
    GameObject* root = fullScreen(host, "Root");
    blocker(root, k_Palette.panel);
    uiText(root, "Title", k_Layout.title, 84.f, k_Palette.text, "Advertisement");
    overlay->m_KindText = uiText(root, "Kind", k_Layout.kind, 44.f, k_Palette.label, "");
    const Vec2 ringSize{k_Layout.ringSize, k_Layout.ringSize};
    GameObject* ringBack = uiObject(root, "RingBack", {0.5f, 0.5f}, k_Layout.ring, ringSize);
    ringBack->addComponent<Sprite>(eShape::Ring, ringSize, k_Palette.ringBack)->ringThickness = k_Layout.ringThickness;
    GameObject* ring = uiObject(root, "Progress", {0.5f, 0.5f}, k_Layout.ring, ringSize);
    auto* progress = ring->addComponent<Sprite>(eShape::Ring, ringSize, k_Palette.ring);
    progress->ringThickness = k_Layout.ringThickness;
    overlay->m_Progress = progress;
    overlay->m_CountText = uiText(root, "Count", k_Layout.ring, 120.f, k_Palette.text, "");
    overlay->m_HintText = uiText(root, "Hint", k_Layout.hint, 40.f, k_Palette.label, "");

    GameObject* close = uiObject(root, "AdOverlay.DownClose", {0.5f, 0.5f}, k_Layout.close, k_Layout.closeSize);
    auto* face = close->addComponent<Sprite>(eShape::RoundedRect, k_Layout.closeSize, k_Palette.close, k_Layout.closeSize.y * 0.42f);
    face->outline = {Color::rgb(0xFFFFFF, 0.45f), 5.f};
    uiText(close, "Label", {0, 0}, 60.f, k_Palette.text, "X");
    close->addComponent<engine::Button>()->pressedScale = 0.94f;
    // The lambda holds a plain pointer to the overlay, whose host is an ancestor of this button;
    // keep the button under that host.
    close->getComponent<engine::Button>()->onClick.connectForever([overlay] { overlay->DownClose(); });
    overlay->m_CloseButton = close;
    overlay->m_Root = root;
    // Hidden once it is complete; refresh turns it on when the SDK reports an ad.
    root->setActive(false);
    return overlay;
}

}  // namespace VN::Game::UI
