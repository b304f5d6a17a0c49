/*
 * Lays text out when something changes and submits the result as quads when drawn. Setters that
 * affect geometry end in relayout, which breaks the text into lines, places them, sets the content
 * size and, for a bitmap font, builds the glyph quads. Drawing then replays those quads or, for
 * TrueType, draws one picture obtained from the rasterizer. _textureDirty joins the two halves:
 * whatever changes the picture sets it, and draw clears it after rasterizing. Node space has y up
 * from the block's bottom-left corner, while glyph offsets and texture coordinates run down.
 */
#include "engine/text/Label.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontCache.h"

namespace eng {

Label::Rasterizer Label::s_rasterizer;

RefPtr<Label> Label::create() {
    return createWithSystemFont("", "", kDefaultFontSize);
}

RefPtr<Label> Label::createWithTrueType(const std::string& text, const std::string& fontFile, float fontSize,
                                        float maxLineWidth, Alignment alignment) {
    auto label = makeRef<Label>();
    label->initWithTrueType(fontFile, fontSize);
    label->setUp(text, maxLineWidth, alignment);
    return label;
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                          float fontSize, float maxLineWidth, Alignment alignment) {
    auto label = makeRef<Label>();
    label->initWithSystemFont(fontName, fontSize);
    label->setUp(text, maxLineWidth, alignment);
    return label;
}

RefPtr<Label> Label::createWithBitmapFont(const std::string& text, const std::string& fontFile,
                                          float maxLineWidth, Alignment alignment) {
    auto label = makeRef<Label>();
    label->initWithBitmapFont(fontFile);
    label->setUp(text, maxLineWidth, alignment);
    return label;
}

void Label::setUp(const std::string& text, float maxLineWidth, Alignment alignment) {
    // Set before the text, so that the text is laid out once.
    _maxLineWidth = std::max(0.f, maxLineWidth);
    _alignment = alignment;
    // An empty text equals the initial _text and returns early; the layout already made by setFont
    // stands, as width and alignment do not matter to an empty block.
    setString(text);
}

bool Label::init() {
    setAnchorPoint({0.5f, 0.5f});
    return Node::init();
}

bool Label::initWithTrueType(const std::string& fontFile, float fontSize) {
    init();
    setFont(FontType::TrueType, fontFile, fontSize);
    return true;
}

bool Label::initWithSystemFont(const std::string& fontName, float fontSize) {
    init();
    setFont(FontType::System, fontName, fontSize);
    return true;
}

bool Label::initWithBitmapFont(const std::string& fontFile) {
    init();
    // Size 0 makes setFont take the size the font was drawn at.
    setFont(FontType::Bitmap, fontFile, 0);
    return true;
}

// At most one of _trueType and _bitmap is set afterwards. A bitmap font that fell back keeps
// FontType::Bitmap but has a TrueType face, so other code must test the pointers, not _fontType,
// to learn how the text is drawn.
void Label::setFont(FontType type, const std::string& name, float size) {
    FontCache* fonts = FontCache::getInstance();
    _fontType = type;
    _fontName = name;
    _trueType = nullptr;
    _bitmap = nullptr;
    _bitmapScale = 1;
    if (type == FontType::Bitmap) _bitmap = fonts->getBitmapFont(name);
    if (_bitmap) {
        _fontSize = size > 0 ? size : _bitmap->getSize();
        // Scale from the file's pixels to node units: a font drawn at 32 and asked for at 48 gets
        // 1.5.
        if (_bitmap->getSize() > 0) _bitmapScale = _fontSize / _bitmap->getSize();
    } else {
        // Kept unrounded, although the cache opens the face at whole points: 24.4 is reported as
        // 24.4 and set at 24.
        _fontSize = size > 0 ? size : kDefaultFontSize;
        if (type == FontType::TrueType) {
            _trueType = fonts->getTrueTypeFont(name, _fontSize);
        } else if (type == FontType::System) {
            _trueType = fonts->getSystemFont(name, _fontSize);
        } else {
            _trueType = fonts->getTrueTypeFont(fonts->getDefaultFontFile(), _fontSize);
        }
    }
    relayout();
}

void Label::setString(const std::string& text) {
    if (text.size() > kMaxTextBytes) {
        // Steps back while the first byte to be dropped is a UTF-8 continuation byte (10xxxxxx).
        // If a three-byte character starts at 16383, byte 16384 is its second, so keep becomes
        // 16383 and the whole character goes.
        size_t keep = kMaxTextBytes;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
        log("Label: a text of %zu bytes is cut to its first %zu: [%.40s...]", text.size(), keep,
            text.c_str());
        // Compares the cut form, which is what _text holds, so setting the same long text again
        // does not lay it out again.
        if (std::string_view(text).substr(0, keep) == _text) return;
        _text.assign(text, 0, keep);
        relayout();
        return;
    }
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setAlignment(Alignment alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    // Clamped before the comparison, so a negative width counts as 0 and changes nothing on a
    // label that does not wrap.
    width = std::max(0.f, width);
    if (width == _maxLineWidth) return;
    _maxLineWidth = width;
    relayout();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == _fontSize) return;
    if (_bitmap) {
        _fontSize = size;
        if (_bitmap->getSize() > 0) _bitmapScale = size / _bitmap->getSize();
        relayout();
        return;
    }
    // A TrueType face has a fixed size, so another one is fetched. A bitmap label that fell back
    // also comes here, and gets the default face at the new size.
    setFont(_fontType, _fontName, size);
}

void Label::setLineHeight(float height) {
    height = std::max(0.f, height);
    if (height == _lineHeight) return;
    _lineHeight = height;
    relayout();
}

float Label::getLineHeight() const {
    if (_lineHeight > 0) return _lineHeight;
    if (_bitmap) return _bitmap->getLineHeight() * _bitmapScale;
    return _trueType ? _trueType->getHeight() : 0;
}

float Label::getPadding() const {
    return usesTrueType() && _outline.enabled ? _outline.width : 0;
}

void Label::enableShadow(const Color4B& color, const Vec2& offset, float blurRadius) {
    _shadow = {true, color, offset, std::max(0.f, blurRadius)};
    // No relayout, because a shadow leaves lines and content size alone; only the picture is out
    // of date.
    _textureDirty = true;
}

void Label::disableShadow() {
    if (!_shadow.enabled) return;
    _shadow.enabled = false;
    _textureDirty = true;
}

void Label::enableOutline(const Color4B& color, float width) {
    width = std::max(0.f, width);
    if (_outline.enabled && _outline.color == color && _outline.width == width) return;
    _outline = {true, color, width};
    // The width is part of the padding, so lines and content size move with it; relayout also
    // marks the picture dirty.
    relayout();
}

void Label::disableOutline() {
    if (!_outline.enabled) return;
    _outline.enabled = false;
    relayout();
}

void Label::enableGlow(const Color4B& color) {
    _glow = {true, color};
    _textureDirty = true;
}

void Label::disableGlow() {
    if (!_glow.enabled) return;
    _glow.enabled = false;
    _textureDirty = true;
}

void Label::setRasterizer(Rasterizer rasterizer) {
    s_rasterizer = std::move(rasterizer);
}

void Label::updateDisplayedColor(const Color3B& parentColor) {
    const Color3B before = _displayedColor;
    Node::updateDisplayedColor(parentColor);
    // The colour is baked into the TrueType picture. Opacity is not, so a fade reuses the texture.
    if (_displayedColor != before) _textureDirty = true;
}

void Label::relayout() {
    MeasureText measure;
    float fontLineHeight = 0, ascent = 0;
    if (_bitmap) {
        // Widths are scaled here so that breakLines compares them with _maxLineWidth in node
        // units.
        measure = [this](std::string_view s) { return _bitmap->measure(s) * _bitmapScale; };
        fontLineHeight = _bitmap->getLineHeight() * _bitmapScale;
        ascent = _bitmap->getBase() * _bitmapScale;
    } else if (_trueType) {
        measure = [this](std::string_view s) { return _trueType->measure(s); };
        fontLineHeight = _trueType->getHeight();
        ascent = _trueType->getAscent();
    } else {
        measure = [](std::string_view) { return 0.f; };
    }
    _lines = breakLines(_text, _maxLineWidth, measure);

    float blockWidth = 0;
    for (const TextLine& line : _lines) blockWidth = std::max(blockWidth, line.width);
    const float lineHeight = getLineHeight();
    const float pad = getPadding();
    const Size size =
        _lines.empty() ? Size{}
                       : Size{blockWidth + 2 * pad, static_cast<float>(_lines.size()) * lineHeight + 2 * pad};
    for (size_t i = 0; i < _lines.size(); ++i) {
        TextLine& line = _lines[i];
        const float slack = blockWidth - line.width;
        line.x = pad + (_alignment == Alignment::Center  ? slack / 2
                        : _alignment == Alignment::Right ? slack
                                                         : 0);
        const float lineTop = size.height - pad - static_cast<float>(i) * lineHeight;
        // Spare line height is split evenly above and below: with a line height of 40, a font
        // height of 30 and an ascent of 24, the baseline lies 5 + 24 = 29 below the line's top. A
        // line height under the font's makes the split negative, and the text overhangs both edges
        // equally.
        line.baseline = lineTop - (lineHeight - fontLineHeight) / 2 - ascent;
    }
    setContentSize(size);

    // Must happen even when the label is now TrueType: the old quads hold raw pointers to pages of
    // the previous font, which setFont may just have released.
    _glyphs.clear();
    if (_bitmap) placeGlyphs(ascent);
    // Draw returns early for empty text and would not replace the old picture, so it is dropped
    // here.
    if (_lines.empty()) _rendered = {};
    _textureDirty = true;
}

void Label::placeGlyphs(float ascent) {
    const float s = _bitmapScale;
    for (const TextLine& line : _lines) {
        const float top = line.baseline + ascent;
        _bitmap->forEachGlyph(line.text, [&](const BitmapFont::Glyph& g, float pen) {
            Texture2D* page = _bitmap->getPage(g.page);
            // Only the quad is skipped; forEachGlyph still advances the pen, so the glyph keeps
            // its room.
            if (!page || g.rect.size.width <= 0 || g.rect.size.height <= 0) return;
            // Pen and offsets are in the file's pixels and are scaled before line.x is added: with
            // line.x 10, pen 5, xOffset 1 and scale 2, x0 is 22. The y offset is subtracted
            // because it runs down from the line's top.
            const float x0 = line.x + (pen + g.xOffset) * s, y1 = top - g.yOffset * s;
            const float x1 = x0 + g.rect.size.width * s, y0 = y1 - g.rect.size.height * s;
            const float pw = static_cast<float>(page->getPixelsWide()),
                        ph = static_cast<float>(page->getPixelsHigh());
            const float u0 = g.rect.getMinX() / pw, u1 = g.rect.getMaxX() / pw;
            const float v0 = g.rect.getMinY() / ph, v1 = g.rect.getMaxY() / ph;  // v runs down the page
            _glyphs.push_back(
                {page, {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}, {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}}});
        });
    }
}

