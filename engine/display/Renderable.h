#pragma once
// Base of everything the Display draws, the Group component that fades and locks subtrees,
// and the context a drawable receives each frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

// What drawables put out in one frame, in paint order: triangles into one shared vertex list,
// texts and pictures between them. The Display keeps the last frame's to see what changed.
struct DrawCommand {
    enum class eKind : uint8_t { Triangles, Text, Image };
    eKind kind = eKind::Triangles;
    // Triangles: a range of the recording's vertices; Text: a range of its text bytes.
    uint32_t begin = 0;
    uint32_t end = 0;
    // Text: anchor and style.
    Vec2 anchor;
    TextStyle style;
    // Image: the picture (valid only while its frame is drawn), what it showed, where and how.
    const Image* image = nullptr;
    uint64_t imageId = 0;
    uint64_t imageVersion = 0;
    Vec2i imageSize;
    Rect pixels;
    Color tint;
};

struct DrawRecording {
    std::vector<Vertex> vertices;
    std::vector<DrawCommand> commands;
    std::string text;
    void clear() {
        vertices.clear();
        commands.clear();
        text.clear();
    }
    std::string_view textOf(const DrawCommand& i_Command) const {
        return std::string_view(text).substr(i_Command.begin, i_Command.end - i_Command.begin);
    }
};

// What one drawable gets while the Display walks the frame. Triangles go into one reused list;
// texts and pictures are recorded after the triangles before them, so the order is the paint order.
class DrawContext {
public:
    DrawContext(Renderer& i_Renderer, DrawRecording& io_Recording) : m_Renderer(i_Renderer), m_Recording(io_Recording) {}

    // Maps the drawable's local units to pixels (camera or canvas included).
    Affine2 toPixel;
    // Product of the ancestors' Group alpha.
    float alpha = 1.f;

    std::vector<Vertex>& triangles() { return m_Recording.vertices; }
    void drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style);
    Vec2 measureText(std::string_view i_Text, float i_PixelSize, bool i_Bold) {
        return m_Renderer.measureText(i_Text, i_PixelSize, i_Bold);
    }
    // Draws a picture over a pixel rectangle, after the triangles so far.
    void drawImage(const Image& i_Image, const Rect& i_Pixels, Color i_Tint);
    // Closes the triangles added since the last command into one.
    void flush();

private:
    Renderer& m_Renderer;
    DrawRecording& m_Recording;
    size_t m_Closed = 0;
};

// Something drawn in world space (with the main camera) or, under a Canvas, in canvas units.
class Renderable : public Component {
public:
    // World-space paint order; elements under a Canvas paint in hierarchy order instead.
    int sortingOrder = 0;
    // Hidden drawables still take pointer hits when raycastTarget is set (an invisible hit area).
    bool visible = true;
    // Pointer hits stop at this drawable (handlers are looked up from its object upward).
    bool raycastTarget = false;

    Color color() const { return m_Color; }
    void setColor(Color i_Color) { m_Color = i_Color; }
    // Multiplied onto the colour; owned by state visuals such as Button, so fades via setColor
    // and state tints do not overwrite each other.
    Color tint() const { return m_Tint; }
    void setTint(Color i_Tint) { m_Tint = i_Tint; }

    virtual void draw(DrawContext& io_Context) = 0;
    // Extent in local units, used for hit tests.
    virtual Rect localBounds() const = 0;
    virtual bool hitTestLocal(Vec2 i_Local) const { return localBounds().contains(i_Local); }

protected:
    // Colour × tint with alpha × group alpha.
    Color finalColor(const DrawContext& i_Context) const { return modulate(m_Color, i_Context); }
    Color modulate(Color i_Color, const DrawContext& i_Context) const {
        return {i_Color.r * m_Tint.r, i_Color.g * m_Tint.g, i_Color.b * m_Tint.b, i_Color.a * m_Tint.a * i_Context.alpha};
    }

    Color m_Color = Color::white();
    Color m_Tint = Color::white();
};

// Fades, locks or lets clicks through a whole subtree, like a canvas group. Effects multiply down
// the hierarchy and include the object the Group sits on.
class Group final : public Component {
public:
    Group() = default;
    explicit Group(float i_Alpha) : m_Alpha(clamp01(i_Alpha)) {}

    // Buttons below refuse presses while false (they still block hits).
    bool interactable = true;
    // When false nothing below takes pointer hits; hits pass to what lies underneath.
    bool blocksRaycasts = true;

    float alpha() const { return m_Alpha; }
    void setAlpha(float i_Alpha) { m_Alpha = clamp01(i_Alpha); }

    // Combined over the object and its ancestors (enabled groups on active objects only).
    static float alphaOf(const GameObject& i_Object);
    static bool interactableOf(const GameObject& i_Object);

private:
    float m_Alpha = 1.f;
};

}  // namespace engine
