// Cost of settings writes and reads. Writes commit one by one, so the write figures are per
// durability level: CrashSafe (WAL + synchronous=NORMAL) and PowerSafe (WAL + synchronous=FULL).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/services/SettingsStore.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

constexpr int k_Count = 10'000;

struct TempDir {
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bench-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        path = pattern;
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

const std::vector<std::string>& keys() {
    static const std::vector<std::string> s_Keys = [] {
        std::vector<std::string> out;
        for (int i = 0; i < k_Count; ++i) {
            out.push_back("level." + std::to_string(i) + ".bestScore");
        }
        return out;
    }();
    return s_Keys;
}

SettingsStore::Durability durabilityOf(const benchmark::State& i_State) {
    return i_State.range(0) == 0 ? SettingsStore::Durability::CrashSafe : SettingsStore::Durability::PowerSafe;
}

void labelDurability(benchmark::State& io_State) {
    io_State.SetLabel(io_State.range(0) == 0 ? "CrashSafe(NORMAL)" : "PowerSafe(FULL)");
}

// 10,000 setInt calls on distinct keys, each committing on its own.
void BM_SetInt10k(benchmark::State& io_State) {
    TempDir dir;
    auto store = SettingsStore::open(dir.path.string(), durabilityOf(io_State));
    int round = 0;
    for (auto _ : io_State) {
        for (int i = 0; i < k_Count; ++i) {
            store->setInt(keys()[static_cast<size_t>(i)], i + round);
        }
        ++round;
    }
    io_State.SetItemsProcessed(io_State.iterations() * k_Count);
    labelDurability(io_State);
}
BENCHMARK(BM_SetInt10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One setInt followed by save(), the cost of forcing a write to disk at a pause point.
void BM_SetIntThenSave(benchmark::State& io_State) {
    TempDir dir;
    auto store = SettingsStore::open(dir.path.string());
    int i = 0;
    for (auto _ : io_State) {
        store->setInt("level.1.bestScore", ++i);
        store->save();
    }
}
BENCHMARK(BM_SetIntThenSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 10,000 getInt calls on stored keys (served from memory).
void BM_GetInt10k(benchmark::State& io_State) {
    TempDir dir;
    auto store = SettingsStore::open(dir.path.string());
    for (int i = 0; i < k_Count; ++i) {
        store->setInt(keys()[static_cast<size_t>(i)], i);
    }
    for (auto _ : io_State) {
        long long sum = 0;
        for (int i = 0; i < k_Count; ++i) {
            sum += store->getInt(keys()[static_cast<size_t>(i)]);
        }
        benchmark::DoNotOptimize(sum);
    }
    io_State.SetItemsProcessed(io_State.iterations() * k_Count);
}
BENCHMARK(BM_GetInt10k)->Unit(benchmark::kMicrosecond);

// Opening a store that already holds 10,000 values (load into the cache at start-up).
void BM_Open10k(benchmark::State& io_State) {
    TempDir dir;
    {
        auto store = SettingsStore::open(dir.path.string());
        for (int i = 0; i < k_Count; ++i) {
            store->setInt(keys()[static_cast<size_t>(i)], i);
        }
    }
    for (auto _ : io_State) {
        auto store = SettingsStore::open(dir.path.string());
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_Open10k)->Unit(benchmark::kMillisecond);

} // namespace
