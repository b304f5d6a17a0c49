/*
 * Opens TrueType faces through SDL_ttf from font bytes in memory and answers metric and width
 * queries on them. The first open() starts the library; a static count of open faces then goes up
 * with each success and down in the destructor. shutDownIfUnused() stops the library once that
 * count is zero, and a later open() starts it again.
 */
#include "engine/text/TrueTypeFont.h"

#include <SDL_ttf.h>

#include "engine/base/Log.h"

namespace eng {

int TrueTypeFont::s_open = 0;
bool TrueTypeFont::s_initialised = false;

RefPtr<TrueTypeFont> TrueTypeFont::open(const std::string& fullPath,
                                        std::shared_ptr<const std::vector<std::uint8_t>> data,
                                        int pointSize) {
    if (!data || data->empty() || pointSize <= 0) return nullptr;
    if (!s_initialised) {
        // Needs no window or video: measuring works headless too.
        if (TTF_Init() != 0) {
            log("TrueTypeFont: cannot start the font library for [%s]: %s", fullPath.c_str(), TTF_GetError());
            return nullptr;
        }
        s_initialised = true;
    }
    // SDL reads these bytes in place without copying them, which is why the face must share
    // ownership of the buffer.
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
    if (!rw) return nullptr;
    // The 1 hands rw over to SDL_ttf, which closes it even when opening fails.
    TTF_Font* font = TTF_OpenFontRW(rw, 1, pointSize);
    if (!font) return nullptr;
    auto f = makeRef<TrueTypeFont>();
    f->_path = fullPath;
    f->_pointSize = pointSize;
    f->_data = std::move(data);
    f->_font = font;
    ++s_open;
    return f;
}

TrueTypeFont::~TrueTypeFont() {
    // A face without a handle was not counted, so the count must stay as it is.
    if (!_font) return;
    TTF_CloseFont(_font);
    --s_open;
}

void TrueTypeFont::shutDownIfUnused() {
    if (!s_initialised || s_open > 0) return;
    TTF_Quit();
    s_initialised = false;
}

float TrueTypeFont::getHeight() const {
    return static_cast<float>(TTF_FontHeight(_font));
}

float TrueTypeFont::getLineSkip() const {
    return static_cast<float>(TTF_FontLineSkip(_font));
}

float TrueTypeFont::getAscent() const {
    return static_cast<float>(TTF_FontAscent(_font));
}

float TrueTypeFont::getDescent() const {
    // SDL_ttf reports descent as negative: -5 becomes 5.
    return static_cast<float>(-TTF_FontDescent(_font));
}

float TrueTypeFont::measure(std::string_view utf8) const {
    if (utf8.empty()) return 0;
    _scratch.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(_font, _scratch.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

}  // namespace eng
