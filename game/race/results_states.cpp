// Entering a results state: the start of the results (collect, rank, enter new best times),
// the pages' limits and the count words, the points and standings, and the series
// progression that raises the unlock levels after the last race and opens the pause
// module's end-of-race menus.
#include "game/ai/drivers.h"
#include "game/kit/guest_arguments.h"
#include "game/race/pause.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_states_cpp {

using namespace game::race::results;
using game::kit::guest_put_f32;
using game::kit::guest_put_u16;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace paus_slot = game::race::pause::slot;
namespace rs = results_state;

constexpr float page_limit = 60.0f;
constexpr float finale_limit = 120.0f;
constexpr float series_result_limit = 420.0f;

/// The unlock levels a won series raises, by race class.
struct Unlocks {
    int32_t a, b, c;
};
// One row per race class, so the table's length is tied to class_count. A first place in class 2
// passes 5, 10 and 4 to the raise routine; second and third places use only the first column.
constexpr Unlocks series_won[class_count] = {{3, 6, 2}, {4, 9, 3}, {5, 10, 4}, {6, 11, 4}};
// Ranks count from 0, so a rank below 3 means first, second or third.
constexpr int32_t podium = 3;

// Wraps the guest words that the state changes use. Nothing is cached: each get reads memory again
// and so sees what the called routines have just written.
class Entry {
public:
    Entry(uint8_t* rdram, trelic_context* ctx) : rdram_(rdram), ctx_(ctx), s_(module.cells(rdram)) {}

    int32_t get(uint32_t address) const { return guest_s32(rdram_, address); }
    void set(uint32_t address, int32_t value) const { guest_word(rdram_, address) = u(value); }
    bool progress_changed() const { return guest_s16(rdram_, globals::progress_changed) != 0; }
    void set_progress_changed(uint16_t value) const { guest_put_u16(rdram_, globals::progress_changed, value); }
    bool save_file_chosen() const { return guest_s16(rdram_, globals::save_file_chosen) != 0; }
    bool replaying() const { return guest_s16(rdram_, globals::replay) != 0; }
    void limit(float seconds) const { guest_put_f32(rdram_, globals::state_time_limit, seconds); }
    void open_menu(uint32_t menu) const { neighbours.call(rdram_, ctx_, state::pause_module, paus_slot::open_menu, {menu}); }
    void own(uint32_t offset, std::initializer_list<uint32_t> words = {}) const {
        module.call(rdram_, ctx_, offset, words);
    }

    /// The cars' records from the computer drivers, as names, distances and projected times.
    void collect() const {
        // MENDED: the game called the drivers' table without looking; with no drivers
        // loaded the per-car words are left as they were.
        if (guest_word(rdram_, slot_words::drivers) != 0) {
            // The finishers are sorted into the car results first, and the collecting and the time
            // projection run on them in that order.
            slot_call(rdram_, ctx_, slot_words::drivers, game::ai::drivers::slot::sort_finishers,
                      {module.address_of(state::car_results)});
            own(resu_collectResults_offset);
            own(resu_extrapolateTimes_offset);
        }
    }
    void start() const;
    void award_points() const;
    void series_progression() const;
    void run(int32_t state) const;

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    game::kit::GuestRecord s_;
};

// Returns the place the time took in the track's table; callers treat no_place or above as not
// entered. The time goes through single because it is a float argument.
int32_t insert(uint8_t* rdram, trelic_context* ctx, float time) {
    return static_cast<int32_t>(
        module.call(game::kit::GuestCall(rdram, ctx).single(time), resu_insertTrackRecord_offset).v0);
}

