// A material's texture state in the fewest commands: the texture's load only when the
// effective texture changes (or as the binding mode asks), then its alpha compare,
// texture enable and palette loads; the state word it returns tells the render state
// what the texture brings.
#include "game/engine/textures/texture_binding_calls.h"
#include "game/engine/textures/texture_record.h"
#include "game/engine/textures/texture_neighbour_slots.h"
#include "game/kit/display_list.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace texture_binding_materials_cpp {

using namespace game::engine::texture_binding;
namespace kit = game::kit;
namespace tx = game::engine::textures;

namespace {

// Turns one material word into display-list commands, leaving out several that the cached state
// shows to be unneeded. The word's id is resolved to a loaded texture, and a sequence's first
// frame to the frame now playing. That result is compared with the state word kept from the
// previous material, which decides between a full bind, the static list and no load. Alpha
// compare, the texture command and the palette commands follow in that order. The new state word
// is stored after them, because the load decision and qzTexEmitTextureCmd both still need the old
// one.
enum class Load { none, texture, static_list };

/// Whether the material loads its texture, calls the static list or emits nothing.
Load decide_load(uint32_t effective, uint32_t cached, int32_t mode, bool bound) {
    // The cached word carries flags above its 12 id bits, so it is masked first: a cached 0x80005
    // and an effective 5 are the same texture.
    if (effective != (cached & tx::id_mask)) {
        if (mode == mode::always) {
            return Load::texture;
        }
        // The bound flag is cleared at frame start and set just before a bind. Until then a change
        // of texture calls the static list under static_until_bound and loads the texture under
        // the other modes that get this far.
        if (!bound) {
            return mode == mode::static_until_bound ? Load::static_list : Load::texture;
        }
        return mode == mode::reload_same ? Load::texture : Load::none;
    }
    return mode == mode::reload_same ? Load::texture : Load::none;
}

/// Loads palette k + 1 from the k-th 128 bytes of the block into TMEM for each level.
void append_palette_loads(uint8_t* rdram, uint32_t cursor, uint32_t palettes, uint32_t levels) {
    for (uint32_t p = 1; p <= levels; ++p) {
        const uint32_t block = palettes + tx::palette_stride * (p - 1);
        kit::append_command(rdram, cursor, command::palette_image, physical(block));
        // The syncs order the steps: the tile sync goes before the descriptor is rewritten, the
        // load sync before TMEM is written, and the pipe sync before later commands change the
        // pipeline's settings.
        kit::append_command(rdram, cursor, command::tile_sync, 0);
        // TMEM addresses count 64-bit words and palettes live in the upper half: p = 1 gives
        // 0x110, p = 7 gives 0x170. The step of 16 words is the 128 bytes of one palette stored
        // four times over.
        kit::append_command(rdram, cursor, command::palette_tile | ((0x100u + 16u * (p & 15u)) & 0x1FFu),
                            command::palette_tile_descriptor);
        kit::append_command(rdram, cursor, command::load_sync, 0);
        kit::append_command(rdram, cursor, command::load_tlut, command::load_tlut_16);
        kit::append_command(rdram, cursor, command::pipe_sync, 0);
    }
}

} // namespace

