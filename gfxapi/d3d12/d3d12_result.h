#pragma once
// How the Direct3D 12 back end reports a failed native call: its name and the HRESULT
// as an unsigned value, on standard error. The object that made the call stays alive
// without the part the call should have made.
#include "gfxapi/d3d12/d3d12_native.h"

namespace pravik {

/// Prints "<call> failed with error code 0x<result>." as one line on standard error.
void reportD3D12Failure(const char* call, HRESULT result);

} // namespace pravik
