// One headless frame of the engine with many sprites: scheduler, actions, transforms and quad
// submission with batching. Each size runs with and without an action per sprite
// (RepeatForever(Sequence(MoveBy, RotateBy, MoveBy))), and reports the time per frame and per
// sprite, and the heap allocations (count and bytes) that starting a sprite's action makes and
// that a frame makes in the steady state.
//
// Bytes touched per sprite and frame come from a cache simulation of the frame alone (misses
// times 64 bytes, over sprites times the frames run), e.g.
//   valgrind --tool=callgrind --cache-sim=yes --toggle-collect='eng::Director::mainLoop*'
//     build/bench/bench_engine_frame --benchmark_filter='/50000/1$' --benchmark_min_time=0
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"

namespace {
std::atomic<std::size_t> g_allocations{0}, g_allocatedBytes{0};
}  // namespace

// Counts every heap allocation of the process; the figures are differences around what is measured.
// (The compiler cannot see that the replaced pair below matches.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace eng;

namespace {

struct Heap {
    std::size_t allocations = g_allocations.load(), bytes = g_allocatedBytes.load();
};

struct Built {
    RefPtr<Scene> scene;
    double allocationsPerAction = 0, bytesPerAction = 0;
};

Built buildScene(int count, bool actions) {
    Director* d = Director::getInstance();
    d->reset();
    std::vector<std::uint8_t> pixels(64 * 64 * 4, 255);
    auto image = Image::createWithRGBA(64, 64, std::move(pixels));
    Texture2D* atlas = d->getTextureCache()->addImage(*image, "bench-atlas");
    Built built{Scene::create()};
    std::size_t allocations = 0, bytes = 0;
    for (int i = 0; i < count; ++i) {
        auto s = Sprite::createWithTexture(atlas, Rect{static_cast<float>(i % 4) * 16, 0, 16, 16});
        s->setPosition(static_cast<float>(i % 1366), static_cast<float>((i * 7) % 768));
        built.scene->addChild(s.get());
        if (!actions) continue;
        const Heap before;
        auto cycle = Sequence::create({MoveBy::create(0.5f, Vec2{20, 10}), RotateBy::create(0.5f, 90),
                                       MoveBy::create(0.5f, Vec2{-20, -10})});
        s->runAction(RepeatForever::create(cycle.get()).get());
        const Heap after;
        allocations += after.allocations - before.allocations;
        bytes += after.bytes - before.bytes;
    }
    if (actions) {
        built.allocationsPerAction = static_cast<double>(allocations) / count;
        built.bytesPerAction = static_cast<double>(bytes) / count;
    }
    d->runWithScene(built.scene.get());
    // Past the scene change and the first steps: the steady state.
    for (int i = 0; i < 3; ++i) d->mainLoop(1.0f / 60);
    return built;
}

void BM_EngineFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool actions = state.range(1) != 0;
    Built built = buildScene(count, actions);
    Director* d = Director::getInstance();
    const Heap before;
    std::size_t frames = 0;
    for (auto _ : state) {
        d->mainLoop(1.0f / 60);
        ++frames;
    }
    const Heap after;
    const auto& stats = d->getRenderer()->getLastFrameStats();
    state.counters["sprites"] = count;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["perSprite"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocsPerAction"] = built.allocationsPerAction;
    state.counters["heapBytesPerAction"] = built.bytesPerAction;
    state.counters["allocsPerFrame"] = static_cast<double>(after.allocations - before.allocations) / frames;
    d->reset();
}

}  // namespace

BENCHMARK(BM_EngineFrame)
    ->ArgNames({"sprites", "actions"})
    ->ArgsProduct({{1000, 10000, 20000, 50000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

BENCHMARK_MAIN();
