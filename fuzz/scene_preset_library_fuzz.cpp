// A scene preset library file of any contents, read and written back as the developer
// tools do.
#include "preset_library_round_trip.h"
#include "renderer/common/presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return presetLibraryRoundTrip<Vexo::PresetScene>(data, size);
}
