/*
 * Routes each settings call either to the bound store or to a typed map in memory. The choice
 * hangs on the current scene's Backing, which is created on first use and looked up again on every
 * call. Callers therefore need no scene handle, but the same key can give different values once
 * the current scene changes. Booleans are a thin layer over the integer calls.
 */
#include "game/frame/PlayerPrefs.h"

#include <unordered_map>
#include <variant>

#include "engine/core/Scene.h"
#include "engine/services/SettingsStore.h"

namespace VarnokSDKSlim {

namespace {

using MemoryValue = std::variant<int, float, std::string>;

// What the prefs of one scene are backed by.
struct Backing {
    engine::SettingsStore* store = nullptr;
    std::unordered_map<std::string, MemoryValue> memory;
};

// The current scene's backing. Tools and unit tests that run with no scene at all share one
// in-memory backing, emptied by every Bind; a store bound there is also the store of every scene
// that binds none.
Backing& backing() {
    // Being static, this backing outlives every scene, which lets it hand its store on to scenes
    // created later.
    static Backing s_NoScene;
    if (!engine::Scene::hasCurrent()) return s_NoScene;
    engine::Scene& scene = engine::Scene::current();
    if (Backing* b = scene.findService<Backing>()) return *b;
    Backing& b = scene.emplaceService<Backing>();
    // The store is copied once, when the scene's backing is created. Binding another one later
    // with no scene current does not reach this scene.
    b.store = s_NoScene.store;
    return b;
}

std::unordered_map<std::string, MemoryValue>& memory() { return backing().memory; }

// Same rule as the store: a key holding another type reads as absent.
template <class T>
T memoryGet(const std::string& i_Key, const T& i_Default) {
    const auto it = memory().find(i_Key);
    if (it == memory().end()) return i_Default;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return i_Default;
}

}  // namespace

// Values held in memory are discarded, not copied into the new store, so bind before the first
// write.
void PlayerPrefs::Bind(engine::SettingsStore* i_Store) {
    Backing& b = backing();
    b.store = i_Store;
    b.memory.clear();
}

engine::SettingsStore* PlayerPrefs::Bound() { return backing().store; }

int PlayerPrefs::GetInt(const std::string& i_Key, int i_Default) {
    engine::SettingsStore* const store = Bound();
    return store ? store->getInt(i_Key, i_Default) : memoryGet<int>(i_Key, i_Default);
}

float PlayerPrefs::GetFloat(const std::string& i_Key, float i_Default) {
    engine::SettingsStore* const store = Bound();
    return store ? store->getFloat(i_Key, i_Default) : memoryGet<float>(i_Key, i_Default);
}

std::string PlayerPrefs::GetString(const std::string& i_Key, const std::string& i_Default) {
    engine::SettingsStore* const store = Bound();
    return store ? store->getString(i_Key, i_Default) : memoryGet<std::string>(i_Key, i_Default);
}

void PlayerPrefs::SetInt(const std::string& i_Key, int i_Value) {
    engine::SettingsStore* const store = Bound();
    if (store) {
        store->setInt(i_Key, i_Value);
    } else {
        // Assignment replaces the type along with the value: after SetFloat on the same key,
        // GetInt returns its default.
        memory()[i_Key] = i_Value;
    }
}

void PlayerPrefs::SetFloat(const std::string& i_Key, float i_Value) {
    engine::SettingsStore* const store = Bound();
    if (store) {
        store->setFloat(i_Key, i_Value);
    } else if (i_Value == i_Value) {
        // NaN is the one value that differs from itself, so it is dropped here and the key keeps
        // what it held before.
        memory()[i_Key] = i_Value;
    }
}

void PlayerPrefs::SetString(const std::string& i_Key, const std::string& i_Value) {
    engine::SettingsStore* const store = Bound();
    if (store) {
        store->setString(i_Key, i_Value);
    } else {
        memory()[i_Key] = i_Value;
    }
}

bool PlayerPrefs::HasKey(const std::string& i_Key) {
    engine::SettingsStore* const store = Bound();
    // Presence ignores the type in memory: a key holding a string counts as present even though
    // GetInt would return its default.
    return store ? store->hasKey(i_Key) : memory().count(i_Key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& i_Key) {
    engine::SettingsStore* const store = Bound();
    if (store) {
        store->deleteKey(i_Key);
    } else {
        memory().erase(i_Key);
    }
}

void PlayerPrefs::DeleteAll() {
    engine::SettingsStore* const store = Bound();
    if (store) {
        store->deleteAll();
    } else {
        memory().clear();
    }
}

void PlayerPrefs::Save() {
    engine::SettingsStore* const store = Bound();
    // Values in memory have nowhere to be written, so without a store this does nothing.
    if (store) store->save();
}

bool SettingsBool::GetBool(const std::string& i_Key, bool i_Default) {
    // Presence is tested first so that i_Default serves absent keys only. A stored 2 reads as
    // false even when i_Default is true.
    if (!PlayerPrefs::HasKey(i_Key)) return i_Default;
    return PlayerPrefs::GetInt(i_Key, 0) == 1;
}

void SettingsBool::SetBool(const std::string& i_Key, bool i_State) { PlayerPrefs::SetInt(i_Key, i_State ? 1 : 0); }

}  // namespace VarnokSDKSlim
