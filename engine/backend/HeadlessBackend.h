#pragma once

#include <vector>

#include "engine/platform/Backend.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

namespace eng {

// Draws nothing, but counts what it was asked to draw, so tests can check batching and clipping.
class HeadlessRenderDevice : public RenderDevice {
public:
    struct Counters {
        std::uint32_t frames = 0;
        std::uint32_t drawCalls = 0;
        std::uint32_t scissorChanges = 0;
        std::uint32_t targetBinds = 0;
        std::uint32_t texturesAlive = 0;
        std::uint32_t programsAlive = 0;
    };

    void beginFrame(const Size&, const Rect&, const Color4F&) override { ++_counters.frames; }
    void drawTriangles(const DrawState& state, const Vertex* vertices, std::uint32_t vertexCount,
                       const std::uint16_t* indices, std::uint32_t indexCount) override;
    void setScissor(const Rect* rect) override;
    void bindRenderTarget(Texture2D*) override { ++_counters.targetBinds; }
    void clearTarget(const Color4F&) override {}
    void endFrame() override {}
    std::uint32_t createTexture(const Image&) override;
    std::uint32_t createTexture(int, int) override;
    void updateTexture(std::uint32_t, const Image&) override {}
    void destroyTexture(std::uint32_t handle) override;
    bool compileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                        std::uint32_t& handle, std::string& error) override;
    void destroyProgram(std::uint32_t handle) override;
    RefPtr<Image> readPixels() override { return nullptr; }
    bool drawsPixels() const override { return false; }

    const Counters& counters() const { return _counters; }
    // The scissor in force at each draw call of the last frames (null rect: none); for tests.
    struct DrawRecord {
        DrawState state;
        std::uint32_t vertexCount;
        bool clipped;
        Rect scissor;
    };
    void setRecording(bool on) { _recording = on; }
    std::vector<DrawRecord>& records() { return _records; }

private:
    Counters _counters;
    std::uint32_t _nextHandle = 1;
    bool _clipped = false;
    Rect _scissor;
    bool _recording = false;
    std::vector<DrawRecord> _records;
};

// No window: a fixed frame size, no input of its own (tests feed the View directly), a silent
// audio device and no network unless one is set.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Size frameSize = {1366, 768}) : _frameSize(frameSize) {}

    std::unique_ptr<RenderDevice> createRenderDevice() override;
    std::unique_ptr<AudioDevice> createAudioDevice() override;
    std::unique_ptr<HttpTransport> createHttpTransport() override;
    Size getFrameSize() const override { return _frameSize; }
    void setFrameSize(Size s) { _frameSize = s; }
    bool pollEvents(View&) override { return !_quit; }
    void present() override {}
    void requestQuit() { _quit = true; }
    std::string getLanguageCode() const override { return _language; }
    void setLanguageCode(std::string code) { _language = std::move(code); }

private:
    Size _frameSize;
    bool _quit = false;
    std::string _language = "en";
};

}  // namespace eng
