// Loading a particle-effect file: its chunks are handed one by one to their readers, which
// build the effect, its emitters and their table entries as the file describes them; the
// table's count is raised only once the whole file stood. A file that does not fit the
// table's free entries, breaks the chunks' order, holds a count or index past what it
// carries, or finds the heap full is refused whole: the entries it wrote are cleared and
// everything it allocated goes back, so the heap and the table are as they were.
// Unloading takes an effect's entries out of the table, moving the later ones down.
#include <bit>
#include <cmath>

#include "game/effects/particle_effect_asset.h"
#include "game/effects/particle_effects.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace particle_effect_asset_loading_cpp {

using namespace game::effects::particle_effect_asset;
namespace kit = game::kit;
namespace upfx = game::effects::particle_effects;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
using kit::GuestRecord;
using Prototype = kit::ArgumentLayout::Prototype;

// A load runs as one pass over the chunks, with the module's cells as the memory shared between
// the readers: the effect being built, its emitters, its first table entry and a bit for each kind
// of chunk that has passed. COMM has to come before the other known chunks, and PHDR before PDAT.
// A reader answers 0 to refuse, and each block is stored where qzPxDiscard can find it as soon as
// it is allocated, so a half-built effect can be taken apart at whichever step fails. The cells
// serve one load at a time, as the next one overwrites them.
constexpr double far_distance = 300.0;
constexpr double geometry_scale = 20.0;
constexpr uint32_t mode_set_bits = 0x00A00000u;
constexpr uint32_t mode_clear_bits = 0x1F560000u;
constexpr int16_t path_colour_mode = 3;
constexpr uint32_t read_flags = 1;
// Counts are stored in 16-bit fields and read back signed: 0x8000 would return as -32768.
constexpr int32_t max_s16 = 0x7FFF;

/// The address of one of UPFX's exported variables.
uint32_t upfx_variable(uint8_t* rdram, uint32_t slot) {
    // The slot holds the variable's address and not its value, so callers read or write through
    // the result once more.
    return kit::guest_word(rdram, neighbours.handle(rdram, state::particle_effects) + 4 * slot);
}

// Works from the module's copy of the table pointer, so a load or unload must refresh that cell
// before the first use.
GuestRecord table_entry(uint8_t* rdram, uint32_t index) {
    return {rdram, module.cells(rdram).u32(state::table) + index * upfx::entry::size};
}

/// A heap block of `bytes` cleared, or 0 when the heap cannot hold it.
uint32_t cleared_block(uint8_t* rdram, trelic_context* ctx, uint32_t bytes) {
    // A request for 0 bytes becomes 4, so that an empty table, such as that of a header with no
    // keys, still has an address and is not taken for a full heap.
    const uint32_t block = kit::engine_heap_allocate(rdram, ctx, bytes != 0 ? bytes : 4);
    if (block != 0) {
        kit::engine_fill_memory(rdram, ctx, block, 0, bytes != 0 ? bytes : 4);
    }
    return block;
}

/// The setter's call: the index, then the keys with their values as the list's words.
kit::GuestCall set_params_call(uint8_t* rdram, trelic_context* ctx, uint32_t index) {
    // The call is left open for the caller to append keys and values; nothing is sent until send
    // closes it.
    kit::GuestCall call(rdram, ctx, Prototype::variadic);
    call.word(index);
    return call;
}
void send(kit::GuestCall& call) {
    // The zero word ends the key list, so nothing may be appended after this and each prepared
    // call is sent once.
    call.word(0);
    neighbours.call(call, state::particle_effects, upfx_slot::set_params);
}
// A float in a variadic list is passed as a double, so chunk values are widened before they are
// appended.
double f32_word(const GuestRecord& c, uint32_t offset) {
    return static_cast<double>(c.f32(offset));
}

