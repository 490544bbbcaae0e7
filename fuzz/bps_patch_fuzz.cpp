// A source and a BPS patch of any contents (fuzz::split_input): the patch applies or is
// refused without touching the target, and an output never exceeds the output limit.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "trelic/mods/bps_patch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::SplitInput parts = fuzz::split_input({data, size});
    std::vector<uint8_t> target{0xA5};
    const int32_t result = trelic::mods::apply_bps_patch(parts.first, parts.second, target);
    FUZZ_CHECK(result >= 0 && result <= 2);
    if (result != 0) {
        FUZZ_CHECK(target.size() == 1 && target[0] == 0xA5);
    } else {
        FUZZ_CHECK(target.size() <= trelic::mods::max_bps_output_bytes);
    }
    return 0;
}
