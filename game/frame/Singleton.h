#pragma once
// Single live instance of a manager, reachable from anywhere through Instance().
//
// The first instance that wakes registers itself; a second one destroys its host before its
// OnAwakeEvent runs. Asking for an absent manager creates a host object for it.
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
    ~Singleton() override {
        if (s_Instance == static_cast<engine::Component*>(this)) s_Instance = nullptr;
    }

    // The registered instance; finds or creates one when none is registered.
    static T* Instance() {
        if (auto* t = registered()) return t;
        if (!engine::Scene::hasCurrent()) return nullptr;
        if (T* found = engine::Scene::current().findObjectOfType<T>()) {
            s_Instance = found;
            return found;
        }
        engine::GameObject* host = engine::Scene::current().createObject("[Singleton] " + singletonTypeName(typeid(T)));
        T* created = host->addComponent<T>();
        if (!registered()) s_Instance = created;
        return registered();
    }
    // True when no instance is registered (creates nothing).
    static bool IsInstanceNull() { return registered() == nullptr; }

    bool IsSingletonLogsEnabled() const override { return m_IsSingletonLogsEnabled; }
    void SetIsSingletonLogsEnabled(bool i_Value) override { m_IsSingletonLogsEnabled = i_Value; }

    bool DontDestroyLoad = false;

protected:
    // The creation step; derived managers put their start-up work in OnAwakeEvent.
    void awake() final {
        T* self = static_cast<T*>(this);
        if (registered() == nullptr) {
            s_Instance = self;
        } else if (registered() != self) {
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
    static T* registered() {
        if (!s_Instance || s_Instance->isDestroyed()) return nullptr;
        return static_cast<T*>(s_Instance);
    }
    inline static engine::Component* s_Instance = nullptr;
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
