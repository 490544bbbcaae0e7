// The summary page of a series race: the track and class, the race time against the record
// (blinking when it equals it), a count that runs up to its target with a tick, a cue at
// the class's threshold (which sets the bonus counter) and an award at 100, the flag
// message, and the player's rank title. The first A or START after half a second skips the
// count to its end; one after the count has finished ends the state.
#include <bit>

#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_summary_cpp {

using namespace game::race::results;
using game::kit::guest_f32;
using game::kit::guest_s32;
using game::kit::guest_u8;
using game::kit::guest_word;
namespace sndm_slot = game::engine::sound_manager::slot;

// Draws the page for one frame and moves its animations on by one frame's time. A Summary object
// lives for a single call, so whatever must last between frames (the shown count, its timers, the
// blink phases, the sound flags) sits in the state cells behind s_. draw() works down the screen
// by lowering y, and halfway it lets take_button() and then count_up() change the count before it
// reads and prints it. Both can reach the threshold and the award at 100, through the same two
// helpers. The flag message comes after them, because it waits for the shown count to equal the
// target.
constexpr uint32_t text_bytes = 80;
constexpr uint32_t time_bytes = 40;
constexpr uint32_t flag_text_bytes = 76;
constexpr int32_t full_count = 100;
constexpr int32_t max_award_level = 8;
constexpr float skip_delay = 0.5f;
// The blink value runs from +0.25 down past -0.25 and is then set back to +0.25, so the gold text
// is on for a quarter of a second and off for the next.
constexpr float record_blink_half_period = 0.25f;
constexpr float flag_blink_half_period = 0.5f;
constexpr uint32_t tick_sound = 248;
constexpr uint32_t end_sound = 247;
constexpr uint32_t tick_group = 12;
constexpr float end_volume = 0.8f;
constexpr uint32_t full_volume = 0x7FFF;
// Both ends are inclusive, so flags 6 to 23 make 18 counted races.
constexpr uint32_t counted_flags_first = 6;
constexpr uint32_t counted_flags_last = 23;
constexpr int32_t label_x = 60, value_right = 260, title_x = 40, class_right = 280;

class Summary {
public:
    Summary(uint8_t* rdram, trelic_context* ctx) : page_(rdram, ctx), s_(page_.cells()), rdram_(rdram), ctx_(ctx) {}

    void draw() const;

private:
    int32_t global(uint32_t address) const { return guest_s32(rdram_, address); }
    int32_t threshold() const { return s_.s32(state::class_targets + 4 * u(global(globals::race_class))); }
    void own(uint32_t offset) const { module.call(rdram_, ctx_, offset, {}); }
    game::kit::CallResult sound(uint32_t slot, std::initializer_list<uint32_t> words = {}) const {
        return slot_call(rdram_, ctx_, slot_words::sound_manager, slot, words);
    }
    // The result comes back as a float in f0, not as a word.
    float unit_scale() const { return sound(sndm_slot::get_volume_scale_a).f0; }
    /// The bonus counter's value, once the count is at the threshold.
    void reach_threshold() const {
        // Runs on each step at or past the threshold. The counter is set to a value prepared in
        // draw() and not incremented here, so repeated calls leave it the same.
        own(resu_cueThreshold_offset);
        guest_word(rdram_, globals::bonus_counter) = s_.u32(state::bonus_at_threshold);
    }
    void full_count_award() const;
    // Splits a time by truncation, never rounding up: 83.5 gives 83 whole seconds and 50
    // hundredths, so the format receives 1, 23 and 50.
    void time_text(uint32_t buffer, uint32_t format, float t) const {
        const int32_t seconds = game::engine::truncate_to_word(t);
        const int32_t hundredths = game::engine::truncate_to_word((t - static_cast<float>(seconds)) * 100.0f);
        page_.format(buffer, format, {u(seconds / 60), u(seconds % 60), u(hundredths)});
    }
    void take_button() const;
    void count_up() const;
    void draw_flag_message(uint32_t buffer, int32_t& y, int32_t line_step) const;

