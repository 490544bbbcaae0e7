// The emitter's parameter keys: the setter writes into the effect, its trail data and the
// emitter of an entry (a key of the wrong kind, an unknown, zero or negative key ends the
// list); the getter reads them back, one pointer a value. Texture keys take the texture's
// size and rebuild the texture-coordinate sets; the sequence key gives the emitter a
// texture-sequence player of its own.
#include <algorithm>
#include <bit>

#include "game/effects/particle_effects_calls.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace particle_effects_keys_cpp {

using namespace game::effects::particle_effects;
namespace kit = game::kit;
using game::engine::truncate_to_word;
using Prototype = kit::ArgumentLayout::Prototype;

// Moves an emitter's parameters in and out through key lists of variable length. Both entry points
// look up the entry's records once, then take a key and the arguments that belong to it until a
// key ends the list. The list carries no lengths, so the number and type of arguments read per key
// are the contract with the caller: one read too many or too few shifts whatever follows. The
// texture and sequence keys meet in take_texture_size and between them decide which source
// choose_texture will find when the effect is drawn.
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t texture_width_field = 0x1C;  // u16 of a 'QZTX' asset
constexpr uint32_t texture_height_field = 0x1E; // u16

// Cuts the fraction and does not round: 0.5 * 255 = 127.5 becomes 127. Nothing is clamped, and
// only the low 16 bits are kept, so 200 * 255 = 51000 is stored as -14536.
int16_t scaled_s16(double value, float scale) {
    return static_cast<int16_t>(truncate_to_word(static_cast<float>(value) * scale));
}

/// The texture's size into the emitter and its sets rebuilt unturned; false when the
/// texture does not exist (the emitter then keeps what it had).
bool take_texture_size(uint8_t* rdram, trelic_context* ctx, int32_t index, const kit::GuestRecord& m,
                       uint32_t texture) {
    const uint32_t asset = kit::engine_asset_acquire(rdram, ctx, texture_type, texture);
    if (asset == 0) {
        return false;
    }
    const kit::GuestRecord t(rdram, asset);
    m.set_u16(emitter::texture_width, t.u16(texture_width_field));
    m.set_u16(emitter::texture_height, t.u16(texture_height_field));
    // The rebuild is given the index and no size, so both sizes must be in the emitter before this
    // call. Its zero undoes a turn made by an earlier tex_coords key.
    module.call(rdram, ctx, qzUpfxBuildTexCoords_offset, {static_cast<uint32_t>(index), 0});
    return true;
}

// Stores the id before looking for the asset, so an id without an asset still becomes the fixed
// texture, with the old size and sets. Passing no_texture only clears the fixed texture and leaves
// the sequence player in charge; any other id drops the player number.
void set_texture(uint8_t* rdram, trelic_context* ctx, int32_t index, const kit::GuestRecord& m, uint32_t id) {
    m.set_u16(emitter::texture, static_cast<uint16_t>(id));
    // Compares the stored field, read back as signed 16 bits, which is how choose_texture tests it
    // at draw time.
    if (m.s16(emitter::texture) == no_texture) {
        return;
    }
    take_texture_size(rdram, ctx, index, m, static_cast<uint16_t>(id));
    m.set_u16(emitter::sequence_player, static_cast<uint16_t>(no_player));
}

// The id 0xFF means no sequence: the player number is dropped and the fixed texture is left alone.
// For other ids the order is allocate, start, then ask for the texture, since the player has a
// frame to report only once it is started.
void set_sequence(uint8_t* rdram, trelic_context* ctx, int32_t index, const kit::GuestRecord& m, uint32_t id) {
    if (id == 0xFF) {
        m.set_u16(emitter::sequence_player, static_cast<uint16_t>(no_player));
        return;
    }
    // The player an earlier key took stays taken: the game never frees it here.
    const uint32_t player = neighbours.call(rdram, ctx, state::sequences, tseq_slot::alloc).v0 & 0xFFFFu;
    // Stored before the test, so the new number replaces the earlier player even when the
    // allocation gives none.
    m.set_u16(emitter::sequence_player, static_cast<uint16_t>(player));
    if (player == static_cast<uint32_t>(no_player)) {
        return;
    }
    neighbours.call(rdram, ctx, state::sequences, tseq_slot::start, {player, id});
    const uint32_t texture =
        neighbours.call(rdram, ctx, state::sequences, tseq_slot::get_texture, {player}).v0 & 0xFFFFu;
    // The sequence supplies every frame's texture: no fixed one, the frames' size.
    if (texture != static_cast<uint32_t>(no_texture) && take_texture_size(rdram, ctx, index, m, texture)) {
        // choose_texture prefers a fixed texture to a player, so the sequence shows only after
        // this clear. When the frame's size could not be taken, an earlier fixed texture stays in
        // force.
        m.set_u16(emitter::texture, static_cast<uint16_t>(no_texture));
    }
}

