// The claw machine's catch rate per carriage position, for a careful player (the claw has
// stopped swinging) and a careless one (catch at once after moving).
//   build/claw_study [trials per position, default 8]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ClawRun.h"

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const auto dir = std::filesystem::temp_directory_path() / "merge-game-claw-study";
    claw_run::Machine machine(dir.string(), 11, MERGE_ASSETS_DIR);
    std::printf("carriage x | careful (settled 2 s)   | careless (no wait)\n");
    int totalCareful = 0, totalCareless = 0, count = 0;
    for (int step = 0; step <= 28; ++step) {
        // The carriage moves 1/6 of a unit a frame: these are the places a player can stop at.
        const float x = -2.4f + static_cast<float>(step) / 6.f;
        int careful = 0, careless = 0;
        for (int t = 0; t < trials; ++t) {
            machine.openAndPlay();
            careful += machine.catchAt(x, 2.f) == 1;
            machine.openAndPlay();
            // Careless: comes from the far side at full speed.
            machine.motor().Move(0);
            careless += machine.catchAt(x, 0.f) == 1;
        }
        totalCareful += careful;
        totalCareless += careless;
        count += trials;
        std::printf("%+9.1f  | %3d%%  (%d/%d)          | %3d%%  (%d/%d)\n", x, 100 * careful / trials, careful, trials, 100 * careless / trials,
                    careless, trials);
    }
    std::printf("all        | %3d%%                    | %3d%%\n", 100 * totalCareful / count, 100 * totalCareless / count);
    return 0;
}
