#pragma once
// Where a push-constant update lands among a root parameter's 32-bit constants.
#include "gfxapi/render_records.h"

namespace pravik {

struct D3D12RootConstantsWrite {
    uint32_t count = 0;             // 32-bit values to write; 0 = record nothing
    uint32_t destinationOffset = 0; // in 32-bit values
};

// size 0 sends the whole range. Byte offsets and sizes round up to whole values. The
// count is limited to the values the range has past the destination offset, so an
// update never writes past its root parameter.
D3D12RootConstantsWrite pushConstantsWrite(const RenderPushConstantRange& range, uint32_t offset, uint32_t size);

} // namespace pravik
