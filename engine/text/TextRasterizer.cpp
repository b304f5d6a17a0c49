/*
 * Renders a label's lines and effects on the CPU and turns the result into a texture.
 * rasterizeLabel sizes a bitmap with a margin for the effects, stamps the glyphs' alpha into float
 * coverage masks, and composites shadow, glow, outline and fill back to front into a premultiplied
 * float picture. That picture is converted to 8-bit straight alpha, because it passes through an
 * Image before it becomes a texture. While drawing an outline it changes the state of the shared
 * SDL_ttf font and resets it after each line.
 */
#include "engine/text/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

namespace eng {

namespace {

// One channel of coverage over the whole texture.
struct Mask {
    int w, h;
    std::vector<float> a;
    Mask(int w_, int h_) : w(w_), h(h_), a(static_cast<size_t>(w_) * h_, 0.f) {}
};

// Adds the alpha of a rendered surface at (x, y), top-left origin.
void stamp(Mask& m, SDL_Surface* s, int x, int y) {
    // Takes ownership of the surface and frees it on each path, so the result of a TTF_Render call
    // can be passed straight in, even when it is null.
    if (!s) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= m.h) continue;
        // Rows are stepped by pitch, not by width times 4, because SDL may pad them.
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch;
        for (int col = 0; col < rgba->w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= m.w) continue;
            float& d = m.a[static_cast<size_t>(ty) * m.w + tx];
            // Byte 3 of a pixel is alpha on little-endian machines. Coverage adds where stamps
            // overlap and stops at 1: 0.7 and 0.5 give 1, not 1.2.
            d = std::min(1.f, d + src[col * 4 + 3] / 255.f);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

// Two passes of a separable box blur: close enough to a gaussian for soft shadows.
Mask blur(const Mask& in, int radius) {
    if (radius <= 0) return in;
    Mask a = in, b(in.w, in.h);
    // The window is 2 * radius + 1 samples wide, so radius 2 averages five samples at 0.2 each. A
    // pass blurs rows from a into b, then columns from b back into a, which leaves the result in
    // a. Samples beyond the border repeat the edge value.
    const float norm = 1.f / (2 * radius + 1);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += a.a[static_cast<size_t>(y) * a.w + std::clamp(x + k, 0, a.w - 1)];
                b.a[static_cast<size_t>(y) * a.w + x] = s * norm;
            }
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += b.a[static_cast<size_t>(std::clamp(y + k, 0, a.h - 1)) * a.w + x];
                a.a[static_cast<size_t>(y) * a.w + x] = s * norm;
            }
    }
    return a;
}

Mask shifted(const Mask& in, int dx, int dy) {
    Mask out(in.w, in.h);
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            // Positive dx moves the picture right and positive dy moves it down. Pixels with no
            // source stay 0, and what is pushed past the border is lost.
            int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < in.w && sy < in.h)
                out.a[static_cast<size_t>(y) * in.w + x] = in.a[static_cast<size_t>(sy) * in.w + sx];
        }
    return out;
}

// Premultiplied "over" of a coloured mask onto the picture.
void over(std::vector<float>& px, const Mask& m, const Color4B& c) {
    const float r = c.r / 255.f, g = c.g / 255.f, b = c.b / 255.f, ca = c.a / 255.f;
    for (size_t i = 0; i < m.a.size(); ++i) {
        // Half-covered opaque white over opaque black gives a = 0.5, so each colour becomes 0.5 +
        // 0 * 0.5 = 0.5 and alpha 0.5 + 1 * 0.5 = 1.
        float a = m.a[i] * ca;
        if (a <= 0) continue;
        float* d = &px[i * 4];
        d[0] = r * a + d[0] * (1 - a);
        d[1] = g * a + d[1] * (1 - a);
        d[2] = b * a + d[2] * (1 - a);
        d[3] = a + d[3] * (1 - a);
    }
}

}  // namespace

