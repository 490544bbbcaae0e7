#version 450
// Draws the changed pixels of an emulated-RAM depth upload into a depth render target.
#include "fb_changes_draw.glsl"

layout(location = 0) out vec4 outColor;

void main() {
    gl_FragDepth = texelFetch(gDepth, changedTexel(), 0).r;
    outColor = vec4(0.0);
}
