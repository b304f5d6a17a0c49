#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/ShaderProgram.h"

namespace eng {

// Shader programs by name, compiled on first use on the Director's render device.
//
// Names: "default", "grayscale" and "text" are built in (sources in BuiltinShaders.h). Any other
// name is the path of a GLSL ES fragment shader found through the search paths; its vertex shader
// is the file of the same stem ending ".vsh" (or ".vert") when there is one, else the built-in one.
// A program that is missing or does not compile is logged once with its name in brackets and is
// remembered as missing, so that asking for it every frame costs a lookup and no log spam.
// The Director empties the cache when the backend changes (programs belong to their device) and
// on reset.
class ShaderCache {
public:
    static ShaderCache* getInstance();

    // Null when missing or broken.
    ShaderProgram* get(const std::string& nameOrPath);
    static bool isBuiltin(const std::string& name);
    // Drops every program and every remembered failure.
    void reset() { _programs.clear(); }
    size_t size() const { return _programs.size(); }

private:
    ShaderCache() = default;
    RefPtr<ShaderProgram> load(const std::string& nameOrPath) const;

    std::unordered_map<std::string, RefPtr<ShaderProgram>> _programs;  // null: known to fail
};

}  // namespace eng
