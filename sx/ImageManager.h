#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "sx/IntrusivePtr.h"
#include "sx/Singlton.h"

namespace sx {

// Resolves image names to atlas frames or files. An atlas loaded under a name gives its frames
// the keys name + "::" + frame name ("ui::button.png"); any other image name is a file through the
// search paths. Frames the engine's shared frame cache holds are found by their plain name too, so
// atlases loaded straight into the engine work the same way.
//
// Atlases can be reserved for unloading while a screen still shows them and dropped together once
// it is gone (unloadReservedPlists).
class ImageManager : public Singlton<ImageManager> {
public:
    static constexpr const char* kSeparator = "::";

    // Reads an atlas file (engine/sprite/AtlasFile.h) under the given name (the file's when
    // empty). Nothing when that file is loaded already; a file that cannot be read is logged by the
    // engine and adds nothing. A name taken by another file, or a frame key that exists already,
    // is a data error: logged, and the first one kept.
    void load_plist(const std::string& atlasFile, const std::string& name = "");
    void addUnloadPlist(const std::string& name);
    // Unloads every reserved atlas and lets the engine drop textures nothing uses any more.
    void unloadReservedPlists();
    // Drops the frames of that atlas name (each logged) and its texture entry.
    void unload_plist(const std::string& name);
    // Null, logged, for an atlas name that is not loaded.
    eng::Texture2D* textureForPLIST(const std::string& name) const;
    // Null when the key is no frame (not logged: callers probe before falling back to a file).
    eng::SpriteFrame* spriteFrame(const std::string& key) const;
    bool isLoaded(const std::string& name) const { return _atlases.count(name) != 0; }

    // The engine's texture of an image file; for a frame key (a data error, logged) its atlas's.
    static eng::Texture2D* texture(const std::string& path);
    // A sprite of the frame with that key, else of the file; null for an empty name, and null with
    // "Sprite with resource [%s] not created." logged for a name that is neither.
    static IntrusivePtr<eng::Sprite> sprite(const std::string& name);

private:
    friend class Singlton<ImageManager>;
    ImageManager() = default;

    struct Atlas {
        std::string file;
        eng::RefPtr<eng::Texture2D> texture;
    };

    std::map<std::string, eng::RefPtr<eng::SpriteFrame>> _frames;
    std::map<std::string, Atlas> _atlases;
    std::set<std::string> _reserved;
};

}  // namespace sx
