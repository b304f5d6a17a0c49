#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "sx/IntrusivePtr.h"

class Unit;

// The visuals of one hit, chosen by the shooter's "effect_on_shoot" text ("type:laser,width:2"):
// an impact splash ("bullet"), a beam ("laser"), a bolt with sparks ("lighting"), burning
// ("fire"), ice patches around the shooter ("ice"), a healing glow ("medic") or an ice block
// ("freezing"); any other type shows nothing. Only a field that shows the battle makes them.
//
// Visuals that stay on a target (burning, sparks, ice block) are made children of the target, so
// they follow it, and they go by themselves when the target dies or leaves, resists the element or
// no longer suffers it. A target carries at most one burning and one sparks at a time.
struct ShotVisual {
    sx::IntrusivePtr<eng::Node> node;
    int zOrder = 0;
    std::string
        kind;  // "splash", "laser", "lighting", "burning", "sparks", "icepatches", "medic", "iceblock"
};

// What to add to the field (each at its drawing order). Status visuals are attached to the target
// here and are not in the list. `field` holds the shooter's ice patches, when it has any.
std::vector<ShotVisual> ShootsEffectsCreate(Unit* shooter, Unit* target, const std::string& description,
                                            eng::Node* field = nullptr);

// The names under which status visuals hang on their target.
inline constexpr const char* kBurningNode = "status_burning";
inline constexpr const char* kSparksNode = "status_sparks";
inline constexpr const char* kIceBlockNode = "status_iceblock";
