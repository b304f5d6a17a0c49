#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Rect.h"

namespace eng {

// Our atlas format: many images packed into one texture, described by a small XML file
// (extension ".atlas"; docs/atlas-format.md has the full description and an example):
//
//   <atlas image="showcase.png">
//     <frame name="tower.png" x="2" y="2" w="64" h="80"/>
//     <frame name="flag.png" x="68" y="2" w="30" h="20" rotated="yes"
//            offsetx="1" offsety="-2" sourcew="34" sourceh="26"/>
//   </atlas>
//
// image:  the texture file, relative to the atlas file's folder.
// name:   the frame's name, unique within the file.
// x, y:   top-left corner of the frame's pixels, from the texture's top-left corner (y down).
// w, h:   the frame's size as shown, in pixels. A rotated frame ("yes"/"no", also true/false and
//         1/0; default no) is stored turned 90 degrees clockwise and covers h x w texture pixels.
// offsetx, offsety: for a trimmed frame, the centre of the kept pixels minus the centre of the
//         untrimmed image (y up); default 0.
// sourcew, sourceh: the untrimmed size; default w, h; never smaller than w, h.
//
// This reads the text only; whether rectangles fit the texture is checked by whoever has it.
struct AtlasFrameDef {
    std::string name;
    Rect rect;  // x, y, w, h as written
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

struct AtlasFile {
    std::string image;  // as written; empty when the file names none
    std::vector<AtlasFrameDef> frames;

    // Nothing (logged, naming the file) when the text is not XML or has no <atlas> root. A bad
    // frame (missing name, a missing or malformed number, a negative or empty rectangle, a source
    // smaller than the frame, a name used before in the file) is logged, naming the file and the
    // frame, and left out; the rest of the file still counts.
    static std::optional<AtlasFile> parse(const std::string& xml, const std::string& fileName);
};

}  // namespace eng
