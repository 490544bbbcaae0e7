// The 64-bit engine clock over the count register, and the timers read against it.
#include "game/main_segment/clock.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

using game::kit::guest_f64;
using game::kit::guest_word;

namespace game::main_segment {

namespace {

uint32_t read_count_register(uint8_t* rdram, trelic_context* ctx) {
    return kit::GuestCall(rdram, ctx).call(osGetCount_trelic).v0;
}

} // namespace

// Ids 0 to 2 and 100 to 107 lie in two separate tables; 105 gives high_table + 40. Callers test
// for the 0 that stands for any other id before they touch a record.
uint32_t timer_record(int32_t id) {
    if (id >= 0 && id < timer::low_count) {
        return timer::low_table + timer::record_size * static_cast<uint32_t>(id);
    }
    if (id >= timer::high_first && id < timer::high_first + timer::high_count) {
        return timer::high_table + timer::record_size * static_cast<uint32_t>(id - timer::high_first);
    }
    return 0;
}

void clock_take_count(uint8_t* rdram, uint32_t count) {
    // A wrap is recognised from two readings in a row: 0xF8000000 then 0x00001000 counts as one,
    // 0xE0000000 then 0x00001000 does not. Updates therefore have to come often enough to catch
    // both ends of the range.
    if (guest_word(rdram, clock::last_count) > clock::wrap_from_above && count < clock::wrap_to_below) {
        guest_word(rdram, clock::wraps) += 1;
    }
    // Stored after the comparison, which needs the previous reading.
    guest_word(rdram, clock::last_count) = count;
}

double timer_seconds(uint8_t* rdram, uint32_t record) {
    const uint32_t periods = guest_word(rdram, clock::wraps) - guest_word(rdram, record + timer::record_wraps);
    // Both counts become doubles before they are subtracted, so the difference can be negative.
    // From 0xFFFFFF00 to 0x100 with one wrap it is one period less 0xFFFFFE00 counts, which leaves
    // 0x200.
    const double now = static_cast<double>(guest_word(rdram, clock::last_count));
    const double then = static_cast<double>(guest_word(rdram, record + timer::record_count));
    // now - then goes negative across a wrap; the whole periods make up for it.
    return static_cast<double>(periods) * guest_f64(rdram, clock::seconds_per_period) +
           (now - then) / guest_f64(rdram, clock::count_rate);
}

// Goes through the guest routine, so the clock is updated before the time is taken, unlike with
// timer_seconds.
double elapsed_seconds(uint8_t* rdram, trelic_context* ctx, int32_t timer_id) {
    return kit::GuestCall(rdram, ctx).signed_word(timer_id).call(qzTimerElapsed).f0_double;
}

} // namespace game::main_segment

namespace clock_cpp {

using namespace game::main_segment;

TRELIC_FUNC void qzTimerGet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, timer_record(game::kit::Arguments(rdram, ctx).signed_word(0)));
}

// Starts the clock from the current count with no wraps. The count is stored directly, as there is
// no earlier reading to compare it with. Timer records are left as they are.
TRELIC_FUNC void qzClockInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t count = read_count_register(rdram, ctx);
    guest_word(rdram, clock::last_count) = count;
    guest_word(rdram, clock::wraps) = 0;
}

TRELIC_FUNC void qzClockUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    clock_take_count(rdram, read_count_register(rdram, ctx));
}

TRELIC_FUNC void qzTimerElapsed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t record = timer_record(game::kit::Arguments(rdram, ctx).signed_word(0));
    // An id without a record reports 0.0 and leaves the clock alone.
    if (record == 0) {
        game::kit::return_double(ctx, 0.0);
        return;
    }
    // timer_seconds works from the stored clock, so the clock has to be brought up to date first.
    game::kit::GuestCall(rdram, ctx).call(qzClockUpdate);
    game::kit::return_double(ctx, timer_seconds(rdram, record));
}

TRELIC_FUNC void qzTimerReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t record = timer_record(game::kit::Arguments(rdram, ctx).signed_word(0));
    // The update comes before the copy, so the timer starts from the present count. It happens
    // even when the id has no record.
    game::kit::GuestCall(rdram, ctx).call(qzClockUpdate);
    if (record != 0) {
        // Both words are copied together; a count is only meaningful with the wraps that belong to
        // it.
        guest_word(rdram, record + timer::record_wraps) = guest_word(rdram, clock::wraps);
        guest_word(rdram, record + timer::record_count) = guest_word(rdram, clock::last_count);
    }
}

} // namespace clock_cpp
