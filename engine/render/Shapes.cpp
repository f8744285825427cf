/*
 * Turns flat shapes into plain triangle lists for Renderer::drawTriangles, smoothing edges with a
 * thin outer band that fades to alpha 0. Filled shapes build a closed outline in s_Outline and
 * hand it to appendConvexFill, which emits a centre fan and then the band; rings and polylines
 * emit their own quads, with arcSegmentCount deciding how finely arcs are split. Output is only
 * ever appended, but the append may reallocate the list, so pointers or spans into it do not
 * survive a call. The scratch vectors are per thread and shared by these functions, so a function
 * that is still reading s_Outline must not call another one that refills it.
 */
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Largest gap in pixels allowed between the middle of a chord and the true arc it replaces.
constexpr float k_ArcTolerance = 0.25f;
// Bounds the vertex count of huge circles. It takes over at a radius of roughly 3300 pixels,
// beyond which chords stray further from the arc than the tolerance.
constexpr int k_MaxSegmentsPerTurn = 256;
// Caps the miter of sharp corners: the band reaches at most 1 / 0.3, about 3.3 times, its normal
// width.
constexpr float k_MinMiterCos = 0.3f;
// Joins gentler than 22.5 degrees either side count as part of a curve.
constexpr float k_SmoothJoinCos = 0.924f;

// Outline scratch reused across calls so tessellation does not allocate once it has warmed up.
thread_local std::vector<Vec2> s_Outline;
// Outward edge normals of the outline being feathered.
thread_local std::vector<Vec2> s_EdgeNormals;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// The sign gives the turn from a to b: positive turns from +x towards +y, which is clockwise on
// screen because y grows downward.
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Vectors too short to have a direction give zero instead of a division by almost nothing;
// featherPoint relies on that zero to notice normals that cancel out.
Vec2 normalized(Vec2 v) {
    const float len = v.length();
    return len > 1e-6f ? v / len : Vec2{};
}

bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Makes room for i_More vertices. Growing to the exact size would move the whole list again
// for every shape of a frame larger than any before (a whole frame of the welcome screen took
// 70 ms in copies and page faults); growing by half again keeps appends amortised.
void reserveMore(std::vector<Vertex>& o_Out, size_t i_More) {
    const size_t needed = o_Out.size() + i_More;
    // With capacity 1000 and 1010 needed this reserves 1500, so the next shapes fit without
    // another move.
    if (needed > o_Out.capacity()) o_Out.reserve(std::max(needed, o_Out.capacity() + o_Out.capacity() / 2));
}

void pushTriangle(std::vector<Vertex>& o_Out, Vertex a, Vertex b, Vertex c) {
    o_Out.push_back(a);
    o_Out.push_back(b);
    o_Out.push_back(c);
}

// Quad a-b-c-d as two triangles.
void pushQuad(std::vector<Vertex>& o_Out, Vertex a, Vertex b, Vertex c, Vertex d) {
    // The corners must follow the perimeter, since both triangles share the diagonal a-c. Crossed
    // corners would overlap and leave a gap.
    pushTriangle(o_Out, a, b, c);
    pushTriangle(o_Out, a, c, d);
}

// Removes consecutive near-duplicates, including a last point equal to the first, so every
// outline edge has a direction.
void dropDuplicates(std::vector<Vec2>& io_Points) {
    constexpr float k_Eps = 1e-4f;
    size_t kept = 0;
    for (size_t i = 0; i < io_Points.size(); ++i) {
        // Compares with the last point kept, not the last one read, so a run of tiny steps still
        // yields a point once it has moved far enough in total.
        if (kept > 0 && (io_Points[i] - io_Points[kept - 1]).length() < k_Eps) continue;
        io_Points[kept++] = io_Points[i];
    }
    io_Points.resize(kept);
    while (io_Points.size() > 1 && (io_Points.back() - io_Points.front()).length() < k_Eps) io_Points.pop_back();
}

