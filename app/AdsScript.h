#pragma once
// QA script lines that steer the simulated advert network:
//   ads fill on|off | ads load-delay SECONDS | ads outcome reward|close-early|fail
#include <string>
#include <vector>

namespace app {

// Applies one "ads ..." line (i_Words is the whole line split, "ads" first) to the advertising
// kit's network. Returns false with o_Error set, changing nothing, when the line is malformed.
bool ApplyAdsScriptCommand(const std::vector<std::string>& i_Words, std::string& o_Error);

}  // namespace app
