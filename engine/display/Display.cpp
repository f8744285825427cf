#include "engine/display/Display.h"

#include "engine/display/Camera.h"
#include "engine/display/Screen.h"

namespace engine {

Display::Display(Scene& i_Scene, Renderer* i_Renderer)
    : m_Scene(i_Scene), m_Renderer(i_Renderer), m_Alive(std::make_shared<Display*>(this)) {
    m_Scene.addPhaseHandler(eFramePhase::Draw, [alive = std::weak_ptr<Display*>(m_Alive)] {
        if (auto self = alive.lock()) (*self)->draw();
    });
}

Display::~Display() = default;

void Display::draw() {
    m_Stats = {};
    if (!m_Renderer) return;
    const Vec2i target = m_Renderer->size();
    if (target.x != Screen::width() || target.y != Screen::height()) Screen::setSize(target.x, target.y);
    m_List.build(m_Scene);
    Camera* camera = m_List.camera();
    if (m_OwnsFrame) m_Renderer->beginFrame(camera ? camera->backgroundColor : Color::black());
    DrawContext ctx(*m_Renderer, m_Batch);
    auto drawItem = [&](const DrawItem& i_Item) {
        if (!i_Item.renderable->visible || i_Item.alpha <= 0.f) return;
        ctx.toPixel = i_Item.toPixel;
        ctx.alpha = i_Item.alpha;
        i_Item.renderable->draw(ctx);
        ++m_Stats.drawables;
    };
    for (const DrawItem& item : m_List.world()) drawItem(item);
    for (const CanvasLayer* layer : m_List.canvases())
        for (const DrawItem& item : layer->items) drawItem(item);
    ctx.flush();
    m_Stats.triangles = ctx.triangleCount();
    m_Stats.drawCalls = ctx.drawCalls();
    if (m_OwnsFrame) m_Renderer->endFrame();
}

}  // namespace engine
