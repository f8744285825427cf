// Screen fit and backdrop: the camera fit, the canvas weighting, the background stretch, the
// edge clouds, the drifting cloud streams and the cloud pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/display/Camera.h"
#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Canvas.h"
#include "game/backdrop/Backdrop.h"
#include "game/backdrop/Background.h"
#include "game/backdrop/CameraOrthographicSize.h"
#include "game/backdrop/Cloud.h"
#include "game/backdrop/CloudMoving.h"
#include "game/backdrop/CloudPicture.h"
#include "game/backdrop/CloudSpawner.h"
#include "game/backdrop/DynamicCanvasScaler.h"

namespace {

using engine::Camera;
using engine::Screen;
using VN::Game::Extensions::RangeValue;
using namespace VN::Game::Objects;

// Tolerance for positions and scales that come out of several float operations; values that are
// merely stored or copied are compared with EXPECT_FLOAT_EQ.
constexpr float k_Eps = 1e-4f;

// A scene with one camera; the screen is 500 x 1000 pixels (aspect 0.5) unless a test changes it.
class BackdropScene : public ::testing::Test {
protected:
    // The seed is fixed so that random layouts repeat from run to run. An orthographic size of 5
    // is half the visible height: the camera shows 10 units vertically and, at aspect 0.5, 5
    // horizontally.
    void SetUp() override {
        engine::Random::seed(11);
        Screen::setSize(500, 1000);
        m_Camera = m_Scene.createObject("Main Camera")->addComponent<Camera>(5.f);
    }
    // The screen size is static state shared by the tests in this process, so a size set here must
    // not outlast the test.
    void TearDown() override { Screen::reset(); }

    // Runs one frame of the scene. Passing 0 runs the updates without letting time move anything.
    void step(double i_Seconds = 1.0 / 60.0) { m_Scene.frame(i_Seconds); }

