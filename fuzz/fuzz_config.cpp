// The designers' configuration file, any bytes: it loads and passes the sense checks, or it is
// refused with a configuration error. Nothing else may escape and nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Json.h"
#include "game/frame/GameConfig.h"
#include "game/frame/GameConfigCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_Data, size_t i_Size) {
    engine::Log::setEnabled(false);
    const std::string text(reinterpret_cast<const char*>(i_Data), i_Size);
    try {
        std::vector<std::string> unknown;
        const VarnokSDKSlim::GameConfig& config = VarnokSDKSlim::GameConfig::LoadFromText(text, "GameConfig.json", &unknown);
        VarnokSDKSlim::CheckGameConfig(config, "GameConfig.json");
        // The lookups the game makes with what it loaded.
        (void)config.Settings.CellColors.GetColor(7);
        (void)config.Settings.HealthBarColors.GetColor(-3);
        (void)config.Settings.CongratulationCoinsData.GetCoins(1 << 30);
        (void)config.Settings.Tasks.Tasks.size();
    } catch (const engine::ConfigError&) {
    }
    try {
        VarnokSDKSlim::GameSettings::LoadFromText(text, "GameSettings.json");
    } catch (const engine::ConfigError&) {
    }
    return 0;
}
