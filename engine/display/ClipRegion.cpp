/*
 * Computes the pixel box that a clip rectangle covers, and the overlap of two rectangles.
 */
#include "engine/display/ClipRegion.h"

#include <algorithm>

namespace engine {

Rect ClipRegion::pixelBounds(const Affine2& i_LocalToPixel) const {
    const Vec2 corners[] = {{localRect.x, localRect.y},
                            {localRect.x + localRect.w, localRect.y},
                            {localRect.x, localRect.y + localRect.h},
                            {localRect.x + localRect.w, localRect.y + localRect.h}};
    // All four corners count because the map may rotate or flip: with y flipped, the rectangle's
    // low y edge becomes the box's high one.
    Vec2 lo = i_LocalToPixel.apply(corners[0]);
    Vec2 hi = lo;
    for (const Vec2& c : corners) {
        const Vec2 p = i_LocalToPixel.apply(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect intersectRects(const Rect& i_A, const Rect& i_B) {
    const float x0 = std::max(i_A.x, i_B.x);
    const float y0 = std::max(i_A.y, i_B.y);
    const float x1 = std::min(i_A.x + i_A.w, i_B.x + i_B.w);
    const float y1 = std::min(i_A.y + i_A.h, i_B.y + i_B.h);
    // Spans 0..4 and 6..9 give x0 = 6 and x1 = 4; the clamp turns the width of -2 into 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace engine
