#pragma once
// 2D rigid-body physics as the host offers it to the game: a world component that steps a fixed
// time step (with an accumulator, so outcomes do not depend on the frame rate), rigid bodies,
// box / circle / polygon colliders, trigger areas, a distance joint and a revolute joint, contact
// and trigger notifications, tags and a ray cast filtered by layer.
//
// Frame: every body lives under a PhysicsWorld2D object; positions and angles are in that
// object's local space (so a world under a scaled canvas node works in its own units). Bodies
// follow their objects' transforms when code moves them, and write their pose back after a step.
//
// Notifications are queued inside the step and delivered after it, never from inside the solver:
// a handler may destroy objects, switch bodies or move them freely.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

class b2Body;
class b2Joint;

namespace engine {

class Collider2D;
class RigidBody2D;
class Joint2D;

namespace physics_detail {
struct WorldState;
}

enum class eBodyType { Static = 0, Kinematic = 1, Dynamic = 2 };

// What a contact handler is told about a collision that began.
struct Collision2D {
    Collider2D* collider = nullptr;  // this side
    Collider2D* otherCollider = nullptr;
    RigidBody2D* otherBody = nullptr;
};

// Implemented by components that want to hear about contacts of the colliders on their object
// (or of the body on their object). Called after the step; the pointers live for the call only.
class IPhysicsContactHandler2D {
public:
    virtual ~IPhysicsContactHandler2D() = default;
    virtual void onCollisionEnter2D(const Collision2D&) {}
    virtual void onTriggerEnter2D(Collider2D&) {}
};

// A tag on an object, e.g. "Eggs". Physics filters and handlers test it with CompareTag.
class Tag : public Component {
public:
    explicit Tag(std::string i_Value = {}) : value(std::move(i_Value)) {}
    std::string value;
};
bool CompareTag(const GameObject& i_Object, std::string_view i_Tag);

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float fraction = 0;  // 0 at the start, 1 at the end of the ray
};

class PhysicsWorld2D : public Component {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D() override;

    Vec2 gravity{0.f, -9.81f};
    float fixedTimeStep = 1.f / 60.f;
    // Most whole steps taken in one frame; the rest of a long frame is dropped.
    int maxStepsPerFrame = 8;
    int velocityIterations = 8;
    int positionIterations = 3;
    // Steps in the host's physics phase with the frame's game time.
    bool autoStep = true;

    // Raised at the start of every fixed step, before the bodies take their objects' poses, with
    // the step's length. Whatever drives a body (a motor, a pilot, a rope's length) acts here, so
    // it acts the same at any frame rate; the frame only samples input. Listeners may move
    // objects, change bodies and raise events; they must not destroy the world.
    Event<float> FixedStepListeners;
    // Whole fixed steps taken since the world was made.
    int64_t stepCount() const { return m_StepCount; }

    // Adds frame time to the accumulator and runs the whole steps it holds.
    void Step(float i_FrameSeconds);
    // One fixed step: transforms in, solver, poses out, notifications.
    void StepOnce();
    // Closest non-trigger collider hit between two points whose object's layer is in i_LayerMask
    // (bit n for layer n).
    std::optional<RaycastHit2D> RayCast(Vec2 i_From, Vec2 i_To, uint32_t i_LayerMask = 0xFFFFFFFFu) const;

    int bodyCount() const;
    int awakeBodyCount() const;

    // The world the object belongs to: the nearest one on it or above it.
    static PhysicsWorld2D* Of(const GameObject& i_Object);

    const std::shared_ptr<physics_detail::WorldState>& state() const { return m_State; }

protected:
    void awake() override;

private:
    std::shared_ptr<physics_detail::WorldState> m_State;
    float m_Accumulator = 0;
    int64_t m_StepCount = 0;
};

class RigidBody2D : public Component {
public:
    RigidBody2D() = default;
    explicit RigidBody2D(eBodyType i_Type) : m_BodyType(i_Type) {}
    ~RigidBody2D() override;

    eBodyType bodyType() const { return m_BodyType; }
    void setBodyType(eBodyType i_Type);
    // A body that is not simulated takes part in nothing (no gravity, contacts or joints).
    bool simulated() const { return m_Simulated; }
    void setSimulated(bool i_Simulated);
    // 0: the mass comes from the colliders' densities.
    float mass() const;
    void setMass(float i_Mass);
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0;
    bool fixedRotation = false;
    bool bullet = false;

