/*
 * Runs one claw play as a chain of static events and fixed physics steps. TryCatch locks the
 * carriage and lowers the rope until an egg is touched or the rope is fully out; the claw then
 * settles, closes and is lifted. The fully raised claw starts the carriage's glide to the left
 * end, and arrival there opens the claw. Both controllers stay on pilot from the catch until a
 * restart or a new enable, which gives one catch per play. Player input is collected per frame,
 * while rope and carriage move in the physics steps.
 */
#include "game/meta/claw/ClawRig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/display/LineDrawer.h"
#include "engine/display/Renderable.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerInput.h"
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
    // A missing body still gets an entry in the start lists. onEnable and applyMasses use one
    // index across all four lists, so they must keep the same order and length.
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
    m_Grabbing = false;
    m_Opening = false;
    m_OpeningHalves.clear();
    m_Direction = eDirection::None;
    m_State = State::Idle;
    m_OnPilot = false;
    setRopeLength(k_MinLength);
    if (auto* rope = m_RopeLine.get()) rope->sortingOrder = k_RopeOrder;
    for (size_t i = 0; i < m_DynamicObjects.size(); ++i) {
        auto* body = m_DynamicObjects[i].get();
        if (!body) continue;
        // Bodies are put back with their physics off and stay that way until playStartCallback, so
        // the claw does not fall or swing before a play begins.
        body->setSimulated(false);
        body->setBodyType(engine::eBodyType::Dynamic);
        body->transform().setLocalPosition({m_StartAnchorpos[i].x, m_StartAnchorpos[i].y, body->transform().localPosition().z});
        body->transform().setLocalRotation(m_StartRotation[i]);
        body->setVelocity({0, 0});
        body->setAngularVelocity(0);
        body->setMass(m_StartMass[i]);
    }
    // The hinge motors are set after the bodies have their start poses and masses back, so the
    // claw waits with open halves.
    holdOpen(true);
    using Screen = ScreenGochaMachine;
    if (auto* world = engine::PhysicsWorld2D::Of(gameObject()))
        m_Connections += world->FixedStepListeners.connect([this](float i_Seconds) { fixedStep(i_Seconds); });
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
    m_Grabbing = false;
    m_Opening = false;
    m_OpeningHalves.clear();
}

void GrapplerController::playStartCallback() {
    for (auto& r : m_DynamicObjects)
        if (auto* body = r.get()) body->setSimulated(true);
    applyMasses(1.f);
}

// Ends a play at whatever stage it is in. Rope length and body poses are left as they are;
// onEnable is what resets those.
void GrapplerController::playRestartCallback() {
    // During an opening the halves are kinematic and would ignore the hinge motors, so they become
    // dynamic again before the opening is forgotten.
    if (m_Opening) {
        for (auto* half : {m_LeftClawBody.get(), m_RightClawBody.get()})
            if (half) half->setBodyType(engine::eBodyType::Dynamic);
    }
    m_Opening = false;
    m_OpeningHalves.clear();
    m_Grabbing = false;
    carry(false);
    m_State = State::Idle;
    m_Direction = eDirection::None;
    m_OnPilot = false;
    applyMasses(1.f);
    holdOpen(true);
}

void GrapplerController::applyMasses(float i_Factor) {
    // Scales the recorded start masses, not the present ones, so calls do not add up: a factor of
    // 2 followed by 1 gives the start mass again.
    for (size_t i = 0; i < m_DynamicObjects.size() && i < m_StartMass.size(); ++i)
        if (auto* body = m_DynamicObjects[i].get()) body->setMass(m_StartMass[i] * i_Factor);
}

void GrapplerController::holdOpen(bool i_Hold) {
    // The left half closes turning counter-clockwise, the right one clockwise.
    const float torque = gocha().Grappler.HoldOpenTorque;
    if (auto* left = m_LeftHinge.get()) left->setMotor(i_Hold, -90.f, torque);
    if (auto* right = m_RightHinge.get()) right->setMotor(i_Hold, 90.f, torque);
}

