// The settings file as found on the disk, any bytes: the store opens it (or moves it aside and
// starts empty), reads every value and takes a write; stored moments parse or read as absent.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/frame/PackedDateTime.h"

namespace {

const std::filesystem::path& folder() {
    // Memory-backed where there is one: every input is written, synced and renamed on disk.
    static const std::filesystem::path s_Base =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    static const std::filesystem::path s_Folder = s_Base / ("merge-fuzz-settings-" + std::to_string(::getpid()));
    return s_Folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_Data, size_t i_Size) {
    engine::Log::setEnabled(false);
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
    std::filesystem::create_directories(folder(), ec);
    {
        std::ofstream out(folder() / "settings.db", std::ios::binary);
        out.write(reinterpret_cast<const char*>(i_Data), static_cast<std::streamsize>(i_Size));
    }
    {
        auto store = engine::SettingsStore::open(folder().string());
        for (const char* key : {"CoinCount", "GameLaunchCount", "Health", "DateSignInV5", "k"}) {
            (void)store->getInt(key, 0);
            (void)store->getFloat(key, 0.f);
            (void)VarnokSDKSlim::PackedDateTime::ParseUtcSeconds(store->getString(key, "UnSet"));
        }
        store->setInt("CoinCount", store->getInt("CoinCount", 0));
    }
    const std::string text(reinterpret_cast<const char*>(i_Data), i_Size < 64 ? i_Size : 64);
    (void)VarnokSDKSlim::PackedDateTime::ParseUtcSeconds(text);
    return 0;
}
