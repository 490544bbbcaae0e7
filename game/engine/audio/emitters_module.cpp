// EMIT's lifecycle: the counts and the audio heap from its engine parameter, the
// neighbours it keeps from the entry to the shutdown, the voice lists and the emitter
// records, and the sound player on that heap; an emitter's record set back to its
// initial values, which is what frees it.
#include <algorithm>
#include <iterator>

#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/engine/audio/emitters_calls.h"
#include "game/kit/four_cc.h"
#include "game/main_segment/clock.h"
#include "qev/translated_function.h"

namespace game::engine::emitters {

namespace {

// Brings the module up, hands out and takes back emitter records, and tears everything down again.
// The entry settles the counts first, since the sizes of the heap, the lists, the records and the
// player all follow from them. A handle is an index into the record array, and a byte in the
// record tells whether it is taken. Freeing stops the voice and then rewrites the record with the
// same routine the entry used to fill it. The shutdown silences the voices while player and
// records still exist, and only then deletes and frees them.
static_assert(std::size(exports) == slot::count);

// Zero stands for "not given", whether the field holds 0 or there is no block at all, so a
// configuration cannot ask for zero emitters, voices or events.
uint16_t or_default(uint16_t value, uint16_t fallback) {
    return value != 0 ? value : fallback;
}

/// The counts and the heap's size and base from the configuration block (defaults without one).
/// MENDED: handles and voice slots are bytes (255 none; 255 velocity words): emitters held to 255, voices to 254.
void take_configuration(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t block = kit::engine_parameter_block(rdram, ctx, config::key);
    s.set_u32(state::configuration, block);
    const kit::GuestRecord c(rdram, block);
    // With no block these readers return 0 without touching memory, which leads to the defaults
    // for the counts and to a heap of the module's own.
    const auto field16 = [&](uint32_t offset) -> uint16_t { return block != 0 ? c.u16(offset) : 0; };
    const auto field32 = [&](uint32_t offset) -> uint32_t { return block != 0 ? c.u32(offset) : 0; };
    s.set_u16(state::emitter_count,
              std::min<uint16_t>(or_default(field16(config::emitter_count), config::default_emitters), max_emitters));
    // The limit keeps the "no slot" byte, voice count + 1, apart from real slots. With 254 voices
    // it is 255; with 255 voices it would wrap to 0 and look like slot 0.
    s.set_u16(state::voice_count,
              std::min<uint16_t>(or_default(field16(config::voice_count), config::default_voices), max_emitters - 1));
    s.set_u16(state::event_count, or_default(field16(config::event_count), config::default_events));
    s.set_u32(state::heap_size, field32(config::heap_size));
    s.set_u32(state::heap_base, field32(config::heap_base));
}

} // namespace

const kit::GuestModule module(kit::four_cc("EMIT"), routines(), code_bytes, exports);

namespace {
// Pairs each neighbour's tag with the cell that keeps it. Calls elsewhere name the neighbour by
// that same cell, for example state::vector_module.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("MATH"), state::math_module},   {kit::four_cc("FVEC"), state::vector_module},
    {kit::four_cc("FMTX"), state::matrix_module}, {kit::four_cc("AMGR"), state::audio_manager},
    {kit::four_cc("AEAR"), state::ear_module},
};
} // namespace

// Has to stay below `module`, which it is built from: objects in one source file are initialised
// in the order of their definitions.
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::emitters

namespace emitters_module_cpp {

using namespace game::engine::emitters;
namespace kit = game::kit;
namespace al = game::audio_library;
namespace main_segment = game::main_segment;

TRELIC_FUNC void qzEmitEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    take_configuration(rdram, ctx);
    const uint32_t voices = voice_count(rdram);
    // A size of 0 means the configuration brought no heap. The module then computes a size from
    // its voices and events, allocates the block itself and records the ownership for the
    // shutdown. With a size given, the base is taken from the configuration as well.
    if (s.u32(state::heap_size) == 0) {
        s.set_u32(state::heap_size, heap_formula::per_voice * voices +
                                        heap_formula::per_event * s.u16(state::event_count) + heap_formula::fixed);
        s.set_u16(state::ownership, static_cast<uint16_t>(s.u16(state::ownership) | owns_heap));
        s.set_u32(state::heap_base, kit::engine_heap_allocate(rdram, ctx, s.u32(state::heap_size)));
    }
    neighbours.acquire_all(rdram, ctx);

