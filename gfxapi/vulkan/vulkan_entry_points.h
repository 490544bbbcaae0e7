#pragma once
// Optional entry points behind the capability flags: a flag stays on only when every
// function its paths call was found, so nothing is ever called through null.
#include "gfxapi/render_records.h"

namespace pravik {

/// Turns off each capability whose entry points volk did not find.
void requireEntryPoints(RenderDeviceCapabilities& capabilities);

} // namespace pravik
