/*
 * Builds two streams of clouds when enabled, then watches for clouds past the screen edge and puts
 * them back in line. onEnable() fills m_CloudMovings, update() hands its living entries to
 * Recycle(), and wakeUpIn() works out from the same edges and speeds when Recycle() next has
 * something to do. All of them need the camera's half width, so without a camera no cloud is made
 * or moved.
 */
#include "game/backdrop/CloudSpawner.h"
#include "engine/core/WakeUp.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/display/Camera.h"
#include "game/backdrop/CloudMoving.h"

namespace VN::Game::Objects {

namespace {

float halfWidthOf(const engine::Camera& i_Camera) { return i_Camera.aspect() * i_Camera.orthographicSize(); }

}  // namespace

engine::Camera* CloudSpawner::FindCamera() {
    if (!m_Camera) m_Camera = engine::Camera::main();
    return m_Camera.get();
}

const CloudPicture& CloudSpawner::RandomPicture() const {
    return m_Sprites[engine::Random::range(0, static_cast<int>(m_Sprites.size()))];
}

void CloudSpawner::onEnable() {
    // The children are copied into a local list first, so destroying them cannot disturb the loop.
    const std::vector<engine::GameObject*> children = transform().children();
    for (engine::GameObject* child : children) engine::destroy(child);
    m_CloudMovings.clear();

    if (m_Sprites.empty() || !m_TemplatesData.CloudMoving) {
        engine::Log::warn("CloudSpawner '" + gameObject().name + "': no cloud pictures or no cloud template, no clouds made");
        return;
    }
    engine::Camera* camera = FindCamera();
    if (!camera) {
        engine::Log::warn("CloudSpawner '" + gameObject().name + "': no camera, no clouds made");
        return;
    }
    const float halfWidth = halfWidthOf(*camera);
    CreateStream(true, halfWidth);
    CreateStream(false, halfWidth);
}

void CloudSpawner::CreateStream(bool i_IsLeft, float i_HalfWidth) {
    // The running edge from which the next cloud is placed. With half width 3, gap 1 and centred
    // clouds 2 wide, the left stream goes from -3 to -2, centres its first cloud at -1, and
    // carries on from that cloud's right side at 0.
    float edge = i_IsLeft ? -i_HalfWidth : i_HalfWidth;
    // Drawn once per stream: its clouds share one speed, so the gaps between them do not change as
    // they drift.
    const float velocity = m_Velocity.Value();
    for (int i = 0; i < k_CloudsPerStream; ++i) {
        CloudMoving* cloud = m_TemplatesData.CloudMoving(&gameObject());
        if (!cloud) continue;
        cloud->transform().setPosition({0.f, m_PositionY.Value(), 0.f});
        cloud->transform().setRotation(0.f);
        m_CloudMovings.emplace_back(cloud);
        // The picture goes on before Width() and the sides are read, because the placement below
        // works from those measurements.
        cloud->SetPicture(RandomPicture());
        cloud->m_Velocity = i_IsLeft ? -velocity : velocity;

        const float gap = m_Offset.Value();
        edge += i_IsLeft ? gap : -gap;
        const float halfCloud = cloud->Width() * 0.5f;
        const float x = i_IsLeft ? edge + halfCloud : edge - halfCloud;
        const engine::Vec3 position = cloud->transform().position();
        cloud->transform().setPosition({x, position.y, position.z});
        edge = i_IsLeft ? cloud->RightSide() : cloud->LeftSide();
    }
}

void CloudSpawner::update() {
    const engine::Camera* camera = FindCamera();
    if (!camera) return;
    const float halfWidth = halfWidthOf(*camera);
    for (const auto& ref : m_CloudMovings)
        if (CloudMoving* cloud = ref.get()) Recycle(*cloud, halfWidth);
}

double CloudSpawner::wakeUpIn() const {
    const engine::Camera* camera = m_Camera.get();
    // This method is const and cannot call FindCamera(). Returning 0 leaves no wait before
    // update() looks for a camera.
    if (!camera) return 0;
    const float halfWidth = halfWidthOf(*camera);
    double soonest = k_NeverWakes;
    for (const auto& ref : m_CloudMovings) {
        const CloudMoving* cloud = ref.get();
        if (!cloud || cloud->m_Velocity == 0.f) continue;
        // Distance left until the trailing side passes the edge. A right side at 1, half width 3
        // and velocity -0.5 give 4 units, or 8 seconds.
        const double distance = cloud->m_Velocity < 0.f ? cloud->RightSide() + halfWidth : halfWidth - cloud->LeftSide();
        soonest = std::min(soonest, std::max(0.0, distance) / std::fabs(double(cloud->m_Velocity)) + engine::k_WakeSlack);
    }
    return soonest;
}

// Each placement looks at the clouds as they are at that moment, so two clouds leaving in the
// same frame queue up one behind the other.
void CloudSpawner::Recycle(CloudMoving& io_Cloud, float i_HalfWidth) {
    float x = 0.f;
    if (io_Cloud.m_Velocity < 0.f && io_Cloud.RightSide() < -i_HalfWidth) {
        // The search covers both streams and starts at 0, so the result is never left of the
        // centre. With the farthest right side at 9, gap 1 and width 2, the cloud is centred at
        // 11.
        float farthest = 0.f;
        for (const auto& ref : m_CloudMovings)
            if (const CloudMoving* other = ref.get()) farthest = std::max(farthest, other->RightSide());
        x = farthest + m_Offset.Value() + io_Cloud.Width() * 0.5f;
    } else if (io_Cloud.m_Velocity > 0.f && io_Cloud.LeftSide() > i_HalfWidth) {
        float farthest = 0.f;
        for (const auto& ref : m_CloudMovings)
            if (const CloudMoving* other = ref.get()) farthest = std::min(farthest, other->LeftSide());
        x = farthest - m_Offset.Value() - io_Cloud.Width() * 0.5f;
    } else {
        // Still on screen, drifting towards it, or standing still: height and picture stay as they
        // are.
        return;
    }
    io_Cloud.transform().setPosition({x, m_PositionY.Value(), 0.f});
    io_Cloud.SetPicture(RandomPicture());
}

}  // namespace VN::Game::Objects
