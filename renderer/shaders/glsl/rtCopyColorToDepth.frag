#version 450
// Shows a colour render target as the depth target that shares its emulated RAM.
#include "rt_copy.glsl"

layout(set = 0, binding = 1) uniform texture2D gInput;

layout(location = 0) out vec4 outColor;

void main() {
    gl_FragDepth = colorToDepth(texelFetch(gInput, fragmentPixel(), 0));
    outColor = vec4(0.0);
}