void refuse(uint8_t* rdram) {
    const GuestRecord s = module.cells(rdram);
    // The bit is added to those already set and stays until the next load clears the cell, so
    // marking another chunk cannot undo a refusal.
    s.set_u32(state::chunks_seen, s.u32(state::chunks_seen) | chunk_seen::refused);
}
bool seen(uint8_t* rdram, uint32_t bit) {
    return (module.cells(rdram).u32(state::chunks_seen) & bit) != 0;
}
void mark(uint8_t* rdram, uint32_t bit) {
    const GuestRecord s = module.cells(rdram);
    s.set_u32(state::chunks_seen, s.u32(state::chunks_seen) | bit);
}

/// Whether the path's key table holds both key frames of every time the cycle reaches.
bool keys_cover_cycle(uint8_t* rdram, const GuestRecord& effect) {
    // Example: a key frame time of 0.5 gives a rate of 2, and a period of 3 then spans 6 key
    // steps. The last time needs frames 6 and 7, so 8 frames must exist. With 10 particles and
    // type 8, which is also the number of values per particle and frame, that is 8 * 10 * 8 = 640
    // keys.
    const GuestRecord path(rdram, effect.u32(upfx::effect::path));
    const float span = path.f32(upfx::path::key_rate) * path.f32(upfx::path::period);
    // A key frame time of 0 makes the rate infinite, or the span not a number when the period is 0
    // too; both end here. The upper bound keeps the conversion to an integer in range.
    if (!std::isfinite(span) || span < 0.0f || span > 65536.0f) {
        return false;
    }
    // 64 bits are needed: 65538 frames of 32767 particles with 9 values each come to more than 19
    // billion.
    const uint64_t frames = static_cast<uint64_t>(game::engine::truncate_to_word(span)) + 2;
    const uint64_t needed = frames * static_cast<uint64_t>(effect.s16(upfx::effect::particle_count)) *
                            static_cast<uint64_t>(path.s16(upfx::path::type));
    return needed <= static_cast<uint64_t>(module.cells(rdram).s32(state::key_count));
}

