#pragma once
// How the stand-in advertising kit's ad network behaves: whether it fills requests, how long a
// load takes and how the next shows end. Testers set it in code, by script or with the file
// "ads_network.json" in the data folder:
//
//   {"fill": true, "loadDelaySeconds": 1.5, "nextOutcome": "close-early"}
//
// Keys left out keep their current values; the duration keys below are optional too.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class JsonReader;

namespace sdk {

// How shows end from now on (until changed).
enum class eAdOutcome {
    Reward,      // the advert runs to its end; a rewarded video grants its reward
    CloseEarly,  // the viewer closes it as soon as closing is allowed: no reward
    Fail,        // the show fails at once
};

struct SimulatedAdNetwork {
    bool fill = true;               // false: every load ends without an advert
    float loadDelaySeconds = 1.f;   // from a load request to the advert being ready
    eAdOutcome nextOutcome = eAdOutcome::Reward;
    float rewardVideoSeconds = 5.f;        // running time of a rewarded video
    float interstitialSeconds = 3.f;       // running time of an interstitial
    float closeAllowedAfterSeconds = 2.f;  // the close control appears after this
};

// "reward", "close-early", "fail".
const char* outcomeName(eAdOutcome i_Outcome);
std::optional<eAdOutcome> parseOutcome(std::string_view i_Text);

void readJson(JsonReader& io_Reader, eAdOutcome& o_Value);
void readJson(JsonReader& io_Reader, SimulatedAdNetwork& o_Value);

// Overwrites io_Network from the file when it exists. A missing file returns false quietly; a
// malformed one is logged and leaves io_Network as it was.
bool loadSimulatedAdNetworkFile(const std::string& i_Path, SimulatedAdNetwork& io_Network);

}  // namespace sdk
}  // namespace engine
