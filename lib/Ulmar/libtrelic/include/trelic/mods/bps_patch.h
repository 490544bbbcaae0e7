#pragma once
// ROM patches in the BPS format ("BPS1"), as mods carry them in "patch.bps".
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trelic::mods {

/// The largest output a patch may build: four times the largest cartridge (64 MiB), so
/// that a small patch whose copies claim terabytes is refused before it exhausts memory.
inline constexpr uint64_t max_bps_output_bytes = uint64_t{256} << 20;

/// The results of apply_bps_patch.
enum BpsPatchResult : int32_t {
    bps_applied = 0,
    bps_malformed = 1,             // or its output does not fit in memory or max_bps_output_bytes
    bps_wrong_source_size = 2,     // the patch is for a source of another length
    bps_wrong_patch_checksum = 3,  // the patch itself is damaged
    bps_wrong_source_checksum = 4, // the patch is for other bytes of the same length
    bps_wrong_target_size = 5,     // the output's length is not the declared target size
    bps_wrong_target_checksum = 6, // the output is not the bytes the patch was made from
};

/// One of BpsPatchResult. On failure `target` is left as it was. The three checksums at
/// the end (of the source, the target and the patch) and the target size are all checked.
int32_t apply_bps_patch(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& target);

/// What failed, for a checksum or target-size result; empty for the others (the loader's
/// error already says the patch is invalid).
std::string bps_failure_detail(int32_t result);

} // namespace trelic::mods