// Takes a file location and returns the effect's address, or 0 when the file cannot be opened or
// is refused. New entries are written behind those in use and become part of the table with the
// last write to UPFX's count.
TRELIC_FUNC void qzPxLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = kit::Arguments(rdram, ctx).word(0);
    const GuestRecord s = module.cells(rdram);
    // The address is kept because the same variable is written at the end, once the load has
    // succeeded.
    const uint32_t in_use_variable = upfx_variable(rdram, upfx_slot::table_in_use);
    s.set_s32(state::in_use, kit::guest_s32(rdram, in_use_variable));
    s.set_s32(state::capacity, kit::guest_s32(rdram, upfx_variable(rdram, upfx_slot::table_capacity)));
    s.set_u32(state::table, kit::guest_word(rdram, upfx_variable(rdram, upfx_slot::table_pointer)));
    // The new effect's entries follow the last one in use: with 12 in use, its first index is 12.
    s.set_s32(state::first, s.s32(state::in_use));
    // Cleared before any chunk is read; otherwise a file without COMM would appear to have built
    // the previous load's effect, and the refusal would free that one.
    s.set_u32(state::current_effect, 0);
    s.set_u32(state::chunks_seen, 0);
    const int32_t file = kit::engine_file_open(rdram, ctx, location);
    if (file < 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // Two words in guest memory, through which the chunk reader hands back the size and the
    // buffer's address.
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size_word = frame.reserve(4);
    const uint32_t data_word = frame.reserve(4);
    for (;;) {
        const uint32_t tag = kit::engine_file_read_chunk(rdram, ctx, file, size_word, data_word, read_flags);
        if (tag == 0) {
            break;
        }
        const uint32_t data = kit::guest_word(rdram, data_word);
        const uint32_t size = kit::guest_word(rdram, size_word);
        uint32_t reader = 0;
        switch (tag) {
        case comm_tag: reader = qzPxReadComm_offset; break;
        case pdat_tag: reader = qzPxReadPdat_offset; break;
        case phdr_tag: reader = qzPxReadPhdr_offset; break;
        case piid_tag: reader = qzPxReadPiid_offset; break;
        case text_tag: reader = qzPxReadText_offset; break;
        default: break; // any other chunk is passed over
        }
        // Readers get the chunk's buffer and size and answer 0 for a chunk that does not fit or a
        // block that could not be allocated. Both are treated as a refusal of the whole file.
        if (reader != 0 && module.call(rdram, ctx, reader, {data, size}).v0 == 0) {
            refuse(rdram);
        }
        // The buffer goes back whatever the reader answered, so a reader must copy what it wants
        // to keep and may not store the pointer.
        kit::engine_heap_free(rdram, ctx, data);
        // Stops at the first refusal, so no later reader works on an effect that is only half
        // built.
        if (seen(rdram, chunk_seen::refused)) {
            break;
        }
    }
    kit::engine_file_close(rdram, ctx, file);

    const uint32_t effect_address = s.u32(state::current_effect);
    const GuestRecord effect(rdram, effect_address);
    // MENDED: the game trusted the file: a missing 'COMM', a path without its header and
    // keys, or keys too few for the cycle were read past; such a file is refused.
    bool stood = !seen(rdram, chunk_seen::refused) && effect_address != 0;
    // A trail has no key table and is complete after COMM. The checks for a path run in this order
    // because the period, the rate and the key count come from PHDR.
    if (stood && effect.s16(upfx::effect::kind) == upfx::effect::path_kind) {
        stood = seen(rdram, chunk_seen::phdr) && seen(rdram, chunk_seen::pdat) && keys_cover_cycle(rdram, effect);
    }
    if (!stood) {
        // Without an effect nothing was allocated: COMM allocates the effect block before any
        // other.
        if (effect_address != 0) {
            module.call(rdram, ctx, qzPxDiscard_offset, {effect_address});
        }
        kit::return_unsigned(ctx, 0);
        return;
    }
    const auto count = static_cast<uint32_t>(effect.s16(upfx::effect::emitter_count));
    const auto first = static_cast<uint32_t>(s.s32(state::first));
    // Done after the checks and after COMM's reader has set the no-texture values, which would
    // otherwise overwrite the id. With several TEXT chunks the last one counts.
    if (seen(rdram, chunk_seen::text)) {
        // The same id is a sequence or a texture depending on COMM's texture mode: 0 selects the
        // texture key, any other value the sequence key.
        const int32_t k = s.s32(state::texture_mode) != 0 ? upfx::key::sequence : upfx::key::texture;
        for (uint32_t i = 0; i < count; ++i) {
            kit::GuestCall call = set_params_call(rdram, ctx, first + i);
            call.signed_word(k).word(s.u32(state::text_id));
            send(call);
        }
    }
    // This write makes the entries count: with first 12 and 3 emitters it stores 15. Until here
    // UPFX's own variable is unchanged, so a refusal has no count to restore.
    kit::guest_word(rdram, in_use_variable) = first + count;
    kit::return_unsigned(ctx, effect_address);
}

