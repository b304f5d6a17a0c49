// Drawing for real: 10,000 atlas sprites and 200-character labels through the offscreen OpenGL ES
// backend (SDL_VIDEODRIVER=offscreen, no display), with the headless device as the CPU-only
// reference for the sprite frame.
//
// With a software GL (llvmpipe) the GL calls rasterise on the CPU too, so the sprite frame is
// reported three ways: headless (scene build and submission alone), GL submit (mainLoop without
// waiting for the rasteriser; glFinish runs untimed between frames so frames do not queue up)
// and GL finished (mainLoop plus glFinish). The label cases time mainLoop the same way as GL submit.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/backend/GlRenderDevice.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/SdlBackend.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/Label.h"

using namespace eng;

namespace {

constexpr int kWidth = 1366, kHeight = 768;
constexpr int kSprites = 10000;
constexpr float kDt = 1.0f / 60;
const char* const kAtlas = "images/showcase/showcase.atlas";
const char* const kFrames[] = {"tower.png", "creep.png", "coin.png", "star.png", "tile.png", "ring.png"};

Director* director() {
    return Director::getInstance();
}

void cleanEngine() {
    director()->reset();
    FileUtils::getInstance()->setSearchPaths({VORLANE_RESOURCES_DIR});
    director()->getView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ShowAll);
}

// Resets before the switch: the shared sprite frames would otherwise keep textures of the device
// that goes away.
void install(std::unique_ptr<Backend> backend) {
    director()->reset();
    director()->setBackend(std::move(backend));
    cleanEngine();
}

void useHeadless() {
    install(std::make_unique<HeadlessBackend>(Size{kWidth, kHeight}));
}

// Installs the offscreen GL backend; false, with the benchmark marked as skipped, when it cannot
// open (no GL driver).
bool useOffscreenGl(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlBackend::Config c;
    c.width = kWidth;
    c.height = kHeight;
    c.vsync = false;
    auto backend = std::make_unique<SdlBackend>(c);
    if (!backend->isOpen()) {
        const std::string why = "offscreen OpenGL ES backend did not open: " + backend->getError();
        state.SkipWithError(why.c_str());
        return false;
    }
    install(std::move(backend));
    return true;
}

// Waits for the rasteriser; nothing to wait for headless (no GL context is current).
void finishDrawing() {
    if (director()->getRenderDevice()->drawsPixels()) glFinish();
}

std::uint64_t glDrawCalls() {
    auto* gl = dynamic_cast<GlRenderDevice*>(director()->getRenderDevice());
    return gl ? gl->getDrawCallCount() : 0;
}

// Sprites of mixed atlas frames scattered over the screen, each moving and turning for ever.
bool runSpriteScene(benchmark::State& state) {
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas)) {
        state.SkipWithError("the showcase atlas did not load");
        return false;
    }
    std::minstd_rand random(7);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight);
    auto scene = Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        auto s = Sprite::createWithSpriteFrameName(kFrames[i % std::size(kFrames)]);
        s->setPosition(x(random), y(random));
        auto cycle = Sequence::create({MoveBy::create(0.5f, Vec2{20, 10}), RotateBy::create(0.5f, 90),
                                       MoveBy::create(0.5f, Vec2{-20, -10})});
        s->runAction(RepeatForever::create(cycle.get()).get());
        scene->addChild(s.get());
    }
    director()->runWithScene(scene.get());
    director()->mainLoop(0);
    finishDrawing();
    return true;
}

void reportDrawCalls(benchmark::State& state, std::uint64_t glCallsBefore) {
    state.counters["drawCalls"] = director()->getRenderer()->getLastFrameStats().drawCalls;
    if (state.iterations() > 0 && glCallsBefore != glDrawCalls())
        state.counters["glDrawCalls"] =
            static_cast<double>(glDrawCalls() - glCallsBefore) / static_cast<double>(state.iterations());
}

void BM_SpriteFrameHeadless(benchmark::State& state) {
    useHeadless();
    if (!runSpriteScene(state)) return;
    for (auto _ : state) director()->mainLoop(kDt);
    reportDrawCalls(state, 0);
    state.counters["sprites"] = kSprites;
    cleanEngine();
}

