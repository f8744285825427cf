/*
 * Checks what the display hands to its renderer: draw order, geometry, alpha, clipping, text runs
 * and batching, along with the camera mapping behind them. Most tests build a small scene, run
 * scene.frame and then read the operations and vertices kept by a recording renderer that draws
 * nothing. Expected pixels mostly follow from a 1080 by 1920 screen and a camera of half-height 5,
 * which make 192 pixels per world unit. Screen is shared between tests, so the fixture resets it
 * before each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/display/Camera.h"
#include "engine/display/ClipRegion.h"
#include "engine/display/Display.h"
#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Records what was submitted: one entry per triangle colour or clip change and per text.
class RecordingRenderer final : public Renderer {
public:
    // The clip state is stored with each entry, because the renderer's own fields only show the
    // state after the last change.
    struct Op {
        bool text = false;
        Color color;
        std::string str;
        Vec2 anchor;
        float pixelSize = 0;
        bool clipped = false;
        Rect clipRect;
    };
    Vec2i target{1080, 1920};
    Color clear;
    std::vector<Op> ops;
    std::vector<Vertex> vertices;
    bool clipped = false;
    Rect clipRect;
    // Unlike the lists, this count is not cleared by beginFrame, so it runs on over several
    // frames.
    int clipCalls = 0;

    Vec2i size() const override { return target; }
    void beginFrame(Color i_Clear) override {
        clear = i_Clear;
        // Clearing here leaves exactly the last frame in the lists when a test reads them.
        ops.clear();
        vertices.clear();
    }
    void drawTriangles(std::span<const Vertex> i_Vertices) override {
        for (size_t i = 0; i + 2 < i_Vertices.size(); i += 3) {
            const Color c = i_Vertices[i].color;
            // Neighbouring triangles of one colour and clip state become one entry, so a rounded
            // rectangle of many triangles counts once. The clip rectangle is not compared, so
            // drawables that a test wants to tell apart need different colours or something
            // recorded between them.
            if (ops.empty() || ops.back().text || !(ops.back().color == c) || ops.back().clipped != clipped)
                ops.push_back({false, c, {}, {}, 0, clipped, clipRect});
        }
        vertices.insert(vertices.end(), i_Vertices.begin(), i_Vertices.end());
    }
    void drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) override {
        ops.push_back({true, i_Style.color, std::string(i_Text), i_Anchor, i_Style.pixelSize, clipped, clipRect});
    }
    void setClipRect(const Rect* i_Pixels) override {
        ++clipCalls;
        // A null rectangle means that clipping is off.
        clipped = i_Pixels != nullptr;
        clipRect = i_Pixels ? *i_Pixels : Rect{};
    }
    Vec2 measureText(std::string_view i_Text, float i_PixelSize, bool) override {
        // A fixed half of the pixel size per character makes text widths predictable without a
        // font: "ab" at 192 pixels is 192 wide.
        return {0.5f * i_PixelSize * static_cast<float>(i_Text.size()), i_PixelSize};
    }
    void endFrame() override {}
    bool writePng(const std::string&) override { return false; }

    std::vector<Color> colors() const {
        std::vector<Color> out;
        for (auto& op : ops) out.push_back(op.color);
        return out;
    }
    // Bounds of the vertices with exactly this colour.
    Rect boundsOf(Color i_Color) const {
        // The bounds start inside out, so a colour that was not drawn gives a hugely negative
        // width and fails the size checks.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& v : vertices)
            if (v.color == i_Color) {
                x0 = std::min(x0, v.pos.x);
                y0 = std::min(y0, v.pos.y);
                x1 = std::max(x1, v.pos.x);
                y1 = std::max(y1, v.pos.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

constexpr Color k_Red{1, 0, 0, 1};
constexpr Color k_Green{0, 1, 0, 1};
constexpr Color k_Blue{0, 0, 1, 1};
constexpr Color k_Yellow{1, 1, 0, 1};
constexpr Color k_Grey{0.5f, 0.5f, 0.5f, 1};

struct DisplayFixture : ::testing::Test {
    void SetUp() override {
        Screen::reset();
        // Half-height 5 shows 10 world units over 1920 pixels.
        camera = scene.createObject("camera")->addComponent<Camera>(5.f);
        camera->backgroundColor = k_Grey;
    }
    Sprite* worldSprite(const char* i_Name, Color i_Color, int i_Order, GameObject* i_Parent = nullptr) {
        auto* s = scene.createObject(i_Name, i_Parent)->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, i_Color, 0.1f);
        s->sortingOrder = i_Order;
        return s;
    }
    Scene scene;
    RecordingRenderer renderer;
    // Declared after the scene and the renderer it refers to, so it is destroyed before them.
    Display display{scene, &renderer};
    Camera* camera = nullptr;
};

}  // namespace

TEST(Camera, WorldAndScreenRoundTripAtSeveralAspects) {
    struct Case {
        Vec2i screen;
        float halfHeight;
        Vec2 cameraPos;
    };
    // The cases cover tall, wide and square screens, each with its own view height, and all but
    // the first with the camera off the origin, so a mix-up of the axes or a missing camera offset
    // shows.
    const Case cases[] = {{{1080, 1920}, 5.f, {0, 0}}, {{1920, 1080}, 3.f, {2, -1}}, {{1000, 1000}, 8.f, {-4, 7}}, {{720, 1560}, 6.5f, {0.5f, 0.25f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        Scene scene;
        Screen::setSize(c.screen.x, c.screen.y);
        auto* cam = scene.createObject("cam")->addComponent<Camera>(c.halfHeight);
        cam->transform().setPosition({c.cameraPos.x, c.cameraPos.y});
        ASSERT_EQ(Camera::main(), cam);
        EXPECT_FLOAT_EQ(cam->aspect(), static_cast<float>(c.screen.x) / static_cast<float>(c.screen.y));
        const Vec2 centre = cam->worldToScreen(Vec3(c.cameraPos));
        EXPECT_NEAR(centre.x, c.screen.x * 0.5f, 1e-3f);
        EXPECT_NEAR(centre.y, c.screen.y * 0.5f, 1e-3f);
        // The top edge of the view is half-height above the camera, and screen y grows downward.
        const Vec2 top = cam->worldToScreen({c.cameraPos.x, c.cameraPos.y + c.halfHeight});
        EXPECT_NEAR(top.y, 0.f, 1e-2f);
        // Half the view's width is its half-height times the aspect: 5 * 1080 / 1920 = 2.8125
        // units in the first case.
        const Vec2 right = cam->worldToScreen({c.cameraPos.x + c.halfHeight * cam->aspect(), c.cameraPos.y});
        EXPECT_NEAR(right.x, static_cast<float>(c.screen.x), 1e-2f);
        // Some of these points lie outside the view, such as (-3, 4) in the first case, so the
        // mapping must not clamp to the screen.
        for (Vec2 p : {Vec2{0, 0}, Vec2{1.5f, -2.25f}, Vec2{-3, 4}}) {
            const Vec3 back = cam->screenToWorld(cam->worldToScreen(Vec3(p)));
            EXPECT_NEAR(back.x, p.x, 1e-4f);
            EXPECT_NEAR(back.y, p.y, 1e-4f);
        }
    }
    // Restores the shared screen size for the tests that follow.
    Screen::reset();
}

TEST(Camera, MainFollowsEnableStateAndBadSizeIsRefused) {
    Scene scene;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = scene.createObject("a")->addComponent<Camera>();
    auto* b = scene.createObject("b")->addComponent<Camera>();
    // With two enabled cameras the first one created is the main one; the second takes over only
    // when the first is inactive.
    EXPECT_EQ(Camera::main(), a);
    a->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), b);
    Log::setEnabled(false);
    // Zero and negative sizes must leave the old value in place, here the default of 5. Logging is
    // off just for these refused calls.
    b->setOrthographicSize(0.f);
    b->setOrthographicSize(-3.f);
    Log::setEnabled(true);
    EXPECT_FLOAT_EQ(b->orthographicSize(), 5.f);
}

TEST_F(DisplayFixture, WorldBySortingOrderThenTreeOrderAndCanvasesOnTopBySortingOrder) {
    // The canvas with the higher order is created first, so creation order alone would draw it too
    // early.
    GameObject* hiCanvas = scene.createObject("hiCanvas");
    hiCanvas->addComponent<Canvas>()->sortingOrder = 5;
    hiCanvas->addComponent<RectTransform>();
    scene.createObject("hiPanel", hiCanvas)->addComponent<Sprite>(eShape::RoundedRect, Vec2{100, 100}, k_Yellow);
    GameObject* loCanvas = scene.createObject("loCanvas");
    loCanvas->addComponent<Canvas>()->sortingOrder = 1;
    GameObject* panel = scene.createObject("panel", loCanvas);
    panel->addComponent<Sprite>(eShape::RoundedRect, Vec2{100, 100}, k_Blue);
    scene.createObject("label", panel)->addComponent<TextLabel>("7", 40.f, k_Red);

    // The front sprite is likewise created before the back one, and only sortingOrder can put it
    // later. The child of the back sprite shares its order 0 and must follow its parent by tree
    // order.
    worldSprite("front", k_Green, 2);
    Sprite* back = worldSprite("back", k_Red, 0);
    worldSprite("backChild", k_Blue, 0, &back->gameObject());
    // Three ways of not being drawn: not visible, inactive object, disabled component. Their order
    // 9 would put a leaked one right after the green sprite, where the expected list has no
    // yellow.
    worldSprite("hidden", k_Yellow, 9)->visible = false;
    worldSprite("inactive", k_Yellow, 9)->gameObject().setActive(false);
    worldSprite("disabled", k_Yellow, 9)->setEnabled(false);

    scene.frame(1.0 / 60);
    EXPECT_EQ(renderer.clear, k_Grey);
    // First come the world sprites back, backChild and front, then the panel and label of the
    // lower canvas, then the panel of the higher one. Neighbours differ in colour, so the recorder
    // merges none of them.
    const std::vector<Color> expected{k_Red, k_Blue, k_Green, k_Blue, k_Red, k_Yellow};
    EXPECT_EQ(renderer.colors(), expected);
    ASSERT_TRUE(renderer.ops[4].text);
    EXPECT_EQ(renderer.ops[4].str, "7");
}

TEST_F(DisplayFixture, TransformScaleRotationAndGroupAlphaReachThePixels) {
    Sprite* tile = worldSprite("tile", k_Red, 0);
    tile->transform().setPosition({1, 0});
    tile->transform().setLocalScale(2.f);
    // The label has no scale of its own, so a doubled text size can only come from its parent.
    auto* label = scene.createObject("label", &tile->gameObject())->addComponent<TextLabel>("8", 0.5f);
    scene.frame(1.0 / 60);
    const float ppu = 1920.f / 10.f;
    const Rect r = renderer.boundsOf(k_Red);
    // One unit scaled by 2 is 384 pixels wide, and the position of 1 unit puts the centre at 540 +
    // 192 = 732.
    EXPECT_NEAR(r.w, 2.f * ppu, 2.f);
    EXPECT_NEAR(r.center().x, 540.f + ppu, 1.f);
    EXPECT_NEAR(r.center().y, 960.f, 1.f);
    ASSERT_EQ(renderer.ops.back().str, "8");
    EXPECT_NEAR(renderer.ops.back().pixelSize, 0.5f * 2.f * ppu, 1e-3f);

    // Square corners let the turned tile reach its full diagonal, 192 * 1.414 or about 271 pixels;
    // rounded ones would fall short.
    tile->cornerRadius = 0.f;
    tile->transform().setLocalRotation(45.f);
    tile->transform().setLocalScale(1.f);
    // The group's alpha multiplies that of everything below it: the opaque tile becomes 0.5, and
    // the label with its own 0.5 becomes 0.25.
    tile->gameObject().addComponent<Group>(0.5f);
    label->setColor(Color::white().withAlpha(0.5f));
    scene.frame(1.0 / 60);
    const Rect rotated = renderer.boundsOf(Color{1, 0, 0, 0.5f});
    EXPECT_NEAR(rotated.w, ppu * 1.414f, ppu * 0.05f) << "a 45 degree square spans its diagonal";
    EXPECT_FLOAT_EQ(renderer.ops.back().color.a, 0.25f);
}

TEST_F(DisplayFixture, OutlineAndShadowPaintBehindTheFill) {
    Sprite* tile = worldSprite("tile", k_Red, 0);
    tile->outline = {k_Blue, 0.05f};
    // The offset is in world units with y up, so -0.1 moves the shadow down, to a larger pixel y.
    // With a softness of 0 the shadow is recorded as a single entry.
    tile->shadow = {{0.f, -0.1f}, 0.4f, 0.f};
    scene.frame(1.0 / 60);
    // The order of the entries is the order of painting: shadow, outline, fill.
    ASSERT_EQ(renderer.ops.size(), 3u);
    EXPECT_FLOAT_EQ(renderer.ops[0].color.a, 0.4f);
    EXPECT_GT(renderer.boundsOf(renderer.ops[0].color).center().y, renderer.boundsOf(k_Red).center().y) << "shadow sits lower on screen";
    EXPECT_EQ(renderer.ops[1].color, k_Blue);
    EXPECT_EQ(renderer.ops[2].color, k_Red);
    EXPECT_GT(renderer.boundsOf(k_Blue).w, renderer.boundsOf(k_Red).w);
}

TEST_F(DisplayFixture, CanvasSpriteTakesItsRectFromRectTransform) {
    // Half the usual size in both directions, so one canvas unit is half a pixel. The renderer's
    // target has to be changed along with the screen.
    Screen::setSize(540, 960);
    renderer.target = {540, 960};
    GameObject* canvas = scene.createObject("canvas");
    canvas->addComponent<Canvas>();
    GameObject* bar = scene.createObject("bar", canvas);
    bar->addComponent<Sprite>()->setColor(k_Green);
    auto* rt = bar->addComponent<RectTransform>();
    // Anchored along the whole top edge with a width delta of 0, the bar is as wide as its parent.
    // The pivot at its top makes the 200 units hang down from that edge.
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1.f});
    rt->setSizeDelta({0, 200});
    scene.frame(1.0 / 60);
    const Rect r = renderer.boundsOf(k_Green);
    EXPECT_NEAR(r.x, 0.f, 1.5f);
    EXPECT_NEAR(r.y, 0.f, 1.5f);
    EXPECT_NEAR(r.w, 540.f, 2.f);
    EXPECT_NEAR(r.h, 100.f, 2.f) << "200 canvas units at scale 0.5";
}

TEST_F(DisplayFixture, VertexBatchStopsGrowingOnceItsFrameWasSeen) {
    // Ten colours and three sorting orders, each sprite with a shadow, give the batch a mixed
    // load.
    for (int i = 0; i < 25; ++i) worldSprite("tile", Color{0.1f * static_cast<float>(i % 10), 0.5f, 0.5f, 1}, i % 3)->shadow.alpha = 0.3f;
    // The display records into two lists in turn (this frame's and the last), so both have
    // seen the frame after two.
    scene.frame(1.0 / 60);
    scene.frame(1.0 / 60);
    const size_t capacity = display.batchCapacity();
    // Without this check the comparison below would also pass for a batch that had never held
    // anything.
    EXPECT_GT(capacity, 0u);
    for (int i = 0; i < 5; ++i) scene.frame(1.0 / 60);
    EXPECT_EQ(display.batchCapacity(), capacity);
    EXPECT_EQ(display.lastFrame().drawCalls, 1u) << "triangles of one frame without text are one submission";
}

TEST(TextLabel, ColourTagsSplitIntoRuns) {
    struct Case {
        const char* text;
        std::vector<std::string> runs;
        std::vector<bool> coloured;
    };
    // The cases cover plain text, one tag, a nested tag, a colour that is not valid hex, whose
    // tags stay in the text as written, and a tag left open, which colours the rest.
    const Case cases[] = {
        {"plain", {"plain"}, {false}},
        {"x<color=#ff0000>red</color>y", {"x", "red", "y"}, {false, true, false}},
        {"<color=#00ff0080>a<color=#0000ff>b</color>c</color>", {"a", "b", "c"}, {true, true, true}},
        {"<color=#zz0000>bad</color>", {"<color=#zz0000>bad</color>"}, {false}},
        {"<color=#ff0000>open", {"open"}, {true}},
    };
    Scene scene;
    auto* label = scene.createObject("l")->addComponent<TextLabel>();
    Log::setEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->setText(c.text);
        ASSERT_EQ(label->runs().size(), c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(label->runs()[i].text, c.runs[i]);
            EXPECT_EQ(label->runs()[i].hasColor, c.coloured[i]);
        }
    }
    Log::setEnabled(true);
    label->setText("<color=#00ff0080>a<color=#0000ff>b</color>c</color>");
    // Eight digits carry alpha in the last two: 80 in hex is 128 of 255. Six digits mean full
    // alpha. The third run equals the first, because closing the inner tag brings back the outer
    // colour with its alpha.
    EXPECT_EQ(label->runs()[0].color, Color::rgb(0x00ff00, 128 / 255.f));
    EXPECT_EQ(label->runs()[1].color, Color::rgb(0x0000ff));
    EXPECT_EQ(label->runs()[2].color, label->runs()[0].color);
}

TEST_F(DisplayFixture, ColouredRunsAreLaidOutSideBySideAroundTheAnchor) {
    auto* label = scene.createObject("score")->addComponent<TextLabel>("ab<color=#ff0000>cd</color>", 1.f, k_Blue);
    label->alignment = TextAlign::Center;
    scene.frame(1.0 / 60);
    ASSERT_EQ(renderer.ops.size(), 2u);
    const float px = 1920.f / 10.f;
    // Two characters at half of 192 pixels each make a run 192 wide. Both runs together are 384,
    // centred on 540, so the first starts at 348 and the second at 540.
    const float runWidth = 0.5f * px * 2.f;
    EXPECT_NEAR(renderer.ops[0].anchor.x, 540.f - runWidth, 1e-2f);
    EXPECT_NEAR(renderer.ops[1].anchor.x, 540.f, 1e-2f);
    // The run without a tag takes the colour of the label.
    EXPECT_EQ(renderer.ops[0].color, k_Blue);
    EXPECT_EQ(renderer.ops[1].color, k_Red);
}

void expectRectNear(const Rect& i_Actual, const Rect& i_Expected) {
    // Half a pixel of tolerance absorbs float rounding in the mapping to the screen.
    EXPECT_NEAR(i_Actual.x, i_Expected.x, 0.5f);
    EXPECT_NEAR(i_Actual.y, i_Expected.y, 0.5f);
    EXPECT_NEAR(i_Actual.w, i_Expected.w, 0.5f);
    EXPECT_NEAR(i_Actual.h, i_Expected.h, 0.5f);
}

TEST_F(DisplayFixture, DrawablesUnderAClipRegionAreSubmittedWithItsScreenRectAndOthersWithout) {
    // Board 2 x 2 world units centred at (1, 0), scaled by 2: pixels 348..1116 across, 576..1344 down.
    GameObject* board = scene.createObject("board");
    board->transform().setPosition({1, 0});
    board->transform().setLocalScale(2.f);
    board->addComponent<ClipRegion>(Rect{-1, -1, 2, 2});
    worldSprite("tile", k_Red, 0, board);
    worldSprite("outside", k_Green, 1);
    // The label is a grandchild of the board, which shows that a region reaches deeper than its
    // direct children. Its order of 2 keeps it behind its own sprite and ahead of the top one.
    auto* label = scene.createObject("label", &worldSprite("dropping", k_Blue, 2, board)->gameObject())->addComponent<TextLabel>("4", 0.5f);
    label->sortingOrder = 2;
    worldSprite("top", k_Yellow, 3);

    scene.frame(1.0 / 60);
    const float ppu = 1920.f / 10.f;
    const Rect boardPixels{540.f + (1 - 2) * ppu, 960.f - 2 * ppu, 4 * ppu, 4 * ppu};
    ASSERT_EQ(renderer.ops.size(), 5u);
    // In drawing order: tile, outside, dropping, label, top.
    const bool expectClipped[] = {true, false, true, true, false};
    for (size_t i = 0; i < renderer.ops.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(renderer.ops[i].clipped, expectClipped[i]);
        if (expectClipped[i]) expectRectNear(renderer.ops[i].clipRect, boardPixels);
    }
    EXPECT_TRUE(renderer.ops[3].text) << "text is clipped like triangles";
    EXPECT_FALSE(renderer.clipped) << "the frame ends unclipped";
    // The four calls are on for the tile, off for the outside sprite, on for the dropping sprite
    // with its label, and off for the top one.
    EXPECT_EQ(renderer.clipCalls, 4) << "the clip is set only when it changes";

    board->getComponent<ClipRegion>()->setEnabled(false);
    scene.frame(1.0 / 60);
    // The count carries over from the first frame, so a total still at 4 means that the second
    // frame made no clip call at all.
    EXPECT_EQ(renderer.clipCalls, 4) << "a disabled region clips nothing";
}

TEST_F(DisplayFixture, CanvasRegionsMapThroughTheCanvasAndNestedRegionsClipToTheOverlap) {
    Screen::setSize(540, 960);
    renderer.target = {540, 960};
    GameObject* canvas = scene.createObject("canvas");
    canvas->addComponent<Canvas>();
    GameObject* panel = scene.createObject("panel", canvas);
    panel->transform().setLocalPosition({100, 0});
    panel->addComponent<ClipRegion>(Rect{-200, -100, 400, 200});
    scene.createObject("a", panel)->addComponent<Sprite>(eShape::RoundedRect, Vec2{50, 50}, k_Red);
    GameObject* inner = scene.createObject("inner", panel);
    // In canvas units the panel's region spans -100 to 300 across and -100 to 100 up, and this one
    // 100 to 1100 and -400 to 100. They share 100 to 300 across and -100 to 100 up, which is 100
    // by 100 pixels. A region also clips the sprite on its own object.
    inner->addComponent<ClipRegion>(Rect{0, -400, 1000, 500});
    inner->addComponent<Sprite>(eShape::RoundedRect, Vec2{50, 50}, k_Blue);

    scene.frame(1.0 / 60);
    ASSERT_EQ(renderer.ops.size(), 2u);
    // Canvas scale 0.5, origin at the screen centre with y up: canvas (x, y) is pixel (270 + x/2, 480 - y/2).
    expectRectNear(renderer.ops[0].clipRect, {220, 430, 200, 100});
    expectRectNear(renderer.ops[1].clipRect, {320, 430, 100, 100});
}

namespace {

// A sprite set up, drawn once (or not), changed and drawn: what the second frame submitted.
std::vector<Vertex> drawnAfterChange(const std::function<void(Sprite&)>& i_Setup, const std::function<void(Sprite&)>& i_Change,
                                     bool i_DrawnBefore) {
    // Each run gets its own scene, renderer and display, so nothing kept from one run can reach
    // the other.
    Screen::reset();
    Scene scene;
    RecordingRenderer renderer;
    Display display{scene, &renderer};
    scene.createObject("camera")->addComponent<Camera>(5.f);
    auto* sprite = scene.createObject("tile")->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, k_Red, 0.2f);
    // With a shadow and an outline set, the comparison covers those parts as well as the fill.
    sprite->shadow = {{0, -0.05f}, 0.35f, 0.1f};
    sprite->outline = {k_Blue, 0.04f};
    i_Setup(*sprite);
    // This frame is the only difference between the two runs: it lets the sprite's triangles be
    // kept before the change. Its vertices are cleared when the second frame begins.
    if (i_DrawnBefore) scene.frame(1.0 / 60);
    i_Change(*sprite);
    scene.frame(1.0 / 60);
    return renderer.vertices;
}

}  // namespace

TEST(SpriteTriangles, AChangedSpriteDrawsWhatANewOneWouldAndAnUnchangedOneTheSame) {
    auto none = [](Sprite&) {};
    auto polygon = [](Sprite& s) {
        s.shape = eShape::Polygon;
        s.points = {{0, 0}, {1, 0}, {0.5f, 1}};
    };
    struct Case {
        const char* name;
        std::function<void(Sprite&)> setup, change;
    };
    // Each case changes one thing that the drawn triangles depend on, so triangles wrongly kept
    // from the first frame show up under its name. Moving a point in place leaves the number of
    // points as it was, which a check of the count alone would miss.
    const Case cases[] = {
        {"unchanged", none, none},
        {"colour", none, [](Sprite& s) { s.setColor(k_Green); }},
        {"tint", none, [](Sprite& s) { s.setTint({1, 1, 1, 0.5f}); }},
        {"group alpha", none, [](Sprite& s) { s.gameObject().addComponent<Group>(0.4f); }},
        {"moved", none, [](Sprite& s) { s.transform().setPosition(Vec3{0.25f, -1.f, 0.f}); }},
        {"rotated", none, [](Sprite& s) { s.transform().setLocalRotation(30.f); }},
        {"scaled", none, [](Sprite& s) { s.transform().setLocalScale({2.f, 1.f, 1.f}); }},
        {"size", none, [](Sprite& s) { s.size = {1.5f, 0.5f}; }},
        {"corner", none, [](Sprite& s) { s.cornerRadius = 0.4f; }},
        {"outline width", none, [](Sprite& s) { s.outline.width = 0.1f; }},
        {"outline colour", none, [](Sprite& s) { s.outline.color = k_Yellow; }},
        {"shadow", none, [](Sprite& s) { s.shadow.softness = 0.2f; }},
        {"shadow offset", none, [](Sprite& s) { s.shadow.offset = {0.1f, 0.1f}; }},
        {"shape", none, polygon},
        {"points moved in place", polygon, [](Sprite& s) { s.points[2] = {0.5f, 2.f}; }},
        {"gradient bottom", [](Sprite& s) { s.shape = eShape::GradientRect; }, [](Sprite& s) { s.gradientBottom = k_Green; }},
        {"ring arc", [](Sprite& s) { s.shape = eShape::Ring; }, [](Sprite& s) { s.arcSweepDegrees = 90.f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vertex> again = drawnAfterChange(c.setup, c.change, true);
        const std::vector<Vertex> fresh = drawnAfterChange(c.setup, c.change, false);
        // Two empty results would match without proving anything.
        ASSERT_FALSE(fresh.empty());
        ASSERT_EQ(again.size(), fresh.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            // The comparison is exact, since both runs must make the same calculation from the
            // same final state. It stops at the first vertex that differs and prints its index.
            ASSERT_EQ(again[i].pos, fresh[i].pos) << i;
            ASSERT_EQ(again[i].color, fresh[i].color) << i;
        }
    }
}
