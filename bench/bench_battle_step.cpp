// One step of a battle on the largest shipped level (map2): N creeps spread along its routes and
// 100 towers beside the roads that target them. BM_BattleStep times the whole step, and the
// target choice alone (the board's grid) as a counter; BM_TargetsByScan times the same choice by
// walking the units vector for every unit (brute force, what the grid must agree with). Target: a step at
// most 1 ms with 2,000 creeps, growing no worse than linearly in creeps (compare the per-creep counter across
// sizes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "BattleSetup.h"
#include "BenchFolder.h"
#include "Config.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "game/HeadlessField.h"
#include "game/gameboard.h"
#include "sx/ObjectFactory.h"

namespace {

const char* const kTower =
    R"(<bench_tower unittype="tower" radius="200" damage="0" allowtargets="earth,sky,sea">
  <machine_unit>
    <transitions>
      <sleep seetarget="readyfire"/><readyfire notarget="sleep"/><readyfire charge="charging"/>
      <charging ready="readyfire"/><charging notarget="sleep"/>
    </transitions>
    <params><state_readyfire charge_volume="2" delay="0.2"/><state_charging duration="0.6"/></params>
  </machine_unit>
</bench_tower>)";

class Battle {
public:
    explicit Battle(int creeps) {
        _folder.write("ini/units/bench_tower.xml", kTower);
        eng::FileUtils::getInstance()->setSearchPaths({_folder.path().string(), VORLANE_RESOURCES_DIR});
        Config::shared().loadFromText("<config><isometricValue>1.5</isometricValue></config>");
        field = HeadlessField::create();
        board = GameBoard::create();
        board->setField(field.ptr());
        board->setSeed(5);
        board->loadLevel(2, GameMode::normal);
        std::mt19937 random(42);
        spreadCreeps(*board, creeps, random);
        const int routes = static_cast<int>(board->getCreepsRoutes().size());
        // Towers beside the roads, at points of the main lines.
        for (int t = 0; t < 100; ++t) {
            const TripleRoute& route = board->getCreepsRoutes()[static_cast<size_t>(t) % routes];
            const eng::Vec2 at = route.main[random() % route.main.size()] + eng::Vec2(0, 50);
            auto tower = Unit::create(board.ptr(), "ini/units", "bench_tower.xml");
            tower->setMaxTargets(1 + t % 2);
            tower->getMover().setLocation(at);
            board->addUnit(tower);
        }
        board->update(GameBoard::kStep);
        if (board->isGameFinished()) std::fprintf(stderr, "the battle ended while being set up\n");
    }
    ~Battle() { board->clear(); }

    // The choice of every unit by the plain walk, handed over as the board would.
    void chooseByScan() {
        board->lockUnits();
        for (const auto& unit : board->getUnits())
            unit->capture_targets(board->chooseTargetsByScan(unit.ptr()));
        board->unlockUnits();
    }

    sx::IntrusivePtr<HeadlessField> field;
    sx::IntrusivePtr<GameBoard> board;

private:
    BenchFolder _folder{"battle"};
};

template <class F>
double millis(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_BattleStep(benchmark::State& state) {
    eng::Director::getInstance()->reset();
    eng::setLogSink([](const std::string&) {});
    const int creeps = static_cast<int>(state.range(0));
    Battle battle(creeps);
    double step = 0, grid = 0;
    long iterations = 0;
    for (auto _ : state) {
        const double s = millis([&] { battle.board->update(GameBoard::kStep); });
        grid += millis([&] { battle.board->refreshTargetsForTowers(); });
        step += s;
        ++iterations;
        state.SetIterationTime(s / 1000);
    }
    const double n = static_cast<double>(iterations);
    state.counters["creeps"] = static_cast<double>(battle.board->getUnits().size() - 100);
    state.counters["step_ms"] = step / n;
    state.counters["targets_grid_ms"] = grid / n;
    state.counters["step_ns_per_creep"] = step / n * 1e6 / creeps;
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_BattleStep)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The same choice by the plain walk of the units vector for every unit.
void BM_TargetsByScan(benchmark::State& state) {
    eng::Director::getInstance()->reset();
    eng::setLogSink([](const std::string&) {});
    Battle battle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.SetIterationTime(millis([&] { battle.chooseByScan(); }) / 1000);
    }
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_TargetsByScan)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
