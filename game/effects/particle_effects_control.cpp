// The effect table's control: attaching the draw pass to a channel, starting an emitter by
// its effect's id (the first idle one, or an idle or the oldest one to steal), placing it,
// restarting and fading it out, the emitter state machine, and the update and draw passes
// that hand every live emitter to its kind.
#include "game/effects/particle_effects_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/engine/render_core/console_float.h"
#include "qev/translated_function.h"

namespace particle_effects_control_cpp {

using namespace game::effects::particle_effects;
namespace kit = game::kit;
using game::engine::truncate_to_word;

/// Resets an emitter by its effect's kind: the trail's chain, or the path's cycles.
void reset_by_kind(uint8_t* rdram, trelic_context* ctx, int32_t index, const kit::GuestRecord& effect) {
    // The test is two-way: a kind other than trail is reset as a path, the same split the draw
    // pass makes.
    const uint32_t reset = effect.s16(effect::kind) == effect::trail ? qzUpfxResetTrail_offset : qzUpfxResetPath_offset;
    module.call(rdram, ctx, reset, {static_cast<uint32_t>(index)});
}

// Looks up the channel's callback list and adds qzUpfxDraw to it by guest address, at the module's
// draw order. The list then calls the draw pass with the channel, which is how that routine learns
// where to draw.
TRELIC_FUNC void qzUpfxAttach(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t list_word = frame.reserve(4);
    // The word starts at a known 0 instead of whatever the guest stack held before the property is
    // read into it.
    kit::guest_word(rdram, list_word) = 0;
    channel_get(rdram, ctx, channel, channel_key::callback_list, list_word);
    neighbours.call(rdram, ctx, state::callbacks, cbck_slot::add,
                    {kit::guest_word(rdram, list_word), module.address_of(qzUpfxDraw_offset), 0,
                     static_cast<uint32_t>(draw_order)});
}

// Returns the index of the entry it started, or -1 when no entry with this id is idle. The index
// is the handle that the placing, restarting and fading routines take.
TRELIC_FUNC void qzUpfxStart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t id = kit::Arguments(rdram, ctx).signed_word(0);
    const kit::GuestRecord s = module.cells(rdram);
    for (int32_t i = 0; i < s.s32(state::in_use); ++i) {
        const EntryRecords r = records_of(rdram, i);
        // The order of the tests matters: a zero effect word marks an empty entry, and its effect
        // and emitter fields must not be read before that is ruled out.
        if (r.entry.u32(entry::effect) == 0 || r.effect.s16(effect::id) != id ||
            r.emitter.s16(emitter::state) != emitter_state::idle) {
            continue;
        }
        r.emitter.set_u16(emitter::state, static_cast<uint16_t>(emitter_state::waiting));
        // The time is copied as a raw 32-bit word, so the float's bits arrive unchanged.
        r.emitter.set_u32(emitter::start_time, s.u32(state::start_time));
        reset_by_kind(rdram, ctx, i, r.effect);
        kit::return_signed(ctx, i);
        return;
    }
    kit::return_signed(ctx, -1);
}

TRELIC_FUNC void qzUpfxStartOrSteal(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t id = kit::Arguments(rdram, ctx).signed_word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // Starting from the threshold instead of zero means that only emitters strictly older than it
    // can be stolen. With a threshold of 2.0 and ages 1.5, 3.0 and 2.5, entry 1 is chosen; on
    // equal ages the earlier entry stays.
    float oldest_age = s.f32(state::steal_age);
    int32_t oldest = -1;
    int32_t idle = -1;
    for (int32_t i = 0; i < s.s32(state::in_use); ++i) {
        const EntryRecords r = records_of(rdram, i);
        if (r.entry.u32(entry::effect) == 0 || r.effect.s16(effect::id) != id) {
            continue;
        }
        if (r.emitter.f32(emitter::age) > oldest_age) {
            oldest_age = r.emitter.f32(emitter::age);
            oldest = i;
        }
        // The scan does not stop here, so the last idle entry wins, where qzUpfxStart takes the
        // first.
        if (r.emitter.s16(emitter::state) == emitter_state::idle) {
            idle = i;
        }
    }
    // An idle entry is preferred even if a busy one is older. With neither, the result stays -1,
    // which the caller receives.
    const int32_t taken = idle >= 0 ? idle : oldest;
    // Neither idle nor old enough: nothing is taken.
    if (taken >= 0) {
        reset_by_kind(rdram, ctx, taken, records_of(rdram, taken).effect);
    }
    kit::return_signed(ctx, taken);
}

