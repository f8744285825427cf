#include "game/meta/claw/ClawRig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/display/LineDrawer.h"
#include "engine/display/Renderable.h"
#include "engine/ui/Button.h"
#include "game/frame/GameConfig.h"
#include "game/frame/SoundManager.h"
#include "game/meta/claw/ScreenGochaMachine.h"

namespace VN::Game::Meta::Gocha {

namespace {
const VarnokSDKSlim::GochaData& gocha() { return VarnokSDKSlim::GameConfig::Instance()->GochaData; }
constexpr float k_MinLength = 1.f;
constexpr int k_RopeOrder = 10;
constexpr int k_RopeOrderUnderPopup = 1;
}  // namespace

// ------------------------------------------------------------------------------ the claw

void GrapplerController::SetRef() {
    m_DynamicObjects = {m_RootBody, m_LeftClawBody, m_RightClawBody};
    m_StartAnchorpos.clear();
    m_StartRotation.clear();
    m_StartMass.clear();
    for (auto& r : m_DynamicObjects) {
        auto* body = r.get();
        m_StartAnchorpos.push_back(body ? body->transform().localPosition().xy() : engine::Vec2{});
        m_StartRotation.push_back(body ? body->transform().localRotation() : 0.f);
        m_StartMass.push_back(body ? body->mass() : 0.f);
    }
}

void GrapplerController::onEnable() {
    m_Carrying = false;
    m_Direction = eDirection::None;
    m_State = State::Idle;
    m_OnPilot = false;
    setRopeLength(k_MinLength);
    if (auto* rope = m_RopeLine.get()) rope->sortingOrder = k_RopeOrder;
    for (size_t i = 0; i < m_DynamicObjects.size(); ++i) {
        auto* body = m_DynamicObjects[i].get();
        if (!body) continue;
        body->setSimulated(false);
        body->setBodyType(engine::eBodyType::Dynamic);
        body->transform().setLocalPosition({m_StartAnchorpos[i].x, m_StartAnchorpos[i].y, body->transform().localPosition().z});
        body->transform().setLocalRotation(m_StartRotation[i]);
        body->setVelocity({0, 0});
        body->setAngularVelocity(0);
        body->setMass(m_StartMass[i]);
    }
    holdOpen(true);
    using Screen = ScreenGochaMachine;
    m_Connections += MotorController::OnEndPointReachedListerners.connect([this] { endPointReachedCallback(); });
    m_Connections += Screen::OnPlayStartListeners.connect([this] { playStartCallback(); });
    m_Connections += Screen::OnPlayRestartListeners.connect([this] { playRestartCallback(); });
    m_Connections += Screen::OnScreenOpen.connect([this] {
        if (auto* rope = m_RopeLine.get()) rope->sortingOrder = k_RopeOrderUnderPopup;
    });
    m_Connections += Screen::OnScreenClose.connect([this] {
        if (auto* rope = m_RopeLine.get()) rope->sortingOrder = k_RopeOrder;
    });
}

void GrapplerController::onDisable() {
    stopRoutine(m_GrabSequence);
    stopRoutine(m_OpenSequence);
}

void GrapplerController::playStartCallback() {
    for (auto& r : m_DynamicObjects)
        if (auto* body = r.get()) body->setSimulated(true);
    applyMasses(1.f);
}

void GrapplerController::playRestartCallback() {
    if (isRoutineRunning(m_OpenSequence)) {
        stopRoutine(m_OpenSequence);
        for (auto* half : {m_LeftClawBody.get(), m_RightClawBody.get()})
            if (half) half->setBodyType(engine::eBodyType::Dynamic);
    }
    stopRoutine(m_GrabSequence);
    carry(false);
    m_State = State::Idle;
    m_Direction = eDirection::None;
    m_OnPilot = false;
    applyMasses(1.f);
    holdOpen(true);
}

void GrapplerController::applyMasses(float i_Factor) {
    for (size_t i = 0; i < m_DynamicObjects.size() && i < m_StartMass.size(); ++i)
        if (auto* body = m_DynamicObjects[i].get()) body->setMass(m_StartMass[i] * i_Factor);
}

void GrapplerController::holdOpen(bool i_Hold) {
    // The left half closes turning counter-clockwise, the right one clockwise.
    if (auto* left = m_LeftHinge.get()) left->setMotor(i_Hold, -90.f, k_HoldOpenTorque);
    if (auto* right = m_RightHinge.get()) right->setMotor(i_Hold, 90.f, k_HoldOpenTorque);
}

void GrapplerController::grip(float i_Factor) {
    if (auto* left = m_LeftHinge.get()) left->setMotor(true, 120.f, k_GripTorque * i_Factor);
    if (auto* right = m_RightHinge.get()) right->setMotor(true, -120.f, k_GripTorque * i_Factor);
}

void GrapplerController::setRopeLength(float i_Length) {
    m_Length = i_Length;
    if (auto* joint = m_DistanceJoint.get()) joint->setDistance(i_Length);
}

void GrapplerController::TryCatch() {
    if (m_OnPilot) return;
    m_Direction = eDirection::Down;
    m_OnPilot = true;
    OnStartCatchListeners.raise();
}

void GrapplerController::update() {
    if (m_OnPilot) Pull(m_Direction);
    if (m_Carrying) followCarriage();
}

void GrapplerController::carry(bool i_Carry) {
    m_Carrying = i_Carry;
    m_LiftTime = 0;
    if (auto* head = m_RootBody.get()) {
        head->setBodyType(i_Carry ? engine::eBodyType::Kinematic : engine::eBodyType::Dynamic);
        head->setVelocity({0, 0});
    }
}

void GrapplerController::followCarriage() {
    auto* head = m_RootBody.get();
    auto* carriage = m_CarriageBody.get();
    const float dt = engine::Time::deltaTime();
    if (!head || !carriage || dt <= 0) return;
    const engine::Vec2 end = carriage->position() - engine::Vec2{0, k_RopeBelowCarriage + m_Length};
    head->setVelocity((end - head->position()) * (1.f / dt));
}

void GrapplerController::Pull(eDirection i_Direction) {
    const float maxLength = std::max(k_MinLength, gocha().Grappler.MaxLength);
    float speed = gocha().Grappler.VerticalMoveSpeed;
    if (i_Direction == eDirection::Up) {
        m_LiftTime += engine::Time::deltaTime();
        speed *= std::min(1.f, m_LiftTime / k_LiftRampTime);
    }
    const float length =
        std::clamp(m_Length + speed * engine::Time::deltaTime() * static_cast<float>(directionSign(i_Direction)), k_MinLength, maxLength);
    if (length == k_MinLength && i_Direction == eDirection::Up) {
        m_State = State::Idle;
        m_Direction = eDirection::None;
        OnStopCatchListeners.raise();
    } else if (length == maxLength && i_Direction == eDirection::Down) {
        startGrabbing();
    }
    setRopeLength(length);
}

void GrapplerController::onCollisionEnter2D(const engine::Collision2D& i_Collision) {
    // Only the claw body's own contacts on the way down start a grab.
    if (!i_Collision.collider || i_Collision.collider->attachedBody() != m_RootBody.get()) return;
    if (m_Direction != eDirection::Down || !m_OnPilot) return;
    const bool egg = (i_Collision.otherCollider && engine::CompareTag(i_Collision.otherCollider->gameObject(), TagName(eTags::Eggs))) ||
                     (i_Collision.otherBody && engine::CompareTag(i_Collision.otherBody->gameObject(), TagName(eTags::Eggs)));
    if (egg) startGrabbing();
}

void GrapplerController::startGrabbing() {
    if (m_State == State::Catching) return;
    m_Direction = eDirection::None;
    m_State = State::Catching;
    m_GrabSequence = startRoutine(grabSequence());
}

engine::Routine GrapplerController::grabSequence() {
    OnStartGrabbingListeners.raise();
    // The rope holds; the halves stay open until the claw has come to rest on the heap (or the
    // floor), then close under their own weight.
    bool closing = false;
    for (float t = 0; t < 1.f;) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        auto* head = m_RootBody.get();
        if (!closing && (!head || std::abs(head->velocity().y) < 0.3f)) {
            closing = true;
            // The rope takes the claw's weight again (a little up), so the fingers are free to
            // swing in rather than carry the claw on their tips.
            if (auto* carriage = m_CarriageBody.get(); head && carriage) {
                const engine::Vec2 hook = carriage->position() - engine::Vec2{0, k_RopeBelowCarriage};
                setRopeLength(std::max(k_MinLength, (hook - head->position()).length() - 0.06f));
            }
            grip();
        }
    }
    if (!closing) grip();
    applyMasses(k_GrabMassFactor);
    // Heavier halves squeeze harder.
    grip(k_GrabMassFactor);
    OnPostGrabbingListeners.raise();
    // The rope's end starts where the claw rests, so taking hold of it is no jerk.
    if (auto* head = m_RootBody.get(); auto* carriage = m_CarriageBody.get()) {
        if (head && carriage) setRopeLength(std::max(k_MinLength, (carriage->position() - engine::Vec2{0, k_RopeBelowCarriage} - head->position()).length()));
    }
    carry(true);
    m_Direction = eDirection::Up;
}