void GrapplerController::grip(float i_Factor) {
    const auto& g = gocha().Grappler;
    // The signs are opposite to those in holdOpen, so a positive GripSpeed turns the halves
    // towards each other. i_Factor changes the torque alone: a torque of 10 with factor 1.5
    // becomes 15 at the same speed.
    if (auto* left = m_LeftHinge.get()) left->setMotor(true, g.GripSpeed, g.GripTorque * i_Factor);
    if (auto* right = m_RightHinge.get()) right->setMotor(true, -g.GripSpeed, g.GripTorque * i_Factor);
}

void GrapplerController::setRopeLength(float i_Length) {
    // The length is kept here as well as in the joint, because Pull continues from it and
    // followCarriage places the claw by it.
    m_Length = i_Length;
    if (auto* joint = m_DistanceJoint.get()) joint->setDistance(i_Length);
}

void GrapplerController::TryCatch() {
    // The flag outlasts the catch itself, so further taps do nothing until playRestartCallback or
    // onEnable clears it.
    if (m_OnPilot) return;
    m_Direction = eDirection::Down;
    m_OnPilot = true;
    OnStartCatchListeners.raise();
}

// The order matters: followCarriage comes last so that it uses the rope length Pull has just set.
// A running grab keeps Pull from moving the rope, and an opening that finishes here ends the carry
// before followCarriage is reached.
void GrapplerController::fixedStep(float i_Seconds) {
    if (m_Opening) openStep(i_Seconds);
    if (m_Grabbing)
        grabStep(i_Seconds);
    else if (m_OnPilot && m_Direction != eDirection::None)
        Pull(m_Direction, i_Seconds);
    if (m_Carrying) followCarriage(i_Seconds);
}

void GrapplerController::carry(bool i_Carry) {
    m_Carrying = i_Carry;
    // The lift ramp in Pull counts from this moment, so each carry begins with a slow lift.
    m_LiftTime = 0;
    if (auto* head = m_RootBody.get()) {
        head->setBodyType(i_Carry ? engine::eBodyType::Kinematic : engine::eBodyType::Dynamic);
        head->setVelocity({0, 0});
    }
}

void GrapplerController::followCarriage(float i_Seconds) {
    auto* head = m_RootBody.get();
    auto* carriage = m_CarriageBody.get();
    if (!head || !carriage || i_Seconds <= 0) return;
    // Where the rope's end is at the end of this step: the carriage moves with its own velocity.
    const engine::Vec2 carriageNext = carriage->position() + carriage->velocity() * i_Seconds;
    const engine::Vec2 end = carriageNext - engine::Vec2{0, k_RopeBelowCarriage + m_Length};
    // The velocity is chosen to cover the whole gap in one step: 0.05 units in 0.02 s gives 2.5
    // units a second. The early return above keeps a zero step out of this division.
    head->setVelocity((end - head->position()) * (1.f / i_Seconds));
}

void GrapplerController::Pull(eDirection i_Direction, float i_Seconds) {
    // std::clamp needs its lower bound not to exceed the upper one, so a configured maximum below
    // k_MinLength is raised to it.
    const float maxLength = std::max(k_MinLength, gocha().Grappler.MaxLength);
    float speed = gocha().Grappler.VerticalMoveSpeed;
    if (i_Direction == eDirection::Up) {
        m_LiftTime += i_Seconds;
        const float ramp = gocha().Grappler.LiftRampTime;
        // Speed grows linearly over the ramp: with a ramp of 0.5 s, 0.1 s into the lift gives a
        // fifth of full speed. A ramp of zero or less means full speed at once.
        if (ramp > 0) speed *= std::min(1.f, m_LiftTime / ramp);
    }
    const float length = std::clamp(m_Length + speed * i_Seconds * static_cast<float>(directionSign(i_Direction)), k_MinLength, maxLength);
    setRopeLength(length);
    // Comparing floats with == works because clamp returns the bound itself. At length 2.98, speed
    // 3 and a step of 0.02 s, the sum of 3.04 becomes exactly a maximum of 3 and the grab starts,
    // even with no egg touched.
    if (length == k_MinLength && i_Direction == eDirection::Up) {
        m_State = State::Idle;
        m_Direction = eDirection::None;
        OnStopCatchListeners.raise();
    } else if (length == maxLength && i_Direction == eDirection::Down) {
        startGrabbing();
    }
}

