#pragma once
// A polyline through points in the object's local space (a rope, a cable, a trail).
#include <vector>

#include "engine/display/Sprite.h"

namespace engine {

class LineDrawer : public Sprite {
public:
    LineDrawer(Color i_Color = Color::white(), float i_Width = 0.05f) : Sprite(eShape::Line, {1, 1}, i_Color) { lineWidth = i_Width; }
    void setPositions(const std::vector<Vec2>& i_Points) { points = i_Points; }
    void setPosition(size_t i_Index, Vec2 i_Point) {
        if (points.size() <= i_Index) points.resize(i_Index + 1);
        points[i_Index] = i_Point;
    }
};

}  // namespace engine