// Fan from i_Center over a convex closed outline, plus an outer band fading to alpha 0.
void appendConvexFill(std::vector<Vertex>& o_Out, Vec2 i_Center, const std::vector<Vec2>& i_Outline,
                      Color i_Color, bool i_Feather) {
    const size_t n = i_Outline.size();
    if (n < 3) return;
    // Per outline edge, 3 vertices for the fan triangle and 6 for the band quad.
    reserveMore(o_Out, n * (i_Feather ? 9 : 3));
    for (size_t i = 0; i < n; ++i) {
        // The centre always comes first and the n triangles go out as one unbroken run in one
        // colour, before any band quad. Rasterizer::closedFanLength is declared to look for such a
        // run, so keep the two loops apart.
        pushTriangle(o_Out, {i_Center, i_Color}, {i_Outline[i], i_Color}, {i_Outline[(i + 1) % n], i_Color});
    }
    if (!i_Feather) return;

    // Twice the signed area, whose sign tells the winding. Callers may pass either direction; side
    // then flips the normals so that the band grows outward and not into the fill.
    float area2 = 0;
    for (size_t i = 0; i < n; ++i) area2 += cross(i_Outline[i], i_Outline[(i + 1) % n]);
    const float side = area2 >= 0 ? 1.f : -1.f;
    // Each edge's outward normal once; every corner joins the normals of its two edges.
    std::vector<Vec2>& normals = s_EdgeNormals;
    normals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 e = normalized(i_Outline[(i + 1) % n] - i_Outline[i]);
        // With positive area, the edge from (1,-1) to (1,1) has direction (0,1) and gets the
        // normal (1,0), pointing away from the interior.
        normals[i] = Vec2{e.y, -e.x} * side;
    }
    auto featherPoint = [&](size_t i) {
        const Vec2 here = i_Outline[i];
        const Vec2 n0 = normals[(i + n - 1) % n];
        const Vec2 n1 = normals[i];
        Vec2 miter = normalized(n0 + n1);
        // The two normals cancel where the outline folds straight back on itself, leaving no
        // middle direction; the incoming edge's normal stands in.
        if (miter == Vec2{}) miter = n0;
        // Dividing by the cosine of half the turn keeps the band at full width along both edges. A
        // right angle has cosine 0.707, so its corner point moves out 1.41 widths.
        const float cosHalf = std::max(dot(miter, n0), k_MinMiterCos);
        // Along a curve the band keeps its width; only real corners need the longer miter.
        return here + miter * (cosHalf > k_SmoothJoinCos ? k_FeatherWidth : k_FeatherWidth / cosHalf);
    };

    // Derived from the fill colour because blending is straight alpha: fading towards transparent
    // black would darken the rim.
    const Color edge = i_Color.withAlpha(0.f);
    const Vec2 firstOuter = featherPoint(0);
    Vec2 outer = firstOuter;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // Neighbouring quads share identical outer points, and the last quad reuses the first one,
        // so the band closes without a crack.
        const Vec2 nextOuter = j == 0 ? firstOuter : featherPoint(j);
        pushQuad(o_Out, {i_Outline[i], i_Color}, {i_Outline[j], i_Color}, {nextOuter, edge}, {outer, edge});
        outer = nextOuter;
    }
}

// Outward band of i_Width beyond a straight edge a-b whose outward normal is i_Normal.
void appendEdgeFeather(std::vector<Vertex>& o_Out, Vec2 a, Vec2 b, Vec2 i_Normal, Color i_Color) {
    const Color edge = i_Color.withAlpha(0.f);
    const Vec2 off = i_Normal * k_FeatherWidth;
    pushQuad(o_Out, {a, i_Color}, {b, i_Color}, {b + off, edge}, {a + off, edge});
}

// Pie wedge around i_Center from direction i_From to i_To (unit vectors, the shorter way round).
void appendJoinWedge(std::vector<Vertex>& o_Out, Vec2 i_Center, Vec2 i_From, Vec2 i_To, float i_Radius,
                     Color i_Color, bool i_Feather) {
    const float a0 = std::atan2(i_From.y, i_From.x);
    float delta = std::atan2(i_To.y, i_To.x) - a0;
    // The raw difference of two atan2 results can reach almost a full turn either way. From 170 to
    // -170 degrees gives -340, which becomes +20, the short way round.
    if (delta > k_Pi) delta -= 2.f * k_Pi;
    if (delta < -k_Pi) delta += 2.f * k_Pi;
    const int segments = arcSegmentCount(i_Radius, std::fabs(delta));
    const Color edge = i_Color.withAlpha(0.f);
    Vec2 dirPrev = i_From;
    for (int k = 1; k <= segments; ++k) {
        const float a = a0 + delta * float(k) / float(segments);
        const Vec2 dir{std::cos(a), std::sin(a)};
        pushTriangle(o_Out, {i_Center, i_Color}, {i_Center + dirPrev * i_Radius, i_Color},
                     {i_Center + dir * i_Radius, i_Color});
        if (i_Feather) {
            const float r = i_Radius + k_FeatherWidth;
            // The band follows the same directions as the wedge, so its inner edge matches the
            // wedge's rim exactly.
            pushQuad(o_Out, {i_Center + dirPrev * i_Radius, i_Color}, {i_Center + dir * i_Radius, i_Color},
                     {i_Center + dir * r, edge}, {i_Center + dirPrev * r, edge});
        }
        dirPrev = dir;
    }
}

}  // namespace

