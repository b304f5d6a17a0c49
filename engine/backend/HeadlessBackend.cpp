/*
 * Supplies devices that work without a window, sound or network. The render device replaces
 * drawing with counters and optional records of each draw, and the backend's factory methods hand
 * out a new one of these or a null audio device or transport on each call.
 */
#include "engine/backend/HeadlessBackend.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/net/HttpClient.h"

namespace eng {

void HeadlessRenderDevice::drawTriangles(const DrawState& state, const Vertex*, std::uint32_t vertexCount,
                                         const std::uint16_t*, std::uint32_t) {
    ++_counters.drawCalls;
    // The clip state is copied into the record, because a later setScissor overwrites it.
    if (_recording) _records.push_back({state, vertexCount, _clipped, _scissor});
}

void HeadlessRenderDevice::setScissor(const Rect* rect) {
    ++_counters.scissorChanges;
    _clipped = rect != nullptr;
    _scissor = rect ? *rect : Rect{};
}

std::uint32_t HeadlessRenderDevice::createTexture(const Image&) {
    ++_counters.texturesAlive;
    // Textures and programs share one counter that starts at 1, so a texture and a program do not
    // get the same number and 0 can mean none.
    return _nextHandle++;
}

std::uint32_t HeadlessRenderDevice::createTexture(int, int) {
    ++_counters.texturesAlive;
    return _nextHandle++;
}

void HeadlessRenderDevice::destroyTexture(std::uint32_t handle) {
    // Handle 0 is ignored, and the check for a positive count keeps the unsigned counter from
    // wrapping below zero.
    if (handle && _counters.texturesAlive) --_counters.texturesAlive;
}

bool HeadlessRenderDevice::compileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                          std::uint32_t& handle, std::string& error) {
    // Nothing to compile against; an empty source is the one failure we can see.
    if (vertexSource.empty() || fragmentSource.empty()) {
        error = "empty shader source";
        return false;
    }
    handle = _nextHandle++;
    ++_counters.programsAlive;
    return true;
}

void HeadlessRenderDevice::destroyProgram(std::uint32_t handle) {
    if (handle && _counters.programsAlive) --_counters.programsAlive;
}

std::unique_ptr<RenderDevice> HeadlessBackend::createRenderDevice() {
    return std::make_unique<HeadlessRenderDevice>();
}

std::unique_ptr<AudioDevice> HeadlessBackend::createAudioDevice() {
    return std::make_unique<NullAudioDevice>();
}

std::unique_ptr<HttpTransport> HeadlessBackend::createHttpTransport() {
    return std::make_unique<NullHttpTransport>();
}

}  // namespace eng
