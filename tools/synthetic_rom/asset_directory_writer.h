#pragma once
// The asset directory file: one chunk per asset type, in type order; the chunk
// tag is the type and its data holds one big-endian word per id, the offset of
// that asset's file from the start of the asset area, or absent_asset.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "synthetic_rom/four_cc.h"

namespace synthetic_rom {

constexpr uint32_t absent_asset = 0xFFFFFFFFu;
constexpr uint32_t asset_directory_form_type = four_cc("ADIR");

struct DirectoryType {
    uint32_t tag = 0;
    std::vector<uint32_t> values; // index = asset id
    bool packed = false;          // stored as a 'GZIP' chunk
};

/// The directory file, filled with a 'PAD ' chunk to exactly `file_size` bytes;
/// throws ChunkFileError when the types do not fit.
std::vector<uint8_t> write_asset_directory(const std::vector<DirectoryType>& types, size_t file_size);

} // namespace synthetic_rom
