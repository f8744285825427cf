#pragma once
// A scanline rasteriser into an RGBA8 pixel buffer: the drawing path for headless pictures and for
// windows without a GPU. Triangles are filled row by row between their edges (pixel centres, with
// a shared edge going to exactly one of its two triangles), colours are interpolated per vertex and
// blended as straight alpha; opaque one-colour runs are written without blending. Plain C++, no
// library; the platform adds text and file output on top.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class Rasterizer {
public:
    // A target of i_Size pixels (at least 1 by 1), cleared to transparent black.
    explicit Rasterizer(Vec2i i_Size);

    Vec2i size() const { return m_Size; }
    void resize(Vec2i i_Size);
    // Fills the whole target, ignoring the clip.
    void clear(Color i_Color);
    // Limits later drawing to whole pixels x0 <= x < x1, y0 <= y < y1 (kept inside the target);
    // nullptr lifts it.
    void setClip(const Rect* i_Pixels);
    // Limits later drawing further to a part of the frame being drawn again over the last one
    // (whole pixels, as the clip); inside it every pixel comes out exactly as a whole frame would
    // draw it. nullptr lifts it.
    void setRepaint(const Rect* i_Pixels);
    // Sets a rectangle of whole pixels to one colour, ignoring clip and repaint.
    void fillRect(const Rect& i_Pixels, Color i_Color);
    // Triangles of 3 vertices each; a trailing partial triangle is ignored, as are triangles with a
    // coordinate that is not finite.
    void fillTriangles(std::span<const Vertex> i_Vertices);
    // Blends an 8-bit coverage mask of i_W by i_H (row stride i_Pitch) with its top left at (i_X,
    // i_Y), in i_Tint; coverage scales the tint's alpha.
    void blendMask(const uint8_t* i_Mask, int i_Pitch, int i_W, int i_H, int i_X, int i_Y, Color i_Tint);
    // Blends a picture stretched over i_Pixels (nearest sample per pixel centre), multiplied by i_Tint.
    void blendImage(const Image& i_Image, const Rect& i_Pixels, Color i_Tint);

    // Pixels as bytes R, G, B, A, rows top first, pitch() bytes apart.
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(m_Pixels.data()); }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(m_Pixels.data()); }
    int pitch() const { return m_Size.x * 4; }

private:
    void fillTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // Triangles from i_First that fan out of one centre over a closed convex outline, in one colour:
    // the count of them, or 0 when they do not form one.
    size_t closedFanLength(std::span<const Vertex> i_Vertices, size_t i_First);
    // The convex outline m_Outline filled in one colour, row by row between its two sides.
    void fillConvex(const Color& i_Color);
    std::vector<Vec2> m_Outline;

    Vec2i m_Size;
    std::vector<uint32_t> m_Pixels;
    void updateBounds();
    int m_ClipX0 = 0, m_ClipY0 = 0, m_ClipX1 = 0, m_ClipY1 = 0;
    bool m_ClipEmpty = false;
    int m_RegionX0 = 0, m_RegionY0 = 0, m_RegionX1 = 0, m_RegionY1 = 0;
    // Clip and repaint together: what drawing may touch.
    int m_X0 = 0, m_Y0 = 0, m_X1 = 0, m_Y1 = 0;
    bool m_Empty = false;
};

}  // namespace engine
