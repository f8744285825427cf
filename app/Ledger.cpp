/*
 * Prints the rewards recorded in a data folder's settings, newest last, without starting the game,
 * and returns 1 when there is no settings file to read.
 */
#include "app/Ledger.h"

#include <filesystem>
#include <iostream>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/frame/Grant.h"

namespace app {

int printLedger(const Options& i_Options) {
    const std::string dir = i_Options.dataDir.empty() ? engine::SettingsStore::defaultDataDir("merge-game") : i_Options.dataDir;
    std::error_code error;
    // Checked before the store is opened, so a folder without settings ends here. A failed lookup
    // also gives false and counts as no file.
    if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / "settings.db", error)) {
        std::cerr << "merge-game: no settings in " << engine::Log::printable(dir) << "; nothing has been paid there\n";
        return 1;
    }
    auto store = engine::SettingsStore::open(dir);
    const auto rows = VarnokSDKSlim::Grant::Ledger(*store);
    std::cout << "Rewards paid in " << dir << " (newest last, at most " << VarnokSDKSlim::Grant::k_LedgerCapacity << "):\n";
    if (rows.empty()) std::cout << "  none\n";
    std::cout << VarnokSDKSlim::Grant::FormatLedger(rows);
    return 0;
}

}  // namespace app
