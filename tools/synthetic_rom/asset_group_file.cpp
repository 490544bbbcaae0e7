/*
 * Builds group lists as raw bytes and wraps them into files, keeping the two steps apart so a test
 * can alter a list before it becomes a chunk.
 */
#include "synthetic_rom/asset_group_file.h"

#include "synthetic_rom/big_endian.h"

namespace synthetic_rom {

std::vector<uint8_t> asset_group_list(const std::vector<AssetGroupEntry>& entries, bool closed) {
    std::vector<uint8_t> data;
    for (const AssetGroupEntry& entry : entries) {
        append_be32(data, entry.type);
        // An entry takes 6 bytes plus 2 per id, so three ids make 12.
        append_be16(data, static_cast<uint16_t>(entry.ids.size()));
        for (const uint16_t id : entry.ids) {
            append_be16(data, id);
        }
    }
    // The closing zero sits where the next type tag would be, so an entry of type 0 would itself
    // read as the end.
    if (closed) {
        append_be32(data, 0);
    }
    return data;
}

std::vector<uint8_t> asset_group_file(const std::vector<Chunk>& chunks) {
    return write_chunk_file(asset_group_form_type, chunks);
}

std::vector<uint8_t> asset_group_list_file(const std::vector<AssetGroupEntry>& entries) {
    return asset_group_file({{four_cc("COMM"), asset_group_list(entries), false}});
}

} // namespace synthetic_rom
