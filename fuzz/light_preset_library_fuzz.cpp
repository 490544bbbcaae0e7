// A light preset library file of any contents, read and written back as the developer
// tools do: a preset keeps its lights, and one without lights stays.
#include "preset_library_round_trip.h"
#include "renderer/common/presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return presetLibraryRoundTrip<Vexo::PresetLights>(data, size);
}
