/*
 * Keeps atlas frames under keys prefixed with their atlas name, so atlases with equal frame names
 * can be loaded side by side. Loading fills the frame map and the atlas map together, and
 * unloading empties both by the same name. Lookups try these frames, then the engine's shared
 * cache; the static helpers hand what is left to the engine as a file path.
 */
#include "sx/ImageManager.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace sx {

void ImageManager::load_plist(const std::string& atlasFile, const std::string& name) {
    // Compared by file, so asking for a loaded file under a second name adds no keys for that
    // name.
    for (const auto& [atlasName, atlas] : _atlases)
        if (atlas.file == atlasFile) return;
    const std::string atlasName = name.empty() ? atlasFile : name;
    if (const auto taken = _atlases.find(atlasName); taken != _atlases.end()) {
        eng::log("ImageManager: [%s] not loaded: the name [%s] is taken by [%s]", atlasFile.c_str(),
                 atlasName.c_str(), taken->second.file.c_str());
        return;
    }
    // A local cache keeps the plain frame names out of the shared one. The references in _frames
    // keep the frames alive after it is destroyed.
    eng::SpriteFrameCache cache;
    if (!cache.addSpriteFramesWithFile(atlasFile)) return;
    Atlas atlas{atlasFile, nullptr};
    for (const std::string& frameName : cache.getSpriteFrameNames()) {
        eng::SpriteFrame* frame = cache.getSpriteFrameByName(frameName);
        const std::string key = atlasName + kSeparator + frameName;
        if (_frames.count(key) != 0) {
            eng::log("ImageManager: [%s] gives the frame key [%s] that is taken already; the first kept",
                     atlasFile.c_str(), key.c_str());
            continue;
        }
        _frames.emplace(key, frame);
        // Taken from the first frame stored. It stays null when no frame was, and textureForPLIST
        // then reports the atlas as not found.
        if (!atlas.texture) atlas.texture = frame->getTexture();
    }
    _atlases[atlasName] = std::move(atlas);
}

void ImageManager::addUnloadPlist(const std::string& name) {
    _reserved.insert(name);
}

void ImageManager::unloadReservedPlists() {
    // The names are moved out before the work starts; the clear() is needed because a moved-from
    // set has no guaranteed content.
    const auto reserved = std::move(_reserved);
    _reserved.clear();
    for (const std::string& name : reserved) unload_plist(name);
    // Must follow the unloading: until then _frames and _atlases still hold references to the
    // textures.
    eng::Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

void ImageManager::unload_plist(const std::string& name) {
    // The separator belongs to the prefix, so unloading "ui" drops "ui::ok.png" but leaves
    // "ui2::ok.png". The map is sorted, so the matching keys form one run starting at lower_bound.
    const std::string prefix = name + kSeparator;
    for (auto it = _frames.lower_bound(prefix); it != _frames.end() && it->first.starts_with(prefix);) {
        eng::log("unload: [%s]", it->first.c_str());
        it = _frames.erase(it);
    }
    _atlases.erase(name);
}

eng::Texture2D* ImageManager::textureForPLIST(const std::string& name) const {
    auto it = _atlases.find(name);
    if (it == _atlases.end() || !it->second.texture) {
        eng::log("texture for plist[%s] not found", name.c_str());
        return nullptr;
    }
    return it->second.texture.get();
}

eng::SpriteFrame* ImageManager::spriteFrame(const std::string& key) const {
    auto it = _frames.find(key);
    if (it != _frames.end()) return it->second.get();
    return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(key);
}

eng::Texture2D* ImageManager::texture(const std::string& path) {
    if (eng::SpriteFrame* frame = shared().spriteFrame(path)) {
        eng::log("ImageManager: [%s] names a sprite frame, not an image file; its atlas is used",
                 path.c_str());
        return frame->getTexture();
    }
    return eng::Director::getInstance()->getTextureCache()->addImage(path);
}

IntrusivePtr<eng::Sprite> ImageManager::sprite(const std::string& name) {
    if (name.empty()) return nullptr;
    IntrusivePtr<eng::Sprite> sprite;
    if (eng::SpriteFrame* frame = shared().spriteFrame(name)) {
        sprite = eng::Sprite::createWithSpriteFrame(frame);
    } else {
        sprite = eng::Sprite::create(name);
    }
    if (!sprite) eng::log("Sprite with resource [%s] not created.", name.c_str());
    return sprite;
}

}  // namespace sx