void GrapplerController::endPointReachedCallback() {
    stopRoutine(m_OpenSequence);
    m_OpenSequence = startRoutine(openSequence());
}

engine::Routine GrapplerController::openSequence() {
    auto* head = m_RootBody.get();
    struct Half {
        engine::RigidBody2D* body;
        engine::RevoluteJoint2D* hinge;
        float from;
    };
    std::vector<Half> halves;
    for (auto [body, hinge] : {std::pair{m_LeftClawBody.get(), m_LeftHinge.get()}, std::pair{m_RightClawBody.get(), m_RightHinge.get()}}) {
        if (!body) continue;
        body->setBodyType(engine::eBodyType::Kinematic);
        body->setVelocity({0, 0});
        body->setAngularVelocity(0);
        halves.push_back({body, hinge, hinge ? hinge->jointAngle() : 0.f});
    }
    OnCatchRelasedListeners.raise();
    float t = 0;
    while (t < k_OpenTime) {
        co_await engine::NextFrame{};
        t = std::min(k_OpenTime, t + engine::Time::deltaTime());
        const float k = t / k_OpenTime;
        for (Half& h : halves) {
            if (!head || !h.hinge) continue;
            // The half turns about its hinge, which stays on the claw body.
            const engine::Vec2 hingeAt = head->transform().localPosition().xy() + h.hinge->connectedAnchor;
            h.body->transform().setLocalPosition({hingeAt.x, hingeAt.y, h.body->transform().localPosition().z});
            h.body->transform().setLocalRotation(head->transform().localRotation() + h.from * (1.f - k));
        }
    }
    for (Half& h : halves) h.body->setBodyType(engine::eBodyType::Dynamic);
    holdOpen(true);
    // Let go of the rope's end only once the claw stands still over the chute.
    if (head) head->setVelocity({0, 0});
    carry(false);
}

