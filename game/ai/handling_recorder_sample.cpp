// The recorder's frame: one sample of the first car's forward speed, its rate of change
// and its turning rate sorted into the tables, and the car's position added to the line
// once it has moved far enough across the ground; holding throttle and brake together
// dumps the curves and the line once per press.
#include <bit>
#include <cmath>

#include "game/ai/handling_recorder.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace handling_recorder_sample_cpp {

using namespace game::ai::handling_recorder;
namespace kit = game::kit;
namespace tdta_slot = game::tracks::track_data::slot;

namespace {

/// Only steps across the ground count: z is the world's up axis.
constexpr float least_step = 10.0f;
// Turning samples are |yaw rate / speed| times this: a yaw rate of 0.5 at speed 50 is 0.01, stored
// as 10.
constexpr float turning_value_scale = 1000.0f;

// Call arguments travel as 32-bit words, so a float goes as its raw bits and airc_accumulate casts
// it back; a plain numeric conversion would lose the fraction.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

void accumulate(uint8_t* rdram, trelic_context* ctx, uint32_t table_cell, float key, float value) {
    module.call(rdram, ctx, airc_accumulate_offset, {module.address_of(table_cell), bits(key), bits(value)});
}

// One wheel with a non-zero flag is enough to keep the frame out of all three tables; the line is
// still recorded.
bool wheels_clear(uint8_t* rdram, uint32_t d) {
    for (uint32_t k = 0; k < motion::wheels; ++k) {
        if (kit::guest_u16(rdram, d + motion::wheel_flag + motion::wheel_stride * k) != 0) {
            return false;
        }
    }
    return true;
}

float wheel_mean(uint8_t* rdram, uint32_t d) {
    float sum = 0.0f;
    for (uint32_t k = 0; k < motion::wheels; ++k) {
        sum += kit::guest_f32(rdram, d + motion::wheel_value + motion::wheel_stride * k);
    }
    return 0.25f * sum;
}

} // namespace

// Takes the first car's race entry. The straight-line and turning tests are independent of each
// other, and a frame that passes neither still offers its position to the line.
TRELIC_FUNC void airc_sample(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t e = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t d = kit::guest_word(rdram, e + entry::motion);
    const kit::GuestRecord m(rdram, d);
    const float speed = m.f32(motion::forward_speed);
    const float previous = s.f32(state::previous_speed);
    // Stored before the early return below, so the first frame after a dump press measures its
    // change over one frame and not over the whole press.
    s.set_f32(state::previous_speed, speed);
    // From 30 to 30.5 in 0.05 s is a rate of 10. The previous speed starts at zero, so the first
    // call measures from standstill.
    const float rate = (speed - previous) / kit::guest_f32(rdram, main_data::frame_time);
    const bool throttle = kit::guest_word(rdram, e + entry::throttle) != 0;
    const bool brake = kit::guest_word(rdram, e + entry::brake) != 0;
    if (throttle && brake) {
        // The latch lets only the first frame of a press dump. While both pedals stay down, later
        // frames return here without sampling or recording; releasing either one clears the latch
        // below.
        if (s.s32(state::dump_latch) == 0) {
            module.call(rdram, ctx, airc_dump_offset, {});
            s.set_s32(state::dump_latch, 1);
        }
        return;
    }
    s.set_s32(state::dump_latch, 0);
    const bool clear = wheels_clear(rdram, d);
    const float mean = wheel_mean(rdram, d);
    const float steering = std::fabs(kit::guest_f32(rdram, e + entry::steering));
    const float grip = m.f32(motion::grip);

    // Near-zero steering, enough grip and clear wheels leave the pedals as the main cause of the
    // speed change. A frame that passes with neither pedal held adds nothing.
    if (steering < s.f32(state::straight_steering_limit) && grip > s.f32(state::straight_least_grip) && clear &&
        std::fabs(rate) > s.f32(state::least_rate)) {
        const bool backward = m.f32(motion::backward) < 0.0f;
        // Braking while rolling backward speeds the car up: it goes to the throttle table.
        if (throttle) {
            if (backward) {
                accumulate(rdram, ctx, state::brake_table, speed, -rate);
            } else {
                accumulate(rdram, ctx, state::throttle_table, speed, rate);
            }
        } else if (brake) {
            if (backward) {
                accumulate(rdram, ctx, state::throttle_table, speed, rate);
            } else {
                // The brake table holds deceleration as a positive number: slowing from 30 to 29
                // in 0.05 s is a rate of -20, added as 20.
                accumulate(rdram, ctx, state::brake_table, speed, -rate);
            }
        }
    }
    // The two f64 limits are compared in double, so the floats are widened first. The strict speed
    // test also keeps a zero speed out of the division below, as long as its limit is not
    // negative.
    if (steering > s.f32(state::turning_least_steering) &&
        static_cast<double>(mean) > kit::guest_f64(rdram, s.address() + state::turning_least_wheel_mean) && clear &&
        grip > s.f32(state::turning_least_grip) &&
        static_cast<double>(std::fabs(speed)) > kit::guest_f64(rdram, s.address() + state::turning_least_speed)) {
        // The absolute value puts left and right turns into the same buckets.
        accumulate(rdram, ctx, state::turning_table, speed,
                   std::fabs(m.f32(motion::yaw_rate) / speed) * turning_value_scale);
    }
    module.call(rdram, ctx, airc_recordPosition_offset, {d + motion::position});
}

