/*
 * Turns a recorded draw call into the description and the 32-bit flags word meant for the raster
 * shader. The combiner and other-mode words are copied as they are, while the flags are worked out
 * from the projection type, the geometry mode, the tiles, the blender analysis and the settings.
 * Small predicates settle filtering and upscaling, and their answers are ORed into a word that
 * starts at zero. The code here keeps no state between calls.
 */
#include "renderer/interpreter/shader_flags.h"

#include "renderer/common/console_graphics.h"
#include "renderer/common/draw_call.h"
#include "renderer/interpreter/combiner_inputs.h"
#include "renderer/workloads/draw_tile.h"
#include "renderer/workloads/framebuffer_pair.h"

namespace Vexo {

namespace {

constexpr uint32_t OtherModeTextureLODBit = rcp::G_TL_LOD;
constexpr uint32_t ForceUpscaleBit = 1u << 0;
constexpr uint32_t ForceScaleLODBit = 1u << 3;
constexpr uint16_t UnitStep = 1024;     // 1.0 in 5.10
// -1.0 in 5.10 as 16-bit two's complement, 0x10000 - 1024: a texture stepped backwards texel by
// texel.
constexpr uint16_t NegativeUnitStep = 0xFC00;

bool isUnitStep(uint16_t step) { return step == UnitStep || step == NegativeUnitStep; }

bool sameAddressing(const RDPTile& a, const RDPTile& b) {
    return a.cms == b.cms && a.cmt == b.cmt && a.fmt == b.fmt && a.siz == b.siz;
}

// Bits 1 and 2 of the extended flags form one field: 2 forces bilinear, 1 follows the call's own
// filter mode, and 0 or 3 leave it to the setting. With three-point filtering off the result is
// true whatever the field holds.
bool bilinear(const DrawCall& call, const ShaderFlagOptions& options) {
    const uint32_t forced = (call.extendedFlags >> 1) & 3;
    const uint32_t filter = call.otherMode.high & rcp::OtherModeH::TextureFilter.mask();
    return forced == 2 || (forced == 1 && filter == rcp::G_TF_BILERP) || !options.threePointFiltering;
}

// Only rectangles can stay at native resolution. Under ScaledOnly, steps of 1024 and 0xFC00 count
// as unscaled, while a step of 512 (0.5) on either axis is enough to upscale.
bool upscales(const DrawCall& call, ProjectionType type, const ShaderFlagOptions& options) {
    if (type != ProjectionType::Rectangle) {
        return true;
    }
    const bool forced = (call.extendedFlags & ForceUpscaleBit) != 0;
    switch (options.upscale2D) {
    case UserConfiguration::Upscale2D::All:
        return true;
    case UserConfiguration::Upscale2D::ScaledOnly:
        return forced || !(isUnitStep(call.rectDsdx) && isUnitStep(call.rectDtdy));
    default:
        return forced;
    }
}

uint32_t tileBits(const RDPTile& tile, uint32_t cmsShift, uint32_t cmtShift, uint32_t samplerShift) {
    return ((tile.cms & 3) << cmsShift) | ((tile.cmt & 3) << cmtShift) | ((tile.nativeSampler & 0xF) << samplerShift);
}

} // namespace

ShaderDescription describeDrawCall(const DrawCall& call) {
    return ShaderDescription{call.combine.L, call.combine.H, call.otherMode.low, call.otherMode.high, 0};
}

uint32_t shaderFlags(const DrawCall& call, ProjectionType projectionType, std::span<const DrawTile> drawTiles,
                     std::span<const RDPTile> rdpTiles, const BlenderAnalysis& blender,
                     const ShaderFlagOptions& options) {
    const uint32_t high = call.otherMode.high;
    const bool projected = projectionType == ProjectionType::Perspective ||
                           projectionType == ProjectionType::Orthographic;
    uint32_t flags = 0;
    if (projectionType == ProjectionType::Rectangle) {
        flags |= ShaderFlag::Rectangle;
    }
    // Without a projection the geometry mode is not consulted: such calls get NoN and smooth
    // shading and never culling.
    if (!projected || call.noN != 0) {
        flags |= ShaderFlag::NoN;
    }
    if (projected && (call.geometryMode & call.cullBothMask) != 0) {
        flags |= ShaderFlag::Culling;
    }
    if (!projected || (call.geometryMode & call.shadingSmoothMask) != 0) {
        flags |= ShaderFlag::SmoothShade;
    }
    if (bilinear(call, options)) {
        flags |= ShaderFlag::Bilinear;
    }
    flags |= (static_cast<uint32_t>(blender.specialCase) & 3) << ShaderFlag::BlenderSpecialShift;

    for (const DrawTile& tile : drawTiles) {
        if (tile.exceedsTMEM != 0) {
            flags |= ShaderFlag::RawTMEM;
        }
    }

    const bool textureLOD = (high & OtherModeTextureLODBit) != 0;
    // front() and subspan(1) need at least one tile. With exactly one, the loop has nothing to
    // compare and the tiles count as agreeing.
    if (!rdpTiles.empty()) {
        bool tilesAgree = true;
        for (const RDPTile& tile : rdpTiles.subspan(1)) {
            tilesAgree = tilesAgree && sameAddressing(tile, rdpTiles.front());
        }
        if (textureLOD && rdpTiles.size() >= 2 && !tilesAgree) {
            // One set of tile bits cannot describe tiles that differ, so those bits stay zero
            // here.
            flags |= ShaderFlag::DynamicTiles;
        } else {
            const RDPTile& first = rdpTiles.front();
            // With LOD on, the tiles reaching this branch agree, so the first stands for both.
            // With LOD off and three tiles, tiles 0 and 1 are packed and the third is left out.
            const bool secondIsFirst = rdpTiles.size() == 1 || textureLOD;
            const RDPTile& second = secondIsFirst ? first : rdpTiles[1];
            flags |= tileBits(first, ShaderFlag::Tile0CmsShift, ShaderFlag::Tile0CmtShift,
                              ShaderFlag::Tile0SamplerShift);
            flags |= tileBits(second, ShaderFlag::Tile1CmsShift, ShaderFlag::Tile1CmtShift,
                              ShaderFlag::Tile1SamplerShift);
        }
    }

    const CombineWords combine{call.combine.L, call.combine.H};
    const bool exact = (high & rcp::OtherModeH::CycleType.mask()) == rcp::G_CYC_1CYCLE;
    if (usesTexel(combine, high, 0, exact)) {
        flags |= ShaderFlag::UsesTexel0;
    }
    if (usesTexel(combine, high, 1, exact)) {
        flags |= ShaderFlag::UsesTexel1;
    }
    if (upscales(call, projectionType, options)) {
        flags |= ShaderFlag::Upscale;
    }
    if (textureLOD && (options.scaleLOD || (call.extendedFlags & ForceScaleLODBit) != 0)) {
        flags |= ShaderFlag::ScaleLOD;
    }
    if (options.highPrecisionColor) {
        flags |= ShaderFlag::HighPrecisionColor;
    }
    // Two bits hold shifts 0 to 3, which covers 1 to 8 samples.
    flags |= (options.msaaShift & 3) << ShaderFlag::MsaaShiftShift;
    return flags;
}

} // namespace Vexo
