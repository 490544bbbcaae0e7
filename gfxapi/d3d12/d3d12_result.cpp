/*
 * Writes a failed native call to the runtime log and returns, leaving recovery to the caller.
 */
#include "gfxapi/d3d12/d3d12_result.h"

#include <platform/log.h>

namespace pravik {

void reportD3D12Failure(const char* call, HRESULT result) {
    // Going through uint32_t keeps a negative HRESULT from being sign-extended where unsigned long
    // has 64 bits.
    platform::log_line(platform::LogChannel::runtime, "%s failed with error code 0x%lX.", call,
                       static_cast<unsigned long>(static_cast<uint32_t>(result)));
}

} // namespace pravik
