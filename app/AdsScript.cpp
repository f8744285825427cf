#include "app/AdsScript.h"

#include <charconv>
#include <cmath>

#include "engine/sdk/BasaltSDK.h"

namespace app {

namespace {

constexpr const char* k_Usage = "ads needs: ads fill on|off, ads load-delay SECONDS or ads outcome reward|close-early|fail";

bool parseSeconds(const std::string& i_Text, float& o_Seconds) {
    float value = 0;
    const char* end = i_Text.data() + i_Text.size();
    const auto result = std::from_chars(i_Text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value < 0) return false;
    o_Seconds = value;
    return true;
}

}  // namespace

bool ApplyAdsScriptCommand(const std::vector<std::string>& i_Words, std::string& o_Error) {
    if (i_Words.size() != 3 || i_Words[0] != "ads") {
        o_Error = k_Usage;
        return false;
    }
    auto& ad = engine::sdk::BasaltSDKAd::instance();
    engine::sdk::SimulatedAdNetwork network = ad.network();
    const std::string& setting = i_Words[1];
    const std::string& value = i_Words[2];
    if (setting == "fill") {
        if (value != "on" && value != "off") {
            o_Error = "ads fill takes on or off, not '" + value + "'";
            return false;
        }
        network.fill = value == "on";
    } else if (setting == "load-delay") {
        if (!parseSeconds(value, network.loadDelaySeconds)) {
            o_Error = "ads load-delay takes seconds of 0 or more, not '" + value + "'";
            return false;
        }
    } else if (setting == "outcome") {
        const auto outcome = engine::sdk::parseOutcome(value);
        if (!outcome) {
            o_Error = "ads outcome takes reward, close-early or fail, not '" + value + "'";
            return false;
        }
        network.nextOutcome = *outcome;
    } else {
        o_Error = k_Usage;
        return false;
    }
    ad.setNetwork(network);
    return true;
}

}  // namespace app
