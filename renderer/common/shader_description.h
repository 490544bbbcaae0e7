#pragma once
// The render state a raster shader is specialised for: a draw call's combine mode, its
// other modes and a flags word that folds in everything else the shader must know
// (projection kind, culling and shading, filtering, the blender's special case, how the
// call's texture tiles are addressed, upscaling, colour precision and multisampling).
#include <cstdint>

#include "renderer/common/configuration.h"

namespace Vexo {

/// Read by the GPU as the draw's render parameters (20 bytes).
struct ShaderDescription {
    uint32_t ccL = 0;
    uint32_t ccH = 0;
    uint32_t omL = 0;
    uint32_t omH = 0;
    uint32_t flags = 0;

    uint64_t combine() const { return (uint64_t{ccH} << 32) | ccL; }
    uint64_t otherModes() const { return (uint64_t{omH} << 32) | omL; }

    friend constexpr bool operator==(const ShaderDescription&, const ShaderDescription&) = default;
};
static_assert(sizeof(ShaderDescription) == 20, "the GPU reads 20-byte render parameters");

/// Bits and fields of `ShaderDescription::flags`.
namespace ShaderFlag {
constexpr uint32_t Rectangle = 1u << 0;
constexpr uint32_t NoN = 1u << 1;
constexpr uint32_t Culling = 1u << 2;
constexpr uint32_t SmoothShade = 1u << 3;
constexpr uint32_t Bilinear = 1u << 4;
constexpr uint32_t BlenderSpecialShift = 5;      // two bits
constexpr uint32_t DynamicTiles = 1u << 7;       // LOD tiles that differ: no per-tile bits
constexpr uint32_t RawTMEM = 1u << 8;            // some tile samples raw TMEM
constexpr uint32_t Tile0CmsShift = 9;            // two bits each: cms, cmt of tile 0, then of tile 1
constexpr uint32_t Tile0CmtShift = 11;
constexpr uint32_t Tile1CmsShift = 13;
constexpr uint32_t Tile1CmtShift = 15;
constexpr uint32_t UsesTexel0 = 1u << 17;
constexpr uint32_t UsesTexel1 = 1u << 18;
constexpr uint32_t Tile0SamplerShift = 19;       // four bits each
constexpr uint32_t Tile1SamplerShift = 23;
constexpr uint32_t Upscale = 1u << 27;
constexpr uint32_t ScaleLOD = 1u << 28;
constexpr uint32_t HighPrecisionColor = 1u << 29;
constexpr uint32_t MsaaShiftShift = 30;          // two bits
} // namespace ShaderFlag

/// The settings outside the draw call that the flags depend on.
struct ShaderFlagOptions {
    bool threePointFiltering = true;
    UserConfiguration::Upscale2D upscale2D = UserConfiguration::Upscale2D::ScaledOnly;
    bool scaleLOD = false;
    bool highPrecisionColor = false;
    uint32_t msaaShift = 0; // log2 of the sample count
};

} // namespace Vexo
