#pragma once
// The RDP's texture level of detail as its documentation describes it, the tests' model
// of it: the LOD is the largest difference between a pixel's s or t and the next
// pixel's and next row's, each truncated to the RDP's 1/32 texels; it picks the tiles of
// texel 0 and texel 1 and the LOD fraction.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vexo::test {

// The LOD units between a coordinate (in texels) and its neighbour's: their 10.5 values'
// difference; from 512 texels on, the largest LOD.
inline int32_t neighbourLOD(double here, double next) {
    const auto truncated = [](double texels) { return int64_t(std::floor(texels * 32.0)); };
    const int64_t difference = std::abs(truncated(next) - truncated(here));
    return difference >= 0x4000 ? 0x7FFF : int32_t(difference);
}

// Other-mode high bits 17-18.
enum class LODDetail : uint32_t { None = 0, Sharpen = 1, Detail = 2 };

struct LODChoice {
    uint32_t tile0, tile1;
    int32_t fraction;
};

// The LOD raised to the primitive's minimum level; the tile is the level's power of two
// counted from the primitive's tile, up to its level count ("distant" past the last); the
// fraction is what lies above that power of two, in 1/256. Without sharpen or detail a
// magnified pixel has fraction 0 and a distant one 0xFF; sharpen makes the magnified
// fraction negative (extrapolating away from the next level); detail puts a detail
// texture in the first tile and the levels after it, blended over the first level when
// magnified.
inline LODChoice lodRule(int32_t lod, uint32_t maxLevel, LODDetail mode, uint32_t minLevel) {
    const bool sharpen = mode == LODDetail::Sharpen, detail = mode == LODDetail::Detail;
    lod = std::max(lod, int32_t(minLevel));
    const bool magnify = lod < 32;
    int32_t level = 0;
    while (!magnify && (lod >> 5) >> (level + 1) != 0) {
        level++;
    }
    const bool distant = lod >= 0x2000 || level >= int32_t(maxLevel);
    int32_t fraction = ((lod << 3) >> level) & 0xFF;
    if (!sharpen && !detail) {
        fraction = distant ? 0xFF : (magnify ? 0 : fraction);
    }
    if (sharpen && magnify) {
        fraction -= 256;
    }
    level = distant ? int32_t(maxLevel) : level;
    if (detail && magnify) {
        return {0, 1, fraction};
    }
    const uint32_t tile0 = uint32_t(level) + (detail ? 1 : 0);
    return {tile0, distant || (magnify && !sharpen) ? tile0 : tile0 + 1, fraction};
}

} // namespace Vexo::test
