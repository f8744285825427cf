/*
 * Checks the easing curves as pure functions, then plays tweens and sequences through Scene
 * frames. Tweens made by the Tweens functions belong to the current scene and advance when it runs
 * a frame, so each test sets up its tweens, calls step and compares values, handles and recorded
 * events. The recorder tags an event with the frame number, which pins the exact frame of a
 * callback. The later groups cover killing, completion, targets that die, handles that outlive
 * their tween, and refused input. Exact comparisons are used where a tween must land on its end
 * value, near ones for values on the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

int g_SpriteWrites = 0;  // outlives the sprites, which are freed at the end of a frame

// Stand-ins for display components: only the accessors the tween templates rely on.
class FakeSprite : public Component {
public:
    Color color() const { return m_Color; }
    // Counts writes in a global, so a test can tell that none came after the sprite was freed
    // without touching the sprite itself.
    void setColor(Color i_Color) {
        m_Color = i_Color;
        ++g_SpriteWrites;
    }

private:
    // The colour channels differ, so a fade that disturbed them would be noticed.
    Color m_Color{0.2f, 0.4f, 0.6f, 1.f};
};

class FakeRect : public Component {
public:
    Vec2 anchoredPosition() const { return m_Position; }
    void setAnchoredPosition(Vec2 i_Position) { m_Position = i_Position; }

private:
    Vec2 m_Position;
};

struct TweenFixture : ::testing::Test {
    void SetUp() override { Time::reset(); }
    void TearDown() override { Time::reset(); }

    void step(double i_Seconds, int i_Frames = 1) {
        for (int i = 0; i < i_Frames; ++i) {
            // Raised before the frame runs, so callbacks in the first step are tagged @1.
            ++frame;
            scene.frame(i_Seconds);
        }
    }
    // Records "name@frame".
    std::function<void()> record(std::string i_Name) {
        // The frame number is read when the callback fires, not when it is made. As events is
        // destroyed before scene, this relies on a dying scene calling no onKill, which
        // HandlesAreWeakAndFinishedTweensAreFreed checks.
        return [this, i_Name] { events.push_back(i_Name + "@" + std::to_string(frame)); };
    }
    Transform& newTransform() { return scene.createObject("o")->transform(); }

    Scene scene;
    int frame = 0;
    std::vector<std::string> events;
};

}  // namespace

// ---------------------------------------------------------------------------------------- Ease

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < k_EaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(easeName(e)));
        // Compared exactly because tweens must land on their end values without rounding error.
        // Input outside 0 to 1 is clamped, as the next checks show.
        EXPECT_EQ(evaluate(e, 0.f), 0.f);
        EXPECT_EQ(evaluate(e, 1.f), 1.f);
        EXPECT_EQ(evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(evaluate(e, 2.f), 1.f);
    }
}

TEST(Ease, OutCurvesMirrorInCurvesAndInOutCurvesPassThroughTheMiddle) {
    // Relies on the enum listing each family as In, Out, InOut from InSine on. A value inserted
    // out of that order would pair the wrong curves.
    for (int i = static_cast<int>(Ease::InSine); i < k_EaseCount; i += 3) {
        const Ease in = static_cast<Ease>(i);
        const Ease out = static_cast<Ease>(i + 1);
        const Ease inOut = static_cast<Ease>(i + 2);
        SCOPED_TRACE(std::string(easeName(in)));
        // An Out curve is its In curve turned by half a turn. For the quadratic at 0.25, In gives
        // 0.75 * 0.75 = 0.5625 at 0.75, so Out is 0.4375.
        for (float t : {0.1f, 0.25f, 0.4f, 0.6f, 0.9f}) EXPECT_NEAR(evaluate(out, t), 1 - evaluate(in, 1 - t), 1e-5f) << t;
        EXPECT_NEAR(evaluate(inOut, 0.5f), 0.5f, 1e-5f);
        // Elastic and Back use their own constants for the two-sided curve.
        if (in == Ease::InElastic || in == Ease::InBack) continue;
        // The first half of a two-sided curve is the In curve at double speed and half height: the
        // quadratic at 0.3 gives 0.6 * 0.6 / 2 = 0.18. Larger t would fall in the other half,
        // where this relation does not hold.
        for (float t : {0.1f, 0.3f}) EXPECT_NEAR(evaluate(inOut, t), evaluate(in, 2 * t) / 2, 1e-5f) << t;
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Inputs are picked to give values easy to check by hand. InCirc at 0.6 is 1 - sqrt(1 - 0.36)
    // = 0.2, and InBounce at 0.5 is 1 minus OutBounce at 0.5, 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},     {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},         {Ease::OutBounce, 0.2f, 0.3025f},   {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},      {Ease::OutBounce, 0.95f, 0.984531f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.1f, 1.25f},     {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << easeName(c.ease) << " at " << c.t;
}

TEST(Ease, BackAndElasticLeaveTheUnitRange) {
    float outBackMax = 0, inBackMin = 1, outElasticMax = 0;
    // The ends are left out because they are exactly 0 and 1; the overshoot lies between them.
    for (int i = 1; i < 100; ++i) {
        const float t = i / 100.f;
        outBackMax = std::max(outBackMax, evaluate(Ease::OutBack, t));
        inBackMin = std::min(inBackMin, evaluate(Ease::InBack, t));
        outElasticMax = std::max(outElasticMax, evaluate(Ease::OutElastic, t));
    }
    EXPECT_NEAR(outBackMax, 1.1f, 0.01f);
    EXPECT_NEAR(inBackMin, -0.1f, 0.01f);
    EXPECT_GT(outElasticMax, 1.2f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (int i = 0; i < k_EaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(easeFromName(easeName(e)), e);
    }
    // Lookup ignores case but needs the whole name, so one extra letter is refused.
    EXPECT_EQ(easeFromName("outback"), Ease::OutBack);
    EXPECT_EQ(easeFromName("INOUTSINE"), Ease::InOutSine);
    EXPECT_EQ(easeFromName("OutBackk"), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);

    std::vector<std::string> warnings;
    // The sink holds a reference to the local list, so it has to be removed before the test ends.
    Log::setSink([&](Log::eLevel i_Level, const std::string& i_Message) {
        if (i_Level == Log::eLevel::Warn) warnings.push_back(i_Message);
    });
    // With a fallback, an unknown name yields that fallback and one warning naming it, where the
    // form without one gives an empty result.
    EXPECT_EQ(easeFromName("Wobble", Ease::Linear), Ease::Linear);
    Log::setSink({});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Wobble"), std::string::npos);
}

// -------------------------------------------------------------------------------- Timing

TEST_F(TweenFixture, DelayedYoyoFiresCallbacksAtExactFramesWithDefaultOutQuad) {
    Transform& t = newTransform();
    // The 0.5 s delay is used up at frame 2, where start fires at value 0. The 1 s loops then end
    // at 1.5 s and 2.5 s, frames 6 and 10. Complete and kill follow the last loop callback within
    // that frame.
    Tweens::move(t, {10, 0, 0}, 1.f)
        .setDelay(0.5f)
        .setLoops(2, eLoopType::Yoyo)
        .onStart(record("start"))
        .onStepComplete(record("loop"))
        .onComplete(record("complete"))
        .onKill(record("kill"));
    std::vector<float> xs;
    // The eleventh frame falls after completion and shows that the value stays put.
    for (int i = 0; i < 11; ++i) {
        step(0.25);
        xs.push_back(t.position().x);
    }
    // OutQuad: 0.25 -> 0.4375, 0.5 -> 0.75, 0.75 -> 0.9375; the way back mirrors the way out.
    const std::vector<float> expected = {0, 0, 4.375f, 7.5f, 9.375f, 10, 9.375f, 7.5f, 4.375f, 0, 0};
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-4f) << "frame " << i + 1;
    // The turning point and the end are compared exactly, unlike the values between them.
    EXPECT_EQ(xs[5], 10.f);
    EXPECT_EQ(xs[9], 0.f);
    EXPECT_EQ(events, (std::vector<std::string>{"start@2", "loop@6", "loop@10", "complete@10", "kill@10"}));
}

TEST_F(TweenFixture, SequenceTimingDoesNotDependOnFrameRate) {
    // Mixes steps that fit the 0.1 s tweeners with ones that do not, and one as long as the whole
    // sequence.
    for (double dt : {0.25, 0.1, 1.0 / 60, 0.3, 0.07, 1.0}) {
        SCOPED_TRACE(dt);
        Transform& t = newTransform();
        std::vector<std::pair<int, int>> fired;  // (callback, frame)
        int localFrame = 0;
        int completeFrame = -1;
        TweenHandle seq = Tweens::sequence();
        // Ten relative moves of 1 unit in 0.1 s each make 10 units in 1 s, with a callback after
        // each move.
        for (int k = 0; k < 10; ++k)
            seq.append(Tweener::localMove(t, {1, 0, 0}, 0.1f).setRelative().setEase(Ease::Linear))
                .appendCallback([&fired, &localFrame, k] { fired.push_back({k, localFrame}); });
        seq.onComplete([&] { completeFrame = localFrame; });
        // The frame limit turns a sequence that does not finish into a failed check instead of a
        // hang.
        while (seq.isActive() && localFrame < 1000) {
            ++localFrame;
            scene.frame(dt);
            // Time left over from one step must flow into the next. At dt 0.3 the second frame
            // reaches 0.6 s and x = 6; dropping the remainder at step borders would fall behind.
            EXPECT_NEAR(t.localPosition().x, std::min(10.0, localFrame * dt * 10), 1e-3);
        }
        // The first frame at or past 1 s: dt 0.3 gives 3.33, so frame 4. The small subtraction
        // keeps a rounding error just above a whole number from adding a frame.
        EXPECT_EQ(completeFrame, static_cast<int>(std::ceil(1.0 / dt - 1e-6)));
        EXPECT_EQ(t.localPosition().x, 10.f);
        ASSERT_EQ(fired.size(), 10u);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(fired[k].first, k);
            // Callback k is due at (k + 1) * 0.1 s. For k = 6 and dt 0.3 that is 2.33, so frame 3.
            // At dt 1.0 all ten fire in frame 1, still in order.
            EXPECT_EQ(fired[k].second, static_cast<int>(std::ceil((k + 1) * 0.1 / dt - 1e-6))) << "callback " << k;
        }
    }
}

TEST_F(TweenFixture, JoinedTweenersShareAStepAndIntervalsWait) {
    Transform& t = newTransform();
    Tweens::sequence()
        .appendCallback(record("a"))
        .append(Tweener::localMove(t, {4, 0, 0}, 1.f).setEase(Ease::Linear))
        .join(Tweener::scale(t, 3.f, 0.5f).setEase(Ease::Linear))
        .appendCallback(record("b"))
        .appendInterval(0.5f)
        .appendCallback(record("c"))
        .onComplete(record("done"));
    step(0.25);
    // A quarter of the way to 4 is 1. The joined scale takes half as long, so it is halfway from 1
    // to 3.
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.f);
    EXPECT_FLOAT_EQ(t.localScale().x, 2.f);
    // At 0.75 s the scale has finished, but the shared step lasts as long as its longest tweener,
    // so "b" has not fired.
    step(0.25, 2);
    EXPECT_EQ(t.localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(events, std::vector<std::string>{"a@1"});
    step(0.25);
    EXPECT_EQ(t.localPosition().x, 4.f);
    // The interval runs from 1 s to 1.5 s, so its end, the callback after it and the completion
    // all fall in this frame.
    step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"a@1", "b@4", "c@5", "done@5"}));
}

TEST_F(TweenFixture, StartValuesAreReadAfterTheDelayAndRelativeOrIncrementalBuildOnThem) {
    Transform& a = newTransform();
    Tweens::localMove(a, {10, 0, 0}, 1.f).setDelay(0.5f).setEase(Ease::Linear);
    step(0.25);
    // Moved during the delay on purpose. The start value is read when the delay ends, so half the
    // tween later x is 4 + (10 - 4) / 2 = 7.
    a.setLocalPosition({4, 0, 0});
    step(0.25);
    step(0.5);
    EXPECT_FLOAT_EQ(a.localPosition().x, 7.f);

    Transform& b = newTransform();
    b.setLocalRotation(30);
    Tweens::rotate(b, 90, 0.5f).setRelative();
    Transform& c = newTransform();
    // Each loop builds on the end of the one before: three times (2, 1, 0) gives (6, 3, 0). The
    // Restart tween below ends at 2 instead.
    Tweens::localMove(c, {2, 1, 0}, 0.25f).setRelative().setLoops(3, eLoopType::Incremental);
    Transform& d = newTransform();
    Tweens::localMove(d, {2, 0, 0}, 0.25f).setLoops(3, eLoopType::Restart).setEase(Ease::Linear);
    step(0.125);
    EXPECT_FLOAT_EQ(d.localPosition().x, 1.f);
    step(0.25);
    EXPECT_FLOAT_EQ(d.localPosition().x, 1.f);  // the second loop starts again from 0
    // Long enough to finish all three. The relative rotation ends at its start plus the change, 30
    // + 90 = 120.
    step(1);
    EXPECT_FLOAT_EQ(b.localRotation(), 120.f);
    EXPECT_EQ(c.localPosition(), Vec3(6, 3, 0));
    EXPECT_EQ(d.localPosition().x, 2.f);
}

TEST_F(TweenFixture, RealTimeTweensIgnoreTimeScaleWhileGameTimeTweensFreeze) {
    float game = 0, real = 0;
    TweenHandle g = Tweens::value(0, 1, 0.5f, [&](float v) { game = v; }).setEase(Ease::Linear);
    TweenHandle r = Tweens::value(0, 1, 0.5f, [&](float v) { real = v; }).setEase(Ease::Linear).setUnscaled().setDelay(0.25f);
    Time::setTimeScale(0);
    // Real time passes 0.5 s: 0.25 s go to the delay and 0.25 s to half of the unscaled tween.
    step(0.25, 2);
    EXPECT_FLOAT_EQ(real, 0.5f);
    EXPECT_EQ(game, 0.f);
    step(0.25);
    EXPECT_EQ(real, 1.f);
    EXPECT_FALSE(r.isActive());
    // A time scale of 0 is not a pause: the tween still counts as playing and just gains no time.
    EXPECT_TRUE(g.isPlaying());
    EXPECT_EQ(g.elapsed(), 0.f);
    Time::setTimeScale(0.5f);
    // At scale 0.5, half a second adds 0.25 s of game time, half the duration.
    step(0.5);
    EXPECT_FLOAT_EQ(game, 0.5f);
    Time::setTimeScale(1);
    step(0.25);
    EXPECT_EQ(game, 1.f);
    EXPECT_FALSE(g.isActive());
}

TEST_F(TweenFixture, PausedTweensHoldTheirValueAndResume) {
    float v = 0;
    TweenHandle h = Tweens::value(0, 1, 1, [&](float x) { v = x; }).setEase(Ease::Linear);
    step(0.25);
    h.pause();
    // A paused tween leaves the playing count but remains active, so it can still be resumed or
    // killed.
    EXPECT_EQ(Tweens::playingCount(), 0);
    EXPECT_EQ(Tweens::activeCount(), 1);
    // A full second, more than the 0.75 s the tween had left, so any progress during the pause
    // would show.
    step(0.25, 4);
    EXPECT_FLOAT_EQ(v, 0.25f);
    h.play();
    step(0.25);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_FLOAT_EQ(h.elapsed(), 0.5f);
    EXPECT_FLOAT_EQ(h.duration(), 1.f);
}

// -------------------------------------------------------------------------- Killing / lifetime

TEST_F(TweenFixture, KillAllSparesExcludedIds) {
    int completes = 0, kills = 0;
    auto make = [&](TweenId i_Id) {
        return Tweens::value(0, 1, 1, [](float) {}).setId(i_Id).onComplete([&] { ++completes; }).onKill([&] { ++kills; });
    };
    TweenHandle byNumber = make(1);
    TweenHandle byName = make("keep");
    // The text "1" and the number 1 are different ids, so excluding the number does not protect
    // this tween.
    TweenHandle numberAsText = make("1");
    TweenHandle noId = make({});
    step(0.25);
    // Returns how many were killed: the text id and the one without an id. False means they stop
    // where they are, without onComplete.
    EXPECT_EQ(Tweens::killAll(false, {1, "keep"}), 2);
    EXPECT_TRUE(byNumber.isActive());
    EXPECT_TRUE(byName.isActive());
    EXPECT_FALSE(numberAsText.isActive());
    EXPECT_FALSE(noId.isActive());
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 2);
    // An id set from a literal is matched by a std::string with the same text. True completes the
    // tween before killing it.
    EXPECT_EQ(Tweens::killById(std::string("keep"), true), 1);
    EXPECT_EQ(completes, 1);
    step(0.25);
    EXPECT_EQ(Tweens::playingCount(), 1);
    // The survivor has gone through both frames, so the kills around it cost it no time.
    EXPECT_FLOAT_EQ(byNumber.elapsed(), 0.5f);
}

TEST_F(TweenFixture, TweensDieWithTheirTargetsCallingOnlyOnKill) {
    GameObject* mover = scene.createObject("mover");
    auto* sprite = scene.createObject("sprite")->addComponent<FakeSprite>();
    GameObject* owner = scene.createObject("owner");
    GameObject* later = scene.createObject("later");
    float value = 0;
    int valueWrites = 0;
    // Puts the same three callbacks on every tween, so a loop or complete event caused by a dying
    // target would show in the log. Copying the handle is enough, as a copy refers to the same
    // tween.
    auto watch = [&](TweenHandle h) { h.onStepComplete(record("loop")).onComplete(record("complete")).onKill(record("kill")); };
    watch(Tweens::move(mover->transform(), {10, 0, 0}, 1));
    watch(Tweens::fade(*sprite, 0, 1));
    watch(Tweens::value(0, 1, 1, [&](float v) {
              value = v;
              ++valueWrites;
          }).setTarget(owner));
    // The sequence's target is its first tweener's object; the later step's object is checked on entry.
    TweenHandle seq = Tweens::sequence()
                          .append(Tweener::value(0, 1, 0.75f, [](float) {}))
                          .append(Tweener::localMove(later->transform(), {5, 0, 0}, 0.5f));
    watch(seq);
    // Gets the tweens running before their targets are destroyed, so the write counts have a
    // baseline.
    step(0.25);
    const int spriteWrites = g_SpriteWrites;
    const int writesBefore = valueWrites;
    scene.destroy(mover);
    scene.destroy(sprite);
    scene.destroy(owner);
    scene.destroy(later);
    step(0.25);
    // Three kills, not four. The sequence starts with a value tweener that has no object, and at
    // 0.5 s it is still inside that 0.75 s step.
    EXPECT_EQ(events, (std::vector<std::string>{"kill@2", "kill@2", "kill@2"}));
    EXPECT_EQ(valueWrites, writesBefore);
    EXPECT_GT(value, 0.f);
    EXPECT_EQ(g_SpriteWrites, spriteWrites);
    // Reaches 0.75 s and enters the move, whose object is gone. The sequence is killed there
    // without completing.
    step(0.25);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(events.back(), "kill@3");
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenFixture, TweenMadeForAnAlreadyDestroyedObjectNeverTouchesIt) {
    auto* sprite = scene.createObject("s")->addComponent<FakeSprite>();
    // The sprite is marked but not freed until the end of a frame, so the reference passed to the
    // next call is still valid.
    scene.destroy(sprite);
    TweenHandle h = Tweens::color(*sprite, Color::black(), 0.5f);
    // This frame frees the sprite as well, which is why just the handle is checked afterwards.
    step(0.25);
    EXPECT_FALSE(h.isActive());
}

TEST_F(TweenFixture, CallbacksMayKillTheirOwnTweenAndStartOthers) {
    Transform& t = newTransform();
    // Both handles are declared first so the callback can capture them; they are filled by the
    // time it runs.
    TweenHandle self;
    TweenHandle next;
    self = Tweens::value(0, 1, 0.5f, [](float) {})
               .onComplete([&] {
                   // The tween is already finishing, so this kill must not lead to a second
                   // onKill; the log holds one entry.
                   self.kill();
                   next = Tweens::localMove(t, {8, 0, 0}, 1).setEase(Ease::Linear);
               })
               .onKill(record("kill"));
    step(0.5);
    EXPECT_EQ(events, std::vector<std::string>{"kill@1"});
    EXPECT_FALSE(self.isActive());
    ASSERT_TRUE(next.isActive());
    EXPECT_EQ(next.elapsed(), 0.f);  // made during the Tweens phase: first advances next frame
    step(0.25);
    EXPECT_FLOAT_EQ(t.localPosition().x, 2.f);

    // Killing an endless tween from its loop callback stops it within the same long frame.
    int loops = 0;
    TweenHandle endless;
    endless = Tweens::value(0, 1, 0.1f, [](float) {})
                  .setLoops(-1, eLoopType::Yoyo)
                  .onStepComplete([&] {
                      // The 1 s frame below has room for ten loops of 0.1 s. Stopping at the third
                      // shows that the kill is noticed between loops of one update.
                      if (++loops == 3) endless.kill();
                  })
                  .onComplete(record("endless.complete"))
                  .onKill(record("endless.kill"));
    // A tween killed by an earlier tween's callback in the same update is not advanced.
    float victim = 0;
    TweenHandle victimHandle;
    // Zero duration makes it complete on its first update. It was made before the victim and so is
    // updated before it; the victim's handle is captured by reference and assigned on the next
    // line.
    Tweens::value(0, 1, 0.f, [](float) {}).onComplete([&] { victimHandle.kill(); });
    victimHandle = Tweens::value(0, 1, 1, [&](float v) { victim = v; });
    step(1.0);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"kill@1", "endless.kill@3"}));
    EXPECT_FALSE(endless.isActive());
    EXPECT_EQ(victim, 0.f);
}

TEST_F(TweenFixture, CompleteFromInsideItsOwnLoopCallbackRunsTheRemainingLoops) {
    float v = 0;
    TweenHandle h;
    h = Tweens::value(0, 1, 1, [&](float x) { v = x; })
            .setLoops(3, eLoopType::Yoyo)
            .onStepComplete([&] {
                events.push_back("loop");
                // Limited to the first loop callback, because complete() itself fires this
                // callback again for loops two and three.
                if (events.size() == 1) h.complete();
            })
            .onComplete(record("complete"));
    step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loop", "loop", "loop", "complete@1"}));
    // The third Yoyo loop runs forward, so the end value is 1, not 0.
    EXPECT_EQ(v, 1.f);
}

TEST_F(TweenFixture, KillByTargetWithCompleteJumpsToTheEndValues) {
    Transform& t = newTransform();
    Transform& other = newTransform();
    int loops = 0;
    Tweens::move(t, {10, 5, 0}, 1).setLoops(3).onStepComplete([&] { ++loops; }).onComplete(record("move"));
    Tweens::scale(t, 2.f, 1);
    // Two Yoyo loops end where they began, so completing this one brings the rotation back to 0.
    Tweens::rotate(t, 90, 1).setLoops(2, eLoopType::Yoyo);
    Tweens::move(other, {10, 0, 0}, 1).setEase(Ease::Linear);
    TweenHandle endless = Tweens::localMove(other, {0, 4, 0}, 1).setLoops(-1, eLoopType::Yoyo).onComplete(record("endless"));
    step(0.25);
    // The move is still in its first loop. Completing it runs all three loops with their
    // callbacks, which is why loops reaches 3.
    EXPECT_EQ(Tweens::killByTarget(t, true), 3);
    EXPECT_EQ(t.position(), Vec3(10, 5, 0));
    EXPECT_EQ(t.localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(t.localRotation(), 0.f);
    EXPECT_EQ(loops, 3);
    EXPECT_FALSE(Tweens::isTweening(&t.gameObject()));
    EXPECT_TRUE(Tweens::isTweening(&other.gameObject()));

    const Vec3 mid = other.position();
    // False keeps the values reached so far, and the later frame must not move the object any
    // more.
    EXPECT_EQ(Tweens::killByTarget(&other.gameObject(), false), 2);
    step(0.25);
    EXPECT_EQ(other.position(), mid);
    EXPECT_FALSE(endless.isActive());
    EXPECT_EQ(events, std::vector<std::string>{"move@1"});
}

TEST_F(TweenFixture, CompleteByTargetOnAnEndlessTweenEndsTheCurrentLoop) {
    Transform& t = newTransform();
    Tweens::localMove(t, {0, 4, 0}, 1).setLoops(-1, eLoopType::Yoyo).onComplete(record("done"));
    // Stops a quarter into the second loop, on the way back to the start.
    step(1.25);
    // An endless tween has no last loop, so completion ends the current one. That loop runs
    // backward and therefore lands on 0, not 4.
    EXPECT_EQ(Tweens::completeByTarget(t), 1);
    EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(events, std::vector<std::string>{"done@1"});
}

TEST_F(TweenFixture, HandlesAreWeakAndFinishedTweensAreFreed) {
    // The shared pointer counts its copies, so it shows whether the tween still holds the callback
    // that captured it.
    auto token = std::make_shared<int>(0);
    TweenHandle h = Tweens::value(0, 1, 0.25f, [](float) {}).onComplete([token] {});
    EXPECT_EQ(token.use_count(), 2);
    step(0.25);
    EXPECT_FALSE(h.isActive());
    EXPECT_EQ(token.use_count(), 1);
    // The tween is gone, so these calls must do nothing while still returning a handle for
    // chaining.
    h.setEase(Ease::Linear).onComplete({}).kill(true);
    TweenHandle empty;
    // A handle that was never tied to a tween accepts the same calls and stays inactive.
    empty.append(Tweener::value(0, 1, 1, [](float) {})).complete();
    EXPECT_FALSE(empty.isActive());

    TweenHandle inner;
    {
        // The newest scene becomes the current one, so the tween made next belongs to it and not
        // to the fixture's scene.
        Scene other;
        inner = Tweens::value(0, 1, 1, [](float) {}).onKill(record("never"));
        other.frame(0.25);
        EXPECT_TRUE(inner.isActive());
        EXPECT_EQ(&Scene::current(), &other);
    }
    // Leaving the block destroyed the scene and its tween. The handle reads inactive, and onKill
    // was not called.
    EXPECT_FALSE(inner.isActive());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenFixture, BadTimesAreRefusedWithAWarning) {
    std::vector<std::string> warnings;
    Log::setSink([&](Log::eLevel, const std::string& i_Message) { warnings.push_back(i_Message); });
    float v = 0;
    // Three bad values, one warning each: a duration that is not a number, a negative delay, and a
    // loop count below -1, the value used for endless.
    TweenHandle h = Tweens::value(0, 1, std::nanf(""), [&](float x) { v = x; }).setDelay(-1).setLoops(-5);
    Log::setSink({});
    EXPECT_EQ(warnings.size(), 3u);
    // The refused values act like no duration, no delay and a finite loop count, so one tiny frame
    // brings the tween to its end.
    step(0.01);
    EXPECT_EQ(v, 1.f);
    EXPECT_FALSE(h.isActive());
}

TEST_F(TweenFixture, SequencesCannotBeChangedOnceTheyPlay) {
    // The logging switch is static like the sink, so it has to be turned on again before the test
    // ends.
    Log::setEnabled(false);
    float v = 0;
    TweenHandle seq = Tweens::sequence().append(Tweener::value(0, 1, 1, [&](float x) { v = x; }).setEase(Ease::Linear));
    step(0.5);
    // Both additions come after the sequence has started and must be ignored. Otherwise the
    // duration would be 5 and v would go on towards 100.
    seq.append(Tweener::value(0, 100, 1, [&](float x) { v = x; })).appendInterval(3);
    Log::setEnabled(true);
    EXPECT_FLOAT_EQ(seq.duration(), 1.f);
    step(0.5);
    EXPECT_EQ(v, 1.f);
    EXPECT_FALSE(seq.isActive());
}

// ------------------------------------------------------------------------------ Value kinds

TEST_F(TweenFixture, TemplatesDriveAnyComponentWithTheRightAccessors) {
    auto* sprite = scene.createObject("s")->addComponent<FakeSprite>();
    auto* rect = scene.createObject("r")->addComponent<FakeRect>();
    Vec3 v3;
    Color tint;
    Tweens::fade(*sprite, 0, 1).setEase(Ease::Linear);
    Tweens::anchoredMove(*rect, {100, -50}, 1).setEase(Ease::Linear);
    // The getter supplies the start value and the setter receives each new one, so plain variables
    // can be tweened. The captured locals must outlive the tween.
    Tweens::to([&] { return v3; }, [&](Vec3 x) { v3 = x; }, Vec3{3, 6, 9}, 1).setEase(Ease::Linear);
    Tweens::to([&] { return tint; }, [&](Color c) { tint = c; }, Color::clear(), 1).setEase(Ease::Linear);
    // Halfway: alpha goes from 1 to 0.5 while green keeps its 0.4, x is half of 100, and y is half
    // of 6.
    step(0.5);
    EXPECT_FLOAT_EQ(sprite->color().a, 0.5f);
    EXPECT_FLOAT_EQ(sprite->color().g, 0.4f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 50.f);
    EXPECT_FLOAT_EQ(v3.y, 3.f);
    EXPECT_FLOAT_EQ(tint.r, 0.5f);
    step(0.5);
    EXPECT_EQ(sprite->color(), (Color{0.2f, 0.4f, 0.6f, 0.f}));
    EXPECT_EQ(rect->anchoredPosition(), Vec2(100, -50));
    EXPECT_EQ(v3, Vec3(3, 6, 9));
    EXPECT_EQ(tint, Color::clear());
    // Once the fade has finished, the sprite no longer counts as being tweened.
    EXPECT_TRUE(Tweens::isTweening(sprite) == false);
}
