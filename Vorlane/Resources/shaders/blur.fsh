// One pass of a small gaussian blur; drawn repeatedly through two targets in turn it blurs more
// with every pass. u_texelSize is one texel of the source texture.
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 u_texelSize;
void main() {
    vec4 sum = texture2D(u_texture, v_texCoord) * 0.25;
    vec2 d = u_texelSize * 1.5;
    sum += texture2D(u_texture, v_texCoord + vec2(d.x, 0.0)) * 0.125;
    sum += texture2D(u_texture, v_texCoord - vec2(d.x, 0.0)) * 0.125;
    sum += texture2D(u_texture, v_texCoord + vec2(0.0, d.y)) * 0.125;
    sum += texture2D(u_texture, v_texCoord - vec2(0.0, d.y)) * 0.125;
    sum += texture2D(u_texture, v_texCoord + d) * 0.0625;
    sum += texture2D(u_texture, v_texCoord - d) * 0.0625;
    sum += texture2D(u_texture, v_texCoord + vec2(d.x, -d.y)) * 0.0625;
    sum += texture2D(u_texture, v_texCoord + vec2(-d.x, d.y)) * 0.0625;
    gl_FragColor = v_color * sum;
}