    // One block holds three byte lists back to back. With 16 voices it is 48 bytes long, and the
    // lists start at 0, 16 and 32. The first list's address is also the block's, so freeing that
    // one frees all three.
    const uint32_t lists = kit::engine_heap_allocate_aligned(rdram, ctx, 3 * voices, 16);
    kit::engine_fill_memory(rdram, ctx, lists, 0, 3 * voices);
    s.set_u32(state::voice_list, lists);
    s.set_u32(state::slot_owner, lists + voices);
    s.set_u32(state::last_voice_list, lists + 2 * voices);

    const uint32_t count = emitter_count(rdram);
    const uint32_t records = kit::engine_heap_allocate_aligned(rdram, ctx, emitter::size * count, 16);
    kit::engine_fill_memory(rdram, ctx, records, 0, emitter::size * count);
    s.set_u32(state::emitters, records);
    for (uint32_t h = 0; h < count; ++h) {
        // InitRecord derives the "no slot" byte from the voice count, so the counts must be
        // settled before this loop.
        module.call(rdram, ctx, qzEmitInitRecord_offset, {record_address(rdram, h)});
        // This word lies in the module's cells and not in the record, so freeing an emitter does
        // not set it back to 1.
        s.set_s32(state::track_velocity + 4 * h, 1);
    }
    // Zero is a valid handle, so the zero fill above cannot mean "empty" for these two lists, and
    // they are filled again with the byte for none.
    kit::engine_fill_memory(rdram, ctx, s.u32(state::voice_list), no_handle, voices);
    kit::engine_fill_memory(rdram, ctx, s.u32(state::slot_owner), no_handle, voices);
    s.set_s32(state::list_length, 0);

    // The order matters from here on: clearing the heap later would wipe what was allocated in it,
    // and alSndpNew takes its memory from this heap, so alHeapInit must come before it.
    kit::engine_fill_memory(rdram, ctx, s.u32(state::heap_base), 0, s.u32(state::heap_size));
    call_at(rdram, ctx, al::alHeapInit_address,
            {module.address_of(state::heap), s.u32(state::heap_base), s.u32(state::heap_size)});
    const kit::GuestRecord player_config = module.record(rdram, state::player_config);
    // One sound state per voice slot. The bank loader later reads this number back from the player
    // to know how many states to allocate.
    player_config.set_u32(al::al_sound_player_config::max_sounds, voices);
    player_config.set_u32(al::al_sound_player_config::max_events, s.u16(state::event_count));
    player_config.set_u32(al::al_sound_player_config::heap, module.address_of(state::heap));
    sound_player(rdram, ctx, al::alSndpNew_address, {module.address_of(state::player_config)});

    // The timer restarts before it is read, so current_time begins close to zero and not at
    // whatever the timer had reached.
    kit::GuestCall(rdram, ctx).signed_word(update_timer).call(main_segment::qzTimerReset_address);
    const double now =
        kit::GuestCall(rdram, ctx).signed_word(update_timer).call(main_segment::qzTimerElapsed_address).f0_double;
    kit::guest_put_f64(rdram, module.address_of(state::current_time), now);
}

TRELIC_FUNC void qzEmitShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Silencing walks the records and so must come before they are freed below.
    module.call(rdram, ctx, qzEmitSilenceAll_offset);
    sound_player(rdram, ctx, al::alSndpDelete_address);
    // The heap's free ignores a null block (no bank loaded, say).
    for (const uint32_t block : {s.u32(state::sound_ids), s.u32(state::bank_control), s.u32(state::emitters),
                                 s.u32(state::voice_list)}) {
        // The slot owner list and the last voice list are not freed separately, as they lie inside
        // the voice list's block.
        kit::engine_heap_free(rdram, ctx, block);
    }
    // Only a heap the entry allocated is freed; one named by the configuration stays with whoever
    // supplied it. This comes after the player's deletion, because the player's data lies in that
    // heap.
    if ((s.u16(state::ownership) & owns_heap) != 0) {
        kit::engine_heap_free(rdram, ctx, s.u32(state::heap_base));
    }
    neighbours.release_all(rdram, ctx);
}

