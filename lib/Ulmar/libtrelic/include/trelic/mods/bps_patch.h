#pragma once
// ROM patches in the BPS format ("BPS1"), as mods carry them in "patch.bps".
#include <cstdint>
#include <span>
#include <vector>

namespace trelic::mods {

/// The largest output a patch may build: four times the largest cartridge (64 MiB), so
/// that a small patch whose copies claim terabytes is refused before it exhausts memory.
inline constexpr uint64_t max_bps_output_bytes = uint64_t{256} << 20;

/// 0: applied, `target` holds the output; 1: the patch is malformed, or its output does not
/// fit in memory or exceeds max_bps_output_bytes; 2: the patch is for a source of another length. On failure `target` is
/// left as it was. The checksums at the end must be present but are not compared.
int32_t apply_bps_patch(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& target);

} // namespace trelic::mods
