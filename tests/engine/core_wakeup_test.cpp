// The scene's next wake-up: how long it may sleep when nobody looks at the frames, and that one
// frame of that length reaches what many small frames would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

struct Owner : Component {};

// A timer of its own that tells when it next fires.
struct Timer : Component {
    double elapsed = 0, every = 0.7;
    int fired = 0;
    void update() override {
        elapsed += Time::deltaTime();
        if (elapsed + 1e-6 >= every) {
            elapsed = 0;
            ++fired;
        }
    }
    double wakeUpIn() const override { return every - elapsed; }
};

// An update step that says nothing about itself counts every frame.
struct EveryFrame : Component {
    void update() override {}
};

struct WakeUpFixture : ::testing::Test {
    void SetUp() override { Time::reset(); }
    void TearDown() override { Time::reset(); }
    Scene scene;
};

Routine waitSeconds(float i_Seconds, std::vector<double>& o_Resumed) {
    co_await Seconds{i_Seconds};
    o_Resumed.push_back(Time::time());
}

Routine everyFrame() {
    while (true) co_await NextFrame{};
}

}  // namespace

TEST_F(WakeUpFixture, TheSoonestWaitOfRoutinesTweensAndComponentsIsTheWakeUp) {
    struct Case {
        const char* what;
        std::function<void(Scene&, std::vector<double>&)> make;
        double expected;  // seconds; 0: every frame counts
    };
    const std::vector<Case> cases = {
        {"nothing waits", [](Scene&, std::vector<double>&) {}, 10},
        {"a routine waits 0.5 s",
         [](Scene& s, std::vector<double>& r) { s.createObject("o")->addComponent<Owner>()->startRoutine(waitSeconds(0.5f, r)); }, 0.5},
        {"a routine waits for the next frame", [](Scene& s, std::vector<double>&) { s.createObject("o")->addComponent<Owner>()->startRoutine(everyFrame()); }, 0},
        {"a tween of 0.3 s", [](Scene& s, std::vector<double>&) { Tweens::move(s.createObject("t")->transform(), {1, 0, 0}, 0.3f); }, 0.3},
        {"an endless tween without callbacks",
         [](Scene& s, std::vector<double>&) { Tweens::move(s.createObject("t")->transform(), {1, 0, 0}, 0.3f).setLoops(-1); }, 10},
        {"a tween calling back every frame",
         [](Scene& s, std::vector<double>&) { Tweens::move(s.createObject("t")->transform(), {1, 0, 0}, 0.3f).onUpdate([] {}); }, 0},
        {"a component's own timer", [](Scene& s, std::vector<double>&) { s.createObject("c")->addComponent<Timer>(); }, 0.7},
        {"an update step that tells nothing", [](Scene& s, std::vector<double>&) { s.createObject("c")->addComponent<EveryFrame>(); }, 0},
    };
    for (const Case& c : cases) {
        Time::reset();
        Scene scene;
        std::vector<double> resumed;
        c.make(scene, resumed);
        if (scene.objectCount() > 0) {
            EXPECT_EQ(scene.nextWakeUp(10), 0) << c.what << ": what is new starts in the next frame, whatever its length";
        }
        scene.frame(0);
        EXPECT_NEAR(scene.nextWakeUp(10), c.expected, 2e-5) << c.what;
    }
    // Time slowed down: a wait of game time lasts longer in real time.
    Time::reset();
    Scene slow;
    std::vector<double> resumed;
    slow.createObject("o")->addComponent<Owner>()->startRoutine(waitSeconds(0.5f, resumed));
    slow.frame(0);
    Time::setTimeScale(0.5f);
    EXPECT_NEAR(slow.nextWakeUp(10), 1.0, 5e-5);
    Time::setTimeScale(0);
    EXPECT_EQ(slow.nextWakeUp(10), 10) << "with time stopped a game-time wait never ends";
}

// One frame as long as the wake-up reaches the moment that many small frames reach: the routine
// resumes, the tween completes and the timer fires there, not a frame later or earlier.
TEST_F(WakeUpFixture, AFrameAsLongAsTheWakeUpReachesWhatSmallFramesReach) {
    for (const double longest : {1.0 / 60.0, 100.0}) {
        Time::reset();
        Scene s;
        std::vector<double> resumed;
        double completedAt = -1;
        s.createObject("o")->addComponent<Owner>()->startRoutine(waitSeconds(1.25f, resumed));
        Tweens::move(s.createObject("t")->transform(), {1, 0, 0}, 0.4f).onComplete([&] { completedAt = Time::time(); });
        Timer* timer = s.createObject("c")->addComponent<Timer>();
        s.frame(0);
        int frames = 0;
        while (Time::time() < 2.0) {
            const double wake = s.nextWakeUp(2.0 - Time::time());
            ASSERT_GT(wake, 0);
            s.frame(std::min(longest, wake + 1e-5));
            ++frames;
        }
        const std::string with = "with frames of at most " + std::to_string(longest) + " s";
        ASSERT_EQ(resumed.size(), 1u) << with;
        EXPECT_NEAR(resumed[0], 1.25, 1e-4) << with;
        EXPECT_NEAR(completedAt, 0.4, 1e-4) << with;
        EXPECT_EQ(timer->fired, 2) << with << ": at 0.7 and 1.4 s";
        if (longest > 1) {
            EXPECT_LE(frames, 6) << "one frame a moment";
        }
    }
}
