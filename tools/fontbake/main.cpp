// Bakes a TrueType font into a bitmap font: one page image (white glyphs on transparent, so a
// label's colour tints them) and a text ".fnt" description with kerning.
//
//   fontbake FONT.ttf SIZE OUT_BASENAME [PAGE_WIDTH]
//
// writes OUT_BASENAME.fnt and OUT_BASENAME.png.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tools/artgen/ShelfPack.h"
#include "tools/common/ToolArgs.h"

namespace {

// One character's entry in the .fnt file. x and y are its place on the page and are filled in only
// after packing; xoffset and yoffset are where its ink began in the rendered line-high cell. A
// character without ink, such as the space, keeps w and h at 0 but still needs its entry for
// xadvance.
struct Glyph {
    Uint32 code;
    int x = 0, y = 0, w = 0, h = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

// What the game's texts need: ASCII, Latin-1 and Cyrillic.
std::vector<Uint32> charset() {
    // The ranges do not overlap, so no code is listed twice and no char line is repeated.
    std::vector<Uint32> out;
    for (Uint32 c = 32; c < 127; ++c) out.push_back(c);
    // Starts at 160 because 127 to 159 are control codes with nothing to draw.
    for (Uint32 c = 160; c < 256; ++c) out.push_back(c);
    for (Uint32 c = 0x401; c < 0x460; ++c) out.push_back(c);
    out.push_back(0x2026);  // ellipsis
    out.push_back(0x20AC);  // euro sign
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = tools::positionalArgs(
        argc, argv, "fontbake", "FONT.ttf SIZE OUT_BASENAME [PAGE_WIDTH]",
        "Bakes a TrueType font at SIZE pixels into a bitmap font: OUT_BASENAME.fnt and OUT_BASENAME.png.\n",
        3, 4);
    const std::string fontPath = args[0];
    const int size = std::atoi(args[1].c_str());
    const std::string out = args[2];
    const int pageWidth = args.size() > 3 ? std::atoi(args[3].c_str()) : 512;
    // atoi gives 0 for text that does not start with a number, so "abc" is turned away here along
    // with zero and negative sizes.
    if (size <= 0 || pageWidth <= 0) {
        std::fprintf(stderr, "fontbake: SIZE and PAGE_WIDTH are whole numbers of pixels above 0\n");
        return 2;
    }
    // Gap in pixels handed to the packer and also written as the spacing in the .fnt file.
    const int pad = 2;

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
    if (!font) {
        std::fprintf(stderr, "cannot open [%s]: %s\n", fontPath.c_str(), TTF_GetError());
        return 1;
    }
    const int ascent = TTF_FontAscent(font);
    const int lineHeight = TTF_FontLineSkip(font);

    // Each glyph is rendered a full line high with its origin at the line's top; keep only the
    // rows and columns that have ink, and remember where they were.
    struct Ink {
        std::vector<std::uint8_t> alpha;
    };
    std::vector<Glyph> glyphs;
    std::vector<Ink> inks;
    for (Uint32 code : charset()) {
        // Characters the font lacks are left out, so the count written later can be smaller than
        // the charset.
        if (!TTF_GlyphIsProvided32(font, code)) continue;
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(font, code, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        Glyph g;
        g.code = code;
        g.xadvance = advance;
        Ink ink;
        if (SDL_Surface* s = TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255})) {
            // On a little-endian machine this format lies in memory as R, G, B, A, which is why
            // alphaAt reads byte 3 of each pixel.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
            // The box starts inside out, so the first inked pixel sets all four edges, and x1
            // stays -1 when there is no ink at all.
            int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
            auto alphaAt = [&](int x, int y) {
                // Rows are stepped by pitch, not w * 4, because a surface may pad its rows.
                return static_cast<const std::uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
            };
            for (int y = 0; y < rgba->h; ++y)
                for (int x = 0; x < rgba->w; ++x)
                    if (alphaAt(x, y)) {
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
            // Both edges are inclusive: ink in columns 3 to 10 gives w = 10 - 3 + 1 = 8 and
            // xoffset = 3.
            if (x1 >= 0) {
                g.w = x1 - x0 + 1;
                g.h = y1 - y0 + 1;
                g.xoffset = x0;
                g.yoffset = y0;
                // Stored row by row without padding, w * h bytes; the copy to the page indexes it
                // the same way.
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) ink.alpha.push_back(alphaAt(x, y));
            }
            SDL_FreeSurface(rgba);
        }
        // Pushed even without ink, and always together with its Ink, because the page copy pairs
        // the two vectors by index.
        glyphs.push_back(g);
        inks.push_back(std::move(ink));
    }

