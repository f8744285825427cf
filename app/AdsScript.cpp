/*
 * Applies one already split QA script line to the simulated advert network held by the shared
 * advertising kit. The command reads the kit's current network into a local copy, changes the one
 * setting the second word names, and hands the whole copy back at the end. Every refusal returns
 * before that hand-back, so a bad value leaves the kit as it was.
 */
#include "app/AdsScript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/sdk/BasaltSDK.h"

namespace app {

namespace {

constexpr const char* k_Usage = "ads needs: ads fill on|off, ads load-delay SECONDS or ads outcome reward|close-early|fail";

// strtof rather than from_chars: the web build's C++ library has no floating-point from_chars.
bool parseSeconds(const std::string& i_Text, float& o_Seconds) {
    // Both cases would pass the end check below: strtof skips leading spaces, and on empty text it
    // stops at the start, which is also the end, giving 0.
    if (i_Text.empty() || std::isspace(static_cast<unsigned char>(i_Text.front()))) return false;
    char* stop = nullptr;
    // strtof leaves errno alone on success, so an old ERANGE would refuse a good number.
    errno = 0;
    const float value = std::strtof(i_Text.c_str(), &stop);
    // "2s" stops early, "1e99" sets ERANGE, and "inf" and "nan" parse whole, so only isfinite
    // refuses them.
    if (errno == ERANGE || stop != i_Text.c_str() + i_Text.size() || !std::isfinite(value) || value < 0) return false;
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
