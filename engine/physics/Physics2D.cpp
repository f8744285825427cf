/*
 * Runs 2D physics by keeping a Box2D world in step with the scene's objects. A fixed step raises
 * the step listeners, copies poses that code changed into the bodies, makes joints that are due,
 * solves, writes poses back and then delivers the contacts queued meanwhile. The world component,
 * bodies and joints share one WorldState; bodies and joints hold it weakly, since their raw Box2D
 * pointers die with it. Colliders keep no Box2D object: the body above them turns their shapes
 * into fixtures in its own space. Box2D leads back to the components through user data pointers.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr float k_DegToRad = 3.14159265358979f / 180.f;
b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
// Reads back the pointer that addFixture stored, so a fixture must go when its collider does.
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
}  // namespace

namespace physics_detail {

// Holds Refs, not raw pointers: an earlier handler may destroy a collider before this contact is
// delivered, and the Ref then gives null.
struct PendingContact {
    Ref<Collider2D> a, b;
    bool trigger = false;
};

class ContactQueue : public b2ContactListener {
public:
    std::vector<PendingContact> pending;
    // Box2D calls this in the middle of its step, while the world is locked against creating or
    // destroying bodies, so the contact is just recorded. One sensor fixture is enough to make the
    // pair a trigger.
    void BeginContact(b2Contact* i_Contact) override {
        b2Fixture* fa = i_Contact->GetFixtureA();
        b2Fixture* fb = i_Contact->GetFixtureB();
        pending.push_back({colliderOf(fa), colliderOf(fb), fa->IsSensor() || fb->IsSensor()});
    }
};

// Box2D tells us when it destroys a joint together with a body.
class JointCutListener : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* i_Joint) override {
        if (auto* j = reinterpret_cast<Joint2D*>(i_Joint->GetUserData().pointer)) j->forget();
    }
    void SayGoodbye(b2Fixture*) override {}
};

struct WorldState {
    b2World world{b2Vec2(0, -9.81f)};
    ContactQueue contacts;
    JointCutListener joints;
    std::vector<Ref<RigidBody2D>> bodies;
    std::vector<Ref<Joint2D>> jointComponents;
    Ref<GameObject> frame;  // the world's object: bodies' poses are in its local space

    WorldState() {
        world.SetContactListener(&contacts);
        world.SetDestructionListener(&joints);
    }
    // Box2D does not call the destruction listener when the whole world goes, so the joint
    // components are told here to drop their pointers. Bodies find out through their expired
    // m_World.
    ~WorldState() {
        for (auto& j : jointComponents)
            if (auto* c = j.get()) c->forget();
    }
};

}  // namespace physics_detail

using physics_detail::WorldState;

// ------------------------------------------------------------------------------------ tags

bool CompareTag(const GameObject& i_Object, std::string_view i_Tag) {
    // An object may carry several Tag components, and one match is enough. The comparison is
    // exact, including case.
    for (auto& c : i_Object.components())
        if (auto* t = dynamic_cast<Tag*>(c.get()); t && !t->isDestroyed() && t->value == i_Tag) return true;
    return false;
}

// ----------------------------------------------------------------------------------- world

PhysicsWorld2D::PhysicsWorld2D() : m_State(std::make_shared<WorldState>()) {}
PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::awake() {
    m_State->frame = &gameObject();
    // The handlers below stay registered with the scene and may be called after this component is
    // gone, so they capture a Ref and do nothing once it is null.
    Ref<PhysicsWorld2D> self = this;
    scene().addPhaseHandler(eFramePhase::Physics, [self] {
        if (auto* w = self.get(); w && w->autoStep && w->isActiveAndEnabled()) w->Step(Time::deltaTime());
    });
    // A running world takes fixed steps: every frame counts.
    scene().addWakeUpSource([self] {
        const auto* w = self.get();
        return w && w->autoStep && w->isActiveAndEnabled() ? 0.0 : Component::k_NeverWakes;
    });
}

PhysicsWorld2D* PhysicsWorld2D::Of(const GameObject& i_Object) { return i_Object.getComponentInParent<PhysicsWorld2D>(); }

// Time left over waits for the next frame. With 1/60 s steps, a frame of 0.04 s runs two steps and
// carries about 0.0067 s over.
void PhysicsWorld2D::Step(float i_FrameSeconds) {
    if (fixedTimeStep <= 0) return;
    m_Accumulator += std::max(0.f, i_FrameSeconds);
    int steps = 0;
    // A small tolerance keeps 1/60 s frames from drifting into an extra or a missing step.
    while (m_Accumulator >= fixedTimeStep * 0.999f && steps < maxStepsPerFrame) {
        m_Accumulator -= fixedTimeStep;
        StepOnce();
        ++steps;
    }
    // After a very long frame at most one step's time is kept, or the backlog would slow the
    // following frames too. A 0.5 s frame runs 8 steps of 1/60 s, and the remaining 0.367 s is cut
    // to 0.0167 s.
    if (steps == maxStepsPerFrame) m_Accumulator = std::min(m_Accumulator, fixedTimeStep);
    // The tolerance lets a step start slightly early, which can leave the accumulator just below
    // zero.
    m_Accumulator = std::max(0.f, m_Accumulator);
}

void PhysicsWorld2D::StepOnce() {
    // The state outlives a listener that destroys this component's object.
    std::shared_ptr<WorldState> keep = m_State;
    ++m_StepCount;
    FixedStepListeners.raise(fixedTimeStep);
    WorldState& s = *keep;
    s.world.SetGravity(toB2(gravity));
    // Pruned after the listeners have run, because they may have destroyed bodies or joints.
    std::erase_if(s.bodies, [](const Ref<RigidBody2D>& b) { return !b.get(); });
    std::erase_if(s.jointComponents, [](const Ref<Joint2D>& j) { return !j.get(); });
    for (auto& b : s.bodies)
        if (auto* body = b.get()) body->pushTransform();
    // Joints come after the poses are pushed: a revolute joint takes its zero angle from the
    // bodies' angles at creation.
    for (auto& j : s.jointComponents)
        if (auto* joint = j.get(); joint && joint->isActiveAndEnabled()) joint->ensureCreated();
    s.world.Step(fixedTimeStep, velocityIterations, positionIterations);
    for (auto& b : s.bodies)
        if (auto* body = b.get()) body->pullTransform();

    // Deliver what began during the step; handlers may change the world.
    std::vector<physics_detail::PendingContact> pending;
    // The swap leaves an empty queue behind, so a handler that runs another step adds to that
    // queue and not to the list being walked here.
    pending.swap(s.contacts.pending);
    for (auto& p : pending) {
        Collider2D* a = p.a.get();
        Collider2D* b = p.b.get();
        if (!a || !b) continue;
        auto deliver = [&p](Collider2D* i_Self, Collider2D* i_Other) {
            std::vector<GameObject*> targets{&i_Self->gameObject()};
            // The collider's own object hears first, then the body's object if it is a different
            // one. Objects between the two are not told.
            if (RigidBody2D* body = i_Self->attachedBody(); body && &body->gameObject() != targets[0]) targets.push_back(&body->gameObject());
            Collision2D c{i_Self, i_Other, i_Other->attachedBody()};
            for (GameObject* g : targets) {
                // Handlers are gathered before the first call, since a handler that adds or
                // removes components would disturb the loop over components().
                std::vector<IPhysicsContactHandler2D*> handlers;
                for (auto& comp : g->components())
                    if (auto* h = dynamic_cast<IPhysicsContactHandler2D*>(comp.get()); h && !comp->isDestroyed() && comp->isActiveAndEnabled())
                        handlers.push_back(h);
                for (auto* h : handlers) {
                    if (p.trigger)
                        h->onTriggerEnter2D(*i_Other);
                    else
                        h->onCollisionEnter2D(c);
                }
            }
        };
        deliver(a, b);
        // The first delivery may have destroyed either collider, so both are looked up again
        // before the other side is told.
        if (p.a.get() && p.b.get()) deliver(b, a);
    }
}

std::optional<RaycastHit2D> PhysicsWorld2D::RayCast(Vec2 i_From, Vec2 i_To, uint32_t i_LayerMask) const {
    struct Closest : b2RayCastCallback {
        uint32_t mask = 0;
        std::optional<RaycastHit2D> hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            // Returning -1 makes Box2D ignore this fixture and carry on with the ray at its
            // present length.
            if (f->IsSensor()) return -1;
            Collider2D* c = colliderOf(f);
            if (!c || c->isDestroyed()) return -1;
            const int layer = c->gameObject().layer;
            // A layer outside 0 to 31 is not hit even with a full mask, because shifting by it
            // would be undefined. Mask 5 accepts layers 0 and 2.
            if (layer < 0 || layer > 31 || !(mask & (1u << layer))) return -1;
            hit = RaycastHit2D{c, fromB2(point), fromB2(normal), fraction};
            // Returning the fraction clips the ray there, so a later report can only be nearer and
            // may overwrite the hit. Fixtures do not arrive in order of distance: after a hit at
            // 0.6, one at 0.3 replaces it.
            return fraction;
        }
    } cb;
    cb.mask = i_LayerMask;
    // Box2D asserts that a ray has some length, so equal end points count as no hit.
    if ((i_To - i_From).length() <= 0) return std::nullopt;
    m_State->world.RayCast(&cb, toB2(i_From), toB2(i_To));
    return cb.hit;
}

int PhysicsWorld2D::bodyCount() const { return m_State->world.GetBodyCount(); }

int PhysicsWorld2D::awakeBodyCount() const {
    int n = 0;
    for (const b2Body* b = m_State->world.GetBodyList(); b; b = b->GetNext())
        if (b->IsAwake() && b->IsEnabled() && b->GetType() != b2_staticBody) ++n;
    return n;
}

// ------------------------------------------------------------------------------------ body

RigidBody2D::~RigidBody2D() { destroyBody(); }

// The body is made once and kept while disabled. If no world was found above the object, the next
// enable tries again.
void RigidBody2D::onEnable() {
    if (!m_Body) create();
    applyEnabled();
}

void RigidBody2D::onDisable() { applyEnabled(); }

void RigidBody2D::onDestroy() { destroyBody(); }

void RigidBody2D::create() {
    PhysicsWorld2D* world = PhysicsWorld2D::Of(gameObject());
    if (!world) return;
    m_WorldComponent = world;
    // The weak pointer tells whether m_Body is still valid. The component Ref beside it serves for
    // the world's transform.
    m_World = world->state();
    WorldState& s = *world->state();
    s.frame = &world->gameObject();
    b2BodyDef def;
    def.type = m_BodyType == eBodyType::Static ? b2_staticBody : m_BodyType == eBodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
    const Transform& frame = world->transform();
    def.position = toB2(frame.inverseTransformPoint(transform().position().xy()));
    def.angle = (transform().rotation() - frame.rotation()) * k_DegToRad;
    def.gravityScale = gravityScale;
    def.linearDamping = linearDamping;
    def.angularDamping = angularDamping;
    def.fixedRotation = fixedRotation;
    def.bullet = bullet;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Body = s.world.CreateBody(&def);
    s.bodies.push_back(this);
    // Colliders enabled before this body existed found no handle and added nothing, so their
    // shapes are collected now.
    RebuildColliders();
    // Recording the starting pose keeps the first pushTransform() from taking it for a move made
    // by code.
    m_WrittenPosition = transform().localPosition();
    m_WrittenRotation = transform().localRotation();
    m_HasWritten = true;
}

// Destroying the body also destroys its joints, and JointCutListener then clears their components'
// pointers. If the world is already gone, the body went with it and just the pointer is cleared.
void RigidBody2D::destroyBody() {
    if (!m_Body) return;
    if (auto s = m_World.lock()) s->world.DestroyBody(m_Body);
    m_Body = nullptr;
}

// Replaces every fixture of the body. That ends the contacts of the old ones, so a pair that still
// touches is reported as a new contact at the next step.
void RigidBody2D::RebuildColliders() {
    if (!m_Body || m_World.expired()) return;
    while (b2Fixture* f = m_Body->GetFixtureList()) m_Body->DestroyFixture(f);
    std::vector<Collider2D*> colliders;
    gameObject().getComponentsInChildren<Collider2D>(colliders, false);
    // Shapes go into the body's frame: the world's space moved and turned to the body's pose
    // (scale of the world's own node cancels out).
    auto* world = m_WorldComponent.get();
    if (!world) return;
    const Affine2 frameFromWorld = world->transform().worldToLocal();
    // The object's pose, not the body's: code may have moved the object since the last step.
    const Affine2 bodyFromFrame =
        Affine2::trs(world->transform().inverseTransformPoint(transform().position().xy()), transform().rotation() - world->transform().rotation(), {1, 1})
            .inverse();
    for (Collider2D* c : colliders) {
        // A collider below a nested body belongs to that body and is left for it to build.
        if (!c->isActiveAndEnabled() || c->attachedBody() != this) continue;
        // Read from right to left: collider space to scene space, to the world object's space, to
        // the body's space.
        c->appendShapes(*m_Body, bodyFromFrame * frameFromWorld * c->transform().localToWorld());
    }
    applyMass();
}

// Lets Box2D work out mass and inertia from the densities, then scales both to the wanted mass.
// Shapes of mass 2 and inertia 0.5 with m_Mass 6 give a ratio of 3 and an inertia of 1.5. With
// m_Mass 0 the density result stands.
void RigidBody2D::applyMass() {
    if (!m_Body || m_BodyType != eBodyType::Dynamic) return;
    m_Body->ResetMassData();
    if (m_Mass <= 0) return;
    b2MassData md;
    m_Body->GetMassData(&md);
    const float ratio = md.mass > 0 ? m_Mass / md.mass : 1.f;
    md.I *= ratio;
    md.mass = m_Mass;
    // Box2D treats zero inertia as a body that cannot turn, so a small one is put in: mass 5 gets
    // 0.05.
    if (md.I <= 0) md.I = m_Mass * 0.01f;
    m_Body->SetMassData(&md);
}

void RigidBody2D::applyEnabled() {
    if (!m_Body || m_World.expired()) return;
    m_Body->SetEnabled(m_Simulated && isActiveAndEnabled());
}

void RigidBody2D::setBodyType(eBodyType i_Type) {
    m_BodyType = i_Type;
    if (!m_Body || m_World.expired()) return;
    m_Body->SetType(i_Type == eBodyType::Static ? b2_staticBody : i_Type == eBodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody);
    // SetType recomputes the mass from the densities, so a mass set by hand has to be applied
    // again.
    applyMass();
    m_Body->SetAwake(true);
}

void RigidBody2D::setSimulated(bool i_Simulated) {
    m_Simulated = i_Simulated;
    applyEnabled();
    if (m_Body && i_Simulated && !m_World.expired()) m_Body->SetAwake(true);
}

// A live body answers with Box2D's value, which is 0 for static and kinematic bodies whatever was
// set. Without a body the result is the requested mass, where 0 stands for "from the densities".
float RigidBody2D::mass() const {
    if (m_Body && !m_World.expired()) return m_Body->GetMass();
    return m_Mass;
}

void RigidBody2D::setMass(float i_Mass) {
    m_Mass = std::max(0.f, i_Mass);
    applyMass();
}

Vec2 RigidBody2D::velocity() const { return m_Body && !m_World.expired() ? fromB2(m_Body->GetLinearVelocity()) : Vec2{}; }
// The velocity is not stored here: without a body the call does nothing, and a body made later
// starts at rest.
void RigidBody2D::setVelocity(Vec2 i_Velocity) {
    if (m_Body && !m_World.expired()) m_Body->SetLinearVelocity(toB2(i_Velocity));
}
float RigidBody2D::angularVelocity() const { return m_Body && !m_World.expired() ? m_Body->GetAngularVelocity() / k_DegToRad : 0.f; }
void RigidBody2D::setAngularVelocity(float i_DegreesPerSecond) {
    if (m_Body && !m_World.expired()) m_Body->SetAngularVelocity(i_DegreesPerSecond * k_DegToRad);
}
Vec2 RigidBody2D::position() const { return m_Body && !m_World.expired() ? fromB2(m_Body->GetPosition()) : Vec2{}; }
float RigidBody2D::rotation() const { return m_Body && !m_World.expired() ? m_Body->GetAngle() / k_DegToRad : 0.f; }
bool RigidBody2D::isAwake() const { return m_Body && !m_World.expired() && m_Body->IsAwake(); }
void RigidBody2D::wake() {
    if (m_Body && !m_World.expired()) m_Body->SetAwake(true);
}

void RigidBody2D::pushTransform() {
    if (!m_Body) return;
    const Vec3 p = transform().localPosition();
    const float r = transform().localRotation();
    // Exact comparison works because these are copies of what was last read from the transform.
    // Local values are compared, so moving the world's object does not count as moving its bodies,
    // and a change in z is ignored.
    if (m_HasWritten && p.x == m_WrittenPosition.x && p.y == m_WrittenPosition.y && r == m_WrittenRotation) return;
    auto* world = m_WorldComponent.get();
    if (!world) return;
    const Transform& frame = world->transform();
    m_Body->SetTransform(toB2(frame.inverseTransformPoint(transform().position().xy())), (transform().rotation() - frame.rotation()) * k_DegToRad);
    m_Body->SetAwake(true);
    m_WrittenPosition = p;
    m_WrittenRotation = r;
    m_HasWritten = true;
}

void RigidBody2D::pullTransform() {
    // The solver does not move static or disabled bodies, so their objects keep the pose that code
    // gave them.
    if (!m_Body || m_BodyType == eBodyType::Static || !m_Body->IsEnabled()) return;
    auto* world = m_WorldComponent.get();
    if (!world) return;
    const Transform& frame = world->transform();
    const Vec2 p = frame.transformPoint(fromB2(m_Body->GetPosition()));
    transform().setPosition({p.x, p.y, transform().position().z});
    transform().setRotation(m_Body->GetAngle() / k_DegToRad + frame.rotation());
    // Read back from the transform, not taken from the body: the conversions may round, and a tiny
    // difference would make the next pushTransform() see a move and wake the body.
    m_WrittenPosition = transform().localPosition();
    m_WrittenRotation = transform().localRotation();
    m_HasWritten = true;
}

// ------------------------------------------------------------------------------- colliders

RigidBody2D* Collider2D::attachedBody() const { return gameObject().getComponentInParent<RigidBody2D>(); }

void Collider2D::onEnable() {
    if (RigidBody2D* b = attachedBody(); b && b->handle()) b->RebuildColliders();
}

void Collider2D::onDisable() {
    if (isDestroyed()) {
        // The fixture must not outlive its collider.
        if (RigidBody2D* b = attachedBody(); b && b->handle()) {
            b2Body* body = b->handle();
            for (b2Fixture* f = body->GetFixtureList(); f;) {
                // Fetched first, because DestroyFixture frees the node that holds the link.
                b2Fixture* next = f->GetNext();
                if (colliderOf(f) == this) body->DestroyFixture(f);
                f = next;
            }
        }
        return;
    }
    // A collider that is merely disabled still exists; the rebuild passes over it and keeps the
    // others.
    if (RigidBody2D* b = attachedBody(); b && b->handle()) b->RebuildColliders();
}

namespace {
// Box2D clones the shape, so callers may pass one from the stack. The material values are copied
// too: changing friction, density or isTrigger later has no effect until the body's colliders are
// rebuilt.
void addFixture(b2Body& io_Body, const b2Shape& i_Shape, const Collider2D& i_Collider) {
    b2FixtureDef def;
    def.shape = &i_Shape;
    def.friction = i_Collider.friction;
    def.restitution = i_Collider.restitution;
    def.density = i_Collider.density;
    def.isSensor = i_Collider.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&i_Collider);
    io_Body.CreateFixture(&def);
}

void addPolygon(b2Body& io_Body, const std::vector<Vec2>& i_Points, const Affine2& i_ToBody, const Collider2D& i_Collider) {
    b2Vec2 pts[b2_maxPolygonVertices];
    const int n = std::min<int>(static_cast<int>(i_Points.size()), b2_maxPolygonVertices);
    if (n < 3) return;
    for (int i = 0; i < n; ++i) pts[i] = toB2(i_ToBody.apply(i_Points[static_cast<size_t>(i)]));
    // Degenerate points give no shape rather than a bad one.
    float area2 = 0;
    // The cross products add up to twice the signed area. A 0.01 by 0.004 box gives 0.00008 and is
    // dropped. The sign is ignored since a mirrored map reverses the winding.
    for (int i = 0; i < n; ++i) area2 += b2Cross(pts[i], pts[(i + 1) % n]);
    if (std::abs(area2) < 1e-4f) return;
    b2PolygonShape shape;
    shape.Set(pts, n);
    addFixture(io_Body, shape, i_Collider);
}
}  // namespace

void BoxCollider2D::appendShapes(b2Body& io_Body, const Affine2& i_ToBody) {
    const Vec2 h = size * 0.5f;
    const float c = std::cos(angle * k_DegToRad), s = std::sin(angle * k_DegToRad);
    std::vector<Vec2> pts;
    // Corners turn about the box's own centre and then move by the offset. For size 2 by 1 at 90
    // degrees and no offset, corner (-1, -0.5) lands at (0.5, -1).
    for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        pts.push_back({offset.x + corner.x * c - corner.y * s, offset.y + corner.x * s + corner.y * c});
    addPolygon(io_Body, pts, i_ToBody, *this);
}

void CircleCollider2D::appendShapes(b2Body& io_Body, const Affine2& i_ToBody) {
    b2CircleShape shape;
    shape.m_p = toB2(i_ToBody.apply(offset));
    // A Box2D circle cannot become an ellipse, so the scale along x alone sets the radius: x scale
    // 2 turns radius 0.5 into 1.
    const Vec2 unit = i_ToBody.applyVector({1, 0});
    shape.m_radius = radius * unit.length();
    addFixture(io_Body, shape, *this);
}

void PolygonCollider2D::appendShapes(b2Body& io_Body, const Affine2& i_ToBody) {
    std::vector<Vec2> pts;
    // The offset is added before the map to the body, so it scales and turns with the collider's
    // object.
    for (Vec2 p : points) pts.push_back(p + offset);
    addPolygon(io_Body, pts, i_ToBody, *this);
}

// ---------------------------------------------------------------------------------- joints

Joint2D::~Joint2D() { destroyJoint(); }

// The world makes the joint at its next step, once both bodies exist.
void Joint2D::onEnable() {
    PhysicsWorld2D* world = PhysicsWorld2D::Of(gameObject());
    if (!world) return;
    m_World = world->state();
    auto& list = world->state()->jointComponents;
    // The joint stays listed while disabled, so enabling it again must not add a second entry.
    if (std::find(list.begin(), list.end(), Ref<Joint2D>(this)) == list.end()) list.push_back(this);
}

// A disabled joint is removed from the solver altogether. Once enabled, the next step makes a new
// one.
void Joint2D::onDisable() { destroyJoint(); }

void Joint2D::destroyJoint() {
    // Null also when Box2D has already cut the joint along with a body, which keeps it from being
    // destroyed twice.
    if (!m_Joint) return;
    if (auto s = m_World.lock()) s->world.DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::ensureCreated() {
    if (m_Joint) return;
    RigidBody2D* a = getComponent<RigidBody2D>();
    RigidBody2D* b = connectedBody.get();
    // Not an error: the world asks again before each step until both bodies exist.
    if (!a || !b || !a->handle() || !b->handle()) return;
    // Set before create(), which needs the world to make the joint in.
    m_World = a->m_World;
    m_Joint = create(*a->handle(), *b->handle());
    // JointCutListener finds this component through the pointer.
    if (m_Joint) m_Joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

// The value is kept even without a joint, for create() to use later. Zero or negative distances
// become 0.01.
void DistanceJoint2D::setDistance(float i_Distance) {
    m_Distance = std::max(0.01f, i_Distance);
    if (!m_Joint || m_World.expired()) return;
    auto* j = static_cast<b2DistanceJoint*>(m_Joint);
    j->SetMaxLength(m_Distance);
    j->SetLength(m_Distance);
    if (!maxDistanceOnly) j->SetMinLength(m_Distance);
    // Sleeping bodies are not solved, so they are woken to follow the new length.
    m_Joint->GetBodyA()->SetAwake(true);
    m_Joint->GetBodyB()->SetAwake(true);
}

b2Joint* DistanceJoint2D::create(b2Body& i_A, b2Body& i_B) {
    b2DistanceJointDef def;
    def.bodyA = &i_A;
    def.bodyB = &i_B;
    def.localAnchorA = toB2(anchor);
    def.localAnchorB = toB2(connectedAnchor);
    def.length = m_Distance;
    def.maxLength = m_Distance;
    // A distance of 3 allows 0 to 3 for a rope and exactly 3 for a rod.
    def.minLength = maxDistanceOnly ? 0.f : m_Distance;
    def.collideConnected = enableCollision;
    if (auto s = m_World.lock()) return s->world.CreateJoint(&def);
    return nullptr;
}

// The settings are stored first, so a joint made later starts with them. Speed is converted for
// Box2D: 180 degrees per second becomes about 3.14 radians.
void RevoluteJoint2D::setMotor(bool i_Use, float i_SpeedDegrees, float i_MaxTorque) {
    m_UseMotor = i_Use;
    m_MotorSpeed = i_SpeedDegrees;
    m_MaxTorque = i_MaxTorque;
    if (!m_Joint || m_World.expired()) return;
    auto* j = static_cast<b2RevoluteJoint*>(m_Joint);
    j->EnableMotor(i_Use);
    j->SetMotorSpeed(i_SpeedDegrees * k_DegToRad);
    j->SetMaxMotorTorque(i_MaxTorque);
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

float RevoluteJoint2D::jointAngle() const {
    if (!m_Joint || m_World.expired()) return 0;
    return static_cast<b2RevoluteJoint*>(m_Joint)->GetJointAngle() / k_DegToRad;
}

b2Joint* RevoluteJoint2D::create(b2Body& i_A, b2Body& i_B) {
    b2RevoluteJointDef def;
    // Body A is the connected body, so the joint angle is this body's angle relative to it.
    def.bodyA = &i_B;
    def.bodyB = &i_A;
    def.localAnchorA = toB2(connectedAnchor);
    def.localAnchorB = toB2(anchor);
    // The pose at creation counts as angle zero, and the limits are measured from it. With this
    // body at 30 degrees and the other at 10, the reference is 20; turning this one to 50 reads as
    // 20. A joint made again after being disabled takes a new zero.
    def.referenceAngle = i_A.GetAngle() - i_B.GetAngle();
    def.enableLimit = useLimits;
    def.lowerAngle = lowerAngle * k_DegToRad;
    def.upperAngle = upperAngle * k_DegToRad;
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_MotorSpeed * k_DegToRad;
    def.maxMotorTorque = m_MaxTorque;
    def.collideConnected = enableCollision;
    if (auto s = m_World.lock()) return s->world.CreateJoint(&def);
    return nullptr;
}

}  // namespace engine
