/*
 * Prepares a level's textures behind a loading screen, then opens the battle. initLevel() loads
 * the screen's description, which also fills a table of atlas groups, and collects the group names
 * wanted by the level's waves and the selected heroes. It matches the two into a list of pictures
 * for the loader, whose callback onLoaded() registers the sprite frames and pushes the battle
 * scene. _battleShown links that step to onEnter(), which runs again when the battle is popped and
 * then closes this scene after a delay.
 */
#include "scenes/LoadLevelScene.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionTween.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/AtlasFile.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "scenes/gamegs/GameScene.h"
#include "support/LevelParams.h"
#include "support/UserData.h"
#include "sx/common/Conversions.h"
#include "sx/common/macros.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;

const sx::schema::Declaration kGroup("loading/group", "", [](sx::schema::Type& type) {
    type.attribute("name", Kind::Word).required().attribute("path", Kind::File).required();
});
const sx::schema::Declaration kResources("loading/resources", "",
                                         [](sx::schema::Type& type) { type.child("*", "loading/group"); });

// The loading screen's description: its "resources" groups are kept, not loaded.
class LoadingLayer : public sx::LayerExt {
public:
    static sx::IntrusivePtr<LoadingLayer> create() {
        return sx::IntrusivePtr<LoadingLayer>(eng::createWithInit<LoadingLayer>().get());
    }
    // Takes "resources" for itself and leaves other tags to the base class. Names and paths go
    // through the macros here, so macros they use must be set before the description is loaded.
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override {
        if (tag != "resources") return LayerExt::loadXmlEntity(tag, element);
        for (pugi::xml_node child : element.children()) {
            // Comments and text between the groups are nodes too, but have no attributes to read.
            if (child.type() != pugi::node_element) continue;
            const sx::schema::Reader read("loading/group", child, LoadLevelScene::kDescription);
            groups[sx::macros::parse(read.text("name"))].push_back(sx::macros::parse(read.text("path")));
        }
        return true;
    }
    // Filled while the description loads; initLevel() reads it afterwards.
    std::map<std::string, std::vector<std::string>> groups;
};

// Multiplayer has no list of its own and shares "waves" with the normal mode.
const char* waveList(int mode) {
    if (mode == LevelParams::Hard) return "waves_hard";
    if (mode == LevelParams::Survival) return "waves_survival";
    return "waves";
}

// The picture an atlas file names, beside the atlas; empty when the file cannot be read.
std::string atlasImage(const std::string& atlas) {
    auto* files = eng::FileUtils::getInstance();
    const std::string text = files->getStringFromFile(atlas);
    if (text.empty()) return {};
    const auto parsed = eng::AtlasFile::parse(text, atlas);
    if (!parsed || parsed->image.empty()) return {};
    // The picture's name is relative to the atlas: "units/a.plist" naming "a.png" gives
    // "units/a.png". An atlas path without a slash leaves the name as it is.
    const size_t slash = atlas.rfind('/');
    return slash == std::string::npos ? parsed->image : atlas.substr(0, slash + 1) + parsed->image;
}

}  // namespace

sx::IntrusivePtr<LoadLevelScene> LoadLevelScene::create(int level, int mode, bool withBot) {
    auto scene = sx::make_intrusive<LoadLevelScene>();
    if (!scene->initLevel(level, mode, withBot)) return nullptr;
    return scene;
}

std::string LoadLevelScene::levelFile(int level, int mode) {
    return std::string("ini/maps/") + (mode == LevelParams::Multiplayer ? "online_" : "map") +
           std::to_string(level) + ".xml";
}

std::vector<std::string> LoadLevelScene::unitNames(const std::string& file, int mode) {
    std::vector<std::string> names;
    const std::string text = eng::FileUtils::getInstance()->getStringFromFile(file);
    pugi::xml_document doc;
    if (text.empty() || !doc.load_string(text.c_str())) {
        eng::log("LoadLevelScene: level file [%s] cannot be read; no unit groups are preloaded",
                 file.c_str());
        return names;
    }
    // Skips empty and repeated names, keeping the order of first appearance.
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    // first_child() is the root element, since pugixml's default parsing drops the declaration and
    // comments. A missing wave list gives a null node, so the loop does not run and the result is
    // empty.
    for (pugi::xml_node wave : doc.first_child().child(waveList(mode)).children("wave")) {
        const std::string defaultName = wave.attribute("defaultname").as_string();
        bool any = false;
        for (pugi::xml_node creep : wave.children("creep")) {
            any = true;
            const std::string name = creep.attribute("name").as_string();
            add(name.empty() ? defaultName : name);
        }
        // The wave's default name stands in for creeps without a name and for a wave without
        // creeps. With default "orc", creeps "" and "elf" add "orc" and "elf", and a wave with no
        // creeps adds "orc". If all creeps are named, the default is not added.
        if (!any) add(defaultName);
    }
    return names;
}

