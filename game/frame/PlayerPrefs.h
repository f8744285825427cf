#pragma once
// The game's view of the persistent settings store, for the current scene: the app binds the
// store to each scene it starts; without a bound store (some unit tests) values live in memory
// only, for as long as the scene.
#include <string>

namespace engine {
class SettingsStore;
}

namespace VarnokSDKSlim {

class PlayerPrefs {
public:
    // Binds the store the current scene's reads and writes go to (nullptr: an in-memory store).
    static void Bind(engine::SettingsStore* i_Store);
    static engine::SettingsStore* Bound();

    static int GetInt(const std::string& i_Key, int i_Default = 0);
    static float GetFloat(const std::string& i_Key, float i_Default = 0.f);
    static std::string GetString(const std::string& i_Key, const std::string& i_Default = "");
    static void SetInt(const std::string& i_Key, int i_Value);
    static void SetFloat(const std::string& i_Key, float i_Value);
    static void SetString(const std::string& i_Key, const std::string& i_Value);
    static bool HasKey(const std::string& i_Key);
    static void DeleteKey(const std::string& i_Key);
    static void DeleteAll();
    static void Save();
};

// Booleans stored as integers 1 / 0.
class SettingsBool {
public:
    // Absent key: i_Default; otherwise true exactly when the stored integer is 1.
    static bool GetBool(const std::string& i_Key, bool i_Default);
    static void SetBool(const std::string& i_Key, bool i_State);
};

}  // namespace VarnokSDKSlim
