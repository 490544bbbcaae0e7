// The cars' results: the finishing records the computer-driver module fills, turned into
// names, distances and times per car; a car short of the whole distance gets its time
// projected to it; the finishing order by time and the standings by points.
#include "game/ai/drivers.h"
#include "game/kit/guest_arguments.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_collection_cpp {

using namespace game::race::results;
using game::kit::guest_f32;
using game::kit::guest_put_f32;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_u8;
using game::kit::guest_word;

constexpr uint32_t marked_records = 2; // kind 3 marks only the two timed cars

// Fills the per-car tables that the extrapolation and the ranking by time read, so it has to run
// before them. Records are walked in their own order, but everything is stored under the car index
// each one holds.
TRELIC_FUNC void resu_collectResults(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::car_count);
    const int32_t kind = guest_s32(rdram, globals::race_kind);
    const uint32_t language = guest_word(rdram, globals::language);
    for (int32_t r = 0; r < count; ++r) {
        const game::kit::GuestRecord record = module.record(rdram, state::car_results + car_result::bytes * u(r));
        int32_t i = record.s16(car_result::car);
        // An index at or past the car count becomes 0, so that record writes to car 0's entries;
        // if another record also names car 0, the later one stands.
        if (i >= count) {
            i = 0;
        }
        const uint32_t car = u(i);
        if (kind == kind::two_timed_cars) {
            // Each language has a row of two name words: language 2, car 1 reads the word 20 bytes
            // into the table.
            guest_word(rdram, globals::car_name_texts + 4 * car) = s.u32(state::two_car_names + 8 * language + 4 * car);
        } else {
            // A null name identifies the player's car: it takes the player's name, and its index
            // is kept for the rankings to find the player's rank. Races of two timed cars leave
            // that index as it was.
            const uint32_t name = record.u32(car_result::name);
            guest_word(rdram, globals::car_name_texts + 4 * car) = name != 0 ? name : globals::player_name;
            if (name == 0) {
                guest_word(rdram, globals::player_car) = car;
            }
        }
        // A distance of zero or less is replaced by the whole race distance, which keeps the
        // extrapolation from scaling that car's time.
        const float distance = record.f32(car_result::distance);
        guest_put_f32(rdram, globals::car_distances + 4 * car,
                      distance > 0.0f ? distance : guest_f32(rdram, globals::race_distance));
        const float time = record.f32(car_result::time);
        guest_put_f32(rdram, globals::finish_times + 4 * car, time);
        // The first two records of a two-car race never fall back to the race clock: their time
        // stays as recorded, even at 0, unless the car is marked. Other records without a positive
        // time get the clock.
        if (kind == kind::two_timed_cars && u(r) < marked_records) {
            if (guest_u8(rdram, globals::car_marks + car) != 0) {
                guest_put_f32(rdram, globals::finish_times + 4 * car, s.f32(state::marked_car_time));
            }
        } else if (!(time > 0.0f)) {
            guest_put_f32(rdram, globals::finish_times + 4 * car, guest_f32(rdram, globals::race_clock));
        }
    }
}

// Divides a short car's time by the fraction it covered: 90 seconds for 3000 of 4000 becomes 90 /
// 0.75 = 120. The distances are not updated, so a second run would stretch the times again.
TRELIC_FUNC void resu_extrapolateTimes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t count = module.cells(rdram).s32(state::car_count);
    const float whole = guest_f32(rdram, globals::race_distance);
    for (int32_t i = 0; i < count; ++i) {
        const float covered = guest_f32(rdram, globals::car_distances + 4 * u(i));
        if (covered < whole && whole > 0.0f) {
            const float fraction = covered / whole;
            // A car that covered nothing keeps its time, since there is no pace to project and the
            // division would be by zero.
            if (fraction > 0.0f) {
                const uint32_t time = globals::finish_times + 4 * u(i);
                guest_put_f32(rdram, time, guest_f32(rdram, time) / fraction);
            }
        }
    }
}

// A car's rank is the number of cars ahead of it. On equal times the lower index goes first, so
// tied cars do not share a slot: times 50, 40, 50 give ranks 1, 0, 2.
TRELIC_FUNC void resu_rankByTime(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::car_count);
    const auto time = [&](int32_t car) { return guest_f32(rdram, globals::finish_times + 4 * u(car)); };
    for (int32_t i = 0; i < count; ++i) {
        int32_t rank = 0;
        for (int32_t j = 0; j < count; ++j) {
            if (time(j) < time(i) || (time(j) == time(i) && j < i)) {
                ++rank;
            }
        }
        // The table is indexed by rank and holds the car, the inverse of what the loop works out.
        s.set_s32(state::finish_order + 4 * u(rank), i);
        if (i == guest_s32(rdram, globals::player_car)) {
            guest_word(rdram, globals::player_rank) = u(rank);
        }
    }
}

// Ranks like the ranking by time, but the higher total leads. The totals add this race's points on
// the fly: 10 + 4, 8 + 6 and 9 + 9 give ranks 1, 2, 0. Both rankings write the same player rank,
// so the one run last decides it.
TRELIC_FUNC void resu_rankByPoints(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::car_count);
    const auto total = [&](int32_t car) {
        return guest_s16(rdram, globals::points_before + 2 * u(car)) +
               guest_s16(rdram, globals::points_this_race + 2 * u(car));
    };
    for (int32_t i = 0; i < count; ++i) {
        int32_t rank = 0;
        for (int32_t j = 0; j < count; ++j) {
            if (total(j) > total(i) || (total(j) == total(i) && j < i)) {
                ++rank;
            }
        }
        s.set_s32(state::standings_order + 4 * u(rank), i);
        if (i == guest_s32(rdram, globals::player_car)) {
            guest_word(rdram, globals::player_rank) = u(rank);
        }
    }
}

// Levels only rise: an argument equal to or below the stored level changes nothing, so repeating a
// call is harmless.
TRELIC_FUNC void resu_raiseUnlocks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const auto raise = [&](uint32_t level, int32_t to) {
        if (to > guest_s32(rdram, level)) {
            guest_word(rdram, level) = u(to);
        }
    };
    raise(globals::unlock_level_a, args.signed_word(0));
    // This level is handled apart because a real rise must also clear its notice byte; an equal
    // level leaves the notice alone.
    if (args.signed_word(1) > guest_s32(rdram, globals::unlock_level_b)) {
        game::kit::guest_put_u8(rdram, globals::unlock_b_notice, 0);
        guest_word(rdram, globals::unlock_level_b) = args.word(1);
    }
    raise(globals::unlock_level_c, args.signed_word(2));
    raise(globals::award_level, args.signed_word(3));
}

} // namespace results_collection_cpp
