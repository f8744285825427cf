#include "game/frame/PlayerPrefs.h"

#include <unordered_map>
#include <variant>

#include "engine/services/SettingsStore.h"

namespace VarnokSDKSlim {

namespace {

using MemoryValue = std::variant<int, float, std::string>;

engine::SettingsStore* s_Store = nullptr;

std::unordered_map<std::string, MemoryValue>& memory() {
    static std::unordered_map<std::string, MemoryValue> s_Memory;
    return s_Memory;
}

// Same rule as the store: a key holding another type reads as absent.
template <class T>
T memoryGet(const std::string& i_Key, const T& i_Default) {
    const auto it = memory().find(i_Key);
    if (it == memory().end()) return i_Default;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return i_Default;
}

}  // namespace

void PlayerPrefs::Bind(engine::SettingsStore* i_Store) {
    s_Store = i_Store;
    memory().clear();
}

engine::SettingsStore* PlayerPrefs::Bound() { return s_Store; }

int PlayerPrefs::GetInt(const std::string& i_Key, int i_Default) {
    return s_Store ? s_Store->getInt(i_Key, i_Default) : memoryGet<int>(i_Key, i_Default);
}

float PlayerPrefs::GetFloat(const std::string& i_Key, float i_Default) {
    return s_Store ? s_Store->getFloat(i_Key, i_Default) : memoryGet<float>(i_Key, i_Default);
}

std::string PlayerPrefs::GetString(const std::string& i_Key, const std::string& i_Default) {
    return s_Store ? s_Store->getString(i_Key, i_Default) : memoryGet<std::string>(i_Key, i_Default);
}

void PlayerPrefs::SetInt(const std::string& i_Key, int i_Value) {
    if (s_Store) {
        s_Store->setInt(i_Key, i_Value);
    } else {
        memory()[i_Key] = i_Value;
    }
}

void PlayerPrefs::SetFloat(const std::string& i_Key, float i_Value) {
    if (s_Store) {
        s_Store->setFloat(i_Key, i_Value);
    } else if (i_Value == i_Value) {
        memory()[i_Key] = i_Value;
    }
}

void PlayerPrefs::SetString(const std::string& i_Key, const std::string& i_Value) {
    if (s_Store) {
        s_Store->setString(i_Key, i_Value);
    } else {
        memory()[i_Key] = i_Value;
    }
}

bool PlayerPrefs::HasKey(const std::string& i_Key) { return s_Store ? s_Store->hasKey(i_Key) : memory().count(i_Key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& i_Key) {
    if (s_Store) {
        s_Store->deleteKey(i_Key);
    } else {
        memory().erase(i_Key);
    }
}

void PlayerPrefs::DeleteAll() {
    if (s_Store) {
        s_Store->deleteAll();
    } else {
        memory().clear();
    }
}

void PlayerPrefs::Save() {
    if (s_Store) s_Store->save();
}

bool SettingsBool::GetBool(const std::string& i_Key, bool i_Default) {
    if (!PlayerPrefs::HasKey(i_Key)) return i_Default;
    return PlayerPrefs::GetInt(i_Key, 0) == 1;
}

void SettingsBool::SetBool(const std::string& i_Key, bool i_State) { PlayerPrefs::SetInt(i_Key, i_State ? 1 : 0); }

}  // namespace VarnokSDKSlim
