#pragma once

// Packs painted images into one texture page and writes it with its ".atlas" description.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/ShelfPack.h"

struct Piece {
    std::string name;
    Canvas canvas;
};

// dir/name.png and dir/name.atlas: the pieces shelf-packed 2 pixels apart on a page pageW wide.
inline bool writeAtlas(const std::vector<Piece>& pieces, const std::filesystem::path& dir,
                       const std::string& name, int pageW) {
    const int pad = 2;
    std::vector<PackSize> sizes;
    for (const Piece& p : pieces) sizes.push_back({p.canvas.width(), p.canvas.height()});
    const PackedPage packed = shelfPack(sizes, pageW, pad);
    const std::vector<PackedPage::Place>& places = packed.places;
    const int pageH = packed.height;
    std::vector<std::uint8_t> page(static_cast<size_t>(pageW) * pageH * 4, 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::vector<std::uint8_t> px = pieces[i].canvas.bytes();
        int w = pieces[i].canvas.width();
        for (int row = 0; row < pieces[i].canvas.height(); ++row)
            std::copy(px.begin() + static_cast<long>(row) * w * 4,
                      px.begin() + static_cast<long>(row + 1) * w * 4,
                      page.begin() + (static_cast<long>(places[i].y + row) * pageW + places[i].x) * 4);
    }
    // Repeat each image's border one pixel outwards, so that filtering at its edges samples the
    // image and not the transparent gap (tiles laid side by side would show seams).
    auto at = [&](int x, int y) { return page.begin() + (static_cast<long>(y) * pageW + x) * 4; };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const int x0 = places[i].x, y0 = places[i].y;
        const int x1 = x0 + pieces[i].canvas.width() - 1, y1 = y0 + pieces[i].canvas.height() - 1;
        for (int y = y0; y <= y1; ++y) {
            std::copy(at(x0, y), at(x0, y) + 4, at(x0 - 1, y));
            std::copy(at(x1, y), at(x1, y) + 4, at(x1 + 1, y));
        }
        for (int x = x0 - 1; x <= x1 + 1; ++x) {
            std::copy(at(x, y0), at(x, y0) + 4, at(x, y0 - 1));
            std::copy(at(x, y1), at(x, y1) + 4, at(x, y1 + 1));
        }
    }
    std::filesystem::create_directories(dir);
    if (!writePng(pageW, pageH, std::move(page), dir / (name + ".png"))) return false;
    FILE* f = std::fopen((dir / (name + ".atlas")).c_str(), "w");
    if (!f) return false;
    std::fprintf(f,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by tools/artgen; do not edit -->\n");
    std::fprintf(f, "<atlas image=\"%s.png\">\n", name.c_str());
    for (size_t i = 0; i < pieces.size(); ++i)
        std::fprintf(f, "  <frame name=\"%s\" x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\"/>\n",
                     pieces[i].name.c_str(), places[i].x, places[i].y, pieces[i].canvas.width(),
                     pieces[i].canvas.height());
    std::fprintf(f, "</atlas>\n");
    std::fclose(f);
    std::printf("%s atlas: %zu images on a %dx%d page\n", name.c_str(), pieces.size(), pageW, pageH);
    return true;
}
