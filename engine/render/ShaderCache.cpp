/*
 * Resolves a shader name to a compiled program and keeps the result, failures included, in one
 * map. A lookup that misses goes through load, which takes a built-in source pair or reads a
 * fragment file and looks for a vertex file beside it, then compiles both on the render device
 * that services() holds at that moment. The map owns the programs and callers get plain pointers,
 * so a reset can leave them dangling unless they hold a reference of their own.
 */
#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/BuiltinShaders.h"

namespace eng {

namespace {

// The match is exact and case-sensitive. Null means "not built in", which is what isBuiltin tests
// and what sends load on to the file search.
const char* builtinFragment(const std::string& name) {
    if (name == "default") return shaders::kDefaultFragment;
    if (name == "grayscale") return shaders::kGrayscaleFragment;
    if (name == "text") return shaders::kTextFragment;
    return nullptr;
}

// The vertex shader next to a fragment shader, or "" when there is none.
std::string vertexFileFor(const std::string& fragmentPath) {
    // The dot counts only when it lies in the last path component: "fx/wave.fsh" gives the stem
    // "fx/wave", while "fx.v2/wave" has its dot before the slash and stays whole.
    size_t slash = fragmentPath.find_last_of('/');
    size_t dot = fragmentPath.find_last_of('.');
    std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? fragmentPath.substr(0, dot)
                           : fragmentPath;
    FileUtils* fu = FileUtils::getInstance();
    for (const char* ext : {".vsh", ".vert"}) {
        std::string candidate = stem + ext;
        // Without the inequality a fragment file that itself ends in ".vsh" would be picked as its
        // own vertex shader. The order of the extensions makes ".vsh" win when both files exist.
        if (candidate != fragmentPath && fu->isFileExist(candidate)) return candidate;
    }
    return {};
}

}  // namespace

ShaderCache* ShaderCache::getInstance() {
    // Never destroyed: programs must not outlive the device's context at process exit.
    static ShaderCache* instance = new ShaderCache();
    return instance;
}

bool ShaderCache::isBuiltin(const std::string& name) {
    return builtinFragment(name) != nullptr;
}

ShaderProgram* ShaderCache::get(const std::string& nameOrPath) {
    auto it = _programs.find(nameOrPath);
    // A null from load is stored like a program, so size() counts failures too and a file added
    // later is not noticed until reset.
    if (it == _programs.end()) it = _programs.emplace(nameOrPath, load(nameOrPath)).first;
    return it->second.get();
}

RefPtr<ShaderProgram> ShaderCache::load(const std::string& nameOrPath) const {
    RenderDevice* device = services().renderDevice;
    // Built-in names are tested first, so a file called "text" cannot replace the built-in
    // program.
    if (const char* fragment = builtinFragment(nameOrPath))
        return ShaderProgram::create(nameOrPath, shaders::kVertex, fragment, device);

    FileUtils* fu = FileUtils::getInstance();
    if (nameOrPath.empty() || !fu->isFileExist(nameOrPath)) {
        log("ShaderCache: shader [%s] not found", nameOrPath.c_str());
        return nullptr;
    }
    std::string fragment = fu->getStringFromFile(nameOrPath);
    std::string vertexFile = vertexFileFor(nameOrPath);
    std::string vertex =
        vertexFile.empty() ? std::string(shaders::kVertex) : fu->getStringFromFile(vertexFile);
    // Logs the name when it does not compile.
    return ShaderProgram::create(nameOrPath, vertex, fragment, device);
}

}  // namespace eng
