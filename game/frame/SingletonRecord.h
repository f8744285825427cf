#pragma once
// Single-instance configuration record. Instance() gives the loaded record; before any load it
// loads T::k_FileName under the assets root once and yields none if that fails (logged).
// The app calls LoadFrom at start, which stops start-up with an engine::ConfigError naming the
// file, the place and the field.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "game/frame/Assets.h"

namespace VarnokSDKSlim {

template <class T>
class SingletonRecord {
public:
    // The loaded record, or none when it could not be loaded.
    static T* Instance() {
        if (!s_Instance && !s_LoadTried) {
            s_LoadTried = true;
            const std::string path = Assets::Path(T::k_FileName);
            std::vector<std::string> unknown;
            try {
                T record;
                engine::loadConfigFile(path, record, &unknown);
                s_Instance = std::make_unique<T>(std::move(record));
                engine::logUnknownConfigKeys(path, unknown);
            } catch (const engine::ConfigError& e) {
                engine::logConfigError(e);
            }
        }
        return s_Instance.get();
    }

    // Loads and holds the record in the file; fields the file omits keep their defaults.
    // Throws engine::ConfigError (the held record is then unchanged). Unknown keys are logged
    // and, when o_UnknownKeys is given, listed there.
    static T& LoadFrom(const std::string& i_Path, std::vector<std::string>* o_UnknownKeys = nullptr) {
        std::vector<std::string> unknown;
        T record;
        engine::loadConfigFile(i_Path, record, &unknown);
        engine::logUnknownConfigKeys(i_Path, unknown);
        if (o_UnknownKeys) *o_UnknownKeys = unknown;
        return Hold(std::move(record));
    }
    // LoadFrom for a JSON text; i_SourceName names it in messages.
    static T& LoadFromText(const std::string& i_Text, const std::string& i_SourceName,
                           std::vector<std::string>* o_UnknownKeys = nullptr) {
        T record;
        engine::loadConfigText(i_Text, i_SourceName, record, o_UnknownKeys);
        return Hold(std::move(record));
    }
    // Holds the given record (tests and tools).
    static T& Hold(T i_Record) {
        s_Instance = std::make_unique<T>(std::move(i_Record));
        s_LoadTried = true;
        return *s_Instance;
    }
    // Drops the held record; the next Instance() loads the file again.
    static void ResetInstance() {
        s_Instance.reset();
        s_LoadTried = false;
    }

private:
    static inline std::unique_ptr<T> s_Instance;
    static inline bool s_LoadTried = false;
};

}  // namespace VarnokSDKSlim
