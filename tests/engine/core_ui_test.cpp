/*
 * These tests check the UI layer against worked screen numbers: how canvases scale, how anchored
 * rectangles land on the screen, and how pointer events reach buttons, drag handlers and world
 * objects. The layout tests build a small scene under a 1080 by 1920 canvas and compare pixel
 * rectangles, which measure y down from the top left while canvas positions measure y up. The
 * input tests push events into PointerInput, run a scene frame and then read counters attached to
 * each button's signals. The screen size is global, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/display/Camera.h"
#include "engine/display/Screen.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// The four checks are non-fatal, so one bad rectangle reports each component that is off. Failures
// are reported at these lines, which is why table-driven callers add a SCOPED_TRACE naming the
// case.
void expectRect(const Rect& i_Actual, const Rect& i_Expected, float i_Tolerance = 1e-2f) {
    EXPECT_NEAR(i_Actual.x, i_Expected.x, i_Tolerance);
    EXPECT_NEAR(i_Actual.y, i_Expected.y, i_Tolerance);
    EXPECT_NEAR(i_Actual.w, i_Expected.w, i_Tolerance);
    EXPECT_NEAR(i_Actual.h, i_Expected.h, i_Tolerance);
}

// The screen size outlives a test, and some tests change it, so it is reset on both sides. Fixture
// members are built before SetUp runs, so the scene and canvas already exist at the first reset.
struct UiFixture : ::testing::Test {
    void SetUp() override { Screen::reset(); }
    void TearDown() override { Screen::reset(); }

    // Builds a child from the full set of layout inputs. sizeDelta is added to the span between
    // the anchors: with equal anchors it is the size itself, while with stretched anchors a
    // negative value shrinks the child inside its parent.
    RectTransform* element(const char* i_Name, GameObject* i_Parent, Vec2 i_AnchorMin, Vec2 i_AnchorMax, Vec2 i_Pivot,
                           Vec2 i_Position, Vec2 i_SizeDelta) {
        auto* rt = scene.createObject(i_Name, i_Parent)->addComponent<RectTransform>();
        rt->setAnchors(i_AnchorMin, i_AnchorMax);
        rt->setPivot(i_Pivot);
        rt->setSizeDelta(i_SizeDelta);
        rt->setAnchoredPosition(i_Position);
        return rt;
    }

    // Declaration order matters here: canvasObject is created from scene and canvas from
    // canvasObject, so moving one above its source would use a member before it is constructed.
    Scene scene;
    GameObject* canvasObject = scene.createObject("canvas");
    Canvas* canvas = canvasObject->addComponent<Canvas>(Vec2{1080, 1920}, 0.f);
};

}  // namespace

TEST(CanvasScale, LogSpaceBlendOfWidthAndHeightRatios) {
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    };
    const Vec2 ref{1080, 1920};
    // The expected scale is widthRatio^(1 - match) * heightRatio^match. For 1080x2400 the ratios
    // are 1 and 1.25, so match 0.5 gives sqrt(1.25), about 1.118, where a plain average would give
    // 1.125. The last row passes match 7 and expects the height ratio alone, the same as match 1.
    const Case cases[] = {
        {{1080, 1920}, 0.3f, 1.f},
        {{540, 960}, 1.f, 0.5f},
        {{1080, 2400}, 0.f, 1.f},
        {{1080, 2400}, 1.f, 1.25f},
        {{1080, 2400}, 0.5f, std::sqrt(1.25f)},
        {{1536, 2048}, 0.f, 1536.f / 1080.f},
        {{1536, 2048}, 0.5f, std::sqrt((1536.f / 1080.f) * (2048.f / 1920.f))},
        {{1536, 2048}, 7.f, 2048.f / 1920.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(Canvas::scaleFor(c.screen, ref, c.match), c.expected, 1e-5f);
    }
    // A zero reference width has no usable ratio, and the expected answer is a scale of 1. Logging
    // is a global switch, so it goes off for this one call and must come back on for later tests;
    // the non-fatal check in between lets that happen even when it fails.
    Log::setEnabled(false);
    EXPECT_FLOAT_EQ(Canvas::scaleFor({1080, 1920}, {0, 1920}, 0.5f), 1.f);
    Log::setEnabled(true);
}

TEST_F(UiFixture, AnchorsPivotAndPositionGiveTheScreenRect) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect screen;
    };
    // Each row can be worked by hand on a 1080x1920 parent. For "bottom bar" the pivot is on the
    // bottom edge, 50 above the screen's bottom, so that edge is at y 1870 and the top at 1870 -
    // 200 = 1670. For "right column" the height is 1920 - 100 = 1820, centred with 50 left above
    // and below, and x is 1080 - 300 = 780. With pivot {0, 0} the rectangle's lower left corner
    // sits on the anchor, so the top is 960 - 100 = 860.
    const Case cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"top left, pivot corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 30, 100, 50}},
        {"bottom right, pivot corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}, {970, 1810, 100, 100}},
        {"centre anchor, off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {540, 860, 100, 100}},
        {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"stretch shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 20}, {0, 0}, {10, -20, 1080, 1920}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {0, 200}, {0, 1670, 1080, 200}},
        {"right column", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {300, -100}, {780, 50, 300, 1820}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = element(c.name, canvasObject, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        expectRect(rt->screenRect(), c.screen);
        // Reading the position back must return what was set, whatever the anchors and pivot did
        // to the final rectangle.
        EXPECT_EQ(rt->anchoredPosition(), c.position);
    }
}

TEST_F(UiFixture, NestedRectsComposeWithParentScaleAndFollowScreenResize) {
    // The panel's centre is 100 above the screen's centre, at pixel (540, 860), so its top left
    // corner is (540 - 300, 860 - 400) = (240, 460).
    RectTransform* panel = element("panel", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {600, 800});
    RectTransform* body = element("body", &panel->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Offsets are measured from the anchor corners with y up, so a positive minimum and a negative
    // maximum both move inward. The body loses 10 on the left, right and bottom and 60 at the top:
    // 600 - 20 = 580 wide, 800 - 70 = 730 high, with its top at 460 + 60 = 520.
    body->setOffsetMin({10, 10});
    body->setOffsetMax({-10, -60});
    RectTransform* close = element("close", &body->gameObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {80, 80});
    expectRect(panel->screenRect(), {240, 460, 600, 800});
    expectRect(body->screenRect(), {250, 520, 580, 730});
    expectRect(close->screenRect(), {750, 520, 80, 80});
    EXPECT_EQ(body->offsetMin(), (Vec2{10, 10}));
    EXPECT_EQ(body->offsetMax(), (Vec2{-10, -60}));

    // A pop-in tween scales the panel: children shrink toward the panel's pivot.
    panel->transform().setLocalScale(0.5f);
    // The pivot at (540, 860) stays put. The close button's corner was at (750, 520), 210 to the
    // right and 340 above it; half of each distance puts it at (645, 690), and its 80 pixel sides
    // become 40.
    expectRect(close->screenRect(), {540 + 0.5f * 210, 860 - 0.5f * 340, 40, 40});
    panel->transform().setLocalScale(1.f);

    // Moving the transform directly moves the anchored position with it.
    panel->transform().setLocalPosition({50, 100, 0});
    EXPECT_EQ(panel->anchoredPosition(), (Vec2{50, 100}));

    // A wider screen at match 0 keeps canvas width 1080 and makes it shorter; anchors keep the
    // close button in the body's top right corner.
    Screen::setSize(1080 * 2, 1920);
    canvas->matchWidthOrHeight = 0.f;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
    // Parents come before children in this list, because a child's rectangle is measured inside
    // its parent's.
    for (RectTransform* rt : {panel, body, close}) rt->applyLayout();
    EXPECT_EQ(panel->anchoredPosition(), (Vec2{50, 100}));
    const Rect b = body->screenRect(), c = close->screenRect();
    EXPECT_NEAR(c.x + c.w, b.x + b.w, 1e-2f);
    EXPECT_NEAR(c.y, b.y, 1e-2f);
    // The button is still 80 canvas units wide, which at scale 2 makes 160 pixels.
    EXPECT_NEAR(c.w, 160.f, 1e-2f);
}

TEST_F(UiFixture, WorldPointToCanvasAndScreenPointToLocalAgree) {
    // At match 0.5 the scale is sqrt(720/1080 * 1560/1920), about 0.736. Pixels and canvas units
    // therefore differ, and a conversion that left out the scale would show up.
    Screen::setSize(720, 1560);
    canvas->matchWidthOrHeight = 0.5f;
    auto* cam = scene.createObject("cam")->addComponent<Camera>(7.f);
    cam->transform().setPosition({1, 2});
    RectTransform* counter = element("coins", canvasObject, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {200, 80});
    counter->transform().setLocalScale(1.5f);
    const Vec3 cell{-2.f, 3.5f};
    const Vec2 px = cam->worldToScreen(cell);
    // The same world point goes to pixels by two routes, straight through the camera and by way of
    // canvas units, and both must end on the same pixel.
    const Vec2 canvasPoint = canvas->worldToCanvasPoint(*cam, cell);
    const Vec2 back = canvas->canvasToScreenPoint(canvasPoint);
    EXPECT_NEAR(back.x, px.x, 1e-3f);
    EXPECT_NEAR(back.y, px.y, 1e-3f);

    Vec2 local;
    // These are ASSERTs because the checks after them use the output arguments, which mean nothing
    // if the conversion fails. Applying localToPixel to the result must undo screenPointToLocal,
    // including the counter's own 1.5 scale.
    ASSERT_TRUE(screenPointToLocal(px, *counter, local));
    Affine2 toPixel;
    ASSERT_TRUE(localToPixel(counter->gameObject(), toPixel));
    const Vec2 again = toPixel.apply(local);
    EXPECT_NEAR(again.x, px.x, 1e-2f);
    EXPECT_NEAR(again.y, px.y, 1e-2f);
    // The counter's top right corner (pivot) is its local origin.
    ASSERT_TRUE(screenPointToLocal({counter->screenRect().x + counter->screenRect().w, counter->screenRect().y}, *counter, local));
    EXPECT_NEAR(local.x, 0.f, 1e-2f);
    EXPECT_NEAR(local.y, 0.f, 1e-2f);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Counts the signals of one button. The connected lambdas hold a reference to this object, so it
// must stay at a fixed address while they are connected.
struct ButtonProbe {
    Button* button = nullptr;
    int clicks = 0, presses = 0, releases = 0;
    ConnectionList connections;
};

struct PointerFixture : UiFixture {
    // Adds a button, under the canvas unless a parent is given, and returns its counters. Later
    // calls create later siblings, which are drawn and hit above earlier ones, so the order of
    // calls in a test sets the stacking.
    ButtonProbe& button(const char* i_Name, Vec2 i_Position, Vec2 i_Size, GameObject* i_Parent = nullptr) {
        GameObject* g = scene.createObject(i_Name, i_Parent ? i_Parent : canvasObject);
        g->addComponent<Sprite>();
        auto* rt = g->addComponent<RectTransform>();
        rt->setSizeDelta(i_Size);
        rt->setAnchoredPosition(i_Position);
        // Each probe is allocated on its own so that growth of the vector moves only the pointers;
        // the lambdas below and the references already returned stay valid.
        probes.push_back(std::make_unique<ButtonProbe>());
        ButtonProbe& p = *probes.back();
        p.button = g->addComponent<Button>();
        p.connections += p.button->onClick.connect([&p] { ++p.clicks; });
        p.connections += p.button->onPress.connect([&p] { ++p.presses; });
        p.connections += p.button->onRelease.connect([&p] { ++p.releases; });
        return p;
    }
    // Canvas point (origin at the screen centre, y up; scale 1 here) to a pixel.
    static Vec2 px(Vec2 i_Canvas) { return {540 + i_Canvas.x, 960 - i_Canvas.y}; }
    // Takes canvas coordinates and converts them to the pixels PointerInput expects. Tests run a
    // frame after sending and before they check the result.
    void send(InputEvent::eType i_Type, Vec2 i_Canvas, int i_Pointer = 0) {
        InputEvent e;
        e.type = i_Type;
        e.pos = px(i_Canvas);
        e.pointerId = i_Pointer;
        input.push(e);
    }
    // Press and release arrive before the same frame, so a click has to be recognised even when no
    // frame ran between the two.
    void tap(Vec2 i_Canvas) {
        send(InputEvent::eType::PointerDown, i_Canvas);
        send(InputEvent::eType::PointerUp, i_Canvas);
        scene.frame(1.0 / 60);
    }

    // Members are destroyed in reverse order and before the base fixture, so the probes and the
    // input go while the scene they refer to is still alive.
    PointerInput input{scene};
    std::vector<std::unique_ptr<ButtonProbe>> probes;
};

}  // namespace

TEST_F(PointerFixture, TopMostOfOverlappingTargetsTakesTheClick) {
    // "under" spans x -100 to 100 and "over" spans 0 to 200. The taps at 150 and -80 each lie in
    // one button only, while 50 lies in both and shows which is on top.
    ButtonProbe& under = button("under", {0, 0}, {200, 200});
    ButtonProbe& over = button("over", {100, 0}, {200, 200});
    tap({150, 0});
    EXPECT_EQ(over.clicks, 1);
    EXPECT_EQ(under.clicks, 0);
    tap({-80, 0});
    EXPECT_EQ(under.clicks, 1);
    EXPECT_EQ(over.clicks, 1);

    // A later canvas with a lower sortingOrder sits below, whatever the hierarchy says.
    over.button->transform().setAsFirstSibling();
    tap({50, 0});
    EXPECT_EQ(under.clicks, 2) << "sibling order decides within a canvas";
    GameObject* low = scene.createObject("lowCanvas");
    low->addComponent<Canvas>()->sortingOrder = -1;
    ButtonProbe& buried = button("buried", {0, 0}, {400, 400}, low);
    canvas->sortingOrder = 0;
    tap({0, 0});
    EXPECT_EQ(buried.clicks, 0);
    EXPECT_EQ(under.clicks, 3);
}

TEST_F(PointerFixture, ClickNeedsTheReleaseOverThePressedTarget) {
    ButtonProbe& a = button("a", {-200, 0}, {200, 200});
    ButtonProbe& b = button("b", {200, 0}, {200, 200});
    // The press gets a frame of its own so that the pressed state and the 0.95 scale can be seen
    // before the release.
    send(InputEvent::eType::PointerDown, {-200, 0});
    scene.frame(1.0 / 60);
    EXPECT_EQ(a.presses, 1);
    EXPECT_TRUE(a.button->isPressed());
    EXPECT_FLOAT_EQ(a.button->transform().localScale().x, 0.95f);
    // The finger lets go over b, which was never pressed. Each target lacks half of a click: a has
    // the press without the release above it, and b the reverse.
    send(InputEvent::eType::PointerMove, {200, 0});
    send(InputEvent::eType::PointerUp, {200, 0});
    scene.frame(1.0 / 60);
    EXPECT_EQ(a.releases, 1) << "the release goes to the pressed button even when let go elsewhere";
    EXPECT_EQ(a.clicks, 0);
    EXPECT_EQ(b.clicks + b.presses + b.releases, 0);
    EXPECT_FLOAT_EQ(a.button->transform().localScale().x, 1.f);

    // Wandering off and back before letting go still clicks.
    send(InputEvent::eType::PointerDown, {-200, 0}, 1);
    // Button a covers x -300 to -100 and y -100 to 100, so (500, 500) is off it and the later
    // (-150, 0) is back inside. The press is remembered throughout, although the pressed look goes
    // away.
    send(InputEvent::eType::PointerMove, {500, 500}, 1);
    scene.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(a.button->transform().localScale().x, 1.f) << "no pressed look while the finger is off it";
    send(InputEvent::eType::PointerMove, {-150, 0}, 1);
    send(InputEvent::eType::PointerUp, {-150, 0}, 1);
    scene.frame(1.0 / 60);
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(PointerFixture, InactiveOrNonInteractableButtonsGetNothing) {
    // "lock" is a plain function pointer, so the lambdas in the table must capture nothing.
    // "blocksBelow" tells whether the locked button still absorbs the tap or lets it through to
    // the button underneath.
    struct Case {
        const char* name;
        void (*lock)(Button&);
        bool blocksBelow;
    };
    const Case cases[] = {
        {"object inactive", [](Button& b) { b.gameObject().setActive(false); }, false},
        {"button disabled, its image still blocks", [](Button& b) { b.setEnabled(false); }, true},
        {"not interactable", [](Button& b) { b.setInteractable(false); }, true},
        {"group not interactable", [](Button& b) { b.gameObject().addComponent<Group>()->interactable = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonProbe& below = button("below", {0, 0}, {300, 300});
        // Created second and smaller, this button lies on top of "below" at the tapped point, so a
        // click on "below" means the tap passed through.
        ButtonProbe& locked = button("locked", {0, 0}, {200, 200});
        c.lock(*locked.button);
        tap({0, 0});
        EXPECT_EQ(locked.clicks + locked.presses + locked.releases, 0);
        EXPECT_EQ(below.clicks, c.blocksBelow ? 0 : 1);
        // Both buttons are removed, and a frame is run, before the next case; otherwise leftovers
        // from this one would take its taps. Their probes stay in the fixture's list, but the
        // button pointers in them must not be used after this.
        scene.destroy(&below.button->gameObject());
        scene.destroy(&locked.button->gameObject());
        scene.frame(1.0 / 60);
    }
}

TEST_F(PointerFixture, ButtonMadeInteractableBetweenDownAndUpDoesNotClick) {
    ButtonProbe& b = button("b", {0, 0}, {200, 200});
    // The button refuses the press, so there is no press for the later release to complete, even
    // though the button is interactable by then.
    b.button->setInteractable(false);
    send(InputEvent::eType::PointerDown, {0, 0});
    scene.frame(1.0 / 60);
    b.button->setInteractable(true);
    send(InputEvent::eType::PointerUp, {0, 0});
    scene.frame(1.0 / 60);
    EXPECT_EQ(b.clicks, 0);
}

TEST_F(PointerFixture, BlockerStopsClicksBelowUnlessItsGroupLetsThemThrough) {
    ButtonProbe& b = button("play", {0, 0}, {200, 200});
    // Created after the button under the same canvas and stretched across it, so it covers the
    // button entirely.
    GameObject* blocker = scene.createObject("blocker", canvasObject);
    auto* image = blocker->addComponent<Sprite>();
    image->setColor(Color::black().withAlpha(0.6f));
    image->raycastTarget = true;
    blocker->addComponent<RectTransform>()->stretch();
    tap({0, 0});
    EXPECT_EQ(b.clicks, 0);
    // raycastTarget stays true on the image; the group on the same object overrides it and lets
    // the tap through.
    blocker->addComponent<Group>()->blocksRaycasts = false;
    tap({0, 0});
    EXPECT_EQ(b.clicks, 1);
}

// A ray cast lays the tree out on its way down: a child stretched over a panel that grew since
// the last frame is hit where the panel now is. Casts between frames may share one list when the
// caller asks; a frame, or a switch between frames, still shows at once.
TEST_F(PointerFixture, RayCastsLayOutChildrenInTheirParentsRectAndShareAListOnlyBetweenFrames) {
    // With its pivot on the left edge the panel spans canvas x 0 to 100; moving the pivot to the
    // right edge makes it -100 to 0 without changing its position. The panel has no sprite of its
    // own, so a cast that misses "fill" finds nothing.
    auto* panel = element("panel", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.5f}, {0, 0}, {100, 100});
    GameObject* fill = scene.createObject("fill", &panel->gameObject());
    fill->addComponent<Sprite>()->raycastTarget = true;
    fill->addComponent<RectTransform>()->stretch({10, 0}, {10, 0});
    EXPECT_EQ(input.raycast(px({50, 0})), fill);
    panel->setPivot({1.f, 0.5f});  // the panel now lies left of the centre; the fill's position is stale
    EXPECT_EQ(input.raycast(px({50, 0})), nullptr);
    EXPECT_EQ(input.raycast(px({-50, 0})), fill);

    // Each pass restores the left pivot and runs a frame, so both modes start from the same layout
    // with no list kept from the previous pass.
    for (bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "reusing between frames" : "building every cast");
        input.reuseBetweenFrames(reuse);
        panel->setPivot({0.f, 0.5f});
        scene.frame(1.0 / 60);
        EXPECT_EQ(input.raycast(px({50, 0})), fill);
        panel->setPivot({1.f, 0.5f});
        // The cast two lines up left a list built with the panel on the right. With reuse on, that
        // list still answers and x 50 hits; with reuse off, the tree is laid out again and x 50 is
        // empty. The expected result is therefore the flag itself.
        EXPECT_EQ(input.raycast(px({50, 0})) == fill, reuse) << "a move between frames is seen unless the list is shared";
        scene.frame(1.0 / 60);
        EXPECT_EQ(input.raycast(px({-50, 0})), fill) << "a frame ran";
        fill->setActive(false);
        EXPECT_EQ(input.raycast(px({-50, 0})), nullptr) << "a switch is seen at once";
        // Switched back on so the second pass starts with a target that can be hit.
        fill->setActive(true);
    }
}

// A finger's room: small controls are pressed through 44 pixels around them, cut halfway where two
// would meet, and their margin lies over a screen-wide tap surface below them but never over a
// control's own picture nor through a panel's backing.
TEST_F(PointerFixture, TouchAreasGrowSmallControlsAndSplitTheGapBetweenNeighbours) {
    // The surface is itself a button covering the whole canvas, so a tap that misses the small
    // controls is counted instead of vanishing.
    ButtonProbe& surface = button("surface", {0, 0}, {1080, 1920});
    ButtonProbe& a = button("a", {0, 0}, {20, 20});
    ButtonProbe& b = button("b", {40, 0}, {20, 20});
    ButtonProbe& wide = button("wide", {0, 300}, {300, 100});
    GameObject* panel = scene.createObject("panel", canvasObject);
    panel->addComponent<Sprite>()->raycastTarget = true;
    auto* panelRect = panel->addComponent<RectTransform>();
    panelRect->setSizeDelta({400, 300});
    panelRect->setAnchoredPosition({0, -400});
    ButtonProbe& close = button("close", {180, 130}, {16, 16}, panel);
    std::vector<ButtonProbe*> all = {&surface, &a, &b, &wide, &close};

    struct Case {
        Vec2 at;
        float minimum;
        ButtonProbe* expected;  // nullptr: nothing clicks
    };
    // a spans x -10 to 10 and b 30 to 50. Grown to 44 they would reach 22 and 18 and overlap, so
    // they are cut at 20, midway between the edges 10 and 30: 19 goes to a and 21 to b. Upwards a
    // has no neighbour and reaches 22, so y 21 hits and 23 falls to the surface. The close
    // button's centre is at y -400 + 130 = -270; its picture ends at -278 and its margin at -292,
    // so -288 hits only with the margin.
    const Case cases[] = {
        {{0, 0}, 44, &a},
        {{-21, 0}, 44, &a},
        {{0, 21}, 44, &a},
        {{19, 0}, 44, &a},
        {{21, 0}, 44, &b},
        {{0, 23}, 44, &surface},
        {{-21, 0}, 0, &surface},
        {{0, 300}, 44, &wide},
        {{0, 248}, 44, &surface},  // wide is tall enough already
        {{180, -288}, 44, &close},
        {{180, -288}, 0, nullptr},  // the panel's backing takes it
        {{0, -400}, 44, nullptr},
        {{500, -900}, 44, &surface},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << "," << c.at.y << " minimum " << c.minimum);
        input.minimumTouchSize = c.minimum;
        // Clicks add up over the cases, so each one compares against the counts taken just before
        // its tap. Checking the whole list also proves that no second button was clicked.
        std::vector<int> before;
        for (ButtonProbe* p : all) before.push_back(p->clicks);
        tap(c.at);
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i]->clicks - before[i], all[i] == c.expected ? 1 : 0) << all[i]->button->gameObject().name;
    }

    input.minimumTouchSize = 44;
    const auto areas = input.touchAreas();
    std::vector<std::string> names;
    for (const auto& area : areas) names.push_back(area.object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"surface", "a", "b", "wide", "close"})) << "reachable controls, bottom first";
    // The indices follow the order checked above. Growing a from 20 to 44 adds 12 on each side;
    // its left side keeps the full 12, while the right is cut by b. The close button has no such
    // neighbour and keeps its whole 44.
    const auto& areaA = areas[1];
    const auto& areaB = areas[2];
    EXPECT_FLOAT_EQ(areaA.touch.h, 44.f);
    EXPECT_FLOAT_EQ(areaA.touch.x + areaA.touch.w, areaB.touch.x) << "cut halfway between them";
    EXPECT_FLOAT_EQ(areaA.touch.x, areaA.picture.x - 12.f);
    EXPECT_FLOAT_EQ(areas[4].touch.w, 44.f);
}

TEST_F(PointerFixture, WorldTargetsAreHitThroughTheCameraBelowTheUi) {
    auto* cam = scene.createObject("cam")->addComponent<Camera>(5.f);
    GameObject* cell = scene.createObject("cell");
    cell->transform().setPosition({1, 1});
    cell->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, Color::white());
    auto* cellButton = cell->addComponent<Button>();
    int cellClicks = 0;
    // The returned connection is held in a local so that it lasts for all the taps below.
    auto keep = cellButton->onClick.connect([&] { ++cellClicks; });
    const Vec2 cellPx = cam->worldToScreen({1, 1});
    // The inverse of px(): the tap helper converts this back, so the event lands exactly on the
    // cell's pixel.
    const Vec2 cellCanvas{cellPx.x - 540, 960 - cellPx.y};
    tap(cellCanvas);
    EXPECT_EQ(cellClicks, 1);
    EXPECT_FALSE(input.isOverUi());
    tap(cellCanvas + Vec2{120, 0});
    EXPECT_EQ(cellClicks, 1) << "outside the one-unit tile";
    // The overlay is centred on the same pixel as the cell, so the two compete for one tap and the
    // canvas button must win.
    ButtonProbe& overlay = button("overlay", cellCanvas, {100, 100});
    tap(cellCanvas);
    EXPECT_EQ(cellClicks, 1);
    EXPECT_EQ(overlay.clicks, 1);
    EXPECT_TRUE(input.isOverUi());
}

namespace {
// Records the handler calls in the order they arrive, so a test can check the sequence as well as
// the fact that they happened.
struct DragProbe : Component, IPointerDownHandler, IDragHandler, IPointerClickHandler {
    std::vector<std::string> calls;
    void onPointerDown(const PointerEventData&) override { calls.push_back("down"); }
    void onBeginDrag(const PointerEventData&) override { calls.push_back("begin"); }
    void onDrag(const PointerEventData&) override { calls.push_back("drag"); }
    void onEndDrag(const PointerEventData&) override { calls.push_back("end"); }
    void onPointerClick(const PointerEventData&) override { calls.push_back("click"); }
};
}  // namespace

TEST_F(PointerFixture, DragPastTheThresholdReplacesTheClickAndRawStateFollows) {
    GameObject* g = scene.createObject("tile", canvasObject);
    g->addComponent<Sprite>()->raycastTarget = true;
    g->addComponent<RectTransform>()->setSizeDelta({200, 200});
    // The label sits on top of the tile's centre and takes ray casts, but has no handlers. The
    // press at (0, 0) lands on it, while the probe is on its parent.
    GameObject* label = scene.createObject("label", g);
    auto* labelSprite = label->addComponent<Sprite>();
    labelSprite->raycastTarget = true;
    label->addComponent<RectTransform>()->setSizeDelta({50, 50});
    auto* probe = g->addComponent<DragProbe>();

    send(InputEvent::eType::PointerDown, {0, 0});
    // The 4 pixel move alone adds nothing to the recorded calls; the one to 40 begins the drag and
    // brings the first drag call. Once a drag has begun, the release ends it and no click follows,
    // although x 40 is still inside the tile.
    send(InputEvent::eType::PointerMove, {4, 0});
    send(InputEvent::eType::PointerMove, {40, 0});
    InputEvent key;
    key.type = InputEvent::eType::Key;
    key.key = 'r';
    input.push(key);
    scene.frame(1.0 / 60);
    EXPECT_TRUE(input.isPressed());
    EXPECT_TRUE(input.wasPressedThisFrame());
    EXPECT_TRUE(input.keyPressed('r'));
    EXPECT_EQ(input.position(), px({40, 0}));
    send(InputEvent::eType::PointerUp, {40, 0});
    scene.frame(1.0 / 60);
    EXPECT_FALSE(input.isPressed());
    EXPECT_TRUE(input.wasReleasedThisFrame());
    EXPECT_TRUE(input.keys().empty()) << "keys last one frame";
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down", "begin", "drag", "end"}));

    // Press and release at one point, with no movement between them, give the click that the drag
    // suppressed before.
    probe->calls.clear();
    tap({0, 0});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down", "click"})) << "a hit on the child bubbles to the handler above";
}
