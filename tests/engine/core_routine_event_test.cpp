/*
 * Checks coroutine routines hosted by components, the event and connection rules, and the seeded
 * random source. A routine runs inside startRoutine until its first wait, and later frames of the
 * scene resume it when that wait is over. The routine tests advance time through the fixture's
 * frames helper and judge progress by a log or counter the coroutine writes to. The event tests
 * change the listener list during a raise, and the random test depends on a fixed seed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Owner : Component {};

struct RoutineFixture : ::testing::Test {
    void SetUp() override { Time::reset(); }
    // Time is static, and one test sets its scale to 0; left in place, that would freeze game time
    // for later tests.
    void TearDown() override { Time::reset(); }
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) scene.frame(dt);
    }
    Scene scene;
};

// The coroutine keeps a reference to the log, so the caller's vector must outlive the routine.
Routine steps(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await NextFrame{};
    log.push_back("frame");
    co_await Seconds{0.25f};
    log.push_back("seconds");
}

}  // namespace

TEST_F(RoutineFixture, RunsAtOnceToFirstWaitThenByFrameAndGameTime) {
    std::vector<std::string> log;
    Owner* o = scene.createObject("o")->addComponent<Owner>();
    RoutineHandle h = o->startRoutine(steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    frames(1);
    EXPECT_EQ(log.back(), "frame");
    // The 0.25 s wait began during the previous frame and counts from the next one: two frames
    // give 0.2 s, the third 0.3 s.
    frames(2);
    EXPECT_EQ(log.size(), 2u) << "0.2 s of 0.25 s passed";
    frames(1);
    EXPECT_EQ(log.back(), "seconds");
    EXPECT_FALSE(o->isRoutineRunning(h));
}

TEST_F(RoutineFixture, StopsWithItsObjectAndNeverResumes) {
    struct Case {
        const char* name;
        // A plain function pointer works because the lambdas below capture nothing. All share one
        // signature, though each uses just the arguments it needs.
        void (*stop)(Scene&, GameObject*, Owner*, RoutineHandle&);
    };
    const Case cases[] = {
        {"deactivate", [](Scene&, GameObject* g, Owner*, RoutineHandle&) { g->setActive(false); }},
        {"deactivate parent", [](Scene&, GameObject* g, Owner*, RoutineHandle&) { g->parent()->setActive(false); }},
        {"destroy", [](Scene& s, GameObject* g, Owner*, RoutineHandle&) { s.destroy(g); }},
        {"stop one", [](Scene&, GameObject*, Owner* o, RoutineHandle& h) { o->stopRoutine(h); }},
        {"stop all", [](Scene&, GameObject*, Owner* o, RoutineHandle&) { o->stopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        int ticks = 0;
        GameObject* parent = scene.createObject("p");
        GameObject* g = scene.createObject("g", parent);
        Owner* o = g->addComponent<Owner>();
        // The counter is a parameter, not a capture. Parameters are kept in the coroutine's own
        // frame, while captures would die with the temporary lambda at the end of this statement.
        RoutineHandle h = o->startRoutine([](int& t) -> Routine {
            while (true) {
                ++t;
                co_await NextFrame{};
            }
        }(ticks));
        frames(2);
        // One tick at the start plus one for each of two frames.
        EXPECT_EQ(ticks, 3) << c.name;
        c.stop(scene, g, o, h);
        // The raw pointers may dangle after the coming frames in the destroy case, so reactivation
        // goes through references that read empty once the object is gone.
        Ref<GameObject> parentRef(parent), gRef(g);
        frames(3);
        EXPECT_EQ(ticks, 3) << c.name;
        if (parentRef) parentRef->setActive(true);
        if (gRef) gRef->setActive(true);
        frames(2);
        EXPECT_EQ(ticks, 3) << c.name << ": reactivation does not revive a stopped routine";
        // Clears the leftovers of the case, so the final routine count covers all five ways of
        // stopping.
        if (parentRef) scene.destroy(parentRef.get());
        frames(1);
    }
    EXPECT_EQ(scene.routineCount(), 0u);
}

TEST_F(RoutineFixture, NestedRoutineAndRealTimeAndUntil) {
    std::vector<std::string> log;
    bool flag = false;
    Owner* o = scene.createObject("o")->addComponent<Owner>();
    o->startRoutine([](std::vector<std::string>& l, bool& f) -> Routine {
        // Awaiting a routine runs the child at once to its first wait. When the child ends, the
        // parent goes on in the same frame, which is why one frame logs both "child done" and
        // "parent".
        co_await [](std::vector<std::string>& l2) -> Routine {
            l2.push_back("child");
            co_await NextFrame{};
            l2.push_back("child done");
        }(l);
        l.push_back("parent");
        co_await RealSeconds{0.3f};
        l.push_back("real");
        co_await Until{[&f] { return f; }};
        l.push_back("until");
    }(log, flag));
    EXPECT_EQ(log, (std::vector<std::string>{"child"}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "parent"}));
    Time::setTimeScale(0);
    frames(3);
    EXPECT_EQ(log.back(), "real") << "real-time waits ignore the time scale";
    // The Until condition is still false, so these frames change nothing. Once the flag is set,
    // the next frame passes it even at time scale 0.
    frames(2);
    EXPECT_EQ(log.back(), "real");
    flag = true;
    frames(1);
    EXPECT_EQ(log.back(), "until");
}

TEST_F(RoutineFixture, RoutineMayStopOrDestroyItsOwnerFromInside) {
    Owner* o = scene.createObject("o")->addComponent<Owner>();
    int after = 0;
    o->startRoutine([](Owner* self, int& a) -> Routine {
        co_await NextFrame{};
        // The owner is destroyed while its own routine is running. The body carries on to the next
        // wait and is not resumed from there, so the counter stays 0.
        self->scene().destroy(&self->gameObject());
        co_await NextFrame{};
        ++a;
    }(o, after));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene.routineCount(), 0u);
}

TEST(Events, ReentrancyContract) {
    Event<int> ev;
    std::vector<std::string> log;
    // Declared ahead of the lambdas that capture them by reference, since the callbacks disconnect
    // or assign them later.
    Connection second;
    Connection added;
    Connection first = ev.connect([&](int v) {
        log.push_back("first" + std::to_string(v));
        second.disconnect();  // removed during the raise: not called afterwards
        // The check adds the listener once; without it the second raise would not show a stable
        // list of two.
        if (!added.connected()) added = ev.connect([&](int w) { log.push_back("added" + std::to_string(w)); });
    });
    second = ev.connect([&](int v) { log.push_back("second" + std::to_string(v)); });
    Connection self;
    self = ev.connect([&](int v) {
        log.push_back("self" + std::to_string(v));
        self.disconnect();
    });
    ev.raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first1", "self1"})) << "added listener first hears the next raise";
    log.clear();
    ev.raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first2", "added2"}));
    // What remains is first and added; second and self are disconnected.
    EXPECT_EQ(ev.listenerCount(), 2u);
}

TEST(Events, ConnectionListCutOnDisableAndSafeAfterEventDies) {
    // Static because a local struct cannot use an ordinary local variable of the enclosing
    // function.
    static Event<> s_Ping;
    struct Listener : Component {
        int heard = 0;
        // Disabling cuts the connections held in this list, so connecting on every enable leaves
        // one listener, not two, after reactivation.
        void onEnable() override { m_Connections += s_Ping.connect([this] { ++heard; }); }
    };
    Scene scene;
    GameObject* g = scene.createObject("l");
    Listener* l = g->addComponent<Listener>();
    s_Ping.raise();
    g->setActive(false);
    s_Ping.raise();
    g->setActive(true);
    s_Ping.raise();
    // The first and third raises are heard; the second falls while the object is inactive.
    EXPECT_EQ(l->heard, 2);
    EXPECT_EQ(s_Ping.listenerCount(), 1u);

    Connection dangling;
    {
        Event<> shortLived;
        dangling = shortLived.connect([] {});
    }
    dangling.disconnect();  // event gone: harmless
    SUCCEED();
}

TEST(RandomSource, SeededDrawsRepeatAndStayInRange) {
    Random::seed(42);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::rangeInclusive(0, 4));
    // The same seed must restart the sequence, whatever was drawn before.
    Random::seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::rangeInclusive(0, 4), a[i]);
    bool seen[5] = {};
    for (int v : a) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
        seen[v] = true;
    }
    // The fixed seed makes this repeatable: the same 50 draws must cover all five values, both
    // ends included.
    for (bool s : seen) EXPECT_TRUE(s);
    // An empty range gives back its bound.
    EXPECT_EQ(Random::range(3, 3), 3);
}
