#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TrueTypeFont.h"

namespace eng {

// Text in the scene, set in a TrueType file, a system font (mapped to a bundled file by the
// FontCache) or a bitmap font. Anchor point defaults to the centre.
//
// Layout: see breakLines for wrapping. The content size is the laid-out block: the widest line by
// the number of lines times the line height (empty text: zero). Lines are aligned within the
// widest line. The line height defaults to the font's (TrueType: the height of a rendered line;
// bitmap: its lineHeight, scaled); each line's text sits centred in its line height. A change lays
// the text out at once, so the content size is right straight away; setting an unchanged value
// does nothing, and drawing never lays out.
//
// Fonts: a missing TrueType or system font falls back to the default font (see FontCache); a
// missing bitmap font falls back to the default TrueType font at kDefaultFontSize. setFontSize
// reopens TrueType faces at the new size and scales bitmap glyphs (size / the font's own size).
//
// Effects: outline and glow belong to TrueType text; the outline widens its block by the outline
// width on each side, while shadow and glow leave the size alone. Bitmap text ignores outline and
// glow, and draws its shadow as a copy of the glyphs in the shadow colour at the offset (no blur).
//
// Drawing: a bitmap label submits one quad per glyph with its page texture, so the glyphs of one
// page batch into one draw call; colour and opacity go into the vertices, premultiplied as for a
// sprite. A TrueType label draws one quad of a texture that the installed Rasterizer renders from
// the lines and effects, rendered anew only after something changed (text, layout, effects,
// displayed colour); without a Rasterizer (headless) it draws nothing. The rasterised texture
// carries the colour; the vertices carry only the opacity.
class Label : public Node {
public:
    enum class FontType { TrueType, System, Bitmap };
    enum class Alignment { Left, Center, Right };

    struct Shadow {
        bool enabled = false;
        Color4B color{0, 0, 0, 128};
        Vec2 offset{2, -2};
        float blurRadius = 0;
    };
    struct Outline {
        bool enabled = false;
        Color4B color{0, 0, 0, 255};
        float width = 0;
    };
    struct Glow {
        bool enabled = false;
        Color4B color{255, 255, 255, 255};
    };

    // A texture rendered from a label and where it lies in the label's node space.
    struct RenderedText {
        RefPtr<Texture2D> texture;
        Rect rect;
    };
    using Rasterizer = std::function<RenderedText(const Label& label)>;

    static constexpr float kDefaultFontSize = 24;

    // The default system font at kDefaultFontSize, no text. (A label made only with init() has no
    // font until one of the initWith... calls.)
    static RefPtr<Label> create();
    static RefPtr<Label> createWithTrueType(const std::string& text, const std::string& fontFile,
                                            float fontSize, float maxLineWidth = 0,
                                            Alignment alignment = Alignment::Left);
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                              float fontSize, float maxLineWidth = 0,
                                              Alignment alignment = Alignment::Left);
    static RefPtr<Label> createWithBitmapFont(const std::string& text, const std::string& fontFile,
                                              float maxLineWidth = 0, Alignment alignment = Alignment::Left);

    bool init() override;
    bool initWithTrueType(const std::string& fontFile, float fontSize);
    bool initWithSystemFont(const std::string& fontName, float fontSize);
    bool initWithBitmapFont(const std::string& fontFile);

    // UTF-8. Text is data: more than kMaxTextBytes is cut at a character boundary (logged), so
    // that no text, however long, takes the memory of its glyphs and picture.
    static constexpr size_t kMaxTextBytes = 16384;
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    void setAlignment(Alignment alignment);
    Alignment getAlignment() const { return _alignment; }
    // 0: no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // 0 goes back to the font's line height.
    void setLineHeight(float height);
    float getLineHeight() const;

    void enableShadow(const Color4B& color = {0, 0, 0, 128}, const Vec2& offset = {2, -2},
                      float blurRadius = 0);
    void disableShadow();
    void enableOutline(const Color4B& color, float width = 1);
    void disableOutline();
    void enableGlow(const Color4B& color);
    void disableGlow();
    const Shadow& getShadow() const { return _shadow; }
    const Outline& getOutline() const { return _outline; }
    const Glow& getGlow() const { return _glow; }

    FontType getFontType() const { return _fontType; }
    // The file or system font name the label was made with.
    const std::string& getFontName() const { return _fontName; }
    // The face in use (TrueType and system fonts, and a bitmap font that fell back); may be null.
    TrueTypeFont* getTrueTypeFont() const { return _trueType.get(); }
    BitmapFont* getBitmapFont() const { return _bitmap.get(); }
    const std::vector<TextLine>& getLines() const { return _lines; }
    // Space the outline adds on each side of the text.
    float getPadding() const;

    // The texture slot filled by the Rasterizer (null headless or before the first draw).
    Texture2D* getTexture() const { return _rendered.texture.get(); }
    const Rect& getTextureRect() const { return _rendered.rect; }
    // Installed by the backend that can draw TrueType text; empty clears it.
    static void setRasterizer(Rasterizer rasterizer);

    void updateDisplayedColor(const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    struct GlyphQuad {
        Texture2D* page;  // held by the bitmap font
        Vec2 corners[4];  // bl, br, tl, tr in node space
        Vec2 uv[4];
    };

    void setUp(const std::string& text, float maxLineWidth, Alignment alignment);
    void setFont(FontType type, const std::string& name, float size);
    void relayout();
    void placeGlyphs(float ascent);
    void drawGlyphs(Renderer& renderer, const AffineTransform& world, const Vec2& offset,
                    const Color4B& color);
    bool usesTrueType() const { return _trueType && !_bitmap; }

    std::string _text;
    FontType _fontType = FontType::System;
    std::string _fontName;
    float _fontSize = kDefaultFontSize;
    RefPtr<TrueTypeFont> _trueType;
    RefPtr<BitmapFont> _bitmap;
    float _bitmapScale = 1;

    Alignment _alignment = Alignment::Left;
    float _maxLineWidth = 0;
    float _lineHeight = 0;
    Shadow _shadow;
    Outline _outline;
    Glow _glow;

    std::vector<TextLine> _lines;
    std::vector<GlyphQuad> _glyphs;
    RenderedText _rendered;
    bool _textureDirty = true;

    static Rasterizer s_rasterizer;
};

}  // namespace eng
