/*
 * Exercises the cache that hands out shader programs by name: built-in ones, ones read from a
 * fragment file plus a vertex source found for it, and names that fail. The headless fixture
 * compares pointers, source text, cache size and the device's count of live programs, while the GL
 * fixture draws with the programs and reads pixels back. Both search the captured log to show that
 * a failing name is reported once, however often it is requested. The cache is reached through a
 * singleton, so its content must go when the backend changes or the director resets.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/backend/HeadlessBackend.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "support/EngineTest.h"
#include "support/GlSceneTest.h"
#include "support/TestImages.h"

using namespace eng;

namespace {

class ShaderCacheTest : public test::EngineTest {
protected:
    ShaderCache* cache = ShaderCache::getInstance();

    // Counts matches instead of stopping at the first, so a failure logged again in later frames
    // shows up as a number above 1.
    size_t linesWith(const std::string& fragment) const {
        return static_cast<size_t>(std::count_if(logLines.begin(), logLines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        }));
    }
};

}  // namespace

TEST_F(ShaderCacheTest, BuiltInProgramsExistAndAreShared) {
    for (const char* name : {"default", "grayscale", "text"}) {
        ShaderProgram* p = cache->get(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->getName(), name);
        EXPECT_NE(p->getHandle(), 0u) << name;
        EXPECT_EQ(p->getVertexSource(), shaders::kVertex) << name;
        // A second request must return the same pointer, since sprites using one name are meant to
        // share one program.
        EXPECT_EQ(cache->get(name), p) << name;
        EXPECT_TRUE(ShaderCache::isBuiltin(name));
    }
    const std::string& gray = cache->get("grayscale")->getFragmentSource();
    EXPECT_NE(gray.find("0.299, 0.587, 0.114"), std::string::npos);
    EXPECT_FALSE(ShaderCache::isBuiltin("shaders/tint.fsh"));
}

TEST_F(ShaderCacheTest, FileProgramsFindTheirVertexShader) {
    FileUtils* fu = FileUtils::getInstance();
    struct Case {
        const char* fragment;
        std::string vertex;
    };
    // The expected vertex source shows the lookup: tint pairs with a .vsh of the same base name,
    // wave with a .vert, and plain gets the built-in vertex shader.
    const Case cases[] = {
        {"shaders/tint.fsh", fu->getStringFromFile("shaders/tint.vsh")},
        {"shaders/wave.fsh", fu->getStringFromFile("shaders/wave.vert")},
        {"shaders/plain.fsh", shaders::kVertex},
    };
    for (const Case& c : cases) {
        ShaderProgram* p = cache->get(c.fragment);
        ASSERT_NE(p, nullptr) << c.fragment;
        EXPECT_EQ(p->getName(), c.fragment);
        EXPECT_EQ(p->getFragmentSource(), fu->getStringFromFile(c.fragment)) << c.fragment;
        EXPECT_EQ(p->getVertexSource(), c.vertex) << c.fragment;
    }
}

TEST_F(ShaderCacheTest, MissingOrBrokenProgramsAreLoggedOnceAndGiveNull) {
    for (const char* name : {"shaders/missing.fsh", "shaders/empty.fsh", "sepia"}) {
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(cache->get(name), nullptr) << name;
        // The brackets are part of the search text, so only a line quoting the whole name counts.
        EXPECT_EQ(linesWith(std::string("[") + name + "]"), 1u) << name;
    }
}

TEST_F(ShaderCacheTest, BackendChangeAndResetEmptyTheCache) {
    cache->get("grayscale");
    cache->get("shaders/missing.fsh");
    // The failed name takes up an entry too, so one program and one failure make 2.
    ASSERT_EQ(cache->size(), 2u);
    director()->setBackend(std::make_unique<HeadlessBackend>());
    EXPECT_EQ(cache->size(), 0u);
    // Fetched after setBackend, because the device has to be the one the new backend supplies.
    auto* device = dynamic_cast<HeadlessRenderDevice*>(director()->getRenderDevice());
    ASSERT_NE(device, nullptr);
    ASSERT_NE(cache->get("grayscale"), nullptr);
    EXPECT_EQ(device->counters().programsAlive, 1u) << "compiled on the new device";
    director()->reset();
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(device->counters().programsAlive, 0u);
}

// -- with a real device

class ShaderCacheGlTest : public test::GlSceneTest {};

TEST_F(ShaderCacheGlTest, ProgramsDrawWhatTheirSourceSays) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B{0, 0, 0, 255}).get(), -1);
    Texture2D* red = test::solidTexture("red", 20, 20, {255, 0, 0, 255});
    // Both sprites use the same red texture, so any difference in colour comes from their
    // programs.
    auto gray = Sprite::createWithTexture(red);
    gray->setPosition(50, 50);
    gray->setShaderProgram(ShaderCache::getInstance()->get("grayscale"));
    scene->addChild(gray.get());
    auto blue = Sprite::createWithTexture(red);
    blue->setPosition(150, 50);
    blue->setShaderProgram(ShaderCache::getInstance()->get("shaders/tint.fsh"));
    scene->addChild(blue.get());
    step();
    Color4B g = pixelAt(50, 50), b = pixelAt(150, 50);
    // The grayscale weight for red is 0.299, and 255 * 0.299 is about 76 in all three channels.
    EXPECT_NEAR(g.r, 76, 3);
    EXPECT_NEAR(g.g, 76, 3);
    EXPECT_NEAR(g.b, 76, 3);
    EXPECT_LT(b.r, 10);
    EXPECT_GT(b.b, 240);
}

TEST_F(ShaderCacheGlTest, SourceThatDoesNotCompileIsLoggedOnce) {
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(ShaderCache::getInstance()->get("shaders/broken.fsh"), nullptr);
    size_t n = static_cast<size_t>(std::count_if(logLines.begin(), logLines.end(), [](const std::string& l) {
        return l.find("[shaders/broken.fsh]") != std::string::npos;
    }));
    EXPECT_EQ(n, 1u);
}
