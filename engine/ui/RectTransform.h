#pragma once
// Rectangle layout of a UI element inside its parent's rectangle (or the canvas), in canvas
// units with y up:
//   anchor points  = parent.min + parent.size * anchorMin / anchorMax
//   size           = (anchorMax point - anchorMin point) + sizeDelta
//   pivot position = lerp(anchorMin point, anchorMax point, pivot) + anchoredPosition
// The pivot position is written into the object's Transform localPosition, so scale, rotation
// and children compose through the transform. Moving localPosition directly moves the element
// too: anchoredPosition follows it.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class RectTransform final : public Component {
public:
    RectTransform() = default;
    // A fixed-size element at a point anchor (anchorMin = anchorMax = i_Anchor).
    RectTransform(Vec2 i_Anchor, Vec2 i_AnchoredPosition, Vec2 i_Size, Vec2 i_Pivot = {0.5f, 0.5f});

    Vec2 anchorMin() const { return m_AnchorMin; }
    Vec2 anchorMax() const { return m_AnchorMax; }
    Vec2 pivot() const { return m_Pivot; }
    Vec2 sizeDelta() const { return m_SizeDelta; }
    Vec2 anchoredPosition() const;
    void setAnchorMin(Vec2 i_Anchor);
    void setAnchorMax(Vec2 i_Anchor);
    void setAnchors(Vec2 i_Min, Vec2 i_Max);
    void setPivot(Vec2 i_Pivot);
    void setSizeDelta(Vec2 i_SizeDelta);
    void setAnchoredPosition(Vec2 i_Position);
    // Lower-left and upper-right corner offsets from their anchor points (margins of a stretched element).
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 i_Offset);
    void setOffsetMax(Vec2 i_Offset);
    // Sets anchors to fill the parent with the given insets (left/bottom, right/top).
    void stretch(Vec2 i_InsetMin = {}, Vec2 i_InsetMax = {});

    // Rectangle in local units, relative to the pivot.
    Rect rect() const;
    Vec2 size() const { const Rect r = rect(); return {r.w, r.h}; }
    // Rectangle of the parent (RectTransform, canvas, or an empty rect at the origin), in the parent's units.
    Rect parentRect() const;
    // Axis-aligned bounds of the element on screen (pixels, top-left origin), with scale and
    // rotation of the chain applied.
    Rect screenRect() const;

    // Writes the pivot position into the transform.
    void applyLayout();
    // rect() and applyLayout() for a caller that knows parentRect() already (a walk down the
    // tree passes each element's rectangle to its children); the same results. Not for an
    // element on a Canvas' own object.
    Rect rectIn(const Rect& i_Parent) const;
    void applyLayoutIn(const Rect& i_Parent);

    void awake() override { applyLayout(); }

private:
    void syncFromTransform() const;
    void syncFromTransform(const Rect& i_Parent) const;
    Vec2 anchorReference(const Rect& i_Parent) const;

    Vec2 m_AnchorMin{0.5f, 0.5f};
    Vec2 m_AnchorMax{0.5f, 0.5f};
    Vec2 m_Pivot{0.5f, 0.5f};
    Vec2 m_SizeDelta{100.f, 100.f};
    mutable Vec2 m_AnchoredPosition;
    mutable Vec2 m_Written;
    mutable bool m_HasWritten = false;
};

// Point in i_Rect's local units (pivot-relative, y up) under a screen pixel; false when the
// element has no screen mapping or a degenerate scale.
bool screenPointToLocal(Vec2 i_Pixel, const RectTransform& i_Rect, Vec2& o_Local);

}  // namespace engine
