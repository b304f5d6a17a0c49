#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sprite/SpriteFrame.h"

namespace eng {

// Sprite frames by name. The engine has a shared one; the game may keep private ones too, which
// behave the same way.
//
// Atlas files (format in engine/sprite/AtlasFile.h) add their frames under the names they give.
// A name already in the cache is replaced by the later file (so an atlas can override another);
// reading a file again replaces its frames. Sprites keep the frames they show after removal.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    SpriteFrameCache() = default;

    // Adds the frames of an atlas file, found through the search paths, with its texture from the
    // image the file names (relative to the file's folder, through the texture cache). False, with
    // a log line naming the file, when the file is missing or unreadable as an atlas or its image
    // cannot be loaded; bad frames are logged and skipped, and the rest is added.
    bool addSpriteFramesWithFile(const std::string& atlasName);
    // The same on a texture of the caller's choosing; the file's image is then ignored.
    bool addSpriteFramesWithFile(const std::string& atlasName, Texture2D* texture);
    // Removes the frames that file added, except names a later file or addSpriteFrame took over.
    void removeSpriteFramesFromFile(const std::string& atlasName);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when absent (no log: callers often probe before falling back to a file).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }
    // Every name in the cache, sorted.
    std::vector<std::string> getSpriteFrameNames() const;
    void removeSpriteFrameByName(const std::string& name);
    // Frames nobody else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t size() const { return _frames.size(); }

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string file;  // full path of the atlas it came from; empty when added by hand
    };
    bool addFramesFromAtlas(const std::string& atlasName, Texture2D* texture);

    std::unordered_map<std::string, Entry> _frames;
};

}  // namespace eng
