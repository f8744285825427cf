/*
 * Checks the drawing stack from geometry to backends: the shape builders as plain vertex lists,
 * then pixels of the SDL software platform, the SDL renderer's caches and window presentation, and
 * last the null backend. Shape tests append triangles to a vector and measure them with boundsOf()
 * and coveredArea(), without any renderer. Backend tests draw between beginFrame() and endFrame()
 * and read the result afterwards. Logging is shared by the whole process, so tests that silence or
 * redirect it put it back before they end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/null/NullPlatform.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/SdlSoftwarePlatform.h"
#include "engine/render/Shapes.h"

#ifndef ENGINE_ASSETS_DIR
// Without a directory from the build, the fonts are looked up relative to the working directory.
#define ENGINE_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

const std::string k_FontPath = std::string(ENGINE_ASSETS_DIR) + "/fonts/DejaVuSans.ttf";
const std::string k_BoldFontPath = std::string(ENGINE_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";

// The box starts inside out, so the first vertex sets all four sides. An empty list leaves the
// minimum at plus infinity and the maximum at minus infinity.
struct Bounds {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
};

Bounds boundsOf(const std::vector<Vertex>& i_Vertices) {
    Bounds b;
    for (const Vertex& v : i_Vertices) {
        b.minX = std::min(b.minX, v.pos.x);
        b.minY = std::min(b.minY, v.pos.y);
        b.maxX = std::max(b.maxX, v.pos.x);
        b.maxY = std::max(b.maxY, v.pos.y);
    }
    return b;
}

// Sum of unsigned triangle areas: equals the shape's area when triangles neither overlap nor leave gaps.
float coveredArea(const std::vector<Vertex>& i_Vertices) {
    float area = 0;
    // Writing the condition as i + 2 < size avoids the unsigned wrap that size - 2 would give on
    // an empty list. Vertices left over after the last whole triangle are ignored.
    for (size_t i = 0; i + 2 < i_Vertices.size(); i += 3) {
        const Vec2 a = i_Vertices[i].pos, b = i_Vertices[i + 1].pos, c = i_Vertices[i + 2].pos;
        // Half the absolute cross product of two edges, so winding does not matter: (0,0), (10,0),
        // (0,10) gives 100 * 0.5 = 50. An area covered by two triangles counts twice.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// --- Tessellation ---------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    // Appends to the list it is given and must not clear it, which the sentinel in the first test
    // relies on.
    std::function<void(std::vector<Vertex>&)> build;
};

TEST(Shapes, EveryShapeAppendsWholeTrianglesOfFiniteVerticesAndKeepsExistingContents) {
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Vec2 zigzag[] = {{0, 0}, {20, 0}, {20, 20}, {40, 0}};
    const std::vector<ShapeCase> cases = {
        {"rounded rect", [](auto& v) { appendRoundedRect(v, {50, 50}, {80, 40}, 10, Color::white()); }},
        {"rotated pill", [](auto& v) { appendRoundedRect(v, {50, 50}, {80, 40}, 100, Color::white(), 0.7f); }},
        {"sharp rect", [](auto& v) { appendRoundedRect(v, {50, 50}, {80, 40}, 0, Color::white()); }},
        {"circle", [](auto& v) { appendCircle(v, {10, 10}, 30, Color::white()); }},
        {"tiny circle", [](auto& v) { appendCircle(v, {10, 10}, 0.1f, Color::white()); }},
        {"ellipse", [](auto& v) { appendEllipse(v, {10, 10}, {30, 5}, Color::white(), false); }},
        {"ring", [](auto& v) { appendRing(v, {0, 0}, 20, 30, Color::white()); }},
        {"arc", [](auto& v) { appendRing(v, {0, 0}, 20, 30, Color::white(), 1, -2); }},
        {"polygon", [&](auto& v) { appendConvexPolygon(v, square, Color::white(), true); }},
        {"polyline", [&](auto& v) { appendPolyline(v, zigzag, 4, Color::white(), false, true); }},
        {"closed polyline", [&](auto& v) { appendPolyline(v, square, 4, Color::white(), true); }},
        {"line", [](auto& v) { appendLine(v, {0, 0}, {30, 40}, 3, Color::white(), true); }},
        {"gradient", [](auto& v) { appendVerticalGradient(v, {0, 0, 10, 10}, Color::white(), Color::black()); }},
    };
    // Stands in the list before the shape is built; a builder that clears or overwrites the list
    // would lose it.
    const Vertex sentinel{{-7, -7}, Color::clear()};
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vertex> vertices{sentinel};
        c.build(vertices);
        // Something must have been added, or the check for whole triangles would pass on zero new
        // vertices.
        ASSERT_GT(vertices.size(), 1u);
        // The sentinel is subtracted first, since only the appended vertices have to come in
        // threes.
        EXPECT_EQ((vertices.size() - 1) % 3, 0u);
        EXPECT_EQ(vertices[0].pos, sentinel.pos);
        for (const Vertex& v : vertices) {
            EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
        }
    }
}

TEST(Shapes, DegenerateInputDrawsNothing) {
    const Vec2 twoPoints[] = {{0, 0}, {5, 5}};
    const Vec2 repeated[] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    const Vec2 single[] = {{3, 3}};
    const std::vector<ShapeCase> cases = {
        {"zero size rect", [](auto& v) { appendRoundedRect(v, {5, 5}, {0, 10}, 2, Color::white()); }},
        {"nan centre", [](auto& v) { appendRoundedRect(v, {NAN, 5}, {10, 10}, 2, Color::white()); }},
        {"zero circle", [](auto& v) { appendCircle(v, {5, 5}, 0, Color::white()); }},
        {"zero sweep", [](auto& v) { appendRing(v, {5, 5}, 1, 4, Color::white(), 0, 0); }},
        {"two point polygon", [&](auto& v) { appendConvexPolygon(v, twoPoints, Color::white(), true); }},
        {"repeated polygon", [&](auto& v) { appendConvexPolygon(v, repeated, Color::white(), true); }},
        {"single point line", [&](auto& v) { appendPolyline(v, single, 3, Color::white()); }},
        {"zero width line", [](auto& v) { appendLine(v, {0, 0}, {9, 9}, 0, Color::white()); }},
        {"empty gradient", [](auto& v) { appendVerticalGradient(v, {0, 0, 0, 5}, Color::white(), Color::black()); }},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vertex> vertices;
        c.build(vertices);
        // Not even triangles without area may be left behind, so the list has to stay empty.
        EXPECT_TRUE(vertices.empty());
    }
}

TEST(Shapes, ArcSegmentsFollowTheCurveWithinAQuarterPixelAndGrowWithRadius) {
    int previous = 0;
    // The radii must stand in rising order, because each segment count is compared with that of
    // the radius before.
    for (float radius : {1.f, 4.f, 12.f, 40.f, 150.f, 600.f}) {
        SCOPED_TRACE(radius);
        const int segments = arcSegmentCount(radius, 2 * k_Pi);
        // The largest gap between a chord and its arc is r * (1 - cos(half the segment's angle)),
        // and half of 2 pi / n is pi / n. At radius 40, 28 segments give about 0.25.
        const float sagitta = radius * (1 - std::cos(k_Pi / float(segments)));
        EXPECT_LE(sagitta, 0.26f);
        EXPECT_GE(segments, previous);
        previous = segments;
    }
    // The loop also accepts a count that never changes, so real growth is checked separately.
    EXPECT_GT(arcSegmentCount(600, 2 * k_Pi), arcSegmentCount(4, 2 * k_Pi));
    // At 256 segments a full circle keeps within a quarter pixel up to a radius of about 3300.
    // Beyond that, a bounded number of vertices counts for more than accuracy.
    EXPECT_LE(arcSegmentCount(1e9f, 2 * k_Pi), 256);
    EXPECT_LE(arcSegmentCount(100, k_Pi / 2), arcSegmentCount(100, 2 * k_Pi));
}

TEST(Shapes, FilledShapesCoverTheirExactArea) {
    std::vector<Vertex> v;
    // Feathering is off because its outer band would add to the area. The polygon lies inside the
    // circle and comes out slightly small, hence the one percent of slack.
    appendCircle(v, {0, 0}, 50, Color::white(), false);
    EXPECT_NEAR(coveredArea(v), k_Pi * 50 * 50, 0.01f * k_Pi * 50 * 50);

    v.clear();
    appendRoundedRect(v, {0, 0}, {100, 60}, 12, Color::white(), 0.f, false);
    // Four rounded corners leave out a square of side 2r minus a circle of radius r, which is (4 -
    // pi) * r * r. Here that is about 124 of 6000.
    const float roundedArea = 100 * 60 - (4 - k_Pi) * 12 * 12;
    EXPECT_NEAR(coveredArea(v), roundedArea, 0.01f * roundedArea);

    v.clear();
    appendRing(v, {0, 0}, 20, 30, Color::white(), 0, k_Pi, false);
    // Half the difference of the two discs, because the sweep is pi: 0.5 * pi * 500, about 785.
    const float halfRing = 0.5f * k_Pi * (30 * 30 - 20 * 20);
    EXPECT_NEAR(coveredArea(v), halfRing, 0.01f * halfRing);

    v.clear();
    appendVerticalGradient(v, {3, 4, 10, 20}, Color::white(), Color::black());
    // A rectangle has no curve to approximate, so 10 * 20 must come out exactly.
    EXPECT_FLOAT_EQ(coveredArea(v), 200);
}

struct RectCase {
    Vec2 size;
    float radius;
    float rotation;
    // Measured after the rotation: a quarter turn swaps {40, 20} into {20, 40}.
    Vec2 expectedHalfExtent;
};

TEST(Shapes, RoundedRectStaysInsideItsRectanglePlusFeather) {
    const Vec2 center{100, 80};
    // The radius of 500 is far more than the rectangle can hold, yet the extent expected for it is
    // unchanged, so the radius has to be limited to the size.
    const std::vector<RectCase> cases = {
        {{80, 40}, 10, 0, {40, 20}},
        {{80, 40}, 0, 0, {40, 20}},
        {{80, 40}, 500, 0, {40, 20}},
        {{80, 40}, 10, k_Pi / 2, {20, 40}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.radius);
        for (bool feather : {false, true}) {
            std::vector<Vertex> v;
            appendRoundedRect(v, center, c.size, c.radius, Color::rgb(0xff0000), c.rotation, feather);
            const Bounds b = boundsOf(v);
            // The feather lies outside the shape, so it widens the limit on each side. The last
            // term only absorbs rounding.
            const float limitX = c.expectedHalfExtent.x + (feather ? k_FeatherWidth : 0) + 1e-3f;
            const float limitY = c.expectedHalfExtent.y + (feather ? k_FeatherWidth : 0) + 1e-3f;
            EXPECT_GE(b.minX, center.x - limitX);
            EXPECT_LE(b.maxX, center.x + limitX);
            EXPECT_GE(b.minY, center.y - limitY);
            EXPECT_LE(b.maxY, center.y + limitY);
            // The opaque part reaches the full rectangle along both axes.
            EXPECT_NEAR(b.maxX - b.minX, 2 * limitX, 0.05f);
        }
    }
}

TEST(Shapes, FeatherIsAnOuterBandFadingToTransparent) {
    const Color colour = Color::rgb(0x3366cc, 0.8f);
    std::vector<Vertex> v;
    appendCircle(v, {0, 0}, 20, colour);
    // Feathering is left at its default here, which is on; the plain circle further down switches
    // it off.
    int fadedCount = 0;
    for (const Vertex& vertex : v) {
        const float r = vertex.pos.length();
        // A vertex has either the full colour or no alpha at all. The fade between them comes from
        // interpolation across the triangles, so a half-faded vertex fails the colour check.
        if (vertex.color.a == 0.f) {
            ++fadedCount;
            EXPECT_GT(r, 20.f + 0.9f * k_FeatherWidth);
            EXPECT_LT(r, 20.f + 1.1f * k_FeatherWidth);
        } else {
            EXPECT_EQ(vertex.color, colour);
            EXPECT_LE(r, 20.f + 1e-3f);
        }
    }
    // With no feather at all, the loop would have found nothing wrong.
    EXPECT_GT(fadedCount, 0);

    std::vector<Vertex> plain;
    appendCircle(plain, {0, 0}, 20, colour, false);
    for (const Vertex& vertex : plain) EXPECT_EQ(vertex.color, colour);
}

TEST(Shapes, RingArcCoversOnlyItsSweepBetweenItsRadii) {
    std::vector<Vertex> v;
    appendRing(v, {0, 0}, 20, 30, Color::white(), 0, k_Pi / 2, false);
    ASSERT_FALSE(v.empty());
    for (const Vertex& vertex : v) {
        // A sweep from 0 to pi / 2 stays in the quadrant where both coordinates are positive, so a
        // negative one means the arc runs too far or the wrong way.
        EXPECT_GE(vertex.pos.x, -1e-3f);
        EXPECT_GE(vertex.pos.y, -1e-3f);
        EXPECT_GE(vertex.pos.length(), 20 - 1e-3f);
        EXPECT_LE(vertex.pos.length(), 30 + 1e-3f);
    }
    // A negative sweep is the same arc walked the other way.
    std::vector<Vertex> reversed;
    // Starting at pi / 2 and sweeping back by pi / 2 ends at 0, so it covers the same quadrant.
    appendRing(reversed, {0, 0}, 20, 30, Color::white(), k_Pi / 2, -k_Pi / 2, false);
    EXPECT_NEAR(coveredArea(reversed), coveredArea(v), 1e-2f);
    const Bounds b = boundsOf(reversed);
    EXPECT_GE(b.minX, -1e-3f);
    EXPECT_GE(b.minY, -1e-3f);
}

TEST(Shapes, PolylineJoinFillsTheOuterCornerRound) {
    // The expected area is 2 * 40 * 6 + pi * 9 / 4, about 487, with a tolerance near 1.2, so a
    // missing join (480) fails. The two quads overlap on the inside of the bend, and coveredArea()
    // counts that part twice, which is why nothing is subtracted for it.
    const float width = 6, length = 40, hw = width / 2;
    const Vec2 corner[] = {{0, 0}, {length, 0}, {length, length}};
    std::vector<Vertex> v;
    appendPolyline(v, corner, width, Color::white());
    // Two segment quads plus a quarter disc on the outside of the bend, the disc's arc drawn as
    // chords at most a quarter pixel inside it.
    EXPECT_NEAR(coveredArea(v), 2 * length * width + k_Pi * hw * hw / 4, 0.25f * k_Pi / 2 * hw);
    const Bounds b = boundsOf(v);
    EXPECT_NEAR(b.minY, -hw, 1e-3f);
    // The second segment runs up along x = 40 and is 3 wide on each side, so the stroke ends at
    // 43.
    EXPECT_NEAR(b.maxX, length + hw, 1e-3f);

    std::vector<Vertex> straight;
    const Vec2 collinear[] = {{0, 0}, {10, 0}, {30, 0}};
    appendPolyline(straight, collinear, width, Color::white());
    // A point in the middle of a straight line must add no join: the area is that of one strip, 30
    // * 6 = 180.
    EXPECT_NEAR(coveredArea(straight), 30 * width, 1e-2f);
}

TEST(Shapes, GradientRunsFromTopColourToBottomColour) {
    const Color top = Color::rgb(0x102030), bottom = Color::rgb(0xa0b0c0);
    std::vector<Vertex> v;
    appendVerticalGradient(v, {0, 10, 50, 100}, top, bottom);
    // The rectangle's top is at y = 10. Every other vertex must carry the bottom colour, so
    // vertices part of the way down would fail.
    for (const Vertex& vertex : v) EXPECT_EQ(vertex.color, vertex.pos.y == 10 ? top : bottom);
}

TEST(Shapes, OneListTakingAWholeFrameOfShapesGrowsByWholeStepsNotOneShapeAtATime) {
    // A list sized shape by shape moves every vertex again for each shape: quadratic in a frame.
    std::vector<Vertex> v;
    int moves = 0;
    // Starts as null so that the first allocation counts as a move too.
    const Vertex* storage = nullptr;
    for (int i = 0; i < 2000; ++i) {
        if (i % 2) appendRoundedRect(v, {float(i % 40) * 10, 50}, {60, 60}, 12, Color::white());
        else appendRing(v, {50, 50}, 10, 20, Color::white());
        // The address of the storage changes when the vector moves to a larger block, which is how
        // a reallocation is noticed.
        if (v.data() != storage) ++moves, storage = v.data();
    }
    // Doubling from a single vertex reaches a million in 20 moves, so 40 leaves room for slower
    // steps. Growing to the exact size for each shape could take up to 2000.
    EXPECT_LT(moves, 40);
}

// --- Software backend -----------------------------------------------------------------------------

class SoftwareBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a platform of its own, so no clip, cached text or picture carries over
        // from another test.
        m_Platform = SdlSoftwarePlatform::create({64, 64}, k_FontPath, k_BoldFontPath);
        ASSERT_NE(m_Platform, nullptr);
    }

    Renderer& renderer() { return m_Platform->renderer(); }

    // Draws the built shapes as one complete frame over the clear colour; the pixels are read only
    // after endFrame().
    void drawFrame(const std::function<void(std::vector<Vertex>&)>& i_Build) {
        std::vector<Vertex> v;
        i_Build(v);
        renderer().beginFrame(k_Clear);
        renderer().drawTriangles(v);
        renderer().endFrame();
    }

    // Pixels differing from the clear colour; their bounding columns go to o_MinX / o_MaxX.
    int paintedPixels(int* o_MinX = nullptr, int* o_MaxX = nullptr) const {
        // With nothing painted, the columns stay at 64 and -1, so the maximum lies below the
        // minimum.
        int count = 0, minX = 64, maxX = -1;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Any difference counts, however faint, so blended edge pixels are included.
                if (m_Platform->pixel(x, y) == k_ClearPixel) continue;
                ++count;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        if (o_MinX) *o_MinX = minX;
        if (o_MaxX) *o_MaxX = maxX;
        return count;
    }

    static constexpr Color k_Clear = Color::rgb(0x204060);
    // The same colour as k_Clear, written as bytes. The two must change together, or the untouched
    // background would count as painted.
    static constexpr Rgba8 k_ClearPixel{0x20, 0x40, 0x60, 0xff};
    std::unique_ptr<SdlSoftwarePlatform> m_Platform;
};

TEST_F(SoftwareBackend, RoundedRectFillsItsCentreAndLeavesTheCornerClear) {
    drawFrame([](auto& v) { appendRoundedRect(v, {32, 32}, {56, 56}, 14, Color::rgb(0xff0000)); });
    EXPECT_EQ(m_Platform->pixel(32, 32), (Rgba8{255, 0, 0, 255}));
    // The square spans 4 to 60, so this pixel lies just inside the middle of its top edge, where
    // the rounding does not reach.
    EXPECT_EQ(m_Platform->pixel(32, 6), (Rgba8{255, 0, 0, 255}));
    // Inside the bounding square but outside the rounded corner.
    EXPECT_EQ(m_Platform->pixel(5, 5), k_ClearPixel);
    EXPECT_EQ(m_Platform->pixel(0, 0), k_ClearPixel);
    EXPECT_EQ(m_Platform->renderer().size(), (Vec2i{64, 64}));
}

TEST_F(SoftwareBackend, ClipRectRoundsOutwardAndLeavesPixelsOutsideItAtTheClearColour) {
    struct ClipCase {
        const char* name;
        bool clipped;
        // The square covers columns 16 to 47. A clip ending at -10 + 42.4 = 32.4 rounds up to 33,
        // so column 32 is the last one painted; one starting at 30.6 rounds down to column 30.
        Rect clip;
        int minX, maxX;  // painted columns, maxX < minX for none
    };
    // One after another, so each case also starts from the clip the previous one left behind.
    const ClipCase cases[] = {
        {"left part, hanging off the target", true, {-10, -5, 42.4f, 80}, 16, 32},
        {"none", false, {}, 16, 47},
        {"right part", true, {30.6f, 0, 100, 64}, 30, 47},
        {"empty", true, {20, 20, 0, 10}, 0, -1},
        {"outside the target", true, {70, 0, 10, 64}, 0, -1},
        {"none after empty", false, {}, 16, 47},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vertex> v;
        appendRoundedRect(v, {32, 32}, {32, 32}, 0, Color::rgb(0xff0000), 0.f, false);
        renderer().beginFrame(k_Clear);
        // Null takes the clip away, which an empty rectangle does not: that one lets nothing
        // through.
        renderer().setClipRect(c.clipped ? &c.clip : nullptr);
        renderer().drawTriangles(v);
        // The digit lies within the square and has its colour, so it changes no count unless text
        // ignores the clip.
        renderer().drawText("8", {32, 32}, {20, Color::rgb(0xff0000), TextAlign::Center, true});
        renderer().endFrame();
        int minX = 0, maxX = 0;
        const int painted = paintedPixels(&minX, &maxX);
        // The clips that let anything through cover all 32 rows of the square, so the count is the
        // number of columns times 32.
        EXPECT_EQ(painted, c.maxX < c.minX ? 0 : (c.maxX - c.minX + 1) * 32);
        if (painted > 0) {
            EXPECT_EQ(minX, c.minX);
            EXPECT_EQ(maxX, c.maxX);
        }
    }
    renderer().setClipRect(nullptr);
}

TEST_F(SoftwareBackend, TranslucentAndFeatheredEdgesBlendWithTheBackground) {
    drawFrame([](auto& v) {
        appendVerticalGradient(v, {0, 0, 64, 64}, Color::black(), Color::black());
        // White at half alpha over the black backdrop gives 255 * 0.5, about 128, in the left
        // half. The circle's centre and its right edge lie over plain black.
        appendVerticalGradient(v, {0, 0, 32, 64}, Color::white().withAlpha(0.5f), Color::white().withAlpha(0.5f));
        appendCircle(v, {44, 32}, 12.3f, Color::white());
    });
    const Rgba8 half = m_Platform->pixel(10, 10);
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_EQ(m_Platform->pixel(44, 32), (Rgba8{255, 255, 255, 255}));
    // Across the circle's right edge there is at least one pixel between black and white.
    bool partial = false;
    // The circle's right edge is at 44 + 12.3 = 56.3, so these columns hold full white, the edge
    // and the black beyond it.
    for (int y = 20; y < 44 && !partial; ++y) {
        for (int x = 50; x < 64; ++x) {
            const uint8_t r = m_Platform->pixel(x, y).r;
            if (r > 20 && r < 235) partial = true;
        }
    }
    EXPECT_TRUE(partial);
}

TEST_F(SoftwareBackend, TextIsDrawnInItsColourAtItsAlignment) {
    struct AlignCase {
        TextAlign align;
        float anchorX;
    };
    for (const AlignCase& c : {AlignCase{TextAlign::Left, 4}, AlignCase{TextAlign::Center, 32},
                               AlignCase{TextAlign::Right, 60}}) {
        SCOPED_TRACE(int(c.align));
        renderer().beginFrame(k_Clear);
        renderer().drawText("42", {c.anchorX, 32}, {20, Color::rgb(0xff0000), c.align, true});
        renderer().endFrame();
        int minX = 0, maxX = 0;
        ASSERT_GT(paintedPixels(&minX, &maxX), 20);
        // The width comes from the renderer itself, so the test asks for drawing and measuring to
        // agree and does not depend on the font's exact metrics.
        const float width = renderer().measureText("42", 20, true).x;
        // The anchor is the left edge, the middle or the right edge of the text, so the left side
        // follows by taking off nothing, half the width or all of it.
        const float expectedLeft = c.align == TextAlign::Left     ? c.anchorX
                                   : c.align == TextAlign::Center ? c.anchorX - width / 2
                                                                  : c.anchorX - width;
        // One pixel of slack on each side allows for smoothed glyph edges and rounding.
        EXPECT_GE(minX, expectedLeft - 1);
        EXPECT_LE(maxX, expectedLeft + width + 1);
        EXPECT_LT(maxX - minX, width + 2);
        // A single digit would span about half the width, so both have to be there.
        EXPECT_GT(maxX - minX, width / 2);
    }
    // Glyph interiors carry the requested colour.
    bool red = false;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Rgba8 p = m_Platform->pixel(x, y);
            // The background has only 32 in red and 96 in blue, so it cannot pass. The small
            // allowances in green and blue admit pixels that are nearly solid. What is read here
            // is the last frame, the right-aligned one.
            if (p.r > 240 && p.g < 40 && p.b < 60) red = true;
        }
    }
    EXPECT_TRUE(red);
}

TEST_F(SoftwareBackend, MeasureTextGrowsWithLengthAndSize) {
    const Vec2 one = renderer().measureText("1", 20, false);
    const Vec2 many = renderer().measureText("11111", 20, false);
    const Vec2 big = renderer().measureText("1", 40, false);
    EXPECT_GT(one.x, 0);
    EXPECT_GT(one.y, 15);
    // Equal digits advance by equal amounts, so five take five times the width, give or take two
    // pixels of rounding.
    EXPECT_NEAR(many.x, 5 * one.x, 2);
    EXPECT_NEAR(big.y, 2 * one.y, 3);
    EXPECT_EQ(renderer().measureText("", 20, false).x, 0);
}

TEST_F(SoftwareBackend, WritePngWritesAPngFileAndRefusesAnUnwritablePath) {
    drawFrame([](auto& v) { appendCircle(v, {32, 32}, 20, Color::rgb(0x00ff00)); });
    const std::string path = ::testing::TempDir() + "render_test_frame.png";
    // A file left by an earlier run must not make this test pass.
    std::remove(path.c_str());
    ASSERT_TRUE(renderer().writePng(path));
    std::ifstream file(path, std::ios::binary);
    char header[8] = {};
    file.read(header, 8);
    // The eight bytes of the signature that opens every PNG file.
    EXPECT_EQ(std::string(header, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::remove(path.c_str());

    // The failure below is expected, so its message is kept out of the test output. The switch
    // affects every later test and has to be turned back on.
    Log::setEnabled(false);
    EXPECT_FALSE(renderer().writePng("/nonexistent-dir/frame.png"));
    Log::setEnabled(true);
}

TEST(SdlRendererCache, TextCacheStaysBoundedWhileTextChangesEveryFrame) {
    auto platform = SdlSoftwarePlatform::create({64, 64}, k_FontPath, k_BoldFontPath, SdlSoftwarePlatform::eBackend::SdlRenderer);
    ASSERT_NE(platform, nullptr);
    auto& sdl = platform->sdlRenderer();
    for (int i = 0; i < 1000; ++i) {
        sdl.beginFrame(Color::black());
        // Each text is new, so every frame adds an entry. The sizes run from 10 to 39, and since
        // 30 is even each size always comes with the same weight, which makes 30 different fonts.
        sdl.drawText(std::to_string(i), {32, 32}, {float(10 + i % 30), Color::white(), TextAlign::Center, i % 2 == 0});
        sdl.endFrame();
        ASSERT_LE(sdl.textCacheSize(), SdlRenderer::k_DefaultTextCacheEntries);
        ASSERT_LE(sdl.fontCacheSize(), SdlRenderer::k_FontCacheEntries);
    }
    // The cache must also have stayed full: one that emptied itself on overflow would pass the
    // bound above but keep too little.
    EXPECT_EQ(sdl.textCacheSize(), SdlRenderer::k_DefaultTextCacheEntries);
    // The last text was drawn at 10 + 999 % 30 = 19 and, 999 being odd, not in bold. Size and
    // weight belong to the lookup as well as the text.
    EXPECT_TRUE(sdl.isTextCached("999", float(10 + 999 % 30), false));
    EXPECT_FALSE(sdl.isTextCached("0", 10, true));
}

TEST(SdlRendererCache, EvictsTheLeastRecentlyDrawnText) {
    auto platform = SdlSoftwarePlatform::create({64, 64}, k_FontPath, {}, SdlSoftwarePlatform::eBackend::SdlRenderer);
    ASSERT_NE(platform, nullptr);
    SdlRenderer& sdl = platform->sdlRenderer();
    // Fill the cache exactly, with "a" redrawn after "b" and "c", then overflow it by one.
    const TextStyle style{16, Color::white(), TextAlign::Left, false};
    sdl.beginFrame(Color::black());
    for (const char* t : {"a", "b", "c"}) sdl.drawText(t, {0, 10}, style);
    // Drawing "a" again makes "b" the entry that has gone unused longest, although "a" was added
    // first.
    sdl.drawText("a", {0, 10}, style);
    // Three entries and 253 more make 256. This number has to follow the size of the cache, or
    // "new" no longer pushes out exactly one entry.
    for (int i = 0; i < 253; ++i) sdl.drawText(std::to_string(1000 + i), {0, 10}, style);
    sdl.drawText("new", {0, 10}, style);
    EXPECT_TRUE(sdl.isTextCached("a", 16, false));
    EXPECT_FALSE(sdl.isTextCached("b", 16, false));
    EXPECT_TRUE(sdl.isTextCached("c", 16, false));
    EXPECT_TRUE(sdl.isTextCached("new", 16, false));
}

TEST(SdlRendererWindow, AFrameThatChangedNothingIsNotPresentedUntilTheWindowIsExposed) {
    // SDL's dummy driver needs no display. The hint has to be set before the video subsystem
    // starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* target = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    {
        // The inner block ends the renderer's life before the SDL renderer it draws through is
        // destroyed below.
        SdlRenderer sdl(target, k_FontPath);
        // Zero would mean that no frame is kept, and then there would be nothing for
        // beginFrameFrom() to start from.
        ASSERT_NE(sdl.keptFrame(), 0u);
        auto shown = [&] {
            const SDL_Surface* surface = SDL_GetWindowSurface(window);
            // Reads one byte of the pixel at (16, 16), four bytes to a pixel. The colours looked
            // for here are greys, so the order of the channels does not matter.
            return static_cast<const uint8_t*>(surface->pixels)[16 * surface->pitch + 16 * 4];
        };
        auto scribble = [&] {
            // Paints the window's surface behind the renderer's back. The 7 survives only as long
            // as nothing is presented, which makes a present visible.
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 7, 7, 7));
        };
        sdl.beginFrame(Color::rgb(0xc8c8c8));
        sdl.endFrame();
        EXPECT_EQ(shown(), 0xc8);
        // Nothing repainted: what the window shows stays as it is.
        scribble();
        // An empty list of rectangles says that the kept frame is still right everywhere.
        sdl.beginFrameFrom(Color::rgb(0xc8c8c8), {});
        sdl.endFrame();
        EXPECT_EQ(shown(), 7);
        // What the window showed may be gone after an exposure, so the next frame has to be
        // presented even though nothing in it was repainted.
        sdl.windowExposed();
        sdl.beginFrameFrom(Color::rgb(0xc8c8c8), {});
        sdl.endFrame();
        EXPECT_EQ(shown(), 0xc8);
        // A repainted rectangle, or the textures lost, present again.
        scribble();
        const Rect corner{0, 0, 4, 4};
        sdl.beginFrameFrom(Color::rgb(0x101010), std::span<const Rect>(&corner, 1));
        sdl.endFrame();
        // Only the corner was repainted, and in another colour, yet the centre has lost its 7: the
        // present brings back the whole kept frame.
        EXPECT_EQ(shown(), 0xc8);
        const uint64_t kept = sdl.keptFrame();
        sdl.texturesLost();
        // Whoever remembers the old number can now tell that the frame it stood for is gone.
        EXPECT_NE(sdl.keptFrame(), kept);
    }
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SdlRendererFonts, MissingFontLogsAndDrawsNoTextWithoutFailing) {
    std::vector<std::string> logged;
    // The sink collects messages in a local vector by reference, so it has to be removed before
    // the test ends.
    Log::setSink([&](Log::eLevel, const std::string& i_Message) { logged.push_back(i_Message); });
    auto platform = SdlSoftwarePlatform::create({32, 32}, "/nonexistent/font.ttf");
    ASSERT_NE(platform, nullptr);
    Renderer& r = platform->renderer();
    r.beginFrame(Color::black());
    r.drawText("hi", {16, 16}, {});
    // The second draw is there to show that the missing font is reported once and not for each
    // text.
    r.drawText("hi", {16, 16}, {});
    r.endFrame();
    Log::setSink({});
    EXPECT_EQ(platform->pixel(16, 16), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(logged.size(), 1u);
    // Measuring still gives a width without a font, so layouts built on it do not collapse to
    // nothing.
    EXPECT_GT(r.measureText("hi", 20, false).x, 0);
}

// --- Null backend ---------------------------------------------------------------------------------

TEST(NullBackend, CountsDrawsPerFrameAndApproximatesText) {
    NullPlatform platform({100, 200});
    NullRenderer& r = platform.nullRenderer();
    std::vector<Vertex> v;
    appendVerticalGradient(v, {0, 0, 5, 5}, Color::white(), Color::white());
    r.beginFrame(Color::black());
    r.drawTriangles(v);
    r.drawText("Score", {0, 0}, {});
    r.endFrame();
    // The gradient rectangle is two triangles, and the text adds none to this count.
    EXPECT_EQ(r.frameStats().triangles, 2);
    EXPECT_EQ(r.frameTexts(), std::vector<std::string>{"Score"});
    r.beginFrame(Color::black());
    // beginFrame() clears the counts and texts of the frame, while the totals checked below go on
    // adding up.
    EXPECT_EQ(r.frameStats().triangles, 0);
    EXPECT_TRUE(r.frameTexts().empty());
    EXPECT_EQ(r.totalStats().triangles, 2);
    EXPECT_EQ(r.size(), (Vec2i{100, 200}));

    // The two bytes c3 a9 are one character in UTF-8, so this text has four bytes but three
    // characters. The width is 0.55 * 20 * 3 = 33; counting bytes would give 44.
    const Vec2 size = r.measureText("h\xc3\xa9!", 20, true);
    EXPECT_FLOAT_EQ(size.x, 0.55f * 20 * 3);
    EXPECT_FLOAT_EQ(size.y, 20);
    Log::setEnabled(false);
    // The null renderer has no pixels to write, so it reports failure.
    EXPECT_FALSE(r.writePng("out.png"));
    Log::setEnabled(true);
}

TEST(NullBackend, DeliversQueuedEventsOnceAndKeepsAManualClock) {
    NullPlatform platform;
    InputEvent down;
    down.type = InputEvent::eType::PointerDown;
    down.pos = {3, 4};
    platform.pushEvent(down);
    std::vector<InputEvent> events;
    platform.pollEvents(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].pos, (Vec2{3, 4}));
    platform.pollEvents(events);
    // The size stays at one: the second poll adds no event, and it does not clear the caller's
    // list either.
    EXPECT_EQ(events.size(), 1u);

    EXPECT_EQ(platform.nowSeconds(), 0);
    platform.delayUntilNextFrame(60);
    // Waiting for the next frame leaves the clock alone; it moves by advanceClock(), so tests
    // decide how much time passes.
    EXPECT_EQ(platform.nowSeconds(), 0);
    platform.advanceClock(0.25);
    EXPECT_DOUBLE_EQ(platform.nowSeconds(), 0.25);
}

}  // namespace
}  // namespace engine
