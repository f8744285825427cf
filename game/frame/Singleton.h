#pragma once
// Single live instance of a manager, reachable from anywhere through Instance().
//
// The instance is a service of the scene it lives in: the first instance that wakes registers
// itself there; a second one destroys its host before its OnAwakeEvent runs. Instance() asks the
// current scene, and asking for an absent manager creates a host object for it. Nothing is kept
// between scenes, so a new scene starts with no managers at all.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace VarnokSDKSlim {

class ISingelton {
public:
    virtual ~ISingelton() = default;
    virtual bool IsSingletonLogsEnabled() const = 0;
    virtual void SetIsSingletonLogsEnabled(bool i_Value) = 0;
};

std::string singletonTypeName(const std::type_info& i_Type);

template <class T>
class Singleton : public engine::Component, public ISingelton {
public:
    // The pointer registered is kept from registration: by now the derived part is gone, and a
    // downcast of this would be undefined.
    ~Singleton() override {
        if (m_RegisteredIn) m_RegisteredIn->template removeService<T>(m_RegisteredAs);
    }

    // The current scene's instance; finds or creates one when none is registered.
    static T* Instance() {
        if (!engine::Scene::hasCurrent()) return nullptr;
        engine::Scene& scene = engine::Scene::current();
        if (auto* t = registered(scene)) return t;
        if (T* found = scene.findObjectOfType<T>()) {
            found->registerIn(scene);
            return found;
        }
        engine::GameObject* host = scene.createObject("[Singleton] " + singletonTypeName(typeid(T)));
        T* created = host->addComponent<T>();
        if (!registered(scene)) created->registerIn(scene);
        return registered(scene);
    }
    // True when no instance is registered (creates nothing).
    static bool IsInstanceNull() { return !engine::Scene::hasCurrent() || registered(engine::Scene::current()) == nullptr; }

    bool IsSingletonLogsEnabled() const override { return m_IsSingletonLogsEnabled; }
    void SetIsSingletonLogsEnabled(bool i_Value) override { m_IsSingletonLogsEnabled = i_Value; }

    bool DontDestroyLoad = false;

protected:
    // The creation step; derived managers put their start-up work in OnAwakeEvent.
    void awake() final {
        T* self = static_cast<T*>(this);
        T* other = registered(scene());
        if (other == nullptr) {
            registerIn(scene());
        } else if (other != self) {
            m_IsDestroyed = true;
            engine::destroy(&gameObject());
            return;
        }
        if (DontDestroyLoad && gameObject().parent()) gameObject().setParent(nullptr, true);
        OnAwakeEvent();
    }
    virtual void OnAwakeEvent() {}

    bool m_IsSingletonLogsEnabled = false;
    std::string emptyTitle;
    bool m_IsDestroyed = false;

private:
    static T* registered(engine::Scene& i_Scene) {
        T* t = i_Scene.findService<T>();
        return t && !t->isDestroyed() ? t : nullptr;
    }
    void registerIn(engine::Scene& i_Scene) {
        m_RegisteredAs = static_cast<T*>(this);
        i_Scene.addService<T>(m_RegisteredAs);
        m_RegisteredIn = &i_Scene;
    }
    engine::Scene* m_RegisteredIn = nullptr;
    T* m_RegisteredAs = nullptr;
};

inline std::string singletonTypeName(const std::type_info& i_Type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(i_Type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : i_Type.name();
    // Built anew rather than with replace(), which GCC 12 at -O2 flags with a false -Wrestrict.
    std::string dotted;
    dotted.reserve(full.size());
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += full[i];
        }
    }
    return dotted;
}

}  // namespace VarnokSDKSlim