Label::RenderedText rasterizeLabel(const Label& label, RenderDevice* device) {
    TrueTypeFont* face = label.getTrueTypeFont();
    const Size size = label.getContentSize();
    if (!face || !face->getHandle() || size.width <= 0 || size.height <= 0) return {};
    TTF_Font* font = face->getHandle();

    const Label::Shadow& shadow = label.getShadow();
    const Label::Outline& outline = label.getOutline();
    const Label::Glow& glow = label.getGlow();
    // A 24 point face gets a radius of 4; small faces stay at 2 so that the halo remains visible.
    const int glowRadius = glow.enabled ? std::max(2, face->getPointSize() / 6) : 0;
    const int blurRadius = shadow.enabled ? static_cast<int>(std::ceil(shadow.blurRadius)) : 0;
    // Two blur passes spread coverage by twice the radius, so the margin must hold that much or
    // the effect is cut off at the border. With a glow radius of 4, a shadow offset of (2, -3) and
    // a blur of 4, the margin is max(8, 3 + 8) = 11.
    int margin = glowRadius * 2;
    if (shadow.enabled)
        margin = std::max(
            margin,
            static_cast<int>(std::ceil(std::max(std::fabs(shadow.offset.x), std::fabs(shadow.offset.y)))) +
                blurRadius * 2);
    const int w = static_cast<int>(std::ceil(size.width)) + 2 * margin;
    const int h = static_cast<int>(std::ceil(size.height)) + 2 * margin;
    // Node y (up) to texture row (down).
    auto rowOf = [&](float y) { return static_cast<int>(std::lround(size.height + margin - y)); };

    const SDL_Color white{255, 255, 255, 255};
    Mask fill(w, h), outer(w, h);
    const int outlineWidth = outline.enabled ? static_cast<int>(std::lround(outline.width)) : 0;
    for (const TextLine& line : label.getLines()) {
        if (line.text.empty()) continue;
        const int x = margin + static_cast<int>(std::lround(line.x));
        // Surfaces are placed by their top edge, which lies one ascent above the baseline.
        const int y = rowOf(line.baseline + face->getAscent());
        stamp(fill, TTF_RenderUTF8_Blended(font, line.text.c_str(), white), x, y);
        if (outlineWidth > 0) {
            // The face is shared by every label of this size: put its outline back afterwards.
            TTF_SetFontOutline(font, outlineWidth);
            // An outlined surface is larger by the outline width on each side, so it is moved up
            // and left by that much to stay centred on the fill.
            stamp(outer, TTF_RenderUTF8_Blended(font, line.text.c_str(), white), x - outlineWidth,
                  y - outlineWidth);
            TTF_SetFontOutline(font, 0);
        }
    }

    std::vector<float> px(static_cast<size_t>(w) * h * 4, 0.f);
    // With an outline, shadow and glow follow the wider outlined shape instead of the bare glyphs.
    const Mask& body = outlineWidth > 0 ? outer : fill;
    if (shadow.enabled) {
        // The shadow's y offset points up in node space while rows count down, hence the minus
        // sign.
        Mask s = shifted(body, static_cast<int>(std::lround(shadow.offset.x)),
                         -static_cast<int>(std::lround(shadow.offset.y)));
        over(px, blur(s, blurRadius), shadow.color);
    }
    if (glow.enabled) {
        Mask halo = blur(body, glowRadius);
        // Blurring thins the coverage, so it is doubled: 0.3 becomes 0.6, and anything from 0.5 up
        // is solid.
        for (float& a : halo.a) a = std::min(1.f, a * 2);
        over(px, halo, glow.color);
    }
    if (outlineWidth > 0) over(px, outer, outline.color);
    const Color3B c = label.getDisplayedColor();
    over(px, fill, Color4B{c.r, c.g, c.b, 255});

    // Images hold straight alpha; the texture is premultiplied again on the way in.
    std::vector<std::uint8_t> bytes(px.size());
    // Dividing by alpha undoes the premultiplication: 0.25 at alpha 0.5 becomes 0.5, stored as
    // 128. Fully transparent pixels are written as 0 to avoid dividing by zero.
    for (size_t i = 0; i < px.size(); i += 4) {
        const float a = std::clamp(px[i + 3], 0.f, 1.f);
        for (int k = 0; k < 3; ++k)
            bytes[i + k] =
                static_cast<std::uint8_t>(std::lround(a > 0 ? std::clamp(px[i + k] / a, 0.f, 1.f) * 255 : 0));
        bytes[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
    auto image = Image::createWithRGBA(w, h, std::move(bytes));
    if (!image) return {};
    image->premultiplyAlpha();
    Label::RenderedText out;
    out.texture = Texture2D::createWithImage(*image, device);
    // The origin is negative because the margin lies outside the content: a margin of 11 starts
    // the rectangle at (-11, -11).
    out.rect = {static_cast<float>(-margin), static_cast<float>(-margin), static_cast<float>(w),
                static_cast<float>(h)};
    return out;
}

Label::Rasterizer makeTextRasterizer(RenderDevice* device) {
    // The returned function keeps the bare device pointer, so the device must outlive it.
    return [device](const Label& label) { return rasterizeLabel(label, device); };
}

}  // namespace eng
