// The battle runner's speed on the largest shipped level: simulated seconds per real second of a
// whole battle played headless (the target is at least 200). Normal mode plays to its end;
// survival is stopped after 10 simulated minutes.
#include <benchmark/benchmark.h>

#include "BattleRun.h"
#include "BenchFolder.h"
#include "Config.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"

namespace {

void BM_BattleRunner(benchmark::State& state) {
    const BenchFolder folder("battlerun");
    eng::setLogSink([](const std::string&) {});
    eng::Director::getInstance()->setClock(std::make_unique<eng::ManualClock>());
    auto* files = eng::FileUtils::getInstance();
    files->setSearchPaths({VORLANE_RESOURCES_DIR});
    files->setWritablePath(folder.path().string());
    Config::shared();

    battlerun::Options options;
    options.scenario.level = 2;
    options.scenario.mode = static_cast<GameMode>(state.range(0));
    options.maxSeconds = 600;
    double simulated = 0, real = 0;
    for (auto _ : state) {
        const battlerun::Result result = battlerun::run(options);
        simulated += result.simulatedSeconds;
        real += result.realSeconds;
        state.SetIterationTime(result.realSeconds);
        ++options.scenario.seed;
    }
    state.counters["simulated_s_per_real_s"] = simulated / real;
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    eng::setLogSink(nullptr);
}

}  // namespace

BENCHMARK(BM_BattleRunner)
    ->Arg(static_cast<int>(GameMode::normal))
    ->Arg(static_cast<int>(GameMode::survival))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);

BENCHMARK_MAIN();
