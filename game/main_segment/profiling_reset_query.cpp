// Reading a profiling slot's figures, and clearing slots.
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/profiling.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace profiling_reset_query_cpp {

using game::kit::guest_f64;
using game::kit::guest_put_f64;
using game::kit::guest_word;

using namespace game::main_segment;
using game::kit::GuestCall;

namespace {

// The zero defaults are the answer for a slot number outside the table, so a query still fills its
// out addresses.
struct SlotFigures {
    double last = 0.0;
    double total = 0.0;
    int32_t count = 0;
};

// The figures are copied out before the query writes anything, so all answers in one call come
// from the same moment.
SlotFigures read_figures(uint8_t* rdram, uint32_t address) {
    // A number that names no slot answers like a slot that never ran.
    if (address == 0) {
        return {};
    }
    return {guest_f64(rdram, address + profiling::last), guest_f64(rdram, address + profiling::total),
            game::kit::GuestRecord(rdram, address).s32(profiling::count)};
}

} // namespace

TRELIC_FUNC void qzProfQuery(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const SlotFigures figures = read_figures(rdram, profiling_slot(args.signed_word(0)));
    // Pairs of (key, out address) follow the slot as consecutive argument words.
    for (int index = 1;; index += 2) {
        const uint32_t key = args.word(index);
        // The key is unsigned, so this one test ends the list on 0 and on anything above 4.
        // Callers must supply such an ending key, since nothing else bounds the loop.
        if (key < profiling::query_average || key > profiling::query_count) {
            return;
        }
        const uint32_t out = args.word(index + 1);
        switch (key) {
        case profiling::query_average:
            // The zero check avoids dividing by zero for a slot with no runs. With a total of 0.6
            // over 3 runs the answer is 0.2. Counts added through qzProfAddCount also enter the
            // divisor.
            guest_put_f64(rdram, out, figures.count == 0 ? 0.0 : figures.total / static_cast<double>(figures.count));
            break;
        case profiling::query_total:
            guest_put_f64(rdram, out, figures.total);
            break;
        case profiling::query_last:
            guest_put_f64(rdram, out, figures.last);
            break;
        case profiling::query_count:
            // This answer is one 32-bit word, while the other three keys write an 8-byte double,
            // so the out address must have room to match its key.
            guest_word(rdram, out) = static_cast<uint32_t>(figures.count);
            break;
        }
    }
}

// Clearing the active byte also gives up the registration: qzProfAdd may hand the same number to
// another section afterwards.
TRELIC_FUNC void qzProfResetSlot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = profiling_slot(game::kit::Arguments(rdram, ctx).signed_word(0));
    if (address == 0) {
        return;
    }
    const game::kit::GuestRecord slot(rdram, address);
    guest_put_f64(rdram, address + profiling::last, 0.0);
    // Idle is -1 and not 0, because qzProfStop would take 0.0 for a real start time and record a
    // run.
    guest_put_f64(rdram, address + profiling::start, profiling::not_running);
    guest_put_f64(rdram, address + profiling::pause_start, 0.0);
    guest_put_f64(rdram, address + profiling::total, 0.0);
    slot.set_u32(profiling::name, 0);
    slot.set_s32(profiling::count, 0);
    slot.set_u8(profiling::paused, 0);
    slot.set_u8(profiling::active, 0);
}

TRELIC_FUNC void qzProfResetSlotWrapper(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    GuestCall(rdram, ctx).word(game::kit::Arguments(rdram, ctx).word(0)).call(qzProfResetSlot);
}

TRELIC_FUNC void qzProfReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t saved = guest_word(rdram, profiling::saved_mask);
    // A masked start may still be open here. Its mask is put back first, because the slots cleared
    // below will no longer show that a run was under way.
    if (saved != profiling::nothing_saved) {
        GuestCall(rdram, ctx).word(saved).call(osSetIntMask_trelic);
        guest_word(rdram, profiling::saved_mask) = profiling::nothing_saved;
        guest_word(rdram, profiling::nesting) = 0;
    }
    for (int32_t slot = 0; slot < profiling::slot_count; ++slot) {
        GuestCall(rdram, ctx).signed_word(slot).call(qzProfResetSlot);
    }
    // The timer comes last, when no slot holds a start time taken from it.
    GuestCall(rdram, ctx).signed_word(timer::profiling).call(qzTimerReset);
}

} // namespace profiling_reset_query_cpp
