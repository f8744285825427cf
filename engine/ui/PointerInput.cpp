/*
 * Turns queued input events into handler calls on scene objects. Pushed events wait until dispatch
 * runs in the scene's Input phase; it clears the last frame's marks and handles them in order of
 * arrival. A pointer event is tested against a draw list from the top down, and the nearest object
 * at or above the hit with a fitting handler gets the call. A record for each pointer keeps what
 * it pressed, drags and hovers, so a release reaches the object that took the press. Downs and ups
 * also use widened touch areas; moves and the wheel do not.
 */
#include "engine/ui/PointerInput.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Time.h"
#include "engine/display/Screen.h"

namespace engine {

namespace {
template <class I>
GameObject* handlerOf(GameObject* i_Object) {
    // Objects whose matching components are all disabled are passed over, so a parent's handler
    // can take the event. A null object gives null, which send accepts.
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
    // Looked up and checked again for each call, because a handler called just before may have
    // destroyed or disabled this one.
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) i_Call(*dynamic_cast<I*>(c));
}

bool hits(const DrawItem& i_Item, Vec2 i_Pixel) {
    const Renderable& r = *i_Item.renderable;
    if (!r.raycastTarget || !i_Item.blocksRaycasts) return false;
    const Affine2& m = i_Item.toPixel;
    // An item scaled to zero on an axis has a determinant of 0 and no inverse, so it cannot be
    // hit.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    return r.hitTestLocal(m.inverse().apply(i_Pixel));
}
}  // namespace

PointerInput::PointerInput(Scene& i_Scene) : m_Scene(i_Scene), m_Previous(s_Current), m_Alive(std::make_shared<PointerInput*>(this)) {
    // The newest instance becomes the current one; the one before is remembered and comes back
    // when this one is destroyed.
    s_Current = this;
    // The callback can outlive this object inside the scene. It holds a weak pointer, so once
    // m_Alive is gone the lock fails and nothing is called.
    m_Scene.addPhaseHandler(eFramePhase::Input, [alive = std::weak_ptr<PointerInput*>(m_Alive)] {
        if (auto self = alive.lock()) (*self)->dispatch();
    });
    // Input waiting, a pointer held or a key down: every frame counts.
    m_Scene.addWakeUpSource([alive = std::weak_ptr<PointerInput*>(m_Alive)] {
        auto self = alive.lock();
        if (!self) return Component::k_NeverWakes;
        const PointerInput& in = **self;
        // The marks and lists of one frame count as busy too: they ask for one more frame, in
        // which dispatch clears them. Without it a sleeping game would keep reporting an old press
        // as new.
        const bool busy = !in.m_Queue.empty() || !in.m_HeldKeys.empty() || !in.m_Keys.empty() || !in.m_Text.empty() ||
                          std::any_of(in.m_Pointers.begin(), in.m_Pointers.end(), [](const Pointer& p) {
                              return p.pressed || p.pressedThisFrame || p.releasedThisFrame || p.dragging;
                          });
        return busy ? 0.0 : Component::k_NeverWakes;
    });
}

PointerInput::~PointerInput() {
    // An instance destroyed while a newer one is current leaves s_Current alone.
    if (s_Current == this) s_Current = m_Previous;
}

void PointerInput::push(const InputEvent& i_Event) { m_Queue.push_back(i_Event); }

void PointerInput::push(std::span<const InputEvent> i_Events) { m_Queue.insert(m_Queue.end(), i_Events.begin(), i_Events.end()); }

PointerInput::Pointer& PointerInput::pointer(int i_Id) {
    for (auto& p : m_Pointers)
        if (p.id == i_Id) return p;
    // The first event of an unknown id makes its record, so handle always has one to work on. The
    // const queries use findPointer instead, which adds nothing and may give null.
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
    // Only the marks of one frame are reset. The pressed and dragging states last until release.
    for (auto& p : m_Pointers) p.pressedThisFrame = p.releasedThisFrame = false;
    // Events pushed by handlers wait for the next frame.
    m_Handling.swap(m_Queue);
    m_Queue.clear();
    for (const InputEvent& e : m_Handling) handle(e);
    m_Handling.clear();
}

