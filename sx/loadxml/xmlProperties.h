#pragma once

#include <string>
#include <string_view>

namespace eng {
class Node;
}
namespace sx {
class NodeExt;
}
namespace sx::schema {
class NodeProperties;
}

namespace sx::xmlLoader {

// Property numbers of the loader's table. Other modules book further numbers (bookProperty);
// 0 is the number of every name that is not booked, and no node handles it.
enum PropertyType : int {
    kUnknown = 0,
    kType = 20,
    kPosition = 21,
    kPositionX = 22,
    kPositionY = 23,
    kScale = 24,
    kRotation = 25,
    kStrech = 26,
    kSize = 27,
    kVisible = 28,
    kLocalZ = 29,
    kGlobalZ = 30,
    kCenter = 31,
    kTag = 32,
    kCascadeColor = 33,
    kCascadeOpacity = 34,
    kName = 35,
    kImage = 36,
    kBlending = 37,
    kOpacity = 38,
    kColor = 39,
    kAnimation = 40,
    kImageNormal = 41,
    kImageSelected = 42,
    kImageDisabled = 43,
    kText = 44,
    kFont = 45,
    kFontTtf = 47,
    kFontSize = 48,
    kTextWidth = 49,
    kTextAlign = 50,
    kEnableShadow = 51,
    kDisableShadow = 52,
    kEnableOutline = 53,
    kDisableOutline = 54,
    kEnableGlow = 55,
    kDisableGlow = 56,
    kCallback = 57,
    kEnabled = 58,
    kScaleEffect = 59,
    kSound = 60,
    kPath = 61,
    kTemplate = 62,
    kCols = 63,
    kAlignStartPos = 64,
    kGridSize = 65,
    kScissorRect = 66,
    kScissorEnabled = 67,
    kScrollEnabled = 68,
    kAllowScrollByX = 69,
    kAllowScrollByY = 70,
    kMouseScrollEnabled = 71,
    kMouseScrollSpeed = 72,
    kProgressType = 74,
    kPercent = 75,
    kMidpoint = 76,
    kBarChangeRate = 77,
    kUseBlur = 78,
    kProgressImage = 80,
    kShaderProgram = 81,
};

// Books a name for a number (a name booked again takes the new number).
void bookProperty(const std::string& name, int number);
// 0 for a name that is not booked.
int strToPropertyType(std::string_view name);
// "" for a number no name is booked for.
std::string propertyTypeToStr(int number);

// Applies a property by name: a NodeExt is asked first by number, then the loader's table, then
// the NodeExt by name (with the value as written). "template" is skipped; "type" and "path"
// are consumed by building and finding nodes. A property the node's kind does not take is a
// data error (logged with the file, the name and the value; the node is left as it is); one that
// nothing handles is logged once per message. True when handled.
bool setProperty(eng::Node* node, const std::string& name, const std::string& value);
// The same by number, with the value macro-expanded; false when unhandled.
bool setProperty(eng::Node* node, int number, const std::string& value);

namespace detail {
// Keeps the engine classes' node types (EngineNodeTypes.cpp) in every program that sets properties.
void engineNodeTypesDeclared();
// A text of a document measured, and looked at for a '#' (without one it names no macro), in
// one pass.
inline std::string_view measure(const char* text, bool& marked) {
    const char* end = text;
    marked = false;
    for (; *end; ++end) marked |= *end == '#';
    return std::string_view(text, static_cast<size_t>(end - text));
}
// The loader's own path: the node's NodeExt (or null) already known, the name and value as read.
bool setProperty(eng::Node* node, NodeExt* ext, std::string_view name, std::string_view value);
// Changes whenever a name is booked: a number looked up before must be looked up again.
unsigned propertyGeneration();
// The number of a name as a document holds it (NUL-terminated), measured while it is looked up.
int propertyNumber(const char* name, size_t& length);
// The same path with the node's properties (schema::propertiesOf) and the number already looked
// up and the value already measured; `marked`: whether the value holds a '#' at all.
bool setProperty(eng::Node* node, NodeExt* ext, const schema::NodeProperties& properties, int number,
                 std::string_view name, std::string_view value, bool marked);
}  // namespace detail

}  // namespace sx::xmlLoader
