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
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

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
    // The empty bases tell the scene that the component has no such step, so it is not called
    // again (the scene runs each phase over only the components that have it).
    virtual void update() { m_NoUpdate = true; }
    virtual void lateUpdate() { m_NoLateUpdate = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    // Game seconds until this component's update or late update next changes anything but what
    // is drawn, when nothing else happens in between; 0 (the default) while every frame counts.
    // A component that only moves or tints what is drawn answers k_NeverWakes. The simulator
    // skips the frames in between when nobody looks at them (Scene::nextWakeUp).
    virtual double wakeUpIn() const { return 0; }
    static constexpr double k_NeverWakes = 1e30;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle startRoutine(Routine i_Routine);
    void stopRoutine(RoutineHandle& io_Handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle i_Handle) const;

    template <class T>
    T* getComponent() const { return m_GameObject->getComponent<T>(); }

    // The class the component was made as (its type tag).
    const std::type_info& exactType() const { return m_ExactType ? *m_ExactType : typeid(*this); }

protected:
    // Subscriptions made while enabled; cut automatically right after onDisable.
    ConnectionList m_Connections;

private:
    friend class GameObject;
    friend class Scene;
    template <class T>
    friend struct ComponentTypeMatch;
    GameObject* m_GameObject = nullptr;
    const std::type_info* m_ExactType = nullptr;
    std::vector<int8_t>* m_TypeAnswers = nullptr;  // shared by every component of its class
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_EnabledCalled = false;
    bool m_Started = false;
    // The scene's bookkeeping: merged into its lists, which phase lists hold it, which steps
    // turned out empty, whether it ever started a routine.
    bool m_Merged = false;
    bool m_InStart = false;
    bool m_InUpdate = false;
    bool m_InLate = false;
    bool m_NoUpdate = false;
    bool m_NoLateUpdate = false;
    bool m_HasRoutines = false;
    int m_Priority = 0;
    uint32_t m_PendingIndex = 0;
    uint32_t m_LoadIndex = 0;
    uint64_t m_Sequence = 0;
};

// The component as a T, or nullptr. Compares the type tag first; a query for a base class
// looks up, in the record of the class the component was made as, whether that class derives
// from T: worked out by one dynamic_cast the first time the pair meets, then remembered. Main
// thread, as the scene.
struct ComponentTypeQueries {
    static size_t next();
};
template <class T>
size_t componentQueryId() {
    static const size_t s_Id = ComponentTypeQueries::next();
    return s_Id;
}
template <class T>
struct ComponentTypeMatch {
    static bool derives(const Component* i_Component) {
        std::vector<int8_t>& known = *i_Component->m_TypeAnswers;
        const size_t id = componentQueryId<T>();
        if (id >= known.size()) known.resize(id + 1, 0);
        if (known[id] == 0) known[id] = dynamic_cast<const T*>(i_Component) ? 1 : -1;
        return known[id] > 0;
    }
};

template <class T>
T* componentCast(Component* i_Component) {
    if constexpr (std::is_same_v<T, Component>) {
        return i_Component;
    } else if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(i_Component);
    } else {
        if (&i_Component->exactType() == &typeid(T)) return static_cast<T*>(i_Component);
        if constexpr (std::is_final_v<T>) return nullptr;
        else return ComponentTypeMatch<T>::derives(i_Component) ? static_cast<T*>(i_Component) : nullptr;
    }
}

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
        if (auto* t = componentCast<T>(c.get()); t && !t->isDestroyed()) o_Out.push_back(t);
    for (GameObject* c : m_Transform.children()) c->getComponentsInChildren<T>(o_Out, i_IncludeInactive);
}

}  // namespace engine
