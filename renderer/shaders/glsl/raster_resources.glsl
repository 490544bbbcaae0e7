// The resources of the raster shaders: the per-draw push block, the frame's and the
// framebuffer's constants, and the per-draw records the interpreter writes. Records of
// odd sizes (20 and 52 bytes) are read as 32-bit words so no layout rule pads them.
#ifndef RASTER_RESOURCES_GLSL
#define RASTER_RESOURCES_GLSL

layout(push_constant) uniform RasterParams {
    uint renderIndex;
    uint padding; // fixed texture array only: the array position of the draw's tile t in byte t
    uint padding1; // tiles 4-7
    layout(offset = 16) vec2 screenScale;
    vec2 screenOffset;
} gRaster;

layout(set = 0, binding = 1) uniform FrameParams {
    uint frameCount;
    uint viewUbershaders;
    float ditherNoiseStrength;
} gFrame;

struct RDPParams {
    vec4 primColor;
    vec2 primLOD;   // LOD fraction, minimum level
    vec2 primDepth; // z, delta z
    vec4 envColor;
    vec4 fogColor;
    vec4 blendColor;
    float keyCenter[3];
    float keyScale[3];
    int convertK[6];
    uint scissorField;
    uint keyWidth[3]; // the chroma key's, 12-bit 4.8 values
};

struct RDPTile {
    uint fmt;
    uint siz;
    uint stride;
    uint address;
    uint palette;
    uint masks; // period of the mask (1 << mask), 0 without one
    uint maskt;
    float shifts; // scale of the shift
    float shiftt;
    float uls; // texels
    float ult;
    float lrs;
    float lrt;
    uint cms; // bit 0 mirror, bit 1 clamp
    uint cmt;
    uint nativeSampler;
};

layout(set = 0, binding = 2, std430) readonly buffer InstanceRDPParams { RDPParams gRDPParams[]; };
layout(set = 0, binding = 3, std430) readonly buffer RDPTiles { RDPTile gRDPTiles[]; };
layout(set = 0, binding = 4, std430) readonly buffer GPUTiles { uint gGPUTileWords[]; };
layout(set = 0, binding = 5, std430) readonly buffer InstanceRenderIndices { uint gRenderIndexWords[]; };
layout(set = 0, binding = 6, std430) readonly buffer DynamicRenderParams { uint gRenderParamWords[]; };

struct RenderIndices {
    uint instanceIndex;
    uint faceIndicesStart;
    uint rdpTileIndex;
    uint rdpTileCount;
    uint highlightColor;
};

struct RenderParams {
    uint ccL;
    uint ccH;
    uint omL;
    uint omH;
    uint flags;
};

struct GPUTile {
    vec2 ulScale;
    vec2 tcScale;
    uvec2 texelShift;
    uvec2 texelMask;
    uint textureIndex;
    vec3 textureDimensions;
    uint flags; // bit 1: a replacement texture
};

RenderIndices loadRenderIndices(uint index) {
    const uint w = index * 5u;
    return RenderIndices(gRenderIndexWords[w], gRenderIndexWords[w + 1u], gRenderIndexWords[w + 2u],
                         gRenderIndexWords[w + 3u], gRenderIndexWords[w + 4u]);
}

RenderParams loadRenderParams(uint index) {
    const uint w = index * 5u;
    return RenderParams(gRenderParamWords[w], gRenderParamWords[w + 1u], gRenderParamWords[w + 2u],
                        gRenderParamWords[w + 3u], gRenderParamWords[w + 4u]);
}

#ifdef RASTER_SPECIALIZED
// A specialised shader has the draw kind's render parameters as specialisation constants
// (the vertex program reads only the other modes and the flags). The run-time optimiser
// folds them into the code; it reads plain unsigned constants only, so each is copied
// into a local before use: an expression of them would be an OpSpecConstantOp.
layout(constant_id = 0) const uint rpOtherModeL = 0u;
layout(constant_id = 1) const uint rpOtherModeH = 0u;
#ifndef RASTER_VERTEX
layout(constant_id = 2) const uint rpColorCombinerL = 0u;
layout(constant_id = 3) const uint rpColorCombinerH = 0u;
#endif
layout(constant_id = 4) const uint rpFlagsValue = 0u;

RenderParams drawRenderParams(uint instanceIndex) {
    RenderParams rp;
    rp.omL = rpOtherModeL;
    rp.omH = rpOtherModeH;
#ifdef RASTER_VERTEX
    rp.ccL = 0u;
    rp.ccH = 0u;
#else
    rp.ccL = rpColorCombinerL;
    rp.ccH = rpColorCombinerH;
#endif
    rp.flags = rpFlagsValue;
    return rp;
}
#else
// The ubershader reads the draw's render parameters at draw time.
RenderParams drawRenderParams(uint instanceIndex) {
    return loadRenderParams(instanceIndex);
}
#endif

GPUTile loadGPUTile(uint index) {
    const uint w = index * 13u;
    GPUTile tile;
    tile.ulScale = vec2(uintBitsToFloat(gGPUTileWords[w]), uintBitsToFloat(gGPUTileWords[w + 1u]));
    tile.tcScale = vec2(uintBitsToFloat(gGPUTileWords[w + 2u]), uintBitsToFloat(gGPUTileWords[w + 3u]));
    tile.texelShift = uvec2(gGPUTileWords[w + 4u], gGPUTileWords[w + 5u]);
    tile.texelMask = uvec2(gGPUTileWords[w + 6u], gGPUTileWords[w + 7u]);
    tile.textureIndex = gGPUTileWords[w + 8u];
    tile.textureDimensions = vec3(uintBitsToFloat(gGPUTileWords[w + 9u]), uintBitsToFloat(gGPUTileWords[w + 10u]),
                                  uintBitsToFloat(gGPUTileWords[w + 11u]));
    tile.flags = gGPUTileWords[w + 12u];
    return tile;
}

// A value in [0, 1) that changes with the pixel and the frame.
float rasterNoise(uvec2 pixel, uint seed) {
    uint h = pixel.x * 0x8da6b343u ^ pixel.y * 0xd8163841u ^ (gFrame.frameCount + seed) * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return float(h >> 8) / 16777216.0;
}

#endif
