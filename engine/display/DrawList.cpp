/*
 * Flattens the scene tree into paint-ordered lists: one for world drawables and one for each
 * outermost enabled Canvas. build resets the lists, sends visit down from each root, then sorts.
 * visit works on its own copy of the parent's Context, so what an object adds to matrix, alpha,
 * clip or layer reaches its descendants and not its siblings. Clip rectangles sit in m_Clips and
 * items refer to them by index, which stays valid while that vector grows.
 */
#include "engine/display/DrawList.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/display/Camera.h"
#include "engine/display/ClipRegion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void DrawList::build(Scene& i_Scene) {
    m_World.clear();
    // Layers are emptied, not destroyed, so their item vectors keep their capacity; m_LayerCount
    // says how many are in use.
    for (size_t i = 0; i < m_LayerCount; ++i) m_Layers[i].items.clear();
    m_LayerCount = 0;
    m_Sorted.clear();
    m_Clips.clear();
    m_Camera = Camera::main();
    if (m_Camera) m_WorldToPixel = m_Camera->worldToPixel();
    const Context root{Affine2{}, 1.f, true, nullptr, -1, Rect{}};
    for (GameObject* g : i_Scene.roots()) visit(*g, root);
    // Laying out never switches anything, so the version read now is the one the list matches.
    m_BuiltScene = &i_Scene;
    m_BuiltFrame = Time::frameCount();
    m_BuiltVersion = i_Scene.structureVersion();
    std::stable_sort(m_World.begin(), m_World.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.renderable->sortingOrder < b.renderable->sortingOrder; });
    // Pointers are taken only after the walk, because emplace_back in visit can move the elements
    // of m_Layers.
    for (size_t i = 0; i < m_LayerCount; ++i) m_Sorted.push_back(&m_Layers[i]);
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                     [](const CanvasLayer* a, const CanvasLayer* b) { return a->canvas->sortingOrder < b->canvas->sortingOrder; });
}

void DrawList::visit(GameObject& i_Object, const Context& i_Parent) {
    // Returning here drops the whole subtree, so its rectangles are not laid out either.
    if (!i_Object.activeSelf() || i_Object.isDestroyed()) return;
    Context ctx = i_Parent;
    // The first live Canvas and RectTransform, as getComponent finds them, and which of the
    // passes below have anything to do, in one pass.
    Canvas* own = nullptr;
    RectTransform* rt = nullptr;
    bool clips = false, groups = false, drawables = false;
    for (auto& c : i_Object.components()) {
        Component* k = c.get();
        if (componentCast<ClipRegion>(k)) {
            clips = true;
        } else if (componentCast<Group>(k)) {
            groups = true;
        } else if (componentCast<Renderable>(k)) {
            drawables = true;
        }
        if (k->isDestroyed()) continue;
        if (!own) own = componentCast<Canvas>(k);
        if (!rt) rt = componentCast<RectTransform>(k);
    }
    // A Canvas inside an open layer opens none of its own. This also keeps ctx.layer valid, as
    // m_Layers cannot grow while a layer's subtree is being walked.
    Canvas* canvas = ctx.layer ? nullptr : own;
    if (canvas && canvas->isActiveAndEnabled()) {
        if (m_LayerCount == m_Layers.size()) m_Layers.emplace_back();
        ctx.layer = &m_Layers[m_LayerCount++];
        ctx.layer->canvas = canvas;
        ctx.layer->canvasToPixel = canvas->canvasToPixel();
        // Canvas units start afresh here, while alpha and clip still carry over from the
        // ancestors.
        ctx.matrix = Affine2{};
    } else {
        // The parent's rectangle came down with the context (RectTransform::parentRect's answer).
        if (rt && !own) rt->applyLayoutIn(i_Parent.rect);
        ctx.matrix = i_Parent.matrix * i_Object.transform().localMatrix();
    }
    ctx.rect = own ? own->rect() : rt ? rt->rectIn(i_Parent.rect) : Rect{};
    const bool seen = ctx.layer || m_Camera;
    const Affine2 toPixel = ctx.layer ? ctx.layer->canvasToPixel * ctx.matrix : m_WorldToPixel * ctx.matrix;
    if (clips) {
        for (auto& c : i_Object.components()) {
            auto* region = componentCast<ClipRegion>(c.get());
            if (!seen || !region || !region->isActiveAndEnabled()) continue;
            Rect bounds = region->pixelBounds(toPixel);
            // Clips are kept in pixels, so nested ones intersect directly: x from 0 to 100 inside
            // 50 to 200 leaves 50 to 100.
            if (ctx.clip >= 0) bounds = intersectRects(bounds, m_Clips[size_t(ctx.clip)]);
            ctx.clip = int(m_Clips.size());
            m_Clips.push_back(bounds);
        }
    }
    // Runs before the drawables pass, so a Group affects its own object wherever it stands among
    // the components.
    if (groups) {
        for (auto& c : i_Object.components()) {
            if (auto* group = componentCast<Group>(c.get()); group && group->isActiveAndEnabled()) {
                ctx.alpha *= group->alpha();
                ctx.blocksRaycasts = ctx.blocksRaycasts && group->blocksRaycasts;
            }
        }
    }
    if (drawables) {
        for (auto& c : i_Object.components()) {
            auto* r = componentCast<Renderable>(c.get());
            if (!r || !r->isActiveAndEnabled()) continue;
            if (ctx.layer) {
                ctx.layer->items.push_back({r, toPixel, ctx.alpha, ctx.blocksRaycasts, ctx.clip});
            } else if (m_Camera) {
                m_World.push_back({r, toPixel, ctx.alpha, ctx.blocksRaycasts, ctx.clip});
            }
        }
    }
    for (GameObject* child : i_Object.transform().children()) visit(*child, ctx);
}

}  // namespace engine
