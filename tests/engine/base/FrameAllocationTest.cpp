/*
 * Replaces the global operator new of the test binary to count heap allocations, then checks that
 * a settled scene runs 60 frames without one. The replaced forms raise a counter only while
 * allocationsOver has switched counting on for its thread. Building the scene and the warm-up
 * frames therefore cost nothing in the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/audio/AudioDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "support/EngineTest.h"
#include "support/TestActions.h"

// The test binary's operator new counts what the current thread allocates while counting is on.
namespace {
// Flag and counter belong to each thread, so they need no lock, and what other threads allocate
// stays out of the result.
thread_local bool t_counting = false;
thread_local std::size_t t_allocations = 0;

void* allocate(std::size_t size) {
    if (t_counting) ++t_allocations;
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// Every form that pairs with free(), so no allocation of the binary mixes allocators.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // This form must report failure as null. Going through allocate() would throw out of a
    // noexcept function and end the program.
    if (t_counting) ++t_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (t_counting) ++t_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace eng;

namespace {

// Draws its subtree inside a clip rectangle.
class Clipper : public Node {
public:
    // Push and pop must stay paired around the subtree, or whatever is drawn afterwards would be
    // clipped too.
    void visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) override {
        renderer.pushScissor({0, 0, 200, 200});
        Node::visit(renderer, parentWorld, parentDirty);
        renderer.popScissor();
    }
};

class FrameAllocationTest : public test::EngineTest {
protected:
    // Heap allocations made by `frames` frames of the main loop.
    std::size_t allocationsOver(int frames) {
        std::size_t before = t_allocations;
        t_counting = true;
        step(kStep, frames);
        t_counting = false;
        // The counter is not reset between calls, so the result is the difference.
        return t_allocations - before;
    }
};

TEST_F(FrameAllocationTest, ASteadyFrameAllocatesNothing) {
    Scene* scene = runScene();
    auto clipper = createWithInit<Clipper>();
    scene->addChild(clipper.get());
    int ticks = 0;
    for (int i = 0; i < 200; ++i) {
        auto quad = LayerColor::create({255, 255, 255, 128}, {10, 10});
        quad->setPosition(static_cast<float>(i), 0);
        quad->setRotation(static_cast<float>(i));
        if (i % 7 == 0) quad->setGlobalZOrder(static_cast<float>(i % 3) - 1);
        Node* parent = i % 2 ? static_cast<Node*>(clipper.get()) : scene;
        // Odd quads sit under the clipper and even ones directly in the scene, with local orders
        // from -2 to 2. Every seventh also gets a global order of -1, 0 or 1.
        parent->addChild(quad.get(), i % 5 - 2);
        // The 1000 s duration keeps the end of an action out of the count, as long as the steps
        // add up to less.
        quad->runAction(test::MoveXBy::create(1000, 500).get());
        quad->schedule([&ticks](float) { ++ticks; }, i % 3 == 0 ? 0 : 0.05f, "tick");
        if (i % 10 == 0) quad->scheduleUpdate();
    }
    director()->getAudioDevice()->play("loop.ogg", true, 1);
    // Whatever is allocated only in the first frames happens here, before counting starts.
    step(kStep, 5);

    EXPECT_EQ(allocationsOver(60), 0u);
    // A scene whose timers stood still would also allocate nothing, so this and the quad count
    // prove that work was done.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(director()->getRenderer()->getLastFrameStats().quads, 200u);
}

}  // namespace
