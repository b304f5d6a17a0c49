/*
 * Keeps sprite frames by name, each entry with the full path of the atlas that last supplied it.
 * Loading resolves the atlas name to a path, parses the text, obtains the texture and then adds
 * the frames that fit inside it. Failures before that last loop return false with the map
 * unchanged. The stored path is what lets removal by file spare names taken over since.
 */
#include "engine/sprite/SpriteFrameCache.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/AtlasFile.h"

namespace eng {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& atlasName) {
    // Null tells addFramesFromAtlas to load the image the atlas names.
    return addFramesFromAtlas(atlasName, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& atlasName, Texture2D* texture) {
    // Without this check a null texture would make addFramesFromAtlas quietly load the atlas's own
    // image instead of failing.
    if (!texture) {
        log("SpriteFrameCache: atlas [%s] given no texture", atlasName.c_str());
        return false;
    }
    return addFramesFromAtlas(atlasName, texture);
}

bool SpriteFrameCache::addFramesFromAtlas(const std::string& atlasName, Texture2D* texture) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(atlasName);
    if (full.empty()) {
        // A refused name has had its line already.
        if (!files->isRefused(atlasName)) log("SpriteFrameCache: atlas [%s] not found", atlasName.c_str());
        return false;
    }
    std::optional<AtlasFile> atlas = AtlasFile::parse(files->getStringFromFile(full), atlasName);
    if (!atlas) return false;

    if (!texture) {
        if (atlas->image.empty()) {
            log("SpriteFrameCache: atlas [%s] names no image", atlasName.c_str());
            return false;
        }
        // Relative to the atlas, wherever it was found; the file rules still apply to the result.
        namespace fs = std::filesystem;
        // An atlas found at "/data/ui/main.atlas" that names "../img/a.png" gives
        // "/data/img/a.png".
        const std::string imagePath =
            (fs::path(full).parent_path() / atlas->image).lexically_normal().string();
        texture = services().textureCache->addImage(imagePath);
        if (!texture) {
            log("SpriteFrameCache: atlas [%s] image [%s] cannot be loaded", atlasName.c_str(),
                atlas->image.c_str());
            return false;
        }
    }

    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    for (const AtlasFrameDef& def : atlas->frames) {
        const Rect& r = def.rect;
        // The covered area swaps sides for a rotated frame: 30 x 20 at x = 68 reaches 88 and fits
        // a texture 90 wide, while unrotated it would reach 98 and be skipped.
        const float coveredW = def.rotated ? r.size.height : r.size.width;
        const float coveredH = def.rotated ? r.size.width : r.size.height;
        if (r.origin.x + coveredW > tw || r.origin.y + coveredH > th) {
            log("SpriteFrameCache: atlas [%s] frame [%s] reaches outside the %gx%g image; frame skipped",
                atlasName.c_str(), def.name.c_str(), tw, th);
            continue;
        }
        // Overwrites frame and path together, so a name that another atlas supplied now belongs to
        // this one.
        _frames[def.name] = {SpriteFrame::create(texture, r, def.rotated, def.offset, def.sourceSize), full};
    }
    // True even if frames were skipped; it means the atlas and its texture were usable.
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& atlasName) {
    // Once the file is gone from the search paths, its full path still names it.
    std::string full = FileUtils::getInstance()->fullPathForFilename(atlasName);
    if (full.empty()) full = atlasName;
    std::erase_if(_frames, [&](const auto& kv) { return kv.second.file == full; });
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // The empty path marks a frame that came from no atlas.
    _frames[name] = {frame, {}};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    // The pointer is borrowed: it stays valid only while the cache or another holder keeps a
    // reference.
    return it == _frames.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 means the map holds the only reference. Raw pointers from getSpriteFrameByName
    // are not counted, so code keeping one across this call must hold a RefPtr.
    std::erase_if(_frames, [](const auto& kv) { return kv.second.frame->getReferenceCount() == 1; });
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
}

std::vector<std::string> SpriteFrameCache::getSpriteFrameNames() const {
    std::vector<std::string> names;
    names.reserve(_frames.size());
    for (const auto& entry : _frames) names.push_back(entry.first);
    // The hash map has no useful order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace eng