// Returns how many chords approximate an arc, at least 1 even for an empty sweep or a radius that
// is not finite, so callers can divide by it.
int arcSegmentCount(float i_Radius, float i_SweepRadians) {
    const float sweep = std::min(std::fabs(i_SweepRadians), 2.f * k_Pi);
    if (!(sweep > 0.f) || !std::isfinite(i_Radius)) return 1;
    // At least one chord per 45 degrees keeps small circles round. The small subtraction stops
    // rounding from lifting a quarter turn from 2 chords to 3.
    const int minimum = std::max(1, int(std::ceil(sweep / (k_Pi / 4.f) - 1e-4f)));
    const int maximum = std::max(minimum, int(std::ceil(sweep / (2.f * k_Pi) * k_MaxSegmentsPerTurn)));
    if (i_Radius <= k_ArcTolerance) return minimum;
    // A chord spanning angle t misses the arc by r * (1 - cos(t / 2)); this solves for t at the
    // tolerance. Radius 8 gives a step of about 0.50 radians, so a quarter turn needs 3.13,
    // rounded up to 4 chords.
    const float step = 2.f * std::acos(std::clamp(1.f - k_ArcTolerance / i_Radius, -1.f, 1.f));
    const int wanted = int(std::ceil(sweep / step));
    return std::clamp(wanted, minimum, maximum);
}

void appendRoundedRect(std::vector<Vertex>& o_Out, Vec2 i_Center, Vec2 i_Size, float i_CornerRadius,
                       Color i_Color, float i_Rotation, bool i_Feather) {
    const float hx = std::fabs(i_Size.x) * 0.5f;
    const float hy = std::fabs(i_Size.y) * 0.5f;
    if (!(hx > 0.f && hy > 0.f) || !isFinite(i_Center) || !std::isfinite(i_Rotation)) return;
    // The radius stops at half the shorter side: a 100 by 40 box asked for radius 50 gets 20 and
    // becomes a pill.
    const float r = std::clamp(std::isfinite(i_CornerRadius) ? i_CornerRadius : 0.f, 0.f, std::min(hx, hy));
    const int segments = r > 0.01f ? arcSegmentCount(r, k_Pi * 0.5f) : 0;
    const float c = std::cos(i_Rotation);
    const float s = std::sin(i_Rotation);
    // Rotates about the shape's own centre before moving it into place, so a positive angle turns
    // clockwise on screen.
    auto place = [&](Vec2 p) { return i_Center + Vec2{p.x * c - p.y * s, p.x * s + p.y * c}; };

    const Vec2 cornerCenters[4] = {{hx - r, hy - r}, {-(hx - r), hy - r}, {-(hx - r), -(hy - r)}, {hx - r, -(hy - r)}};
    std::vector<Vec2>& outline = s_Outline;
    outline.clear();
    for (int corner = 0; corner < 4; ++corner) {
        const float start = float(corner) * k_Pi * 0.5f;
        // Both ends of the quarter arc are included, so a corner gives segments + 1 points, or a
        // single one when it is sharp.
        for (int k = 0; k <= segments; ++k) {
            const float a = start + (segments > 0 ? k_Pi * 0.5f * float(k) / float(segments) : 0.f);
            outline.push_back(place(cornerCenters[corner] + Vec2{std::cos(a), std::sin(a)} * r));
        }
    }
    // When the radius equals half a side, one corner's last point falls on the next corner's
    // first, and that zero-length edge would have no normal.
    dropDuplicates(outline);
    appendConvexFill(o_Out, i_Center, outline, i_Color, i_Feather);
}

void appendEllipse(std::vector<Vertex>& o_Out, Vec2 i_Center, Vec2 i_Radii, Color i_Color, bool i_Feather) {
    const float rx = std::fabs(i_Radii.x);
    const float ry = std::fabs(i_Radii.y);
    if (!(rx > 0.f && ry > 0.f) || !isFinite(i_Center)) return;
    // The larger radius sets the count, so the flatter stretches of a long ellipse are split
    // finely enough too.
    const int segments = std::max(arcSegmentCount(std::max(rx, ry), 2.f * k_Pi), 3);
    std::vector<Vec2>& outline = s_Outline;
    outline.clear();
    for (int k = 0; k < segments; ++k) {
        const float a = 2.f * k_Pi * float(k) / float(segments);
        outline.push_back(i_Center + Vec2{std::cos(a) * rx, std::sin(a) * ry});
    }
    appendConvexFill(o_Out, i_Center, outline, i_Color, i_Feather);
}

