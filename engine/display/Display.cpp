#include "engine/display/Display.h"

#include "engine/display/Camera.h"
#include "engine/display/Screen.h"

namespace engine {

namespace {
bool sameClip(const Rect* i_A, const Rect* i_B) {
    if (!i_A || !i_B) return i_A == i_B;
    return i_A->x == i_B->x && i_A->y == i_B->y && i_A->w == i_B->w && i_A->h == i_B->h;
}
}  // namespace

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
    const Rect* activeClip = nullptr;
    auto setClip = [&](const Rect* i_Clip) {
        if (sameClip(i_Clip, activeClip)) return;
        // Triangles batched so far belong to the previous clip.
        ctx.flush();
        m_Renderer->setClipRect(i_Clip);
        activeClip = i_Clip;
    };
    auto drawItem = [&](const DrawItem& i_Item) {
        if (!i_Item.renderable->visible || i_Item.alpha <= 0.f) return;
        setClip(m_List.clipOf(i_Item));
        ctx.toPixel = i_Item.toPixel;
        ctx.alpha = i_Item.alpha;
        i_Item.renderable->draw(ctx);
        ++m_Stats.drawables;
    };
    for (const DrawItem& item : m_List.world()) drawItem(item);
    for (const CanvasLayer* layer : m_List.canvases())
        for (const DrawItem& item : layer->items) drawItem(item);
    setClip(nullptr);
    ctx.flush();
    m_Stats.triangles = ctx.triangleCount();
    m_Stats.drawCalls = ctx.drawCalls();
    if (m_OwnsFrame) m_Renderer->endFrame();
}

}  // namespace engine
