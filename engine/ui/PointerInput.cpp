#include "engine/ui/PointerInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/display/Screen.h"

namespace engine {

namespace {
template <class I>
GameObject* handlerOf(GameObject* i_Object) {
    for (GameObject* g = i_Object; g; g = g->parent())
        for (auto& c : g->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return g;
    return nullptr;
}

// Handlers may add or destroy components, so they are gathered before any is called.
template <class I, class F>
void send(GameObject* i_Object, F&& i_Call) {
    if (!i_Object || i_Object->isDestroyed() || !i_Object->activeInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : i_Object->components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) i_Call(*dynamic_cast<I*>(c));
}

bool hits(const DrawItem& i_Item, Vec2 i_Pixel) {
    const Renderable& r = *i_Item.renderable;
    if (!r.raycastTarget || !i_Item.blocksRaycasts) return false;
    const Affine2& m = i_Item.toPixel;
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    return r.hitTestLocal(m.inverse().apply(i_Pixel));
}
}  // namespace

PointerInput::PointerInput(Scene& i_Scene) : m_Scene(i_Scene), m_Previous(s_Current), m_Alive(std::make_shared<PointerInput*>(this)) {
    s_Current = this;
    m_Scene.addPhaseHandler(eFramePhase::Input, [alive = std::weak_ptr<PointerInput*>(m_Alive)] {
        if (auto self = alive.lock()) (*self)->dispatch();
    });
    // Input waiting, a pointer held or a key down: every frame counts.
    m_Scene.addWakeUpSource([alive = std::weak_ptr<PointerInput*>(m_Alive)] {
        auto self = alive.lock();
        if (!self) return Component::k_NeverWakes;
        const PointerInput& in = **self;
        const bool busy = !in.m_Queue.empty() || !in.m_HeldKeys.empty() || !in.m_Keys.empty() || !in.m_Text.empty() ||
                          std::any_of(in.m_Pointers.begin(), in.m_Pointers.end(), [](const Pointer& p) {
                              return p.pressed || p.pressedThisFrame || p.releasedThisFrame || p.dragging;
                          });
        return busy ? 0.0 : Component::k_NeverWakes;
    });
}

PointerInput::~PointerInput() {
    if (s_Current == this) s_Current = m_Previous;
}

void PointerInput::push(const InputEvent& i_Event) { m_Queue.push_back(i_Event); }

void PointerInput::push(std::span<const InputEvent> i_Events) { m_Queue.insert(m_Queue.end(), i_Events.begin(), i_Events.end()); }

PointerInput::Pointer& PointerInput::pointer(int i_Id) {
    for (auto& p : m_Pointers)
        if (p.id == i_Id) return p;
    m_Pointers.push_back({});
    m_Pointers.back().id = i_Id;
    return m_Pointers.back();
}

const PointerInput::Pointer* PointerInput::findPointer(int i_Id) const {
    for (auto& p : m_Pointers)
        if (p.id == i_Id) return &p;
    return nullptr;
}

void PointerInput::dispatch() {
    m_Keys.clear();
    m_Text.clear();
    for (auto& p : m_Pointers) p.pressedThisFrame = p.releasedThisFrame = false;
    // Events pushed by handlers wait for the next frame.
    m_Handling.swap(m_Queue);
    m_Queue.clear();
    for (const InputEvent& e : m_Handling) handle(e);
    m_Handling.clear();
}

GameObject* PointerInput::raycast(Vec2 i_Pixel, bool* o_OverUi) {
    m_List.build(m_Scene);
    return raycastIn(m_List, i_Pixel, o_OverUi);
}

GameObject* PointerInput::raycastIn(const DrawList& i_List, Vec2 i_Pixel, bool* o_OverUi) const {
    if (o_OverUi) *o_OverUi = false;
    const auto layers = i_List.canvases();
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        for (auto item = (*layer)->items.rbegin(); item != (*layer)->items.rend(); ++item)
            if (hits(*item, i_Pixel)) {
                if (o_OverUi) *o_OverUi = true;
                return &item->renderable->gameObject();
            }
    const auto& world = i_List.world();
    for (auto item = world.rbegin(); item != world.rend(); ++item)
        if (hits(*item, i_Pixel)) return &item->renderable->gameObject();
    return nullptr;
}

void PointerInput::updateHover(Pointer& io_Pointer, GameObject* i_Hit, const PointerEventData& i_Data) {
    GameObject* next = handlerOf<IPointerHoverHandler>(i_Hit);
    GameObject* previous = io_Pointer.hover.get();
    if (next == previous) return;
    io_Pointer.hover = next;
    send<IPointerHoverHandler>(previous, [&](IPointerHoverHandler& h) { h.onPointerExit(i_Data); });
    send<IPointerHoverHandler>(next, [&](IPointerHoverHandler& h) { h.onPointerEnter(i_Data); });
}

void PointerInput::release(Pointer& io_Pointer, GameObject* i_Hit, const PointerEventData& i_Data, bool i_AllowClick) {
    GameObject* press = io_Pointer.press.get();
    send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.onPointerUp(i_Data); });
    if (i_AllowClick && press && !io_Pointer.dragging && handlerOf<IPointerClickHandler>(i_Hit) == press)
        send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.onPointerClick(i_Data); });
    if (io_Pointer.dragging) send<IDragHandler>(io_Pointer.drag.get(), [&](IDragHandler& h) { h.onEndDrag(i_Data); });
    io_Pointer.pressed = false;
    io_Pointer.releasedThisFrame = true;
    io_Pointer.dragging = false;
    io_Pointer.press.reset();
    io_Pointer.drag.reset();
}

