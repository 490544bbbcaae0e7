/*
 * Measures a chunk before anything is loaded from it, reading the counts it declares and giving up
 * with no value as soon as a part would not fit. Each check makes the next read or subtraction
 * valid, so their order matters.
 */
#include "game/engine/textures/texture_file_layout.h"

#include <algorithm>

#include "game/engine/textures/texture_asset.h"
#include "game/engine/textures/texture_links.h"
#include "game/engine/textures/texture_record.h"
#include "game/kit/guest_memory.h"

namespace game::engine::textures {

std::optional<TextureChunkLayout> texture_chunk_layout(uint8_t* rdram, uint32_t data, uint32_t size) {
    namespace file = texture_asset::file;
    if (data == 0 || size < file::head_bytes) {
        return std::nullopt;
    }
    TextureChunkLayout layout{};
    layout.texel_size = std::min<uint32_t>(kit::guest_be16(rdram, data + file::texel_size), file::max_texel_size);
    layout.command_count = kit::guest_be16(rdram, data + file::command_count);
    if (layout.texel_size == 0 || layout.command_count == 0) {
        return std::nullopt;
    }
    layout.tail = file::head_bytes + layout.texel_size + file::command_bytes * layout.command_count;
    // Testing the tail against the size first keeps the unsigned subtraction from wrapping, here
    // and in the palette check below.
    if (layout.tail > size || size - layout.tail < file::tail_bytes) {
        return std::nullopt;
    }
    const uint8_t palette_mode = kit::guest_u8(rdram, data + layout.tail + file::tail_palette_mode);
    const uint8_t levels = kit::guest_u8(rdram, data + layout.tail + file::tail_level_count);
    // The level count doubles as the palette count only in mode 0: three levels then need 96 more
    // bytes.
    layout.palettes = palette_mode == 0 ? levels : 0;
    if (layout.palettes > max_palettes || size - layout.tail - file::tail_bytes < palette_bytes * layout.palettes) {
        return std::nullopt;
    }
    layout.end = layout.tail + file::tail_bytes + palette_bytes * layout.palettes;
    return layout;
}

std::optional<uint32_t> link_chunk_pairs(uint8_t* rdram, uint32_t data, uint32_t size) {
    namespace file = texture_links::file;
    if (data == 0 || size < file::count_bytes) {
        return std::nullopt;
    }
    const uint32_t count = kit::guest_be16(rdram, data);
    // Dividing rounds down, so 11 bytes hold two pairs and a count of 3 is refused. A count of 0
    // passes as an empty table.
    if ((size - file::count_bytes) / file::pair_bytes < count) {
        return std::nullopt;
    }
    return count;
}

} // namespace game::engine::textures
