// One headless frame of the engine with many animated sprites: scheduler, actions, transforms and
// quad submission with batching. Reports time per frame for 10,000 and 20,000 sprites.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"

using namespace eng;

namespace {

RefPtr<Scene> buildScene(int count) {
    Director* d = Director::getInstance();
    d->reset();
    std::vector<std::uint8_t> pixels(64 * 64 * 4, 255);
    auto image = Image::createWithRGBA(64, 64, std::move(pixels));
    Texture2D* atlas = d->getTextureCache()->addImage(*image, "bench-atlas");
    auto scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        auto s = Sprite::createWithTexture(atlas, Rect{static_cast<float>(i % 4) * 16, 0, 16, 16});
        s->setPosition(static_cast<float>(i % 1366), static_cast<float>((i * 7) % 768));
        auto cycle = Sequence::create({MoveBy::create(0.5f, Vec2{20, 10}), RotateBy::create(0.5f, 90),
                                       MoveBy::create(0.5f, Vec2{-20, -10})});
        s->runAction(RepeatForever::create(cycle.get()).get());
        scene->addChild(s.get());
    }
    d->runWithScene(scene.get());
    d->mainLoop(0);
    return scene;
}

void BM_EngineFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto scene = buildScene(count);
    Director* d = Director::getInstance();
    for (auto _ : state) d->mainLoop(1.0f / 60);
    const auto& stats = d->getRenderer()->getLastFrameStats();
    state.counters["sprites"] = count;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["perSprite"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    d->reset();
}

}  // namespace

BENCHMARK(BM_EngineFrame)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(15000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

BENCHMARK_MAIN();