void GrapplerController::lateUpdate() {
    auto* rope = m_RopeLine.get();
    auto* head = m_RootBody.get();
    auto* carriage = m_CarriageBody.get();
    if (!rope || !head || !carriage) return;
    const engine::Transform& space = rope->transform();
    m_LineVerteces[0] = space.inverseTransformPoint(head->transform().position().xy());
    const engine::Vec2 top = carriage->transform().position().xy();
    const engine::Vec2 below = space.inverseTransformPoint(top) - engine::Vec2{0, k_RopeBelowCarriage};
    m_LineVerteces[1] = below;
    rope->setPositions({m_LineVerteces[0], m_LineVerteces[1]});
}

// ---------------------------------------------------------------------------- the carriage

engine::GameObject* MotorController::carriage() const {
    if (auto* g = m_MovingTransform.get()) return g;
    return gameObject().find("Base");
}

void MotorController::SetRef() {
    if (auto* c = carriage()) m_StartAnchorpos = c->transform().localPosition().xy();
}

float MotorController::X() const {
    auto* c = carriage();
    return c ? c->transform().localPosition().x : 0.f;
}

void MotorController::onEnable() {
    if (auto* c = carriage()) c->transform().setLocalPosition({m_StartAnchorpos.x, m_StartAnchorpos.y, 0});
    m_OnPilot = false;
    m_Direction = eDirection::None;
    m_Connections += GrapplerController::OnStartCatchListeners.connect([this] {
        m_OnPilot = true;
        m_Direction = eDirection::None;
    });
    m_Connections += GrapplerController::OnStopCatchListeners.connect([this] {
        m_Direction = eDirection::Left;
        m_OnEndPointReachedListerners = 0;
        stopRoutine(m_Return);
        m_Return = startRoutine(returnSequence());
    });
    m_Connections += ScreenGochaMachine::OnPlayRestartListeners.connect([this] {
        stopRoutine(m_Return);
        m_OnPilot = false;
    });
}

void MotorController::Move(int i_Direction) {
    if (m_OnPilot) return;
    move(i_Direction);
}

void MotorController::move(int i_Direction) {
    auto* c = carriage();
    if (!c) return;
    const float half = m_RectSizeDelta.x * 0.5f;
    const float x =
        std::clamp(X() + gocha().Motor.HorizontalMoveSpeed * engine::Time::deltaTime() * static_cast<float>(i_Direction), -half, half);
    c->transform().setLocalPosition({x, 0, c->transform().localPosition().z});
}

