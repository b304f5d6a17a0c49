/*
 * Renders small scenes through the GL device and judges them by the pixels read back and by the
 * number of draw calls. A test builds its scene, calls step to draw it, and only then looks at the
 * frame. shownAt maps a design point through the view, so it works at any scale, while countColour
 * takes design units as pixels. Tests with several cases reset the director before each one and
 * build scene and textures anew.
 */
#include <cstdlib>

#include "engine/backend/GlRenderDevice.h"
#include "engine/platform/View.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "support/GlSceneTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

// Renders offscreen (no display needed) at 320x200 with the design area equal to the frame.
class GlRenderDeviceTest : public test::GlSceneTest {
protected:
    // Colour on screen at a design point, whatever the design resolution.
    Color4B shownAt(Vec2 design) {
        auto shot = director()->getRenderDevice()->readPixels();
        if (!shot) return {};
        // Frame coordinates run downwards from the top, as the rows of the shot do, so y serves as
        // the row without a flip.
        Vec2 f = director()->getView()->designToFrame(design);
        int x = static_cast<int>(f.x), row = static_cast<int>(f.y);
        if (x < 0 || row < 0 || x >= shot->getWidth() || row >= shot->getHeight()) return {};
        // Four bytes per pixel. The cast widens the row before it is multiplied, so the index is
        // computed in size_t.
        const std::uint8_t* p = &shot->getPixels()[(static_cast<size_t>(row) * shot->getWidth() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // How many pixels of the rectangle (design units, y up) are mostly the given colour.
    int countColour(const Rect& r, Color4B want) {
        // No scaling is applied here, so the count is right only while the design area equals the
        // frame.
        auto shot = director()->getRenderDevice()->readPixels();
        int n = 0;
        // The edges are cut to whole pixels, with the lower edge included and the upper one left
        // out. Parts of the rectangle outside the frame are skipped, not counted.
        for (int y = static_cast<int>(r.getMinY()); y < static_cast<int>(r.getMaxY()); ++y)
            for (int x = static_cast<int>(r.getMinX()); x < static_cast<int>(r.getMaxX()); ++x) {
                if (x < 0 || y < 0 || x >= shot->getWidth() || y >= shot->getHeight()) continue;
                // Rows are stored from the top but y counts from the bottom: in a frame 200 high,
                // y = 0 reads row 199.
                const std::uint8_t* p =
                    &shot->getPixels()[(static_cast<size_t>(shot->getHeight() - 1 - y) * shot->getWidth() +
                                        x) *
                                       4];
                // Each channel may be off by up to 39, which leaves out the strongly blended
                // pixels at glyph edges. Alpha is ignored.
                if (std::abs(p[0] - want.r) < 40 && std::abs(p[1] - want.g) < 40 &&
                    std::abs(p[2] - want.b) < 40)
                    ++n;
            }
        return n;
    }
};

}  // namespace

TEST_F(GlRenderDeviceTest, SpriteIsDrawnWhereItStands) {
    Scene* scene = runScene();
    // The order -1 puts the blue layer behind the sprite, so a point beside the sprite shows blue.
    scene->addChild(LayerColor::create(Color4B{0, 0, 80, 255}).get(), -1);
    auto red = Sprite::createWithTexture(test::solidTexture("red", 20, 20, {255, 0, 0, 255}));
    red->setPosition(100, 50);
    scene->addChild(red.get());
    step();
    Color4B inside = pixelAt(100, 50);
    EXPECT_GT(inside.r, 240);
    EXPECT_LT(inside.g, 10);
    // The sprite spans 90..110, so x = 150 lies well clear of it.
    Color4B outside = pixelAt(150, 50);
    EXPECT_LT(outside.r, 10);
    EXPECT_GT(outside.b, 70);
}

TEST_F(GlRenderDeviceTest, SpritesOfOneTextureGoOutInOneDrawCall) {
    Scene* scene = runScene();
    Texture2D* tex = test::solidTexture("green", 8, 8, {0, 255, 0, 255});
    for (int i = 0; i < 50; ++i) {
        // The last sprite stands at 5 + 49 * 6 = 299, so all fifty are inside the frame.
        auto s = Sprite::createWithTexture(tex);
        s->setPosition(5.f + i * 6, 100);
        scene->addChild(s.get());
    }
    step();
    EXPECT_EQ(director()->getRenderer()->getLastFrameStats().drawCalls, 1u);
    EXPECT_GT(pixelAt(5, 100).g, 240);
}

TEST_F(GlRenderDeviceTest, TrueTypeTextIsDrawnInsideItsLabelWithItsOutline) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B{0, 0, 0, 255}).get(), -1);
    auto label = Label::createWithTrueType("HHHH", "fonts/DejaVuSans.ttf", 40);
    ASSERT_TRUE(label);
    label->setColor({255, 255, 0});
    label->enableOutline({0, 0, 255, 255}, 3);
    label->setPosition(160, 100);
    scene->addChild(label.get());
    step();
    Rect box = label->getBoundingBox();
    // These are low floors: they prove that fill and outline both show without tying the test to
    // exact glyph shapes.
    EXPECT_GT(countColour(box, {255, 255, 0, 255}), 100);
    EXPECT_GT(countColour(box, {0, 0, 255, 255}), 50);
    // Nothing yellow outside the label.
    EXPECT_EQ(countColour({0, 0, box.getMinX() - 1, 200}, {255, 255, 0, 255}), 0);
    // Both side strips stay one pixel away from the box, since its edges may fall inside a pixel.
    EXPECT_EQ(countColour({box.getMaxX() + 1, 0, 320 - box.getMaxX() - 1, 200}, {255, 255, 0, 255}), 0);
}

