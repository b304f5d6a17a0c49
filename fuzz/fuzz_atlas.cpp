// Atlas files from arbitrary text: what the parser keeps must be what the format allows, so that
// whoever cuts the frames out of the texture can take them as they are.
#include <cstdint>
#include <set>
#include <string>

#include "engine/sprite/AtlasFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto atlas = eng::AtlasFile::parse(text, "fuzz.atlas");
    if (!atlas) return 0;
    std::set<std::string> names;
    for (const eng::AtlasFrameDef& frame : atlas->frames) {
        fuzz::require(!frame.name.empty() && names.insert(frame.name).second,
                      "frame names are unique and given");
        fuzz::require(frame.rect.origin.x >= 0 && frame.rect.origin.y >= 0,
                      "rectangles start inside the texture");
        fuzz::require(frame.rect.size.width > 0 && frame.rect.size.height > 0, "rectangles are not empty");
        fuzz::require(frame.sourceSize.width >= frame.rect.size.width &&
                          frame.sourceSize.height >= frame.rect.size.height,
                      "the source is never smaller than the frame");
    }
    return 0;
}
