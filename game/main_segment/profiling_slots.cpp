// Registering profiling sections, timing them with start and stop, and pausing them.
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/profiling.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

using game::kit::guest_f64;
using game::kit::guest_put_f64;
using game::kit::guest_word;

namespace game::main_segment {

// Slots lie 48 bytes apart: slot 2 is at 0x8002D210 and slot 39 at 0x8002D900. The table ends at
// 0x8002D930, which is the nesting word, so the upper bound keeps slot writes off it. Callers test
// for the 0 result before touching a record.
uint32_t profiling_slot(int32_t slot) {
    // MENDED: numbers outside 0..39 name no slot; qzProfAdd's -1 for a full table reached the nesting word.
    if (slot < 0 || slot >= profiling::slot_count) {
        return 0;
    }
    return profiling::slots + profiling::slot_size * static_cast<uint32_t>(slot);
}

} // namespace game::main_segment

namespace profiling_slots_cpp {

using namespace game::main_segment;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

int32_t profiling_mode(uint8_t* rdram) {
    return static_cast<int32_t>(guest_word(rdram, profiling::mode));
}

double slot_f64(uint8_t* rdram, uint32_t slot, uint32_t field) {
    return guest_f64(rdram, slot + field);
}

void set_slot_f64(uint8_t* rdram, uint32_t slot, uint32_t field, double value) {
    guest_put_f64(rdram, slot + field, value);
}

} // namespace

// Takes the lowest slot whose active byte is 0. Names are not compared, so registering one name
// twice uses two slots. Only the active byte and the name are written; the timing fields stay as
// qzProfResetSlot or earlier use left them.
TRELIC_FUNC void qzProfAdd(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t name = game::kit::Arguments(rdram, ctx).word(0);
    for (int32_t index = 0; index < profiling::slot_count; ++index) {
        const GuestRecord slot(rdram, profiling_slot(index));
        if (slot.u8(profiling::active) == 0) {
            slot.set_u8(profiling::active, 1);
            slot.set_u32(profiling::name, name);
            game::kit::return_signed(ctx, index);
            return;
        }
    }
    // With the table full the caller gets -1, which the other routines accept and ignore through
    // profiling_slot.
    game::kit::return_signed(ctx, -1);
}

TRELIC_FUNC void qzProfStart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = profiling_slot(game::kit::Arguments(rdram, ctx).signed_word(0));
    const int32_t mode = profiling_mode(rdram);
    if (address == 0 || mode == 0) {
        return;
    }
    const GuestRecord slot(rdram, address);
    // A paused slot keeps its start time, and the interrupt mask is left alone.
    if (slot.u8(profiling::paused) != 0) {
        return;
    }
    // A slot started by number without qzProfAdd is claimed here, so a later registration does not
    // take it.
    slot.set_u8(profiling::active, 1);
    if (mode == profiling::masked_mode) {
        // The saved-mask word tells whether this is the outermost start, and it is shared by all
        // slots. If slot A starts and then slot B, A saves the mask with nesting 0 and B raises
        // nesting to 1. The first stop lowers it to 0 and the second restores the mask, whichever
        // slot each one names.
        if (guest_word(rdram, profiling::saved_mask) == profiling::nothing_saved) {
            guest_word(rdram, profiling::saved_mask) =
                GuestCall(rdram, ctx).signed_word(profiling::all_masked).call(osSetIntMask_trelic).v0;
            guest_word(rdram, profiling::nesting) = 0;
        } else {
            guest_word(rdram, profiling::nesting) += 1;
        }
    }
    // The clock is read after masking, so the cost of masking stays out of the run. Starting a
    // slot that is already running overwrites its start time and drops the time so far.
    set_slot_f64(rdram, address, profiling::start, elapsed_seconds(rdram, ctx, timer::profiling));
}

