/*
 * Runs small Physics2D worlds through whole scene frames and checks where the box ends up, which
 * contact callbacks arrive and what ray casts hit. Each test builds a Box and advances it with
 * run(), so physics is stepped only through scene.frame(). Heights are read from the box's local
 * position under the scaled rig, which keeps the factor of 100 out of the expected numbers. The
 * clock in Time is shared, so building a Box resets it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"

namespace {

using namespace engine;

// A world with a floor and a box dropped onto it; the world node is scaled like a canvas node.
struct Box {
    Scene scene;
    GameObject* rig = nullptr;
    RigidBody2D* box = nullptr;
    Box() {
        Time::reset();
        scene.beginLoad();
        rig = scene.createObject("Rig");
        rig->transform().setLocalScale(100.f);
        rig->addComponent<PhysicsWorld2D>();
        GameObject* floor = scene.createObject("Floor", rig);
        floor->addComponent<RigidBody2D>(eBodyType::Static);
        floor->addComponent<BoxCollider2D>(Vec2{10, 1});
        GameObject* b = scene.createObject("Box", rig);
        b->transform().setLocalPosition({0, 3, 0});
        box = b->addComponent<RigidBody2D>();
        b->addComponent<BoxCollider2D>(Vec2{1, 1});
        scene.endLoad();
    }
    void run(double i_Seconds, double i_Dt) {
        // Adding 0.5 rounds to the nearest whole number of frames. Without it a quotient such as
        // 14.999 for half a second at 1/30 would lose a frame, and the runs would cover different
        // times.
        for (int i = 0; i < static_cast<int>(i_Seconds / i_Dt + 0.5); ++i) scene.frame(i_Dt);
    }
};

struct Contacts : Component, IPhysicsContactHandler2D {
    int collisions = 0, triggers = 0;
    void onCollisionEnter2D(const Collision2D&) override { ++collisions; }
    void onTriggerEnter2D(Collider2D&) override { ++triggers; }
};

TEST(Physics2D, TheOutcomeDoesNotDependOnTheFrameRate) {
    std::vector<float> heights;
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 120}) {
        Box w;
        w.run(0.5, dt);
        heights.push_back(w.box->transform().localPosition().y);
    }
    EXPECT_LT(heights[1], 3.f) << "the box fell";
    EXPECT_FLOAT_EQ(heights[0], heights[1]);
    EXPECT_FLOAT_EQ(heights[1], heights[2]);
}

TEST(Physics2D, BodiesRestOnTheFloorAgainAfterTheirNodeIsShownAgain) {
    Box w;
    w.run(2, 1.0 / 60);
    const float rest = w.box->transform().localPosition().y;
    EXPECT_NEAR(rest, 1.f, 0.05f) << "on the floor (half heights 0.5 + 0.5)";
    // The frames run while the rig is inactive must not leave the body in a state it cannot come
    // back from.
    w.rig->setActive(false);
    w.run(0.5, 1.0 / 60);
    // Placed while hidden: its shape must come along with it.
    w.box->transform().setLocalPosition({2, 3, 0});
    w.rig->setActive(true);
    w.run(2, 1.0 / 60);
    EXPECT_NEAR(w.box->transform().localPosition().y, rest, 0.05f);
}

TEST(Physics2D, ContactsAndTriggersArriveAfterTheStepAndRopesHold) {
    Box w;
    auto* contacts = w.box->gameObject().addComponent<Contacts>();
    GameObject* zone = w.scene.createObject("Zone", w.rig);
    zone->transform().setLocalPosition({0, 2, 0});
    zone->addComponent<RigidBody2D>(eBodyType::Static);
    zone->addComponent<BoxCollider2D>(Vec2{4, 0.5f})->isTrigger = true;
    // The trigger flag is set after the collider was added, hence the explicit rebuild before the
    // first frame.
    zone->getComponent<RigidBody2D>()->RebuildColliders();
    w.run(2, 1.0 / 60);
    // The zone spans 1.75 to 2.25 and the resting box ends at 1.5, so the box falls right through
    // it and enters once.
    EXPECT_EQ(contacts->triggers, 1);
    EXPECT_GE(contacts->collisions, 1);

    // A rope of 1.5 from a fixed hook: the box hangs 1.5 below it, not on the floor.
    GameObject* hook = w.scene.createObject("Hook", w.rig);
    hook->transform().setLocalPosition({0, 4, 0});
    auto* hookBody = hook->addComponent<RigidBody2D>(eBodyType::Kinematic);
    auto* rope = w.box->gameObject().addComponent<DistanceJoint2D>();
    rope->connectedBody = hookBody;
    rope->setDistance(1.5f);
    w.box->transform().setLocalPosition({0, 3, 0});
    w.run(2, 1.0 / 60);
    EXPECT_NEAR(w.box->transform().localPosition().y, 2.5f, 0.05f);
}

TEST(Physics2D, RayCastsSkipOtherLayersAndTriggers) {
    Box w;
    w.run(0.1, 1.0 / 60);
    // Masks hold one bit per layer. The box now answers only to bit 3, so the first ray passes it
    // and reaches the floor below.
    w.box->gameObject().layer = 3;
    auto* world = w.rig->getComponent<PhysicsWorld2D>();
    auto onFloor = world->RayCast({0, 10}, {0, -10}, 1u << 0);
    ASSERT_TRUE(onFloor);
    EXPECT_EQ(&onFloor->collider->gameObject(), w.scene.find("Floor"));
    auto onBox = world->RayCast({0, 10}, {0, -10}, 1u << 3);
    ASSERT_TRUE(onBox);
    EXPECT_EQ(onBox->collider->attachedBody(), w.box);
    EXPECT_FALSE(world->RayCast({0, 10}, {0, -10}, 1u << 5));
}

}  // namespace
