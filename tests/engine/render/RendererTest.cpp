/*
 * Drives the renderer through whole frames and checks the draw calls that reach the device. Quads
 * and triangles are submitted between beginFrame and endFrame, together with nested clips and
 * render targets; the frame's draws are sorted by z, joined into batches where their state agrees,
 * and sent to a device that records them. The tests then compare the order, vertex counts, clips
 * and targets. A frame must be open before anything is submitted.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/backend/HeadlessBackend.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

// Records every draw, and checks that no index reaches past the vertices it was given.
class CheckingDevice : public HeadlessRenderDevice {
public:
    struct Draw {
        Texture2D* texture;
        std::uint32_t vertices;
        bool clipped;
        Rect scissor;
        Texture2D* target;
    };
    std::vector<Draw> draws;
    // Gathered over the life of the device: once a draw breaks the rule it stays false, even after
    // draws has been cleared between frames.
    bool indicesInRange = true;

    void drawTriangles(const DrawState& state, const Vertex* v, std::uint32_t vertexCount,
                       const std::uint16_t* indices, std::uint32_t indexCount) override {
        // The base call has to come first, since it adds the record that is read back below for
        // the clip state.
        HeadlessRenderDevice::drawTriangles(state, v, vertexCount, indices, indexCount);
        // Indices are 16 bits wide and reach vertices 0 to 65535, so one call can use at most
        // 65536 vertices.
        indicesInRange &= vertexCount <= 65536;
        for (std::uint32_t i = 0; i < indexCount; ++i) indicesInRange &= indices[i] < vertexCount;
        const auto& r = records().back();
        draws.push_back({state.texture, vertexCount, r.clipped, r.scissor, _target});
    }
    void bindRenderTarget(Texture2D* target) override {
        // Draw calls do not say where they go, so the bound target is remembered here and stored
        // with each draw. Null stands for drawing outside a render target.
        HeadlessRenderDevice::bindRenderTarget(target);
        _target = target;
    }
    std::vector<std::uint32_t> vertexCounts() const {
        std::vector<std::uint32_t> out;
        for (auto& d : draws) out.push_back(d.vertices);
        return out;
    }
    std::vector<Texture2D*> textures() const {
        std::vector<Texture2D*> out;
        for (auto& d : draws) out.push_back(d.texture);
        return out;
    }

private:
    Texture2D* _target = nullptr;
};

class RendererTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Recording must be on before the first draw, because drawTriangles reads the latest
        // record back.
        device.setRecording(true);
        for (auto& t : textures) t = Texture2D::createBlank(4, 4, &device);
    }
    // The viewport has the size of the frame and starts at zero, so clip rectangles reach the
    // device with the numbers the tests passed in.
    void begin() { renderer.beginFrame({1366, 768}, {0, 0, 1366, 768}, {}); }
    // The other fields keep their defaults, so two such quads differ in state only by texture, and
    // a test can change one more field to see its effect.
    QuadCommand quad(Texture2D* texture, float z = 0) {
        QuadCommand q;
        q.texture = texture;
        q.globalZ = z;
        return q;
    }
    void submit(Texture2D* texture, float z = 0) { renderer.submit(quad(texture, z)); }

    // The order of these members matters. They are destroyed from last to first, so the textures
    // are released and the renderer is gone before the device that both were given.
    CheckingDevice device;
    Renderer renderer{&device};
    RefPtr<Texture2D> textures[5];
};

struct BatchCase {
    const char* name;
    // Per quad: texture (0 none, 1 or 2), blend (0 premultiplied, 1 additive), program (0 default, 1 own).
    std::vector<std::array<int, 3>> quads;
    // Vertices expected in each draw call, in order. A quad has 4, so {4, 8} means one quad alone
    // and then two joined.
    std::vector<std::uint32_t> drawVertices;
};

class Batching : public RendererTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(Batching, JoinsOnlyQuadsThatShareTheirState) {
    auto program = ShaderProgram::create("own", "v", "f", &device);
    begin();
    for (const auto& [texture, blend, prog] : GetParam().quads) {
        QuadCommand q = quad(texture == 0 ? nullptr : textures[texture].get());
        q.blend = blend ? BlendFunc::additive() : BlendFunc::alphaPremultiplied();
        q.program = prog ? program.get() : nullptr;
        renderer.submit(q);
    }
    const FrameStats& stats = renderer.endFrame();
    EXPECT_EQ(device.vertexCounts(), GetParam().drawVertices);
    // The renderer's own counts must agree with what the device saw: one draw call per expected
    // entry, and the number of quads however they were joined.
    EXPECT_EQ(stats.drawCalls, GetParam().drawVertices.size());
    EXPECT_EQ(stats.quads, GetParam().quads.size());
}

// Only neighbours are joined. Textures 1, 2, 1 give three calls, because pulling the two outer
// quads together would change what is drawn on top. An untextured quad counts as a state of its
// own, so 1, 0, 0, 1 gives 4, 8 and 4 vertices.
INSTANTIATE_TEST_SUITE_P(
    Renderer, Batching,
    ::testing::Values(
        BatchCase{"SameStateMakesOneCall", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {12}},
        BatchCase{"ATextureChangeSplits", {{1, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {4, 4, 4}},
        BatchCase{"PlainColourDoesNotJoinTextured", {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {4, 8, 4}},
        BatchCase{"ABlendChangeSplits", {{1, 0, 0}, {1, 1, 0}, {1, 1, 0}}, {4, 8}},
        BatchCase{"AProgramChangeSplits", {{1, 0, 0}, {1, 0, 1}}, {4, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, ABatchEndsAtTheReachOfSixteenBitIndices) {
    begin();
    // 16384 quads fill a batch exactly, 16384 * 4 = 65536, so one more quad must open a second
    // batch with 4 vertices.
    for (int i = 0; i < 16385; ++i) submit(textures[1].get());
    renderer.endFrame();
    EXPECT_EQ(device.vertexCounts(), (std::vector<std::uint32_t>{65536, 4}));

    device.draws.clear();
    std::vector<Vertex> triangles(65538);
    begin();
    // Triangles are split only between whole triangles: 65535 is the largest multiple of 3 within
    // the limit, which leaves 3 vertices over. The 16383 untextured quads share the default state
    // and add 65532, filling the second batch to 65535. The last call is cut from 7 vertices to 6
    // and no longer fits, so it starts a third batch.
    renderer.submitTriangles({}, 0, triangles.data(), static_cast<std::uint32_t>(triangles.size()));
    for (int i = 0; i < 16383; ++i) submit(nullptr);
    renderer.submitTriangles({}, 0, triangles.data(), 7);  // the odd vertex is dropped
    renderer.endFrame();
    EXPECT_EQ(device.vertexCounts(), (std::vector<std::uint32_t>{65535, 65535, 6}));
    EXPECT_TRUE(device.indicesInRange);
}

TEST_F(RendererTest, GlobalZSortsStablyWithinTheFrame) {
    begin();
    // Each quad has its own texture, so nothing is joined and the textures show the drawing order.
    // Equal z keeps the order of submission: 0 before 4, and 1 before 3.
    submit(textures[0].get(), 0);
    submit(textures[1].get(), 1);
    submit(textures[2].get(), -1);
    submit(textures[3].get(), 1);
    submit(textures[4].get(), 0);
    renderer.endFrame();
    EXPECT_EQ(device.textures(),
              (std::vector<Texture2D*>{textures[2].get(), textures[0].get(), textures[4].get(),
                                       textures[1].get(), textures[3].get()}));
}

TEST_F(RendererTest, SortingNeverMovesADrawOutOfItsClipOrTarget) {
    auto target = Texture2D::createBlank(8, 8, &device);
    begin();
    // The z of -5 counts only inside the clip and inside the target, so those draws do not move
    // ahead of the others. The last quad, with -1, belongs to the outer level and may pass both
    // groups and the first quad. The result is 3, 0, 1, 2.
    submit(textures[0].get());
    renderer.pushScissor({0, 0, 10, 10});
    submit(textures[1].get(), -5);
    renderer.popScissor();
    renderer.beginRenderTarget(target.get(), true, {});
    submit(textures[2].get(), -5);
    renderer.endRenderTarget();
    submit(textures[3].get(), -1);
    renderer.endFrame();
    ASSERT_EQ(device.draws.size(), 4u);
    EXPECT_EQ(device.textures(), (std::vector<Texture2D*>{textures[3].get(), textures[0].get(),
                                                          textures[1].get(), textures[2].get()}));
    EXPECT_TRUE(device.draws[2].clipped);
    EXPECT_EQ(device.draws[3].target, target.get());
    EXPECT_FALSE(device.draws[0].clipped || device.draws[1].clipped || device.draws[3].clipped);
}

TEST_F(RendererTest, NestedClipsIntersect) {
    begin();
    renderer.pushScissor({0, 0, 100, 100});
    submit(textures[1].get());
    // This clip spans x 50 to 150 and y 60 to 160. Cut by the outer one, which ends at 100 both
    // ways, it leaves 50 by 40 at (50, 60).
    renderer.pushScissor({50, 60, 100, 100});
    submit(textures[1].get());
    // An empty overlap must remain a clip of zero area. If it were taken as no clip at all, the
    // hidden quad would cover the screen.
    renderer.pushScissor({500, 500, 10, 10});  // outside: nothing shows
    submit(textures[1].get());
    renderer.popScissor();
    renderer.popScissor();
    submit(textures[1].get());
    renderer.popScissor();
    submit(textures[1].get());
    renderer.endFrame();
    // The five quads share their texture and state, so it is the change of clip alone that keeps
    // them in separate calls.
    ASSERT_EQ(device.draws.size(), 5u);
    EXPECT_EQ(device.draws[0].scissor, (Rect{0, 0, 100, 100}));
    EXPECT_EQ(device.draws[1].scissor, (Rect{50, 60, 50, 40}));
    EXPECT_EQ(device.draws[2].scissor.size.width * device.draws[2].scissor.size.height, 0);
    EXPECT_EQ(device.draws[3].scissor, (Rect{0, 0, 100, 100}));
    EXPECT_FALSE(device.draws[4].clipped);
}

TEST_F(RendererTest, ARenderTargetStartsUnclippedAndGivesTheOuterStateBack) {
    auto target = Texture2D::createBlank(8, 8, &device);
    begin();
    renderer.pushScissor({0, 0, 100, 100});
    submit(textures[1].get());
    // The clip around the target is suspended, not closed: it does not reach the draws inside, and
    // it must apply again once the target ends.
    renderer.beginRenderTarget(target.get(), false, {});
    submit(textures[1].get());
    renderer.pushScissor({1, 1, 2, 2});
    submit(textures[1].get());
    renderer.popScissor();
    renderer.endRenderTarget();
    submit(textures[1].get());
    renderer.popScissor();
    renderer.endFrame();
    ASSERT_EQ(device.draws.size(), 4u);
    EXPECT_TRUE(device.draws[0].clipped);
    EXPECT_EQ(device.draws[1].target, target.get());
    EXPECT_FALSE(device.draws[1].clipped);
    EXPECT_EQ(device.draws[2].scissor, (Rect{1, 1, 2, 2})) << "not cut by the clip outside the target";
    // After the target ends, both the device binding and the outer clip have to be back, or the
    // next draw would land in the texture or lose its clip.
    EXPECT_EQ(device.draws[3].target, nullptr);
    EXPECT_EQ(device.draws[3].scissor, (Rect{0, 0, 100, 100}));
}

TEST_F(RendererTest, UnbalancedPopsAreLoggedAndIgnored) {
    begin();
    renderer.popScissor();
    EXPECT_TRUE(logged("unbalanced scissor pop ignored"));
    renderer.pushScissor({0, 0, 10, 10});
    // Each pop must match the kind of group that is open. The mismatched one leaves the clip in
    // force, which the clipped draw below confirms.
    renderer.endRenderTarget();  // the open group is a clip, not a target
    EXPECT_TRUE(logged("unbalanced render target pop ignored"));
    submit(textures[1].get());
    // Ending the frame with a group open is logged, but what was submitted is still drawn.
    renderer.endFrame();  // the clip is still open here
    EXPECT_TRUE(logged("left open at the end of the frame"));
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_TRUE(device.draws[0].clipped);

    // The next frame starts clean.
    device.draws.clear();
    begin();
    submit(textures[1].get());
    renderer.endFrame();
    EXPECT_FALSE(device.draws[0].clipped);
}

TEST_F(RendererTest, SubmittingOutsideAFrameIsAProgrammingError) {
    // The test set-up turns failed engine assertions into exceptions, so misuse can be caught
    // here. Submitting, clipping and ending all need an open frame, and a second begin is refused
    // while one is open.
    EXPECT_THROW(submit(textures[1].get()), test::AssertionFailure);
    EXPECT_THROW(renderer.pushScissor({0, 0, 1, 1}), test::AssertionFailure);
    EXPECT_THROW(renderer.endFrame(), test::AssertionFailure);
    begin();
    EXPECT_THROW(begin(), test::AssertionFailure);
}

}  // namespace