/// Sets or clears a render-state bit of the effect's draw: set in one word, cleared in the other.
void switch_mode_bit(const kit::GuestRecord& e, uint32_t bit, bool on) {
    // Keeps the bit in exactly one of the two words. Path drawing applies mode_set first and
    // mode_clear second, so a bit left in both would end up cleared. Switching bit 4 on with set 1
    // and clear 6 gives set 5 and clear 2.
    const uint32_t set = on ? effect::mode_set : effect::mode_clear;
    const uint32_t clear = on ? effect::mode_clear : effect::mode_set;
    e.set_u32(set, e.u32(set) | bit);
    e.set_u32(clear, e.u32(clear) & ~bit);
}

// Each read moves the argument list on, so the three are separate statements that fix the order x,
// y, z. The floats then travel as their bit patterns, because this call form takes words.
void set_vector(uint8_t* rdram, trelic_context* ctx, uint32_t address, kit::ArgumentList& args) {
    const float x = static_cast<float>(args.double_precision());
    const float y = static_cast<float>(args.double_precision());
    const float z = static_cast<float>(args.double_precision());
    neighbours.call(rdram, ctx, state::vectors, fvec_slot::set,
                    {address, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z)});
}

// Applies each key as it is read, so keys before the one that ends the list stay in effect.
// Floating values are read as doubles because C promotes a float passed to a variadic function.
TRELIC_FUNC void qzUpfxSetParams(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    const int32_t index = args.signed_word();
    const EntryRecords r = records_of(rdram, index);
    const kit::GuestRecord& e = r.effect;
    const kit::GuestRecord& m = r.emitter;
    const int16_t kind = e.s16(effect::kind);
    // Zero for anything but a trail. The record built on it below must then not be touched, so
    // each use first tests the address.
    const uint32_t spawn_address = kind == effect::trail ? e.u32(effect::spawn) : 0;
    const kit::GuestRecord s(rdram, spawn_address);
    for (;;) {
        // Only the low half of the word is the key, taken as signed: 0x0000FFFF reads as -1 and
        // ends the list.
        const auto k = static_cast<int16_t>(args.word() & 0xFFFFu);
        // A key refused for this kind ends the whole list. It cannot just be skipped, since its
        // arguments are still unread and would be taken for keys.
        if ((k & key::not_for_trails) != 0 && kind == effect::trail) {
            return;
        }
        if ((k & key::not_for_paths) != 0 && kind == effect::path_kind) {
            return;
        }
        switch (k) {
        case key::duration: m.set_f32(emitter::duration, static_cast<float>(args.double_precision())); break;
        case key::delay: m.set_f32(emitter::delay, static_cast<float>(args.double_precision())); break;
        case key::scale: {
            set_vector(rdram, ctx, m.field_address(emitter::scale), args);
            // Follows the vector just written. With a factor of 2 and scales 1, 3, 2 the radius is
            // 2 * 3 * 0.5 = 3.
            const float largest =
                std::max({m.f32(emitter::scale), m.f32(emitter::scale + 4), m.f32(emitter::scale + 8)});
            e.set_f32(effect::radius, e.f32(effect::radius_factor) * largest * 0.5f);
            break;
        }
        case key::colour:
            // The fourth value is the alpha, which path drawing multiplies into every particle's
            // own.
            for (uint32_t c = 0; c < 4; ++c) {
                e.set_u16(effect::colour + 2 * c, static_cast<uint16_t>(scaled_s16(args.double_precision(), 255.0f)));
            }
            break;
        case key::alpha_factor: m.set_f32(emitter::alpha_factor, static_cast<float>(args.double_precision())); break;
        case key::texture: set_texture(rdram, ctx, index, m, args.word()); break;
        case key::position:
            for (uint32_t c = 0; c < 3; ++c) {
                m.set_f32(emitter::position + 4 * c, static_cast<float>(args.double_precision()));
            }
            break;
        case key::sequence: set_sequence(rdram, ctx, index, m, args.word()); break;
        case key::sequence_options: m.set_u16(emitter::sequence_options, static_cast<uint16_t>(args.word())); break;
        case key::tex_coords:
            // A texture or sequence key later in the list rebuilds the sets unturned, so this key
            // has to come after them to last.
            module.call(rdram, ctx, qzUpfxBuildTexCoords_offset, {static_cast<uint32_t>(index), args.word()});
            break;
        case key::far_distance: m.set_f32(emitter::far_distance, static_cast<float>(args.double_precision())); break;
        case key::hidden: m.set_u16(emitter::hidden, static_cast<uint16_t>(args.word())); break;
        case key::geometry_scale:
            // Only the whole part is kept, so 2.9 becomes 2 and 0.9 becomes 0. Path drawing
            // divides the emitter's scale by this value, so it must be at least 1.
            e.set_u16(effect::geometry_scale, static_cast<uint16_t>(scaled_s16(args.double_precision(), 1.0f)));
            break;
        case key::fade_out: e.set_u8(effect::fade_out, static_cast<uint8_t>(args.word())); break;
        case key::mode_bit_22: switch_mode_bit(e, mode_bit_22, args.word() != 0); break;
        case key::offset: set_vector(rdram, ctx, m.field_address(emitter::offset), args); break;
        case key::primitive_depth: switch_mode_bit(e, primitive_depth_bit, args.word() != 0); break;
        case key::mirror: m.set_u16(emitter::mirror, static_cast<uint16_t>(args.word())); break;
        case key::draw_hook:
            // Two words belong to this key, the routine and its argument, even when the routine is
            // 0 to remove the hook.
            m.set_u32(emitter::draw_hook, args.word());
            m.set_u32(emitter::draw_hook_argument, args.word());
            break;
        case key::colour_mode: e.set_u16(effect::colour_mode, static_cast<uint16_t>(args.word())); break;
        case key::head_colour:
            for (uint32_t c = 0; c < 4; ++c) {
                // Read outside the test so that all four doubles are consumed for effects that
                // cannot store them; otherwise the next key would be read from the middle of a
                // double.
                const double value = args.double_precision();
                if (kind == effect::trail && spawn_address != 0) {
                    s.set_u16(spawn::head_colour + 2 * c, static_cast<uint16_t>(scaled_s16(value, 255.0f)));
                }
            }
            break;
        // MENDED: an effect of neither kind has no trail data; the game wrote the trail
        // keys through a null pointer. They are read and dropped.
        case key::width_factor: {
            // Kept in hundredths: 1.25 is stored as 125, and 327.67 is the largest factor that
            // fits.
            const int16_t value = scaled_s16(args.double_precision(), 100.0f);
            if (spawn_address != 0) {
                s.set_u16(spawn::width_factor, static_cast<uint16_t>(value));
            }
            break;
        }
        case key::length_factor: {
            const int16_t value = scaled_s16(args.double_precision(), 100.0f);
            if (spawn_address != 0) {
                s.set_u16(spawn::length_factor, static_cast<uint16_t>(value));
            }
            break;
        }
        case key::phase_step:
            // The step arrives as a signed 16-bit whole number and is stored as a float, so 0xFFFE
            // becomes -2.0.
            m.set_f32(emitter::phase_step, static_cast<float>(static_cast<int16_t>(args.word() & 0xFFFFu)));
            break;
        case key::drift: set_vector(rdram, ctx, m.field_address(emitter::drift), args); break;
        default: // 0, a negative key or one this module does not handle ends the list
            return;
        }
    }
}