    // Must stay declared before s_: members are initialised in declaration order, and s_ refers to
    // the cells that page_ returns.
    Page page_;
    const game::kit::GuestRecord& s_;
    uint8_t* rdram_;
    trelic_context* ctx_;
};

// Gives the award at most once for each series race. The race's byte in race_flags is the guard;
// when it is already set, full_count_awarded is left alone too. draw_flag_message() counts bytes
// of the same array, so an award given this frame is already in its sum.
void Summary::full_count_award() const {
    const uint32_t flag = globals::race_flags + u(game::kit::guest_s16(rdram_, globals::series_race_index));
    if (guest_u8(rdram_, flag) != 0) {
        return;
    }
    own(resu_cueFullCount_offset);
    game::kit::guest_put_u8(rdram_, flag, 1);
    guest_word(rdram_, globals::award_level) = s_.u32(state::award_at_full_count);
    // The results update tests this after the table page when it decides whether to offer the save
    // menu.
    game::kit::guest_put_u16(rdram_, globals::progress_changed, 1);
    s_.set_s32(state::full_count_awarded, 1);
}

void Summary::take_button() const {
    const bool pressed = button_pressed(rdram_, ctx_, 0, button::a) || button_pressed(rdram_, ctx_, 0, button::start);
    if (!pressed || !(guest_f32(rdram_, globals::state_time) > skip_delay)) {
        return;
    }
    // The update does not let a press leave this page directly. A limit of 0 makes its test of
    // state time against the limit succeed instead.
    if (s_.s32(state::count_finished) != 0) {
        game::kit::guest_put_f32(rdram_, globals::state_time_limit, 0.0f);
        return;
    }
    // A skip jumps over the steps on which count_up() would have met the threshold and 100, so
    // both are checked here against the target. count_up(), called next, then finds the count
    // complete and handles the closing sounds.
    const int32_t target = global(globals::count_target);
    s_.set_s32(state::count_shown, target);
    if (target >= threshold()) {
        reach_threshold();
    }
    if (target >= full_count) {
        full_count_award();
    }
    s_.set_s32(state::count_finished, 1);
}

// Adds at most one to the count in a frame, when the timer that draw() lowers has fallen below
// zero. Once the count equals the target, it ends the ticking instead.
void Summary::count_up() const {
    const int32_t count = s_.s32(state::count_shown);
    if (count < global(globals::count_target)) {
        if (!(s_.f32(state::tick_timer) < 0.0f)) {
            return;
        }
        s_.set_f32(state::tick_timer, s_.f32(state::tick_period));
        s_.set_s32(state::count_shown, count + 1);
        // From the threshold on, the fast period replaces the one just loaded. With a threshold of
        // 60, the step from 59 to 60 is the first to do so.
        if (count + 1 >= threshold()) {
            reach_threshold();
            s_.set_f32(state::tick_timer, s_.f32(state::tick_period_fast));
        }
        if (count + 1 >= full_count) {
            full_count_award();
        }
        // The flag is cleared on the first step, so the tick sound is started once and not again
        // for each number.
        if (s_.s32(state::tick_sound_pending) != 0) {
            s_.set_s32(state::tick_sound_pending, 0);
            const uint32_t handle = page_.cell_address(state::tick_handle);
            sound(sndm_slot::stop_handle, {handle});
            sound(sndm_slot::init_handle, {handle});
            // Sound arguments travel as words, so the float volume is passed by its bit pattern.
            const float volume = s_.f32(state::tick_volume) * unit_scale();
            sound(sndm_slot::play_handle_persistent, {handle, tick_sound, full_volume, std::bit_cast<uint32_t>(volume)});
        }
    } else if (count > 0) {
        // Repeated on each frame after the count has ended, while the pending flag below keeps the
        // end sound to one start. A target of 0 never gets here, and draw() marks that count as
        // finished.
        sound(sndm_slot::kill_sound, {tick_group});
        if (s_.s32(state::end_sound_pending) != 0) {
            sound(sndm_slot::stop_handle, {page_.cell_address(state::tick_handle)});
            s_.set_s32(state::end_sound_pending, 0);
            const float rate = unit_scale();
            sound(sndm_slot::play_handle, {page_.cell_address(state::end_sound_handle), end_sound, full_volume,
                                           std::bit_cast<uint32_t>(end_volume), std::bit_cast<uint32_t>(rate)});
        }
        s_.set_s32(state::count_finished, 1);
    }
}

