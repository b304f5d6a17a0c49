#pragma once

#include <cstdlib>

#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/SdlBackend.h"
#include "engine/platform/View.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

namespace test {

// Draws for real, offscreen (no display needed), at 320x200 (or the size a fixture gives) with the
// design area equal to the frame.
class GlSceneTest : public EngineTest {
protected:
    virtual eng::Size frameSize() const { return {320, 200}; }

    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::SdlBackend::Config c;
        c.width = static_cast<int>(frameSize().width);
        c.height = static_cast<int>(frameSize().height);
        c.vsync = false;
        auto backend = std::make_unique<eng::SdlBackend>(c);
        ASSERT_TRUE(backend->isOpen()) << backend->getError();
        director()->setBackend(std::move(backend));
        director()->getView()->setDesignResolutionSize(frameSize().width, frameSize().height,
                                                       eng::ResolutionPolicy::ShowAll);
    }
    void TearDown() override {
        director()->reset();
        director()->setBackend(std::make_unique<eng::HeadlessBackend>());
        // Leave the design area as the headless frame, as later tests in this process expect.
        eng::Size frame = director()->getView()->getFrameSize();
        director()->getView()->setDesignResolutionSize(frame.width, frame.height,
                                                       eng::ResolutionPolicy::ShowAll);
        EngineTest::TearDown();
    }

    // Colour on screen at a design point (y up).
    eng::Color4B pixelAt(int x, int y) {
        auto shot = director()->getRenderDevice()->readPixels();
        if (!shot) return {};
        int row = shot->getHeight() - 1 - y;
        const std::uint8_t* p = &shot->getPixels()[(static_cast<size_t>(row) * shot->getWidth() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace test
