#include "engine/display/Renderable.h"

namespace engine {

void DrawContext::flush() {
    if (m_Batch.empty()) return;
    m_Renderer.drawTriangles(m_Batch);
    m_Triangles += m_Batch.size() / 3;
    ++m_DrawCalls;
    m_Batch.clear();
}

void DrawContext::drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) {
    flush();
    m_Renderer.drawText(i_Text, i_Anchor, i_Style);
    ++m_DrawCalls;
}

void DrawContext::drawImage(const Image& i_Image, const Rect& i_Pixels, Color i_Tint) {
    if (i_Image.empty()) return;
    flush();
    m_Renderer.drawImage(i_Image, i_Pixels, i_Tint);
    ++m_DrawCalls;
}

namespace {
template <class F>
void forEachGroup(const GameObject& i_Object, F&& i_Fn) {
    for (const GameObject* g = &i_Object; g; g = g->parent())
        for (auto& c : g->components())
            if (const Group* group = componentCast<Group>(c.get()); group && group->isActiveAndEnabled()) i_Fn(*group);
}
}  // namespace

float Group::alphaOf(const GameObject& i_Object) {
    float a = 1.f;
    forEachGroup(i_Object, [&](const Group& g) { a *= g.alpha(); });
    return a;
}

bool Group::interactableOf(const GameObject& i_Object) {
    for (const GameObject* g = &i_Object; g; g = g->parent())
        for (auto& c : g->components())
            if (const Group* group = componentCast<Group>(c.get()); group && !group->interactable && group->isActiveAndEnabled()) return false;
    return true;
}

}  // namespace engine