// Does nothing when no flags are expected or while the count is still running. y is the caller's,
// and it moves only in frames that show the text.
void Summary::draw_flag_message(uint32_t buffer, int32_t& y, int32_t line_step) const {
    const int32_t expected = global(globals::flags_expected);
    if (expected == 0 || global(globals::count_target) != s_.s32(state::count_shown)) {
        return;
    }
    int32_t raised = 0;
    for (uint32_t i = counted_flags_first; i <= counted_flags_last; ++i) {
        raised += guest_u8(rdram_, globals::race_flags + i) != 0 ? 1 : 0;
    }
    if (raised == expected) {
        own(resu_cueFlagsMatch_offset);
        page_.format(buffer, page_.cell_address(state::flags_match_format), {page_.word(state::flags_match_text)});
    } else {
        own(resu_cueFlagsDiffer_offset);
        page_.format(buffer, page_.cell_address(state::flags_differ_format), {page_.word(state::flags_differ_text)});
    }
    // The phase is tested before it is lowered. It runs from +0.5 to below -0.5, a cycle of about
    // one second, half of it blank.
    float blink = s_.f32(state::flag_message_blink);
    if (blink > 0.0f) {
        page_.select_font(1);
        y -= line_step;
        page_.draw_centred(centre_x, y, 1, orange, buffer);
    }
    blink -= page_.global_f32(globals::frame_time);
    if (blink < -flag_blink_half_period) {
        blink = flag_blink_half_period;
    }
    s_.set_f32(state::flag_message_blink, blink);
}

