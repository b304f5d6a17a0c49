/*
 * Checks what a sprite sends to the render device, using sprites made from files, textures and
 * frames. draw() runs one sprite through a renderer of its own with the identity transform, the
 * recorder copies the vertices, and positions() and uvs() read them back, so these two are
 * meaningful only after a draw. Positions are in the sprite's own space with y pointing up, while
 * texture v grows downwards from the image's top row.
 */
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/EngineTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

// Keeps the vertices of the last draw call (a single sprite's quad: bl, br, tl, tr).
class VertexRecorder : public HeadlessRenderDevice {
public:
    void drawTriangles(const DrawState& state, const Vertex* v, std::uint32_t count,
                       const std::uint16_t* indices, std::uint32_t indexCount) override {
        HeadlessRenderDevice::drawTriangles(state, v, count, indices, indexCount);
        // Copied, since the array belongs to the caller, and replaced rather than appended, so
        // that a second draw in the same test still leaves four vertices.
        vertices.assign(v, v + count);
    }
    std::vector<Vertex> vertices;
};

struct Corners {
    Vec2 bl, br, tl, tr;
};

// Takes the corners one by one, so that a failure shows which one is off and prints where it
// landed.
void expectNear(const Corners& actual, const Corners& expected) {
    EXPECT_TRUE(actual.bl.fuzzyEquals(expected.bl, 1e-6f)) << actual.bl.x << ", " << actual.bl.y;
    EXPECT_TRUE(actual.br.fuzzyEquals(expected.br, 1e-6f)) << actual.br.x << ", " << actual.br.y;
    EXPECT_TRUE(actual.tl.fuzzyEquals(expected.tl, 1e-6f)) << actual.tl.x << ", " << actual.tl.y;
    EXPECT_TRUE(actual.tr.fuzzyEquals(expected.tr, 1e-6f)) << actual.tr.x << ", " << actual.tr.y;
}

}  // namespace

class SpriteTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Premultiplied, like every texture from the cache.
        auto image = Image::createWithRGBA(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255));
        // With all bytes at 255 the pixels stay as they are. What changes is that the texture
        // counts as premultiplied, which the colour and blending test depends on.
        image->premultiplyAlpha();
        texture = Texture2D::createWithImage(*image, &device);
    }

    // Draws the sprite alone, in its own space, and returns what reached the device.
    void draw(Sprite* sprite) {
        Renderer renderer(&device);
        renderer.beginFrame({100, 100}, {0, 0, 100, 100}, {});
        sprite->draw(renderer, AffineTransform::identity());
        // A batching renderer may hold quads back until the frame ends, so the vertices are
        // counted after this call.
        renderer.endFrame();
        // positions() and uvs() index four vertices without checking. A failed ASSERT leaves only
        // draw(), though, and the calling test carries on.
        ASSERT_EQ(device.vertices.size(), 4u);
    }
    Corners positions() const {
        const auto& v = device.vertices;
        return {v[0].position, v[1].position, v[2].position, v[3].position};
    }
    Corners uvs() const {
        const auto& v = device.vertices;
        return {v[0].uv, v[1].uv, v[2].uv, v[3].uv};
    }

    // Declared before the texture and so destroyed after it, because the texture was created on
    // this device.
    VertexRecorder device;
    RefPtr<Texture2D> texture;
};

TEST_F(SpriteTest, TakesItsContentSizeFromARealPng) {
    const std::string path =
        test::writePng(FileUtils::getInstance()->getWritablePath() + "tower.png", 30, 20);
    auto sprite = Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 30, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    draw(sprite.get());
    // The quad starts at the origin although the anchor is the centre: the anchor does not shift
    // the vertices in the sprite's own space.
    expectNear(positions(), {{0, 0}, {30, 0}, {0, 20}, {30, 20}});
    expectNear(uvs(), {{0, 1}, {1, 1}, {0, 0}, {1, 0}});
}