TRELIC_FUNC void qzUpfxSetMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t matrix = args.word(1);
    const EntryRecords r = records_of(rdram, args.signed_word(0));
    // The destination comes first: the caller's matrix is copied into the emitter's own world
    // matrix, so it need not outlive the call.
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::copy,
                    {r.emitter.field_address(emitter::world), matrix});
}

TRELIC_FUNC void qzUpfxRestart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = kit::Arguments(rdram, ctx).signed_word(0);
    const EntryRecords r = records_of(rdram, index);
    const int16_t player = r.emitter.s16(emitter::sequence_player);
    // Only an emitter that has a sequence player gets its animation rewound; the rest of the
    // restart applies to both cases.
    if (player != no_player) {
        // Playing on, from frame 0.
        neighbours.call(rdram, ctx, state::sequences, tseq_slot::set, {static_cast<uint32_t>(player), 1, 1, 3, 0, 0});
    }
    // Starting at the present clock makes the age minus the delay, so the emitter waits out its
    // delay again.
    r.emitter.set_u32(emitter::start_time, module.cells(rdram).u32(state::clock));
    reset_by_kind(rdram, ctx, index, r.effect);
    r.emitter.set_u16(emitter::state, static_cast<uint16_t>(emitter_state::waiting));
}

// Fades by moving the start time, so that the next age calculation gives duration - 1 at the
// present clock. With clock 100, duration 5 and delay 2, the start becomes 94 and the age 100 - 94
// - 2 = 4, leaving the one unit over which qzUpfxUpdateState lowers the alpha.
TRELIC_FUNC void qzUpfxFadeOut(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const EntryRecords r = records_of(rdram, kit::Arguments(rdram, ctx).signed_word(0));
    const float clock = module.cells(rdram).f32(state::clock);
    r.emitter.set_f32(emitter::start_time,
                      clock - r.emitter.f32(emitter::duration) + 1.0f - r.emitter.f32(emitter::delay));
}

// Derives the age from the clock and moves the state on from it; returns 1 while the emitter is
// live and 0 while it waits or has ended. The age excludes the delay, so it is negative until the
// delay has passed.
TRELIC_FUNC void qzUpfxUpdateState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const EntryRecords r = records_of(rdram, kit::Arguments(rdram, ctx).signed_word(0));
    const kit::GuestRecord& m = r.emitter;
    const float age = module.cells(rdram).f32(state::clock) - m.f32(emitter::start_time) - m.f32(emitter::delay);
    m.set_f32(emitter::age, age);
    if (age < 0.0f) {
        m.set_u16(emitter::state, static_cast<uint16_t>(emitter_state::waiting));
        kit::return_signed(ctx, 0);
        return;
    }
    const float duration = m.f32(emitter::duration);
    // An age exactly equal to the duration still counts as live.
    if (age > duration) {
        m.set_u16(emitter::state, static_cast<uint16_t>(emitter_state::idle));
        kit::return_signed(ctx, 0);
        return;
    }
    const int16_t current = m.s16(emitter::state);
    // The first live state lasts for one update, then gives way to running. Any state other than
    // these two enters at first live, once the age is in range.
    if (current == emitter_state::first_live) {
        m.set_u16(emitter::state, static_cast<uint16_t>(emitter_state::running));
    } else if (current == emitter_state::running) {
        // Positive only in the last unit of the duration. With duration 5 and age 4.25 it is 0.25,
        // so the alpha is 0.75 * 254 = 190.5, cut to 190; at age 5 it reaches 0. Effects without
        // the fade flag keep 255 to the end.
        const float into_last_unit = age + 1.0f - duration;
        int32_t alpha = 255;
        if (into_last_unit > 0.0f && r.effect.u8(effect::fade_out) != 0) {
            alpha = truncate_to_word((1.0f - into_last_unit) * 254.0f);
        }
        m.set_u16(emitter::fade_alpha, static_cast<uint16_t>(alpha));
    } else {
        m.set_u16(emitter::state, static_cast<uint16_t>(emitter_state::first_live));
    }
    kit::return_signed(ctx, 1);
}

