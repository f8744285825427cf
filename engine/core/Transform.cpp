/*
 * Places objects in the world by composing local position, rotation and scale up the chain of
 * parents. World matrices are made on demand and cached: a setter marks the transform and its
 * descendants stale, and the next localToWorld refreshes it together with its stale ancestors. The
 * world setters convert into the parent's space and store only local values, which the cache is
 * rebuilt from.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// Scales first, then rotates, then translates. With 90 degrees and scale (2, 1), the point (1, 0)
// becomes (0, 2) before i_T is added.
Affine2 Affine2::trs(Vec2 i_T, float i_Degrees, Vec2 i_S) {
    const float r = i_Degrees * k_Pi / 180.f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * i_S.x, sn * i_S.x, -sn * i_S.y, cs * i_S.y, i_T.x, i_T.y};
}

Affine2 Affine2::inverse() const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, -tx, -ty};
    const float id = 1.f / det;
    Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Transform* Transform::parent() const { return m_Owner.parent() ? &m_Owner.parent()->transform() : nullptr; }

Transform* Transform::child(int i_Index) const {
    if (i_Index < 0 || i_Index >= childCount()) return nullptr;
    return &m_Children[static_cast<size_t>(i_Index)]->transform();
}

int Transform::siblingIndex() const {
    if (!m_Owner.parent()) return 0;
    const auto& list = m_Owner.parent()->transform().m_Children;
    auto it = std::find(list.begin(), list.end(), &m_Owner);
    return static_cast<int>(it - list.begin());
}

void Transform::setSiblingIndex(int i_Index) {
    if (!m_Owner.parent()) return;
    auto& list = m_Owner.parent()->transform().m_Children;
    auto it = std::find(list.begin(), list.end(), &m_Owner);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the index counts the siblings without this one: among four
    // children, anything above 3 means last.
    i_Index = std::clamp(i_Index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + i_Index, &m_Owner);
    ++m_Owner.scene().m_TreeVersion;
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

Affine2 Transform::localToWorld() const {
    if (!m_WorldStale) return m_World;
    const Affine2 local = localMatrix();
    // Asking the parent first refreshes it too, so no stale ancestor is left above a fresh
    // transform; moved() relies on that when it stops early.
    m_World = parent() ? parent()->localToWorld() * local : local;
    m_WorldStale = false;
    return m_World;
}

void Transform::markStale() {
    m_WorldStale = true;
    for (GameObject* child : m_Children) child->transform().moved();
}

Vec3 Transform::position() const {
    const Vec2 p = localToWorld().apply({0, 0});
    float z = m_LocalPosition.z;
    for (auto* t = parent(); t; t = t->parent()) z += t->m_LocalPosition.z;
    return {p.x, p.y, z};
}

void Transform::setPosition(Vec3 i_World) {
    if (auto* p = parent()) {
        const Vec2 local = p->worldToLocal().apply(i_World.xy());
        m_LocalPosition = {local.x, local.y, i_World.z - p->position().z};
    } else {
        m_LocalPosition = i_World;
    }
    moved();
}

float Transform::rotation() const {
    float r = m_LocalRotation;
    for (auto* t = parent(); t; t = t->parent()) r += t->m_LocalRotation;
    return r;
}

void Transform::setRotation(float i_Degrees) {
    // Under a parent whose world rotation is 30, asking for 90 stores 60.
    m_LocalRotation = i_Degrees - (parent() ? parent()->rotation() : 0.f);
    moved();
}

Vec3 Transform::lossyScale() const {
    Vec3 s = m_LocalScale;
    for (auto* t = parent(); t; t = t->parent()) s = {s.x * t->m_LocalScale.x, s.y * t->m_LocalScale.y, s.z * t->m_LocalScale.z};
    return s;
}

}  // namespace engine