// Takes the record's address, not a handle. It writes only inside the record and stops nothing, so
// a record with a sounding voice must go through the voice stop first.
TRELIC_FUNC void qzEmitInitRecord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t at = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord e(rdram, at);
    // Clears everything in front of the volume as float words; the bound is the volume's offset,
    // so a field inserted before it is cleared too.
    for (uint32_t k = 0; k < emitter::volume; k += 4) {
        e.set_f32(k, 0.0f);
    }
    e.set_f32(emitter::volume, 1.0f);
    e.set_s32(emitter::priority, 0);
    e.set_u8(emitter::sound, no_sound);
    kit::guest_put_f64(rdram, at + emitter::last_update, -1.0);
    for (uint32_t k = emitter::previous_position; k < emitter::doppler_factor; k += 4) {
        e.set_f32(k, 0.0f);
    }
    // The factors start at 1 because placement multiplies by them; a 0 here would turn the final
    // pitch into 0.
    e.set_f32(emitter::doppler_factor, 1.0f);
    e.set_s32(emitter::play_delay, 0);
    e.set_f32(emitter::near_squared, 0.0f);
    e.set_f32(emitter::far_squared, emitter::initial_far_squared);
    e.set_u32(emitter::flags, 0);
    e.set_f32(emitter::pitch, 1.0f);
    e.set_f32(emitter::pan, 0.0f);
    e.set_f32(emitter::fx_mix, 0.0f);
    e.set_f32(emitter::final_pitch, 1.0f);
    e.set_s32(emitter::voice_state, voice::idle);
    e.set_s32(emitter::final_volume, emitter::initial_final_volume);
    e.set_u8(emitter::voice_slot, no_slot(rdram));
    e.set_u8(emitter::final_pan, centre_pan);
    e.set_u8(emitter::final_fx_mix, 0);
    e.set_u8(emitter::wait_counter, 0);
    e.set_s32(emitter::request, request::none);
    // This byte is what makes the record free: Alloc looks at nothing else.
    e.set_u8(emitter::allocated, 0);
}

TRELIC_FUNC void qzEmitAlloc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t h = 0; h < emitter_count(rdram); ++h) {
        const kit::GuestRecord e(rdram, record_address(rdram, h));
        if (e.u8(emitter::allocated) == 0) {
            e.set_u8(emitter::allocated, 1);
            kit::return_unsigned(ctx, h);
            return;
        }
    }
    // The value for none cannot be mistaken for a handle, since real handles end at 254.
    kit::return_unsigned(ctx, no_handle);
}

TRELIC_FUNC void qzEmitFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (const auto h = named_emitter(rdram, kit::Arguments(rdram, ctx).word(0))) {
        const uint32_t at = record_address(rdram, *h);
        // The voice is stopped first because InitRecord overwrites the voice slot and voice state,
        // and the record would no longer tell which voice it had.
        module.call(rdram, ctx, qzEmitStopVoice_offset, {at});
        module.call(rdram, ctx, qzEmitInitRecord_offset, {at});
    }
}

TRELIC_FUNC void qzEmitStopAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if ((kit::Arguments(rdram, ctx).word(0) & 0xFFu) == 0) {
        return;
    }
    for (uint32_t h = 0; h < emitter_count(rdram); ++h) {
        const kit::GuestRecord e(rdram, record_address(rdram, h));
        if (e.u8(emitter::sound) != no_sound) {
            // The flag is set before the stop, so that the stop routine already finds it in the
            // record. Emitters without a sound are passed over and stay allocated.
            e.set_u32(emitter::flags, e.u32(emitter::flags) | flag::release_when_done);
            module.call(rdram, ctx, qzEmitStop_offset, {h});
        }
    }
}

TRELIC_FUNC void qzEmitSilenceAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t h = 0; h < emitter_count(rdram); ++h) {
        // This routine takes a record address, whereas qzEmitStop above takes a handle. Free
        // records are included, as the taken byte is not looked at.
        module.call(rdram, ctx, qzEmitStopVoice_offset, {record_address(rdram, h)});
    }
    module.cells(rdram).set_s32(state::play_blocked, 1);
}

TRELIC_FUNC void qzEmitNop(uint8_t* rdram, [[maybe_unused]] trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace emitters_module_cpp
