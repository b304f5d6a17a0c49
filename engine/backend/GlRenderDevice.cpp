/*
 * Turns the engine's draw requests into OpenGL ES calls on the context that was current at
 * construction. beginFrame clears the window and sets the design-to-pixel mapping,
 * bindRenderTarget switches between the window and a texture, and both mark the projection stale
 * so that the next drawTriangles uploads it through useProgram. The bound program, texture and
 * blend function are cached to skip redundant GL calls, so code that changes one of these in GL
 * must update the cached field as well. Texture and program handles are the GL names themselves,
 * which leaves 0 free to mean none.
 */
#include "engine/backend/GlRenderDevice.h"

#include <GLES2/gl2.h>
#include <SDL_video.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

// Fixed attribute slots: compileProgram ties the shader names to them and drawTriangles fills
// them, so one vertex setup fits every program built here.
constexpr GLuint kPosition = 0, kColor = 1, kTexCoord = 2;

GLenum glFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

// Returns 0 on failure, with the shader kind and the GL log in error; the shader object is already
// deleted then.
GLuint compileShader(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        // One byte less than the zeroed buffer is offered, so the text stays terminated.
        glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A new RGBA texture, left bound; pixels may be null (contents undefined).
GLuint newTexture(int width, int height, const void* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // No mipmaps are uploaded, and GL's default minifying filter needs them, so a plain linear
    // filter must be set. ES 2.0 also requires edge clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return t;
}

}  // namespace

std::unique_ptr<RenderDevice> createGlRenderDevice(std::function<Size()> frameSize) {
    return std::make_unique<GlRenderDevice>(std::move(frameSize));
}

// A device created without a context owns nothing, even if no context is current now either.
bool GlRenderDevice::ownsCurrentContext() const {
    return _context && SDL_GL_GetCurrentContext() == _context;
}

GlRenderDevice::GlRenderDevice(std::function<Size()> frameSize)
    : _context(SDL_GL_GetCurrentContext()), _frameSize(std::move(frameSize)) {
    std::string error;
    if (!compileProgram(shaders::kVertex, shaders::kDefaultFragment, _defaultProgram, error))
        log("GlRenderDevice: the default program does not build: %s", error.c_str());
    // Stands in for the texture in draws that have none, so the same shader can serve them.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    _whiteTexture = newTexture(1, 1, white);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    // Rows are tightly packed in both uploads and readbacks, with no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Blending stays on for good; drawTriangles only changes the factors.
    glEnable(GL_BLEND);
}

GlRenderDevice::~GlRenderDevice() {
    if (!ownsCurrentContext()) return;
    for (auto& [tex, fb] : _framebuffers) glDeleteFramebuffers(1, &fb);
    for (auto& [h, p] : _programs) glDeleteProgram(p.id);
    glDeleteTextures(1, &_whiteTexture);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
}

void GlRenderDevice::beginFrame(const Size& designSize, const Rect& viewport, const Color4F& clearColor) {
    _designSize = designSize;
    _viewport = viewport;
    _target = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Without a size callback the viewport's size is taken for the whole window.
    Size frame = _frameSize ? _frameSize() : viewport.size;
    // Letterbox bars black, the design area in the clear colour.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(static_cast<GLint>(viewport.origin.x), static_cast<GLint>(viewport.origin.y),
               static_cast<GLsizei>(viewport.size.width), static_cast<GLsizei>(viewport.size.height));
    // glClear ignores the viewport but obeys the scissor. The black clear therefore needs the
    // scissor off to reach the bars, and this second clear needs it on to stay inside the design
    // area.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(viewport.origin.x), static_cast<GLint>(viewport.origin.y),
              static_cast<GLsizei>(viewport.size.width), static_cast<GLsizei>(viewport.size.height));
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    _projectionDirty = true;
}

// Builds a column-major orthographic matrix with the origin at the bottom left, in texture pixels
// for a render target and in design units for the window. For a width of 800 the scale is 2 / 800
// = 0.0025, so x = 0 maps to -1 and x = 800 to 800 * 0.0025 - 1 = 1. A zero size falls back to a
// scale of 1 and avoids dividing by zero.
void GlRenderDevice::applyProjection() {
    float w = _target ? static_cast<float>(_target->getPixelsWide()) : _designSize.width;
    float h = _target ? static_cast<float>(_target->getPixelsHigh()) : _designSize.height;
    std::memset(_projection, 0, sizeof _projection);
    _projection[0] = w > 0 ? 2.0f / w : 1;
    _projection[5] = h > 0 ? 2.0f / h : 1;
    _projection[10] = -1;
    _projection[12] = -1;
    _projection[13] = -1;
    _projection[15] = 1;
    _projectionDirty = false;
    // Uniforms are per program: make every program pick the new one up when next used.
    _boundProgram = 0;
}

