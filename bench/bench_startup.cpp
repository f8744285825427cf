// Start-up, side by side in one run: the game's window to its first presented frame against the
// plain SDL program that opens the same window and presents once, and the headless start of one
// frame. Each is a fresh process, timed from launch to exit. Window rows need a display (run under
// xvfb-run on a machine without one); without it they are skipped.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string k_Game = MERGE_GAME_BINARY;
const std::string k_Baseline = SDL_BASELINE_BINARY;

// Wall time of one run of the command, or a negative value when it could not run; its peak
// resident memory in megabytes goes to o_PeakMb.
double runOnce(const std::vector<std::string>& i_Args, double* o_PeakMb = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : i_Args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (!std::getenv("BENCH_VERBOSE")) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (o_PeakMb) *o_PeakMb = double(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void timeProcess(benchmark::State& i_State, const std::vector<std::string>& i_Args, bool i_NeedsDisplay) {
    if (i_NeedsDisplay && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        i_State.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    double peak = 0;
    for (auto _ : i_State) {
        double runPeak = 0;
        const double ms = runOnce(i_Args, &runPeak);
        if (ms < 0) {
            i_State.SkipWithError("the program failed");
            return;
        }
        peak = std::max(peak, runPeak);
        i_State.SetIterationTime(ms / 1000.0);
    }
    i_State.counters["peak_MB"] = peak;
}

std::string dataDir() {
    const auto dir = std::filesystem::temp_directory_path() / "merge-game-bench-start";
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_WindowStart_Game(benchmark::State& s) { timeProcess(s, {k_Game, "--window-frames", "1", "--data-dir", dataDir()}, true); }
void BM_WindowStart_SdlBaseline(benchmark::State& s) { timeProcess(s, {k_Baseline}, true); }
// A later launch (the data folder of the runs before): the promotion panel shows its clip.
void BM_HeadlessStart(benchmark::State& s) { timeProcess(s, {k_Game, "--headless", "--frames", "1", "--data-dir", dataDir()}, false); }
// A first launch, each in a data folder of its own, against the SDL program on its dummy driver.
void BM_HeadlessStart_FirstLaunch(benchmark::State& s) {
    const auto root = std::filesystem::temp_directory_path() / ("merge-game-bench-first-" + std::to_string(getpid()));
    int run = 0;
    std::vector<std::string> args = {k_Game, "--headless", "--frames", "1", "--data-dir", ""};
    double peak = 0;
    for (auto _ : s) {
        args.back() = (root / std::to_string(run++)).string();
        double runPeak = 0;
        const double ms = runOnce(args, &runPeak);
        if (ms < 0) {
            s.SkipWithError("the program failed");
            break;
        }
        peak = std::max(peak, runPeak);
        s.SetIterationTime(ms / 1000.0);
    }
    s.counters["peak_MB"] = peak;
    std::filesystem::remove_all(root);
}
void BM_HeadlessStart_SdlDummy(benchmark::State& s) { timeProcess(s, {"/usr/bin/env", "SDL_VIDEODRIVER=dummy", k_Baseline}, false); }
// Memory with the game running: the window held open for three seconds of the welcome screen's
// animation, against the plain SDL program's peak.
void BM_WindowAtPlay_Game(benchmark::State& s) { timeProcess(s, {k_Game, "--window-frames", "180", "--data-dir", dataDir()}, true); }
BENCHMARK(BM_WindowAtPlay_Game)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowStart_Game)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WindowStart_SdlBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HeadlessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HeadlessStart_FirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HeadlessStart_SdlDummy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