// finished: whether the timed part waits for the rasteriser.
void BM_SpriteFrameGl(benchmark::State& state, bool finished) {
    if (!useOffscreenGl(state)) return;
    if (runSpriteScene(state)) {
        const std::uint64_t before = glDrawCalls();
        for (auto _ : state) {
            director()->mainLoop(kDt);
            if (!finished) state.PauseTiming();
            finishDrawing();
            if (!finished) state.ResumeTiming();
        }
        reportDrawCalls(state, before);
        state.counters["sprites"] = kSprites;
    }
    useHeadless();
}

// 200 characters that wrap into several lines at the label width.
const std::string kTextA =
    "Towers guard the lane while creeps march in from the north gate; each coin you earn buys an "
    "upgrade, and every star marks a wave you held without a single leak. Plan the maze, then duel "
    "at dusk again.";
const std::string kTextB =
    "Creeps swarm the lane from the east gate while the towers hold; each star you win opens a "
    "new map, and every coin spent on a ring tower slows the wave. Build the maze early and duel on, "
    "my old friend.";
constexpr float kLabelWidth = 420;

enum class Font { TrueType, Bitmap };

// TrueType: wrapped, outlined and shadowed. Bitmap: wrapped with a shadow (outlines are
// TrueType-only).
RefPtr<Label> makeLabel(Font font, const std::string& text) {
    RefPtr<Label> label;
    if (font == Font::TrueType) {
        label = Label::createWithTrueType(text, "fonts/DejaVuSans.ttf", 24, kLabelWidth);
        label->enableOutline({0, 0, 0, 255}, 2);
    } else {
        label = Label::createWithBitmapFont(text, "fonts/dejavu28.fnt", kLabelWidth);
    }
    label->enableShadow({0, 0, 0, 160}, {2, -2}, 2);
    label->setPosition(kWidth / 2.f, kHeight / 2.f);
    return label;
}

bool labelDrew(benchmark::State& state, Font font, const Label& label) {
    if (label.getString().size() != 200 || label.getLines().size() < 2) {
        state.SkipWithError("the label is not 200 characters over several lines");
        return false;
    }
    if (font == Font::TrueType ? label.getTexture() == nullptr : label.getBitmapFont() == nullptr) {
        state.SkipWithError("the label drew nothing (font missing?)");
        return false;
    }
    return true;
}

Scene* runEmptyScene() {
    auto scene = Scene::create();
    director()->runWithScene(scene.get());
    director()->mainLoop(0);
    return director()->getRunningScene();
}

// Create, lay out and draw the label's first frame (TrueType: rasterised and uploaded).
void BM_LabelFirstDraw(benchmark::State& state, Font font) {
    if (!useOffscreenGl(state)) return;
    Scene* scene = runEmptyScene();
    // Opens the font, so that the loop times the label and not the font cache.
    auto warm = makeLabel(font, kTextA);
    scene->addChild(warm.get());
    director()->mainLoop(0);
    const bool drew = labelDrew(state, font, *warm);
    warm->removeFromParent();
    warm = nullptr;
    if (drew) {
        const std::uint64_t before = glDrawCalls();
        for (auto _ : state) {
            auto label = makeLabel(font, kTextA);
            scene->addChild(label.get());
            director()->mainLoop(0);
            state.PauseTiming();
            label->removeFromParent();
            label = nullptr;
            finishDrawing();
            state.ResumeTiming();
        }
        reportDrawCalls(state, before);
    }
    useHeadless();
}

// A label already on screen changes its text and draws again.
void BM_LabelTextChange(benchmark::State& state, Font font) {
    if (!useOffscreenGl(state)) return;
    Scene* scene = runEmptyScene();
    {
        auto label = makeLabel(font, kTextA);
        scene->addChild(label.get());
        director()->mainLoop(0);
        if (labelDrew(state, font, *label)) {
            const std::uint64_t before = glDrawCalls();
            bool flip = false;
            for (auto _ : state) {
                label->setString((flip = !flip) ? kTextB : kTextA);
                director()->mainLoop(0);
                state.PauseTiming();
                finishDrawing();
                state.ResumeTiming();
            }
            reportDrawCalls(state, before);
        }
    }
    useHeadless();
}

}  // namespace

BENCHMARK(BM_SpriteFrameHeadless)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_SpriteFrameGl, submit, false)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_SpriteFrameGl, finished, true)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_LabelFirstDraw, trueType, Font::TrueType)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelTextChange, trueType, Font::TrueType)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelFirstDraw, bitmap, Font::Bitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LabelTextChange, bitmap, Font::Bitmap)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