void put_f32(uint8_t* rdram, uint32_t pointer, float value) {
    kit::guest_put_f32(rdram, pointer, value);
}

// Writes each value through its own pointer, so a vector takes three and a colour four.
// tex_coords, hidden, offset, mirror and draw_hook can be set but not read: asking for one ends
// the list and leaves the pointers after it unwritten. live and period exist only here.
TRELIC_FUNC void qzUpfxGetParams(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    const EntryRecords r = records_of(rdram, args.signed_word());
    const kit::GuestRecord& e = r.effect;
    const kit::GuestRecord& m = r.emitter;
    // Taken whatever the kind, so the address can be zero and has to be tested before a field is
    // read.
    const kit::GuestRecord s(rdram, e.u32(effect::spawn));
    // Undoes the setter's scaling of the width and length factors by multiplication. This cell and
    // the setter's 100 have to agree.
    const float factor_readback = module.cells(rdram).f32(state::trail_factor_readback);
    for (;;) {
        const auto k = static_cast<int16_t>(args.word() & 0xFFFFu);
        switch (k) {
        case key::duration: put_f32(rdram, args.word(), m.f32(emitter::duration)); break;
        case key::delay: put_f32(rdram, args.word(), m.f32(emitter::delay)); break;
        case key::scale:
        case key::position:
        case key::drift: {
            const uint32_t field = k == key::scale      ? emitter::scale
                                   : k == key::position ? emitter::position
                                                        : emitter::drift;
            for (uint32_t c = 0; c < 3; ++c) {
                put_f32(rdram, args.word(), m.f32(field + 4 * c));
            }
            break;
        }
        case key::colour:
            for (uint32_t c = 0; c < 4; ++c) {
                // The fraction cut by the setter does not come back: 0.5 was stored as 127 and is
                // returned as about 0.498.
                put_f32(rdram, args.word(), static_cast<float>(e.s16(effect::colour + 2 * c)) / 255.0f);
            }
            break;
        case key::alpha_factor: put_f32(rdram, args.word(), m.f32(emitter::alpha_factor)); break;
        case key::texture:
            // Widened with its sign to a full word, so a stored 0xFFFF arrives as 0xFFFFFFFF.
            kit::guest_word(rdram, args.word()) = static_cast<uint32_t>(int32_t{m.s16(emitter::texture)});
            break;
        case key::live: kit::guest_word(rdram, args.word()) = m.s16(emitter::state) > 0 ? 1u : 0u; break;
        case key::period: {
            // The pointer is taken before the path data is tested, so the list stays in step when
            // there is no period.
            const uint32_t out = args.word();
            // MENDED: a trail has no path data; the game read its period through a null pointer.
            const uint32_t path_data = e.u32(effect::path);
            put_f32(rdram, out, path_data != 0 ? kit::GuestRecord(rdram, path_data).f32(path::period) : 0.0f);
            break;
        }
        case key::sequence:
            kit::guest_word(rdram, args.word()) = static_cast<uint32_t>(int32_t{m.s16(emitter::sequence_player)});
            break;
        case key::sequence_options:
            kit::guest_word(rdram, args.word()) = static_cast<uint32_t>(int32_t{m.s16(emitter::sequence_options)});
            break;
        case key::far_distance: put_f32(rdram, args.word(), m.f32(emitter::far_distance)); break;
        case key::geometry_scale: put_f32(rdram, args.word(), static_cast<float>(e.s16(effect::geometry_scale))); break;
        // Writes one byte, where other keys write a half word or a full word. The caller's
        // variable must have the same width.
        case key::fade_out: kit::guest_put_u8(rdram, args.word(), e.u8(effect::fade_out)); break;
        case key::mode_bit_22:
        case key::primitive_depth: {
            // Looking at mode_set alone is enough for bits changed by switch_mode_bit, which keeps
            // the two words opposite.
            const uint32_t bit = k == key::mode_bit_22 ? mode_bit_22 : primitive_depth_bit;
            kit::guest_put_u16(rdram, args.word(), (e.u32(effect::mode_set) & bit) != 0 ? 1 : 0);
            break;
        }
        case key::colour_mode: kit::guest_put_u16(rdram, args.word(), e.u16(effect::colour_mode)); break;
        case key::head_colour:
            for (uint32_t c = 0; c < 4; ++c) {
                // Without trail data each component reads as 1.0, and its pointer is still
                // consumed.
                const bool trail = e.s16(effect::kind) == effect::trail && s.address() != 0;
                put_f32(rdram, args.word(),
                        trail ? static_cast<float>(s.s16(spawn::head_colour + 2 * c)) / 255.0f : 1.0f);
            }
            break;
        case key::width_factor:
        case key::length_factor: {
            const uint32_t out = args.word();
            const uint32_t field = k == key::width_factor ? spawn::width_factor : spawn::length_factor;
            // MENDED: as the period: a path has no trail data to read.
            put_f32(rdram, out, s.address() != 0 ? static_cast<float>(s.s16(field)) * factor_readback : 0.0f);
            break;
        }
        case key::phase_step:
            // Mirrors the setter: -2.0 goes back as the half word 0xFFFE.
            kit::guest_put_u16(rdram, args.word(), static_cast<uint16_t>(truncate_to_word(m.f32(emitter::phase_step))));
            break;
        default: // 0, a negative key or one the getter does not handle ends the list
            return;
        }
    }
}

} // namespace particle_effects_keys_cpp
