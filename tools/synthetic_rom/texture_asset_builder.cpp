/*
 * Turns texture descriptions and texture link tables into big-endian 'COMM' data and wraps each in
 * a one-chunk file. The data functions append the fields in file order with no gaps, and the file
 * functions hand their result to write_chunk_file under the matching form type. A size or count
 * the caller sets is written unchecked, so it can disagree with the data that follows it.
 */
#include "synthetic_rom/texture_asset_builder.h"

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace synthetic_rom {

namespace {

constexpr uint32_t comm_tag = four_cc("COMM");

// Texels and trailing bytes may have any length: 3 texels and nothing else optional give 28 + 3 +
// 26 = 57 bytes, which become 58 here.
std::vector<uint8_t> even(std::vector<uint8_t> data) {
    if (data.size() % 2 != 0) {
        data.push_back(0);
    }
    return data;
}

} // namespace

std::vector<uint8_t> texture_comm_data(const TextureAsset& texture) {
    std::vector<uint8_t> out;
    // Without an override the cast keeps the low 16 bits, so 65536 texels would be stated as 0.
    append_be16(out, texture.texel_size.value_or(static_cast<uint16_t>(texture.texels.size())));
    append_be16(out, texture.command_count.value_or(static_cast<uint16_t>(texture.commands.size())));
    for (const auto* pair : {&texture.primary_speed, &texture.secondary_speed, &texture.secondary_offset}) {
        append_be_f32(out, (*pair)[0]);
        append_be_f32(out, (*pair)[1]);
    }
    out.insert(out.end(), texture.texels.begin(), texture.texels.end());
    for (const auto& [w0, w1] : texture.commands) {
        append_be32(out, w0);
        append_be32(out, w1);
    }
    append_be16(out, texture.width);
    append_be16(out, texture.height);
    out.push_back(texture.texel_bits);
    out.insert(out.end(), texture.file_bytes.begin(), texture.file_bytes.end());
    append_be32(out, texture.flags);
    append_be16(out, texture.other_id);
    append_be16(out, texture.kind);
    out.push_back(texture.palette_mode);
    out.insert(out.end(), texture.reserved_bytes.begin(), texture.reserved_bytes.end());
    append_be32(out, texture.reserved_word);
    out.push_back(texture.alpha_threshold);
    out.push_back(texture.level_count);
    // No palette count is written; each palette simply adds 32 bytes after the tail.
    for (const auto& palette : texture.palettes) {
        for (const uint16_t entry : palette) {
            append_be16(out, entry);
        }
    }
    out.insert(out.end(), texture.trailing.begin(), texture.trailing.end());
    return out;
}

std::vector<uint8_t> write_texture_file(const TextureAsset& texture, bool packed) {
    return write_chunk_file(texture_form_type, {{comm_tag, even(texture_comm_data(texture)), packed}});
}

std::vector<uint8_t> texture_link_comm_data(const TextureLinkTable& table) {
    std::vector<uint8_t> out;
    append_be16(out, table.count.value_or(static_cast<uint16_t>(table.pairs.size())));
    for (const auto& [id, target] : table.pairs) {
        append_be16(out, id);
        append_be16(out, target);
    }
    return out;
}

std::vector<uint8_t> write_texture_link_file(const TextureLinkTable& table) {
    // The data is 2 + 4n bytes, so it needs no padding.
    return write_chunk_file(texture_link_form_type, {{comm_tag, texture_link_comm_data(table), false}});
}

} // namespace synthetic_rom
