#pragma once
// The desktop presentation of the advertising kit: while an advert shows, a full-screen panel
// with "Advertisement", a countdown ring and a close control that appears once closing is
// allowed; a strip at the bottom while a banner shows. It only draws the kit's state, so the
// adverts run the same without it.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Sprite;
class TextLabel;
}  // namespace engine

namespace VN::Game::UI {

class AdOverlay : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_Root;
    engine::Ref<engine::TextLabel> m_KindText;
    engine::Ref<engine::TextLabel> m_CountText;
    engine::Ref<engine::TextLabel> m_HintText;
    engine::Ref<engine::Sprite> m_Progress;
    engine::Ref<engine::GameObject> m_CloseButton;
    engine::Ref<engine::GameObject> m_Banner;

    // Closes the shown advert early (no reward for a rewarded video).
    void DownClose();

protected:
    void awake() override { refresh(); }
    void update() override { refresh(); }
    // Switches its parts when the kit's advert or banner changes; the texts are only drawn.
    double wakeUpIn() const override;

private:
    void refresh();
};

// Builds the overlay, the interstitial countdown (handed to the advertising manager) and the
// banner background panel under the canvas, above what was built before.
AdOverlay* BuildAdOverlay(engine::GameObject* i_Canvas);

}  // namespace VN::Game::UI