namespace {

// The two tests leave a wide gap between them: a half-blended 128,0,0 is neither red nor dark, so
// a point on a soft edge fails either check.
bool isRed(Color4B c) {
    return c.r > 200 && c.g < 40 && c.b < 40;
}
bool isDark(Color4B c) {
    return c.r < 40 && c.g < 40 && c.b < 40;
}

}  // namespace

// The scissor is set in framebuffer pixels, so the design-to-pixel mapping (scale and letterbox
// offset) must reach it.
TEST_F(GlRenderDeviceTest, ClippedChildShowsOnlyInsideItsClipAtAnyDesignResolution) {
    struct Case {
        const char* name;
        Size design;
    };
    // In the second case the scale is the smaller of 320/200 and 200/100, so 1.6, and the picture
    // fills 320x160 of the frame. The clip's left edge at 50 then falls on pixel 80, which a
    // scissor set in design units would miss.
    const Case cases[] = {
        {"design area equal to the frame", {320, 200}},
        {"scaled 1.6 and letterboxed", {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->reset();
        director()->getView()->setDesignResolutionSize(c.design.width, c.design.height,
                                                       ResolutionPolicy::ShowAll);
        Scene* scene = runScene();
        Texture2D* red = test::solidTexture("red", 90, 70, {255, 0, 0, 255});
        auto clip = ClippingRectangleNode::create(Rect{0, 0, 60, 40});
        clip->setPosition(50, 30);  // clips to 50..110 by 30..70
        scene->addChild(clip.get());
        auto child = Sprite::createWithTexture(red);
        child->setPosition(30, 20);  // 35..125 by 15..85 in the scene
        clip->addChild(child.get());
        // It shares the child's texture, so only the end of the clip separates the two draws. It
        // spans 160..180, clear of the child, which ends at 125.
        auto after = Sprite::createWithTexture(red, Rect{0, 0, 20, 20});
        after->setPosition(170, 50);
        scene->addChild(after.get());
        step();
        for (Vec2 p : {Vec2{52, 32}, Vec2{108, 68}, Vec2{80, 50}})
            EXPECT_TRUE(isRed(shownAt(p))) << "inside at " << p.x << "," << p.y;
        // These points lie 3 units outside the clip but still on the child, so they would be red
        // if the clip did nothing.
        for (Vec2 p : {Vec2{47, 50}, Vec2{113, 50}, Vec2{80, 27}, Vec2{80, 73}})
            EXPECT_TRUE(isDark(shownAt(p))) << "outside at " << p.x << "," << p.y;
        EXPECT_TRUE(isRed(shownAt({170, 50}))) << "a sibling drawn after the clip is not clipped";
    }
}

TEST_F(GlRenderDeviceTest, SpritesOfOneAtlasShareADrawCall) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("images/showcase/showcase.atlas"));
    Scene* scene = runScene();
    const char* frames[] = {"tower.png", "creep.png", "coin.png", "star.png", "tile.png"};
    for (int i = 0; i < 40; ++i) {
        // One draw call is possible only if the five frames, taken in turn, all come from the same
        // texture.
        auto s = Sprite::createWithSpriteFrameName(frames[i % 5]);
        ASSERT_TRUE(s);
        s->setPosition(static_cast<float>(i * 8), static_cast<float>((i * 37) % 200));
        scene->addChild(s.get());
    }
    auto* gl = dynamic_cast<GlRenderDevice*>(director()->getRenderDevice());
    ASSERT_NE(gl, nullptr);
    // The device's counter is a running total, so the frame's share is the difference across step.
    // It is compared as well as the renderer's own figure, so that the two cannot drift apart
    // unnoticed.
    const std::uint64_t before = gl->getDrawCallCount();
    step();
    EXPECT_EQ(director()->getRenderer()->getLastFrameStats().drawCalls, 1u);
    EXPECT_EQ(gl->getDrawCallCount() - before, 1u);
}

