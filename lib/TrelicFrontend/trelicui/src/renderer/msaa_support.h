#pragma once
// The process-wide record of the device's multisampling abilities, written by the
// renderer context's constructor before the settings page reads it.
#include <cstdint>

namespace trelicui::renderer {

void store_msaa_support(int32_t maxSupportedMsaa, bool sampleLocationsSupported, bool highPrecisionTargets);

} // namespace trelicui::renderer
