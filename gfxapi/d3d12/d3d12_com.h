#pragma once
// Small helpers of the device-facing objects: releasing COM references and the report
// of a descriptor heap without room.
#include "gfxapi/d3d12/d3d12_native.h"

namespace pravik {

/// Releases a COM reference and clears it.
template <typename T>
void releaseCom(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

/// Writes the message of a descriptor heap that has no room for a request. It has no
/// line break of its own.
void reportDescriptorHeapFull();

} // namespace pravik
