#pragma once
// The multisampling description for a sample count: custom sample positions only
// where the device supports them, otherwise a single sample.
#include <cstdint>

#include "workloads/render_interface_subset.h"

namespace Vexo {

pravik::RenderMultisampling generateMultisamplingPattern(uint32_t sampleCount, bool sampleLocationsSupported);

} // namespace Vexo
