/*
 * Turns the text of an atlas file into frame definitions without looking at a texture. parse loads
 * the XML, walks the root's children in file order and gives each frame element to a FrameReader,
 * which returns a checked definition or nothing. A problem in one frame costs only that frame,
 * while broken XML or a missing root ends the whole parse. Attribute text goes through readNumber
 * and readFlag, which write their result only on success, so defaults set beforehand survive an
 * absent attribute.
 */
#include "engine/sprite/AtlasFile.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "engine/base/Log.h"

namespace eng {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole attribute as a finite number; "12px", "" and "nan" are not numbers here.
bool readNumber(std::string_view text, float& out) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
    // +12 " is read as 12.
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so "3.5.1" gives 3.5 with `end` short
    // of the text's end and is refused. It also accepts "inf", which is why the finite test is
    // needed.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool readFlag(std::string_view text, bool& out) {
    text = trimmed(text);
    if (text == "yes" || text == "true" || text == "1") {
        out = true;
    } else if (text == "no" || text == "false" || text == "0") {
        out = false;
    } else {
        return false;
    }
    return true;
}

// Reads one <frame>; every problem is logged naming the file and the frame.
class FrameReader {
public:
    // Keeps references to the node and the file name, so it must not outlive either; parse uses it
    // as a temporary inside one statement.
    FrameReader(const pugi::xml_node& node, const std::string& file) : _node(node), _file(file) {}

    std::optional<AtlasFrameDef> read(unsigned ordinal) {
        AtlasFrameDef def;
        def.name = _node.attribute("name").value();
        if (def.name.empty()) {
            log("Atlas: [%s] frame number %u has no name; frame skipped", _file.c_str(), ordinal);
            return std::nullopt;
        }
        // complain prints _frameName, so it has to be set before the first check that can fail.
        _frameName = def.name;
        float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
        if (!number("x", x) || !number("y", y) || !number("w", w) || !number("h", h)) return std::nullopt;
        if (!flag("rotated", def.rotated)) return std::nullopt;
        if (!optionalNumber("offsetx", ox) || !optionalNumber("offsety", oy)) return std::nullopt;
        // The source size defaults to the frame's own size, so this has to follow the reading of w
        // and h: with w="30" and no sourcew, sw stays 30.
        float sw = w, sh = h;
        if (!optionalNumber("sourcew", sw) || !optionalNumber("sourceh", sh)) return std::nullopt;
        if (x < 0 || y < 0 || w <= 0 || h <= 0) {
            complain(formatString("has a negative or empty rectangle (%g, %g, %g x %g)", x, y, w, h));
            return std::nullopt;
        }
        // Both sizes are those of the image as shown, so a rotated frame needs no swap here. A 30
        // x 20 frame with source 34 x 26 passes; with sourcew="28" it is refused.
        if (sw < w || sh < h) {
            complain(formatString("has a source size %g x %g smaller than the frame", sw, sh));
            return std::nullopt;
        }
        def.rect = {x, y, w, h};
        def.offset = {ox, oy};
        def.sourceSize = {sw, sh};
        return def;
    }

private:
    bool number(const char* attr, float& out) {
        pugi::xml_attribute a = _node.attribute(attr);
        if (!a) return complain(formatString("has no %s", attr));
        if (!readNumber(a.value(), out)) return complain(formatString("has a bad %s [%s]", attr, a.value()));
        return true;
    }
    // Absent keeps `out`.
    bool optionalNumber(const char* attr, float& out) { return !_node.attribute(attr) || number(attr, out); }
    bool flag(const char* attr, bool& out) {
        pugi::xml_attribute a = _node.attribute(attr);
        if (a && !readFlag(a.value(), out))
            return complain(formatString("has a bad %s [%s]", attr, a.value()));
        return true;
    }
    // Always false, so that checks read `return complain(...)`.
    bool complain(const std::string& problem) {
        log("Atlas: [%s] frame [%s] %s; frame skipped", _file.c_str(), _frameName.c_str(), problem.c_str());
        return false;
    }

    const pugi::xml_node& _node;
    const std::string& _file;
    std::string _frameName;
};

}  // namespace

std::optional<AtlasFile> AtlasFile::parse(const std::string& xml, const std::string& fileName) {
    // The document owns the nodes and attribute strings. Names are copied into std::string, so the
    // result stays valid after the document is gone.
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        log("Atlas: [%s] is not XML: %s", fileName.c_str(), result.description());
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("atlas");
    if (!root) {
        log("Atlas: [%s] has no <atlas> element", fileName.c_str());
        return std::nullopt;
    }
    AtlasFile atlas;
    atlas.image = root.attribute("image").value();
    std::unordered_set<std::string> seen;
    unsigned ordinal = 0;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        // Nodes that are not elements, such as text, are passed over without a log line.
        if (n.type() != pugi::node_element) continue;
        if (std::string_view(n.name()) != "frame") {
            log("Atlas: [%s] unknown element <%s> ignored", fileName.c_str(), n.name());
            continue;
        }
        // The ordinal counts frame elements from 1, including the ones that get skipped, so it
        // matches the position a reader of the file would count.
        std::optional<AtlasFrameDef> def = FrameReader(n, fileName).read(++ordinal);
        if (!def) continue;
        // A name is recorded only once its frame has been read successfully, so a malformed frame
        // does not block a later good one of the same name.
        if (!seen.insert(def->name).second) {
            log("Atlas: [%s] frame [%s] appears twice; the later one skipped", fileName.c_str(),
                def->name.c_str());
            continue;
        }
        atlas.frames.push_back(std::move(*def));
    }
    return atlas;
}

}  // namespace eng