void appendCircle(std::vector<Vertex>& o_Out, Vec2 i_Center, float i_Radius, Color i_Color, bool i_Feather) {
    appendEllipse(o_Out, i_Center, {i_Radius, i_Radius}, i_Color, i_Feather);
}

void appendRing(std::vector<Vertex>& o_Out, Vec2 i_Center, float i_InnerRadius, float i_OuterRadius,
                Color i_Color, float i_StartAngle, float i_Sweep, bool i_Feather) {
    if (!isFinite(i_Center) || !std::isfinite(i_StartAngle) || !std::isfinite(i_Sweep)) return;
    const float outerR = std::fabs(i_OuterRadius);
    const float innerR = std::clamp(i_InnerRadius, 0.f, outerR);
    float start = i_StartAngle;
    float sweep = i_Sweep;
    // Makes the sweep positive while covering the same arc: start 90 and sweep -30 degrees become
    // start 60 and sweep 30. The end bands below depend on this direction.
    if (sweep < 0.f) {
        start += sweep;
        sweep = -sweep;
    }
    if (!(outerR > 0.f) || !(sweep > 0.f)) return;
    const bool closed = sweep >= 2.f * k_Pi - 1e-4f;
    // Sweeps beyond a full turn are cut to one; otherwise translucent colours would blend twice
    // where the ring overlaps itself.
    if (closed) sweep = 2.f * k_Pi;
    const int segments = arcSegmentCount(outerR, sweep);
    const Color edge = i_Color.withAlpha(0.f);
    // Keeps the inner band from passing through the centre. With inner radius 0 it vanishes and
    // the ring becomes a solid disc or pie.
    const float innerFeather = std::min(k_FeatherWidth, innerR);
    // Up to three quads per segment (body, outer band, inner band), plus two end bands for an open
    // arc.
    reserveMore(o_Out, size_t(segments) * (i_Feather ? 18 : 6) + (i_Feather ? 12 : 0));

    auto direction = [&](int k) {
        // The last direction of a closed ring reuses the start angle, because the cosine of start
        // plus a full turn can differ by rounding and leave a hairline seam.
        const float a = closed && k == segments ? start : start + sweep * float(k) / float(segments);
        return Vec2{std::cos(a), std::sin(a)};
    };
    Vec2 d0 = direction(0);
    for (int k = 1; k <= segments; ++k) {
        const Vec2 d1 = direction(k);
        const Vec2 in0 = i_Center + d0 * innerR, in1 = i_Center + d1 * innerR;
        const Vec2 out0 = i_Center + d0 * outerR, out1 = i_Center + d1 * outerR;
        pushQuad(o_Out, {in0, i_Color}, {out0, i_Color}, {out1, i_Color}, {in1, i_Color});
        if (i_Feather) {
            const float outerF = outerR + k_FeatherWidth;
            pushQuad(o_Out, {out0, i_Color}, {out1, i_Color}, {i_Center + d1 * outerF, edge},
                     {i_Center + d0 * outerF, edge});
            if (innerFeather > 0.f) {
                const float innerF = innerR - innerFeather;
                pushQuad(o_Out, {in0, i_Color}, {in1, i_Color}, {i_Center + d1 * innerF, edge},
                         {i_Center + d0 * innerF, edge});
            }
        }
        d0 = d1;
    }
    if (i_Feather && !closed) {
        const Vec2 dStart = direction(0);
        const Vec2 dEnd = direction(segments);
        // The start cap fades backwards against the sweep and the end cap onwards along it: a
        // start direction of (1,0) gives the normal (0,-1).
        appendEdgeFeather(o_Out, i_Center + dStart * innerR, i_Center + dStart * outerR, {dStart.y, -dStart.x},
                          i_Color);
        appendEdgeFeather(o_Out, i_Center + dEnd * innerR, i_Center + dEnd * outerR, {-dEnd.y, dEnd.x}, i_Color);
    }
}

