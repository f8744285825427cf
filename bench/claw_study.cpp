// The claw machine's catch rate at every carriage stop, for a careful player (the claw has
// stopped swinging) and a careless one (catches the moment the carriage stops), with 95 %
// intervals (Wilson). The summary counts the plays where an egg lay under the carriage: any
// uncovered egg, an egg of the bottom row, a loose egg on top of the heap.
//   build/claw_study [plays per stop and player, default 8] [processes, default 4] [--csv FILE]
//                    [--assets DIR]  (another assets folder, to try other figures)
// The csv has one line per stop (x, careful plays, catches, careless plays, catches) for
// scripts/plot-claw-study.sh.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ClawRun.h"

namespace {

constexpr int k_Stops = 25;
constexpr float k_FirstStop = -2.4f;
constexpr float k_StopSpacing = 0.2f;

// What one process found: per stop and player the plays and the catches, and the same for the
// plays over an egg of each kind (1 bottom row, 2 on top).
struct Tally {
    int stop[k_Stops][2][2] = {};
    int under[3][2][2] = {};
    // Plays aimed at an uncovered egg picked at random: by kind (1, 2), player, plays/catches.
    int aimed[3][2][2] = {};
};

struct Rate {
    int plays = 0, catches = 0;
};

// Wilson score interval at 95 %.
void interval(Rate i_Rate, double& o_Low, double& o_High) {
    if (i_Rate.plays == 0) {
        o_Low = 0;
        o_High = 1;
        return;
    }
    const double z = 1.959964, n = i_Rate.plays, p = i_Rate.catches / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    o_Low = std::max(0.0, centre - half);
    o_High = std::min(1.0, centre + half);
}

std::string shown(Rate i_Rate) {
    double low = 0, high = 1;
    interval(i_Rate, low, high);
    char text[96];
    std::snprintf(text, sizeof text, "%3.0f%% [%3.0f-%3.0f] %4d/%-4d", i_Rate.plays ? 100.0 * i_Rate.catches / i_Rate.plays : 0.0, 100 * low,
                  100 * high, i_Rate.catches, i_Rate.plays);
    return text;
}

std::string s_Assets = MERGE_ASSETS_DIR;

void run(int i_Job, int i_Jobs, int i_Trials, Tally& o_Tally) {
    const auto dir = std::filesystem::temp_directory_path() / ("merge-game-claw-study-" + std::to_string(getpid()));
    claw_run::Machine machine(dir.string(), 11 + static_cast<uint64_t>(i_Job), s_Assets);
    for (int s = i_Job; s < k_Stops; s += i_Jobs) {
        const float x = k_FirstStop + k_StopSpacing * static_cast<float>(s);
        for (int t = 0; t < i_Trials; ++t) {
            for (int player = 0; player < 2; ++player) {
                machine.openAndPlay();
                const int under = machine.eggUnder(x);
                const bool caught = machine.catchAt(x, player == 0 ? 2.f : 0.f) == 1;
                ++o_Tally.stop[s][player][0];
                o_Tally.stop[s][player][1] += caught;
                ++o_Tally.under[under][player][0];
                o_Tally.under[under][player][1] += caught;
            }
        }
    }
    // The player who aims: stops over an uncovered egg of the fresh heap.
    std::mt19937 pick(static_cast<uint32_t>(97 + i_Job));
    const int aimedPlays = (i_Trials * k_Stops + i_Jobs - 1) / i_Jobs;
    for (int t = 0; t < aimedPlays; ++t) {
        for (int player = 0; player < 2; ++player) {
            machine.openAndPlay();
            const auto eggs = machine.uncoveredEggs();
            if (eggs.empty()) continue;
            const auto [x, kind] = eggs[std::uniform_int_distribution<size_t>(0, eggs.size() - 1)(pick)];
            const bool caught = machine.catchAt(x, player == 0 ? 2.f : 0.f) == 1;
            ++o_Tally.aimed[kind][player][0];
            o_Tally.aimed[kind][player][1] += caught;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int trials = 8, jobs = 4;
    std::string csv;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--csv") == 0 && i + 1 < argc)
            csv = argv[++i];
        else if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc)
            s_Assets = argv[++i];
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    if (!numbers.empty()) trials = std::max(1, numbers[0]);
    if (numbers.size() > 1) jobs = std::clamp(numbers[1], 1, k_Stops);

    // One process a share of the stops, each with a game of its own.
    std::vector<std::pair<pid_t, int>> children;
    for (int j = 0; j < jobs; ++j) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeEnds[0]);
            Tally tally;
            run(j, jobs, trials, tally);
            const char* bytes = reinterpret_cast<const char*>(&tally);
            for (size_t done = 0; done < sizeof tally;) {
                const ssize_t n = write(pipeEnds[1], bytes + done, sizeof tally - done);
                if (n <= 0) _exit(1);
                done += static_cast<size_t>(n);
            }
            _exit(0);
        }
        close(pipeEnds[1]);
        children.emplace_back(pid, pipeEnds[0]);
    }
    Tally all;
    for (auto [pid, fd] : children) {
        Tally part;
        char* bytes = reinterpret_cast<char*>(&part);
        size_t got = 0;
        for (ssize_t n; got < sizeof part && (n = read(fd, bytes + got, sizeof part - got)) > 0;) got += static_cast<size_t>(n);
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got != sizeof part || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "claw_study: a study process failed\n");
            return 1;
        }
        for (int s = 0; s < k_Stops; ++s)
            for (int p = 0; p < 2; ++p)
                for (int k = 0; k < 2; ++k) all.stop[s][p][k] += part.stop[s][p][k];
        for (int u = 0; u < 3; ++u)
            for (int p = 0; p < 2; ++p)
                for (int k = 0; k < 2; ++k) {
                    all.under[u][p][k] += part.under[u][p][k];
                    all.aimed[u][p][k] += part.aimed[u][p][k];
                }
    }

    std::printf("carriage x | careful (settled 2 s)        | careless (no wait)\n");
    std::ofstream out;
    if (!csv.empty()) {
        out.open(csv);
        out << "x,careful_plays,careful_catches,careless_plays,careless_catches\n";
    }
    Rate total[2];
    for (int s = 0; s < k_Stops; ++s) {
        const float x = k_FirstStop + k_StopSpacing * static_cast<float>(s);
        const Rate careful{all.stop[s][0][0], all.stop[s][0][1]}, careless{all.stop[s][1][0], all.stop[s][1][1]};
        for (int p = 0; p < 2; ++p) {
            total[p].plays += all.stop[s][p][0];
            total[p].catches += all.stop[s][p][1];
        }
        std::printf("%+9.1f  | %s | %s\n", x, shown(careful).c_str(), shown(careless).c_str());
        if (out) out << x << ',' << careful.plays << ',' << careful.catches << ',' << careless.plays << ',' << careless.catches << '\n';
    }
    // Plays at the stops that lay over an egg, and plays aimed at an egg, together.
    auto aimed = [&all](int i_Player, bool i_Bottom, bool i_Top) {
        Rate r;
        for (int kind : {1, 2}) {
            if ((kind == 1 && !i_Bottom) || (kind == 2 && !i_Top)) continue;
            r.plays += all.under[kind][i_Player][0] + all.aimed[kind][i_Player][0];
            r.catches += all.under[kind][i_Player][1] + all.aimed[kind][i_Player][1];
        }
        return r;
    };
    std::printf("every stop | %s | %s\n", shown(total[0]).c_str(), shown(total[1]).c_str());
    std::printf("over an egg| %s | %s\n", shown(aimed(0, true, true)).c_str(), shown(aimed(1, true, true)).c_str());
    std::printf("bottom row | %s | %s\n", shown(aimed(0, true, false)).c_str(), shown(aimed(1, true, false)).c_str());
    std::printf("on the top | %s | %s\n", shown(aimed(0, false, true)).c_str(), shown(aimed(1, false, true)).c_str());
    return 0;
}
