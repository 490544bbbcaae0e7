// Binding a texture: the call of its load list, then the tile sizes that place its
// scroll offsets on each of its levels and on the second texture's tile.
#include "game/engine/textures/texture_binding_calls.h"
#include "game/engine/textures/texture_record.h"
#include "game/kit/display_list.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace texture_binding_bind_cpp {

using namespace game::engine::texture_binding;
namespace kit = game::kit;
namespace tx = game::engine::textures;

namespace {

/// gDPSetTileSize of `tile` for a scroll offset on a w x h level of a width x height texture.
void append_tile_size(uint8_t* rdram, uint32_t cursor, uint32_t tile, const kit::GuestRecord& scroll, uint32_t w,
                      uint32_t h, uint32_t width, uint32_t height) {
    const auto uls =
        static_cast<uint32_t>(truncate_to_word(scroll.f32(tx::scroll::offset_s) * static_cast<float>(w) * 4.0f));
    const auto ult =
        static_cast<uint32_t>(truncate_to_word(scroll.f32(tx::scroll::offset_t) * static_cast<float>(h) * 4.0f));
    kit::append_command(rdram, cursor, command::set_tile_size | (uls & 0xFFFu) << 12 | (ult & 0xFFFu),
                        (tile & 7u) << 24 | ((4 * width + uls - 1) & 0xFFFu) << 12 | ((4 * height + ult - 1) & 0xFFFu));
}

} // namespace

TRELIC_FUNC void qzTexBind(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = kit::Arguments(rdram, ctx).word(0) & 0xFFFFu;
    const uint32_t address = id == tx::no_texture ? 0 : texture_of(rdram, id);
    if (address == 0) {
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t counter = state::bind_counts + 4 * s.u32(state::parity);
    s.set_u32(counter, s.u32(counter) + 1);

    const kit::GuestRecord texture(rdram, address);
    const uint32_t cursor = list_cursor(rdram, ctx);
    kit::append_command(rdram, cursor, command::display_list, physical(texture.u32(tx::texture::display_list)));

    const uint32_t width = texture.u16(tx::texture::width);
    const uint32_t height = texture.u16(tx::texture::height);
    const uint32_t scroll_a = texture.u32(tx::texture::scroll_a);
    const uint32_t levels = texture.u8(tx::texture::level_count);
    if (scroll_a != 0 && kit::GuestRecord(rdram, scroll_a).u8(tx::scroll::enabled) != 0 && levels != 0) {
        // Every level's tile keeps the full-size extent; only the offset shrinks with it.
        uint32_t w = width;
        uint32_t h = height;
        for (uint32_t level = 1; level <= levels; ++level) {
            append_tile_size(rdram, cursor, level, kit::GuestRecord(rdram, scroll_a), w, h, width, height);
            w >>= 1;
            h >>= 1;
        }
    }

    const uint32_t scroll_b = texture.u32(tx::texture::scroll_b);
    if (scroll_b == 0 || kit::GuestRecord(rdram, scroll_b).u8(tx::scroll::enabled) == 0) {
        return;
    }
    const uint32_t other_id = texture.u16(tx::texture::other_id);
    const uint32_t other = other_id == tx::no_texture ? 0 : texture_of(rdram, other_id);
    if (other != 0) {
        const kit::GuestRecord second(rdram, other);
        const uint32_t other_width = second.u16(tx::texture::width);
        const uint32_t other_height = second.u16(tx::texture::height);
        append_tile_size(rdram, cursor, second_texture_tile, kit::GuestRecord(rdram, scroll_b), other_width,
                         other_height, other_width, other_height);
    }
}

} // namespace texture_binding_bind_cpp
