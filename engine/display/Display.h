#pragma once
// Draws the scene each frame in its Draw phase: world drawables through the main camera by
// (sortingOrder, hierarchy order), then every Canvas by sortingOrder, its elements in hierarchy
// order. The frame is cleared to the main camera's background colour. Drawables under a
// ClipRegion are submitted with the renderer's clip set to it; the clip is off again afterwards.
//
// Drawables first record what they put out; on a target that keeps its last frame only the
// places where the record differs from the last frame's are cleared and drawn again (a drawable
// changed, came, went or moved there), with everything that overlaps them. A frame where nothing
// changed submits nothing.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/display/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {

class Display {
public:
    // Registers the Draw phase handler; a null renderer draws nothing until one is set.
    Display(Scene& i_Scene, Renderer* i_Renderer);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    Renderer* renderer() const { return m_Renderer; }
    void setRenderer(Renderer* i_Renderer) { m_Renderer = i_Renderer; }
    // With false the Display only submits triangles and text; the caller begins and ends the frame.
    void setOwnsFrame(bool i_OwnsFrame) { m_OwnsFrame = i_OwnsFrame; }

    // Draws one frame now (the Draw phase calls this).
    void draw();

    struct Stats {
        size_t drawables = 0;
        size_t triangles = 0;
        size_t drawCalls = 0;
        // Whether the frame was drawn whole; if not, the rectangles and pixels drawn again.
        bool whole = true;
        size_t regions = 0;
        size_t repaintedPixels = 0;
    };
    const Stats& lastFrame() const { return m_Stats; }
    // What the last frame drew, in paint order (pointer hover tests reuse it while it holds).
    const DrawList& drawn() const { return m_List; }
    // Capacity of the reused vertex lists (stays flat once the heaviest frame was seen).
    size_t batchCapacity() const { return std::max(m_Frame.recording.vertices.capacity(), m_Last.recording.vertices.capacity()); }
    // At most this many rectangles are drawn again in a frame; more are merged.
    static constexpr size_t k_MaxRegions = 6;

private:
    Scene& m_Scene;
    Renderer* m_Renderer;
    bool m_OwnsFrame = true;
    // One drawable's part of the record, the pixels it may touch (whole pixels, clip applied).
    struct Drawn {
        uint32_t first = 0;
        uint32_t last = 0;
        bool clipped = false;
        Rect clip;
        Rect bounds;
    };
    struct Frame {
        DrawRecording recording;
        std::vector<Drawn> items;
        void clear() {
            recording.clear();
            items.clear();
        }
    };
    void record(bool i_Bounds, Vec2i i_Target);
    Rect boundsOf(const Drawn& i_Item, Vec2i i_Target);
    bool sameAsLast(const Drawn& i_Last, const Drawn& i_Now) const;
    void findChanges();
    void addRegion(Rect i_Pixels);
    void replay(const Rect* i_Region);

    DrawList m_List;
    Frame m_Frame;
    Frame m_Last;
    std::vector<Rect> m_Regions;
    std::vector<Vertex> m_Part;
    Stats m_Stats;
    // The frame the renderer keeps, as this Display drew it.
    Renderer* m_KeptRenderer = nullptr;
    uint64_t m_KeptFrame = 0;
    Vec2i m_KeptSize;
    Color m_KeptClear;
    // The scene keeps the handler after this Display is gone; it checks this flag first.
    std::shared_ptr<Display*> m_Alive;
};

}  // namespace engine