void GrapplerController::onCollisionEnter2D(const engine::Collision2D& i_Collision) {
    // Only the claw body's own contacts on the way down start a grab.
    if (!i_Collision.collider || i_Collision.collider->attachedBody() != m_RootBody.get()) return;
    // startGrabbing sets the direction to None, so later contacts of the same drop end here, as do
    // those during the lift.
    if (m_Direction != eDirection::Down || !m_OnPilot) return;
    // The tag may sit on the collider's own object or on the object of its body, so both are
    // tried.
    const bool egg = (i_Collision.otherCollider && engine::CompareTag(i_Collision.otherCollider->gameObject(), TagName(eTags::Eggs))) ||
                     (i_Collision.otherBody && engine::CompareTag(i_Collision.otherBody->gameObject(), TagName(eTags::Eggs)));
    if (egg) startGrabbing();
}

void GrapplerController::startGrabbing() {
    // An egg contact and the full rope length can both lead here. The state stays Catching until
    // the rope is wound up, so the second call cannot restart the grab timer.
    if (m_State == State::Catching) return;
    m_Direction = eDirection::None;
    m_State = State::Catching;
    m_Grabbing = true;
    m_Closing = false;
    m_GrabTime = 0;
    OnStartGrabbingListeners.raise();
}

void GrapplerController::grabStep(float i_Seconds) {
    // The rope holds; the halves stay open until the claw has come to rest on the heap (or the
    // floor), then close under their own weight.
    m_GrabTime += i_Seconds;
    auto* head = m_RootBody.get();
    auto* carriage = m_CarriageBody.get();
    const auto& g = gocha().Grappler;
    // Rest is judged by vertical speed alone, so sideways swinging does not delay closing. Without
    // a head body the halves close in the first step.
    if (!m_Closing && (!head || std::abs(head->velocity().y) < g.RestSpeed)) {
        m_Closing = true;
        // The rope takes the claw's weight again (a little up), so the fingers are free to
        // swing in rather than carry the claw on their tips.
        if (head && carriage) {
            const engine::Vec2 hook = carriage->position() - engine::Vec2{0, k_RopeBelowCarriage};
            setRopeLength(std::max(k_MinLength, (hook - head->position()).length() - 0.06f));
        }
        grip();
    }
    // GrabTime runs from the start of the grab and covers both settling and closing. With 0.8 s
    // and a claw at rest after 0.3 s, the halves get 0.5 s to close; a claw that never rests is
    // lifted at the same moment.
    if (m_GrabTime < g.GrabTime) return;
    m_Grabbing = false;
    if (!m_Closing) grip();
    applyMasses(g.GrabMassFactor);
    // Heavier halves squeeze harder.
    grip(g.GrabMassFactor);
    OnPostGrabbingListeners.raise();
    // The rope's end starts where the claw rests, so taking hold of it is no jerk.
    if (head && carriage) setRopeLength(std::max(k_MinLength, (carriage->position() - engine::Vec2{0, k_RopeBelowCarriage} - head->position()).length()));
    carry(true);
    // fixedStep is still in its grab branch, so Pull begins with the next step, while
    // followCarriage already holds the claw in this one.
    m_Direction = eDirection::Up;
}

void GrapplerController::endPointReachedCallback() { startOpening(); }

