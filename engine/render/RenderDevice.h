#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class Image;

// The drawing backend: OpenGL ES on a window, or nothing at all when headless. The Renderer above
// it sorts and batches; a device only executes.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // viewport: where the design area sits in the framebuffer, in pixels (letterboxing).
    virtual void beginFrame(const Size& designSize, const Rect& viewport, const Color4F& clearColor) = 0;
    virtual void drawTriangles(const DrawState& state, const Vertex* vertices, std::uint32_t vertexCount,
                               const std::uint16_t* indices, std::uint32_t indexCount) = 0;
    // Clip to a rectangle in design coordinates; null turns clipping off.
    virtual void setScissor(const Rect* rect) = 0;
    // Draw into a texture from now on (null: back to the screen). A target is drawn in its own
    // pixel space (0..width, 0..height).
    virtual void bindRenderTarget(Texture2D* target) = 0;
    virtual void clearTarget(const Color4F& color) = 0;
    virtual void endFrame() = 0;

    // Texture upload; returns the device's handle (0 when the device keeps nothing).
    virtual std::uint32_t createTexture(const Image& image) = 0;
    virtual std::uint32_t createTexture(int width, int height) = 0;  // blank, for render targets
    virtual void updateTexture(std::uint32_t handle, const Image& image) = 0;
    virtual void destroyTexture(std::uint32_t handle) = 0;
    // Compiles a program from GLSL ES sources; false with `error` set when it does not build.
    virtual bool compileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                std::uint32_t& handle, std::string& error) = 0;
    virtual void destroyProgram(std::uint32_t handle) = 0;
    // Reads the screen back (RGBA, top row first); null when the device keeps no pixels.
    virtual RefPtr<Image> readPixels() = 0;

    // Backends that draw nothing report false; tests and tools use it to skip pixel checks.
    virtual bool drawsPixels() const = 0;
};

}  // namespace eng
