#pragma once
// Single-instance configuration record, held by the scene it configures. Instance() gives the
// current scene's record; when the scene holds none it loads T::k_FileName under the assets root
// once and yields none if that fails (logged). The app loads the records once at start (LoadFrom
// stops start-up with an engine::ConfigError naming the file, the place and the field) and
// gives every scene it makes its copy with Hold.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/services/Json.h"
#include "game/frame/Assets.h"

namespace VarnokSDKSlim {

template <class T>
class SingletonRecord {
public:
    // The current scene's record, or none when it could not be loaded (or there is no scene).
    static T* Instance() {
        if (!engine::Scene::hasCurrent()) return nullptr;
        Held& held = engine::Scene::current().ownedService<Held>();
        if (!held.record && !held.loadTried) {
            held.loadTried = true;
            const std::string path = Assets::Path(T::k_FileName);
            std::vector<std::string> unknown;
            try {
                T record;
                engine::loadConfigFile(path, record, &unknown);
                held.record = std::make_unique<T>(std::move(record));
                engine::logUnknownConfigKeys(path, unknown);
            } catch (const engine::ConfigError& e) {
                engine::logConfigError(e);
            }
        }
        return held.record.get();
    }

    // The record in the file; fields the file omits keep their defaults. Throws
    // engine::ConfigError. Unknown keys are logged and, when o_UnknownKeys is given, listed there.
    static T LoadFrom(const std::string& i_Path, std::vector<std::string>* o_UnknownKeys = nullptr) {
        std::vector<std::string> unknown;
        T record;
        engine::loadConfigFile(i_Path, record, &unknown);
        engine::logUnknownConfigKeys(i_Path, unknown);
        if (o_UnknownKeys) *o_UnknownKeys = unknown;
        return record;
    }
    // LoadFrom for a JSON text; i_SourceName names it in messages.
    static T LoadFromText(const std::string& i_Text, const std::string& i_SourceName, std::vector<std::string>* o_UnknownKeys = nullptr) {
        T record;
        engine::loadConfigText(i_Text, i_SourceName, record, o_UnknownKeys);
        return record;
    }
    // Gives the current scene the record (the app for each scene it makes; tests and tools).
    static T& Hold(T i_Record) {
        if (!engine::Scene::hasCurrent()) throw std::logic_error("a configuration record is held by a scene, and there is none");
        Held& held = engine::Scene::current().ownedService<Held>();
        held.record = std::make_unique<T>(std::move(i_Record));
        held.loadTried = true;
        return *held.record;
    }
    // Drops the current scene's record; the next Instance() loads the file again.
    static void ResetInstance() {
        if (!engine::Scene::hasCurrent()) return;
        Held& held = engine::Scene::current().ownedService<Held>();
        held.record.reset();
        held.loadTried = false;
    }

private:
    struct Held {
        std::unique_ptr<T> record;
        bool loadTried = false;
    };
};

}  // namespace VarnokSDKSlim
