// A texture file's 'COMM' chunk into a QzTexture.
// MENDED: the chunk is checked whole before anything is taken, so a bad file is refused with the heap as it was.
// Then the scroll records, load list, record, texels and palettes are made, the first
// frame of a sequence is hooked up to a playback slot, and the load list's image
// commands get their texel addresses.
#include <algorithm>
#include <bit>
#include <optional>

#include "game/engine/textures/texture_asset_calls.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/textures/texture_file_layout.h"
#include "game/engine/textures/texture_neighbour_slots.h"
#include "game/engine/textures/texture_record.h"
#include "game/kit/chunk_cursor.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace texture_asset_parse_cpp {

using namespace game::engine::texture_asset;
namespace kit = game::kit;
namespace tx = game::engine::textures;

namespace {

constexpr uint32_t texture_tag = kit::four_cc("QZTX");
constexpr uint32_t sequence_asset_tag = kit::four_cc("QZTS");
constexpr uint32_t list_alignment = 8;
constexpr uint32_t texel_alignment = 8;
constexpr uint32_t palette_alignment = 16;

/// A float counts as zero when every bit but the sign is clear.
bool is_zero(float value) {
    return (std::bit_cast<uint32_t>(value) & 0x7FFFFFFFu) == 0;
}

uint32_t new_scroll(uint8_t* rdram, trelic_context* ctx, float speed_s, float speed_t, float offset_s,
                    float offset_t) {
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, tx::scroll::record_size);
    if (address == 0) {
        return 0;
    }
    const kit::GuestRecord scroll(rdram, address);
    scroll.set_f32(tx::scroll::scale_s, 1.0f);
    scroll.set_f32(tx::scroll::scale_t, 1.0f);
    scroll.set_f32(tx::scroll::speed_s, speed_s);
    scroll.set_f32(tx::scroll::speed_t, speed_t);
    scroll.set_f32(tx::scroll::offset_s, offset_s);
    scroll.set_f32(tx::scroll::offset_t, offset_t);
    scroll.set_u8(tx::scroll::mode_s, 0);
    scroll.set_u8(tx::scroll::mode_t, 0);
    scroll.set_u8(tx::scroll::enabled, 1);
    return address;
}

uint32_t sequence_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return neighbours.call(rdram, ctx, state::sequence_module, slot, words).v0;
}

/// Hooks the first frame of a sequence up to a playback slot and the first 'QZTS' asset
/// that starts with it, holding every frame's texture; without either the texture stays still.
void hook_up_sequence(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& texture) {
    const uint32_t own_id = texture.u32(tx::texture::flags) & tx::texture_flags::own_id;
    const uint32_t slot = sequence_call(rdram, ctx, tx::sequence_slot::alloc, {}) & 0xFFu;
    bool matched = false;
    if (slot != tx::no_playback_slot) {
        texture.set_u8(tx::texture::seq_slot, static_cast<uint8_t>(slot));
        const uint32_t sequences = kit::engine_asset_count(rdram, ctx, sequence_asset_tag) & 0xFFFFu;
        for (uint32_t id = 0; id < sequences && !matched; ++id) {
            const uint32_t first =
                neighbours.call(rdram, ctx, state::sequence_asset_module, tx::sequence_asset_slot::first_texture, {id})
                    .v0 &
                0xFFFFu;
            if (first != own_id) {
                continue;
            }
            matched = true;
            // Held for the life of the program: the unload gives none of these back.
            kit::engine_asset_acquire(rdram, ctx, sequence_asset_tag, id);
            sequence_call(rdram, ctx, tx::sequence_slot::start, {slot, id});
            const uint32_t frames = sequence_call(rdram, ctx, tx::sequence_slot::get_frame_count, {slot}) & 0xFFu;
            for (uint32_t k = 1; k < frames; ++k) {
                const uint32_t frame_texture =
                    sequence_call(rdram, ctx, tx::sequence_slot::get_texture_at, {slot, k}) & 0xFFFFu;
                kit::engine_asset_acquire(rdram, ctx, texture_tag, frame_texture);
            }
        }
    }
    if (!matched) {
        texture.set_u32(tx::texture::flags, texture.u32(tx::texture::flags) & ~tx::texture_flags::sequence_start);
        if (slot != tx::no_playback_slot) {
            sequence_call(rdram, ctx, tx::sequence_slot::free, {slot});
        }
        texture.set_u8(tx::texture::seq_slot, tx::no_sequence_slot);
    }
}

