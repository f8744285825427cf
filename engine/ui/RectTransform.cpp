/*
 * Turns anchors, pivot, size and anchored position into a local rectangle and a transform
 * position, and maps both to and from screen pixels. Rectangles are worked out on demand by
 * walking up the parents until a canvas or an object without a rectangle ends the walk. Positions
 * go through the transform: the setters first take in a move made from outside, then change their
 * field and write the pivot position back. m_Written holds the last position written or taken in,
 * which is how such a move is noticed.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// All four corners are compared because a rotation or flip in the matrix can make any of them the
// extreme one.
Rect boundsOf(const Affine2& m, const Rect& r) {
    const Vec2 corners[] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}), m.apply({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

RectTransform::RectTransform(Vec2 i_Anchor, Vec2 i_AnchoredPosition, Vec2 i_Size, Vec2 i_Pivot)
    : m_AnchorMin(i_Anchor), m_AnchorMax(i_Anchor), m_Pivot(i_Pivot), m_SizeDelta(i_Size), m_AnchoredPosition(i_AnchoredPosition) {}

Rect RectTransform::parentRect() const {
    const GameObject* p = gameObject().parent();
    if (!p) return {};
    // The canvas is asked first, so it wins on an object that carries both components.
    if (auto* canvas = p->getComponent<Canvas>()) return canvas->rect();
    if (auto* rt = p->getComponent<RectTransform>()) return rt->rect();
    return {};
}

Vec2 RectTransform::anchorReference(const Rect& i_Parent) const {
    const Vec2 lo{i_Parent.x + i_Parent.w * m_AnchorMin.x, i_Parent.y + i_Parent.h * m_AnchorMin.y};
    const Vec2 hi{i_Parent.x + i_Parent.w * m_AnchorMax.x, i_Parent.y + i_Parent.h * m_AnchorMax.y};
    // With a parent spanning -100 to 100, anchors 0 and 1 and pivot 0.25, the reference lies at
    // -100 + 200 * 0.25 = -50.
    return lo + mul(hi - lo, m_Pivot);
}

Rect RectTransform::rect() const {
    if (auto* canvas = getComponent<Canvas>()) return canvas->rect();
    return rectIn(parentRect());
}

Rect RectTransform::rectIn(const Rect& p) const {
    const Vec2 size{p.w * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x, p.h * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y};
    // The pivot is the local origin: width 200 with pivot 0.25 spans -50 to 150.
    return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

void RectTransform::syncFromTransform() const {
    // The parent's rectangle is worked out only when the position was moved from outside.
    if (m_HasWritten && !(transform().localPosition().xy() == m_Written)) syncFromTransform(parentRect());
}

void RectTransform::syncFromTransform(const Rect& i_Parent) const {
    const Vec2 local = transform().localPosition().xy();
    // Until the first layout the transform's position is ignored, since nothing has been written
    // to compare it with.
    if (m_HasWritten && !(local == m_Written)) {
        m_AnchoredPosition = local - anchorReference(i_Parent);
        m_Written = local;
    }
}

Vec2 RectTransform::anchoredPosition() const {
    syncFromTransform();
    return m_AnchoredPosition;
}

void RectTransform::applyLayout() {
    if (getComponent<Canvas>()) return;
    applyLayoutIn(parentRect());
}

void RectTransform::applyLayoutIn(const Rect& i_Parent) {
    // Must come before the write below, which would otherwise overwrite a move made from outside.
    syncFromTransform(i_Parent);
    const Vec2 p = anchorReference(i_Parent) + m_AnchoredPosition;
    const Vec3 old = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, old.z});
    m_Written = p;
    m_HasWritten = true;
}

void RectTransform::setAnchoredPosition(Vec2 i_Position) {
    syncFromTransform();
    m_AnchoredPosition = i_Position;
    applyLayout();
}

void RectTransform::setAnchorMin(Vec2 i_Anchor) {
    // Runs while the old anchor is still set, because the outside position is converted with the
    // anchors in force.
    syncFromTransform();
    m_AnchorMin = i_Anchor;
    applyLayout();
}

void RectTransform::setAnchorMax(Vec2 i_Anchor) {
    syncFromTransform();
    m_AnchorMax = i_Anchor;
    applyLayout();
}

void RectTransform::setAnchors(Vec2 i_Min, Vec2 i_Max) {
    syncFromTransform();
    m_AnchorMin = i_Min;
    m_AnchorMax = i_Max;
    applyLayout();
}

void RectTransform::setPivot(Vec2 i_Pivot) {
    syncFromTransform();
    m_Pivot = i_Pivot;
    applyLayout();
}

void RectTransform::setSizeDelta(Vec2 i_SizeDelta) {
    syncFromTransform();
    m_SizeDelta = i_SizeDelta;
    applyLayout();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - mul(m_SizeDelta, m_Pivot); }

Vec2 RectTransform::offsetMax() const { return anchoredPosition() + mul(m_SizeDelta, Vec2{1.f, 1.f} - m_Pivot); }

void RectTransform::setOffsetMin(Vec2 i_Offset) {
    const Vec2 d = i_Offset - offsetMin();
    m_SizeDelta -= d;
    // Keeps the upper-right corner in place. With pivot 0.5, size 100 and position 0, moving the
    // lower offset from -50 to -30 gives size 80 and position 10, so the upper offset stays 50.
    m_AnchoredPosition += mul(d, Vec2{1.f, 1.f} - m_Pivot);
    applyLayout();
}

void RectTransform::setOffsetMax(Vec2 i_Offset) {
    const Vec2 d = i_Offset - offsetMax();
    m_SizeDelta += d;
    m_AnchoredPosition += mul(d, m_Pivot);
    applyLayout();
}

void RectTransform::stretch(Vec2 i_InsetMin, Vec2 i_InsetMax) {
    m_AnchorMin = {0.f, 0.f};
    m_AnchorMax = {1.f, 1.f};
    m_SizeDelta = -(i_InsetMin + i_InsetMax);
    m_AnchoredPosition = mul(i_InsetMin, Vec2{1.f, 1.f} - m_Pivot) - mul(i_InsetMax, m_Pivot);
    // Drops any outside move, which would otherwise replace the position just computed from the
    // insets.
    m_HasWritten = false;
    applyLayout();
}

Rect RectTransform::screenRect() const {
    Affine2 m;
    if (!localToPixel(gameObject(), m)) return {};
    return boundsOf(m, rect());
}

bool screenPointToLocal(Vec2 i_Pixel, const RectTransform& i_Rect, Vec2& o_Local) {
    Affine2 m;
    if (!localToPixel(i_Rect.gameObject(), m)) return false;
    // A scale of zero on either axis leaves no inverse; o_Local is then left untouched.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    o_Local = m.inverse().apply(i_Pixel);
    return true;
}

}  // namespace engine
