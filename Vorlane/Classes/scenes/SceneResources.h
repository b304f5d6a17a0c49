#pragma once

#include <pugixml.hpp>

namespace scenes {

inline constexpr const char* kInterfaceAtlas = "images/ui/ui.atlas";
inline constexpr const char* kInterfaceAtlasName = "ui";

// The atlases a screen's description lists (children with "path" and "name"): each loaded under
// its name, so that its pictures are "name::frame"; one without a name goes to the engine's frame
// cache, its pictures found by their plain names. A file that cannot be read is logged.
void loadAtlases(const pugi::xml_node& atlases);
// The interface atlas every screen shares, as "ui".
void loadInterfaceAtlas();

}  // namespace scenes
