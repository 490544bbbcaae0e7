/*
 * Puts one fixed message on the runtime log stream and flushes it at once, so that stdio buffering
 * does not hold it back.
 */
#include "gfxapi/d3d12/d3d12_com.h"

#include <platform/log.h>

#include <cstdio>

namespace pravik {

void reportDescriptorHeapFull() {
    std::FILE* stream = platform::log_stream(platform::LogChannel::runtime);
    std::fputs("Allocator was unable to find free space for the set.", stream);
    std::fflush(stream);
}

} // namespace pravik
