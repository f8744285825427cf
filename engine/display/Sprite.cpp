/*
 * Turns a shape into coloured pixel-space triangles and tests points against it. draw compares the
 * current inputs with those of the last tessellation and either copies the kept triangles or calls
 * tessellate, which stacks shadow, outline and fill by calling appendBody with different growth,
 * offset and colour. Anything new that affects the triangles must also join the comparison in
 * draw, or old ones will go on being copied. m_Scratch holds points only during one appendBody
 * call.
 */
#include "engine/display/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shapes.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
constexpr float k_DegToRad = k_Pi / 180.f;
constexpr int k_ShadowLayers = 3;

struct PixelFrame {
    Vec2 scale;
    float uniform;
    float rotation;  // radians, pixel space
};

// Scales are the lengths of the matrix columns, so a mirrored axis still gives a positive scale.
// uniform is their geometric mean: 2 and 8 give 4.
PixelFrame frameOf(const Affine2& m) {
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    return {{sx, sy}, std::sqrt(sx * sy), std::atan2(m.b, m.a)};
}
}  // namespace

Rect Sprite::localBounds() const {
    if (auto* rt = getComponent<RectTransform>()) return rt->rect();
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

bool Sprite::hitTestLocal(Vec2 i_Local) const {
    const Rect b = localBounds();
    if (shape != eShape::Circle && shape != eShape::Ring) return b.contains(i_Local);
    // An empty ellipse cannot be hit, and the divisions below need non-zero sizes.
    if (b.w <= 0 || b.h <= 0) return false;
    const Vec2 d = i_Local - b.center();
    // Offsets are scaled so the ellipse becomes a unit circle: in a 4 by 2 shape, (1, 0.5) from
    // the centre gives 0.25 + 0.25 and hits.
    const float nx = d.x / (b.w * 0.5f), ny = d.y / (b.h * 0.5f);
    return nx * nx + ny * ny <= 1.f;
}

void Sprite::appendBody(std::vector<Vertex>& o_Out, const Affine2& i_ToPixel, Vec2 i_Offset, float i_Grow, Color i_Color,
                        Color i_Bottom) {
    const PixelFrame f = frameOf(i_ToPixel);
    const Rect b = localBounds();
    const Vec2 center = i_ToPixel.apply(b.center()) + i_Offset;
    // i_Grow is in pixels and applies to each side: 2 units at scale 50 with a growth of 3 make
    // 106 pixels.
    const Vec2 sizePx{b.w * f.scale.x + 2.f * i_Grow, b.h * f.scale.y + 2.f * i_Grow};
    switch (shape) {
        case eShape::RoundedRect:
            // The radius grows too, so a border keeps its width round the corners.
            appendRoundedRect(o_Out, center, sizePx, cornerRadius * std::min(f.scale.x, f.scale.y) + i_Grow, i_Color, f.rotation);
            break;
        case eShape::GradientRect: {
            // Shadows and outlines are one colour, so only the plain fill needs a colour for each
            // corner.
            if (i_Grow > 0.f || i_Bottom == i_Color) {
                appendRoundedRect(o_Out, center, sizePx, 0.f, i_Color, f.rotation, false);
                break;
            }
            const Vec2 tl = i_ToPixel.apply({b.x, b.y + b.h}) + i_Offset, tr = i_ToPixel.apply({b.x + b.w, b.y + b.h}) + i_Offset;
            const Vec2 bl = i_ToPixel.apply({b.x, b.y}) + i_Offset, br = i_ToPixel.apply({b.x + b.w, b.y}) + i_Offset;
            o_Out.insert(o_Out.end(), {Vertex{tl, i_Color}, Vertex{tr, i_Color}, Vertex{br, i_Bottom}, Vertex{tl, i_Color},
                                       Vertex{br, i_Bottom}, Vertex{bl, i_Bottom}});
            break;
        }
        case eShape::Circle: {
            const Vec2 radii = sizePx * 0.5f;
            // appendEllipse is given no rotation, so it serves only near-circles and turns close
            // to 0 or 180 degrees; other ellipses are built point by point.
            if (std::fabs(radii.x - radii.y) < 0.5f || std::fabs(std::sin(f.rotation)) < 1e-4f) {
                appendEllipse(o_Out, center, radii, i_Color);
                break;
            }
            const int n = std::max(12, arcSegmentCount(std::max(radii.x, radii.y), 2.f * k_Pi));
            const float cs = std::cos(f.rotation), sn = std::sin(f.rotation);
            m_Scratch.clear();
            for (int i = 0; i < n; ++i) {
                const float t = 2.f * k_Pi * static_cast<float>(i) / static_cast<float>(n);
                const Vec2 p{radii.x * std::cos(t), radii.y * std::sin(t)};
                m_Scratch.push_back(center + Vec2{cs * p.x - sn * p.y, sn * p.x + cs * p.y});
            }
            appendConvexPolygon(o_Out, m_Scratch, i_Color, true);
            break;
        }
        case eShape::Ring: {
            const float outer = (b.w * f.scale.x + b.h * f.scale.y) * 0.25f + i_Grow;
            // outer already contains i_Grow, so taking off twice that widens the band inwards as
            // well: radius 40, thickness 10 and growth 2 give 42 and 28 instead of 40 and 30.
            const float inner = std::max(0.f, outer - ringThickness * f.uniform - 2.f * i_Grow);
            float start = arcStartDegrees, sweep = arcSweepDegrees;
            // A negative sweep becomes the same arc walked forwards: start 90 with sweep -90 turns
            // into start 0 with sweep 90.
            if (sweep < 0) {
                start += sweep;
                sweep = -sweep;
            }
            // Local angles run counter-clockwise with y up; on screen y runs down, so they flip.
            appendRing(o_Out, center, inner, outer, i_Color, f.rotation - (start + sweep) * k_DegToRad, sweep * k_DegToRad);
            break;
        }
        case eShape::Polygon:
        case eShape::Line: {
            m_Scratch.clear();
            for (Vec2 p : points) m_Scratch.push_back(i_ToPixel.apply(p) + i_Offset);
            if (shape == eShape::Line) {
                appendPolyline(o_Out, m_Scratch, lineWidth * f.uniform + 2.f * i_Grow, i_Color, false, true);
                break;
            }
            if (i_Grow > 0.f) appendPolyline(o_Out, m_Scratch, 2.f * i_Grow, i_Color, true, true);
            appendConvexPolygon(o_Out, m_Scratch, i_Color, true);
            break;
        }
    }
}

void Sprite::draw(DrawContext& io_Context) {
    const Affine2& m = io_Context.toPixel;
    const Color fill = finalColor(io_Context);
    const Color line = modulate(outline.color, io_Context);
    const Color bottom = modulate(gradientBottom, io_Context);
    auto& out = io_Context.triangles();
    const Inputs inputs{m, localBounds(), fill, line, bottom, shape, cornerRadius, outline.width, ringThickness, arcStartDegrees,
                        arcSweepDegrees, lineWidth, shadow};
    if (m_HasLast && inputs == m_LastInputs && points == m_LastPoints) {
        out.insert(out.end(), m_LastTriangles.begin(), m_LastTriangles.end());
        return;
    }
    // Kept as an index, since growing the vector would invalidate an iterator.
    const size_t first = out.size();
    tessellate(out, m, fill, line, bottom);
    m_LastTriangles.assign(out.begin() + std::ptrdiff_t(first), out.end());
    m_LastInputs = inputs;
    m_LastPoints = points;
    m_HasLast = true;
}

void Sprite::tessellate(std::vector<Vertex>& out, const Affine2& m, Color fill, Color line, Color bottom) {
    const PixelFrame f = frameOf(m);
    if (shadow.alpha > 0.f && fill.a > 0.f) {
        // y is negated because pixel y runs downwards.
        const Vec2 offset{shadow.offset.x * f.uniform, -shadow.offset.y * f.uniform};
        const float total = clamp01(shadow.alpha) * fill.a;
        const float soft = std::max(0.f, shadow.softness) * f.uniform;
        const int layers = soft > 0.f ? k_ShadowLayers : 1;
        // Equal layers stacked so the fully covered middle reaches the requested alpha.
        const float layerAlpha = 1.f - std::pow(1.f - total, 1.f / static_cast<float>(layers));
        // For a total of 0.488 over three layers each gets 0.2, as 1 - 0.8 cubed is 0.488.
        const Color shade = Color::black().withAlpha(layerAlpha);
        // The widest layer goes first: a softness of 8 pixels gives growths of 8, 4 and 0.
        for (int i = layers - 1; i >= 0; --i) {
            const float grow = layers == 1 ? 0.f : soft * static_cast<float>(i) / static_cast<float>(layers - 1);
            appendBody(out, m, offset, grow, shade, shade);
        }
    }
    // The outline is a grown body painted under the fill, which leaves its rim uncovered.
    if (outline.width > 0.f && line.a > 0.f) appendBody(out, m, {}, outline.width * f.uniform, line, line);
    if (fill.a > 0.f) appendBody(out, m, {}, 0.f, fill, bottom);
}

}  // namespace engine