void Label::drawGlyphs(Renderer& renderer, const AffineTransform& world, const Vec2& offset,
                       const Color4B& color) {
    const Color4B straight = color, multiplied = premultiplied(color);
    QuadCommand q;
    q.globalZ = _globalZOrder;
    q.program = _shaderProgram.get();
    for (const GlyphQuad& g : _glyphs) {
        // Decided for each glyph, since the pages of one font may differ in how they store alpha.
        const bool pm = g.page->hasPremultipliedAlpha();
        q.texture = g.page;
        q.blend = pm ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
        // The offset is added before the world transform, so a shadow turns and scales with its
        // label.
        for (int i = 0; i < 4; ++i)
            q.vertices[i] = {world.apply(g.corners[i] + offset), pm ? multiplied : straight, g.uv[i]};
        renderer.submit(q);
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    if (_bitmap) {
        // Submitted before the text, at the same global z, so that the glyphs come over their
        // shadow.
        if (_shadow.enabled) {
            Color4B c = _shadow.color;
            // The shadow fades with the label: alpha 128 at opacity 127 becomes 63, the fraction
            // being cut off.
            c.a = static_cast<std::uint8_t>(c.a * _displayedOpacity / 255);
            drawGlyphs(renderer, world, _shadow.offset, c);
        }
        drawGlyphs(renderer, world, {}, Color4B(_displayedColor, _displayedOpacity));
        return;
    }
    if (_lines.empty()) return;
    // Without a rasterizer the flag stays set, so a label drawn before one is installed is
    // rendered on its next draw.
    if (_textureDirty && s_rasterizer) {
        _rendered = s_rasterizer(*this);
        // Cleared whatever came back, so a rasterizer that returns no texture is not called again
        // until something changes.
        _textureDirty = false;
    }
    Texture2D* tex = _rendered.texture.get();
    if (!tex) return;
    const Rect& r = _rendered.rect;
    QuadCommand q;
    q.globalZ = _globalZOrder;
    q.texture = tex;
    q.program = _shaderProgram.get();
    const bool pm = tex->hasPremultipliedAlpha();
    q.blend = pm ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
    // White leaves the picture's own colours as they are. For a premultiplied texture the opacity
    // must scale all four channels: 128 gives (128, 128, 128, 128).
    const Color4B c =
        pm ? premultiplied({255, 255, 255, _displayedOpacity}) : Color4B{255, 255, 255, _displayedOpacity};
    const Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                             {r.getMaxX(), r.getMinY()},
                             {r.getMinX(), r.getMaxY()},
                             {r.getMaxX(), r.getMaxY()}};
    // Bottom corners take v = 1, because the picture's first row is its top.
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) q.vertices[i] = {world.apply(corners[i]), c, uv[i]};
    renderer.submit(q);
}

}  // namespace eng
