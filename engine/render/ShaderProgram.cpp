/*
 * Compiles a vertex and fragment source pair on a device and ties the device's program handle to
 * the lifetime of a reference-counted object.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/base/Log.h"
#include "engine/render/RenderDevice.h"

namespace eng {

RefPtr<ShaderProgram> ShaderProgram::create(const std::string& name, const std::string& vertexSource,
                                            const std::string& fragmentSource, RenderDevice* device) {
    std::uint32_t handle = 0;
    std::string error;
    // With no device the compile step is skipped: the program still exists and keeps its sources,
    // with handle 0.
    if (device && !device->compileProgram(vertexSource, fragmentSource, handle, error)) {
        log("ShaderProgram: [%s] does not compile: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    auto p = makeRef<ShaderProgram>();
    p->_device = device;
    p->_name = name;
    p->_vertexSource = vertexSource;
    p->_fragmentSource = fragmentSource;
    p->_handle = handle;
    return p;
}

ShaderProgram::~ShaderProgram() {
    // Handle 0 means there is nothing to release. The device is held by plain pointer, so it must
    // still be alive here.
    if (_device && _handle) _device->destroyProgram(_handle);
}

}  // namespace eng
