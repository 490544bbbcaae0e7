// The raster vertex program: positions placed in the target by the draw's screen scale
// and offset; texture coordinates (texels of the tile, before its shift) and the shade
// colour pass through. Rectangles arrive as the unit quad in device coordinates; every
// other draw (the vertex pass's output and raw triangles) in native screen pixels with
// the clip w, which are brought to device coordinates here first.
// RASTER_SPECIALIZED builds the specialised program (render parameters as
// specialisation constants); RASTER_NO_FLAT_COLOR leaves out the flat colour for draw
// kinds that shade smoothly.
#define RASTER_VERTEX
#include "raster_resources.glsl"

layout(set = 3, binding = 0) uniform FramebufferParams {
    vec2 resolution; // native pixels of the target
    vec2 resolutionScale;
    float horizontalMisalignment;
} gFramebuffer;

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inTexcoord;
layout(location = 2) in vec4 inColor;

layout(location = 0) out vec4 vertexColor;
layout(location = 1) out vec2 vertexTexcoord;
#ifndef RASTER_NO_FLAT_COLOR
layout(location = 2) flat out vec4 vertexFlatColor; // the first vertex's, for flat shading
#endif

const uint RectangleFlag = 1u; // render parameters' flags: the draw is a rectangle

void main() {
    vec4 position = inPosition;
    const RenderParams params = drawRenderParams(loadRenderIndices(gRaster.renderIndex).instanceIndex);
    if ((params.flags & RectangleFlag) == 0u) {
        const vec2 device = vec2(position.x / (0.5 * gFramebuffer.resolution.x) - 1.0,
                                 1.0 - position.y / (0.5 * gFramebuffer.resolution.y));
        position.xyz = vec3(device, position.z) * position.w;
    }
    // Device coordinates here have y pointing up, as Direct3D has them; Vulkan's y
    // points down, so it is turned over.
    const vec2 placed = position.xy * gRaster.screenScale + gRaster.screenOffset * position.w;
    gl_Position = vec4(placed.x, -placed.y, position.z, position.w);
    vertexColor = inColor;
#ifndef RASTER_NO_FLAT_COLOR
    vertexFlatColor = inColor;
#endif
    vertexTexcoord = inTexcoord;
}
