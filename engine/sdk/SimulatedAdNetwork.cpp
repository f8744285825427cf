/*
 * Fills the simulated advert network's settings from JSON and turns outcomes into text and back.
 * The spellings live in outcomeName: parseOutcome searches them, and the outcome's readJson goes
 * through parseOutcome. A new outcome therefore needs a case in the switch, an entry in
 * parseOutcome's list and a word in the failure message.
 */
#include "engine/sdk/SimulatedAdNetwork.h"

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/Json.h"

namespace engine::sdk {

const char* outcomeName(eAdOutcome i_Outcome) {
    switch (i_Outcome) {
        case eAdOutcome::Reward: return "reward";
        case eAdOutcome::CloseEarly: return "close-early";
        case eAdOutcome::Fail: return "fail";
    }
    return "reward";
}

std::optional<eAdOutcome> parseOutcome(std::string_view i_Text) {
    for (eAdOutcome o : {eAdOutcome::Reward, eAdOutcome::CloseEarly, eAdOutcome::Fail})
        if (i_Text == outcomeName(o)) return o;
    return std::nullopt;
}

void readJson(JsonReader& io_Reader, eAdOutcome& o_Value) {
    std::string text;
    io_Reader.read(text);
    const auto outcome = parseOutcome(text);
    // failExpected must not return, because the next line dereferences outcome, which is empty
    // here.
    if (!outcome) io_Reader.failExpected("\"reward\", \"close-early\" or \"fail\"");
    o_Value = *outcome;
}

void readJson(JsonReader& io_Reader, SimulatedAdNetwork& o_Value) {
    io_Reader.field("fill", o_Value.fill);
    io_Reader.field("loadDelaySeconds", o_Value.loadDelaySeconds);
    io_Reader.field("nextOutcome", o_Value.nextOutcome);
    io_Reader.field("rewardVideoSeconds", o_Value.rewardVideoSeconds);
    io_Reader.field("interstitialSeconds", o_Value.interstitialSeconds);
    io_Reader.field("closeAllowedAfterSeconds", o_Value.closeAllowedAfterSeconds);
    // Runs after the fields are read, so values the JSON left out are checked too. isfinite is
    // needed because NaN is not below 0 and would pass the second test.
    for (float seconds : {o_Value.loadDelaySeconds, o_Value.rewardVideoSeconds, o_Value.interstitialSeconds,
                          o_Value.closeAllowedAfterSeconds})
        if (!std::isfinite(seconds) || seconds < 0) io_Reader.fail("durations must be 0 seconds or more");
}

bool loadSimulatedAdNetworkFile(const std::string& i_Path, SimulatedAdNetwork& io_Network) {
    std::error_code ec;
    // With ec a failed check does not throw and counts as a missing file.
    if (!std::filesystem::exists(i_Path, ec)) return false;
    if (!tryLoadConfigFile(i_Path, io_Network)) {
        Log::warn(i_Path + ": ignored; the advert network keeps its settings");
        return false;
    }
    Log::info(std::string("advert network from ") + i_Path + ": fill " + (io_Network.fill ? "on" : "off") + ", load delay " +
              std::to_string(io_Network.loadDelaySeconds) + " s, outcome " + outcomeName(io_Network.nextOutcome));
    return true;
}

}  // namespace engine::sdk
