#pragma once
// The records the CPU writes for the raster shaders, in the layout the shaders read
// (see glsl/raster_resources.glsl). The 20- and 52-byte records are read as words.
#include <cstdint>

namespace Vexo {

struct RasterParams {
    uint32_t renderIndex = 0;
    // padding[0] and padding[1], read only by the pixel shaders of the fixed texture
    // array: the array position of the draw's tile t's texture in byte t.
    uint32_t padding[3] = {};
    float screenScale[2] = {1.0f, 1.0f};
    float screenOffset[2] = {};
};
static_assert(sizeof(RasterParams) == 32);

struct FrameParams {
    uint32_t frameCount = 0;
    uint32_t viewUbershaders = 0;
    float ditherNoiseStrength = 0.0f;
};
static_assert(sizeof(FrameParams) == 12);

struct FramebufferParams {
    float resolution[2] = {};
    float resolutionScale[2] = {1.0f, 1.0f};
    float horizontalMisalignment = 0.0f;
    uint32_t padding[3] = {};
};
static_assert(sizeof(FramebufferParams) == 32);

struct RenderIndices {
    uint32_t instanceIndex = 0;
    uint32_t faceIndicesStart = 0;
    uint32_t rdpTileIndex = 0;
    uint32_t rdpTileCount = 0;
    uint32_t highlightColor = 0; // RGBA, 0 = none
};
static_assert(sizeof(RenderIndices) == 20);

// All zero when made: the frame end gives every draw tile a zero record and the
// workload thread fills in the ones it draws.
struct GPUTile {
    float ulScale[2] = {};
    float tcScale[2] = {};
    uint32_t texelShift[2] = {};
    uint32_t texelMask[2] = {};
    uint32_t textureIndex = 0;
    float textureDimensions[3] = {};
    uint32_t flags = 0; // bit 1: replacement texture (filtered bilinearly, not by three points)
};
static_assert(sizeof(GPUTile) == 52);

} // namespace Vexo