// Builds the effect, its emitters and their table entries, then the trail's or the path's own
// block. A failed allocation returns 0 at once and frees nothing itself; the loader's discard does
// that.
TRELIC_FUNC void qzPxReadComm(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const GuestRecord c(rdram, args.word(0));
    const uint32_t size = args.word(1);
    const GuestRecord s = module.cells(rdram);
    namespace e_ = upfx::effect;
    namespace m_ = upfx::emitter;
    // A second COMM would replace current_effect and leave the first effect without an owner. The
    // size is tested before any field is read.
    if (seen(rdram, chunk_seen::comm) || size < comm::size) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const int32_t mode = c.s32(comm::mode);
    const int32_t count = c.s32(comm::emitter_count);
    // The room left is capacity minus first: with a capacity of 64 and 60 in use, 4 emitters fit
    // and 5 are refused.
    const int32_t first = s.s32(state::first);
    const bool trail = mode == 1;
    const int32_t points = c.s32(comm::trail_points);
    const int32_t sprites = c.s32(comm::particle_count);
    // MENDED: the game took modes past 1 as trails without their point buffers and ran
    // short width buffers over; here only the two kinds, whole, within the table's room.
    if ((mode != 0 && mode != 1) || count < 1 || count > static_cast<int32_t>(state::max_emitters) ||
        count > s.s32(state::capacity) - first ||
        (trail && (points < comm::min_trail_points || points > max_s16 || sprites < 0 || sprites > max_s16))) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    mark(rdram, chunk_seen::comm);
    s.set_s32(state::texture_mode, c.s32(comm::texture_mode));
    const uint32_t effect_address = cleared_block(rdram, ctx, e_::size);
    if (effect_address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const GuestRecord effect(rdram, effect_address);
    // Stored before any further allocation, so that a failure below still leaves the loader an
    // effect to discard.
    s.set_u32(state::current_effect, effect_address);
    effect.set_u16(e_::emitter_count, static_cast<uint16_t>(count));
    // The cells still hold the previous load's emitters. Clearing them first lets qzPxDiscard tell
    // by a 0 which emitters this load has not reached.
    for (int32_t i = 0; i < count; ++i) {
        s.set_u32(state::emitters + 4 * static_cast<uint32_t>(i), 0);
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t emitter = cleared_block(rdram, ctx, m_::size);
        if (emitter == 0) {
            kit::return_unsigned(ctx, 0);
            return;
        }
        s.set_u32(state::emitters + 4 * static_cast<uint32_t>(i), emitter);
        const GuestRecord entry = table_entry(rdram, static_cast<uint32_t>(first + i));
        entry.set_u32(upfx::entry::emitter, emitter);
        entry.set_u32(upfx::entry::effect, effect_address);
        // The entry may hold an old pointer from an unloaded effect. It must be 0 before anything
        // can fail, since discarding passes this field to the heap.
        entry.set_u32(upfx::entry::points, 0);
    }
    effect.set_u16(e_::colour_mode, static_cast<uint16_t>(path_colour_mode));
    effect.set_f32(e_::radius_factor, 1.0f);
    effect.set_u16(e_::orientation, static_cast<uint16_t>(c.u32(comm::orientation)));
    effect.set_u16(e_::presentation, static_cast<uint16_t>(c.u32(comm::presentation)));
    // The stored 16-bit orientation is tested, not the chunk's word, so 0x10000 counts as 0.
    // Orientation 0 ignores the file's length factor and uses 1.
    const double length_factor = effect.u16(e_::orientation) == 0 ? 1.0 : f32_word(c, comm::length_factor);
    effect.set_u32(e_::mode_clear, mode_clear_bits);
    effect.set_u32(e_::mode_set, mode_set_bits);
    const auto index = static_cast<uint32_t>(first);
    if (mode != 0) {
        effect.set_u16(e_::kind, static_cast<uint16_t>(e_::trail));
        effect.set_u32(e_::path, 0);
        effect.set_u32(e_::keys, 0);
        const uint32_t spawn_address = cleared_block(rdram, ctx, upfx::spawn::size);
        if (spawn_address == 0) {
            kit::return_unsigned(ctx, 0);
            return;
        }
        // Linked to the effect before the widths are allocated, so the block is freed even if that
        // allocation fails.
        effect.set_u32(e_::spawn, spawn_address);
        const GuestRecord spawn(rdram, spawn_address);
        effect.set_u16(e_::particle_count, static_cast<uint16_t>(sprites));
        spawn.set_u16(upfx::spawn::point_count, static_cast<uint16_t>(points));
        spawn.set_u32(upfx::spawn::spread, c.u32(comm::spread));
        spawn.set_u16(upfx::spawn::widths_in_use, 4);
        // One 32-bit width per point: 10 points take 40 bytes. The minimum of 4 points guarantees
        // room for the 16 bytes of defaults copied in below.
        const uint32_t widths = cleared_block(rdram, ctx, 4u * static_cast<uint32_t>(points));
        if (widths == 0) {
            kit::return_unsigned(ctx, 0);
            return;
        }
        spawn.set_u32(upfx::spawn::widths, widths);
        kit::engine_copy_memory(rdram, ctx, widths, module.address_of(state::default_widths), 16);
        // Addressed by the first entry's index, which is why the entries are filled in before
        // this. The far distance and scale are sent again for every emitter further down.
        kit::GuestCall call = set_params_call(rdram, ctx, index);
        call.signed_word(upfx::key::width_factor).double_precision(f32_word(c, comm::width_factor));
        call.signed_word(upfx::key::length_factor).double_precision(length_factor);
        call.signed_word(upfx::key::head_colour);
        for (uint32_t k = 0; k < 4; ++k) {
            call.double_precision(f32_word(c, comm::trail_colour + 4 * k));
        }
        call.signed_word(upfx::key::far_distance).double_precision(far_distance);
        call.signed_word(upfx::key::scale);
        for (uint32_t k = 0; k < 3; ++k) {
            call.double_precision(f32_word(c, comm::scale + 4 * k));
        }
        send(call);
    } else {
        effect.set_u16(e_::kind, static_cast<uint16_t>(e_::path_kind));
        // The block stays zeroed until PHDR fills in type, mode, period and key rate.
        const uint32_t path_address = cleared_block(rdram, ctx, upfx::path::size);
        if (path_address == 0) {
            kit::return_unsigned(ctx, 0);
            return;
        }
        effect.set_u32(e_::path, path_address);
        effect.set_u32(e_::spawn, 0);
    }
    {
        kit::GuestCall call = set_params_call(rdram, ctx, index);
        call.signed_word(upfx::key::geometry_scale).double_precision(geometry_scale);
        call.signed_word(upfx::key::fade_out).word(c.u32(comm::fade_out));
        call.signed_word(upfx::key::colour);
        for (uint32_t k = 0; k < 4; ++k) {
            call.double_precision(f32_word(c, comm::colour + 4 * k));
        }
        // Texture and sequence both start as none; the loader sets one of them later if the file
        // had a TEXT chunk.
        call.signed_word(upfx::key::texture).word(static_cast<uint32_t>(upfx::no_texture));
        call.signed_word(upfx::key::sequence).word(0xFF);
        send(call);
    }
    // Every emitter cell is filled by now, since the allocation loop above returns on the first
    // failure.
    for (int32_t i = 0; i < count; ++i) {
        const GuestRecord m(rdram, s.u32(state::emitters + 4 * static_cast<uint32_t>(i)));
        const auto at = static_cast<uint32_t>(first + i);
        m.set_u16(m_::sequence_player, 0xFF);
        // Texture mode 2 gives options 2; modes 0 and 1, like any other value, give 1.
        m.set_u16(m_::sequence_options, s.s32(state::texture_mode) == 2 ? 2 : 1);
        m.set_u16(m_::texture, static_cast<uint16_t>(upfx::no_texture));
        m.set_f32(m_::delay, 0.0f);
        // The float is copied as its bits. A duration of 0 is allowed here, and in a path PHDR
        // replaces it with its period.
        m.set_u32(m_::duration, c.s32(comm::duration_mode) == 1 ? s.u32(state::fixed_duration) : c.u32(comm::duration));
        m.set_u32(m_::start_time, s.u32(state::start_time));
        m.set_u16(m_::state, 0);
        m.set_u16(m_::mirror, 0);
        m.set_u32(m_::draw_hook, 0);
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::identity, {m.field_address(m_::world)});
        // Three zero words are also three floats of 0.0, so no conversion is needed.
        neighbours.call(rdram, ctx, state::vectors, fvec_slot::set, {m.field_address(m_::offset), 0, 0, 0});
        neighbours.call(rdram, ctx, state::vectors, fvec_slot::set, {m.field_address(m_::previous_position), 0, 0, 0});
        kit::GuestCall call = set_params_call(rdram, ctx, at);
        call.signed_word(upfx::key::alpha_factor).double_precision(1.0);
        call.signed_word(upfx::key::hidden).word(0);
        call.signed_word(upfx::key::far_distance).double_precision(far_distance);
        call.signed_word(upfx::key::scale);
        for (uint32_t k = 0; k < 3; ++k) {
            call.double_precision(f32_word(c, comm::scale + 4 * k));
        }
        send(call);
        if (trail) {
            m.set_u16(m_::count2, static_cast<uint16_t>(-1));
            m.set_f32(m_::phase, 0.0f);
            m.set_f32(m_::phase_step, 0.5f);
            kit::GuestCall drift = set_params_call(rdram, ctx, at);
            drift.signed_word(upfx::key::drift);
            for (uint32_t k = 0; k < 3; ++k) {
                drift.double_precision(f32_word(c, comm::drift + 4 * k));
            }
            send(drift);
            // 12 bytes for each trail point, so 10 points take 120 bytes, and every emitter gets a
            // buffer of its own.
            const uint32_t buffer = cleared_block(rdram, ctx, 12u * static_cast<uint32_t>(points));
            if (buffer == 0) {
                kit::return_unsigned(ctx, 0);
                return;
            }
            // The entry holds the buffer's address, and both discarding and unloading free it from
            // there. Buffers of earlier emitters are therefore found when a later allocation
            // fails.
            table_entry(rdram, at).set_u32(upfx::entry::points, buffer);
        }
    }
    kit::return_unsigned(ctx, 1);
}

