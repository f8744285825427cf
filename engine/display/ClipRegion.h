#pragma once
// Limits everything drawn in its object's subtree (the object included) to a rectangle, such as
// pieces sliding into a board from outside it. The clip is the screen-space bounding box of the
// rectangle, so a rotated region clips to the box around it. A region inside another clips to
// the overlap of both.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class ClipRegion final : public Component {
public:
    ClipRegion() = default;
    explicit ClipRegion(Rect i_LocalRect) : localRect(i_LocalRect) {}

    // In the object's local units: world units, or canvas units under a Canvas.
    Rect localRect;

    // Bounding box in pixels of localRect mapped by i_LocalToPixel.
    Rect pixelBounds(const Affine2& i_LocalToPixel) const;
};

// Overlap of two rectangles; zero-sized when they do not meet.
Rect intersectRects(const Rect& i_A, const Rect& i_B);

}  // namespace engine