    Vec2 velocity() const;
    void setVelocity(Vec2 i_Velocity);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float i_DegreesPerSecond);
    // Pose in the world's space.
    Vec2 position() const;
    float rotation() const;  // degrees
    bool isAwake() const;
    void wake();

    // Colliders on this object and below it (down to the next body) are rebuilt.
    void RebuildColliders();

    b2Body* handle() const { return m_Body; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld2D;
    friend class Joint2D;
    void create();
    void destroyBody();
    void applyMass();
    void applyEnabled();
    void pushTransform();
    void pullTransform();

    eBodyType m_BodyType = eBodyType::Dynamic;
    bool m_Simulated = true;
    float m_Mass = 0;
    b2Body* m_Body = nullptr;
    std::weak_ptr<physics_detail::WorldState> m_World;
    Ref<PhysicsWorld2D> m_WorldComponent;
    // What the body last wrote into the transform; a different value means code moved it.
    Vec3 m_WrittenPosition;
    float m_WrittenRotation = 0;
    bool m_HasWritten = false;
};

class Collider2D : public Component {
public:
    Vec2 offset;
    float friction = 0.4f;
    float restitution = 0;
    float density = 1;
    bool isTrigger = false;

    // The body this collider belongs to: the nearest one on its object or above.
    RigidBody2D* attachedBody() const;

    // Appends the shapes, in the body's local space, for the given collider-to-body map.
    virtual void appendShapes(b2Body& io_Body, const Affine2& i_ToBody) = 0;

protected:
    void onEnable() override;
    void onDisable() override;
};

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 i_Size, Vec2 i_Offset = {}) : size(i_Size) { offset = i_Offset; }
    Vec2 size{1, 1};
    float angle = 0;  // degrees
    void appendShapes(b2Body& io_Body, const Affine2& i_ToBody) override;
};

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float i_Radius, Vec2 i_Offset = {}) : radius(i_Radius) { offset = i_Offset; }
    float radius = 0.5f;
    void appendShapes(b2Body& io_Body, const Affine2& i_ToBody) override;
};

// A convex polygon of 3 to 8 points (more are dropped).
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D() = default;
    explicit PolygonCollider2D(std::vector<Vec2> i_Points) : points(std::move(i_Points)) {}
    std::vector<Vec2> points;
    void appendShapes(b2Body& io_Body, const Affine2& i_ToBody) override;
};

// Joints live on the object of their first body and tie it to connectedBody. They are made at
// the first step both bodies exist and are cut when either body goes away.
class Joint2D : public Component {
public:
    ~Joint2D() override;
    Ref<RigidBody2D> connectedBody;
    bool enableCollision = false;
    b2Joint* handle() const { return m_Joint; }
    // Called by the world before a step.
    void ensureCreated();
    // Box2D has destroyed the joint with one of its bodies.
    void forget() { m_Joint = nullptr; }

protected:
    void onEnable() override;
    void onDisable() override;
    virtual b2Joint* create(b2Body& i_A, b2Body& i_B) = 0;
    void destroyJoint();
    b2Joint* m_Joint = nullptr;
    std::weak_ptr<physics_detail::WorldState> m_World;
};

// Keeps the anchors at most (rope) or exactly `distance` apart.
class DistanceJoint2D : public Joint2D {
public:
    Vec2 anchor;           // on this body, local
    Vec2 connectedAnchor;  // on the connected body, local
    // True: a rope that can go slack; false: a rigid rod.
    bool maxDistanceOnly = true;
    float distance() const { return m_Distance; }
    void setDistance(float i_Distance);

protected:
    b2Joint* create(b2Body& i_A, b2Body& i_B) override;

private:
    float m_Distance = 1;
};

// A hinge at `anchor` (on this body, local) with optional angle limits and motor.
class RevoluteJoint2D : public Joint2D {
public:
    Vec2 anchor;
    Vec2 connectedAnchor;
    bool useLimits = false;
    float lowerAngle = 0, upperAngle = 0;  // degrees, of this body relative to the connected one
    bool useMotor() const { return m_UseMotor; }
    void setMotor(bool i_Use, float i_SpeedDegrees, float i_MaxTorque);
    // Angle of this body relative to the connected one, degrees.
    float jointAngle() const;

protected:
    b2Joint* create(b2Body& i_A, b2Body& i_B) override;

private:
    bool m_UseMotor = false;
    float m_MotorSpeed = 0;
    float m_MaxTorque = 0;
};

}  // namespace engine
