#pragma once
#include <cstdint>
// A named node of the scene tree that carries components. Objects are owned by the scene;
// hold them through Ref<GameObject> (or a raw pointer for the length of one call).
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;
template <class T>
T* componentCast(Component* i_Component);

class GameObject final : public Object {
public:
    GameObject(Scene& i_Scene, std::string i_Name);
    ~GameObject() override;

    std::string name;
    // A physics layer or any grouping the game wants (ray casts filter on it).
    int layer = 0;

    Scene& scene() const { return m_Scene; }
    Transform& transform() { return m_Transform; }
    const Transform& transform() const { return m_Transform; }

    bool activeSelf() const { return m_ActiveSelf; }
    // Active and every ancestor active.
    bool activeInHierarchy() const;
    // Switches the object; components below get enabled/disabled calls as their effective
    // activity changes, and deactivation stops their routines.
    void setActive(bool i_Active);

    // Re-parents. With i_WorldPositionStays the world position, rotation and scale are kept.
    void setParent(GameObject* i_Parent, bool i_WorldPositionStays = false);
    GameObject* parent() const { return m_Parent; }

    template <class T, class... A>
    T* addComponent(A&&... i_Args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(i_Args)...);
        T* raw = owned.get();
        static std::vector<int8_t>* const s_TypeAnswers = typeAnswersOf(typeid(T));
        attach(std::move(owned), typeid(T), s_TypeAnswers);
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : m_Components)
            if (auto* t = componentCast<T>(c.get()); t && !t->isDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool i_IncludeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& o_Out, bool i_IncludeInactive = false) const;
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* g = this; g; g = g->m_Parent)
            if (auto* t = g->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

    // Depth-first search of the subtree (this object included) for an object of that name.
    GameObject* find(const std::string& i_Name);

private:
    friend class Scene;
    friend class Component;
    void attach(std::unique_ptr<Component> i_Component, const std::type_info& i_Type, std::vector<int8_t>* i_TypeAnswers = nullptr);
    static std::vector<int8_t>* typeAnswersOf(const std::type_info& i_Type);
    void detachFromParent();

    Scene& m_Scene;
    Transform m_Transform;
    GameObject* m_Parent = nullptr;
    bool m_ActiveSelf = true;
    std::vector<std::unique_ptr<Component>> m_Components;
    size_t m_ObjectIndex = 0;  // where the scene keeps it
    // activeInHierarchy is asked many times a frame and changes rarely: the answer is kept until
    // any object's active flag, parent or destruction changes the hierarchy version.
    static inline uint64_t s_HierarchyVersion = 1;
    mutable uint64_t m_ActiveVersion = 0;
    mutable bool m_ActiveInHierarchy = false;
};

}  // namespace engine
