/*
 * Moves and scales an element between its resting place and a place above the banner. The banner
 * events only flip m_HasBanner; wanted() works out the target from it, place() applies that
 * target, and wakeUpIn() compares against the same target to tell whether a frame is needed.
 */
#include "game/ui/BannerLift.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AdsManager.h"
#include "game/frame/ads/AdsBanner.h"

namespace VN::Game::UI {

// The resting place and scale are captured before place() first runs; read later, they could
// already be the lifted values and the element would not return.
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

bool BannerLift::wanted(engine::Vec2& o_Position, engine::Vec3& o_Scale) const {
    const auto* rect = m_Rect.get();
    if (!rect) return false;
    o_Position = m_Rest;
    o_Scale = m_RestScale;
    if (m_HasBanner)
        if (auto* canvas = engine::Canvas::canvasOf(gameObject())) {
            const float factor = canvas->scaleFactor();
            const float banner = static_cast<float>(VarnokSDKSlim::BannerHeightPixels()) / (factor > 0 ? factor : 1.f);
            const float s = m_ScaleWithBanner;
            // Pixels become canvas units, then the gap and the part below the pivot are added,
            // both scaled. A 150 pixel banner at factor 1.5 is 100 units; with gap 16, height 80,
            // pivot 0.5 and scale 1, the pivot goes to 100 + 16 + 40 = 156.
            const float lifted = banner + (m_Gap + rect->size().y * rect->pivot().y) * s;
            if (lifted > m_Rest.y || s != 1.f) {
                // An element resting higher than the lifted place keeps its height, but still
                // takes the banner scale.
                o_Position.y = std::max(m_Rest.y, lifted);
                o_Scale = m_RestScale * s;
            }
        }
    return true;
}

double BannerLift::wakeUpIn() const {
    engine::Vec2 position;
    engine::Vec3 scale;
    if (!wanted(position, scale)) return k_NeverWakes;
    return m_Rect.get()->anchoredPosition() != position || transform().localScale() != scale ? 0.0 : k_NeverWakes;
}

void BannerLift::place() {
    engine::Vec2 position;
    engine::Vec3 scale;
    if (!wanted(position, scale)) return;
    auto* rect = m_Rect.get();
    if (rect->anchoredPosition() != position) rect->setAnchoredPosition(position);
    if (transform().localScale() != scale) transform().setLocalScale(scale);
}

}  // namespace VN::Game::UI
