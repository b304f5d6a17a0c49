#pragma once

#include <pugixml.hpp>

namespace scenes {

inline constexpr const char* kInterfaceAtlas = "images/ui/ui.atlas";
inline constexpr const char* kInterfaceAtlasName = "ui";

// The atlases a screen's description lists (children with "path" and, optionally, "prefix"): one
// with a prefix is loaded under it, so that its pictures are "prefix::frame"; one without goes to
// the engine's frame cache, its pictures found by their plain names ("name" only names the atlas).
// A file that cannot be read is logged.
void loadAtlases(const pugi::xml_node& atlases);
// The interface atlas every screen shares, as "ui".
void loadInterfaceAtlas();

}  // namespace scenes