    engine::Scene m_Scene;
    Camera* m_Camera = nullptr;
};

using CameraFit = BackdropScene;
using CanvasWeight = BackdropScene;
using BackdropBackground = BackdropScene;
using EdgeCloud = BackdropScene;
using CloudPictures = BackdropScene;

TEST_F(CameraFit, WidensNarrowScreensAndKeepsTheDesignedSize) {
    struct Case {
        float designed, width;
        int screenW, screenH;
        float expected;
    };
    // The expected size is the larger of the designed size and width / aspect / 2. For the first
    // row that is 10 / 0.5 / 2 = 10, above 5. The reference phone needs 10.4 / 0.5625 / 2 = 9.24,
    // so 9.6 stays, while the tall phone needs about 11.27 and zooms out.
    const Case cases[] = {
        {5.f, 10.f, 500, 1000, 10.f},          // narrow: 10 units across at aspect 0.5
        {12.f, 10.f, 500, 1000, 12.f},         // the designed size already shows more
        {9.6f, 10.4f, 1080, 1920, 9.6f},       // the reference phone keeps the designed size
        {9.6f, 10.4f, 1080, 2340, 10.4f / (1080.f / 2340.f) * 0.5f},  // a tall phone zooms out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " designed " + std::to_string(c.designed));
        Screen::setSize(c.screenW, c.screenH);
        // The size has to be in place before the fit is added, because the fit captures it as the
        // designed size.
        m_Camera->setOrthographicSize(c.designed);
        auto* fit = m_Camera->gameObject().addComponent<VN::Game::Cameras::CameraOrthographicSize>();
        fit->m_Camera = m_Camera;
        fit->m_Width = c.width;
        step();
        EXPECT_NEAR(m_Camera->orthographicSize(), c.expected, k_Eps);
        EXPECT_FLOAT_EQ(fit->m_DefaultOrthographicSize, c.designed);
        // Each case needs a fresh component. One left behind would keep its own designed size and
        // go on driving the same camera.
        m_Scene.destroy(fit);
    }
}

TEST_F(CameraFit, UpdatesOnlyWhenTheScreenChangesAndKeepsTheFirstDesignedSize) {
    auto* fit = VN::Game::Cameras::BuildCameraOrthographicSize(m_Camera, {10.f});
    step();
    ASSERT_FLOAT_EQ(m_Camera->orthographicSize(), 10.f);

    // A size of 7 matches neither the designed 5 nor the fitted 10, so a refit on an unchanged
    // screen would show at once.
    m_Camera->setOrthographicSize(7.f);
    step();
    EXPECT_FLOAT_EQ(m_Camera->orthographicSize(), 7.f) << "an unchanged screen must not refit the camera";

    // On a square screen 10 units across need a size of 10 / 1 / 2 = 5, equal to the designed 5.
    // Had the fit captured its size again, the 7 set by hand would win.
    Screen::setSize(1000, 1000);
    step();
    EXPECT_FLOAT_EQ(m_Camera->orthographicSize(), 5.f) << "the designed size is captured once, not on every change";
    EXPECT_FLOAT_EQ(fit->m_DefaultOrthographicSize, 5.f);
}

TEST_F(CanvasWeight, FollowsTheAspectBetweenTheBounds) {
    auto* canvas = m_Scene.createObject("Canvas")->addComponent<engine::Canvas>();
    auto* scaler = VN::Game::UI::BuildDynamicCanvasScaler(canvas, {0.5f, 0.6f, 0.8f});
    struct Case {
        int width;  // over a height of 1000 pixels
        float weight;
    };
    // The weight runs in two straight pieces that meet at 0.5. Aspect 0.55 is half of the way from
    // 0.5 to 0.6 and gives 0.25; aspect 0.7 is half of the way from 0.6 to 0.8 and gives 0.75.
    // Outside the bounds it is held at 0 or 1.
    const Case cases[] = {
        {400, 0.f},  {500, 0.f},    // at or below the tall bound: match width
        {550, 0.25f},                // halfway up to the even weighting
        {600, 0.5f},                 // the reference shape
        {700, 0.75f},                // halfway to a tablet
        {800, 1.f},  {1000, 1.f},   // at or beyond the tablet bound: match height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        Screen::setSize(c.width, 1000);
        step();
        EXPECT_NEAR(canvas->matchWidthOrHeight, c.weight, k_Eps);
    }
    EXPECT_EQ(scaler->m_Camera.get(), m_Camera) << "the main camera is taken on the first frame";
}

TEST_F(BackdropBackground, StretchesToTheCameraHeightKeepingTheOtherScales) {
    auto* background = BuildBackground(&m_Camera->gameObject());
    // Three different scales, so overwriting x or z with the computed height, or with 1, would be
    // noticed.
    background->transform().setLocalScale({3.f, 1.f, 2.f});
    // The expected y scale is the orthographic size divided by 5.12, which means the background is
    // 10.24 units high at scale 1. For size 9.6 that gives 1.875.
    const struct {
        float size, scaleY;
    } cases[] = {{5.12f, 1.f}, {10.24f, 2.f}, {9.6f, 1.875f}, {2.56f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("orthographic size " + std::to_string(c.size));
        m_Camera->setOrthographicSize(c.size);
        step();
        const engine::Vec3 scale = background->transform().localScale();
        EXPECT_NEAR(scale.y, c.scaleY, k_Eps);
        EXPECT_FLOAT_EQ(scale.x, 3.f);
        EXPECT_FLOAT_EQ(scale.z, 2.f);
    }
}

TEST_F(EdgeCloud, FollowsItsScreenEdgeKeepingHeightAndDepth) {
    Cloud* left = BuildEdgeCloud(nullptr, true, 4.f);
    Cloud* right = BuildEdgeCloud(nullptr, false, -3.f);
    // Gives the right cloud a depth other than 0, so the check that depth survives the edge
    // placement means something. Its x of 0 is replaced on the next frame.
    right->transform().setPosition({0.f, -3.f, 0.5f});
    // The half width is orthographic size times aspect: 5 * 0.5 = 2.5 at first, 5 * 1 = 5 on the
    // square screen, then 8 * 1 = 8 after the camera change. Both causes, screen and camera, must
    // move the clouds.
    auto expectAt = [&](float i_HalfWidth) {
        EXPECT_NEAR(left->transform().position().x, -i_HalfWidth, k_Eps);
        EXPECT_NEAR(right->transform().position().x, i_HalfWidth, k_Eps);
        EXPECT_FLOAT_EQ(left->transform().position().y, 4.f);
        EXPECT_FLOAT_EQ(right->transform().position().y, -3.f);
        EXPECT_FLOAT_EQ(right->transform().position().z, 0.5f);
    };
    step();
    expectAt(2.5f);
    Screen::setSize(1000, 1000);
    step();
    expectAt(5.f);
    m_Camera->setOrthographicSize(8.f);
    step();
    expectAt(8.f);
}

// The drifting streams, laid out with fixed values so every position is known: the camera shows
// x from -2.5 to 2.5, every cloud is 2 units wide, the gaps are 1 unit and the speed 1 unit/s.
class CloudSpawnerTest : public BackdropScene {
protected:
    // The base set-up comes first because it seeds the random numbers and creates the camera whose
    // edges the layout is measured from. Height is the one value left as a real range, so tests
    // check y against 6 to 7 and never against an exact number.
    void SetUp() override {
        BackdropScene::SetUp();
        CloudPicture block;
        block.Width = 2.f;
        block.Height = 1.f;
        block.BaseHeight = 1.f;
        CloudSpawnerLayout layout;
        layout.Sprites = {block};
        layout.Velocity = RangeValue(1.f);
        layout.PositionY = RangeValue(6.f, 7.f);
        layout.Offset = RangeValue(1.f);
        m_Spawner = BuildCloudSpawner(nullptr, layout);
    }

    // Order matters to the tests: indices 0 to 4 are the left-moving stream and 5 to 9 the
    // right-moving one, each in the order it was laid out.
    std::vector<CloudMoving*> clouds() const {
        std::vector<CloudMoving*> out;
        for (const auto& ref : m_Spawner->m_CloudMovings) out.push_back(ref.get());
        return out;
    }
    std::vector<float> xs() const {
        std::vector<float> out;
        // A reference whose cloud is gone gives -1000, far from every expected position, so the
        // comparison fails with a message instead of crashing.
        for (CloudMoving* c : clouds()) out.push_back(c ? c->transform().position().x : -1000.f);
        return out;
    }

    CloudSpawner* m_Spawner = nullptr;
};

void expectNear(const std::vector<float>& i_Actual, const std::vector<float>& i_Expected) {
    // Stops before the loop could index past the shorter list. It ends this helper only, not the
    // calling test.
    ASSERT_EQ(i_Actual.size(), i_Expected.size());
    for (size_t i = 0; i < i_Actual.size(); ++i) EXPECT_NEAR(i_Actual[i], i_Expected[i], k_Eps) << "cloud " << i;
}

TEST_F(CloudSpawnerTest, EnablingLaysOutTheLeftStreamThenTheRightFromTheEdges) {
    // Left stream: near (left) side one gap right of the running edge, from -2.5 rightward.
    // Right stream: near (right) side one gap left of it, from 2.5 leftward.
    const std::vector<float> laidOut = {-0.5f, 2.5f, 5.5f, 8.5f, 11.5f, 0.5f, -2.5f, -5.5f, -8.5f, -11.5f};
    // The first left-mover has its left side at -2.5 + 1 = -1.5 and its centre at -0.5. Its right
    // side is 0.5, so the next one starts at 1.5 with its centre at 2.5. Width plus gap makes
    // every further step 3 units; the right stream mirrors this.
    expectNear(xs(), laidOut);
    for (size_t i = 0; i < 10; ++i) {
        const CloudMoving* c = clouds()[i];
        EXPECT_FLOAT_EQ(c->m_Velocity, i < 5 ? -1.f : 1.f) << "cloud " << i;
        EXPECT_GE(c->transform().position().y, 6.f);
        EXPECT_LE(c->transform().position().y, 7.f);
        EXPECT_EQ(&c->gameObject().parent()->transform(), &m_Spawner->transform());
    }

    // Half a second at 1 unit/s shifts each cloud by 0.5. No cloud passes its exit edge within
    // that time, so none re-enters and the plain shift can be expected for all ten.
    step(0.5);
    std::vector<float> moved = laidOut;
    for (size_t i = 0; i < moved.size(); ++i) moved[i] += i < 5 ? -0.5f : 0.5f;
    expectNear(xs(), moved);

    // No frame runs between switching off and on, so the old clouds must already be gone from the
    // child count when the new ones are laid out.
    m_Spawner->gameObject().setActive(false);
    m_Spawner->gameObject().setActive(true);
    EXPECT_EQ(m_Spawner->m_CloudMovings.size(), 10u);
    EXPECT_EQ(m_Spawner->transform().childCount(), 10) << "re-enabling replaces the streams, it does not add to them";
    expectNear(xs(), laidOut);
}

TEST_F(CloudSpawnerTest, CloudLeavingTheScreenReentersBehindTheFarthestCloud) {
    struct Case {
        const char* name;
        std::vector<size_t> leaving;  // indices into the streams, moved off screen together
        float offScreenX;
        std::vector<float> expected;  // x of the leaving clouds after one frame
    };
    // A placed cloud's centre is the farthest side plus the gap of 1 plus half its width of 1. In
    // the two-cloud case the first lands at 14.5 with its right side at 15.5, so the second gets
    // 15.5 + 2 = 17.5. From 0 the same rule gives 2, then 3 + 2 = 5, and so on.
    const Case cases[] = {
        // Farthest right side is 12.5 (left stream's last cloud): left side at 13.5.
        {"left-mover past the left edge", {0}, -10.f, {14.5f}},
        // Farthest left side is -12.5: right side at -13.5.
        {"right-mover past the right edge", {5}, 10.f, {-14.5f}},
        // The second waits behind the first, which was placed earlier in the same frame.
        {"two left-movers in one frame", {0, 1}, -10.f, {14.5f, 17.5f}},
        // Every right side is below 0, so the first placement measures from 0; the right-movers
        // at -10 have not passed the right edge and stay.
        {"all clouds left of centre", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, -10.f,
         {2.f, 5.f, 8.f, 11.f, 14.f, -10.f, -10.f, -10.f, -10.f, -10.f}},
        // Still inside: right side at -2.4 has not passed -2.5.
        {"left-mover touching the edge", {0}, -3.4f, {-3.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switching the spawner off and on restores the known layout, so one case's moved clouds
        // do not change the farthest side that the next case measures from.
        m_Spawner->gameObject().setActive(false);
        m_Spawner->gameObject().setActive(true);
        // The depth of 0.3 is one the spawner does not use, which lets the check below tell a
        // cloud that was placed again from one that was not.
        for (size_t i : c.leaving) clouds()[i]->transform().setPosition({c.offScreenX, 6.5f, 0.3f});
        // A frame of zero length applies the re-entry rule without any drift, so the expected
        // positions are exact.
        step(0.0);
        for (size_t k = 0; k < c.leaving.size(); ++k) {
            const CloudMoving* cloud = clouds()[c.leaving[k]];
            EXPECT_NEAR(cloud->transform().position().x, c.expected[k], k_Eps);
            EXPECT_FLOAT_EQ(cloud->m_Velocity, c.leaving[k] < 5 ? -1.f : 1.f) << "the speed is kept";
            // An expected x equal to the starting x marks a cloud that must stay where it was put.
            // Only clouds that re-entered get depth 0 and a new height from the band.
            if (c.expected[k] != c.offScreenX) {
                EXPECT_FLOAT_EQ(cloud->transform().position().z, 0.f);
                EXPECT_GE(cloud->transform().position().y, 6.f);
                EXPECT_LE(cloud->transform().position().y, 7.f);
            }
        }
    }
}

TEST_F(CloudSpawnerTest, DefaultLayoutGivesFiveCloudsEachWayInTheSkyBand) {
    const CloudSpawnerLayout defaults;
    // With the default ranges the positions are random, so the test checks limits that hold for
    // any draw, over four repeatable seeds.
    for (int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::seed(static_cast<uint64_t>(seed));
        CloudSpawner* spawner = BuildCloudSpawner(nullptr, defaults);
        ASSERT_EQ(spawner->m_CloudMovings.size(), 10u);
        int leftward = 0, rightward = 0;
        for (size_t i = 0; i < 10; ++i) {
            const CloudMoving* c = spawner->m_CloudMovings[i].get();
            const float v = c->m_Velocity;
            (v < 0 ? leftward : rightward)++;
            EXPECT_GE(std::fabs(v), defaults.Velocity.Min);
            EXPECT_LE(std::fabs(v), defaults.Velocity.Max);
            // Comparing with the first cloud of the same stream shows that the speed is drawn once
            // per stream and not once per cloud.
            EXPECT_FLOAT_EQ(v, spawner->m_CloudMovings[i < 5 ? 0 : 5]->m_Velocity) << "one speed per stream";
            EXPECT_GE(c->transform().position().y, defaults.PositionY.Min);
            EXPECT_LE(c->transform().position().y, defaults.PositionY.Max);
            // The first cloud of each stream has no predecessor in it; for index 5 the previous
            // entry belongs to the other stream.
            if (i % 5 == 0) continue;
            const CloudMoving* previous = spawner->m_CloudMovings[i - 1].get();
            // The left stream is laid out rightward and the right stream leftward, so the two
            // sides that face each other swap roles between the streams.
            const float gap = i < 5 ? c->LeftSide() - previous->RightSide() : previous->LeftSide() - c->RightSide();
            EXPECT_GE(gap, defaults.Offset.Min - k_Eps);
            EXPECT_LE(gap, defaults.Offset.Max + k_Eps);
        }
        EXPECT_EQ(leftward, 5);
        EXPECT_EQ(rightward, 5);
        // Removes this seed's spawner and its clouds from the scene before the next one is built.
        m_Scene.destroy(&spawner->gameObject());
    }
}

TEST_F(CloudPictures, DefaultShapesFillExactlyTheirBoxBehindTheBoard) {
    const std::vector<CloudPicture> pictures = DefaultCloudPictures();
    ASSERT_EQ(pictures.size(), 3u);
    for (size_t p = 0; p < pictures.size(); ++p) {
        SCOPED_TRACE("picture " + std::to_string(p));
        const CloudPicture& picture = pictures[p];
        engine::GameObject* object = m_Scene.createObject("Cloud");
        const std::vector<engine::GameObject*> parts = picture.Build(object);
        // The limits start inside out, so the first part replaces all four and the result is the
        // union of the parts' boxes.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        int circles = 0, bases = 0;
        for (engine::GameObject* part : parts) {
            const auto* sprite = part->getComponent<engine::Sprite>();
            ASSERT_NE(sprite, nullptr);
            // A sprite's bounds are relative to its own object, so the part's local position is
            // added to bring them into the cloud's space.
            const engine::Vec3 at = part->transform().localPosition();
            const engine::Rect b = sprite->localBounds();
            minX = std::min(minX, at.x + b.x);
            maxX = std::max(maxX, at.x + b.x + b.w);
            minY = std::min(minY, at.y + b.y);
            maxY = std::max(maxY, at.y + b.y + b.h);
            circles += sprite->shape == engine::eShape::Circle;
            bases += sprite->shape == engine::eShape::RoundedRect;
            // Strictly between -100 and 0 for each sprite; a cloud part at 0 or above would break
            // the rule that clouds stay behind the board.
            EXPECT_GT(sprite->sortingOrder, -100);
            EXPECT_LT(sprite->sortingOrder, 0);
            EXPECT_EQ(sprite->color(), picture.Color);
        }
        // The drawn shape must match the declared width because LeftSide() and RightSide() are
        // worked out from Width alone. A wider drawing could jump away while part of it was still
        // on screen.
        EXPECT_NEAR(minX, -picture.Width * 0.5f, k_Eps);
        EXPECT_NEAR(maxX, picture.Width * 0.5f, k_Eps);
        EXPECT_NEAR(minY, -picture.Height * 0.5f, k_Eps);
        EXPECT_NEAR(maxY, picture.Height * 0.5f, k_Eps);
        EXPECT_GE(circles, 3);
        EXPECT_LE(circles, 5);
        EXPECT_EQ(bases, 1);
    }
}

TEST_F(CloudPictures, SwappingThePictureRebuildsOnlyItsOwnSprites) {
    CloudMoving* cloud = BuildCloudMoving(nullptr);
    engine::GameObject& object = cloud->gameObject();
    // A child that no picture created, standing for anything else attached to the cloud.
    // SetPicture() has to leave it in place.
    m_Scene.createObject("Other", &object);
    const std::vector<CloudPicture> pictures = DefaultCloudPictures();
    cloud->SetPicture(pictures[1]);
    // The count is the foreign child, one sprite per puff, and one base.
    EXPECT_EQ(object.transform().childCount(), 1 + static_cast<int>(pictures[1].Puffs.size()) + 1);
    cloud->SetPicture(pictures[2]);
    // The same formula with the new picture's puffs holds right after the call, with no frame in
    // between, so the first picture's sprites cannot linger until a later clean-up.
    EXPECT_EQ(object.transform().childCount(), 1 + static_cast<int>(pictures[2].Puffs.size()) + 1);
    EXPECT_NE(object.find("Other"), nullptr);
    EXPECT_FLOAT_EQ(cloud->Width(), pictures[2].Width);
    cloud->transform().setPosition({1.f, 0.f, 0.f});
    EXPECT_FLOAT_EQ(cloud->LeftSide(), 1.f - pictures[2].Width * 0.5f);
    EXPECT_FLOAT_EQ(cloud->RightSide(), 1.f + pictures[2].Width * 0.5f);
}

}  // namespace
