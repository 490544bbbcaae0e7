#version 450
// Draws the changed pixels of an emulated-RAM upload into a colour render target.
#include "fb_changes_draw.glsl"

layout(location = 0) out vec4 outColor;

void main() {
    outColor = texelFetch(gColor, changedTexel(), 0);
}
