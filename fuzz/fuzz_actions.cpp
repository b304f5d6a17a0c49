// Action text on arbitrary bytes: built, copied, reversed and run on a sprite for a few frames. No
// search paths are set, so frame lists find nothing. Whatever the text, building ends
// (with an action or with a log line) and running the action is safe.
#include <cstdint>
#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "fuzz/FuzzSupport.h"
#include "sx/Actions/ActionTextParser.h"
#include "sx/loadxml/xmlLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::withoutFiles();
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    sx::macros::clear();
    sx::macros::set("t", "0.1");

    auto action = sx::xmlLoader::load_action(text);
    const std::string compact = sx::compactActionText(text);
    if (!sx::bracketsBalance(compact)) fuzz::require(action == nullptr, "unbalanced text builds nothing");
    if (action) {
        auto* director = eng::Director::getInstance();
        auto scene = eng::Scene::create();
        director->runWithScene(scene.get());
        director->mainLoop(0);
        for (auto run : {action->clone(), action->reverse()}) {
            if (!run) continue;
            auto sprite = eng::Sprite::create();
            scene->addChild(sprite.get());
            sprite->runAction(run.get());
            for (int frame = 0; frame < 4; ++frame) director->mainLoop(0.25f);
        }
        director->reset();
    }
    sx::macros::clear();
    return 0;
}
