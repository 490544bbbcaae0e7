// A source and a BPS patch of any contents (fuzz::split_input): the patch applies or is
// refused without touching the target, and an output never exceeds the output limit.
// Half the inputs get the right source and patch checksums written over their last
// bytes, so that the actions are reached and not only the checksum checks.
#include <cstdint>
#include <vector>

#include "bps_numbers.h"
#include "fuzz_support.h"
#include "trelic/mods/bps_patch.h"

namespace {

void put_u32_at(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::SplitInput parts = fuzz::split_input({data, size});
    std::vector<uint8_t> patch(parts.second.begin(), parts.second.end());
    if (patch.size() >= 12 && (patch.size() & 1) == 0) {
        const size_t checksums = patch.size() - 12;
        put_u32_at(patch, checksums, test::bps_crc32(parts.first));
        put_u32_at(patch, checksums + 8, test::bps_crc32(std::span(patch).first(patch.size() - 4)));
    }
    std::vector<uint8_t> target{0xA5};
    const int32_t result = trelic::mods::apply_bps_patch(parts.first, patch, target);
    FUZZ_CHECK(result >= trelic::mods::bps_applied && result <= trelic::mods::bps_wrong_target_checksum);
    if (result != 0) {
        FUZZ_CHECK(target.size() == 1 && target[0] == 0xA5);
    } else {
        FUZZ_CHECK(target.size() <= trelic::mods::max_bps_output_bytes);
    }
    return 0;
}
