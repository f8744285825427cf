#pragma once
// Position, rotation and scale of a GameObject relative to its parent, in 2D with a depth value.
// Rotation is about the z axis in degrees, counter-clockwise, as the world's y axis points up.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 inverse() const;
    static Affine2 trs(Vec2 i_T, float i_Degrees, Vec2 i_S);
};

class Transform {
public:
    explicit Transform(GameObject& i_Owner) : m_Owner(i_Owner) {}

    GameObject& gameObject() const { return m_Owner; }
    Transform* parent() const;
    const std::vector<GameObject*>& children() const { return m_Children; }
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* child(int i_Index) const;
    int siblingIndex() const;
    void setSiblingIndex(int i_Index);
    void setAsLastSibling();
    void setAsFirstSibling();

    Vec3 localPosition() const { return m_LocalPosition; }
    void setLocalPosition(Vec3 i_Position) {
        m_LocalPosition = i_Position;
        moved();
    }
    float localRotation() const { return m_LocalRotation; }
    void setLocalRotation(float i_Degrees) {
        m_LocalRotation = i_Degrees;
        moved();
    }
    Vec3 localScale() const { return m_LocalScale; }
    void setLocalScale(Vec3 i_Scale) {
        m_LocalScale = i_Scale;
        moved();
    }
    void setLocalScale(float i_Uniform) { setLocalScale(Vec3{i_Uniform, i_Uniform, i_Uniform}); }

    // World position (z is the sum of local depths).
    Vec3 position() const;
    void setPosition(Vec3 i_World);
    float rotation() const;
    void setRotation(float i_Degrees);
    // Product of the scales up the chain (ignores skew from rotated parents).
    Vec3 lossyScale() const;

    Affine2 localMatrix() const { return Affine2::trs(m_LocalPosition.xy(), m_LocalRotation, m_LocalScale.xy()); }
    // Kept until this transform or one above it changes.
    Affine2 localToWorld() const;
    Affine2 worldToLocal() const { return localToWorld().inverse(); }
    Vec2 transformPoint(Vec2 i_Local) const { return localToWorld().apply(i_Local); }
    Vec2 inverseTransformPoint(Vec2 i_World) const { return worldToLocal().apply(i_World); }

private:
    friend class GameObject;
    friend class Scene;
    // The world matrix of this transform and everything below it must be made again. A stale
    // transform's descendants are all stale, so marking stops at one that is stale already.
    void moved() {
        if (!m_WorldStale) markStale();
    }
    void markStale();
    GameObject& m_Owner;
    mutable Affine2 m_World;
    mutable bool m_WorldStale = true;
    std::vector<GameObject*> m_Children;
    Vec3 m_LocalPosition;
    float m_LocalRotation = 0;
    Vec3 m_LocalScale = Vec3::one();
};

}  // namespace engine
