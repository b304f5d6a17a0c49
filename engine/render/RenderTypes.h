#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace eng {

class Texture2D;
class ShaderProgram;

struct Vertex {
    Vec2 position;  // world (design) coordinates
    Color4B color;
    Vec2 uv;  // texture coordinates, 0..1, v down the image
};

// One textured (or, with a null texture, plain coloured) quad. Vertices: bottom-left,
// bottom-right, top-left, top-right.
struct QuadCommand {
    float globalZ = 0;
    Texture2D* texture = nullptr;
    ShaderProgram* program = nullptr;  // null: the built-in default
    BlendFunc blend;
    Vertex vertices[4];
};

// What the device must do for one batch of triangles that share texture, program and blending.
struct DrawState {
    Texture2D* texture = nullptr;
    ShaderProgram* program = nullptr;
    BlendFunc blend;
    bool operator==(const DrawState& o) const {
        return texture == o.texture && program == o.program && blend == o.blend;
    }
};

struct FrameStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t quads = 0;
    std::uint32_t vertices = 0;
    std::uint32_t commands = 0;
};

}  // namespace eng
