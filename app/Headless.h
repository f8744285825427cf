#pragma once
#include "app/Options.h"

namespace app {

// Runs the game without a window: fixed frame duration, optional replay script, trace and
// screenshot. Returns the process exit status.
int runHeadless(const Options& i_Options);

}  // namespace app
