/*
 * Records drawing as a list of commands and answers Group queries by walking up the tree.
 * Triangles gather in the shared vertex list until flush turns the open range into a command;
 * drawText and drawImage flush first, which keeps paint order. Triangles added after the last text
 * or image need one more flush.
 */
#include "engine/display/Renderable.h"

namespace engine {

void DrawContext::flush() {
    const size_t count = m_Recording.vertices.size();
    if (count < m_Closed) m_Closed = count;  // a drawable took back what it added
    if (count == m_Closed) return;
    DrawCommand c;
    c.kind = DrawCommand::eKind::Triangles;
    // With 6 vertices closed and 18 in the list, the command covers 6 up to but not including 18.
    c.begin = uint32_t(m_Closed);
    c.end = uint32_t(count);
    m_Recording.commands.push_back(c);
    m_Closed = count;
}

void DrawContext::drawText(std::string_view i_Text, Vec2 i_Anchor, const TextStyle& i_Style) {
    flush();
    DrawCommand c;
    c.kind = DrawCommand::eKind::Text;
    // Byte offsets stay right when the shared string grows and moves its storage.
    c.begin = uint32_t(m_Recording.text.size());
    m_Recording.text += i_Text;
    c.end = uint32_t(m_Recording.text.size());
    c.anchor = i_Anchor;
    c.style = i_Style;
    m_Recording.commands.push_back(c);
}

void DrawContext::drawImage(const Image& i_Image, const Rect& i_Pixels, Color i_Tint) {
    // Leaving before flush lets the triangles on both sides share one command.
    if (i_Image.empty()) return;
    flush();
    DrawCommand c;
    c.kind = DrawCommand::eKind::Image;
    c.image = &i_Image;
    c.imageId = i_Image.id;
    c.imageVersion = i_Image.version;
    c.imageSize = {i_Image.width, i_Image.height};
    c.pixels = i_Pixels;
    c.tint = i_Tint;
    m_Recording.commands.push_back(c);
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

// Has its own loop so it can stop at the first group that locks.
bool Group::interactableOf(const GameObject& i_Object) {
    for (const GameObject* g = &i_Object; g; g = g->parent())
        for (auto& c : g->components())
            if (const Group* group = componentCast<Group>(c.get()); group && !group->interactable && group->isActiveAndEnabled()) return false;
    return true;
}

}  // namespace engine