    // Shelf packing in character order; glyphs without ink take no room.
    std::vector<Glyph*> inked;
    std::vector<PackSize> sizes;
    for (Glyph& g : glyphs)
        if (g.w) {
            inked.push_back(&g);
            sizes.push_back({g.w, g.h});
        }
    // places is read back in the order of sizes, which is also the order of inked, so index i
    // means the same glyph in all three.
    const PackedPage packed = shelfPack(sizes, pageWidth, pad);
    for (size_t i = 0; i < inked.size(); ++i) {
        inked[i]->x = packed.places[i].x;
        inked[i]->y = packed.places[i].y;
    }
    const int pageHeight = packed.height;

    // All zero is transparent, so the gaps between glyphs need no further work.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                // With a 512 wide page and a glyph at x = 10, y = 2, its pixel (3, 1) starts at
                // byte (3 * 512 + 13) * 4 = 6196.
                std::uint8_t* d = &pixels[(static_cast<size_t>(g.y + y) * pageWidth + g.x + x) * 4];
                // The whole box is white, even where alpha is 0; the shape lives in alpha alone,
                // so smoothed edges do not darken when tinted.
                d[0] = d[1] = d[2] = 255;
                d[3] = inks[i].alpha[static_cast<size_t>(y) * g.w + x];
            }
    }
    auto image = eng::Image::createWithRGBA(pageWidth, pageHeight, std::move(pixels));
    // Only the file name goes into the description, so "out/ui/title" refers to "title.png" beside
    // the .fnt file.
    const std::string pngName = std::filesystem::path(out).filename().string() + ".png";
    if (!image || !image->saveToPNG(out + ".png")) {
        std::fprintf(stderr, "cannot write %s.png\n", out.c_str());
        return 1;
    }

    FILE* f = std::fopen((out + ".fnt").c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "cannot write %s.fnt\n", out.c_str());
        return 1;
    }
    const std::string face = TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : "font";
    std::fprintf(f,
                 "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                 "padding=0,0,0,0 spacing=%d,%d\n",
                 face.c_str(), size, pad, pad);
    std::fprintf(f, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight, ascent,
                 pageWidth, pageHeight);
    std::fprintf(f, "page id=0 file=\"%s\"\n", pngName.c_str());
    std::fprintf(f, "chars count=%zu\n", glyphs.size());
    for (const Glyph& g : glyphs)
        std::fprintf(
            f, "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
            g.code, g.x, g.y, g.w, g.h, g.xoffset, g.yoffset, g.xadvance);
    // Collected before writing because the count line has to come ahead of the pairs.
    std::vector<std::string> kernings;
    for (const Glyph& a : glyphs) {
        // Kerning is limited to ASCII on both sides, which caps the work at 95 * 95 = 9025
        // lookups.
        if (a.code > 126) continue;
        for (const Glyph& b : glyphs) {
            if (b.code > 126) continue;
            // The order of the pair matters: "AV" and "VA" are looked up separately. Pairs with no
            // adjustment are not written.
            int k = TTF_GetFontKerningSizeGlyphs32(font, a.code, b.code);
            if (k != 0)
                kernings.push_back("kerning first=" + std::to_string(a.code) +
                                   " second=" + std::to_string(b.code) + " amount=" + std::to_string(k));
        }
    }
    std::fprintf(f, "kernings count=%zu\n", kernings.size());
    for (const auto& k : kernings) std::fprintf(f, "%s\n", k.c_str());
    std::fclose(f);
    std::printf("%s: %zu glyphs, %zu kerning pairs, page %dx%d\n", out.c_str(), glyphs.size(),
                kernings.size(), pageWidth, pageHeight);
    TTF_CloseFont(font);
    TTF_Quit();
    return 0;
}