// The results' first step. It ranks the cars, enters new times in the track's table and leaves the
// entry index at the first name to be typed.
void Entry::start() const {
    s_.set_s32(state::entry_index, 0);
    guest_put_f32(rdram_, globals::results_started, 0.0f);
    set_progress_changed(0);
    // During a replay the cars' collected data is kept, but the ranking is still worked out again
    // from it.
    if (!replaying()) {
        collect();
    }
    own(resu_rankByTime_offset);

    const uint32_t record = current_track_record(rdram_, ctx_);
    // A zero in the first byte makes the name empty, ready for typing. A time that took no place
    // is skipped, as its index would lie past the names.
    const auto unnamed = [&](int32_t place) {
        if (place < no_place) {
            game::kit::guest_put_u8(rdram_, record + track_record::names + track_record::name_bytes * u(place), 0);
        }
    };
    if (get(globals::race_kind) == kind::two_timed_cars) {
        const float first = game::kit::guest_f32(rdram_, globals::finish_times);
        const float second = game::kit::guest_f32(rdram_, globals::finish_times + 4);
        int32_t ranks[2];
        // The faster time goes in first, so the slower one cannot push it down after its place was
        // returned. With 60 and 58 seconds, 58 is entered before 60. Equal times enter the first
        // car before the second.
        if (second < first) {
            ranks[1] = insert(rdram_, ctx_, second);
            ranks[0] = insert(rdram_, ctx_, first);
        } else {
            ranks[0] = insert(rdram_, ctx_, first);
            ranks[1] = insert(rdram_, ctx_, second);
        }
        set(globals::new_record_ranks, ranks[0]);
        set(globals::new_record_ranks + 4, ranks[1]);
        // Names are cleared after both insertions, when the two places are final.
        unnamed(ranks[0]);
        unnamed(ranks[1]);
        // Starts at the first car that has a place, or with no entry when neither has one.
        // Read_input later goes from 0 to 1 by the same test.
        s_.set_s32(state::entry_index, ranks[0] < no_place ? 0 : ranks[1] < no_place ? 1 : no_entry);
    } else {
        const float time = game::kit::guest_f32(rdram_, globals::finish_times + 4 * u(get(globals::player_car)));
        const int32_t rank = insert(rdram_, ctx_, time);
        set(globals::new_record_ranks, rank);
        set(globals::new_record_ranks + 4, no_entry);
        // A series race enters the time too but leaves the name at that place as it stands.
        if (get(globals::race_kind) != kind::series) {
            unnamed(rank);
        }
    }
}

// Gives each position's points to the car that finished there: car 4 in first place gets the
// table's first value, written at byte 8. The value is stored and not added, so entering the table
// again does not count the points twice.
void Entry::award_points() const {
    const int32_t count = s_.s32(state::car_count);
    for (int32_t p = 0; p < count; ++p) {
        const uint32_t car = s_.u32(state::finish_order + 4 * u(p));
        guest_put_u16(rdram_, globals::points_this_race + 2 * car, s_.u16(state::points_table + 2 * u(p)));
    }
}

// Chooses what follows the standings. The tests are ordered and the first match returns: save
// offer, pending series, podium after the last race, podium before it, then the rest.
void Entry::series_progression() const {
    if (get(globals::race_kind) != kind::series) {
        open_menu(pause_menu::end_of_race);
        return;
    }
    const int32_t index = guest_s16(rdram_, globals::series_race_index);
    // The race index counts from 0, so a series of 6 races ends at index 5.
    const int32_t last_race = get(globals::series_race_count) - 1;
    const int32_t rank = get(globals::player_rank);
    // The save offer comes only between races. This path does not clear progress_changed, so
    // coming here again with it still set offers the save again. The state is written directly
    // because the menu is already opened here.
    if (progress_changed() && save_file_chosen() && index < last_race) {
        open_menu(pause_menu::save);
        set(globals::results_state, rs::save_menu);
        return;
    }
    if (get(globals::series_pending) != 0) {
        set(globals::series_pending, 0);
        // The pending flag was cleared just before, so this choice is made once: a counter of 0
        // goes to the finale, 1 or more opens the bonus menu.
        if (get(globals::bonus_counter) < 1) {
            set(globals::results_state, rs::finale);
            limit(finale_limit);
        } else {
            open_menu(pause_menu::bonus);
        }
        return;
    }
    if (index == last_race && rank < podium) {
        const int32_t race_class = get(globals::race_class);
        if (rank == 0) {
            // The bounds protect the table lookup. A class outside it raises nothing, yet the
            // champion flag is still set.
            if (race_class >= 0 && race_class < static_cast<int32_t>(class_count)) {
                const Unlocks& raise = series_won[race_class];
                own(resu_raiseUnlocks_offset, {u(raise.a), u(raise.b), u(raise.c), u(get(globals::award_level))});
            }
            s_.set_u8(state::champion_flag, 1);
        } else if (race_class >= 0 && race_class < static_cast<int32_t>(class_count)) {
            const int32_t level = series_won[race_class].a;
            // Second and third place raise level a only, and a level that is already higher is
            // kept.
            if (get(globals::unlock_level_a) < level) {
                set(globals::unlock_level_a, level);
            }
        }
        // With this cleared, the save tests here and in resu_setState no longer match until a
        // state sets it again.
        set_progress_changed(0);
        set(globals::results_state, rs::series_result);
        limit(series_result_limit);
        return;
    }
    if (index < last_race && rank < podium) {
        // The points are 16-bit values, so the car number is doubled into a byte offset: car 3 is
        // at 6.
        const uint32_t car = 2 * u(get(globals::player_car));
        set(globals::player_series_points,
            guest_s16(rdram_, globals::points_this_race + car) + guest_s16(rdram_, globals::points_before + car));
        open_menu(pause_menu::next_race);
        return;
    }
    // A rank of 3 or more comes here after any race of the series: with a bonus counter of 1 the
    // bonus menu opens, with 0 the finale starts.
    if (get(globals::bonus_counter) > 0 && rank >= podium) {
        open_menu(pause_menu::bonus);
    } else {
        set(globals::results_state, rs::finale);
        limit(finale_limit);
    }
}