/// ORs texel addresses into the load list's image commands: the first takes the texture's
/// own block, every later one the second texture's (acquired once per command).
void patch_image_commands(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& texture, uint32_t commands) {
    const uint32_t own_id = texture.u32(tx::texture::flags) & tx::texture_flags::own_id;
    const uint32_t other_id = texture.u16(tx::texture::other_id);
    const uint32_t list = texture.u32(tx::texture::display_list);
    bool first = true;
    for (uint32_t k = 0; k < commands; ++k) {
        const uint32_t command = list + file::command_bytes * k;
        if (kit::guest_u8(rdram, command) != set_texture_image) {
            continue;
        }
        uint32_t source = texture.address();
        if (!first && other_id != own_id) {
            source = kit::engine_asset_acquire(rdram, ctx, texture_tag, other_id);
        }
        first = false;
        if (source != 0) {
            kit::guest_word(rdram, command + 4) |=
                kit::GuestRecord(rdram, source).u32(tx::texture::texels) + 0x80000000u;
        }
    }
}

} // namespace

/// (chunk data, chunk size) -> a new QzTexture, or 0 with the heap as it was.
TRELIC_FUNC void qzTexAssetParse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t data = args.word(0);
    const std::optional<tx::TextureChunkLayout> shape = tx::texture_chunk_layout(rdram, data, args.word(1));
    if (!shape) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::GuestStackFrame palette_frame(ctx, tx::palette_bytes * tx::max_palettes);
    const uint32_t palette_table = palette_frame.reserve(tx::palette_bytes * tx::max_palettes);
    // Field by field through the engine's cursor read, as the game does.
    kit::GuestStackFrame cursor_frame(ctx, kit::chunk_cursor_frame_bytes);
    kit::ChunkCursor cursor(rdram, ctx, cursor_frame, data);

    cursor.skip(4); // the sizes, known already
    const float primary_s = cursor.f32();
    const float primary_t = cursor.f32();
    uint32_t scroll_a = 0;
    if (!is_zero(primary_s) || !is_zero(primary_t)) {
        scroll_a = new_scroll(rdram, ctx, primary_s, primary_t, 0.0f, 0.0f);
    }
    const float secondary_s = cursor.f32();
    const float secondary_t = cursor.f32();
    const float start_s = cursor.f32();
    const float start_t = cursor.f32();
    uint32_t scroll_b = 0;
    if (!is_zero(secondary_s) || !is_zero(secondary_t) || !is_zero(start_s) || !is_zero(start_t)) {
        scroll_b = new_scroll(rdram, ctx, secondary_s, secondary_t, start_s, start_t);
    }

    cursor.skip(shape->texel_size);
    const uint32_t list_bytes = file::command_bytes * shape->command_count;
    const uint32_t list = kit::engine_heap_allocate_aligned(rdram, ctx, list_bytes, list_alignment);
    if (list != 0) {
        cursor.read_to(list, list_bytes);
    } else {
        cursor.skip(list_bytes);
    }

    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, tx::texture::record_size);
    const kit::GuestRecord texture(rdram, address);
    if (address != 0) {
        texture.set_u16(tx::texture::width, static_cast<uint16_t>(cursor.u16()));
        texture.set_u16(tx::texture::height, static_cast<uint16_t>(cursor.u16()));
        texture.set_u8(tx::texture::texel_bits, static_cast<uint8_t>(cursor.u8()));
        texture.set_u8(tx::texture::file_bytes, static_cast<uint8_t>(cursor.u8()));
        texture.set_u8(tx::texture::file_bytes + 1, static_cast<uint8_t>(cursor.u8()));
        texture.set_u32(tx::texture::flags, cursor.u32());
        texture.set_u16(tx::texture::other_id, static_cast<uint16_t>(cursor.u16()));
        texture.set_u8(tx::texture::kind, static_cast<uint8_t>(cursor.u16()));
        texture.set_u8(tx::texture::palette_mode, static_cast<uint8_t>(cursor.u8()));
        cursor.u32(); // reserved
        cursor.u32(); // reserved
        texture.set_u8(tx::texture::alpha_threshold, static_cast<uint8_t>(cursor.u8()));
        texture.set_u8(tx::texture::level_count, static_cast<uint8_t>(cursor.u8()));
        texture.set_u8(tx::texture::seq_slot, tx::no_sequence_slot);
        texture.set_u32(tx::texture::display_list, list);
        texture.set_u32(tx::texture::scroll_a, scroll_a);
        texture.set_u32(tx::texture::scroll_b, scroll_b);
        texture.set_u32(tx::texture::palettes, 0);
        texture.set_u16(tx::texture::texel_size, static_cast<uint16_t>(shape->texel_size));
        for (uint32_t p = 0; p < shape->palettes; ++p) {
            cursor.read_to(palette_table + tx::palette_bytes * p, tx::palette_bytes);
        }
        module.call(rdram, ctx, qzTexAssetLoadTexels_offset, {address, data});
    }

    uint32_t palettes = 0;
    if (shape->palettes != 0) {
        palettes = kit::engine_heap_allocate_aligned(rdram, ctx, tx::palette_stride * shape->palettes,
                                                     palette_alignment);
    }
    const bool wants_a = !is_zero(primary_s) || !is_zero(primary_t);
    const bool wants_b = !is_zero(secondary_s) || !is_zero(secondary_t) || !is_zero(start_s) || !is_zero(start_t);
    const bool complete = (scroll_a != 0 || !wants_a) && (scroll_b != 0 || !wants_b) && list != 0 && address != 0 &&
                          texture.u32(tx::texture::texels) != 0 && (palettes != 0 || shape->palettes == 0);
    if (!complete) {
        // The heap ran out: everything taken goes back, as if the file had been refused.
        if (address != 0) {
            texture.set_u32(tx::texture::palettes, palettes);
            texture.set_u16(tx::texture::other_id, static_cast<uint16_t>(tx::no_texture));
            module.call(rdram, ctx, qzTexAssetUnload_offset, {address});
        } else {
            for (const uint32_t block : {scroll_a, scroll_b, list, palettes}) {
                kit::engine_heap_free(rdram, ctx, block);
            }
        }
        kit::return_unsigned(ctx, 0);
        return;
    }

    if ((texture.u32(tx::texture::flags) & tx::texture_flags::sequence_start) != 0) {
        hook_up_sequence(rdram, ctx, texture);
    }
    patch_image_commands(rdram, ctx, texture, shape->command_count);
    for (uint32_t p = 0; p < shape->palettes; ++p) {
        for (uint32_t copy = 0; copy < tx::palette_stride / tx::palette_bytes; ++copy) {
            kit::copy_guest_bytes(rdram, palettes + tx::palette_stride * p + tx::palette_bytes * copy,
                                  palette_table + tx::palette_bytes * p, tx::palette_bytes);
        }
    }
    texture.set_u32(tx::texture::palettes, palettes);
    kit::return_unsigned(ctx, address);
}

/// (QzTexture, chunk data): its own copy of the texels while the module is below its
/// limit, else TEXT's shared buffer.
TRELIC_FUNC void qzTexAssetLoadTexels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord texture(rdram, args.word(0));
    const uint32_t data = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    // The head is read again for where the texels lie.
    const uint32_t texel_size =
        std::min<uint32_t>(kit::guest_be16(rdram, data + file::texel_size), file::max_texel_size);
    uint32_t texels = 0;
    if (s.u16(state::texel_blocks) < s.u16(state::texel_limit)) {
        texels = kit::engine_heap_allocate_aligned(rdram, ctx, texel_size, texel_alignment);
        if (texels != 0) {
            s.set_u16(state::texel_blocks, static_cast<uint16_t>(s.u16(state::texel_blocks) + 1));
            kit::engine_copy_memory(rdram, ctx, texels, data + file::head_bytes, texel_size);
        }
    } else {
        texels =
            neighbours.call(rdram, ctx, state::binding_module, game::engine::texture_binding::slot::get_shared_buffer)
                .v0;
    }
    texture.set_u32(tx::texture::texels, texels);
}

} // namespace texture_asset_parse_cpp