void GrapplerController::startOpening() {
    // If an opening is still running, its halves become dynamic and its list is dropped before new
    // start angles are taken.
    stopOpening();
    m_OpeningHalves.clear();
    for (auto [body, hinge] : {std::pair{m_LeftClawBody.get(), m_LeftHinge.get()}, std::pair{m_RightClawBody.get(), m_RightHinge.get()}}) {
        if (!body) continue;
        body->setBodyType(engine::eBodyType::Kinematic);
        body->setVelocity({0, 0});
        body->setAngularVelocity(0);
        // The angle at this moment is where openStep starts from. A half without a hinge is listed
        // with 0, and openStep leaves it in place.
        m_OpeningHalves.push_back({body, hinge, hinge ? hinge->jointAngle() : 0.f});
    }
    m_Opening = true;
    m_OpenTime = 0;
    OnCatchRelasedListeners.raise();
}

void GrapplerController::openStep(float i_Seconds) {
    auto* head = m_RootBody.get();
    // Time is capped so that k ends at exactly 1 and the halves finish at angle 0 to the claw.
    // Halfway, at 0.125 s, a half that started at 30 stands at 15.
    m_OpenTime = std::min(k_OpenTime, m_OpenTime + i_Seconds);
    const float k = m_OpenTime / k_OpenTime;
    for (OpeningHalf& h : m_OpeningHalves) {
        auto* body = h.body.get();
        auto* hinge = h.hinge.get();
        // A missing part skips the turning but not the clock, so the release still ends on time.
        if (!head || !body || !hinge) continue;
        // The half turns about its hinge, which stays on the claw body.
        const engine::Vec2 hingeAt = head->transform().localPosition().xy() + hinge->connectedAnchor;
        body->transform().setLocalPosition({hingeAt.x, hingeAt.y, body->transform().localPosition().z});
        body->transform().setLocalRotation(head->transform().localRotation() + h.from * (1.f - k));
    }
    if (m_OpenTime < k_OpenTime) return;
    // The halves must be dynamic again before the motors can hold them open, since a motor does
    // not turn a kinematic body.
    stopOpening();
    holdOpen(true);
    // Let go of the rope's end only once the claw stands still over the chute.
    if (head) head->setVelocity({0, 0});
    carry(false);
}

void GrapplerController::stopOpening() {
    if (!m_Opening) return;
    m_Opening = false;
    for (OpeningHalf& h : m_OpeningHalves)
        if (auto* body = h.body.get()) body->setBodyType(engine::eBodyType::Dynamic);
    m_OpeningHalves.clear();
}

void GrapplerController::lateUpdate() {
    auto* rope = m_RopeLine.get();
    auto* head = m_RootBody.get();
    auto* carriage = m_CarriageBody.get();
    if (!rope || !head || !carriage) return;
    const engine::Transform& space = rope->transform();
    // The line takes points in its own space, so both ends are converted from world positions.
    // This runs after the frame's updates, so the drawn rope follows where the bodies are now.
    m_LineVerteces[0] = space.inverseTransformPoint(head->transform().position().xy());
    const engine::Vec2 top = carriage->transform().position().xy();
    // The drop below the carriage is subtracted after the conversion, so it is measured in the
    // rope's space.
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
    if (auto* c = carriage()) {
        c->transform().setLocalPosition({m_StartAnchorpos.x, m_StartAnchorpos.y, 0});
        if (auto* body = c->getComponent<engine::RigidBody2D>()) body->setVelocity({0, 0});
    }
    m_OnPilot = false;
    m_Direction = eDirection::None;
    m_InputDirection = m_HeldDirection = 0;
    m_Returning = m_Sliding = false;
    if (auto* world = engine::PhysicsWorld2D::Of(gameObject()))
        m_Connections += world->FixedStepListeners.connect([this](float i_Seconds) { fixedStep(i_Seconds); });
    m_Connections += GrapplerController::OnStartCatchListeners.connect([this] {
        m_OnPilot = true;
        m_Direction = eDirection::None;
        m_InputDirection = m_HeldDirection = 0;
    });
    m_Connections += GrapplerController::OnStopCatchListeners.connect([this] {
        m_Direction = eDirection::Left;
        // Clearing the count lets fixedStep raise the end-point event once for this return.
        m_OnEndPointReachedListerners = 0;
        m_Sliding = false;
        m_Returning = true;
        m_ReturnTime = 0;
        // The glide is worked out from this fixed start at every step, so position errors do not
        // build up along the way.
        m_ReturnFrom = X();
    });
    // A restart gives the carriage back to the player and drops an unfinished return, so no
    // end-point event follows from it.
    m_Connections += ScreenGochaMachine::OnPlayRestartListeners.connect([this] {
        m_Returning = false;
        m_Sliding = false;
        m_OnPilot = false;
        m_InputDirection = m_HeldDirection = 0;
    });
}