// Completes a path effect: allocates its key table, fills the path block and gives the emitters
// their point buffers. It needs the effect and the emitter cells that COMM's reader left.
TRELIC_FUNC void qzPxReadPhdr(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const GuestRecord h(rdram, args.word(0));
    const uint32_t size = args.word(1);
    const GuestRecord s = module.cells(rdram);
    const GuestRecord effect(rdram, s.u32(state::current_effect));
    // An empty chunk comes without a buffer: nothing of it is read before its size stood.
    if (size < phdr::size) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // The key count is limited to 0x3FFFFFFF so that its size at 2 bytes per key, at most
    // 0x7FFFFFFE, stays within 32 bits. The limits on the particle count keep it positive when
    // read back as a signed 16-bit value.
    const int32_t keys = h.s32(phdr::key_count);
    const int32_t type = h.s32(phdr::type);
    const int32_t particles = h.s32(phdr::particle_count);
    // MENDED: a header in a trail, a second one, one cut short or one whose counts the
    // records cannot hold was taken as it came.
    if (!seen(rdram, chunk_seen::comm) || seen(rdram, chunk_seen::phdr) ||
        effect.s16(upfx::effect::kind) != upfx::effect::path_kind || keys < 0 || keys > 0x3FFFFFFF ||
        (type != upfx::path::fixed_axes && type != upfx::path::along_motion) || particles < 0 || particles > max_s16) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    mark(rdram, chunk_seen::phdr);
    s.set_s32(state::key_count, keys);
    s.set_s32(state::path_type, type);
    const uint32_t table = cleared_block(rdram, ctx, 2u * static_cast<uint32_t>(keys));
    if (table == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // Stored before the point buffers are allocated, so a failure among them still leaves the
    // table to be freed with the effect.
    effect.set_u32(upfx::effect::keys, table);
    effect.set_u16(upfx::effect::particle_count, static_cast<uint16_t>(particles));
    const GuestRecord path(rdram, effect.u32(upfx::effect::path));
    path.set_u16(upfx::path::type, static_cast<uint16_t>(type));
    path.set_u16(upfx::path::mode, static_cast<uint16_t>(h.u32(phdr::mode)));
    path.set_u32(upfx::path::period, h.u32(phdr::period));
    // The file gives the time per key frame and the path keeps frames per unit of time: 0.25
    // becomes 4. A time of 0 gives infinity, which keys_cover_cycle refuses at the end of the
    // load.
    path.set_f32(upfx::path::key_rate, 1.0f / h.f32(phdr::key_frame_time));
    const int32_t first = s.s32(state::first);
    for (int32_t i = 0; i < effect.s16(upfx::effect::emitter_count); ++i) {
        const GuestRecord m(rdram, s.u32(state::emitters + 4 * static_cast<uint32_t>(i)));
        // An emitter without a duration of its own lasts for one period of the path.
        if (m.f32(upfx::emitter::duration) == 0.0f) {
            m.set_u32(upfx::emitter::duration, h.u32(phdr::period));
        }
        uint32_t points = 0;
        // Paths along the motion need 12 bytes per particle for each emitter; paths with fixed
        // axes keep 0 in the entry.
        if (type == upfx::path::along_motion) {
            points = cleared_block(rdram, ctx, 12u * static_cast<uint32_t>(particles));
            if (points == 0) {
                kit::return_unsigned(ctx, 0);
                return;
            }
        }
        table_entry(rdram, static_cast<uint32_t>(first + i)).set_u32(upfx::entry::points, points);
    }
    kit::return_unsigned(ctx, 1);
}

// Copies the key values into the table that PHDR's reader allocated for them. Bytes beyond the
// counted keys are ignored, and a second PDAT overwrites the first.
TRELIC_FUNC void qzPxReadPdat(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t data = args.word(0);
    const uint32_t size = args.word(1);
    const GuestRecord s = module.cells(rdram);
    // Before a PHDR this cell still holds the previous load's count, so the size means something
    // only once the header has been seen, which the check below tests first.
    const auto bytes = 2u * static_cast<uint32_t>(s.s32(state::key_count));
    // MENDED: keys before their header, or fewer than the header counts, were copied past the chunk.
    if (!seen(rdram, chunk_seen::phdr) || size < bytes) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    mark(rdram, chunk_seen::pdat);
    kit::engine_copy_memory(rdram, ctx, GuestRecord(rdram, s.u32(state::current_effect)).u32(upfx::effect::keys), data,
                            bytes);
    kit::return_unsigned(ctx, 1);
}

// Stores the low 16 bits of the chunk's first word as the effect's id. COMM must have passed,
// because the effect record does not exist before it.
TRELIC_FUNC void qzPxReadPiid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const GuestRecord d(rdram, args.word(0));
    if (!seen(rdram, chunk_seen::comm) || args.word(1) < 4) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    GuestRecord(rdram, module.cells(rdram).u32(state::current_effect))
        .set_u16(upfx::effect::id, static_cast<uint16_t>(d.u32(0)));
    kit::return_unsigned(ctx, 1);
}

