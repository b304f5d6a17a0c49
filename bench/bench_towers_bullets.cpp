// A late survival step on the largest shipped level (map2): 2,000 creeps of high health spread
// along the routes, 100 towers of the shipped kinds and levels beside the roads, and 500 bullets
// in flight (topped up between steps, outside the timing, with slow steering bullets of their
// own). Target: at most 1 ms per step on one core.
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
#include "game/TowersInfo.h"
#include "game/gameboard.h"
#include "game/unit/Bullet.h"

namespace {

// The constructor saves this as ini/units/bench_slow_bullet.xml in the bench folder. The template
// it names is not written there, so it has to come from the resources directory, the second search
// path.
const char* const kBullet = R"(<bullet template="ini/units/bullet_base.xml" trajectory="line" steering="yes"
    velocity="30" radius="4"/>)";

constexpr int kCreeps = 2000;
constexpr int kTowers = 100;
constexpr int kBullets = 500;

class Battle {
public:
    // The order matters: the bullet file and search paths come before anything is loaded, and the
    // board has its field and seed before loadLevel. The fixed seeds, 5 and 42, keep the setup
    // repeatable.
    Battle() {
        _folder.write("ini/units/bench_slow_bullet.xml", kBullet);
        eng::FileUtils::getInstance()->setSearchPaths({_folder.path().string(), VORLANE_RESOURCES_DIR});
        Config::shared().loadFromText("<config><isometricValue>1.33</isometricValue></config>");
        field = HeadlessField::create();
        board = GameBoard::create();
        board->setField(field.ptr());
        board->setSeed(5);
        board->loadLevel(2, GameMode::survival);
        std::mt19937 random(42);
        creeps = spreadCreeps(*board, kCreeps, random);
        // Twenty minutes in: creeps are strong.
        for (const Unit::Pointer& creep : creeps) creep->setRate(200);
        const int routes = static_cast<int>(board->getCreepsRoutes().size());
        const std::vector<std::string> towers = sxTowersInfo::shared().kinds();
        for (int t = 0; t < kTowers; ++t) {
            const TripleRoute& route = board->getCreepsRoutes()[static_cast<size_t>(t) % routes];
            // Takes a random point of the route's main line and shifts it by 50 in y, so the tower
            // stands beside the road.
            const eng::Vec2 at = route.main[random() % route.main.size()] + eng::Vec2(0, 50);
            // Kinds rotate through the list while levels cycle 1, 2, 3: t = 0 gives level 1, t = 2
            // level 3, t = 3 level 1 again.
            auto tower =
                board->buildTower(towers[static_cast<size_t>(t) % towers.size()], 1 + t % 3, nullptr);
            tower->getMover().setLocation(at);
            board->addUnit(tower);
            shooters.push_back(tower);
        }
        board->update(GameBoard::kStep);
    }
    // Runs before any member is destroyed, so the board is cleared while the field, the unit lists
    // and the bench folder still exist.
    ~Battle() { board->clear(); }

    // Bullets in flight back to kBullets, each from a tower at a creep.
    void topUp() {
        int flying = 0;
        for (const auto& unit : board->getUnits())
            flying += dynamic_cast<const Bullet*>(unit.ptr()) != nullptr;
        // Bullets fired by the towers count too, so 460 in flight means 40 more attempts. The
        // counter rises even when create returns null, so the loop ends in any case.
        for (; flying < kBullets; ++flying) {
            // _next carries on between calls, spreading the shots: with 100 shooters and 2,000
            // creeps, shot 150 goes from shooter 50 to creep 1050.
            Unit* shooter = shooters[_next % shooters.size()].ptr();
            Unit* target = creeps[(_next * 7) % creeps.size()].ptr();
            ++_next;
            auto bullet = Bullet::create(board.ptr(), "ini/units/bench_slow_bullet.xml", shooter, target, 0,
                                         shooter->getPosition());
            if (bullet) board->addUnit(bullet);
        }
    }
    int bullets() const {
        int n = 0;
        for (const auto& unit : board->getUnits()) n += dynamic_cast<const Bullet*>(unit.ptr()) != nullptr;
        return n;
    }

    sx::IntrusivePtr<HeadlessField> field;
    sx::IntrusivePtr<GameBoard> board;
    std::vector<Unit::Pointer> creeps, shooters;

private:
    BenchFolder _folder{"towers_bullets"};
    size_t _next = 0;
};

void BM_SurvivalStepWithBullets(benchmark::State& state) {
    eng::Director::getInstance()->reset();
    eng::setLogSink([](const std::string&) {});
    Battle battle;
    double total = 0;
    long iterations = 0;
    int bullets = 0;
    for (auto _ : state) {
        battle.topUp();
        // Counted after the top-up and before the clock starts, so neither scan adds to the step
        // time.
        bullets += battle.bullets();
        const auto t0 = std::chrono::steady_clock::now();
        battle.board->update(GameBoard::kStep);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        total += s;
        ++iterations;
        state.SetIterationTime(s);
    }
    const double n = static_cast<double>(iterations);
    state.counters["step_ms"] = total / n * 1000;
    state.counters["bullets_in_flight"] = bullets / n;
    state.counters["units"] = static_cast<double>(battle.board->getUnits().size());
    eng::setLogSink(nullptr);
}
// UseManualTime makes the benchmark report the time given to SetIterationTime, and the fixed count
// runs the battle through the same 600 steps each time.
BENCHMARK(BM_SurvivalStepWithBullets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