void GlRenderDevice::useProgram(std::uint32_t handle) {
    // This must come before the bound-program test: applyProjection resets _boundProgram, which
    // forces the upload below even when the program stays the same.
    if (_projectionDirty) applyProjection();
    // Unknown or destroyed handles fall back to the default program.
    if (!_programs.count(handle)) handle = _defaultProgram;
    if (handle == _boundProgram) return;
    const Program& p = _programs[handle];
    glUseProgram(p.id);
    // glUniform calls act on the program in use, so they have to follow glUseProgram. The
    // sampler's 0 matches the GL_TEXTURE0 unit that drawTriangles binds to.
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, _projection);
    glUniform1i(p.texture, 0);
    _boundProgram = handle;
}

void GlRenderDevice::drawTriangles(const DrawState& state, const Vertex* vertices, std::uint32_t vertexCount,
                                   const std::uint16_t* indices, std::uint32_t indexCount) {
    // An empty draw leaves GL state, the caches and the draw counter untouched.
    if (!vertexCount || !indexCount) return;
    useProgram(state.program ? state.program->getHandle() : _defaultProgram);
    std::uint32_t tex =
        state.texture && state.texture->getHandle() ? state.texture->getHandle() : _whiteTexture;
    // _boundProgram is read back rather than state.program because useProgram may have chosen the
    // default. The texel size is set on each draw, as textures differ in size: a width of 256
    // gives 1 / 256.
    if (const Program& p = _programs[_boundProgram]; p.texelSize >= 0 && state.texture)
        glUniform2f(p.texelSize, 1.0f / state.texture->getPixelsWide(),
                    1.0f / state.texture->getPixelsHigh());
    if (tex != _boundTexture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        _boundTexture = tex;
    }
    // Until the first draw _blend does not reflect what GL has set, so _blendKnown forces one real
    // call.
    if (!_blendKnown || state.blend != _blend) {
        glBlendFunc(glFactor(state.blend.src), glFactor(state.blend.dst));
        _blend = state.blend;
        _blendKnown = true;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Both buffers are refilled completely on each call, so nothing from the caller's arrays is
    // needed after it returns.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)), vertices,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint16_t)),
                 indices, GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    // The colour bytes are normalised, so 255 reaches the shader as 1.0. The pointer arguments are
    // byte offsets into the bound vertex buffer, not addresses.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    ++_drawCalls;
}

// A null rect turns clipping off. For the window the rect is scaled and shifted into the viewport:
// with a design width of 960 and a viewport 1440 wide starting at x = 100, sx is 1.5, so x = 10
// becomes 115 and w = 200 becomes 300. For a render target the rect is already in pixels.
void GlRenderDevice::setScissor(const Rect* rect) {
    if (!rect) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    float x = rect->origin.x, y = rect->origin.y, w = rect->size.width, h = rect->size.height;
    if (!_target) {
        // Design units to framebuffer pixels.
        float sx = _designSize.width > 0 ? _viewport.size.width / _designSize.width : 1;
        float sy = _designSize.height > 0 ? _viewport.size.height / _designSize.height : 1;
        x = _viewport.origin.x + x * sx;
        y = _viewport.origin.y + y * sy;
        w *= sx;
        h *= sy;
    }
    glEnable(GL_SCISSOR_TEST);
    // GL rejects negative sizes, so an inverted rect is turned into an empty one that clips
    // everything.
    glScissor(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(std::max(0.f, w)),
              static_cast<GLsizei>(std::max(0.f, h)));
}

// Framebuffers are made on first use and cached by texture handle. Only the creating path leaves
// the framebuffer bound, so the caller has to bind the result itself.
std::uint32_t GlRenderDevice::framebufferFor(Texture2D* target) {
    auto it = _framebuffers.find(target->getHandle());
    if (it != _framebuffers.end()) return it->second;
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->getHandle(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log("GlRenderDevice: render target %dx%d is incomplete", target->getPixelsWide(),
            target->getPixelsHigh());
    _framebuffers[target->getHandle()] = fb;
    return fb;
}

void GlRenderDevice::bindRenderTarget(Texture2D* target) {
    // A target without a GL texture is treated like null and selects the window.
    _target = target && target->getHandle() ? target : nullptr;
    if (_target) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebufferFor(_target));
        glViewport(0, 0, _target->getPixelsWide(), _target->getPixelsHigh());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(static_cast<GLint>(_viewport.origin.x), static_cast<GLint>(_viewport.origin.y),
                   static_cast<GLsizei>(_viewport.size.width), static_cast<GLsizei>(_viewport.size.height));
    }
    // Window and targets have different sizes, so the matrix has to be rebuilt before the next
    // draw.
    _projectionDirty = true;
}