// Only notes the id; a later TEXT chunk replaces it, and the loader sends it to the emitters.
TRELIC_FUNC void qzPxReadText(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const GuestRecord d(rdram, args.word(0));
    if (!seen(rdram, chunk_seen::comm) || args.word(1) < 4) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // The texture keys acquire what they name, which no unload gives back: they wait until
    // the whole file stood, so that a refused file leaves the heap as it was.
    module.cells(rdram).set_u32(state::text_id, d.u32(0));
    mark(rdram, chunk_seen::text);
    kit::return_unsigned(ctx, 1);
}

/// Frees what an effect's load allocated: its emitters with their point buffers (whose
/// entries it clears) and its parameter blocks.
void free_effect_blocks(uint8_t* rdram, trelic_context* ctx, const GuestRecord& effect) {
    // Both callers have already freed the emitters and point buffers, which hang from the table
    // entries; what is left here are the blocks the effect itself points to.
    kit::engine_heap_free(rdram, ctx, effect.u32(upfx::effect::path));
    const uint32_t spawn = effect.u32(upfx::effect::spawn);
    if (spawn != 0) {
        // The widths' address lies inside the spawn block, so it must be read and freed before the
        // block goes.
        kit::engine_heap_free(rdram, ctx, GuestRecord(rdram, spawn).u32(upfx::spawn::widths));
        kit::engine_heap_free(rdram, ctx, spawn);
    }
    kit::engine_heap_free(rdram, ctx, effect.u32(upfx::effect::keys));
    // The effect goes last, as the pointers to the other blocks are read from it.
    kit::engine_heap_free(rdram, ctx, effect.address());
}

