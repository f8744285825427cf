#pragma once
// A drifting cloud: moves sideways at a constant speed and shows one cloud picture.
#include "engine/core/Component.h"

namespace VN::Game::Objects {

class CloudRenderer;
struct CloudPicture;

class CloudMoving : public engine::Component {
public:
    engine::Ref<CloudRenderer> m_SpriteRenderer;
    // World units per second; negative moves left.
    float m_Velocity = 0.f;

    // World x of the picture's left and right edges (the cloud object is unscaled).
    float LeftSide() const;
    float RightSide() const;
    float Width() const;

    // Shows i_Picture in place of the current one.
    void SetPicture(const CloudPicture& i_Picture);

protected:
    void update() override;
    // Moving only moves the picture; the spawner wakes when a cloud leaves the screen.
    double wakeUpIn() const override { return k_NeverWakes; }

private:
    double m_X = 0;
};

}  // namespace VN::Game::Objects
