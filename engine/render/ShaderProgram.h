#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class RenderDevice;

// A compiled GLSL ES program. Built-in ones have a name ("default", "grayscale", "text"); custom
// ones are keyed by the path of their fragment shader.
class ShaderProgram : public Ref {
public:
    // Null when it does not compile (the device's error is logged).
    static RefPtr<ShaderProgram> create(const std::string& name, const std::string& vertexSource,
                                        const std::string& fragmentSource, RenderDevice* device);
    ~ShaderProgram() override;

    const std::string& getName() const { return _name; }
    std::uint32_t getHandle() const { return _handle; }
    const std::string& getVertexSource() const { return _vertexSource; }
    const std::string& getFragmentSource() const { return _fragmentSource; }

private:
    RenderDevice* _device = nullptr;
    std::string _name;
    std::string _vertexSource, _fragmentSource;
    std::uint32_t _handle = 0;
};

}  // namespace eng