// Takes apart an effect whose load was refused. It relies on the cells first, table and emitters
// as that load left them, so it fits no other effect; a loaded one goes through qzPxUnload.
TRELIC_FUNC void qzPxDiscard(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord effect(rdram, kit::Arguments(rdram, ctx).word(0));
    const GuestRecord s = module.cells(rdram);
    const auto first = static_cast<uint32_t>(s.s32(state::first));
    for (uint32_t i = 0; i < static_cast<uint32_t>(effect.s16(upfx::effect::emitter_count)); ++i) {
        const uint32_t emitter = s.u32(state::emitters + 4 * i);
        // The load did not get as far as this emitter, so its table entry was not written either
        // and is left alone.
        if (emitter == 0) {
            continue;
        }
        const GuestRecord entry = table_entry(rdram, first + i);
        kit::engine_heap_free(rdram, ctx, entry.u32(upfx::entry::points));
        kit::engine_heap_free(rdram, ctx, emitter);
        // The entry lies past UPFX's count, so no later entries have to move down; clearing it is
        // enough.
        entry.set_u32(upfx::entry::effect, 0);
        entry.set_u32(upfx::entry::emitter, 0);
        entry.set_u32(upfx::entry::points, 0);
    }
    free_effect_blocks(rdram, ctx, effect);
}