void MotorController::onDisable() {
    m_Returning = m_Sliding = false;
    m_InputDirection = m_HeldDirection = 0;
}

void MotorController::Move(int i_Direction) {
    if (m_OnPilot) return;
    // Left and right held in the same frame cancel out (-1 + 1 = 0), and repeated calls for one
    // side do not go beyond a single hold.
    m_InputDirection = std::clamp(m_InputDirection + i_Direction, -1, 1);
}

void MotorController::lateUpdate() {
    // The frame's input is sampled here; the next physics steps act on it.
    m_HeldDirection = m_OnPilot ? 0 : m_InputDirection;
    // Cleared after sampling, so a hold lasts only while Move is called again in the next frame.
    m_InputDirection = 0;
}

// Waits k_ReturnPause, then eases to the left end with zero speed at both ends. From 1.6 on a rail
// 4.8 wide the target is -2.4, so 4 units take 4 / 2.5 = 1.6 s; at 1.05 s k is 0.5 and the
// carriage stands at -0.4. The 0.3 s minimum also prevents a division by zero when it already
// stands there.
float MotorController::returnX(float i_Time) const {
    const float to = -0.5f * m_RectSizeDelta.x;
    const float glide = std::max(0.3f, std::abs(to - m_ReturnFrom) / k_ReturnSpeed);
    const float k = std::clamp((i_Time - k_ReturnPause) / glide, 0.f, 1.f);
    const float eased = k * k * (3.f - 2.f * k);
    return m_ReturnFrom + (to - m_ReturnFrom) * eased;
}

void MotorController::driveTo(float i_X, float i_Seconds) {
    auto* c = carriage();
    if (!c) return;
    const float half = m_RectSizeDelta.x * 0.5f;
    // The rail is centred on local 0, so a width of 4.8 allows -2.4 to 2.4. Holding a control at
    // the end simply gives no further travel.
    const float x = std::clamp(i_X, -half, half);
    if (auto* body = c->getComponent<engine::RigidBody2D>(); body && body->simulated()) {
        // The kinematic body carries the rope's end smoothly through the step.
        body->setVelocity({(x - X()) / i_Seconds, 0});
    } else {
        c->transform().setLocalPosition({x, 0, c->transform().localPosition().z});
    }
}

