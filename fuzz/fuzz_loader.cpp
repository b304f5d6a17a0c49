// The node loader on arbitrary XML: the document is built as a tree, and applied to an existing
// scroll menu and layer (items, outside children, callbacks). No search paths are set, so names of
// files in the input read nothing. Whatever the input, the load ends and leaves no loader state.
#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "engine/director/Director.h"
#include "fuzz/FuzzSupport.h"
#include "sx/LayerExt.h"
#include "sx/ScrollMenu.h"
#include "sx/loadxml/xmlLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document document;
    const pugi::xml_node root = fuzz::xmlInput(document, data, size);
    if (!root) return 0;

    {
        auto node = sx::xmlLoader::load_node(root);
        auto menu = sx::ScrollMenu::create();
        sx::xmlLoader::load(menu.ptr(), root);
        auto layer = sx::LayerExt::create();
        layer->load(root);
        fuzz::require(sx::xmlLoader::currentFile().empty(), "no file is left open");
        fuzz::require(sx::xmlLoader::findCallbackInDirectory("close") == nullptr,
                      "the directory is empty again");
    }
    sx::macros::clear();
    eng::Director::getInstance()->reset();
    return 0;
}