// Appends one position and grows the block as soon as it is full, so a successful call leaves room
// for the next sample. Samples, count and capacity must stay in step, since the next write address
// comes from them.
TRELIC_FUNC void airc_recordPosition(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t p = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::sample_count);
    const int32_t capacity = s.s32(state::capacity);
    const uint32_t block = s.u32(state::samples);
    // The first position has no predecessor to measure from and is taken as it is.
    if (count > 0) {
        const uint32_t last = block + static_cast<uint32_t>(count - 1) * sample_bytes;
        // Each axis is tested alone against the last recorded sample, not the last frame, so slow
        // movement adds up until it counts. A step of 8 in x and 8 in y is skipped although it is
        // about 11.3 long; 10.5 in x alone is kept.
        if (std::fabs(kit::guest_f32(rdram, p) - kit::guest_f32(rdram, last)) <= least_step &&
            std::fabs(kit::guest_f32(rdram, p + 4) - kit::guest_f32(rdram, last + 4)) <= least_step) {
            return;
        }
    }
    // MENDED: a block that could not be had (at the entry or when growing) was written
    // past its end; the line stops where its room does and keeps what it has.
    if (block == 0 || count >= capacity) {
        return;
    }
    const uint32_t at = block + static_cast<uint32_t>(count) * sample_bytes;
    for (uint32_t k = 0; k < sample_bytes; k += 4) {
        kit::guest_word(rdram, at + k) = kit::guest_word(rdram, p + k);
    }
    const int32_t recorded = count + 1;
    s.set_s32(state::sample_count, recorded);
    // With the first block this happens at sample 500: the new block holds 1000 samples, 12000
    // bytes.
    if (capacity != recorded) {
        return;
    }
    const int32_t grown = capacity + capacity_step;
    const uint32_t larger = kit::engine_heap_allocate(rdram, ctx, static_cast<uint32_t>(grown) * sample_bytes);
    // The full block stays in place with its old capacity, so later calls stop at the room check
    // and growth is not tried again.
    if (larger == 0) {
        return;
    }
    // The copy must come before the free, and the cells switch to the new block only once it holds
    // the whole line.
    kit::engine_copy_memory(rdram, ctx, larger, block, static_cast<uint32_t>(recorded) * sample_bytes);
    kit::engine_heap_free(rdram, ctx, block);
    s.set_u32(state::samples, larger);
    s.set_s32(state::capacity, grown);
}

// Builds the three curves in a stack frame of 3 x 164 bytes, so they last only until this returns.
// The tables are read but not cleared: a later dump covers the earlier samples as well.
TRELIC_FUNC void airc_dump(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestStackFrame frame(ctx, 3 * curve::bytes);
    const uint32_t tables[] = {state::throttle_table, state::brake_table, state::turning_table};
    const uint32_t labels[] = {state::throttle_label, state::brake_label, state::turning_label};
    uint32_t curves[3];
    for (uint32_t k = 0; k < 3; ++k) {
        curves[k] = frame.reserve(curve::bytes);
        module.call(rdram, ctx, airc_tableToCurve_offset, {curves[k], module.address_of(tables[k])});
    }
    for (uint32_t k = 0; k < 3; ++k) {
        module.call(rdram, ctx, airc_listCurve_offset, {module.address_of(labels[k]), curves[k]});
    }
    if (kit::guest_word(rdram, main_data::track_data) != 0) {
        // The block's address is passed while the cells keep it, so after a dump the recorder goes
        // on appending to the same line.
        kit::call_module_slot(rdram, ctx, main_data::track_data, tdta_slot::store_recorded_path,
                              {static_cast<uint32_t>(s.s32(state::sample_count)), s.u32(state::samples)});
    } else {
        module.call(rdram, ctx, airc_noTrackData_offset, {});
    }
}

TRELIC_FUNC void airc_noTrackData(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace handling_recorder_sample_cpp
