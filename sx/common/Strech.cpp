/*
 * Reads scaling rules from text and applies them to nodes. strToStrech cuts the text into size,
 * mode and bounds and leaves each piece to its own reader. strechNode turns the size into one
 * ratio per axis, lets the mode choose between them, and then clamps the result. Both sides rely
 * on -1 standing for an absent bound.
 */
#include "sx/common/Strech.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "sx/ParamCollection.h"
#include "sx/common/Conversions.h"

namespace sx {

Strech::Mode strToStrechMode(std::string_view text) {
    if (text == "min") return Strech::Mode::min;
    if (text == "max") return Strech::Mode::max;
    if (text == "x") return Strech::Mode::x;
    if (text == "y") return Strech::Mode::y;
    if (text == "xy") return Strech::Mode::xy;
    return Strech::Mode::none;
}

Strech strToStrech(std::string_view text) {
    Strech result;
    const size_t open = text.rfind('[');
    const size_t close = text.rfind(']');
    const std::string_view head = open == std::string_view::npos ? text : text.substr(0, open);
    // The last colon splits size from mode, since anchor prefixes contain colons too:
    // "frame:1x1:xy" gives "frame:1x1" and "xy". Searching only the head keeps the colon of
    // "[max:1]" out of it.
    const size_t colon = head.rfind(':');
    if (colon != std::string_view::npos) {
        result.size = strToSize(head.substr(0, colon));
        result.mode = strToStrechMode(head.substr(colon + 1));
    }
    if (open != std::string_view::npos) {
        // Without a "]" after the "[", the bounds run to the end of the text.
        const size_t end = close != std::string_view::npos && close > open ? close : text.size();
        const ParamCollection bounds(std::string(text.substr(open + 1, end - open - 1)));
        // A key that is absent leaves the field at its default of -1.
        auto bound = [&bounds](const char* name, float& value) {
            if (bounds.isExist(name)) value = strToFloat(bounds.get(name));
        };
        bound("maxx", result.maxx);
        bound("maxu", result.maxu);
        bound("minx", result.minx);
        bound("miny", result.miny);
        if (bounds.isExist("max")) result.maxx = result.maxu = strToFloat(bounds.get("max"));
        if (bounds.isExist("min")) result.minx = result.miny = strToFloat(bounds.get("min"));
    }
    return result;
}

void strechNode(eng::Node* node, const Strech& strech) {
    if (!node) return;
    if (auto* keeper = dynamic_cast<StrechKeeper*>(node)) keeper->keepStrech(strech);
    const eng::Size& content = node->getContentSize();
    if (content.width == 0 || content.height == 0 || strech.size.width == 0 || strech.size.height == 0)
        return;

    // For content 200x100 and target 100x80 the ratios are 0.5 and 0.8: "min" scales both axes by
    // 0.5, "max" both by 0.8.
    const float sx = strech.size.width / content.width;
    const float sy = strech.size.height / content.height;
    const bool mirrored = node->getScaleX() < 0;
    // The sign comes off X so that the bounds compare sizes, and returns in setScale. Y keeps its
    // sign. An axis the mode does not set starts from its current scale and is still clamped
    // below.
    float x = std::fabs(node->getScaleX());
    float y = node->getScaleY();
    switch (strech.mode) {
        case Strech::Mode::min:
            x = y = std::min(sx, sy);
            break;
        case Strech::Mode::max:
            x = y = std::max(sx, sy);
            break;
        case Strech::Mode::x:
            x = sx;
            break;
        case Strech::Mode::y:
            y = sy;
            break;
        case Strech::Mode::xy:
            x = sx;
            y = sy;
            break;
        case Strech::Mode::none:
            break;
    }
    // With x = 3, maxx = 1 and minx = 2, x drops to 1 here and the min step then raises it to 2.
    if (strech.maxx != -1) x = std::min(x, strech.maxx);
    if (strech.maxu != -1) y = std::min(y, strech.maxu);
    if (strech.minx != -1) x = std::max(x, strech.minx);
    if (strech.miny != -1) y = std::max(y, strech.miny);
    // Also a rule with a negative target (which would mirror) keeps a mirrored node mirrored.
    node->setScale(mirrored ? -std::fabs(x) : x, y);
}

}  // namespace sx
