#pragma once
// Keeps an element clear of the advert banner at the bottom of the screen: while a banner shows,
// the element's lower edge (plus m_Gap) sits on the banner's top, at m_ScaleWithBanner.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace VN::Game::UI {

class BannerLift : public engine::Component {
public:
    engine::Ref<engine::RectTransform> m_Rect;
    // Space kept between the banner's top and the element's resting place, canvas units.
    float m_Gap = 16.f;
    // Scale while a banner shows, so the element still fits between the banner and what is above.
    float m_ScaleWithBanner = 1.f;

protected:
    void awake() override;
    void onEnable() override;
    void lateUpdate() override;
    double wakeUpIn() const override;

private:
    void place();
    // Where the element belongs now, and its scale.
    bool wanted(engine::Vec2& o_Position, engine::Vec3& o_Scale) const;
    engine::Vec2 m_Rest;
    engine::Vec3 m_RestScale = engine::Vec3::one();
    bool m_HasBanner = false;
};

}  // namespace VN::Game::UI
