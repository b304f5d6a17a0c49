#pragma once

#include <string>

namespace sx {

// Where the framework asks the language module (which comes later) for texts and fonts. Until it
// exists every text is its own translation and every font may be used.
std::string languageString(const std::string& id);
bool languageUsesSystemFontsOnly();
// The font a ".fnt" font gives way to when only system fonts may be used.
inline constexpr const char* kSystemFontFallback = "fonts/sf_ui_display_medium.ttf";

}  // namespace sx
