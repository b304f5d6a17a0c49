/*
 * Declares the elements of a level file as named types, each with its attributes, defaults, limits
 * and permitted children, and looks types up by name. Children and base types are referred to by
 * name, so a declaration may point to one further down or in another source file. A reader fetches
 * the type through levelElement() and reads its node by it.
 */
#include "game/LevelFormat.h"

#include "engine/base/Log.h"
#include "game/UnitLayer.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

// Built from the unit layers' own conversion, so the words a route accepts follow any change made
// there.
const std::vector<std::string> kLayers = {unitLayerToStr(kUnitLayerEarth), unitLayerToStr(kUnitLayerSky),
                                          unitLayerToStr(kUnitLayerSea), unitLayerToStr(kUnitLayerAny)};

// Each atLeast() and fallback() belongs to the attribute named just before it, so a new attribute
// must not be put between another one and its limits. Absent money, lives and star limits read as
// 0, an absent cooldown as 20.
void declareParams(Type& type) {
    type.attribute("startscore", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("healths", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("star1", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("star2", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("star3", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("exclude", Kind::WordList)
        .attribute("wave_cooldown", Kind::Float)
        .atLeast(0)
        .fallback("20");
}

// The root is based on "level/params", so it may carry those attributes itself; HeadlessField
// reads the cooldown there when the mode's element is missing. Multiplayer has no children of its
// own because it uses "normal" and "waves".
const sx::schema::Declaration kLevel("level", "level/params", [](Type& type) {
    type.attribute("bg", Kind::Picture)
        .child("normal", "level/params")
        .child("hard", "level/params")
        .child("survival", "level/params")
        .child("routes", "level/routes")
        .child("towerplaces", "level/towerplaces")
        .child("waves", "level/waves")
        .child("waves_hard", "level/waves")
        .child("waves_survival", "level/waves")
        .child("events", "level/events")
        .child("decorations", "level/decorations");
});
const sx::schema::Declaration kParams("level/params", "", declareParams);

// The star accepts a child under whatever tag and checks it as a route.
const sx::schema::Declaration kRoutes("level/routes", "", [](Type& type) { type.child("*", "level/route"); });
const sx::schema::Declaration kRoute("level/route", "", [](Type& type) {
    // A route without attributes reads as name 0, type "earth" and not reserved for the hero.
    type.attribute("name", Kind::Int)
        .atLeast(0)
        .fallback("0")
        .attribute("type", Kind::Word)
        .words(kLayers)
        .fallback("earth")
        .attribute("onlyforhero", Kind::Bool)
        .fallback("no")
        .child("main", "level/line")
        .child("left", "level/line")
        .child("right", "level/line");
});
const sx::schema::Declaration kLine("level/line", "", [](Type& type) { type.child("*", "level/point"); });
const sx::schema::Declaration kPoint("level/point", "", [](Type& type) {
    // A coordinate left out is 0, so a point with only x="40" lies at (40, 0).
    type.attribute("x", Kind::Float).fallback("0").attribute("y", Kind::Float).fallback("0");
});

const sx::schema::Declaration kPlaces("level/towerplaces", "",
                                      [](Type& type) { type.child("*", "level/place"); });
// Takes x and y from "level/point" and adds the flag; a place that does not state it is inactive.
const sx::schema::Declaration kPlace("level/place", "level/point",
                                     [](Type& type) { type.attribute("active", Kind::Bool).fallback("no"); });

// "level/waves", "level/wave" and "level/creep" are declared beside their reader, WaveGenerator.cpp.

const sx::schema::Declaration kEvents("level/events", "",
                                      [](Type& type) { type.child("*", "level/eventlist"); });
// The events themselves are checked by their own types.
const sx::schema::Declaration kEventList("level/eventlist", "", [](Type& type) {
    type.attribute("name", Kind::Text).required().openChildren();
});

// Any tag: the tag names the decoration's description.
const sx::schema::Declaration kDecorations("level/decorations", "",
                                           [](Type& type) { type.child("*", "level/decoration"); });
// The position comes from the base type, which is why HeadlessField can ask this type for "x" and
// "y".
const sx::schema::Declaration kDecoration("level/decoration", "level/point", [](Type& type) {
    type.attribute("z", Kind::Float).fallback("0").attribute("action", Kind::Action);
});

// Event types of the battle that levels name and whose classes are still to come; each moves beside
// its class when that is written.
const sx::schema::Declaration kCreateUnit("createunit", "event", [](Type&) {});
// The empty function adds nothing to what the base type "event" declares, as with the other types
// in this group.
const sx::schema::Declaration kCreateUnitReverse("createunit_reverseroute", "event", [](Type&) {});
const sx::schema::Declaration kAreaDamage("areadamage", "event", [](Type&) {});
const sx::schema::Declaration kCreateEffect("createeffect", "event", [](Type&) {});
const sx::schema::Declaration kDestroyTarget("destroytarget", "event", [](Type&) {});
const sx::schema::Declaration kRateTowers("ratetowers", "event", [](Type&) {});
const sx::schema::Declaration kHeroMove("heromove", "event", [](Type&) {});
const sx::schema::Declaration kHeroTestSrive("herotestsrive", "event", [](Type&) {});

}  // namespace

// An unknown name trips the assertion. Where that does not stop the program, the caller gets a
// nameless type without attributes, static because a reference to it is returned.
const sx::schema::Type& levelElement(std::string_view name) {
    const sx::schema::Type* type = sx::schema::find(name);
    ENG_ASSERT(type, "a level element is declared in LevelFormat.cpp");
    static const sx::schema::Type kNothing("", "");
    return type ? *type : kNothing;
}
