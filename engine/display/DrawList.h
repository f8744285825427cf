#pragma once
// The frame's drawables in paint order, shared by drawing and pointer hit tests. Building it
// walks the scene once: it lays out RectTransforms, accumulates Group effects and computes each
// drawable's local-to-pixel matrix and clip. Storage is kept between frames.
#include <span>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/display/Renderable.h"

namespace engine {

class Camera;
class Canvas;

struct DrawItem {
    Renderable* renderable = nullptr;
    Affine2 toPixel;
    float alpha = 1.f;
    bool blocksRaycasts = true;
    // Index of its clip rectangle in the list (see DrawList::clipOf), or -1 when nothing clips it.
    int clip = -1;
};

struct CanvasLayer {
    Canvas* canvas = nullptr;
    Affine2 canvasToPixel;
    std::vector<DrawItem> items;  // hierarchy order, bottom first
};

class DrawList {
public:
    void build(Scene& i_Scene);
    // Built in frame i_Frame (Time::frameCount) and no part of the scene made, switched or
    // destroyed since: its drawables all still exist.
    bool builtAt(const Scene& i_Scene, int64_t i_Frame) const {
        return m_BuiltScene == &i_Scene && m_BuiltFrame == i_Frame && m_BuiltVersion == i_Scene.structureVersion();
    }

    // World drawables by (sortingOrder, hierarchy order), bottom first; empty without a camera.
    const std::vector<DrawItem>& world() const { return m_World; }
    // Canvases by sortingOrder, bottom first.
    std::span<CanvasLayer* const> canvases() const { return {m_Sorted.data(), m_Sorted.size()}; }
    Camera* camera() const { return m_Camera; }
    // Pixel rectangle an item is clipped to, or nullptr; valid until the next build.
    const Rect* clipOf(const DrawItem& i_Item) const { return i_Item.clip < 0 ? nullptr : &m_Clips[size_t(i_Item.clip)]; }

private:
    struct Context {
        Affine2 matrix;
        float alpha;
        bool blocksRaycasts;
        CanvasLayer* layer;
        int clip;
        // The object's RectTransform rectangle (or its canvas'), which its children lay out in.
        Rect rect;
    };
    void visit(GameObject& i_Object, const Context& i_Parent);

    std::vector<DrawItem> m_World;
    std::vector<CanvasLayer> m_Layers;
    size_t m_LayerCount = 0;
    std::vector<CanvasLayer*> m_Sorted;
    std::vector<Rect> m_Clips;
    Camera* m_Camera = nullptr;
    Affine2 m_WorldToPixel;
    const Scene* m_BuiltScene = nullptr;
    int64_t m_BuiltFrame = -1;
    uint64_t m_BuiltVersion = 0;
};

}  // namespace engine
