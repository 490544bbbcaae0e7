#version 450
// Shows a depth render target as the colour target that shares its emulated RAM.
#include "rt_copy.glsl"

layout(set = 0, binding = 1) uniform texture2D gInput;

layout(location = 0) out vec4 outColor;

void main() {
    outColor = depthToColor(texelFetch(gInput, fragmentPixel(), 0).r);
}