bool LoadLevelScene::initLevel(int level, int mode, bool withBot) {
    if (!eng::Scene::init()) return false;
    setName("LoadLevelScene");
    _level = level;
    _mode = mode;
    _withBot = withBot;
    addChild(eng::LayerColor::create(eng::Color4B{16, 22, 36, 255}).get(), -1);

    const bool online = mode == LevelParams::Multiplayer;
    // Set before the load, so that a description using these macros finds a value.
    if (online) {
        for (const auto& [name, value] :
             {std::pair{"opponent_name", ""}, std::pair{"opponent_score", "0"}, std::pair{"player_name", ""},
              std::pair{"player_score", "0"}, std::pair{"bet", "50"}, std::pair{"reward", "90"}})
            sx::macros::set(name, value);
    }
    // The macro counts from 1 but the file name does not: level 4 gives "5" here and
    // "ini/maps/map4.xml" in levelFile().
    sx::macros::set("levelindex", std::to_string(level + 1));
    auto layer = LoadingLayer::create();
    const char* description = online ? kOnlineDescription : kDescription;
    if (eng::FileUtils::getInstance()->isFileExist(description)) {
        layer->load(description);
    } else {
        eng::log("LoadLevelScene: [%s] not found; the loading screen is empty", description);
    }
    // The member has the base type; the local keeps the type that holds the groups needed below.
    _layer = layer.ptr();
    addChild(layer.ptr(), 0);

    _groups = unitNames(levelFile(level, mode), mode);
    _groups.push_back("game");
    for (int hero : UserData::shared().hero_getSelected())
        _groups.push_back("hero" + std::to_string(hero + 1));
    std::vector<std::string> images;
    for (const std::string& group : _groups) {
        const auto found = layer->groups.find(group);
        // A group the description does not list is passed over without a log line; it stays in
        // _groups.
        if (found == layer->groups.end()) continue;
        for (const std::string& atlas : found->second) {
            // Groups may share an atlas, which is then loaded once.
            if (std::find(_atlases.begin(), _atlases.end(), atlas) != _atlases.end()) continue;
            const std::string image = atlasImage(atlas);
            if (image.empty()) {
                eng::log("LoadLevelScene: atlas [%s] of group [%s] cannot be read", atlas.c_str(),
                         group.c_str());
                // An unreadable atlas enters neither list, so the loader is not given its picture
                // and onLoaded() does not ask for its frames.
                continue;
            }
            _atlases.push_back(atlas);
            images.push_back(image);
        }
    }
    const std::string minimal = layer->getParamCollection().get("minloading_duration", "-1");
    // The callback holds a plain this: the scene owns the loader, and an owning pointer back would
    // make a cycle that is never freed.
    _loader = sx::LayerLoader::create(images, [this] { onLoaded(); });
    _loader->setMinimalLoadingDuration(sx::strTo<float>(minimal));
    addChild(_loader.ptr(), 1);
    return true;
}

void LoadLevelScene::onLoaded() {
    // The textures are in the cache now: the frames are only read.
    for (const std::string& atlas : _atlases)
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    // Set before the push, so that the next onEnter(), on the way back from the battle, closes
    // this scene.
    _battleShown = true;
    eng::Director::getInstance()->pushScene(GameScene::create(_level, _mode, _withBot).ptr());
}

void LoadLevelScene::onEnter() {
    eng::Scene::onEnter();
    // Until the battle has been pushed, entering must not start the closing delay.
    if (!_battleShown) return;
    runAction(eng::Sequence::create({eng::DelayTime::create(kCloseDelay),
                                     eng::CallFunc::create([] { eng::Director::getInstance()->popScene(); })})
                  .get());
}
