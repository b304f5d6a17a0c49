#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace eng {

// Collects what a frame's visit submits and hands it to the device in order.
//
// Order: commands run in submission (tree) order, except that a command with a non-zero global z
// is moved, stably, among the commands of its group: lower global z first. Clipping and render
// targets open groups of their own, so that sorting never moves a command out of its clip or
// target.
// Batching: consecutive triangles with the same texture, program and blend function go out in
// one draw call (split only past 65,536 vertices, the reach of 16-bit indices; a longer triangle
// list is cut on a triangle boundary). A null texture (plain colour) is a texture of its own.
// Clipping: a clip rectangle is intersected with the one it is nested in; a render target starts
// unclipped. An unbalanced pop is logged and ignored; groups left open close at the end of frame.
// Submitting outside beginFrame/endFrame is a programming error.
// Steady state allocates nothing: every buffer keeps its capacity from frame to frame.
class Renderer {
public:
    explicit Renderer(RenderDevice* device);
    ~Renderer();

    void setDevice(RenderDevice* device) { _device = device; }
    RenderDevice* getDevice() const { return _device; }

    void beginFrame(const Size& designSize, const Rect& viewport, const Color4F& clearColor);
    void submit(const QuadCommand& quad);
    // A triangle list (3 vertices per triangle), e.g. from a draw node.
    void submitTriangles(const DrawState& state, float globalZ, const Vertex* vertices, std::uint32_t count);
    // Runs on the device at its place in the order; for effects that need the device directly.
    void submitCustom(float globalZ, std::function<void(RenderDevice&)> fn);

    // A clip rectangle in world (design) coordinates; nested clips intersect.
    void pushScissor(const Rect& worldRect, float globalZ = 0);
    void popScissor();
    // Everything until endRenderTarget draws into the target.
    void beginRenderTarget(Texture2D* target, bool clear, const Color4F& clearColor, float globalZ = 0);
    void endRenderTarget();

    // Sorts, batches and executes; returns what was drawn.
    const FrameStats& endFrame();
    const FrameStats& getLastFrameStats() const { return _stats; }
    bool isInFrame() const { return _inFrame; }

private:
    enum class Kind : std::uint8_t { Quad, Triangles, Custom, Group };
    struct Command {
        Kind kind;
        float globalZ;
        std::uint32_t index;  // into the storage of its kind
        std::uint32_t seq;    // submission order within the group: keeps the z sort stable
    };
    enum class GroupKind : std::uint8_t { Plain, Scissor, Target };
    struct Group {
        GroupKind kind = GroupKind::Plain;
        Rect scissor;
        Texture2D* target = nullptr;
        bool clear = false;
        Color4F clearColor;
        std::vector<Command> commands;
    };
    struct TriangleRun {
        DrawState state;
        std::uint32_t first, count;
    };

    Group& openGroup(GroupKind kind, float globalZ);
    void addCommand(Kind kind, float globalZ, std::uint32_t index);
    void closeGroup(GroupKind expected);
    void execute(std::uint32_t groupIndex);
    void addQuadToBatch(std::uint32_t index);
    void appendToBatch(const DrawState& state, const Vertex* v, std::uint32_t count, bool quads);
    // Copies the pending run of quads into the batch buffers, so that non-adjacent quads can join.
    void runToBatch();
    void flushBatch();

    RenderDevice* _device;
    bool _inFrame = false;
    FrameStats _stats;

    // Quads as submitted: 4 vertices each, in order, so that a run of adjacent quads with one
    // state is drawn straight from here without copying.
    std::vector<Vertex> _quadVertices;
    std::vector<DrawState> _quadStates;
    std::vector<Vertex> _triangleVertices;
    std::vector<TriangleRun> _triangles;
    std::vector<std::function<void(RenderDevice&)>> _customs;
    std::vector<Group> _groups;  // [0] is the frame itself; only the first _groupCount are live
    std::uint32_t _groupCount = 0;
    std::vector<std::uint32_t> _openGroups;

    // Current batch being built during execution.
    DrawState _batchState;
    // The run of adjacent quads being gathered (count 0: none); exclusive with the batch buffers.
    std::uint32_t _runFirst = 0, _runCount = 0;
    std::vector<std::uint16_t> _quadIndices;  // 0,1,2, 2,1,3 for every quad that fits a batch
    std::vector<Vertex> _batchVertices;
    std::vector<std::uint16_t> _batchIndices;
    std::vector<Rect> _scissorStack;
    size_t _scissorFloor = 0;  // clips below this belong outside the render target being drawn
    std::vector<Texture2D*> _targetStack;
};

}  // namespace eng
