#pragma once
// A flat vector shape: the tiles, panels, badges and icons of the game's art.
// Sizes are in world units, or canvas units under a Canvas, where a RectTransform on the same
// object supplies the size and position of the shape instead of `size`.
#include <vector>

#include "engine/display/Renderable.h"

namespace engine {

enum class eShape { RoundedRect, Circle, Ring, Polygon, Line, GradientRect };

// Border drawn outside the shape. A width of 0 draws none.
struct SpriteOutline {
    Color color = Color::black();
    float width = 0.f;
};

// Soft shadow under the shape. The offset is in the same units as the size, with y up; it
// keeps pointing the same way on screen when the sprite rotates. An alpha of 0 draws none.
struct SpriteShadow {
    Vec2 offset{0.f, -0.05f};
    float alpha = 0.f;
    // Width of the blurred edge.
    float softness = 0.f;
};

class Sprite : public Renderable {
public:
    Sprite() = default;
    Sprite(eShape i_Shape, Vec2 i_Size, Color i_Color, float i_CornerRadius = 0.f)
        : shape(i_Shape), size(i_Size), cornerRadius(i_CornerRadius) {
        m_Color = i_Color;
    }

    eShape shape = eShape::RoundedRect;
    // Width and height of the shape (Circle: the ellipse's diameters; Ring: outer diameter).
    Vec2 size{1.f, 1.f};
    // RoundedRect only.
    float cornerRadius = 0.f;
    SpriteOutline outline;
    SpriteShadow shadow;
    // Ring: band width, and the arc in degrees counter-clockwise from the local +x axis.
    float ringThickness = 0.1f;
    float arcStartDegrees = 90.f;
    float arcSweepDegrees = 360.f;
    // Polygon (convex) and Line (polyline) points, local units.
    std::vector<Vec2> points;
    float lineWidth = 0.05f;
    // GradientRect: colour() at the top edge, this at the bottom edge.
    Color gradientBottom = Color::black();

    void draw(DrawContext& io_Context) override;
    Rect localBounds() const override;
    bool hitTestLocal(Vec2 i_Local) const override;

private:
    // Everything the triangles of a frame are made from. A sprite keeps its last triangles and
    // the inputs that made them; most sprites draw the same as last frame, so they copy them
    // instead of tessellating again. Not-a-number never compares equal, so it is never reused.
    struct Inputs {
        Affine2 toPixel;
        Rect bounds;
        Color fill, line, bottom;
        eShape shape = eShape::RoundedRect;
        float cornerRadius = 0, outlineWidth = 0, ringThickness = 0, arcStart = 0, arcSweep = 0, lineWidth = 0;
        SpriteShadow shadow;
        bool operator==(const Inputs& o) const {
            return toPixel.a == o.toPixel.a && toPixel.b == o.toPixel.b && toPixel.c == o.toPixel.c && toPixel.d == o.toPixel.d &&
                   toPixel.tx == o.toPixel.tx && toPixel.ty == o.toPixel.ty && bounds.x == o.bounds.x && bounds.y == o.bounds.y &&
                   bounds.w == o.bounds.w && bounds.h == o.bounds.h && fill == o.fill && line == o.line && bottom == o.bottom &&
                   shape == o.shape && cornerRadius == o.cornerRadius && outlineWidth == o.outlineWidth &&
                   ringThickness == o.ringThickness && arcStart == o.arcStart && arcSweep == o.arcSweep && lineWidth == o.lineWidth &&
                   shadow.offset == o.shadow.offset && shadow.alpha == o.shadow.alpha && shadow.softness == o.shadow.softness;
        }
    };
    void tessellate(std::vector<Vertex>& o_Out, const Affine2& i_ToPixel, Color i_Fill, Color i_Line, Color i_Bottom);
    void appendBody(std::vector<Vertex>& o_Out, const Affine2& i_ToPixel, Vec2 i_Offset, float i_Grow, Color i_Color,
                    Color i_Bottom);
    std::vector<Vec2> m_Scratch;
    bool m_HasLast = false;
    Inputs m_LastInputs;
    std::vector<Vec2> m_LastPoints;
    std::vector<Vertex> m_LastTriangles;
};

}  // namespace engine
