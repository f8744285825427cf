#pragma once
// Two endless streams of drifting clouds: one starts at the left edge of the screen and drifts
// left, the other starts at the right edge and drifts right. A cloud that leaves the screen comes
// back behind the farthest cloud on the other side with a new height and picture.
//
// Positions are world positions, with the screen's edges at x = -/+ aspect * orthographic size.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "game/backdrop/CloudPicture.h"
#include "game/data/RangeValues.h"

namespace engine {
class Camera;
}

namespace VN::Game::Objects {

class CloudMoving;

class CloudSpawner : public engine::Component {
public:
    struct TemplatesData {
        engine::Template<VN::Game::Objects::CloudMoving> CloudMoving;
    };

    static constexpr int k_CloudsPerStream = 5;

    std::vector<CloudPicture> m_Sprites;
    // Speed of a stream, world units per second.
    VN::Game::Extensions::RangeValue m_Velocity;
    // World height of a cloud.
    VN::Game::Extensions::RangeValue m_PositionY;
    // Gap between neighbouring clouds, world units.
    VN::Game::Extensions::RangeValue m_Offset;
    // The main camera, taken when not set.
    engine::Ref<engine::Camera> m_Camera;
    TemplatesData m_TemplatesData;
    std::vector<engine::Ref<CloudMoving>> m_CloudMovings;

protected:
    // Rebuilds both streams from scratch.
    void onEnable() override;
    void update() override;
    // When the next cloud leaves the screen (it comes back with a new picture).
    double wakeUpIn() const override;

private:
    engine::Camera* FindCamera();
    void CreateStream(bool i_IsLeft, float i_HalfWidth);
    const CloudPicture& RandomPicture() const;
    void Recycle(CloudMoving& io_Cloud, float i_HalfWidth);
};

}  // namespace VN::Game::Objects
