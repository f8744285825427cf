#pragma once
// The claw machine's moving parts: the claw on its rope (GrapplerController), the carriage on
// its rail (MotorController), the prize eggs (GochaEggs) and the hold-to-move / tap controls
// (GochaButtons). They talk through static events; the machine screen starts and restarts plays.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"

namespace engine {
class Button;
class LineDrawer;
class Renderable;
}  // namespace engine

namespace VN::Game::Meta::Gocha {

// Shared by claw and carriage; the value is the sign of the move.
enum class eDirection { None = 0, Up = -1, Down = 1, Left = -1, Right = 1 };
inline int directionSign(eDirection i_Direction) { return static_cast<int>(i_Direction); }

enum class eTags { Eggs = 0 };
inline const char* TagName(eTags) { return "Eggs"; }

class GrapplerController : public engine::Component, public engine::IPhysicsContactHandler2D {
public:
    enum class State { Idle = 0, Catching = 1 };
    // The grip, the grab and the lift are tuned in the configuration (GochaData.Grappler).
    static constexpr float k_OpenTime = 0.25f;
    static constexpr float k_RopeBelowCarriage = 0.26f;

    engine::Ref<engine::LineDrawer> m_RopeLine;
    engine::Ref<engine::GameObject> m_LeftClaw, m_RightClaw;
    engine::Ref<engine::DistanceJoint2D> m_DistanceJoint;
    engine::Ref<engine::RevoluteJoint2D> m_LeftHinge, m_RightHinge;
    std::vector<engine::Ref<engine::RigidBody2D>> m_DynamicObjects;
    std::vector<engine::Vec2> m_StartAnchorpos;
    std::vector<float> m_StartRotation;
    std::vector<float> m_StartMass;
    std::array<engine::Vec2, 2> m_LineVerteces{};
    eDirection m_Direction = eDirection::None;
    bool m_OnPilot = false;
    State m_State = State::Idle;
    engine::Ref<engine::RigidBody2D> m_RootBody, m_LeftClawBody, m_RightClawBody;
    // The carriage's body the rope hangs from.
    engine::Ref<engine::RigidBody2D> m_CarriageBody;

    static inline engine::Event<> OnStartCatchListeners;
    static inline engine::Event<> OnStartGrabbingListeners;
    static inline engine::Event<> OnPostGrabbingListeners;
    static inline engine::Event<> OnStopCatchListeners;
    static inline engine::Event<> OnCatchRelasedListeners;

    // Records the start poses and masses of the dynamic parts (when the machine is built).
    void SetRef();
    // The catch tap: ignored while on pilot. The drop itself runs in the physics steps.
    void TryCatch();
    // One fixed step of the rope: lengthens (Down) or shortens (Up) it by i_Seconds of travel.
    void Pull(eDirection i_Direction, float i_Seconds);
    float RopeLength() const { return m_Length; }
    bool OnPilot() const { return m_OnPilot; }

    void onCollisionEnter2D(const engine::Collision2D& i_Collision) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    // Everything that moves the claw happens here, once per fixed physics step.
    void fixedStep(float i_Seconds);
    void startGrabbing();
    void grabStep(float i_Seconds);
    void startOpening();
    void openStep(float i_Seconds);
    void stopOpening();
    void endPointReachedCallback();
    void playStartCallback();
    void playRestartCallback();
    void applyMasses(float i_Factor);
    void holdOpen(bool i_Hold);
    void grip(float i_Factor = 1.f);
    void setRopeLength(float i_Length);
    // From the grab to the release the claw hangs rigidly under the carriage: it is steered to
    // the rope's end instead of swinging behind on the way back.
    void carry(bool i_Carry);
    void followCarriage(float i_Seconds);

    struct OpeningHalf {
        engine::Ref<engine::RigidBody2D> body;
        engine::Ref<engine::RevoluteJoint2D> hinge;
        float from = 0;
    };

