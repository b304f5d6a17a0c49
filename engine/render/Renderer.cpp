#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

namespace {
constexpr std::uint32_t kMaxBatchVertices = 65536;
}

Renderer::Renderer(RenderDevice* device) : _device(device) {}

Renderer::~Renderer() = default;

void Renderer::beginFrame(const Size& designSize, const Rect& viewport, const Color4F& clearColor) {
    ENG_ASSERT(!_inFrame, "beginFrame inside a frame");
    _inFrame = true;
    _quads.clear();
    _triangleVertices.clear();
    _triangles.clear();
    _customs.clear();
    if (_groups.empty()) _groups.emplace_back();
    // Keep the groups' storage from frame to frame; only the first one is live at the start.
    for (auto& g : _groups) g.commands.clear();
    _groups.resize(1);
    _groups[0].kind = GroupKind::Plain;
    _openGroups.assign(1, 0);
    _stats = {};
    if (_device) _device->beginFrame(designSize, viewport, clearColor);
}

void Renderer::submit(const QuadCommand& quad) {
    _groups[_openGroups.back()].commands.push_back(
        {Kind::Quad, quad.globalZ, static_cast<std::uint32_t>(_quads.size())});
    _quads.push_back(quad);
}

void Renderer::submitTriangles(const DrawState& state, float globalZ, const Vertex* vertices, std::uint32_t count) {
    if (count < 3) return;
    count -= count % 3;
    _groups[_openGroups.back()].commands.push_back(
        {Kind::Triangles, globalZ, static_cast<std::uint32_t>(_triangles.size())});
    _triangles.push_back({state, static_cast<std::uint32_t>(_triangleVertices.size()), count});
    _triangleVertices.insert(_triangleVertices.end(), vertices, vertices + count);
}

void Renderer::submitCustom(float globalZ, std::function<void(RenderDevice&)> fn) {
    _groups[_openGroups.back()].commands.push_back(
        {Kind::Custom, globalZ, static_cast<std::uint32_t>(_customs.size())});
    _customs.push_back(std::move(fn));
}

void Renderer::openGroup(Group g, float globalZ) {
    auto index = static_cast<std::uint32_t>(_groups.size());
    _groups[_openGroups.back()].commands.push_back({Kind::Group, globalZ, index});
    _groups.push_back(std::move(g));
    _openGroups.push_back(index);
}

void Renderer::closeGroup(GroupKind expected) {
    if (_openGroups.size() <= 1 || _groups[_openGroups.back()].kind != expected) {
        log("Renderer: unbalanced %s pop ignored", expected == GroupKind::Scissor ? "scissor" : "render target");
        return;
    }
    _openGroups.pop_back();
}

void Renderer::pushScissor(const Rect& worldRect, float globalZ) {
    Group g;
    g.kind = GroupKind::Scissor;
    g.scissor = worldRect;
    openGroup(std::move(g), globalZ);
}

void Renderer::popScissor() { closeGroup(GroupKind::Scissor); }

void Renderer::beginRenderTarget(Texture2D* target, bool clear, const Color4F& clearColor, float globalZ) {
    Group g;
    g.kind = GroupKind::Target;
    g.target = target;
    g.clear = clear;
    g.clearColor = clearColor;
    openGroup(std::move(g), globalZ);
}

void Renderer::endRenderTarget() { closeGroup(GroupKind::Target); }

const FrameStats& Renderer::endFrame() {
    ENG_ASSERT(_inFrame, "endFrame outside a frame");
    if (_openGroups.size() > 1) log("Renderer: %zu clip or target groups left open at the end of the frame", _openGroups.size() - 1);
    _scissorStack.clear();
    _targetStack.clear();
    _batchVertices.clear();
    _batchIndices.clear();
    execute(0);
    flushBatch();
    if (_device) _device->endFrame();
    _inFrame = false;
    return _stats;
}

void Renderer::execute(std::uint32_t groupIndex) {
    Group& g = _groups[groupIndex];
    std::vector<Command>& cmds = g.commands;
    bool needsSort = std::any_of(cmds.begin(), cmds.end(), [](const Command& c) { return c.globalZ != 0; });
    if (needsSort)
        std::stable_sort(cmds.begin(), cmds.end(),
                         [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    _stats.commands += static_cast<std::uint32_t>(cmds.size());

    for (const Command& c : cmds) {
        switch (c.kind) {
            case Kind::Quad: {
                const QuadCommand& q = _quads[c.index];
                appendToBatch({q.texture, q.program, q.blend}, q.vertices, 4, true);
                ++_stats.quads;
                break;
            }
            case Kind::Triangles: {
                const TriangleRun& t = _triangles[c.index];
                appendToBatch(t.state, _triangleVertices.data() + t.first, t.count, false);
                break;
            }
            case Kind::Custom:
                flushBatch();
                if (_device) _customs[c.index](*_device);
                break;
            case Kind::Group: {
                flushBatch();
                Group& sub = _groups[c.index];
                if (sub.kind == GroupKind::Scissor) {
                    Rect r = _scissorStack.empty() ? sub.scissor : _scissorStack.back().intersection(sub.scissor);
                    _scissorStack.push_back(r);
                    if (_device) _device->setScissor(&_scissorStack.back());
                    execute(c.index);
                    flushBatch();
                    _scissorStack.pop_back();
                    if (_device) _device->setScissor(_scissorStack.empty() ? nullptr : &_scissorStack.back());
                } else if (sub.kind == GroupKind::Target) {
                    // A target starts unclipped and comes back to whatever was bound before it.
                    _targetStack.push_back(sub.target);
                    if (_device) {
                        _device->setScissor(nullptr);
                        _device->bindRenderTarget(sub.target);
                        if (sub.clear) _device->clearTarget(sub.clearColor);
                    }
                    std::vector<Rect> outerScissors;
                    outerScissors.swap(_scissorStack);
                    execute(c.index);
                    flushBatch();
                    _scissorStack.swap(outerScissors);
                    _targetStack.pop_back();
                    if (_device) {
                        _device->bindRenderTarget(_targetStack.empty() ? nullptr : _targetStack.back());
                        _device->setScissor(_scissorStack.empty() ? nullptr : &_scissorStack.back());
                    }
                } else {
                    execute(c.index);
                }
                break;
            }
        }
    }
}

void Renderer::appendToBatch(const DrawState& state, const Vertex* v, std::uint32_t count, bool quads) {
    if (!_batchVertices.empty() && (!(state == _batchState) || _batchVertices.size() + count > kMaxBatchVertices))
        flushBatch();
    _batchState = state;
    auto base = static_cast<std::uint16_t>(_batchVertices.size());
    _batchVertices.insert(_batchVertices.end(), v, v + count);
    if (quads) {
        const std::uint16_t idx[6] = {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                                      static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1),
                                      static_cast<std::uint16_t>(base + 3)};
        _batchIndices.insert(_batchIndices.end(), idx, idx + 6);
    } else {
        for (std::uint32_t i = 0; i < count; ++i) _batchIndices.push_back(static_cast<std::uint16_t>(base + i));
    }
}

void Renderer::flushBatch() {
    if (_batchVertices.empty()) return;
    ++_stats.drawCalls;
    _stats.vertices += static_cast<std::uint32_t>(_batchVertices.size());
    if (_device)
        _device->drawTriangles(_batchState, _batchVertices.data(), static_cast<std::uint32_t>(_batchVertices.size()),
                               _batchIndices.data(), static_cast<std::uint32_t>(_batchIndices.size()));
    _batchVertices.clear();
    _batchIndices.clear();
}

}  // namespace eng
