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
    // How hard the hinges hold the halves open while the claw is not grabbing.
    static constexpr float k_HoldOpenTorque = 6.f;
    // How hard the halves squeeze once closing, on top of their weight.
    static constexpr float k_GripTorque = 8.f;
    static constexpr float k_GrabMassFactor = 5.f;
    static constexpr float k_OpenTime = 0.25f;
    static constexpr float k_RopeBelowCarriage = 0.26f;
    // The lift starts gently and reaches full speed after this long, so a held egg is not
    // shaken out by the first pull.
    static constexpr float k_LiftRampTime = 0.6f;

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
    // The catch tap: ignored while on pilot.
    void TryCatch();
    void Pull(eDirection i_Direction);
    float RopeLength() const { return m_Length; }
    bool OnPilot() const { return m_OnPilot; }

    void onCollisionEnter2D(const engine::Collision2D& i_Collision) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

private:
    void startGrabbing();
    engine::Routine grabSequence();
    engine::Routine openSequence();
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
    void followCarriage();

    float m_Length = 1;
    bool m_Carrying = false;
    float m_LiftTime = 0;
    engine::RoutineHandle m_GrabSequence;
    engine::RoutineHandle m_OpenSequence;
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
    void update() override;

private:
    void move(int i_Direction);
    engine::Routine slideSequence(float i_Time);
    engine::Routine returnSequence();
    engine::RoutineHandle m_Return;
    engine::GameObject* carriage() const;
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

    void onTriggerEnter2D(engine::Collider2D& i_Other) override;

private:
    engine::Routine hideSequence();
    bool m_Catched = false;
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
    engine::ConnectionList m_ButtonConnections;
};

}  // namespace VN::Game::Meta::Gocha
