/*
 * Reads the root element of one XML file through a declared schema into the shared parameter
 * object, first from its constructor and again on request.
 */
#include "game/GameParams.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "sx/schema/Schema.h"

namespace {

const sx::schema::Declaration kGameParams("gameparams", "", [](sx::schema::Type& type) {
    type.attribute("max_score_for_start_wave", sx::schema::Kind::Int).atLeast(0).fallback("0");
});

}  // namespace

void GameParams::load(const std::string& path) {
    // Reset first, so a failed reload yields 0 and not the previous value.
    _maxScoreForStartWave = 0;
    auto* files = eng::FileUtils::getInstance();
    const std::string text = files->isFileExist(path) ? files->getStringFromFile(path) : std::string();
    pugi::xml_document document;
    // Missing, empty, malformed and rootless files all end here.
    if (text.empty() || !document.load_buffer(text.data(), text.size()) || !document.document_element()) {
        eng::log("[%s] cannot be read; the battle parameters take their defaults", path.c_str());
        return;
    }
    const sx::schema::Reader read("gameparams", document.document_element(), path);
    _maxScoreForStartWave = read.integer("max_score_for_start_wave");
}