// Each sprite must still show its own texture once batches are cut at the switches.
TEST_F(GlRenderDeviceTest, EachTextureSwitchStartsADrawCall) {
    struct Case {
        const char* textures;  // r: red, g: green, one sprite each, left to right
        std::uint32_t drawCalls;
    };
    // The count is the number of runs of one letter: "rrggr" splits into rr, gg and r, so 3.
    // Sprites are not regrouped by texture, as that would give 2.
    const Case cases[] = {{"rrrrrr", 1}, {"rgrgrg", 6}, {"rrggr", 3}, {"g", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textures);
        director()->reset();
        Scene* scene = runScene();
        Texture2D* red = test::solidTexture("red", 10, 10, {255, 0, 0, 255});
        Texture2D* green = test::solidTexture("green", 10, 10, {0, 255, 0, 255});
        const std::string seq = c.textures;
        for (size_t i = 0; i < seq.size(); ++i) {
            auto s = Sprite::createWithTexture(seq[i] == 'r' ? red : green);
            // Sprites 10 wide stand 14 apart, so none covers its neighbour and each centre shows
            // its own texture.
            s->setPosition(10.f + 14.f * static_cast<float>(i), 100);
            scene->addChild(s.get());
        }
        auto* gl = dynamic_cast<GlRenderDevice*>(director()->getRenderDevice());
        ASSERT_NE(gl, nullptr);
        const std::uint64_t before = gl->getDrawCallCount();
        step();
        EXPECT_EQ(director()->getRenderer()->getLastFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(gl->getDrawCallCount() - before, c.drawCalls);
        for (size_t i = 0; i < seq.size(); ++i) {
            Color4B p = pixelAt(10 + 14 * static_cast<int>(i), 100);
            // Comparing the two truths checks both ways: a red sprite must show red, and a green
            // one must not.
            EXPECT_EQ(p.r > 200, seq[i] == 'r') << "sprite " << i;
            EXPECT_EQ(p.g > 200, seq[i] == 'g') << "sprite " << i;
        }
    }
}

// The image has a colour per quadrant, so the check also catches texture coordinates turned over.
TEST_F(GlRenderDeviceTest, RadialTimerAtAQuarterShowsTheTopRightQuarterOfItsImage) {
    Scene* scene = runScene();
    constexpr int kSide = 80;
    std::vector<std::uint8_t> px;
    for (int row = 0; row < kSide; ++row)  // top row first
        for (int col = 0; col < kSide; ++col) {
            // Only the top right is pure red. Turned upside down the image would show yellow
            // there, and mirrored it would show green; isRed rejects both.
            const bool top = row < kSide / 2, right = col >= kSide / 2;
            const Color4B c = top ? (right ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255})
                                  : (right ? Color4B{255, 255, 0, 255} : Color4B{0, 0, 255, 255});
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    auto image = Image::createWithRGBA(kSide, kSide, std::move(px));
    auto timer = ProgressTimer::create(
        Sprite::createWithTexture(director()->getTextureCache()->addImage(*image, "quadrants")).get());
    timer->setType(ProgressTimer::Type::Radial);
    timer->setPercentage(25);
    timer->setPosition(160, 100);  // 120..200 by 60..140
    scene->addChild(timer.get());
    step();
    // The last two points hug the edges of the sweep, 3 units right of the vertical centre line
    // and 3 above the horizontal one.
    for (Vec2 p : {Vec2{180, 120}, Vec2{163, 137}, Vec2{197, 103}})
        EXPECT_TRUE(isRed(shownAt(p))) << "top right at " << p.x << "," << p.y;
    // The last two points lie just across those same edges, so a sweep slightly too wide is
    // caught; the others are the middles of the three hidden quarters.
    for (Vec2 p : {Vec2{140, 120}, Vec2{140, 80}, Vec2{180, 80}, Vec2{157, 137}, Vec2{197, 97}})
        EXPECT_TRUE(isDark(shownAt(p))) << "elsewhere at " << p.x << "," << p.y;
}

TEST_F(GlRenderDeviceTest, BitmapTextIsDrawnInsideItsLabel) {
    Scene* scene = runScene();
    auto label = Label::createWithBitmapFont("HHHH", "fonts/dejavu28.fnt");
    ASSERT_TRUE(label);
    ASSERT_NE(label->getBitmapFont(), nullptr);
    label->setColor({255, 255, 0});
    label->setPosition(160, 100);
    scene->addChild(label.get());
    step();
    const Rect box = label->getBoundingBox();
    const Color4B yellow{255, 255, 0, 255};
    EXPECT_GT(countColour(box, yellow), 100);
    // Together the four strips cover the frame around the label, so stray text is caught on
    // whichever side it lands.
    EXPECT_EQ(countColour({0, 0, 320, box.getMinY()}, yellow), 0) << "below";
    EXPECT_EQ(countColour({0, box.getMaxY(), 320, 200 - box.getMaxY()}, yellow), 0) << "above";
    EXPECT_EQ(countColour({0, 0, box.getMinX(), 200}, yellow), 0) << "left";
    EXPECT_EQ(countColour({box.getMaxX(), 0, 320 - box.getMaxX(), 200}, yellow), 0) << "right";
}