GameObject* PointerInput::raycast(Vec2 i_Pixel, bool* o_OverUi) {
    const bool between = !m_Scene.inFrame();
    // A list is reused only between frames, and only if it was itself built between frames, for
    // this scene and the same frame count. Inside a frame objects may have moved since the last
    // build, so the list is built again.
    if (!(m_ReuseBetweenFrames && between && m_ListBetweenFrames && m_List.builtAt(m_Scene, Time::frameCount()))) {
        m_List.build(m_Scene);
        m_ListBetweenFrames = between;
    }
    return raycastIn(m_List, i_Pixel, o_OverUi);
}

GameObject* PointerInput::raycastIn(const DrawList& i_List, Vec2 i_Pixel, bool* o_OverUi) const {
    int layer = -1, item = -1;
    return hitIn(i_List, i_Pixel, o_OverUi, &layer, &item);
}

GameObject* PointerInput::hitIn(const DrawList& i_List, Vec2 i_Pixel, bool* o_OverUi, int* o_Layer, int* o_Item) const {
    if (o_OverUi) *o_OverUi = false;
    *o_Layer = *o_Item = -1;
    const auto layers = i_List.canvases();
    // Lists are in paint order, so walking back from the end meets what was painted last, and so
    // lies on top, first. Canvases come before the world; a world hit or a miss leaves layer and
    // item at -1, below the first canvas layer, 0.
    for (int l = static_cast<int>(layers.size()) - 1; l >= 0; --l) {
        const auto& items = layers[size_t(l)]->items;
        for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
            if (hits(items[size_t(i)], i_Pixel)) {
                if (o_OverUi) *o_OverUi = true;
                *o_Layer = l;
                *o_Item = i;
                return &items[size_t(i)].renderable->gameObject();
            }
    }
    const auto& world = i_List.world();
    for (auto item = world.rbegin(); item != world.rend(); ++item)
        if (hits(*item, i_Pixel)) return &item->renderable->gameObject();
    return nullptr;
}

