#pragma once
// Asset group files in the format the 'QZDS' loader reads: 'COMM' chunks, each a list
// of groups (a u32 type tag, a u16 count, count u16 ids), big-endian and packed, closed
// by a tag of 0. A writer may leave the closing tag out or cut the list short, so tests
// can make lists that run past their chunk.
#include <cstdint>
#include <vector>

#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/four_cc.h"

namespace synthetic_rom {

constexpr uint32_t asset_group_form_type = four_cc("QZDS");

struct AssetGroupEntry {
    uint32_t type;
    std::vector<uint16_t> ids;
};

/// A list's bytes: the entries, then the closing tag of 0 when `closed`.
std::vector<uint8_t> asset_group_list(const std::vector<AssetGroupEntry>& entries, bool closed = true);

/// A whole file of the given chunks (lists in 'COMM' chunks, or others a test makes).
std::vector<uint8_t> asset_group_file(const std::vector<Chunk>& chunks);
/// A file of one 'COMM' chunk holding the closed list of `entries`.
std::vector<uint8_t> asset_group_list_file(const std::vector<AssetGroupEntry>& entries);

} // namespace synthetic_rom
