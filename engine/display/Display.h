#pragma once
// Draws the scene each frame in its Draw phase: world drawables through the main camera by
// (sortingOrder, hierarchy order), then every Canvas by sortingOrder, its elements in hierarchy
// order. The frame is cleared to the main camera's background colour. Drawables under a
// ClipRegion are submitted with the renderer's clip set to it; the clip is off again afterwards.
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
    };
    const Stats& lastFrame() const { return m_Stats; }
    // What the last frame drew, in paint order (pointer hover tests reuse it while it holds).
    const DrawList& drawn() const { return m_List; }
    // Capacity of the reused vertex batch (stays flat once the heaviest frame was seen).
    size_t batchCapacity() const { return m_Batch.capacity(); }

private:
    Scene& m_Scene;
    Renderer* m_Renderer;
    bool m_OwnsFrame = true;
    DrawList m_List;
    std::vector<Vertex> m_Batch;
    Stats m_Stats;
    // The scene keeps the handler after this Display is gone; it checks this flag first.
    std::shared_ptr<Display*> m_Alive;
};

}  // namespace engine
