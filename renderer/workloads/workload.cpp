/*
 * Caps the view height at the whole rows that fit in RAM.
 */
#include "renderer/workloads/workload.h"

#include "renderer/common/rdram_access.h"

namespace Vexo {

void Workload::setViewSize(uint32_t width, uint32_t height, uint32_t address, uint8_t siz) {
    // Counted in half bytes, then halved: width 320 with siz 2 gives 640.
    const uint64_t rowBytes = (uint64_t{width} << (siz & 3)) >> 1;
    const uint64_t available = address < RDRAMSize ? RDRAMSize - address : 0;
    viewWidth = width;
    // Zero-byte rows keep the full height, avoiding division by zero.
    viewHeight = rowBytes == 0 ? height : static_cast<uint32_t>(std::min<uint64_t>(height, available / rowBytes));
}

} // namespace Vexo
