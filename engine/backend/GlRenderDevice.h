#pragma once

#include <functional>
#include <unordered_map>

#include "engine/render/RenderDevice.h"

namespace eng {

// OpenGL ES 2.0 drawing (valid on ES 3). Needs a current context on the calling thread for its
// whole life. Vertices carry premultiplied colours; textures are premultiplied RGBA.
class GlRenderDevice : public RenderDevice {
public:
    // frameSize: the window's drawable size in pixels, asked at each frame.
    explicit GlRenderDevice(std::function<Size()> frameSize);
    ~GlRenderDevice() override;

    void beginFrame(const Size& designSize, const Rect& viewport, const Color4F& clearColor) override;
    void drawTriangles(const DrawState& state, const Vertex* vertices, std::uint32_t vertexCount,
                       const std::uint16_t* indices, std::uint32_t indexCount) override;
    void setScissor(const Rect* rect) override;
    void bindRenderTarget(Texture2D* target) override;
    void clearTarget(const Color4F& color) override;
    void endFrame() override;
    std::uint32_t createTexture(const Image& image) override;
    std::uint32_t createTexture(int width, int height) override;
    void updateTexture(std::uint32_t handle, const Image& image) override;
    void destroyTexture(std::uint32_t handle) override;
    bool compileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                        std::uint32_t& handle, std::string& error) override;
    void destroyProgram(std::uint32_t handle) override;
    RefPtr<Image> readPixels() override;
    bool drawsPixels() const override { return true; }

    // Draw calls issued since the device was made (tests).
    std::uint64_t getDrawCallCount() const { return _drawCalls; }

private:
    struct Program {
        std::uint32_t id;
        int projection;
        int texture;
        int texelSize;  // -1 when the program does not ask for it
    };
    void useProgram(std::uint32_t handle);
    void applyProjection();
    std::uint32_t framebufferFor(Texture2D* target);

    // GL objects belong to the context current at creation; with another (or none) current,
    // releasing them is skipped: the context took them with it.
    bool ownsCurrentContext() const;

    void* _context = nullptr;
    std::function<Size()> _frameSize;
    std::unordered_map<std::uint32_t, Program> _programs;
    std::uint32_t _defaultProgram = 0;
    std::uint32_t _whiteTexture = 0;
    std::uint32_t _vbo = 0, _ibo = 0;
    std::unordered_map<std::uint32_t, std::uint32_t> _framebuffers;  // texture -> framebuffer

    // Current mapping of design units to pixels of the bound framebuffer.
    Size _designSize;
    Rect _viewport;
    Texture2D* _target = nullptr;
    float _projection[16] = {};
    bool _projectionDirty = true;

    std::uint32_t _boundProgram = 0;
    std::uint32_t _boundTexture = 0;
    BlendFunc _blend;
    bool _blendKnown = false;
    std::uint64_t _drawCalls = 0;
};

}  // namespace eng