// The entry actions of one state. The local kind has the namespace's name, but kind::single still
// finds the namespace, because a name before :: is never looked up as a variable.
void Entry::run(int32_t state) const {
    const int32_t kind = get(globals::race_kind);
    switch (state) {
    case rs::start: start(); break;
    case rs::name_entry:
        // Each name starts at the first character with length 0, also when the state is entered
        // again for the second car.
        s_.set_s32(state::entry_cursor, 0);
        s_.set_s32(state::entry_length, 0);
        break;
    case rs::best_times:
        // Reaching the best times marks progress as changed, which is what later leads to the save
        // menu if a save file is chosen.
        set_progress_changed(1);
        limit(page_limit);
        break;
    case rs::summary:
        if (!replaying()) {
            collect();
            own(resu_rankByTime_offset);
        }
        // A single race gets no waiting time. The kinds not named here also keep the limit of 0
        // that resu_setState set.
        if (kind == kind::single) {
            limit(0.0f);
        } else if (kind == kind::series) {
            guest_put_f32(rdram_, globals::state_time, 0.0f);
            limit(page_limit);
            // Clears the run of words from count_shown to count_finished, both included, so these
            // cells must stay next to each other and in this order.
            for (uint32_t word = state::count_shown; word <= state::count_finished; word += 4) {
                s_.set_s32(word, 0);
            }
            // The request comes after the collecting above, since it sets the replay flag that
            // replaying() reads. With the flag already set it does nothing.
            own(resu_requestReplay_offset);
        }
        break;
    case rs::table:
        if (!replaying()) {
            collect();
        }
        // The order is needed: the points are given out by finishing order, and the ranking by
        // points uses them.
        own(resu_rankByTime_offset);
        if (kind == kind::single || kind == kind::series) {
            award_points();
            own(resu_rankByPoints_offset);
        }
        limit(page_limit);
        break;
    case rs::standings:
        if (kind == kind::series) {
            limit(page_limit);
        }
        break;
    case rs::menu: series_progression(); break;
    case rs::finale:
        // A series with bonuses left skips the finale. The state is set to the menu directly, so
        // series_progression does not run for it.
        if (kind == kind::series && get(globals::bonus_counter) > 0) {
            set(globals::results_state, rs::menu);
            open_menu(pause_menu::bonus);
        } else {
            limit(finale_limit);
        }
        break;
    case rs::series_result: limit(series_result_limit); break;
    case rs::save_menu: open_menu(pause_menu::save); break;
    default: break; // 0, 7, 11 and values past 12 have no entry actions
    }
}

// Enters a state: the time and limit are cleared first, so a state whose entry sets no limit of
// its own keeps 0.
TRELIC_FUNC void resu_setState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t n = game::kit::Arguments(rdram, ctx).signed_word(0);
    const Entry entry(rdram, ctx);
    entry.set(globals::results_state, n);
    guest_put_f32(rdram, globals::state_time, 0.0f);
    entry.limit(0.0f);
    // Outside a series, unsaved progress turns the menu into the save menu. A series is left out
    // because series_progression makes its own save test.
    if (n == rs::menu && entry.progress_changed() && entry.save_file_chosen() &&
        entry.get(globals::race_kind) != kind::series) {
        entry.set(globals::results_state, rs::save_menu);
    }
    // The state is read back rather than taken from n, as the lines above may have replaced it.
    entry.run(entry.get(globals::results_state));
}

} // namespace results_states_cpp
