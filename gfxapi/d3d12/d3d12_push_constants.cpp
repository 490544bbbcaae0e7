/*
 * Converts a byte offset and size into a clamped run of 32-bit root constants. For a 16-byte
 * range, offset 8 and size 0 request 4 values, but only 2 remain, so count is 2.
 */
#include "gfxapi/d3d12/d3d12_push_constants.h"

#include <algorithm>

#include "gfxapi/d3d12/d3d12_root_signature_layout.h"

namespace pravik {

D3D12RootConstantsWrite pushConstantsWrite(const RenderPushConstantRange& range, uint32_t offset, uint32_t size) {
    const uint32_t rangeValues = rootConstantCount(range.size);
    D3D12RootConstantsWrite write;
    write.destinationOffset = rootConstantCount(offset);
    const uint32_t requested = rootConstantCount(size == 0 ? range.size : size);
    // The comparison comes first because the unsigned subtraction would wrap for an offset past
    // the range.
    const uint32_t available = write.destinationOffset < rangeValues ? rangeValues - write.destinationOffset : 0;
    write.count = std::min(requested, available);
    return write;
}

} // namespace pravik
