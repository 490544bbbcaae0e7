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
    gl_Position = vec4(inPosition.xy * gRaster.screenScale + gRaster.screenOffset * inPosition.w, inPosition.z,
                       inPosition.w);
    vertexColor = inColor;
    vertexTexcoord = inTexcoord;
}
