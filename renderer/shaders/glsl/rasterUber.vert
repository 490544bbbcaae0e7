#version 450
// The raster vertex program: screen positions from the vertex stage, placed in the
// target by the draw's screen scale and offset; texture coordinates (texels of the
// tile, before its shift) and the shade colour pass through.
#include "raster_resources.glsl"

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inTexcoord;
layout(location = 2) in vec4 inColor;

layout(location = 0) out vec4 vertexColor;
layout(location = 1) out vec2 vertexTexcoord;

void main() {
    // Positions and the screen placement use device coordinates with y pointing up, as
    // Direct3D has them; Vulkan's y points down, so it is turned over here.
    const vec2 placed = inPosition.xy * gRaster.screenScale + gRaster.screenOffset * inPosition.w;
    gl_Position = vec4(placed.x, -placed.y, inPosition.z, inPosition.w);
    vertexColor = inColor;
    vertexTexcoord = inTexcoord;
}