TEST_F(SpriteTest, UnloadableFilesAndMissingFramesGiveNoSpriteAndALogLine) {
    // The file exists and has an image's extension but holds text, so it is the decoding that
    // fails and not the search.
    test::writeText(FileUtils::getInstance()->getWritablePath() + "notes.png", "text, not pixels");
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_TRUE(logged("[missing.png]"));
    EXPECT_EQ(Sprite::create(FileUtils::getInstance()->getWritablePath() + "notes.png"), nullptr);
    // Matches just the end of the path, as the writable folder in front of it depends on the
    // machine.
    EXPECT_TRUE(logged("notes.png]"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_TRUE(logged("sprite frame [nowhere.png] not found"));

    auto sprite = Sprite::createWithTexture(texture.get());
    // Without this, the [missing.png] line from the first part would satisfy the check below. The
    // sprite starts with a working texture, which both failed setters must leave in place.
    logLines.clear();
    EXPECT_FALSE(sprite->setSpriteFrame("nowhere.png"));
    EXPECT_FALSE(sprite->setTexture("missing.png"));
    EXPECT_TRUE(logged("[nowhere.png]"));
    EXPECT_TRUE(logged("[missing.png]"));
    EXPECT_EQ(sprite->getTexture(), texture.get());
}

TEST_F(SpriteTest, TrimmedFrameKeepsTheOriginalSizeAndPlacesTheKeptPixels) {
    // 10 x 8 kept pixels of a 20 x 16 image, 3 right of and 2 below its centre.
    auto frame = SpriteFrame::create(texture.get(), {4, 6, 10, 8}, false, {3, -2}, {20, 16});
    auto sprite = Sprite::createWithSpriteFrame(frame.get());
    EXPECT_EQ(sprite->getContentSize(), Size(20, 16));
    // Centred, the kept pixels would start at ((20 - 10) / 2, (16 - 8) / 2) = (5, 4); the offset
    // (3, -2) moves that to (8, 2), and 10 x 8 more gives the far corner (18, 10).
    draw(sprite.get());
    expectNear(positions(), {{8, 2}, {18, 2}, {8, 10}, {18, 10}});

    // Flipped, the kept pixels sit where they would in the mirrored image.
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    // Flipping negates the offset, so the start is (5 - 3, 4 + 2) = (2, 6) and the far corner (12,
    // 14).
    draw(sprite.get());
    expectNear(positions(), {{2, 6}, {12, 6}, {2, 14}, {12, 14}});
    EXPECT_EQ(sprite->getContentSize(), Size(20, 16));
}

TEST_F(SpriteTest, RotatedFramesAndFlipsPickTheRightTextureCorners) {
    // A 16 x 8 image at (8, 4) in the 64 x 32 texture; rotated, it is stored turned clockwise and
    // covers 8 x 16 texture pixels, so its bottom-left corner is the stored top-left one.
    const float L = 8 / 64.f, T = 4 / 32.f;
    // Rotation swaps the extents on the texture. Unrotated, the edges are 8 + 16 = 24 and 4 + 8 =
    // 12; rotated, they are 8 + 8 = 16 and 4 + 16 = 20.
    const float R = 24 / 64.f, B = 12 / 32.f;    // as stored unrotated
    const float Rr = 16 / 64.f, Br = 20 / 32.f;  // as stored rotated
    // Corners are listed bl, br, tl, tr. A flip in x swaps the left and right pairs of the
    // unflipped row, a flip in y the bottom and top ones: rotated, bl and br are (L, T) and (L,
    // Br), and flipped in x they become (L, Br) and (L, T).
    struct Case {
        const char* name;
        bool rotated, flipX, flipY;
        Corners uv;
    } cases[] = {
        {"plain", false, false, false, {{L, B}, {R, B}, {L, T}, {R, T}}},
        {"flipped x", false, true, false, {{R, B}, {L, B}, {R, T}, {L, T}}},
        {"flipped y", false, false, true, {{L, T}, {R, T}, {L, B}, {R, B}}},
        {"flipped both", false, true, true, {{R, T}, {L, T}, {R, B}, {L, B}}},
        {"rotated", true, false, false, {{L, T}, {L, Br}, {Rr, T}, {Rr, Br}}},
        {"rotated, flipped x", true, true, false, {{L, Br}, {L, T}, {Rr, Br}, {Rr, T}}},
        {"rotated, flipped y", true, false, true, {{Rr, T}, {Rr, Br}, {L, T}, {L, Br}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is a temporary that goes at the end of this statement, so the sprite must hold
        // a reference of its own.
        auto sprite =
            Sprite::createWithSpriteFrame(SpriteFrame::create(texture.get(), {8, 4, 16, 8}, c.rotated).get());
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
        draw(sprite.get());
        // The frame is untrimmed, so neither rotation nor flips move the quad; only the texture
        // coordinates differ between the cases.
        expectNear(positions(), {{0, 0}, {16, 0}, {0, 8}, {16, 8}});
        expectNear(uvs(), c.uv);
    }
}

TEST_F(SpriteTest, SettingARectangleByHandForgetsTheFrame) {
    auto trimmed = SpriteFrame::create(texture.get(), {0, 0, 10, 10}, true, {2, 2}, {14, 14});
    auto sprite = Sprite::createWithSpriteFrame(trimmed.get());
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed.get()));
    // The old frame was rotated, offset and larger than its pixels. None of that may carry over,
    // and the sprite gets a new frame, since changing the old one in place would alter other
    // sprites showing it.
    sprite->setTextureRect({20, 0, 8, 6});
    SpriteFrame* shown = sprite->getSpriteFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, trimmed.get());
    EXPECT_EQ(shown->getRect(), Rect(20, 0, 8, 6));
    EXPECT_EQ(shown->getOffset(), Vec2());
    EXPECT_EQ(sprite->getContentSize(), Size(8, 6));
    draw(sprite.get());
    expectNear(positions(), {{0, 0}, {8, 0}, {0, 6}, {8, 6}});
}

TEST_F(SpriteTest, VertexColourAndBlendingFollowTheTexturesAlpha) {
    auto straight =
        Texture2D::createWithImage(*Image::createWithRGBA(2, 2, std::vector<std::uint8_t>(16, 255)), &device);
    // At opacity 128 the premultiplied case scales the colour as well: 255 * 128 / 255 = 128 and
    // 128 * 128 / 255 is about 64. The straight texture keeps the colour as set and carries the
    // opacity in alpha alone.
    struct Case {
        const char* name;
        Texture2D* texture;
        Color4B colour;
        BlendFunc blend;
    } cases[] = {
        {"premultiplied", texture.get(), {128, 64, 0, 128}, BlendFunc::alphaPremultiplied()},
        {"straight", straight.get(), {255, 128, 0, 128}, BlendFunc::alphaNonPremultiplied()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = Sprite::createWithTexture(c.texture);
        sprite->setColor({255, 128, 0});
        sprite->setOpacity(128);
        draw(sprite.get());
        EXPECT_EQ(device.vertices[0].color, c.colour);
        EXPECT_EQ(sprite->getBlendFunc(), c.blend);
    }
}

TEST_F(SpriteTest, AnEmptySpriteDrawsNothing) {
    auto sprite = Sprite::create();
    // Runs the frame by hand, because the fixture's draw() insists on four vertices.
    Renderer renderer(&device);
    renderer.beginFrame({100, 100}, {0, 0, 100, 100}, {});
    sprite->draw(renderer, AffineTransform::identity());
    EXPECT_EQ(renderer.endFrame().quads, 0u);
}