TRELIC_FUNC void qzUpfxUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float dt = kit::Arguments(rdram, ctx).single(0);
    const kit::GuestRecord s = module.cells(rdram);
    // The clock moves before the loop, so all emitters in this pass are aged against the same
    // time.
    s.set_f32(state::clock, s.f32(state::clock) + dt);
    for (int32_t i = 0; i < s.s32(state::in_use); ++i) {
        const kit::GuestRecord e = entry_record(rdram, i);
        if (e.u32(entry::effect) == 0) {
            continue;
        }
        // The state must be settled first: the kind's update runs only for emitters that are live
        // at the new clock.
        if (module.call(rdram, ctx, qzUpfxUpdateState_offset, {static_cast<uint32_t>(i)}).v0 != 1) {
            continue;
        }
        const int16_t kind = kit::GuestRecord(rdram, e.u32(entry::effect)).s16(effect::kind);
        if (kind == effect::trail) {
            module.call(rdram, ctx, qzUpfxUpdateTrail_offset, {static_cast<uint32_t>(i)});
        } else if (kind == effect::path_kind) {
            // The path update also takes the time step, which has to be passed as a float
            // argument, hence the call builder instead of a plain word list.
            module.call(kit::GuestCall(rdram, ctx).word(static_cast<uint32_t>(i)).single(dt), qzUpfxUpdatePath_offset);
        }
    }
}

TRELIC_FUNC void qzUpfxDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // Leaving before the push keeps the render-state stack balanced.
    if (s.s32(state::suppressed) != 0) {
        return;
    }
    neighbours.call(rdram, ctx, state::render_state, stat_slot::push);
    kit::GuestStackFrame frame(ctx, 8);
    // Two adjacent floats hold the caller's fog pair for the whole loop, while both fog values are
    // set to zero for drawing.
    const uint32_t fog = frame.reserve(8);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::get_fog, {fog, fog + 4});
    neighbours.call(kit::GuestCall(rdram, ctx).single(0.0f).single(0.0f), state::render_state, stat_slot::set_fog);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::begin_frame);
    for (int32_t i = 0; i < s.s32(state::in_use); ++i) {
        const kit::GuestRecord e = entry_record(rdram, i);
        if (e.u32(entry::effect) == 0) {
            continue;
        }
        const EntryRecords r = records_of(rdram, i);
        // Waiting for a positive state keeps emitters that are not live out of the pass; the last
        // test goes by effect id, not by kind.
        if (r.emitter.s16(emitter::state) <= 0 || r.emitter.s16(emitter::hidden) != 0 ||
            r.effect.s16(effect::id) == effect::never_drawn) {
            continue;
        }
        const uint32_t draw =
            r.effect.s16(effect::kind) == effect::trail ? qzUpfxDrawTrail_offset : qzUpfxDrawPath_offset;
        module.call(rdram, ctx, draw, {static_cast<uint32_t>(i), channel});
    }
    // The saved pair is put back before the pop, undoing the set-up in reverse order.
    neighbours.call(
        kit::GuestCall(rdram, ctx).single(kit::guest_f32(rdram, fog)).single(kit::guest_f32(rdram, fog + 4)),
        state::render_state, stat_slot::set_fog);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::pop);
}

TRELIC_FUNC void qzUpfxSetTrailSpread(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const EntryRecords r = records_of(rdram, args.signed_word(0));
    // The value goes into the spawn data, not the emitter, so it affects every entry whose effect
    // points to the same record. The word is stored unconverted.
    kit::GuestRecord(rdram, r.effect.u32(effect::spawn)).set_u32(spawn::spread, args.word(1));
}

TRELIC_FUNC void qzUpfxSetTrailWidths(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const EntryRecords r = records_of(rdram, args.signed_word(0));
    const kit::GuestRecord spawn_data(rdram, r.effect.u32(effect::spawn));
    const int32_t n = args.signed_word(2);
    const int32_t points = spawn_data.s16(spawn::point_count);
    // Only the word is stored and no widths are copied, so the caller's array must stay valid
    // while the trail uses it.
    spawn_data.set_u32(spawn::widths, args.word(1));
    // The count is capped at the trail's points: with 6 points, 10 widths are stored as 6 and 4
    // stay 4.
    spawn_data.set_u16(spawn::widths_in_use, static_cast<uint16_t>(n < points ? n : points));
}

} // namespace particle_effects_control_cpp
