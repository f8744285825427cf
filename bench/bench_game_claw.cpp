// One fixed physics step of the claw machine with every egg awake.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ClawRun.h"
#include "engine/physics/Physics2D.h"

static void BM_ClawPhysicsStep(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "merge-game-claw-bench";
    claw_run::Machine machine(dir.string(), 5, MERGE_ASSETS_DIR);
    // Must come before the eggs are collected and stepped: it opens the machine, starts a play and
    // lets the heap settle.
    machine.openAndPlay();
    auto* world = machine.screen().gameObject().getComponentInChildren<engine::PhysicsWorld2D>();
    std::vector<VN::Game::Meta::Gocha::GochaEggs*> eggs;
    machine.screen().gameObject().getComponentsInChildren(eggs);
    for (auto _ : state) {
        // Bodies at rest can fall asleep and make a step cheaper, so every one is woken before
        // each step. The waking is part of the measured time.
        for (auto* egg : eggs)
            if (auto* body = egg->Body.get()) body->wake();
        world->StepOnce();
    }
    state.counters["awake_bodies"] = world->awakeBodyCount();
}
BENCHMARK(BM_ClawPhysicsStep);