TRELIC_FUNC void qzProfStop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = profiling_slot(game::kit::Arguments(rdram, ctx).signed_word(0));
    if (address == 0 || profiling_mode(rdram) == 0) {
        return;
    }
    // Read before the mask is restored, so interrupts let in by the restore do not lengthen the
    // run.
    const double now = elapsed_seconds(rdram, ctx, timer::profiling);
    // In mode 1 nothing is ever saved and the nesting stays 0, so this does nothing there.
    if (static_cast<int32_t>(guest_word(rdram, profiling::nesting)) < 1) {
        const uint32_t saved = guest_word(rdram, profiling::saved_mask);
        if (saved != profiling::nothing_saved) {
            GuestCall(rdram, ctx).word(saved).call(osSetIntMask_trelic);
            guest_word(rdram, profiling::saved_mask) = profiling::nothing_saved;
        }
    } else {
        guest_word(rdram, profiling::nesting) -= 1;
    }
    const GuestRecord slot(rdram, address);
    const double started = slot_f64(rdram, address, profiling::start);
    // QUIRK: the mask nesting above is unwound even for a paused slot, which then times nothing.
    if (slot.u8(profiling::paused) != 0 || started == profiling::not_running) {
        return;
    }
    const double duration = now - started;
    // Marking the slot idle makes a second stop without a new start record nothing.
    set_slot_f64(rdram, address, profiling::start, profiling::not_running);
    set_slot_f64(rdram, address, profiling::last, duration);
    slot.set_s32(profiling::count, slot.s32(profiling::count) + 1);
    set_slot_f64(rdram, address, profiling::total, slot_f64(rdram, address, profiling::total) + duration);
}

TRELIC_FUNC void qzProfAddCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Works in every mode and leaves the total alone, so it shifts the average. The addition is on
    // unsigned words and wraps, so an argument of 0xFFFFFFFF lowers the count by one.
    if (const uint32_t address = profiling_slot(args.signed_word(0))) {
        const GuestRecord slot(rdram, address);
        slot.set_u32(profiling::count, slot.u32(profiling::count) + args.word(1));
    }
}

TRELIC_FUNC void qzProfPause(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = profiling_slot(args.signed_word(0));
    // Only the low byte decides: 0x100 becomes 0 and resumes the slot.
    const auto pause = static_cast<uint8_t>(args.word(1));
    if (address == 0) {
        return;
    }
    const GuestRecord slot(rdram, address);
    // An idle slot has no run to correct, so only the flag changes; while it is set, qzProfStart
    // ignores the slot.
    if (slot_f64(rdram, address, profiling::start) == profiling::not_running) {
        slot.set_u8(profiling::paused, pause);
        return;
    }
    if (pause != 0) {
        // A repeated pause keeps the first pause time, so the whole interruption is left out on
        // resume.
        if (slot.u8(profiling::paused) == 0) {
            set_slot_f64(rdram, address, profiling::pause_start, elapsed_seconds(rdram, ctx, timer::profiling));
        }
        slot.set_u8(profiling::paused, pause);
        return;
    }
    if (slot.u8(profiling::paused) != 0) {
        // Moving the start forward leaves the paused time out of the run.
        const double paused_for =
            elapsed_seconds(rdram, ctx, timer::profiling) - slot_f64(rdram, address, profiling::pause_start);
        // For a run started at 2.0, paused at 3.0 and resumed at 3.5, the start becomes 2.5; a
        // stop at 4.0 then records 1.5 seconds.
        set_slot_f64(rdram, address, profiling::start, slot_f64(rdram, address, profiling::start) + paused_for);
    }
    slot.set_u8(profiling::paused, 0);
}

TRELIC_FUNC void qzProfPauseAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t pause = game::kit::Arguments(rdram, ctx).word(0);
    // Unregistered slots are flagged too, so a section first used during the pause is not timed
    // until it is resumed.
    for (int32_t slot = 0; slot < profiling::slot_count; ++slot) {
        GuestCall(rdram, ctx).signed_word(slot).word(pause).call(qzProfPause);
    }
}

// Does nothing and sets no result, but it has a fixed guest address in the function table, so the
// routine must stay defined.
TRELIC_FUNC void qzStubArg(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void qzNop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace profiling_slots_cpp
