#pragma once
// merge-game --ledger: the rewards paid, read from a data folder, so that "I was not paid" can be
// answered from the player's own files.
#include "app/Options.h"

namespace app {

// Prints the ledger of the data folder to standard output; 0, or 1 when there is no folder.
int printLedger(const Options& i_Options);

}  // namespace app
