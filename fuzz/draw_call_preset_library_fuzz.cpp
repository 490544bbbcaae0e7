// A draw-call preset library file of any contents, read and written back as the
// developer tools do.
#include "preset_library_round_trip.h"
#include "renderer/common/draw_call_presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return presetLibraryRoundTrip<Vexo::PresetDrawCall>(data, size);
}