void PointerInput::handle(const InputEvent& i_Event) {
    using eType = InputEvent::eType;
    switch (i_Event.type) {
        case eType::Key:
            m_Keys.push_back(i_Event.key);
            if (std::find(m_HeldKeys.begin(), m_HeldKeys.end(), i_Event.key) == m_HeldKeys.end()) m_HeldKeys.push_back(i_Event.key);
            return;
        case eType::KeyUp:
            if (i_Event.key == k_KeyUnknown)
                m_HeldKeys.clear();
            else
                std::erase_if(m_HeldKeys, [k = i_Event.key](int i_Held) { return i_Held == k || (k >= 'a' && k <= 'z' && i_Held == k - ('a' - 'A')); });
            return;
        case eType::TextInput:
        case eType::TextEditing:
            m_Text.push_back(i_Event);
            return;
        case eType::Resize:
            Screen::setSize(i_Event.size.x, i_Event.size.y);
            return;
        case eType::Quit:
            return;
        case eType::Wheel: {
            GameObject* hit = raycast(i_Event.pos);
            PointerEventData data{i_Event.pointerId, i_Event.pos, i_Event.pos, {}, hit};
            send<IScrollHandler>(handlerOf<IScrollHandler>(hit), [&](IScrollHandler& h) { h.onScroll(data, i_Event.wheel); });
            return;
        }
        case eType::PointerDown:
        case eType::PointerUp:
        case eType::PointerMove:
            break;
    }
    Pointer& p = pointer(i_Event.pointerId);
    bool overUi = false;
    GameObject* hit = nullptr;
    const int64_t frame = Time::frameCount();
    if (i_Event.type == eType::PointerMove && m_Drawn && m_Drawn->builtAt(m_Scene, frame - 1))
        hit = raycastIn(*m_Drawn, i_Event.pos, &overUi);
    else if (i_Event.type == eType::PointerMove && m_List.builtAt(m_Scene, frame))
        hit = raycastIn(m_List, i_Event.pos, &overUi);
    else
        hit = raycast(i_Event.pos, &overUi);
    PointerEventData data{i_Event.pointerId, i_Event.pos, p.pressPosition, i_Event.pos - p.position, hit};
    p.position = i_Event.pos;
    p.overUi = overUi;
    m_LastPosition = i_Event.pos;
    const bool isMouse = i_Event.pointerId == 0;

    if (i_Event.type == eType::PointerDown) {
        if (p.pressed) release(p, hit, data, false);
        p.pressed = true;
        p.pressedThisFrame = true;
        p.pressPosition = data.pressPosition = i_Event.pos;
        updateHover(p, hit, data);
        GameObject* press = handlerOf<IPointerDownHandler>(hit);
        if (press) {
            send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.onPointerDown(data); });
        } else {
            press = handlerOf<IPointerClickHandler>(hit);
        }
        p.press = press;
        p.drag = handlerOf<IDragHandler>(hit);
        p.dragging = false;
        return;
    }
    if (i_Event.type == eType::PointerMove) {
        if (isMouse || p.pressed) updateHover(p, hit, data);
        if (!p.pressed || !p.drag) return;
        if (!p.dragging && (i_Event.pos - p.pressPosition).length() >= dragThreshold) {
            p.dragging = true;
            send<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.onBeginDrag(data); });
        }
        if (p.dragging) send<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.onDrag(data); });
        return;
    }
    if (!p.pressed) return;
    release(p, hit, data, true);
    if (!isMouse) updateHover(p, nullptr, data);
}

bool PointerInput::isPressed(int i_PointerId) const {
    for (auto& p : m_Pointers)
        if ((i_PointerId < 0 || p.id == i_PointerId) && p.pressed) return true;
    return false;
}

bool PointerInput::wasPressedThisFrame(int i_PointerId) const {
    for (auto& p : m_Pointers)
        if ((i_PointerId < 0 || p.id == i_PointerId) && p.pressedThisFrame) return true;
    return false;
}

bool PointerInput::wasReleasedThisFrame(int i_PointerId) const {
    for (auto& p : m_Pointers)
        if ((i_PointerId < 0 || p.id == i_PointerId) && p.releasedThisFrame) return true;
    return false;
}

Vec2 PointerInput::position(int i_PointerId) const {
    const Pointer* p = findPointer(i_PointerId);
    return p ? p->position : m_LastPosition;
}

bool PointerInput::isOverUi(int i_PointerId) const {
    const Pointer* p = findPointer(i_PointerId);
    return p && p->overUi;
}

bool PointerInput::keyPressed(int i_Key) const { return std::find(m_Keys.begin(), m_Keys.end(), i_Key) != m_Keys.end(); }

bool PointerInput::keyHeld(int i_Key) const { return std::find(m_HeldKeys.begin(), m_HeldKeys.end(), i_Key) != m_HeldKeys.end(); }

}  // namespace engine