// A scissor that is still enabled limits this clear to its rectangle.
void GlRenderDevice::clearTarget(const Color4F& c) {
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderDevice::endFrame() {
    glDisable(GL_SCISSOR_TEST);
    glFlush();
}

std::uint32_t GlRenderDevice::createTexture(const Image& image) {
    // newTexture leaves the new texture bound, so the cache must follow or the next draw could
    // skip a bind it needs.
    return _boundTexture = newTexture(image.getWidth(), image.getHeight(), image.getPixels().data());
}

std::uint32_t GlRenderDevice::createTexture(int width, int height) {
    return _boundTexture = newTexture(width, height, nullptr);
}

void GlRenderDevice::updateTexture(std::uint32_t handle, const Image& image) {
    glBindTexture(GL_TEXTURE_2D, handle);
    _boundTexture = handle;
    // The storage is respecified as a whole, so the image may differ in size from the old one
    // while the handle stays the same.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.getPixels().data());
}

void GlRenderDevice::destroyTexture(std::uint32_t handle) {
    if (!ownsCurrentContext()) return;
    // GL may hand a deleted texture's name out again; a framebuffer left in the cache would then
    // be taken for the new texture's.
    if (auto it = _framebuffers.find(handle); it != _framebuffers.end()) {
        glDeleteFramebuffers(1, &it->second);
        _framebuffers.erase(it);
    }
    GLuint t = handle;
    glDeleteTextures(1, &t);
    // Deleting the bound texture resets GL's binding to 0. Without this, a new texture given the
    // same name would look already bound.
    if (_boundTexture == handle) _boundTexture = 0;
}

// On failure it returns false with the reason in error, leaves handle unchanged and deletes what
// it had created.
bool GlRenderDevice::compileProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                    std::uint32_t& handle, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute locations take effect only at link time, so they must be set before glLinkProgram.
    glBindAttribLocation(p, kPosition, "a_position");
    glBindAttribLocation(p, kColor, "a_color");
    glBindAttribLocation(p, kTexCoord, "a_texCoord");
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024] = {};
        glGetProgramInfoLog(p, sizeof buf - 1, nullptr, buf);
        error = std::string("link: ") + buf;
        glDeleteProgram(p);
        return false;
    }
    _programs[p] = {p, glGetUniformLocation(p, "u_projection"), glGetUniformLocation(p, "u_texture"),
                    glGetUniformLocation(p, "u_texelSize")};
    handle = p;
    return true;
}

void GlRenderDevice::destroyProgram(std::uint32_t handle) {
    if (!ownsCurrentContext()) return;
    auto it = _programs.find(handle);
    if (it == _programs.end()) return;
    glDeleteProgram(it->second.id);
    _programs.erase(it);
    // A later program may get the same name, and useProgram would then skip binding it and setting
    // its uniforms.
    if (_boundProgram == handle) _boundProgram = 0;
}

// Reads the whole window, bars included, and returns null if it has no area.
RefPtr<Image> GlRenderDevice::readPixels() {
    Size frame = _frameSize ? _frameSize() : _viewport.size;
    int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    if (w <= 0 || h <= 0) return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads bottom row first; images are top row first.
    std::vector<std::uint8_t> flipped(px.size());
    // With h = 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * w * 4], &px[static_cast<size_t>(h - 1 - y) * w * 4],
                    static_cast<size_t>(w) * 4);
    return Image::createWithRGBA(w, h, std::move(flipped));
}

}  // namespace eng
