// Event lists from arbitrary XML: a node description's "actions" and "events" are loaded onto an
// owner with a few children, and every list is run twice, with frames in between for delayed
// sounds and running actions. No search paths are set, so files named by the input read nothing.
// Whatever the input, loading and running end and the owner stays usable.
#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzSupport.h"
#include "sx/NodeExt.h"
#include "sx/loadxml/xmlLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document document;
    const pugi::xml_node root = fuzz::xmlInput(document, data, size);
    if (!root) return 0;

    auto* director = eng::Director::getInstance();
    {
        auto scene = eng::Scene::create();
        director->runWithScene(scene.get());
        auto owner = sx::NodeExt_::create();
        owner->setName("owner");
        auto panel = sx::NodeExt_::create();
        panel->setName("panel");
        panel->setTag(1);
        auto title = sx::NodeExt_::create();
        title->setName("title");
        title->setTag(2);
        panel->addChild(title.ptr());
        owner->addChild(panel.ptr());
        scene->addChild(owner.ptr());
        director->mainLoop(0);

        std::vector<std::string> lists;
        for (const pugi::xml_node& child : root.children()) {
            const std::string name = child.name();
            if (name == "actions") owner->loadActions(child);
            if (name != "events") continue;
            owner->loadEvents(child);
            for (const pugi::xml_node& list : child.children())
                if (list.type() == pugi::node_element)
                    lists.push_back(sx::macros::parse(list.attribute("name").as_string()));
        }
        for (int round = 0; round < 2; ++round) {
            for (const std::string& list : lists) {
                fuzz::require(owner->getEventsList(list) != nullptr, "every list read can be run");
                owner->runEvent(list);
            }
            for (int frame = 0; frame < 3; ++frame) director->mainLoop(0.5f);
        }
    }
    director->reset();
    sx::macros::clear();
    return 0;
}
