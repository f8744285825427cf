#include "game/ui/BannerLift.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsManager.h"
#include "game/frame/ads/AdsBanner.h"

namespace VN::Game::UI {

void BannerLift::awake() {
    if (!m_Rect) m_Rect = getComponent<engine::RectTransform>();
    if (auto* rect = m_Rect.get()) m_Rest = rect->anchoredPosition();
    m_RestScale = transform().localScale();
}

void BannerLift::onEnable() {
    m_Connections += VarnokSDKSlim::AdsManagerBase::OnBannerShown.connect([this] { m_HasBanner = true; });
    m_Connections += VarnokSDKSlim::AdsManagerBase::OnBannerHidden.connect([this] { m_HasBanner = false; });
    place();
}

// The banner's height follows the screen, so the place is kept up to date every frame.
void BannerLift::lateUpdate() { place(); }

void BannerLift::place() {
    auto* rect = m_Rect.get();
    if (!rect) return;
    engine::Vec2 wanted = m_Rest;
    engine::Vec3 scale = m_RestScale;
    if (m_HasBanner)
        if (auto* canvas = engine::Canvas::canvasOf(gameObject())) {
            const float factor = canvas->scaleFactor();
            const float banner = static_cast<float>(VarnokSDKSlim::BannerHeightPixels()) / (factor > 0 ? factor : 1.f);
            const float s = m_ScaleWithBanner;
            const float lifted = banner + (m_Gap + rect->size().y * rect->pivot().y) * s;
            if (lifted > m_Rest.y || s != 1.f) {
                wanted.y = std::max(m_Rest.y, lifted);
                scale = m_RestScale * s;
            }
        }
    if (rect->anchoredPosition() != wanted) rect->setAnchoredPosition(wanted);
    if (transform().localScale() != scale) transform().setLocalScale(scale);
}

}  // namespace VN::Game::UI
