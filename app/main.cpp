/*
 * Turns the command line into options and starts at most one run mode, whose return value becomes
 * the exit code. A parse failure prints the error and usage to stderr and returns 2, while help
 * goes to stdout and returns 0. The mode checks are ordered: ledger wins over compare, then join,
 * then simulation.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/Desktop.h"
#include "app/Headless.h"
#include "app/Ledger.h"
#include "app/Options.h"
#include "app/Simulate.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        std::cerr << "merge-game: " << engine::Log::printable(error) << "\n\n" << app::usageText();
        return 2;
    }
    if (options->help) {
        std::cout << app::usageText();
        return 0;
    }
    if (options->ledger) return app::printLedger(*options);
    if (!options->compare.empty()) return app::runCompare(*options);
    if (!options->join.empty()) return app::runJoin(*options);
    if (options->simulate > 0 || options->players > 0) return app::runSimulation(*options);
    options->fastExit = true;
    return options->headless ? app::runHeadless(*options) : app::runDesktop(*options);
}
