// What the cash-out client costs the main thread: the per-frame poll, the signature, the
// configuration parse and one pop-rule decision.
#include <benchmark/benchmark.h>

#include "engine/services/WebRequests.h"
#include "game/cashout_client/QxLog.h"
#include "game/cashout_client/QxPopManager.h"
#include "game/cashout_client/QxWire.h"

namespace {

// Builds the configuration text that both the parse and the pop-decision benchmarks use: six items
// and eight pop rules.
std::string configText() {
    std::string items, rules;
    // Item values climb in steps of 500, from 500 for g0 to 3000 for g5. The comma goes before
    // every item but the first, which keeps the array valid JSON.
    for (int i = 0; i < 6; ++i)
        items += std::string(i ? "," : "") + R"({"name":"g)" + std::to_string(i) + R"(","value":")" + std::to_string(500 * (i + 1)) +
                 R"(","item_conditions":[{"name":"active_day","param":2,"text_id":"t","op":"moreThan"}]})";
    // The rules differ only in their event name.
    for (const char* e : {"PassLevel", "LevelUp", "Combo", "FlyPP", "DailyClaim", "Gocha", "Progresspp", "Task"})
        rules += std::string(rules.empty() ? "" : ",") + R"({"name":"event_with_interval","style":"levitate","pick_condition":"ad","param":"1","event":")" +
                 e + R"("})";
    return R"({"state":{"code":0},"data":{"items":[)" + items + R"(],"pop_rules":[)" + rules +
           R"(],"cash_rule":{"name":"cost_total","params":["0,0.5,1.5","100,0.3,1","150,0.1,0.5"]},"global_config":{"config_version":"b"}}})";
}

void BM_WebRequestsIdlePoll(benchmark::State& state) {
    // No request is started, so the loop times a poll that has nothing to deliver.
    auto requests = engine::WebRequests::createPlatform();
    for (auto _ : state) requests->poll();
}
BENCHMARK(BM_WebRequestsIdlePoll);

void BM_SignConfigRequest(benchmark::State& state) {
    const std::string body(400, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(QxNS::QxWire::Sign(body, "abcdefghijklmnopqr"));
}
BENCHMARK(BM_SignConfigRequest);

void BM_ParseConfiguration(benchmark::State& state) {
    const std::string text = configText();
    for (auto _ : state) benchmark::DoNotOptimize(QxNS::QxWire::ParseConfig(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseConfiguration);

void BM_PopDecision(benchmark::State& state) {
    QxNS::QxPopContext context;
    context.cashBalance = [] { return 1200; };
    context.todayCollectCount = [] { return 0; };
    // Returning the lower bound takes chance out of the decision, so iterations do not differ by a
    // random draw.
    context.randomRange = [](int i_Min, int) { return i_Min; };
    // The parse result is dereferenced at once, so configText() must stay a text that ParseConfig
    // accepts.
    QxNS::QxPopManager manager(*QxNS::QxWire::ParseConfig(configText()), context);
    // Holds whether logging was on before the run, so that the same setting can be put back after
    // the loop.
    bool quiet = QxNS::QxLog::IsEnabled();
    QxNS::QxLog::SetEnabled(false);
    // The same manager answers every iteration, so anything it remembers between calls carries
    // over.
    for (auto _ : state) benchmark::DoNotOptimize(manager.CanShow("LevelUp"));
    QxNS::QxLog::SetEnabled(quiet);
}
BENCHMARK(BM_PopDecision);

}  // namespace