void appendConvexPolygon(std::vector<Vertex>& o_Out, std::span<const Vec2> i_Points, Color i_Color,
                         bool i_Feather) {
    std::vector<Vec2>& outline = s_Outline;
    outline.clear();
    for (const Vec2& p : i_Points) {
        // One bad point drops the whole polygon, before anything has been appended.
        if (!isFinite(p)) return;
        outline.push_back(p);
    }
    dropDuplicates(outline);
    if (outline.size() < 3) return;
    Vec2 center;
    for (const Vec2& p : outline) center += p;
    // The mean of the corners lies inside a convex outline, so the fan triangles do not fold over
    // each other.
    center = center / float(outline.size());
    appendConvexFill(o_Out, center, outline, i_Color, i_Feather);
}

void appendLine(std::vector<Vertex>& o_Out, Vec2 i_From, Vec2 i_To, float i_Width, Color i_Color,
                bool i_Feather) {
    const Vec2 points[2] = {i_From, i_To};
    // Two equal end points collapse into one in appendPolyline, and nothing is drawn.
    appendPolyline(o_Out, points, i_Width, i_Color, false, i_Feather);
}

void appendPolyline(std::vector<Vertex>& o_Out, std::span<const Vec2> i_Points, float i_Width, Color i_Color,
                    bool i_Closed, bool i_Feather) {
    const float hw = std::fabs(i_Width) * 0.5f;
    if (!(hw > 0.f) || !std::isfinite(hw)) return;
    std::vector<Vec2>& pts = s_Outline;
    pts.clear();
    for (const Vec2& p : i_Points) {
        if (!isFinite(p)) return;
        pts.push_back(p);
    }
    dropDuplicates(pts);
    const size_t n = pts.size();
    if (n < 2) return;
    // Closing a line of two points would draw the same segment twice, so it stays open.
    const bool closed = i_Closed && n >= 3;
    const size_t segmentCount = closed ? n : n - 1;

    for (size_t i = 0; i < segmentCount; ++i) {
        const Vec2 a = pts[i];
        const Vec2 b = pts[(i + 1) % n];
        const Vec2 d = normalized(b - a);
        const Vec2 nrm{-d.y, d.x};
        pushQuad(o_Out, {a + nrm * hw, i_Color}, {b + nrm * hw, i_Color}, {b - nrm * hw, i_Color},
                 {a - nrm * hw, i_Color});
        // Only the long sides get a band; the short ends of a segment are where joins go or where
        // an open line is cut square.
        if (i_Feather) {
            appendEdgeFeather(o_Out, a + nrm * hw, b + nrm * hw, nrm, i_Color);
            appendEdgeFeather(o_Out, a - nrm * hw, b - nrm * hw, -nrm, i_Color);
        }
    }

    // An open line has joins at its inner points only: 4 points give joins at 1 and 2, or at all
    // four when closed.
    const size_t firstJoin = closed ? 0 : 1;
    const size_t lastJoin = closed ? n : n - 1;
    for (size_t j = firstJoin; j < lastJoin; ++j) {
        const Vec2 prev = pts[(j + n - 1) % n];
        const Vec2 here = pts[j];
        const Vec2 next = pts[(j + 1) % n];
        const Vec2 d0 = normalized(here - prev);
        const Vec2 d1 = normalized(next - here);
        const float turn = cross(d0, d1);
        // Nearly straight joins leave no gap to fill. The dot test is needed because a full
        // reversal also has a cross product near 0 and must still get a wedge.
        if (std::fabs(turn) < 1e-4f && dot(d0, d1) > 0.f) continue;
        // The gap opens on the outside of the turn. Going right then down, the cross product is 1
        // and side is -1, so the wedge runs from (0,-1) to (1,0), above and right of the corner.
        const float side = turn > 0.f ? -1.f : 1.f;
        appendJoinWedge(o_Out, here, Vec2{-d0.y, d0.x} * side, Vec2{-d1.y, d1.x} * side, hw, i_Color, i_Feather);
    }
}

void appendVerticalGradient(std::vector<Vertex>& o_Out, Rect i_Rect, Color i_Top, Color i_Bottom) {
    if (!(i_Rect.w > 0.f && i_Rect.h > 0.f)) return;
    const Vec2 tl{i_Rect.x, i_Rect.y};
    const Vec2 tr{i_Rect.x + i_Rect.w, i_Rect.y};
    const Vec2 br{i_Rect.x + i_Rect.w, i_Rect.y + i_Rect.h};
    const Vec2 bl{i_Rect.x, i_Rect.y + i_Rect.h};
    // Both ends of a row have the same colour, so the two triangles agree along the diagonal and
    // it does not show. There is no feather, so the rectangle ends exactly at its bounds.
    pushQuad(o_Out, {tl, i_Top}, {tr, i_Top}, {br, i_Bottom}, {bl, i_Bottom});
}

}  // namespace engine