void MotorController::update() {
    // The way back is the return glide's; the end point counts once per return, when it lands.
}

engine::Routine MotorController::returnSequence() {
    co_await engine::Seconds{k_ReturnPause};
    const float from = X();
    const float to = -0.5f * m_RectSizeDelta.x;
    const float time = std::max(0.3f, std::abs(to - from) / k_ReturnSpeed);
    for (float t = 0; t < time;) {
        co_await engine::NextFrame{};
        t = std::min(time, t + engine::Time::deltaTime());
        const float k = t / time;
        const float eased = k * k * (3.f - 2.f * k);
        if (auto* c = carriage()) c->transform().setLocalPosition({from + (to - from) * eased, 0, c->transform().localPosition().z});
    }
    if (m_OnEndPointReachedListerners <= 0) {
        ++m_OnEndPointReachedListerners;
        OnEndPointReachedListerners.raise();
    }
}

void MotorController::OnStart(float i_Time) {
    m_OnPilot = true;
    startRoutine(slideSequence(i_Time));
}

engine::Routine MotorController::slideSequence(float i_Time) {
    const float from = X();
    const float to = -0.5f * m_RectSizeDelta.x;
    float t = 0;
    while (t < i_Time) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        if (auto* c = carriage()) c->transform().setLocalPosition({from + (to - from) * std::min(1.f, t / i_Time), 0, 0});
    }
}

// --------------------------------------------------------------------------------- the eggs

void GochaEggs::Init(engine::Vec2 i_Position) {
    m_Catched = false;
    gameObject().setActive(true);
    transform().setLocalPosition({i_Position.x, i_Position.y, transform().localPosition().z});
    transform().setLocalRotation(0);
    if (auto* body = Body.get()) {
        body->setSimulated(true);
        body->setVelocity({0, 0});
        body->setAngularVelocity(0);
    }
}

void GochaEggs::onTriggerEnter2D(engine::Collider2D& i_Other) {
    if (m_Catched || !i_Other.isTrigger) return;
    m_Catched = true;
    OnEggCatchedListeners.raise(this);
    startRoutine(hideSequence());
}

engine::Routine GochaEggs::hideSequence() {
    co_await engine::RealSeconds{k_HideDelay};
    gameObject().setActive(false);
}

// ------------------------------------------------------------------------------ the controls

void GochaButtons::onEnable() {
    m_Button = getComponent<engine::Button>();
    m_Icon.clear();
    std::vector<engine::Renderable*> images;
    gameObject().getComponentsInChildren<engine::Renderable>(images, true);
    for (auto* r : images) m_Icon.emplace_back(r);
    m_IsPressed = false;
    deactivate();
    m_Connections += GrapplerController::OnStartCatchListeners.connect([this] { deactivate(); });
    m_Connections += ScreenGochaMachine::OnPlayStartListeners.connect([this] { activate(); });
    // After a restart the controls wait for the next play, so no catch happens without a ticket.
    m_Connections += ScreenGochaMachine::OnPlayRestartListeners.connect([this] { deactivate(); });
    if (auto* button = m_Button.get()) {
        m_Connections += button->onPress.connect([this] { touchDownCallback(); });
        m_Connections += button->onRelease.connect([this] { touchUpCallback(); });
    }
}

void GochaButtons::onDisable() { m_IsPressed = false; }

bool GochaButtons::IsInteractable() const {
    auto* button = m_Button.get();
    return button && button->interactable();
}

void GochaButtons::activate() {
    for (size_t i = 1; i < m_Icon.size(); ++i)
        if (auto* r = m_Icon[i].get()) r->setColor(r->color().withAlpha(1.f));
    if (auto* button = m_Button.get()) button->setInteractable(true);
}

void GochaButtons::deactivate() {
    for (size_t i = 1; i < m_Icon.size(); ++i)
        if (auto* r = m_Icon[i].get()) r->setColor(r->color().withAlpha(0.5f));
    if (auto* button = m_Button.get()) button->setInteractable(false);
}

void GochaButtons::touchDownCallback() {
    if (!IsInteractable()) return;
    VarnokSDKSlim::SoundManager::Instance()->PlayUIClickSound();
    OnClick.raise();
    m_IsPressed = true;
}

// A release always ends the hold, so a control let go while inactive does not keep pushing
// the carriage once it is active again.
void GochaButtons::touchUpCallback() { m_IsPressed = false; }

void GochaButtons::update() {
    if (m_IsPressed) OnPress.raise();
}

}  // namespace VN::Game::Meta::Gocha
