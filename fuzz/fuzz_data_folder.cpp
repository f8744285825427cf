// Files the player (or a tester) can put in the data folder, read as the game reads them at
// start: any bytes give either the settings or a configuration error, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/services/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_Data, size_t i_Size) {
    engine::Log::setEnabled(false);
    const std::string text(reinterpret_cast<const char*>(i_Data), i_Size);
    engine::sdk::SimulatedAdNetwork network;
    std::vector<std::string> unknown;
    try {
        engine::loadConfigText(text, "ads_network.json", network, &unknown);
    } catch (const engine::ConfigError&) {
        return 0;
    }
    for (float seconds : {network.loadDelaySeconds, network.rewardVideoSeconds, network.interstitialSeconds,
                          network.closeAllowedAfterSeconds})
        if (!std::isfinite(seconds) || seconds < 0) std::abort();
    return 0;
}
