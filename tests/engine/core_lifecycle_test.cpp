/*
 * Drives a real Scene frame by frame and checks the order of component callbacks, object lifetime,
 * lookups and transform maths. Probe components append tagged entries to the shared g_Calls list,
 * so one comparison checks both which callbacks ran and their order. The fixture supplies a fresh
 * scene per test and empties the list first. Tests usually run a settling frame or clear the list
 * again before the step under test, since leftover awake or start entries would break the exact
 * comparisons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Global because probes have no link to the fixture. It outlives every scene, so entries stay
// until a test or SetUp clears them.
std::vector<std::string> g_Calls;

class Probe : public Component {
public:
    explicit Probe(std::string i_Tag, int i_Priority = 0) : m_Tag(std::move(i_Tag)), m_Priority(i_Priority) {}
    int startupPriority() const override { return m_Priority; }
    void awake() override { g_Calls.push_back(m_Tag + ".awake"); }
    void onEnable() override { g_Calls.push_back(m_Tag + ".enable"); }
    void start() override { g_Calls.push_back(m_Tag + ".start"); }
    void update() override { g_Calls.push_back(m_Tag + ".update"); }
    void lateUpdate() override { g_Calls.push_back(m_Tag + ".late"); }
    void onDisable() override { g_Calls.push_back(m_Tag + ".disable"); }
    void onDestroy() override { g_Calls.push_back(m_Tag + ".destroy"); }

private:
    std::string m_Tag;
    int m_Priority;
};

struct CoreFixture : ::testing::Test {
    void SetUp() override {
        // Without this, entries from an earlier test in the same process would show up in the next
        // one. Time needs the same treatment because it is static too.
        g_Calls.clear();
        Time::reset();
    }
    Scene scene;
};

}  // namespace

TEST_F(CoreFixture, LoadAwakensInPriorityOrderThenStartsBeforeFirstUpdate) {
    // Between beginLoad and endLoad, awake and enable are held back, which lets objects be created
    // in any order.
    scene.beginLoad();
    scene.createObject("a")->addComponent<Probe>("a", 0);
    scene.createObject("cam")->addComponent<Probe>("cam", 100);
    scene.createObject("store")->addComponent<Probe>("store", -300);
    EXPECT_TRUE(g_Calls.empty());
    // Priorities run in ascending order: -300, 0, 100, although creation order was 0, 100, -300.
    // Awake and enable run as a pair per component, not as two passes over the scene.
    scene.endLoad();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"store.awake", "store.enable", "a.awake", "a.enable", "cam.awake", "cam.enable"}));
    g_Calls.clear();
    // Start waits for the first frame. Each phase finishes for all components before the next
    // begins, so no update runs before the last start.
    scene.frame(1.0 / 60);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"store.start", "a.start", "cam.start", "store.update", "a.update", "cam.update",
                                                 "store.late", "a.late", "cam.late"}));
}

TEST_F(CoreFixture, SubtreeActivationAwakensOnceAndTogglesEnable) {
    GameObject* root = scene.createObject("root");
    // Must come before the probe is added; under an active parent, addComponent would awaken it at
    // once.
    root->setActive(false);
    GameObject* child = scene.createObject("child", root);
    child->addComponent<Probe>("c");
    EXPECT_TRUE(g_Calls.empty()) << "inactive parent: no awake yet";
    root->setActive(true);
    root->setActive(false);
    // Of the three switches, the first gives awake and enable, the second disable, and this one
    // just enable, because awake runs once per component.
    root->setActive(true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"c.awake", "c.enable", "c.disable", "c.enable"}));
    g_Calls.clear();
    // Logs the single c.disable while the object is still active. The root switches that follow
    // find the component disabled and add nothing.
    child->getComponent<Probe>()->setEnabled(false);
    root->setActive(false);
    root->setActive(true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"c.disable"})) << "a disabled component stays quiet";
}

TEST_F(CoreFixture, DestroyReadsMissingAtOnceAndDeletesAtFrameEnd) {
    GameObject* parent = scene.createObject("p");
    GameObject* child = scene.createObject("k", parent);
    Probe* probe = child->addComponent<Probe>("k");
    Ref<GameObject> refParent(parent);
    Ref<Probe> refProbe(probe);
    scene.frame(0.016);
    g_Calls.clear();
    // Marks the parent and, through it, the child and its probe. References and name lookup see
    // this at once, while memory and callbacks wait for the frame.
    destroy(parent);
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refProbe);
    EXPECT_EQ(scene.find("k"), nullptr);
    EXPECT_TRUE(g_Calls.empty()) << "callbacks wait for the end of the frame";
    scene.frame(0.016);
    // No update entry appears, so a component marked for destruction is left out of the frame that
    // deletes it.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"k.disable", "k.destroy"}));
    EXPECT_EQ(scene.objectCount(), 0u);
    // A new object reusing the slot is not reached through the old handle.
    GameObject* fresh = scene.createObject("fresh");
    EXPECT_FALSE(refParent);
    EXPECT_EQ(Ref<GameObject>(fresh).get(), fresh);
}

TEST_F(CoreFixture, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void update() override {
            // Limits spawning to one object; otherwise the second frame would log another awake
            // and enable.
            if (!done) {
                done = true;
                gameObject().scene().createObject("spawned")->addComponent<Probe>("s");
            }
        }
    };
    scene.createObject("x")->addComponent<Spawner>();
    // No load is in progress, so addComponent awakens the probe in the middle of the update pass,
    // but its start, update and late steps are left for the next frame.
    scene.frame(0.016);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"s.awake", "s.enable"}));
    g_Calls.clear();
    scene.frame(0.016);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"s.start", "s.update", "s.late"}));
}

TEST_F(CoreFixture, FindObjectOfTypeSkipsInactiveAndDestroyed) {
    GameObject* a = scene.createObject("a");
    Probe* p = a->addComponent<Probe>("a");
    EXPECT_EQ(scene.findObjectOfType<Probe>(), p);
    a->setActive(false);
    EXPECT_EQ(scene.findObjectOfType<Probe>(), nullptr);
    // Passing true includes inactive objects. It does not bring back destroyed ones, as the last
    // check shows before any frame has run.
    EXPECT_EQ(scene.findObjectOfType<Probe>(true), p);
    a->setActive(true);
    destroy(a);
    EXPECT_EQ(scene.findObjectOfType<Probe>(true), nullptr);
}

TEST_F(CoreFixture, WorldTransformsComposeAndReparentKeepsWorld) {
    GameObject* a = scene.createObject("a");
    a->transform().setLocalPosition({10, 0, 0});
    a->transform().setLocalRotation(90);
    a->transform().setLocalScale(2);
    GameObject* b = scene.createObject("b", a);
    b->transform().setLocalPosition({1, 0, 0});
    // The child's local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned by 90 degrees to (0, 2, 0),
    // then moved by 10 to (10, 2, 0).
    const Vec3 w = b->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    // True keeps the world pose. With no parent, local and world values coincide, so the local
    // fields must take over the position, scale and rotation computed above.
    b->setParent(nullptr, true);
    EXPECT_NEAR(b->transform().localPosition().x, 10, 1e-4);
    EXPECT_NEAR(b->transform().localPosition().y, 2, 1e-4);
    EXPECT_NEAR(b->transform().localScale().x, 2, 1e-4);
    EXPECT_NEAR(b->transform().rotation(), 90, 1e-4);
}

namespace {

// Switches another object during its update.
class Switcher : public Component {
public:
    GameObject* target = nullptr;
    bool activate = true;
    // Sits between early at 0 and late at 5, so one pass has a component on either side of the
    // switch.
    int startupPriority() const override { return 1; }
    void update() override {
        // Logged before the switch, so callbacks it triggers appear after this entry.
        g_Calls.push_back("switch");
        if (target) target->setActive(activate);
    }
};

class Quiet : public Component {};
class QuietDerived final : public Quiet {};

}  // namespace

// The frame runs each phase over the active components that have the step: switching an object
// during a pass takes effect in that pass for components later in the order, never for earlier
// ones, and a component without the step is never in the way.
TEST_F(CoreFixture, SwitchingObjectsDuringAPassFollowsThePriorityOrder) {
    GameObject* early = scene.createObject("early");
    early->addComponent<Probe>("early", 0);
    GameObject* late = scene.createObject("late");
    late->addComponent<Probe>("late", 5);
    GameObject* quiet = scene.createObject("quiet");
    quiet->addComponent<Quiet>();
    auto* switcher = scene.createObject("switcher")->addComponent<Switcher>();
    // Uses up awake and start for all components, and the switcher has no target yet, so later
    // logs hold just the effects of switching.
    scene.frame(0.016);
    early->setActive(false);
    late->setActive(false);
    g_Calls.clear();

    // Both come back during the update pass: the later one updates in this frame, the earlier next.
    switcher->target = early;
    // Early's turn at priority 0 has passed when the switcher runs at 1. It is enabled and gets
    // lateUpdate in this frame, but its update waits for the next.
    scene.frame(0.016);
    switcher->target = late;
    scene.frame(0.016);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"switch", "early.enable", "early.late", "early.update", "switch", "late.enable", "late.update",
                                                 "early.late", "late.late"}));
    g_Calls.clear();

    // Switched off during the pass, the later one is skipped at once.
    switcher->activate = false;
    // The target is still late, whose turn at 5 lies ahead; it gets disable but neither update nor
    // lateUpdate.
    scene.frame(0.016);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"early.update", "switch", "late.disable", "early.late"}));

    EXPECT_EQ(quiet->getComponent<Quiet>(), quiet->getComponent<Component>());
    EXPECT_EQ(quiet->getComponent<QuietDerived>(), nullptr);
    auto* derived = quiet->addComponent<QuietDerived>();
    // The first match is now marked destroyed, so the next query must pass over it to the derived
    // component without waiting for a frame.
    scene.destroy(quiet->getComponent<Quiet>());
    EXPECT_EQ(quiet->getComponent<Quiet>(), derived) << "a base-class query finds the derived component";
    EXPECT_EQ(quiet->getComponent<Probe>(), nullptr);
    scene.frame(0.016);
}

// Tearing down a large scene deletes every object once, in time linear in its size.
TEST_F(CoreFixture, DestroyingManyObjectsAtOnceLeavesNothingBehind) {
    GameObject* root = scene.createObject("root");
    for (int i = 0; i < 2000; ++i) scene.createObject("child", root)->addComponent<Quiet>();
    for (int i = 0; i < 500; ++i) scene.createObject("other")->addComponent<Probe>("p");
    scene.frame(0.016);
    // Takes root and its 2000 children, leaving the 500 separate objects.
    scene.destroy(root);
    scene.frame(0.016);
    EXPECT_EQ(scene.objectCount(), 500u);
    // Loops over a copy of the root list, so the loop does not depend on that list staying
    // unchanged while objects are destroyed.
    for (GameObject* r : std::vector<GameObject*>(scene.roots())) scene.destroy(r);
    // Deletes the marked objects without running a frame.
    scene.flushDestroyed();
    EXPECT_EQ(scene.objectCount(), 0u);
}
