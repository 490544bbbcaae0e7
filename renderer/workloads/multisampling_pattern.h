#pragma once
// The multisampling description for a sample count: custom sample positions only
// where the device supports them, otherwise a single sample.
#include <cstdint>

#include "gfxapi/render_interface.h"

namespace Vexo {

pravik::RenderMultisampling generateMultisamplingPattern(uint32_t sampleCount, bool sampleLocationsSupported);

} // namespace Vexo
