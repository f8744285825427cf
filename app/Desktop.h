#pragma once
#include "app/Options.h"

namespace app {

// Opens the game in a desktop window (mouse as touch) and runs it until the window closes.
int runDesktop(const Options& i_Options);

}  // namespace app