void MotorController::fixedStep(float i_Seconds) {
    if (i_Seconds <= 0) return;
    // A return takes precedence over a slide, and a slide over the player's hold; the early
    // returns let one of them drive the carriage per step.
    if (m_Returning) {
        m_ReturnTime += i_Seconds;
        const float to = -0.5f * m_RectSizeDelta.x;
        // This must stay the same formula as in returnX. If the two differed, the end point would
        // be announced before the carriage arrived or some time after.
        const float glide = std::max(0.3f, std::abs(to - m_ReturnFrom) / k_ReturnSpeed);
        driveTo(returnX(m_ReturnTime), i_Seconds);
        if (m_ReturnTime >= k_ReturnPause + glide) {
            m_Returning = false;
            // The carriage stands over the chute at the end of this step.
            if (m_OnEndPointReachedListerners <= 0) {
                ++m_OnEndPointReachedListerners;
                OnEndPointReachedListerners.raise();
            }
        }
        return;
    }
    if (m_Sliding) {
        m_SlideTime += i_Seconds;
        // The slide moves at even speed, without the easing of the return. A duration of zero or
        // less reaches the left end in a single step.
        const float k = m_SlideDuration > 0 ? std::min(1.f, m_SlideTime / m_SlideDuration) : 1.f;
        driveTo(m_SlideFrom + (-0.5f * m_RectSizeDelta.x - m_SlideFrom) * k, i_Seconds);
        if (k >= 1.f) m_Sliding = false;
        return;
    }
    const int direction = m_OnPilot ? 0 : m_HeldDirection;
    // This runs even with no hold: the target is then the present place, so driveTo sets the
    // velocity to zero. Without that call the kinematic body would keep rolling at its last
    // velocity.
    driveTo(X() + gocha().Motor.HorizontalMoveSpeed * i_Seconds * static_cast<float>(direction), i_Seconds);
}

void MotorController::OnStart(float i_Time) {
    // Nothing clears this when the slide ends, so the player's hold stays ignored until a restart
    // or a new enable.
    m_OnPilot = true;
    m_Sliding = true;
    m_SlideTime = 0;
    m_SlideDuration = i_Time;
    m_SlideFrom = X();
}

// --------------------------------------------------------------------------------- the eggs

void GochaEggs::Init(engine::Vec2 i_Position) {
    // Undoes what a catch left behind, so an egg already caught and hidden can be placed again and
    // reported anew. Its old velocities are cleared so it starts at rest.
    m_Catched = false;
    m_StartPosition = i_Position;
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
    // Solid colliders do not count as the chute. The flag makes the catch count once, even if the
    // egg meets another trigger during the hide delay.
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
    // The control begins locked and dimmed, and waits for OnPlayStartListeners to unlock it.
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

void GochaButtons::onDisable() {
    m_IsPressed = false;
    // With this cleared, a key still down when the control is enabled again counts as newly
    // pressed.
    m_KeyWasHeld = false;
}

bool GochaButtons::IsInteractable() const {
    auto* button = m_Button.get();
    return button && button->interactable();
}

void GochaButtons::activate() {
    // Starts at 1, so the first renderable found keeps its alpha while the others switch between 1
    // and 0.5.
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
    // A touch that begins while the control is locked sets no hold, so unlocking it under a
    // resting finger does not start a press.
    if (!IsInteractable()) return;
    VarnokSDKSlim::SoundManager::Instance()->PlayUIClickSound();
    OnClick.raise();
    m_IsPressed = true;
}

// A release always ends the hold, so a control let go while inactive does not keep pushing
// the carriage once it is active again.
void GochaButtons::touchUpCallback() { m_IsPressed = false; }

bool GochaButtons::keyHeld() const {
    auto* input = engine::PointerInput::current();
    // While a text field has the focus, its typing must not move the claw.
    if (!input || m_Keys.empty() || engine::InputField::focused()) return false;
    for (int key : m_Keys)
        if (input->keyHeld(key)) return true;
    return false;
}

void GochaButtons::update() {
    // A key works the control as a finger does: going down clicks, being down holds.
    const bool key = keyHeld();
    const bool keyDown = key && !m_KeyWasHeld;
    // Stored even while the control is locked. A key held through the unlocking therefore starts
    // OnPress but no OnClick, which needs a fresh press.
    m_KeyWasHeld = key;
    if (keyDown && IsInteractable()) {
        VarnokSDKSlim::SoundManager::Instance()->PlayUIClickSound();
        OnClick.raise();
    }
    // Finger and key share one raise, so using both at once does not double the hold in a frame.
    if (m_IsPressed || (key && IsInteractable())) OnPress.raise();
}

}  // namespace VN::Game::Meta::Gocha
