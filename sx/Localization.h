#pragma once

#include <string>

namespace sx {

// Where the loader and the text node ask for texts and fonts: the current language (Language).
std::string languageString(const std::string& id);
bool languageUsesSystemFontsOnly();
// The system font the current language pack names ("systemfont"); empty when it names none.
std::string languageSystemFont();
// The font a ".fnt" font gives way to when only system fonts may be used.
inline constexpr const char* kSystemFontFallback = "fonts/sf_ui_display_medium.ttf";

}  // namespace sx
