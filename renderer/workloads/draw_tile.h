#pragma once
// The two records of each texture tile a draw call samples: the GPU's record, read
// by the shaders, and the CPU's record, read by the full synchronisation and the
// inspector. Both lists of the workload grow together.
#include <cstdint>

#include "renderer/common/tmem_records.h"
#include "renderer/workloads/framebuffer_manager.h"

namespace Vexo {

/// Read by the GPU: sixteen 32-bit members.
struct RDPTile {
    uint32_t fmt = 0;
    uint32_t siz = 0;
    uint32_t stride = 0;  // line x 8 bytes
    uint32_t address = 0; // TMEM byte address
    uint32_t palette = 0;
    uint32_t masks = 0;   // 1 << mask, or 0 when the mask is 0
    uint32_t maskt = 0;
    float shifts = 0.0f;  // scale of the shift
    float shiftt = 0.0f;
    float uls = 0.0f;     // the 10.2 values
    float ult = 0.0f;
    float lrs = 0.0f;
    float lrt = 0.0f;
    uint32_t cms = 0;     // clamp forced on where the mask is 0
    uint32_t cmt = 0;
    uint32_t nativeSampler = 0; // 0 none, else one of the nine wrap/mirror/clamp pairs
};
static_assert(sizeof(RDPTile) == 64, "the GPU reads 64-byte tile records");

struct DrawTile {
    TileDescriptor tile;
    TileCopyLookup tileCopy;          // the tile copy of framebuffer data it samples, when used
    uint8_t rdpTileIndex = 0;         // the RDP tile whose loaded texture it samples otherwise
    uint64_t textureHash = 0;         // the texture it samples; set at recording only for a pack replacement
    uint16_t sampleWidth = 0;
    uint16_t sampleHeight = 0;
    uint32_t lineWidth = 0;           // texels per TMEM line
    uint32_t tlut = 0;                // other-mode high word & 0xC000
    int32_t minTexcoord[2] = {0x7FFFFFFF, 0x7FFFFFFF};
    int32_t maxTexcoord[2] = {static_cast<int32_t>(0x80000000), static_cast<int32_t>(0x80000000)};
    uint8_t exceedsTMEM = 0;
    uint8_t valid = 0;
    bool fromFramebuffer = false;     // its TMEM range holds framebuffer data
};

} // namespace Vexo
