#pragma once

namespace eng::shaders {

// GLSL ES 1.00 sources of the built-in programs. Attributes and uniforms every program may use:
// a_position (vec2, design units), a_color (vec4, premultiplied), a_texCoord (vec2),
// u_projection (mat4), u_texture (sampler2D), u_texelSize (vec2: one texel of the bound texture).

inline constexpr const char* kVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

inline constexpr const char* kDefaultFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Luminance with the usual weights; alpha kept.
inline constexpr const char* kGrayscaleFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";

// Glyph masks: the texture's alpha tints the vertex colour.
inline constexpr const char* kTextFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord).a;
}
)";

}  // namespace eng::shaders