// Removes an effect that was fully loaded. Entries are found by their effect pointer and not by a
// remembered index, because unloading other effects moves them. Entries behind the removed ones
// get a lower index.
TRELIC_FUNC void qzPxUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t effect_address = kit::Arguments(rdram, ctx).word(0);
    if (effect_address == 0) {
        return;
    }
    const GuestRecord s = module.cells(rdram);
    const uint32_t in_use_variable = upfx_variable(rdram, upfx_slot::table_in_use);
    // Count and table pointer are read afresh, since the cells may date from an earlier load or
    // unload.
    s.set_s32(state::in_use, kit::guest_s32(rdram, in_use_variable));
    s.set_u32(state::table, kit::guest_word(rdram, upfx_variable(rdram, upfx_slot::table_pointer)));
    int32_t in_use = s.s32(state::in_use);
    for (int32_t i = 0; i < in_use;) {
        const GuestRecord entry = table_entry(rdram, static_cast<uint32_t>(i));
        // The index advances only past entries of other effects. After a removal the next entry
        // has moved into place i and must be tested as well, or an effect with two emitters would
        // lose just one.
        if (entry.u32(upfx::entry::effect) != effect_address) {
            ++i;
            continue;
        }
        kit::engine_heap_free(rdram, ctx, entry.u32(upfx::entry::points));
        kit::engine_heap_free(rdram, ctx, entry.u32(upfx::entry::emitter));
        // With a single entry left there is nothing behind it to move down.
        if (in_use == 1) {
            in_use = 0;
            break;
        }
        --in_use;
        // Closes the gap word by word: removing A from A, B, C leaves B, C and a count of 2. The
        // old last place keeps its words but lies past the count.
        for (int32_t j = i; j < in_use; ++j) {
            const GuestRecord to = table_entry(rdram, static_cast<uint32_t>(j));
            const GuestRecord from = table_entry(rdram, static_cast<uint32_t>(j + 1));
            for (uint32_t w = 0; w < upfx::entry::size; w += 4) {
                to.set_u32(w, from.u32(w));
            }
        }
    }
    s.set_s32(state::in_use, in_use);
    // Written back after the entries have moved, so the published count matches the closed table.
    kit::guest_word(rdram, in_use_variable) = static_cast<uint32_t>(in_use);
    // The effect's address was needed for the comparisons above, and its blocks are freed once no
    // counted entry refers to it.
    free_effect_blocks(rdram, ctx, GuestRecord(rdram, effect_address));
}

} // namespace particle_effect_asset_loading_cpp