    float m_Length = 1;
    bool m_Carrying = false;
    float m_LiftTime = 0;
    // The grab: the claw rests, the halves close, then the lift begins (physics time).
    bool m_Grabbing = false;
    bool m_Closing = false;
    float m_GrabTime = 0;
    // The release over the chute: the halves turn open (physics time).
    bool m_Opening = false;
    float m_OpenTime = 0;
    std::vector<OpeningHalf> m_OpeningHalves;
};

class MotorController : public engine::Component {
public:
    // The carriage; the descendant named "Base" when not set.
    engine::Ref<engine::GameObject> m_MovingTransform;
    engine::Vec2 m_StartAnchorpos;
    // Size of the travel area (its width is the rail).
    engine::Vec2 m_RectSizeDelta{4.8f, 0.f};
    eDirection m_Direction = eDirection::None;
    bool m_OnPilot = false;
    int m_OnEndPointReachedListerners = 0;

    static inline engine::Event<> OnEndPointReachedListerners;

    // The player's hold on the left / right control: -1 or 1 for one frame. Ignored on pilot.
    // The frame's hold is sampled after the frame and moves the carriage in the physics steps
    // that follow, so a hold of a given length travels the same way at any frame rate.
    void Move(int i_Direction);
    // On pilot, slides to the left end over i_Time seconds.
    void OnStart(float i_Time);
    // The way back after a catch: a smooth glide to the drop point over the chute (starting and
    // stopping gently so a held egg stays in), then the end point is reached.
    static constexpr float k_ReturnPause = 0.25f;
    static constexpr float k_ReturnSpeed = 2.5f;  // rig units a second, on average
    float X() const;
    void SetRef();

protected:
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    // Drives the carriage for one fixed physics step: the player's hold, the return glide or
    // the slide, as a velocity of its kinematic body.
    void fixedStep(float i_Seconds);
    // Where the return glide stands after i_Time seconds.
    float returnX(float i_Time) const;
    void driveTo(float i_X, float i_Seconds);
    engine::GameObject* carriage() const;

    int m_InputDirection = 0;  // held during this frame
    int m_HeldDirection = 0;   // held during the last frame: what the steps act on
    bool m_Returning = false;
    float m_ReturnTime = 0;
    float m_ReturnFrom = 0;
    bool m_Sliding = false;
    float m_SlideTime = 0;
    float m_SlideDuration = 0;
    float m_SlideFrom = 0;
};

class GochaEggs : public engine::Component, public engine::IPhysicsContactHandler2D {
public:
    static constexpr float k_HideDelay = 1.f;  // real seconds after entering the chute

    engine::Ref<engine::GameObject> Layout;
    engine::Ref<engine::RigidBody2D> Body;

    static inline engine::Event<GochaEggs*> OnEggCatchedListeners;

    // Turns the egg's physics on, puts it at i_Position (machine space) and shows it.
    void Init(engine::Vec2 i_Position);
    bool Catched() const { return m_Catched; }
    // Where Init placed the egg: tells the eggs of one heap apart.
    engine::Vec2 StartPosition() const { return m_StartPosition; }

    void onTriggerEnter2D(engine::Collider2D& i_Other) override;

private:
    engine::Routine hideSequence();
    bool m_Catched = false;
    engine::Vec2 m_StartPosition;
};

class GochaButtons : public engine::Component {
public:
    // Raised every frame while held.
    engine::Event<> OnPress;
    // Raised on touch down.
    engine::Event<> OnClick;
    bool m_IsPressed = false;
    engine::Ref<engine::Button> m_Button;
    std::vector<engine::Ref<engine::Renderable>> m_Icon;
    // Keyboard keys that work this control too (desktop: the arrows, space).
    std::vector<int> m_Keys;

    bool IsInteractable() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void activate();
    void deactivate();
    void touchDownCallback();
    void touchUpCallback();
    bool keyHeld() const;
    engine::ConnectionList m_ButtonConnections;
    bool m_KeyWasHeld = false;
};

}  // namespace VN::Game::Meta::Gocha
