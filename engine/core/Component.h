#pragma once
// Behaviour attached to a GameObject, called by the scene with the usual host rules:
//  - awake once, when the object is first active in the hierarchy;
//  - onEnable / onDisable whenever "enabled and object active in hierarchy" changes;
//  - start once, before the first update;
//  - update every frame, lateUpdate after every frame's updates, routines and tweens;
//  - onDisable before onDestroy when an enabled component is destroyed.
// Objects present when a level loads are awakened in ascending startupPriority(); later ones
// in creation order. Updates run in priority order as well.
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const { return m_GameObject->transform(); }
    Scene& scene() const { return m_GameObject->scene(); }

    bool enabled() const { return m_Enabled; }
    void setEnabled(bool i_Enabled);
    bool isActiveAndEnabled() const { return m_Enabled && m_GameObject->activeInHierarchy() && !isDestroyed(); }

    // Lower runs earlier at level load and in each frame phase.
    virtual int startupPriority() const { return 0; }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle startRoutine(Routine i_Routine);
    void stopRoutine(RoutineHandle& io_Handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle i_Handle) const;

    template <class T>
    T* getComponent() const { return m_GameObject->getComponent<T>(); }

protected:
    // Subscriptions made while enabled; cut automatically right after onDisable.
    ConnectionList m_Connections;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_EnabledCalled = false;
    bool m_Started = false;
    bool m_Registered = false;
    uint64_t m_Sequence = 0;
};

template <class T>
T* GameObject::getComponentInChildren(bool i_IncludeInactive) const {
    if (!i_IncludeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (GameObject* c : m_Transform.children())
        if (auto* t = c->getComponentInChildren<T>(i_IncludeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& o_Out, bool i_IncludeInactive) const {
    if (!i_IncludeInactive && !activeInHierarchy()) return;
    for (auto& c : m_Components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->isDestroyed()) o_Out.push_back(t);
    for (GameObject* c : m_Transform.children()) c->getComponentsInChildren<T>(o_Out, i_IncludeInactive);
}

}  // namespace engine