namespace {
GameObject* pressableOf(GameObject* i_Object) {
    // A down handler anywhere up the chain wins over a click handler, even a nearer one. This is
    // the same choice that handle makes for the press, and the two must agree or touch areas would
    // name controls that a press does not reach.
    GameObject* press = handlerOf<IPointerDownHandler>(i_Object);
    return press ? press : handlerOf<IPointerClickHandler>(i_Object);
}

// The pixel rectangle around a drawable, inside its clip.
std::optional<Rect> pixelBounds(const DrawList& i_List, const DrawItem& i_Item) {
    const Affine2& m = i_Item.toPixel;
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return std::nullopt;
    const Rect local = i_Item.renderable->localBounds();
    // All four corners are mapped because the item may be turned: a 100x100 square at 45 degrees
    // needs a rectangle about 141 wide.
    const Vec2 corners[4] = {m.apply({local.x, local.y}), m.apply({local.x + local.w, local.y}), m.apply({local.x, local.y + local.h}),
                             m.apply({local.x + local.w, local.y + local.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    if (const Rect* clip = i_List.clipOf(i_Item)) {
        x0 = std::max(x0, clip->x);
        y0 = std::max(y0, clip->y);
        x1 = std::min(x1, clip->x + clip->w);
        y1 = std::min(y1, clip->y + clip->h);
    }
    // Also drops items that lie outside their clip, where the edges cross: x0 = 200 with x1 = 150
    // gives a width of -50.
    if (x1 - x0 < 0.5f || y1 - y0 < 0.5f) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

Rect grown(Rect i_Rect, float i_Min) {
    if (i_Rect.w < i_Min) {
        // Moves the edge back by half of what is added, so the centre stays put: x 100 and width
        // 20 with a minimum of 44 become x 88 and width 44, both centred on 110.
        i_Rect.x -= (i_Min - i_Rect.w) * 0.5f;
        i_Rect.w = i_Min;
    }
    if (i_Rect.h < i_Min) {
        i_Rect.y -= (i_Min - i_Rect.h) * 0.5f;
        i_Rect.h = i_Min;
    }
    return i_Rect;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap. Areas that
// were cut apart therefore are not cut again.
bool overlap(const Rect& a, const Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

bool within(const Rect& i_Inner, const Rect& i_Outer) {
    return i_Inner.x >= i_Outer.x && i_Inner.y >= i_Outer.y && i_Inner.x + i_Inner.w <= i_Outer.x + i_Outer.w &&
           i_Inner.y + i_Inner.h <= i_Outer.y + i_Outer.h;
}

// Cuts two touch areas apart halfway between their pictures, across the axis on which the
// pictures lie further apart. Pictures that overlap, or one on the other, stay as they are.
void cutApart(PointerInput::TouchArea& a, PointerInput::TouchArea& b) {
    if (!overlap(a.touch, b.touch) || within(a.picture, b.picture) || within(b.picture, a.picture)) return;
    PointerInput::TouchArea& left = a.picture.x <= b.picture.x ? a : b;
    PointerInput::TouchArea& right = &left == &a ? b : a;
    PointerInput::TouchArea& top = a.picture.y <= b.picture.y ? a : b;
    PointerInput::TouchArea& bottom = &top == &a ? b : a;
    // A negative gap means that the pictures overlap on that axis. If both are negative the
    // pictures themselves overlap, and there is no space between them to divide.
    const float gapX = right.picture.x - (left.picture.x + left.picture.w);
    const float gapY = bottom.picture.y - (top.picture.y + top.picture.h);
    if (gapX < 0 && gapY < 0) return;
    if (gapX >= gapY) {
        // Pictures at x 0 to 20 and 30 to 50, side by side, have a gap of 10, so the cut is at 25.
        // Touch areas 44 wide, -12 to 32 and 18 to 62, become -12 to 25 and 25 to 62.
        const float cut = left.picture.x + left.picture.w + gapX * 0.5f;
        left.touch.w = std::min(left.touch.x + left.touch.w, cut) - left.touch.x;
        // The far edge is saved before x moves, as the new width is worked out from it; only the
        // side facing the neighbour changes.
        const float end = right.touch.x + right.touch.w;
        right.touch.x = std::max(right.touch.x, cut);
        right.touch.w = end - right.touch.x;
    } else {
        const float cut = top.picture.y + top.picture.h + gapY * 0.5f;
        top.touch.h = std::min(top.touch.y + top.touch.h, cut) - top.touch.y;
        const float end = bottom.touch.y + bottom.touch.h;
        bottom.touch.y = std::max(bottom.touch.y, cut);
        bottom.touch.h = end - bottom.touch.y;
    }
}

}  // namespace

std::vector<PointerInput::TouchArea> PointerInput::touchAreas() {
    m_List.build(m_Scene);
    // Marks the list as not built between frames, so the next raycast builds its own instead of
    // reusing this one.
    m_ListBetweenFrames = false;
    return touchAreasIn(m_List);
}

// Works in steps that depend on their order: gather one picture for each control on the canvases,
// drop the controls that a press cannot reach, sort by paint order, widen to the minimum size,
// then cut neighbours apart. World objects get no touch area.
std::vector<PointerInput::TouchArea> PointerInput::touchAreasIn(const DrawList& i_List, std::vector<PaintOrder>* o_Orders) const {
    std::vector<TouchArea> areas;
    for (CanvasLayer* layer : i_List.canvases())
        for (const DrawItem& item : layer->items) {
            if (!item.renderable->raycastTarget || !item.blocksRaycasts) continue;
            GameObject* press = pressableOf(&item.renderable->gameObject());
            if (!press) continue;
            const auto bounds = pixelBounds(i_List, item);
            if (!bounds) continue;
            // Several drawables can lead to one control, such as a button's background and its
            // label. They share one area that grows to hold them all.
            auto same = std::find_if(areas.begin(), areas.end(), [&](const TouchArea& a) { return a.object == press; });
            if (same == areas.end())
                areas.push_back({press, *bounds, *bounds});
            else
                same->picture = same->touch = unite(same->picture, *bounds);
        }
    // Only what a press can reach: somewhere across its picture (its middle first, then a grid of
    // nine points, for a surface that others lie on) a press takes the control itself.
    std::vector<std::pair<PointerInput::PaintOrder, TouchArea>> reachable;
    for (const TouchArea& a : areas) {
        PointerInput::PaintOrder order;
        // Each probe overwrites the order, so when one succeeds it holds the layer and item that
        // were hit at that point, which belong to this control.
        bool reached = pressableOf(hitIn(i_List, a.picture.center(), nullptr, &order.layer, &order.item)) == a.object;
        for (int k = 0; k < 9 && !reached; ++k) {
            // The points lie at 1/6, 3/6 and 5/6 of each side: in a picture 60 wide at x 0 these
            // are 10, 30 and 50. The remainder of k picks the column and the quotient the row.
            const Vec2 at{a.picture.x + a.picture.w * (1 + 2 * (k % 3)) / 6.f, a.picture.y + a.picture.h * (1 + 2 * (k / 3)) / 6.f};
            reached = pressableOf(hitIn(i_List, at, nullptr, &order.layer, &order.item)) == a.object;
        }
        if (reached) reachable.push_back({order, a});
    }
    // Lowest painted first, which pressTarget relies on when it walks from the back. Only the
    // orders are compared; areas with equal orders keep their place.
    std::stable_sort(reachable.begin(), reachable.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    areas.clear();
    if (o_Orders) o_Orders->clear();
    for (auto& [order, a] : reachable) {
        // Widened only now, because the reach test above must look at the pictures themselves. The
        // orders are filled in the same loop, so both lists share their indices.
        a.touch = grown(a.picture, minimumTouchSize);
        areas.push_back(a);
        if (o_Orders) o_Orders->push_back(order);
    }
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j) cutApart(areas[i], areas[j]);
    return areas;
}

// Finds what a down or up applies to. The exact hit is taken first; then a control whose widened
// area holds the pixel may take over, provided it lies above that hit. This lets a press just
// beside a small button still reach it.
GameObject* PointerInput::pressTarget(Vec2 i_Pixel, bool* o_OverUi) {
    m_List.build(m_Scene);
    m_ListBetweenFrames = false;
    PointerInput::PaintOrder order;
    GameObject* hit = hitIn(m_List, i_Pixel, o_OverUi, &order.layer, &order.item);
    // A minimum of 0 or less turns widening off, and the exact hit stands.
    if (minimumTouchSize <= 0) return hit;
    // From the top down, the first touch area that holds the pixel and lies above what was hit
    // (or is the hit's own) takes the press.
    GameObject* hitControl = pressableOf(hit);
    std::vector<PointerInput::PaintOrder> orders;
    const std::vector<TouchArea> areas = touchAreasIn(m_List, &orders);
    for (size_t i = areas.size(); i-- > 0;) {
        const TouchArea& a = areas[i];
        if (!a.touch.contains(i_Pixel)) continue;
        // Gives back the exact hit and not the control, so the event data names the drawable that
        // was touched. The handler lookup climbs to the same control anyway.
        if (a.object == hitControl) return hit;
        // Areas are sorted, so those still to come lie no higher than this one; none of them may
        // take the press from what was hit.
        if (orders[i] < order) break;
        // The exact hit may have been a world object or nothing, but areas come from canvases
        // alone, so a press taken here is over the UI.
        if (o_OverUi) *o_OverUi = true;
        return a.object;
    }
    return hit;
}

void PointerInput::updateHover(Pointer& io_Pointer, GameObject* i_Hit, const PointerEventData& i_Data) {
    GameObject* next = handlerOf<IPointerHoverHandler>(i_Hit);
    GameObject* previous = io_Pointer.hover.get();
    // Compares the handling objects and not the raw hits, so moving from a button's label to its
    // background sends no exit and enter.
    if (next == previous) return;
    io_Pointer.hover = next;
    send<IPointerHoverHandler>(previous, [&](IPointerHoverHandler& h) { h.onPointerExit(i_Data); });
    send<IPointerHoverHandler>(next, [&](IPointerHoverHandler& h) { h.onPointerEnter(i_Data); });
}

// Ends a press in a fixed order: up, then click, then the end of a drag. The state is cleared only
// after these calls, so a handler that asks isPressed still gets true for this pointer.
void PointerInput::release(Pointer& io_Pointer, GameObject* i_Hit, const PointerEventData& i_Data, bool i_AllowClick) {
    GameObject* press = io_Pointer.press.get();
    send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.onPointerUp(i_Data); });
    // A click needs a release over the object that took the press, and no drag in between.
    // Pressing one button and letting go over another sends an up to the first and a click to
    // neither.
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
            // A repeated key event is added to m_Keys each time, but the key is held only once.
            if (std::find(m_HeldKeys.begin(), m_HeldKeys.end(), i_Event.key) == m_HeldKeys.end()) m_HeldKeys.push_back(i_Event.key);
            return;
        case eType::KeyUp:
            // An up with the unknown key lets go of every held key. A letter's up also removes its
            // upper-case form: 'a' is 97, so 65, 'A', goes too.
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
            // Applied in queue order, so pointer events later in the same frame are tested against
            // the new size.
            Screen::setSize(i_Event.size.x, i_Event.size.y);
            return;
        case eType::Quit:
            return;
        case eType::Wheel: {
            // The wheel goes to whatever lies under it and leaves the pointer records alone, so
            // scrolling changes no press, drag or hover.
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
    // A move makes do with a list that exists already: first the one drawn in the last frame, then
    // one built in this frame, and only then raycast. A down or an up always builds a new one,
    // since it decides who gets the press or the click.
    if (i_Event.type == eType::PointerMove && m_Drawn && m_Drawn->builtAt(m_Scene, frame - 1))
        hit = raycastIn(*m_Drawn, i_Event.pos, &overUi);
    else if (i_Event.type == eType::PointerMove && m_List.builtAt(m_Scene, frame))
        hit = raycastIn(m_List, i_Event.pos, &overUi);
    else if (i_Event.type == eType::PointerMove)
        hit = raycast(i_Event.pos, &overUi);
    else
        hit = pressTarget(i_Event.pos, &overUi);
    // Built before the position is overwritten, because the delta is the way from the last
    // position: from (10, 10) to (14, 10) gives (4, 0). The press position is still the old one
    // here; a down replaces it below.
    PointerEventData data{i_Event.pointerId, i_Event.pos, p.pressPosition, i_Event.pos - p.position, hit};
    p.position = i_Event.pos;
    p.overUi = overUi;
    m_LastPosition = i_Event.pos;
    const bool isMouse = i_Event.pointerId == 0;

    if (i_Event.type == eType::PointerDown) {
        // A second down without an up between them first ends the old press. Its object gets the
        // up and a running drag its end, but no click is sent.
        if (p.pressed) release(p, hit, data, false);
        p.pressed = true;
        p.pressedThisFrame = true;
        p.pressPosition = data.pressPosition = i_Event.pos;
        updateHover(p, hit, data);
        GameObject* press = handlerOf<IPointerDownHandler>(hit);
        if (press) {
            send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.onPointerDown(data); });
        } else {
            // With no down handler in reach, the object that takes clicks is remembered without a
            // call, so that release can compare it with what lies under the pointer then.
            press = handlerOf<IPointerClickHandler>(hit);
        }
        p.press = press;
        // Looked up apart from the press, so a press can go to a button while a drag goes to a
        // list around it.
        p.drag = handlerOf<IDragHandler>(hit);
        p.dragging = false;
        return;
    }
    if (i_Event.type == eType::PointerMove) {
        // Pointer 0 hovers at any time; other pointers hover only while they are down.
        if (isMouse || p.pressed) updateHover(p, hit, data);
        if (!p.pressed || !p.drag) return;
        // Small movements stay a click. The move that reaches the threshold sends the begin and
        // the first drag together, and from then on release sends no click.
        if (!p.dragging && (i_Event.pos - p.pressPosition).length() >= dragThreshold) {
            p.dragging = true;
            send<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.onBeginDrag(data); });
        }
        if (p.dragging) send<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.onDrag(data); });
        return;
    }
    // An up without a press, such as one whose down never arrived, is ignored and leaves no
    // release mark.
    if (!p.pressed) return;
    release(p, hit, data, true);
    // A lifted finger is no longer over anything, so its hover object gets an exit. The mouse
    // stays where it is and keeps its hover.
    if (!isMouse) updateHover(p, nullptr, data);
}

bool PointerInput::isPressed(int i_PointerId) const {
    // A negative id asks about any pointer; the two queries below follow the same rule.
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
    // The mark stays until the next dispatch, so a tap that starts and ends within one frame shows
    // as both pressed and released in it.
    for (auto& p : m_Pointers)
        if ((i_PointerId < 0 || p.id == i_PointerId) && p.releasedThisFrame) return true;
    return false;
}

Vec2 PointerInput::position(int i_PointerId) const {
    const Pointer* p = findPointer(i_PointerId);
    // An id without a record gets the last position of any pointer, not zero.
    return p ? p->position : m_LastPosition;
}

bool PointerInput::isOverUi(int i_PointerId) const {
    const Pointer* p = findPointer(i_PointerId);
    return p && p->overUi;
}

// True for keys that arrived in the latest dispatch, repeats included. keyHeld instead stays true
// across frames until the key's up.
bool PointerInput::keyPressed(int i_Key) const { return std::find(m_Keys.begin(), m_Keys.end(), i_Key) != m_Keys.end(); }

bool PointerInput::keyHeld(int i_Key) const { return std::find(m_HeldKeys.begin(), m_HeldKeys.end(), i_Key) != m_HeldKeys.end(); }

}  // namespace engine
