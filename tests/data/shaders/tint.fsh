precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0) * texture2D(u_texture, v_texCoord).a;
}
