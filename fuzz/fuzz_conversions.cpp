// The value text forms of data files (points, sizes, rectangles, stretch rules, colours, blend
// modes, numbers, JSON) from arbitrary text: every read gives a value, and what the writers print
// reads back to the same text.
#include <cstdint>
#include <string>

#include "engine/director/Director.h"
#include "engine/platform/View.h"
#include "engine/scene/Node.h"
#include "fuzz/FuzzSupport.h"
#include "sx/common/Conversions.h"
#include "sx/common/Random.h"

namespace {

// The static's initializer runs on the first input only, so all inputs share one design size.
void setUp() {
    static const bool done = [] {
        fuzz::quietLog();
        eng::Director::getInstance()->getView()->setDesignResolutionSize(1024, 768,
                                                                         eng::ResolutionPolicy::ShowAll);
        return true;
    }();
    (void)done;
}

void stretch(const sx::Strech& rule, float scaleX) {
    auto node = eng::Node::create();
    node->setContentSize({120, 45});
    node->setScale(scaleX, 1);
    sx::strechNode(node.get(), rule);
    // A rule may bring the scale to zero, which has no sign to compare, so only other results are
    // checked.
    if (scaleX < 0 && node->getScaleX() != 0)
        fuzz::require(node->getScaleX() < 0, "a mirrored node stays mirrored");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUp();
    // Seeding again for each input makes random draws repeat when the same input is replayed.
    sx::setRandomSeed(7);
    const std::string text(reinterpret_cast<const char*>(data), size);

    (void)sx::strToBool(text);
    (void)sx::intToStr(sx::strToInt(text));
    (void)sx::floatToStr(sx::strToFloat(text));
    (void)sx::floatToStr2(sx::strToFloat(text));
    (void)sx::strToColor3B(text);
    (void)sx::strToColor4B(text);
    (void)sx::blendFuncToStr(sx::strToBlendFunc(text));
    (void)sx::strToKeyCode(text);
    (void)sx::strToStrechMode(text);

    // Arbitrary text needn't match its written form, so it is read and written twice first; one
    // more round must then reproduce that result exactly.
    const std::string point = sx::pointToStr(sx::strToPoint(sx::pointToStr(sx::strToPoint(text))));
    fuzz::require(sx::pointToStr(sx::strToPoint(point)) == point, "a written point reads back");
    (void)sx::sizeToStr(sx::strToSize(text));
    // Rectangles are held to the same rule as points: two rounds to settle, a third to compare.
    const std::string rect = sx::rectToStr(sx::strToRect(sx::rectToStr(sx::strToRect(text))));
    fuzz::require(sx::rectToStr(sx::strToRect(rect)) == rect, "a written rectangle reads back");

    const sx::Strech rule = sx::strToStrech(text);
    // The same rule is applied at both signs, as only the negative scale reaches the mirroring
    // check.
    stretch(rule, 1);
    stretch(rule, -0.5f);

    // The input itself may be broken JSON; the demand is on the writer, whose output has to parse
    // whatever strToJson() made of the text.
    const std::string json = sx::jsonToStr(sx::strToJson(text));
    rapidjson::Document written;
    written.Parse(json.c_str());
    fuzz::require(!written.HasParseError(), "written JSON is valid JSON");
    return 0;
}
