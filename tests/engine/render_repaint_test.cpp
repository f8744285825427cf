// Frames drawn again only where they changed must come out exactly as frames drawn whole: the same
// scene goes through two Displays, one on a target that keeps its frames and one that draws every
// frame whole, and each step changes the scene in another way.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/display/Camera.h"
#include "engine/display/ClipRegion.h"
#include "engine/display/Display.h"
#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/platform/sdl/SdlRasterRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

const std::string k_FontPath = std::string(ENGINE_ASSETS_DIR) + "/fonts/DejaVuSans.ttf";
const std::string k_BoldFontPath = std::string(ENGINE_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
// The screen and both targets share this size, so the two pictures can be compared byte for byte.
constexpr Vec2i k_Size{270, 480};

// Draws through a rasteriser of its own and keeps nothing, so every frame is drawn whole.
class WholeFrames final : public Renderer {
public:
    // Public so that the fixture can read the finished pixels from its raster().
    SdlRasterRenderer inner{k_Size, k_FontPath, k_BoldFontPath};
    Vec2i size() const override { return inner.size(); }
    void beginFrame(Color i_Clear) override { inner.beginFrame(i_Clear); }
    void drawTriangles(std::span<const Vertex> i_Vertices) override { inner.drawTriangles(i_Vertices); }
    void drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) override { inner.drawText(i_Text, i_Anchor, i_Style); }
    Vec2 measureText(std::string_view i_Text, float i_PixelSize, bool i_Bold) override { return inner.measureText(i_Text, i_PixelSize, i_Bold); }
    void drawImage(const Image& i_Image, const Rect& i_Pixels, Color i_Tint) override { inner.drawImage(i_Image, i_Pixels, i_Tint); }
    void setClipRect(const Rect* i_Pixels) override { inner.setClipRect(i_Pixels); }
    void endFrame() override { inner.endFrame(); }
    bool writePng(const std::string& i_Path) override { return inner.writePng(i_Path); }
};

struct RepaintFixture : ::testing::Test {
    void SetUp() override {
        Screen::reset();
        // The screen has to match the targets before the camera and the canvas are laid out for
        // the first frame.
        Screen::setSize(k_Size.x, k_Size.y);
        camera = scene.createObject("camera")->addComponent<Camera>(5.f);
        camera->backgroundColor = Color{0.2f, 0.25f, 0.3f, 1};
        auto* sky = scene.createObject("sky")->addComponent<Sprite>(eShape::GradientRect, Vec2{6, 10}, Color{0.3f, 0.5f, 0.9f, 1});
        sky->gradientBottom = Color{0.9f, 0.6f, 0.4f, 1};
        sky->sortingOrder = -10;
        for (int i = 0; i < 6; ++i) {
            auto* tile = scene.createObject("tile" + std::to_string(i))
                             ->addComponent<Sprite>(eShape::RoundedRect, Vec2{0.9f, 0.9f}, Color{0.1f * float(i), 0.7f, 0.4f, 1}, 0.2f);
            // Three columns and two rows: tile 4, for instance, lands at x = -1.5 + 1 * 1.5 = 0
            // and y = -1 + 1 * 1.5 = 0.5.
            tile->transform().setPosition({-1.5f + float(i % 3) * 1.5f, -1.f + float(i / 3) * 1.5f, 0});
            // The shadow is shifted 0.08 down, so a tile paints outside its own rectangle. A
            // repaint that covered the bare rectangle alone would leave traces behind.
            tile->shadow = {{0.f, -0.08f}, 0.4f, 0.1f};
            tile->outline = {Color{0, 0, 0, 0.6f}, 0.04f};
            tiles.push_back(tile);
        }
        ring = scene.createObject("ring")->addComponent<Sprite>(eShape::Ring, Vec2{1.2f, 1.2f}, Color{1, 0.9f, 0.2f, 0.8f});
        ring->transform().setPosition({0, 2.5f, 0});
        ring->arcSweepDegrees = 200.f;
        GameObject* box = scene.createObject("box");
        // The clip spans y from -3.5 to -2.5 while the circle of 1.4 around y = -3 spans -3.7 to
        // -2.3, so it is cut at top and bottom from the start.
        box->addComponent<ClipRegion>(Rect{-1.f, -3.5f, 2.f, 1.f});
        inClip = scene.createObject("inClip", box)->addComponent<Sprite>(eShape::Circle, Vec2{1.4f, 1.4f}, Color{0.9f, 0.2f, 0.3f, 1});
        inClip->transform().setPosition({0, -3.f, 0});
        GameObject* canvas = scene.createObject("canvas");
        canvas->addComponent<Canvas>();
        GameObject* scoreObject = scene.createObject("score", canvas);
        score = scoreObject->addComponent<TextLabel>("Score 120", 60.f);
        auto* rt = scoreObject->addComponent<RectTransform>();
        // Anchored to the whole top edge with the pivot at its top, the label is as wide as the
        // canvas and hangs 120 down.
        rt->setAnchors({0, 1}, {1, 1});
        rt->setPivot({0.5f, 1.f});
        rt->setSizeDelta({0, 120});
    }

