/*
 * Records a frame's drawing as commands and plays them back to the device in as few draw calls as
 * order and state allow. Between beginFrame() and endFrame(), submissions go into the innermost
 * open group, and a clip or render target opens a nested group that is itself one command of its
 * parent. endFrame() walks the groups from the root, sorting each by z and merging neighbours with
 * equal state. Pending geometry is either a run of quads drawn straight from the submitted
 * vertices or a copied batch, never both at once.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"

namespace eng {

namespace {
// Indices are 16 bits wide, so one draw call can address vertices 0 to 65535.
constexpr std::uint32_t kMaxBatchVertices = 65536;
// The longest piece of a triangle list that fits one batch: whole triangles only.
constexpr std::uint32_t kMaxTriangleVertices = kMaxBatchVertices - kMaxBatchVertices % 3;
}  // namespace

// 16384 quads; the last one ends at vertex 16383 * 4 + 3 = 65535, which still fits an index.
constexpr std::uint32_t kMaxBatchQuads = kMaxBatchVertices / 4;

Renderer::Renderer(RenderDevice* device) : _device(device) {
    // Quads share one index pattern, so it is built once for the largest batch. Quad 1, for
    // example, gets 4, 5, 6, 6, 5, 7.
    _quadIndices.reserve(kMaxBatchQuads * 6);
    for (std::uint32_t q = 0; q < kMaxBatchQuads; ++q) {
        const auto b = static_cast<std::uint16_t>(q * 4);
        for (std::uint16_t k : {0, 1, 2, 2, 1, 3}) _quadIndices.push_back(static_cast<std::uint16_t>(b + k));
    }
}

Renderer::~Renderer() = default;

void Renderer::beginFrame(const Size& designSize, const Rect& viewport, const Color4F& clearColor) {
    ENG_ASSERT(!_inFrame, "beginFrame inside a frame");
    _inFrame = true;
    _quadVertices.clear();
    _quadStates.clear();
    _runCount = 0;
    _triangleVertices.clear();
    _triangles.clear();
    _customs.clear();
    // Groups keep their command storage from frame to frame; only the first one is live now.
    if (_groups.empty()) _groups.emplace_back();
    _groups[0].kind = GroupKind::Plain;
    _groups[0].commands.clear();
    _groupCount = 1;
    // Group 0 is the root and stays open for the whole frame, so addCommand() has a group to write
    // to.
    _openGroups.assign(1, 0);
    _stats = {};
    if (_device) _device->beginFrame(designSize, viewport, clearColor);
}

// The index points into the array that belongs to the kind. The position in the group is kept as
// seq, which breaks ties when z is equal. Sorting stays inside a group, so a command's z cannot
// lift it out of its clip or target.
void Renderer::addCommand(Kind kind, float globalZ, std::uint32_t index) {
    auto& cmds = _groups[_openGroups.back()].commands;
    cmds.push_back({kind, globalZ, index, static_cast<std::uint32_t>(cmds.size())});
}

void Renderer::submit(const QuadCommand& quad) {
    ENG_ASSERT(_inFrame, "submit outside a frame");
    if (!_inFrame) return;
    // Runs before the state is stored, so the current size is the index the quad is about to get.
    addCommand(Kind::Quad, quad.globalZ, static_cast<std::uint32_t>(_quadStates.size()));
    _quadStates.push_back({quad.texture, quad.program, quad.blend});
    _quadVertices.insert(_quadVertices.end(), quad.vertices, quad.vertices + 4);
}

void Renderer::submitTriangles(const DrawState& state, float globalZ, const Vertex* vertices,
                               std::uint32_t count) {
    ENG_ASSERT(_inFrame, "submitTriangles outside a frame");
    if (!_inFrame || !vertices || count < 3) return;
    // Drops an incomplete last triangle: 8 vertices become 6.
    count -= count % 3;
    addCommand(Kind::Triangles, globalZ, static_cast<std::uint32_t>(_triangles.size()));
    _triangles.push_back({state, static_cast<std::uint32_t>(_triangleVertices.size()), count});
    _triangleVertices.insert(_triangleVertices.end(), vertices, vertices + count);
}

// The function is kept and runs during endFrame(), so whatever it captures must live until then.
void Renderer::submitCustom(float globalZ, std::function<void(RenderDevice&)> fn) {
    ENG_ASSERT(_inFrame, "submitCustom outside a frame");
    if (!_inFrame || !fn) return;
    addCommand(Kind::Custom, globalZ, static_cast<std::uint32_t>(_customs.size()));
    _customs.push_back(std::move(fn));
}

Renderer::Group& Renderer::openGroup(GroupKind kind, float globalZ) {
    std::uint32_t index = _groupCount++;
    // Must come before the new group is opened, so that the command lands in the parent.
    addCommand(Kind::Group, globalZ, index);
    if (index == _groups.size()) _groups.emplace_back();
    // Taken after the vector may have grown. The reference holds only until the next openGroup(),
    // which can move the groups.
    Group& g = _groups[index];
    g.kind = kind;
    // The slot may come from an earlier frame, so old settings and commands are wiped.
    g.scissor = {};
    g.target = nullptr;
    g.clear = false;
    g.clearColor = {};
    g.commands.clear();
    _openGroups.push_back(index);
    return g;
}

void Renderer::closeGroup(GroupKind expected) {
    // The root cannot be popped, and neither can a group of the other kind. A popScissor() while a
    // render target is innermost is logged and leaves that target open.
    if (!_inFrame || _openGroups.size() <= 1 || _groups[_openGroups.back()].kind != expected) {
        log("Renderer: unbalanced %s pop ignored",
            expected == GroupKind::Scissor ? "scissor" : "render target");
        return;
    }
    _openGroups.pop_back();
}

void Renderer::pushScissor(const Rect& worldRect, float globalZ) {
    ENG_ASSERT(_inFrame, "pushScissor outside a frame");
    if (!_inFrame) return;
    openGroup(GroupKind::Scissor, globalZ).scissor = worldRect;
}

void Renderer::popScissor() {
    closeGroup(GroupKind::Scissor);
}

void Renderer::beginRenderTarget(Texture2D* target, bool clear, const Color4F& clearColor, float globalZ) {
    ENG_ASSERT(_inFrame, "beginRenderTarget outside a frame");
    if (!_inFrame) return;
    Group& g = openGroup(GroupKind::Target, globalZ);
    g.target = target;
    g.clear = clear;
    g.clearColor = clearColor;
}

void Renderer::endRenderTarget() {
    closeGroup(GroupKind::Target);
}

const FrameStats& Renderer::endFrame() {
    ENG_ASSERT(_inFrame, "endFrame outside a frame");
    if (!_inFrame) return _stats;
    // Groups left open are still drawn: their commands already hang from the parent, and execute()
    // undoes clips and targets by itself.
    if (_openGroups.size() > 1)
        log("Renderer: %zu clip or target groups left open at the end of the frame", _openGroups.size() - 1);
    _scissorStack.clear();
    _scissorFloor = 0;
    _targetStack.clear();
    _batchVertices.clear();
    _batchIndices.clear();
    execute(0);
    // The last batch has no later command to push it out.
    flushBatch();
    if (_device) _device->endFrame();
    _inFrame = false;
    return _stats;
}

void Renderer::execute(std::uint32_t groupIndex) {
    std::vector<Command>& cmds = _groups[groupIndex].commands;
    // With z at 0 throughout, submission order is already the drawing order and the sort is
    // skipped.
    bool needsSort = std::any_of(cmds.begin(), cmds.end(), [](const Command& c) { return c.globalZ != 0; });
    // std::sort on (z, submission order) is stable in effect and, unlike stable_sort, needs no
    // buffer.
    if (needsSort)
        std::sort(cmds.begin(), cmds.end(), [](const Command& a, const Command& b) {
            return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.seq < b.seq;
        });
    _stats.commands += static_cast<std::uint32_t>(cmds.size());

    // Clips below the floor belong to an outer render target and do not apply here; null means
    // unclipped.
    auto currentScissor = [this]() -> const Rect* {
        return _scissorStack.size() > _scissorFloor ? &_scissorStack.back() : nullptr;
    };

    for (const Command& c : cmds) {
        switch (c.kind) {
            case Kind::Quad: {
                addQuadToBatch(c.index);
                ++_stats.quads;
                break;
            }
            case Kind::Triangles: {
                const TriangleRun& t = _triangles[c.index];
                const Vertex* v = _triangleVertices.data() + t.first;
                // Splits a long list into pieces that fit a batch: 99999 vertices go out as 65535
                // and 34464.
                for (std::uint32_t done = 0; done < t.count;) {
                    std::uint32_t n = std::min(t.count - done, kMaxTriangleVertices);
                    appendToBatch(t.state, v + done, n, false);
                    done += n;
                }
                break;
            }
            case Kind::Custom:
                // Earlier geometry must reach the device before foreign code draws or changes its
                // state.
                flushBatch();
                if (_device) _customs[c.index](*_device);
                break;
            case Kind::Group: {
                // Pending geometry belongs to the outer clip and target, so it is drawn before
                // either changes.
                flushBatch();
                const Group& sub = _groups[c.index];
                if (sub.kind == GroupKind::Scissor) {
                    const Rect* outer = currentScissor();
                    // Nested clips can only shrink: an outer clip from x 0 to 100 and an inner one
                    // from 50 to 150 leave 50 to 100.
                    _scissorStack.push_back(outer ? outer->intersection(sub.scissor) : sub.scissor);
                    if (_device) _device->setScissor(&_scissorStack.back());
                    execute(c.index);
                    // Draws what the group left pending while its clip is still set.
                    flushBatch();
                    _scissorStack.pop_back();
                    if (_device) _device->setScissor(currentScissor());
                } else if (sub.kind == GroupKind::Target) {
                    // A target starts unclipped and comes back to whatever was bound before it.
                    _targetStack.push_back(sub.target);
                    // Raising the floor to the current depth hides the outer clips without
                    // removing them; the old floor is put back after the group.
                    size_t outerFloor = std::exchange(_scissorFloor, _scissorStack.size());
                    if (_device) {
                        // Clipping goes off before the clear, so an outer clip does not limit it.
                        _device->setScissor(nullptr);
                        _device->bindRenderTarget(sub.target);
                        if (sub.clear) _device->clearTarget(sub.clearColor);
                    }
                    execute(c.index);
                    flushBatch();
                    _scissorFloor = outerFloor;
                    _targetStack.pop_back();
                    if (_device) {
                        _device->bindRenderTarget(_targetStack.empty() ? nullptr : _targetStack.back());
                        _device->setScissor(currentScissor());
                    }
                } else {
                    execute(c.index);
                }
                break;
            }
        }
    }
}

// Extends the current run when the quad directly follows it in submission order with the same
// state, so quads 0, 1, 2 become one draw without copying. If quad 5 comes next with that state,
// the run is copied as 12 vertices and quad 5 is appended from vertex 12. A different state or a
// full batch is flushed first.
void Renderer::addQuadToBatch(std::uint32_t index) {
    const DrawState& state = _quadStates[index];
    if (_runCount) {
        if (state == _batchState && index == _runFirst + _runCount && _runCount < kMaxBatchQuads) {
            ++_runCount;
            return;
        }
        if (state == _batchState && (_runCount + 1) * 4 <= kMaxBatchVertices) {
            runToBatch();
        } else {
            flushBatch();
        }
    }
    // Nothing is pending, so the quad starts a run that refers to its submitted vertices.
    if (_batchVertices.empty()) {
        _batchState = state;
        _runFirst = index;
        _runCount = 1;
        return;
    }
    appendToBatch(state, &_quadVertices[static_cast<size_t>(index) * 4], 4, true);
}

// Turns the run into a copied batch so that other geometry can join it. The shared indices count
// from 0, which is right only because the copied batch is empty whenever a run exists.
void Renderer::runToBatch() {
    if (!_runCount) return;
    const std::uint32_t first = _runFirst, count = _runCount;
    _runCount = 0;
    _batchVertices.insert(_batchVertices.end(),
                          _quadVertices.begin() + static_cast<std::ptrdiff_t>(first) * 4,
                          _quadVertices.begin() + static_cast<std::ptrdiff_t>(first + count) * 4);
    _batchIndices.insert(_batchIndices.end(), _quadIndices.begin(),
                         _quadIndices.begin() + static_cast<std::ptrdiff_t>(count) * 6);
}

void Renderer::appendToBatch(const DrawState& state, const Vertex* v, std::uint32_t count, bool quads) {
    // A run must be copied or drawn before anything is appended, or the two kinds of pending
    // geometry would mix.
    if (_runCount) {
        if (state == _batchState && _runCount * 4 + count <= kMaxBatchVertices) {
            runToBatch();
        } else {
            flushBatch();
        }
    }
    if (!_batchVertices.empty() &&
        (!(state == _batchState) || _batchVertices.size() + count > kMaxBatchVertices))
        flushBatch();
    _batchState = state;
    // The limit check leaves room for at least 3 vertices, so the base is at most 65533 and fits
    // 16 bits.
    auto base = static_cast<std::uint16_t>(_batchVertices.size());
    _batchVertices.insert(_batchVertices.end(), v, v + count);
    if (quads) {
        const std::uint16_t idx[6] = {base,
                                      static_cast<std::uint16_t>(base + 1),
                                      static_cast<std::uint16_t>(base + 2),
                                      static_cast<std::uint16_t>(base + 2),
                                      static_cast<std::uint16_t>(base + 1),
                                      static_cast<std::uint16_t>(base + 3)};
        _batchIndices.insert(_batchIndices.end(), idx, idx + 6);
    } else {
        for (std::uint32_t i = 0; i < count; ++i)
            _batchIndices.push_back(static_cast<std::uint16_t>(base + i));
    }
}

// Draws whatever is pending and does nothing when that is empty. The statistics count without a
// device too. _batchState keeps its old value afterwards, but it is compared only while something
// is pending.
void Renderer::flushBatch() {
    if (_runCount) {
        const std::uint32_t count = std::exchange(_runCount, 0);
        ++_stats.drawCalls;
        _stats.vertices += count * 4;
        // Passes the submitted vertices directly. Indices count from the run's first vertex, so a
        // run of 3 quads uses 12 vertices and the first 18 shared indices.
        if (_device)
            _device->drawTriangles(_batchState, &_quadVertices[static_cast<size_t>(_runFirst) * 4], count * 4,
                                   _quadIndices.data(), count * 6);
        return;
    }
    if (_batchVertices.empty()) return;
    ++_stats.drawCalls;
    _stats.vertices += static_cast<std::uint32_t>(_batchVertices.size());
    if (_device)
        _device->drawTriangles(_batchState, _batchVertices.data(),
                               static_cast<std::uint32_t>(_batchVertices.size()), _batchIndices.data(),
                               static_cast<std::uint32_t>(_batchIndices.size()));
    _batchVertices.clear();
    _batchIndices.clear();
}

}  // namespace eng
