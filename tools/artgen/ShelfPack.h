#pragma once

#include <algorithm>
#include <vector>

// Shelf packing in the order given (widest first works best): rows filled left to right, `pad`
// pixels apart and from the page's edges, on a page `pageWidth` wide and as high as the next power
// of two needs. Shared by the atlas and the bitmap font pages.
struct PackedPage {
    struct Place {
        int x, y;
    };
    std::vector<Place> places;  // the top-left corner of each size, in order
    int height = 1;
};

struct PackSize {
    int w, h;
};

inline PackedPage shelfPack(const std::vector<PackSize>& sizes, int pageWidth, int pad) {
    PackedPage page;
    int x = pad, y = pad, shelf = 0;
    for (const PackSize& size : sizes) {
        if (x + size.w + pad > pageWidth) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        page.places.push_back({x, y});
        x += size.w + pad;
        shelf = std::max(shelf, size.h);
    }
    while (page.height < y + shelf + pad) page.height *= 2;
    return page;
}