    // Pixels of both targets after one frame, compared exactly.
    void frameMatches(const char* i_Step) {
        // One scene frame lets both displays draw the same state, so a difference can only come
        // from how they paint it.
        scene.frame(1.0 / 60);
        const Rasterizer& a = kept.raster();
        const Rasterizer& b = whole.inner.raster();
        ASSERT_EQ(a.size(), b.size());
        const size_t bytes = size_t(a.pitch()) * size_t(a.size().y);
        size_t differing = 0;
        // Each differing byte adds one, and the loop does not stop at the first, so a failure
        // tells how far the pictures are apart.
        for (size_t i = 0; i < bytes; ++i) differing += a.data()[i] != b.data()[i];
        EXPECT_EQ(differing, 0u) << "after: " << i_Step;
    }

    // Members are destroyed in reverse order. The scene and both renderers stand before the
    // displays, which were given them, so they outlive the displays.
    Scene scene;
    SdlRasterRenderer kept{k_Size, k_FontPath, k_BoldFontPath};
    WholeFrames whole;
    Display display{scene, &kept};
    Display reference{scene, &whole};
    // These pointers refer to components inside the scene. One step destroys the object of
    // tiles[2], so no later step may touch that entry.
    Camera* camera = nullptr;
    std::vector<Sprite*> tiles;
    Sprite* ring = nullptr;
    Sprite* inClip = nullptr;
    TextLabel* score = nullptr;
};

TEST_F(RepaintFixture, EveryKindOfChangeGivesTheWholeFramesPicture) {
    frameMatches("the first frame");
    // The kept target holds no earlier frame to start from yet.
    EXPECT_TRUE(display.lastFrame().whole);
    frameMatches("nothing");
    EXPECT_FALSE(display.lastFrame().whole);
    EXPECT_EQ(display.lastFrame().triangles, 0u);
    EXPECT_EQ(display.lastFrame().drawCalls, 0u) << "an unchanged frame submits nothing";

    tiles[1]->transform().setPosition({0.1f, -0.8f, 0});
    frameMatches("a tile moved a little, over its neighbours' shadows");
    EXPECT_FALSE(display.lastFrame().whole);
    // A quarter of 270 * 480 = 129600 pixels is 32400. The bound catches a repaint that is correct
    // but covers far more than the moved tile.
    EXPECT_LT(display.lastFrame().repaintedPixels, size_t(k_Size.x * k_Size.y) / 4);

    // The steps build on each other: each one changes the scene as the step before left it, so
    // reordering them changes what is tested.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a colour changed", [&] { tiles[4]->setColor(Color{1, 1, 1, 1}); }},
        {"a tile turned", [&] { tiles[0]->transform().setRotation(17.f); }},
        {"the text changed", [&] { score->setText("Score 1250"); }},
        {"two far corners changed at once", [&] {
             // Tile 0 sits at (-1.5, -1) and tile 5 at (1.5, 0.5), so two separate areas must be
             // repainted in one frame.
             tiles[0]->setColor(Color{0, 0, 1, 1});
             tiles[5]->transform().setPosition({1.8f, 0.9f, 0});
         }},
        {"a half-transparent arc grew", [&] { ring->arcSweepDegrees = 330.f; }},
        {"a clipped shape moved inside its clip", [&] { inClip->transform().setPosition({0.6f, -3.2f, 0}); }},
        {"a tile went", [&] { scene.destroy(&tiles[2]->gameObject()); }},
        {"a tile came", [&] {
             // A new object has no earlier place on the screen, so only the area it now covers has
             // changed.
             auto* fresh = scene.createObject("fresh")->addComponent<Sprite>(eShape::RoundedRect, Vec2{0.7f, 0.7f}, Color{1, 0.5f, 0, 1}, 0.3f);
             fresh->transform().setPosition({0, 0.4f, 0});
         }},
        {"a tile was hidden", [&] { tiles[3]->visible = false; }},
        {"a tile faded", [&] { tiles[4]->setTint(Color{1, 1, 1, 0.35f}); }},
        {"the backdrop changed", [&] { camera->backgroundColor = Color{0, 0, 0, 1}; }},
        {"a tile left the screen", [&] { tiles[1]->transform().setPosition({40.f, 0, 0}); }},
    };
    for (const auto& [name, change] : steps) {
        change();
        // The first call checks the frame that shows the change, the second the unchanged frame
        // after it, which must still hold the same picture.
        frameMatches(name);
        frameMatches(name);
    }
}

TEST_F(RepaintFixture, ARendererThatKeepsNothingOrAnotherDisplaysFrameIsDrawnWhole) {
    frameMatches("the first frame");
    frameMatches("nothing");
    // Establishes that this display was repainting in part, so that the whole frame expected at
    // the end is caused by the foreign frame in between.
    EXPECT_FALSE(display.lastFrame().whole);
    EXPECT_TRUE(reference.lastFrame().whole) << "a target that keeps no frame is always drawn whole";
    // Something else drew into the kept target: the next frame cannot start from it.
    kept.beginFrame(Color{1, 0, 1, 1});
    kept.endFrame();
    frameMatches("another frame came between");
    // The target does keep a frame, but not the one this display drew last, so a partial repaint
    // would leave the foreign colour standing.
    EXPECT_TRUE(display.lastFrame().whole);
}

}  // namespace
}  // namespace engine
