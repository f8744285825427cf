#pragma once
// Tessellation of the shapes the art is built from into triangle lists for
// Renderer::drawTriangles. Everything is in pixels of the target. Each function appends to the
// caller's vector and never clears it, so a frame's shapes can share one reused buffer.
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// Width of the band outside a feathered edge over which alpha fades to 0.
inline constexpr float k_FeatherWidth = 1.0f;

// Segments needed for an arc of this radius and sweep to stay within a quarter pixel of the curve.
int arcSegmentCount(float i_Radius, float i_SweepRadians);

// Filled rectangle centred on i_Center, rotated by i_Rotation radians about it. The corner radius is
// clamped to half the shorter side; 0 gives sharp corners.
void appendRoundedRect(std::vector<Vertex>& o_Out, Vec2 i_Center, Vec2 i_Size, float i_CornerRadius,
                       Color i_Color, float i_Rotation = 0.f, bool i_Feather = true);

// Filled axis-aligned ellipse.
void appendEllipse(std::vector<Vertex>& o_Out, Vec2 i_Center, Vec2 i_Radii, Color i_Color,
                   bool i_Feather = true);

// Filled circle.
void appendCircle(std::vector<Vertex>& o_Out, Vec2 i_Center, float i_Radius, Color i_Color,
                  bool i_Feather = true);

// Band between two radii, optionally only an arc of it. Angles are radians from +x toward +y
// (clockwise on screen, so -pi/2 is the top); a sweep of 2*pi or more closes the ring.
void appendRing(std::vector<Vertex>& o_Out, Vec2 i_Center, float i_InnerRadius, float i_OuterRadius,
                Color i_Color, float i_StartAngle = 0.f, float i_Sweep = 2.f * k_Pi,
                bool i_Feather = true);

// Filled convex polygon, points in either winding order. Fewer than 3 distinct points draw nothing.
void appendConvexPolygon(std::vector<Vertex>& o_Out, std::span<const Vec2> i_Points, Color i_Color,
                         bool i_Feather = false);

// Thick straight line with butt ends.
void appendLine(std::vector<Vertex>& o_Out, Vec2 i_From, Vec2 i_To, float i_Width, Color i_Color,
                bool i_Feather = false);

// Thick polyline with butt ends and round joins; i_Closed also joins the last point to the first.
void appendPolyline(std::vector<Vertex>& o_Out, std::span<const Vec2> i_Points, float i_Width,
                    Color i_Color, bool i_Closed = false, bool i_Feather = false);

// Axis-aligned rectangle shaded from i_Top at its upper edge to i_Bottom at its lower edge.
void appendVerticalGradient(std::vector<Vertex>& o_Out, Rect i_Rect, Color i_Top, Color i_Bottom);

}  // namespace engine