TRELIC_FUNC void qzTexSetMaterial(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t material_word = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // This value stays usable after the routines called below append commands of their own,
    // because it leads to the list position kept in guest memory and is not the position itself.
    const uint32_t cursor = list_cursor(rdram, ctx);

    const uint32_t id = material_word & tx::id_mask;
    uint32_t effective = tx::no_texture;
    uint32_t texture = 0;
    uint32_t state = tx::no_texture;
    if (id != material::also_none && id != tx::no_texture) {
        texture = texture_of(rdram, id);
        // A texture that is not loaded ends the call before any command or cache write, so the
        // next material is still compared with the last one that took effect.
        if (texture == 0) {
            kit::return_unsigned(ctx, tx::no_texture);
            return;
        }
        effective = id;
        const uint32_t flags = kit::GuestRecord(rdram, texture).u32(tx::texture::flags);
        if ((flags & tx::texture_flags::sequence_start) != 0) {
            // A sequence's first frame stands for whichever frame is playing.
            const uint32_t slot = kit::GuestRecord(rdram, texture).u8(tx::texture::seq_slot);
            effective = neighbours.call(rdram, ctx, state::sequence_module, tx::sequence_slot::get_texture, {slot}).v0 &
                        tx::id_mask;
            // The record is looked up again so that flags, alpha threshold and palettes come from
            // the playing frame, which may itself not be loaded.
            texture = texture_of(rdram, effective);
            if (texture == 0) {
                kit::return_unsigned(ctx, tx::no_texture);
                return;
            }
        }
        state = (kit::GuestRecord(rdram, texture).u32(tx::texture::flags) & tx::texture_flags::carried) | effective;
    }
    if ((material_word & material::level_flag) != 0) {
        state |= state_bits::level;
    }

    switch (decide_load(effective, s.u32(state::cached_state), s.s32(state::mode), s.s32(state::bound) != 0)) {
    case Load::texture:
        // With no texture there is nothing to bind, so the static list is called instead and the
        // bound flag stays as it was.
        if (effective != tx::no_texture) {
            s.set_s32(state::bound, 1);
            module.call(rdram, ctx, qzTexBind_offset, {effective});
            break;
        }
        [[fallthrough]];
    case Load::static_list:
        kit::append_command(rdram, cursor, command::display_list, module.address_of(state::static_list));
        break;
    case Load::none: break;
    }

    const kit::GuestRecord record(rdram, texture);
    const uint8_t alpha = texture != 0 ? record.u8(tx::texture::alpha_threshold) : tx::no_alpha_compare;
    // The threshold travels as the blend colour's alpha, so going from 0xFF to 128 sends both the
    // compare mode and the colour, while a second material with 128 sends neither.
    if (alpha != s.u8(state::cached_alpha)) {
        if (alpha == tx::no_alpha_compare) {
            kit::append_command(rdram, cursor, command::alpha_compare, command::alpha_compare_none);
        } else {
            kit::append_command(rdram, cursor, command::alpha_compare, command::alpha_compare_threshold);
            kit::append_command(rdram, cursor, command::blend_colour, command::blend_colour_white | alpha);
        }
        s.set_u8(state::cached_alpha, alpha);
    }
    if (alpha != tx::no_alpha_compare) {
        state |= state_bits::alpha_compare;
    }

    const uint32_t level = (state & state_bits::level) != 0 ? flagged_level : 0;
    // This has to come before cached_state is overwritten, since the callee reads the previous
    // texture's id from it.
    module.call(rdram, ctx, qzTexEmitTextureCmd_offset, {texture, level});

    const uint8_t palette_mode = texture != 0 ? record.u8(tx::texture::palette_mode) : 0;
    // The palettes bit is set or cleared outright, because the flags carried over from the texture
    // record may already contain it. Palette loads do not depend on the load decision above.
    if (texture == 0 || palette_mode != 0) {
        kit::append_command(rdram, cursor, command::texture_lut, command::texture_lut_none);
        state &= ~state_bits::palettes;
    } else {
        append_palette_loads(rdram, cursor, record.u32(tx::texture::palettes), record.u8(tx::texture::level_count));
        state |= state_bits::palettes;
    }

    s.set_u32(state::cached_state, state);
    // Palette mode 0 took the palette branch above and mode 1 marks intensity; other modes end
    // with neither bit.
    if (texture != 0 && palette_mode == 1) {
        state |= state_bits::intensity;
    } else {
        state &= ~state_bits::intensity;
    }
    s.set_u32(state::cached_state, state);
    kit::return_unsigned(ctx, state);
}

/// (QzTexture address or 0 for no texture, level byte): the texture-enable command.
TRELIC_FUNC void qzTexEmitTextureCmd(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t texture = args.word(0);
    const uint32_t level = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t last_level = s.u32(state::last_level);
    const uint32_t cursor = list_cursor(rdram, ctx);
    if (texture == 0) {
        // The first material without a texture after a textured one sends the command; further
        // ones at an unchanged level send nothing.
        if ((s.u32(state::cached_state) & tx::id_mask) != tx::no_texture || level != last_level) {
            kit::append_command(rdram, cursor, command::texture | level << 16, 0);
        }
        return;
    }
    // The texture's own list opens with its G_TEXTURE command; only its level byte changes.
    const kit::GuestRecord first(rdram, kit::GuestRecord(rdram, texture).u32(tx::texture::display_list));
    const uint32_t w0 = first.u32(0) & ~command::texture_level_bits;
    // A nonzero level is sent on each call. Level 0 is sent only to undo an earlier nonzero level,
    // since otherwise the command in the texture's own list already serves.
    if (level != 0) {
        kit::append_command(rdram, cursor, w0 | level << 16, first.u32(4));
    } else if (last_level != 0) {
        kit::append_command(rdram, cursor, w0, first.u32(4));
    }
}

} // namespace texture_binding_materials_cpp