void Summary::draw() const {
    // The size is the sum of the five reservations below; a change to one of them has to be made
    // here as well.
    game::kit::GuestStackFrame frame(ctx_, 2 * time_format_bytes + time_bytes + text_bytes + flag_text_bytes);
    const uint32_t format_a = frame.reserve(time_format_bytes);
    const uint32_t format_b = frame.reserve(time_format_bytes);
    const uint32_t time_buffer = frame.reserve(time_bytes);
    const uint32_t text = frame.reserve(text_bytes);
    const uint32_t flag_text = frame.reserve(flag_text_bytes);
    page_.copy_time_format(format_a, state::race_time_format);
    page_.copy_time_format(format_b, state::record_time_format);

    if (global(globals::count_target) == 0) {
        s_.set_s32(state::count_finished, 1);
    }
    // Zero means not yet prepared. The value is fixed before the counter changes: a counter of 4
    // stores 5, and later frames write 5 again instead of 6 and 7.
    if (s_.s32(state::bonus_at_threshold) == 0) {
        s_.set_s32(state::bonus_at_threshold, global(globals::bonus_counter) + 1);
    }
    if (s_.s32(state::award_at_full_count) == 0) {
        const int32_t level = global(globals::award_level);
        // Level 7 gives 8, and level 8 stays at 8.
        s_.set_s32(state::award_at_full_count, level < max_award_level ? level + 1 : level);
    }
    page_.draw_frame();

    const int32_t band1 = s_.s32(state::band1_y);
    page_.select_font(0);
    const int32_t h0 = page_.line_height();
    const int32_t s0 = game::engine::truncate_to_word(h0 * game::kit::guest_f64(rdram_, page_.cell_address(state::summary_spacing)));
    page_.draw_centred(centre_x, band1 + band_title_offset - h0 / 2, 0, cyan, page_.word(state::summary_title));
    page_.select_font(1);
    const int32_t s1 = game::engine::truncate_to_word(page_.line_height() * 1.5);

    int32_t y = band1 - s0;
    page_.draw_text(title_x, y, 1, grey, guest_word(rdram_, globals::track_title));
    // Each language takes 16 bytes, four label addresses: language 1 with class 2 reads at byte
    // 24.
    page_.draw_right(class_right, y, 1, grey,
                     s_.u32(state::class_labels + 16 * u(page_.language()) + 4 * u(global(globals::race_class))));

    y -= s0;
    const float race_time = guest_f32(rdram_, globals::finish_times + 4 * u(global(globals::player_car)));
    time_text(time_buffer, format_a, race_time);
    const uint32_t race_label = page_.word(state::race_time_label);
    page_.draw_text(label_x, y, 1, grey, race_label);
    page_.draw_right(value_right, y, 1, grey, time_buffer);
    const uint32_t record = current_track_record(rdram_, ctx_);
    const float record_time = guest_f32(rdram_, record + track_record::times);
    // An exact float comparison works because resu_insertTrackRecord stores the time it is given
    // unchanged.
    if (race_time == record_time) {
        float blink = s_.f32(state::summary_record_blink) - page_.global_f32(globals::frame_time);
        bool shows = blink > 0.0f;
        if (blink < -record_blink_half_period) {
            blink = record_blink_half_period;
            shows = true;
        }
        s_.set_f32(state::summary_record_blink, blink);
        // Gold is drawn over the grey text already in place, so the line alternates between two
        // colours and never vanishes.
        if (shows) {
            page_.draw_text(label_x, y, 1, gold, race_label);
            page_.draw_right(value_right, y, 1, gold, time_buffer);
        }
    }

    y -= s1;
    time_text(time_buffer, format_b, record_time);
    page_.draw_text(label_x, y, 1, gold, page_.word(state::record_label));
    page_.draw_right(value_right, y, 1, gold, time_buffer);

    // Lowered before count_up() tests it.
    s_.set_f32(state::tick_timer, s_.f32(state::tick_timer) - page_.global_f32(globals::frame_time));
    y -= s1;
    take_button();
    count_up();

    // Read after the button and the step, so this frame prints the new number.
    const int32_t count = s_.s32(state::count_shown);
    page_.draw_text(label_x, y, 1, grey, page_.word(state::count_label));
    page_.format(text, page_.cell_address(state::count_format), {u(count)});
    page_.draw_right(value_right, y, 1, count < threshold() ? gold : orange, text);

    y -= s1;
    page_.draw_text(label_x, y, 1, grey, page_.word(state::bonus_label));
    page_.format(text, page_.cell_address(state::bonus_format), {u(global(globals::bonus_counter))});
    page_.draw_right(value_right, y, 1, grey, text);

    // y is lowered only when the award line appears; otherwise the flag message takes its place.
    if (count == full_count && s_.s32(state::full_count_awarded) != 0) {
        y -= s1;
        page_.draw_centred(centre_x, y, 1, orange, page_.word(state::full_count_text));
    }
    draw_flag_message(flag_text, y, s1);

    page_.select_font(0);
    page_.format(text, page_.cell_address(state::rank_title_format),
                 {s_.u32(state::rank_words + 32 * u(page_.language()) + 4 * u(global(globals::player_rank))),
                  page_.word(state::rank_title_second_word)});
    // Measured after font 0 is selected and the text is formatted, since the left edge is worked
    // out from this width.
    const int32_t width = page_.text_width(text);
    const int32_t h = page_.line_height();
    page_.draw_text(centre_x - width / 2, s_.s32(state::band2_y) + band_title_offset - h / 2, 0, cyan, text);
}

TRELIC_FUNC void resu_drawSummaryPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    Summary(rdram, ctx).draw();
}

} // namespace results_summary_cpp
