// The claw machine's catch rate per carriage position, for a careful player (the claw has
// stopped swinging) and a careless one (catch at once after moving). The last lines count only
// the plays where an egg lay under the carriage (the player who aims well): any uncovered egg,
// and a loose egg on top of the heap.
//   build/claw_study [trials per position, default 8]
#include <algorithm>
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
    // [0] over any uncovered egg, [1] over a loose egg on top; careful / careless, plays / catches.
    int aimed[2][2][2] = {};
    auto tally = [&aimed](int i_Under, int i_Player, bool i_Caught) {
        for (int k = 0; k < 2; ++k) {
            if (i_Under <= k) continue;
            ++aimed[k][i_Player][0];
            aimed[k][i_Player][1] += i_Caught;
        }
    };
    for (int step = 0; step <= 28; ++step) {
        // The carriage moves 1/6 of a unit a frame: these are the places a player can stop at.
        const float x = -2.4f + static_cast<float>(step) / 6.f;
        int careful = 0, careless = 0;
        for (int t = 0; t < trials; ++t) {
            machine.openAndPlay();
            int under = machine.eggUnder(x);
            const bool caught = machine.catchAt(x, 2.f) == 1;
            careful += caught;
            tally(under, 0, caught);
            machine.openAndPlay();
            // Careless: comes from the far side at full speed.
            machine.motor().Move(0);
            under = machine.eggUnder(x);
            const bool lucky = machine.catchAt(x, 0.f) == 1;
            careless += lucky;
            tally(under, 1, lucky);
        }
        totalCareful += careful;
        totalCareless += careless;
        count += trials;
        std::printf("%+9.1f  | %3d%%  (%d/%d)          | %3d%%  (%d/%d)\n", x, 100 * careful / trials, careful, trials, 100 * careless / trials,
                    careless, trials);
    }
    std::printf("all        | %3d%%                    | %3d%%\n", 100 * totalCareful / count, 100 * totalCareless / count);
    const char* names[2] = {"over an egg", "on the top "};
    for (int k = 0; k < 2; ++k) {
        const auto& a = aimed[k];
        std::printf("%s| %3d%%  (%d/%d)          | %3d%%  (%d/%d)\n", names[k], 100 * a[0][1] / std::max(1, a[0][0]), a[0][1], a[0][0],
                    100 * a[1][1] / std::max(1, a[1][0]), a[1][1], a[1][0]);
    }
    return 0;
}
