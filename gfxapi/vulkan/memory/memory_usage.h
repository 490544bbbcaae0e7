#pragma once
// What an allocation is for, which decides the memory type it gets.
#include <cstdint>

namespace pravik {

enum class MemoryUsage : uint32_t {
    Unknown,                // no preference: the first type the resource allows
    PreferDevice,           // read and written by the GPU; device-local where there is any
    HostSequentialWrite,    // written once by the CPU, read by the GPU (uploads)
    HostRandomAccess,       // written by the GPU, read by the CPU (readbacks)
    DeviceHostVisible,      // device-local memory that the CPU writes: both properties required
};

} // namespace pravik
