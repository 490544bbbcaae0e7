#include "boot_e2e_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <list>
#include <span>
#include <string>
#include <vector>

#include "qev/app/port_main.h"
#include "game/binding/port_replacements.h"
#include "boot_e2e_attract_observers.h"
#include "boot_e2e_controls_play.h"
#include "boot_e2e_course.h"
#include "boot_e2e_launcher_play.h"
#include "boot_e2e_route.h"
#include "boot_e2e_selection_pad.h"
#include "boot_e2e_trace.h"
#include "environment_value.h"
#include "first_picture_ucode.h"
#include "game/ai/drivers.h"
#include "game/battle/battle.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/ears.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/math/fixed_matrices.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/car/car_audio.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/controller.h"
#include "game/engine/math/curves.h"
#include "game/front_end/screen_layout.h"
#include "game/front_end/selection.h"
#include "game/race/pause.h"
#include "game/race/race.h"
#include "game/race/results.h"
#include "game/race/results_calls.h"
#include "game/sections/program_modules.h"
#include "boot_e2e_stand_in.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/boot.h"
#include "game/sections/game_sections.h"
#include "synthetic_rom/image_game_entry.h"
#include "synthetic_rom/image_microcode.h"
#include "synthetic_rom/synthetic_image.h"
#include "synthetic_rom/track_files.h"
#include "trelic/game_status.h"

extern char** environ;

namespace boot_e2e {
namespace boot_e2e_program {
namespace {

/// Long enough for a loaded machine; the scenario itself closes the window much sooner.
constexpr const char* quit_fallback_ms = "45000";
constexpr unsigned hang_limit_seconds = 150;
/// A run through the launcher also imports seven files and waits on each; the controls
/// run's player takes as many steps.
constexpr const char* launcher_quit_fallback_ms = "120000";
constexpr unsigned launcher_hang_limit_seconds = 240;
/// The selection pages' steps wait on three film rolls of the whole program on lavapipe, many
/// frames each: on a loaded machine they need longer still (the child's own limit is 300 s).
constexpr const char* selection_quit_fallback_ms = "260000";
constexpr unsigned selection_hang_limit_seconds = 280;
/// A run that goes on into the race races three laps too, a minute and a half of the game's
/// time, which a loaded machine's slower frames stretch further: its fallback is the longest
/// the program takes (QEV_TEST_QUIT_AFTER_MS refuses more than ten minutes, and a refused
/// value leaves the run without one).
constexpr const char* race_quit_fallback_ms = "600000";
constexpr unsigned race_hang_limit_seconds = 660;
constexpr auto race_child_limit = std::chrono::minutes(12);
using game::kit::guest_word;
using game::main_segment::boot::boot_block_words;

/// The sentinels in one list: the cleared ones, then the kept one.
constexpr std::array<uint32_t, 5> sentinel_addresses = {cleared_sentinels[0], cleared_sentinels[1],
                                                        cleared_sentinels[2], cleared_sentinels[3], kept_sentinel};

nlohmann::json read_words(uint8_t* rdram, std::span<const uint32_t> addresses) {
    nlohmann::json words = nlohmann::json::array();
    for (const uint32_t address : addresses) {
        words.push_back({{"address", address}, {"value", guest_word(rdram, address)}});
    }
    return words;
}

/// The game entry's start callback: runs after the boot copy, before the boot stub.
void place_bss_sentinels(uint8_t* rdram, trelic_context*) {
    const nlohmann::json boot_copied = read_words(rdram, sentinel_addresses);
    for (const uint32_t address : sentinel_addresses) {
        guest_word(rdram, address) = sentinel_value;
    }
    trace().add("sentinels_placed", {{"boot_copied", boot_copied}});
}

/// OSContPad: the buttons, then the stick, then the error byte.
constexpr uint32_t pad_button_offset = 0;
constexpr uint32_t pad_error_offset = 4;

/// ProgramRun::race_runs of this run, its folder, and the race module's phase its frames last left.
bool race_runs = false;
std::filesystem::path run_folder;
int32_t race_phase = 0;

} // namespace

// Observers at the idle and main threads' entries: they note what the threads were
// started with (or what their end left) and go on into the game's own routine.
TRELIC_FUNC void boot_e2e_observe_idle_thread(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t boot_block = game::kit::Arguments(rdram, ctx).word(0);
    std::vector<uint32_t> words(boot_block_words);
    for (uint32_t k = 0; k < boot_block_words; ++k) {
        words[k] = guest_word(rdram, boot_block + 4 * k);
    }
    trace().add(
        "idle_thread_started",
        {{"argument", boot_block}, {"boot_block", words}, {"sentinels", read_words(rdram, sentinel_addresses)}});
    qzIdleThread(rdram, ctx);
}

TRELIC_FUNC void boot_e2e_observe_main_thread(uint8_t* rdram, trelic_context* ctx) {
    trace().add("main_thread_started", {{"argument", game::kit::Arguments(rdram, ctx).word(0)}});
    qzMainThread(rdram, ctx);
    trace().add("main_returned");
    close_window("qzMain returned");
}

namespace {
/// The scripted route's stick while it steers (the race live and not paused), -1 to 1.
std::atomic<bool> route_steering{false};
std::atomic<float> route_stick{0.0f};
/// The stick's reach in the pad's raw units, as the game's controller reads a full turn.
constexpr float route_stick_range = 80.0f;
} // namespace

/// Observer of the game's controller poll in a run with the selection pages' pad: it tells
/// the pad what the game read in port 0, once the poll has read it.
TRELIC_FUNC void boot_e2e_observe_controller_poll(uint8_t* rdram, trelic_context* ctx) {
    qzContUpdate(rdram, ctx);
    namespace controller = game::engine::controller;
    const game::kit::GuestRecord port0 = controller::module.record(rdram, controller::state::pads);
    // A port that did not answer keeps its last record: nothing was read.
    if (port0.u8(pad_error_offset) == 0) {
        note_selection_pad_poll(port0.u16(pad_button_offset));
    }
    // The scripted route's stick goes into port 0's state the way the game's own replays put
    // theirs, through the controller module's raw-input routine: the virtual pad's axis reaches
    // the game only when the program's main thread pumps SDL's events, which a loaded machine
    // delays by many frames, too late for a driver. The buttons stay the virtual pad's.
    if (route_steering.load()) {
        const game::kit::GuestRecord state = controller::module.record(rdram, controller::state::port_states);
        const int32_t x = static_cast<int32_t>(std::lround(route_stick.load() * route_stick_range));
        controller::module.call(rdram, ctx, controller::qzContSetRaw_offset,
                                {0, state.u16(controller::port_state::prev_buttons),
                                 state.u16(controller::port_state::buttons), static_cast<uint32_t>(x),
                                 static_cast<uint32_t>(static_cast<int32_t>(state.s8(controller::port_state::raw_y)))});
    }
}

/// Observer of the selection module's run start in a run with the selection pages' pad: once
/// the game has requested its race, the trace gets what the request leaves for the race (the
/// requested state, the players, each player's car and the track), race_requested_file(folder)
/// is left for the parent to wait on, and the run ends there, unless it is to go on into the race.
TRELIC_FUNC void boot_e2e_observe_start_race(uint8_t* rdram, trelic_context* ctx) {
    slct_startRace(rdram, ctx);
    namespace globals = game::front_end::selection::globals;
    nlohmann::json cars = nlohmann::json::array();
    for (uint32_t p = 0; p < 2; ++p) {
        const uint32_t entry = globals::player_entries + globals::player_entry_bytes * p;
        cars.push_back({{"car", game::kit::guest_s16(rdram, entry + globals::car_choice)},
                        {"variant", game::kit::guest_s16(rdram, entry + globals::car_variant)}});
    }
    trace().add("race_requested", {{"requested_game_state", game::kit::guest_s32(rdram, globals::requested_game_state)},
                                   {"players", game::kit::guest_s32(rdram, globals::players)},
                                   {"player_entries", cars},
                                   {"current_track", game::kit::guest_s32(rdram, globals::current_track)},
                                   {"game_mode", game::kit::guest_s32(rdram, globals::game_mode)}});
    std::ofstream{race_requested_file(run_folder)};
    if (!race_runs) {
        close_window("the game requested a race");
    }
}

/// Observer of the opponents page's update in a run with the selection pages' pad: each change
/// of the mode word it steps (the race's number of computer cars) is traced and leaves the
/// file game_mode_file(folder, mode), and the A that opens the next page leaves
/// opponents_chosen_file(folder), for the parent to wait on.
TRELIC_FUNC void boot_e2e_observe_choose_mode(uint8_t* rdram, trelic_context* ctx) {
    namespace slct = game::front_end::selection;
    const int32_t before = game::kit::guest_s32(rdram, slct::globals::game_mode);
    const auto current_page = [&] { return slct::module.cells(rdram).u32(slct::state::current_page); };
    const uint32_t page = current_page();
    slct_chooseModeByStep(rdram, ctx);
    const int32_t mode = game::kit::guest_s32(rdram, slct::globals::game_mode);
    if (mode != before) {
        trace().add("game_mode", {{"from", before}, {"to", mode}});
        std::ofstream{game_mode_file(run_folder, mode)};
    }
    if (current_page() != page) {
        trace().add("opponents_chosen", {{"game_mode", mode}});
        std::ofstream{opponents_chosen_file(run_folder)};
    }
}

/// The current track's best times as they stand: each place's name and time.
nlohmann::json current_best_times(uint8_t* rdram, trelic_context* ctx) {
    namespace resu = game::race::results;
    nlohmann::json places = nlohmann::json::array();
    const uint32_t record = resu::current_track_record(rdram, ctx);
    for (uint32_t place = 0; place < resu::track_record::places; ++place) {
        const uint32_t name = record + resu::track_record::names + resu::track_record::name_bytes * place;
        std::string text;
        for (uint32_t k = 0; k < resu::track_record::name_bytes && game::kit::guest_u8(rdram, name + k) != 0; ++k) {
            text.push_back(static_cast<char>(game::kit::guest_u8(rdram, name + k)));
        }
        places.push_back(
            {{"name", text}, {"time", game::kit::guest_f32(rdram, record + resu::track_record::times + 4 * place)}});
    }
    return places;
}

/// The results the race module runs once the race is over: each change of their state, with
/// the current track's best times as they stand (the names typed and the times entered), and
/// the name entry's length as each letter is typed, each leaving a file for the parent to wait
/// on; and the pause module's pak message, which says when the save has been written.
void observe_results(uint8_t* rdram, trelic_context* ctx) {
    namespace resu = game::race::results;
    namespace paus = game::race::pause;
    static int32_t last_state = 0;
    static int32_t last_length = 0;
    static int16_t last_message = 0;
    const auto best_times = [&] { return current_best_times(rdram, ctx); };
    const int32_t state = game::kit::guest_s32(rdram, resu::globals::results_state);
    if (state != last_state) {
        last_state = state;
        trace().add("results_state", {{"state", state}, {"best_times", best_times()}});
        std::ofstream{results_state_file(run_folder, state)};
    }
    const int32_t length = resu::module.cells(rdram).s32(resu::state::entry_length);
    if (state == resu::results_state::name_entry && length != last_length) {
        last_length = length;
        trace().add("name_typed", {{"length", length}, {"best_times", best_times()}});
        std::ofstream{name_length_file(run_folder, length)};
    }
    const int16_t message = game::kit::guest_s16(rdram, paus::globals::pak_message);
    if (message != last_message) {
        last_message = message;
        trace().add("pak_message", {{"message", message}, {"results_state", state}});
        std::ofstream{pak_message_file(run_folder, message)};
    }
}

/// Observer of the race module's frame in a run that goes on into the race: each phase the
/// race enters (intro, ready, countdown, racing, finished) is traced once it is entered, with
/// the players, the computer cars and the track's best times as they stand, and leaves the
/// file race_phase_file(folder, phase) for the parent to wait on.
TRELIC_FUNC void boot_e2e_observe_race_update(uint8_t* rdram, trelic_context* ctx) {
    race_update(rdram, ctx);
    namespace race = game::race::race;
    namespace player = game::vehicle::player::record;
    const game::kit::GuestRecord cells = race::module.cells(rdram);
    const int32_t phase = cells.s32(race::state::phase);
    // The player's view: its viewport and where its camera stands.
    const auto view_of = [&](uint32_t view) {
        if (view == 0) {
            return nlohmann::json();
        }
        const game::kit::GuestRecord v(rdram, view);
        nlohmann::json matrix = nlohmann::json::array();
        for (uint32_t k = 0; k < 16; ++k) {
            matrix.push_back(v.f32(race::player_view::matrix + 4 * k));
        }
        return nlohmann::json{{"viewport", {v.s16(race::player_view::x0), v.s16(race::player_view::x1),
                                            v.s16(race::player_view::y0), v.s16(race::player_view::y1)}},
                              {"matrix", matrix}};
    };
    // What each player of the race is: a computer driver or not, where its car is, how far
    // along the course, its lap, its finishing place and time.
    const auto players = [&] {
        nlohmann::json list = nlohmann::json::array();
        const int32_t count = cells.s32(race::state::player_table + race::player_table::count);
        for (int32_t p = 0; p < count && p < static_cast<int32_t>(race::player_table::capacity); ++p) {
            const uint32_t record = cells.u32(race::state::player_table + 4 * static_cast<uint32_t>(p));
            const game::kit::GuestRecord r(rdram, record);
            const uint32_t motion = r.u32(player::motion);
            nlohmann::json at = nlohmann::json::array();
            for (uint32_t k = 0; motion != 0 && k < 3; ++k) {
                at.push_back(game::kit::guest_f32(rdram, motion + game::vehicle::car_motion::car::position + 4 * k));
            }
            list.push_back({{"driver", r.u32(race::player_record::driver) != 0},
                            {"position", at},
                            {"progress", motion != 0 ? game::kit::guest_f32(rdram, motion + race::motion_record::progress)
                                                     : 0.0f},
                            {"lap", r.s32(player::lap)},
                            {"place", r.s32(player::finish_position)},
                            {"time", game::kit::guest_f64(rdram, record + player::race_time)},
                            {"throttle", r.s32(player::throttle)},
                            {"knocked_out", r.u8(player::knocked_out)},
                            {"finish_shown", r.s32(race::player_record::finish_shown)},
                            {"view", view_of(r.u32(race::player_record::view))}});
        }
        return list;
    };
    // The pause: each change of it, with the race's phase as it stands.
    static int16_t last_paused = 0;
    const int16_t paused = game::kit::guest_s16(rdram, race::globals::paused);
    if (paused != last_paused) {
        last_paused = paused;
        trace().add("race_paused", {{"paused", paused}, {"phase", phase}});
        std::ofstream{race_pause_file(run_folder, paused)};
    }
    // Once racing, the first player's car driven a car's length from where the race went live.
    static bool moved = false;
    static std::array<float, 3> live_at{};
    const uint32_t first = cells.u32(race::state::player_table);
    const uint32_t first_motion = first != 0 ? game::kit::guest_word(rdram, first + race::player_record::motion) : 0;
    const auto first_at = [&] {
        std::array<float, 3> at{};
        for (uint32_t k = 0; first_motion != 0 && k < 3; ++k) {
            at[k] = game::kit::guest_f32(rdram, first_motion + game::vehicle::car_motion::car::position + 4 * k);
        }
        return at;
    };
    if (phase == race::phase::racing && race_phase != race::phase::racing) {
        live_at = first_at();
    } else if (phase == race::phase::racing && !moved) {
        const std::array<float, 3> at = first_at();
        if (std::hypot(at[0] - live_at[0], at[1] - live_at[1]) > moved_distance) {
            moved = true;
            trace().add("player_moved", {{"from", live_at}, {"to", at}, {"players", players()}});
            std::ofstream{player_moved_file(run_folder)};
        }
    }
    // While racing, a few times a second: the first player's high engine voice as the emitters
    // hold it (its sound, pitch and volume) and the audio manager's frame count, so that the
    // parent can find the same moment in the audio capture; and each lap the player completes.
    // The count starts again at each pause change: in the first frames after the pause the
    // voice its frames silenced has not been raised again yet.
    static int32_t laps_done = 0;
    static int32_t racing_frames = 0;
    if (paused != 0) {
        racing_frames = 0;
    }
    if (phase == race::phase::racing && paused == 0 && first != 0) {
        namespace caud = game::car::car_audio;
        namespace emit = game::engine::emitters;
        const float progress = game::kit::guest_f32(rdram, first_motion + race::motion_record::progress);
        const int32_t laps = static_cast<int32_t>(progress / course_lap_length());
        if (laps > laps_done) {
            laps_done = laps;
            trace().add("lap_completed", {{"laps", laps}, {"players", players()}});
            std::ofstream{lap_completed_file(run_folder, laps)};
        }
        const uint32_t sound = game::kit::guest_word(rdram, first + player::car_audio);
        if (++racing_frames % engine_trace_interval == 0 && sound != 0) {
            const uint32_t voice = game::kit::guest_u8(rdram, sound + caud::object::engine_high_voice + 1);
            const uint32_t sounds = game::kit::guest_word(rdram, sound + caud::object::engine_sound);
            const game::kit::GuestRecord e(rdram, emit::module.record(rdram, 0).u32(emit::state::emitters) +
                                                      emit::emitter::size * voice);
            trace().add("engine_heard",
                        {{"audio_frames", game::engine::audio_manager::module.cells(rdram).u32(
                                              game::engine::audio_manager::state::frame_counter)},
                         {"voice", voice},
                         {"sound", sounds != 0 ? game::kit::guest_s16(rdram, sounds + caud::engine_sounds::high_sound) : -1},
                         {"final_pitch", e.f32(emit::emitter::final_pitch)},
                         {"final_volume", e.s32(emit::emitter::final_volume)}});
        }
    }
    // The scripted route steers the first player while the race is live and not paused (the
    // controller poll puts its stick in); the pad's own stick stands straight, so that it moves
    // no menu.
    if (phase == race::phase::racing && paused == 0 && first_motion != 0) {
        static const std::vector<synthetic_rom::track::Vec3> course =
            synthetic_rom::track::course_points(synthetic_rom::track::synthetic_course());
        const std::array<float, 3> at = first_at();
        const uint32_t forward = first_motion + game::vehicle::car_motion::car::transform + 0x10;
        route_stick = route_steer(course, at[0], at[1], game::kit::guest_f32(rdram, forward),
                                  game::kit::guest_f32(rdram, forward + 4));
        route_steering = true;
    } else {
        route_steering = false;
    }
    observe_results(rdram, ctx);
    if (phase != race_phase) {
        race_phase = phase;
        trace().add("race_phase", {{"phase", phase},
                                   {"best_times", current_best_times(rdram, ctx)},
                                   {"opponent_count",
                                    game::kit::guest_s32(rdram, game::ai::drivers::game_settings::requested_drivers)},
                                   {"players", players()},
                                   {"opponents", driver_positions(rdram, race::slot_words::drivers)}});
        std::ofstream{race_phase_file(run_folder, phase)};
    }
}

/// Observer of the selection module's battle request in a run with the selection pages' pad:
/// the trace gets what the request leaves for the battle, battle_requested_file(folder) is left
/// for the parent to wait on, and the run goes on into it.
TRELIC_FUNC void boot_e2e_observe_request_battle(uint8_t* rdram, trelic_context* ctx) {
    slct_requestState6(rdram, ctx);
    namespace globals = game::front_end::selection::globals;
    namespace batl = game::battle::battle;
    trace().add("battle_requested",
                {{"requested_game_state", game::kit::guest_s32(rdram, globals::requested_game_state)},
                 {"players", game::kit::guest_s32(rdram, globals::players)},
                 {"current_track", game::kit::guest_s32(rdram, globals::current_track)},
                 {"time_limit", game::kit::guest_s32(rdram, batl::globals::options + batl::options::time_limit)}});
    std::ofstream{battle_requested_file(run_folder)};
}

/// Observer of the battle module's frame in a run with the selection pages' pad: the trace
/// notes the first frame and every change of the battle's phase, with the winner, the clock,
/// each player's letters and the win statistics as the change leaves them.
TRELIC_FUNC void boot_e2e_observe_battle_update(uint8_t* rdram, trelic_context* ctx) {
    namespace batl = game::battle::battle;
    static bool seen = false;
    static int32_t last_phase = batl::phase::running;
    batl_update(rdram, ctx);
    const game::kit::GuestRecord state(rdram, batl::module.address_of(batl::state::battle));
    const int32_t phase = state.s32(batl::battle_state::phase);
    // The pause stands the battle still: each change of it is noted too.
    static int16_t last_frozen = 0;
    const int16_t frozen = game::kit::guest_s16(rdram, batl::globals::replay);
    if (frozen != last_frozen) {
        trace().add("battle_frozen", {{"replay", frozen}, {"elapsed", state.f32(batl::battle_state::elapsed)}});
        last_frozen = frozen;
    }
    if (seen && phase == last_phase) {
        return;
    }
    const int32_t players = state.s32(batl::battle_state::player_count);
    nlohmann::json scores = nlohmann::json::array();
    nlohmann::json wins = nlohmann::json::array();
    nlohmann::json positions = nlohmann::json::array();
    for (int32_t p = 0; p < players && p < static_cast<int32_t>(batl::max_players); ++p) {
        const uint32_t record = batl::battle_state::players + static_cast<uint32_t>(p) * batl::player::bytes;
        scores.push_back(state.s32(record + batl::player::score));
        wins.push_back(game::kit::guest_s32(rdram, batl::globals::battle_wins + 4 * static_cast<uint32_t>(p)));
        const uint32_t object = state.u32(record + batl::player::object);
        const uint32_t motion = object != 0 ? game::kit::guest_word(rdram, object + batl::player_object::motion) : 0;
        nlohmann::json at = nlohmann::json::array();
        for (uint32_t k = 0; motion != 0 && k < 3; ++k) {
            at.push_back(game::kit::guest_f32(rdram, motion + game::vehicle::car_motion::car::position + 4 * k));
        }
        positions.push_back(at);
    }
    trace().add(seen ? "battle_phase" : "battle_running",
                {{"phase", phase},
                 {"winner", state.s32(batl::battle_state::winner)},
                 {"elapsed", state.f32(batl::battle_state::elapsed)},
                 {"players", players},
                 {"current_track", game::kit::guest_s32(rdram, batl::globals::current_track)},
                 {"letter_spawns", state.s32(batl::battle_state::letter_spawn_count)},
                 {"scores", scores},
                 {"battle_wins", wins},
                 {"positions", positions}});
    seen = true;
    last_phase = phase;
}

/// Observer of the selection module's run start at full black in a run with the selection
/// pages' pad: the trace gets the state it requests.
TRELIC_FUNC void boot_e2e_observe_run_start(uint8_t* rdram, trelic_context* ctx) {
    slct_setIntroState(rdram, ctx);
    namespace globals = game::front_end::selection::globals;
    trace().add("run_start_requested",
                {{"requested_game_state", game::kit::guest_s32(rdram, globals::requested_game_state)},
                 {"intro_sequence", game::kit::guest_u8(rdram, globals::intro_sequence)},
                 {"current_track", game::kit::guest_s32(rdram, globals::current_track)}});
}

/// Observer of the music module's song choice in a run that listens: the song is traced.
TRELIC_FUNC void boot_e2e_observe_music_song(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t index = game::kit::Arguments(rdram, ctx).word(0);
    qzMidiSetSong(rdram, ctx);
    trace().add("music_song_set", {{"index", index}});
}

/// Observer of the music module's play in a run that listens: each start is traced with the
/// audio manager's frame count.
TRELIC_FUNC void boot_e2e_observe_music_play(uint8_t* rdram, trelic_context* ctx) {
    qzMidiPlay(rdram, ctx);
    trace().add("music_played", {{"audio_frame", game::engine::audio_manager::module.cells(rdram).u32(
                                                     game::engine::audio_manager::state::frame_counter)}});
}

/// Observer of the audio manager's frame in a run that listens: the stereo samples handed to
/// the output so far (each frame hands over the one before it), which is where the capture
/// stands; once listen_file is there, the next listened_frames frames' stretch is traced and
/// heard_file left. Only the audio manager's thread runs it.
TRELIC_FUNC void boot_e2e_observe_audio_frame(uint8_t* rdram, trelic_context* ctx) {
    namespace amgr = game::engine::audio_manager;
    static uint64_t handed = 0;
    static int64_t listened_from = -1;
    static uint32_t frames = 0;
    const uint32_t last = game::kit::Arguments(rdram, ctx).word(1);
    qzAudioMgrFrame(rdram, ctx);
    if (last != 0) {
        handed += game::kit::GuestRecord(rdram, last).u16(amgr::info::sample_count);
    }
    if (frames >= listened_frames) {
        return;
    }
    if (listened_from < 0) {
        std::error_code ignored;
        if (std::filesystem::exists(listen_file(run_folder), ignored)) {
            listened_from = static_cast<int64_t>(handed);
        }
        return;
    }
    if (last != 0 && ++frames == listened_frames) {
        trace().add("music_heard", {{"first_sample", listened_from},
                                    {"samples", static_cast<int64_t>(handed) - listened_from},
                                    {"audio_frame", amgr::module.cells(rdram).u32(amgr::state::frame_counter)}});
        std::ofstream{heard_file(run_folder)};
    }
}

namespace {

/// The modules of the run: the stand-ins, and the program's own translated modules the
/// music and moving-sound scenarios play through (the audio manager, the music module,
/// the callback lists the manager takes, the ears, the emitters and their maths).
std::vector<const game::kit::GuestModule*> run_modules() {
    if (stand_in::scenario().whole_program) {
        const std::span<const game::kit::GuestModule* const> program = game::sections::program_modules();
        return {program.begin(), program.end()};
    }
    const std::span<const game::kit::GuestModule* const> stand_ins = stand_in_modules();
    std::vector<const game::kit::GuestModule*> modules(stand_ins.begin(), stand_ins.end());
    modules.insert(modules.end(), {&game::engine::callback_lists::module, &game::engine::audio_manager::module,
                                   &game::engine::music_player::module, &game::engine::scalar_math::module,
                                   &game::engine::vectors::module, &game::engine::float_matrices::module,
                                   &game::engine::fixed_matrices::module, &game::engine::ears::module,
                                   &game::engine::emitters::module, &game::engine::curves::module,
                                   &game::front_end::screen_layout::module, &game::engine::sound_manager::module,
                                   &game::car::car_audio::module});
    return modules;
}

/// The port's replacements of module routines as the program binds them, in a run of the
/// program's own modules; the stand-ins keep their routines.
std::vector<game::sections::ModulePlacedFunction> run_module_replacements(
    std::span<const game::kit::GuestModule* const> modules) {
    if (!stand_in::scenario().whole_program) {
        return {};
    }
    return game::binding::bind_module_replacements(modules);
}

/// The game's section table as the program binds it (the port's replacements in the main
/// segment and in the modules), with the observers in place of the two thread entries and,
/// for the selection pages' pad, of the controller poll, the opponents page's update and the
/// selection module's run start (and, for a run that goes on into the race, of the race
/// module's frame).
class ObservedSections {
public:
    ObservedSections(bool observe_controller_poll, bool observe_race, bool observe_audio)
        : modules_(run_modules()), module_replacements_(run_module_replacements(modules_)),
          sections_(modules_, game::binding::bind_port_replacements(), module_replacements_) {
        const trelic::overlays::CodeSectionTable table = sections_.sections();
        copies_.assign(table.sections, table.sections + table.section_count);
        address_count_ = table.address_count;
        for (trelic::overlays::CodeSection& section : copies_) {
            std::vector<trelic::overlays::SectionFunction> functions(section.functions,
                                                                     section.functions + section.function_count);
            bool observed = false;
            for (trelic::overlays::SectionFunction& function : functions) {
                if (function.host_function == qzIdleThread) {
                    function.host_function = boot_e2e_observe_idle_thread;
                    observed = true;
                } else if (function.host_function == qzMainThread) {
                    function.host_function = boot_e2e_observe_main_thread;
                    observed = true;
                } else if (observe_controller_poll && function.host_function == qzContUpdate) {
                    function.host_function = boot_e2e_observe_controller_poll;
                    observed = true;
                } else if (observe_controller_poll && function.host_function == slct_startRace) {
                    function.host_function = boot_e2e_observe_start_race;
                    observed = true;
                } else if (observe_controller_poll && function.host_function == slct_chooseModeByStep) {
                    function.host_function = boot_e2e_observe_choose_mode;
                    observed = true;
                } else if (observe_controller_poll && function.host_function == slct_requestState6) {
                    function.host_function = boot_e2e_observe_request_battle;
                    observed = true;
                } else if (observe_controller_poll && function.host_function == slct_setIntroState) {
                    function.host_function = boot_e2e_observe_run_start;
                    observed = true;
                } else if (trelic_func_t* attract =
                               observe_controller_poll ? attract_observer(function.host_function) : nullptr) {
                    function.host_function = attract;
                    observed = true;
                } else if (observe_controller_poll && function.host_function == batl_update) {
                    function.host_function = boot_e2e_observe_battle_update;
                    observed = true;
                } else if (observe_race && function.host_function == race_update) {
                    function.host_function = boot_e2e_observe_race_update;
                    observed = true;
                } else if (observe_audio && replace_audio_function(function)) {
                    observed = true;
                }
            }
            if (observed) {
                observed_functions_.push_back(std::move(functions));
                section.functions = observed_functions_.back().data();
            }
        }
    }

    /// The observers of a run that listens in place of their routines.
    static bool replace_audio_function(trelic::overlays::SectionFunction& function) {
        constexpr std::pair<trelic_func_t*, trelic_func_t*> observers[] = {
            {qzMidiSetSong, boot_e2e_observe_music_song},
            {qzMidiPlay, boot_e2e_observe_music_play},
            {qzAudioMgrFrame, boot_e2e_observe_audio_frame}};
        for (const auto& [routine, observer] : observers) {
            if (function.host_function == routine) {
                function.host_function = observer;
                return true;
            }
        }
        return false;
    }

    qev::PortGames games(std::span<const trelic::GameEntry> entries) {
        return {entries, {copies_.data(), copies_.size(), address_count_}, sections_.overlays()};
    }

private:
    std::vector<const game::kit::GuestModule*> modules_;
    std::vector<game::sections::ModulePlacedFunction> module_replacements_;
    game::sections::GameSections sections_;
    std::vector<trelic::overlays::CodeSection> copies_;
    /// The observed sections' functions (the thread entries' and the poll's are in different
    /// sections); a list, so that the ones handed out stay where they are.
    std::list<std::vector<trelic::overlays::SectionFunction>> observed_functions_;
    size_t address_count_ = 0;
};

trelic::GameEntry synthetic_game(const std::vector<uint8_t>& rom) {
    trelic::GameEntry game = synthetic_rom::image_game_entry(rom);
    game.display_name = "Synthetic boot test game";
    game.game_id = "vantor.synthetic.boot";
    game.mod_game_id = mod_game_id;
    game.on_init_callback = place_bss_sentinels;
    return game;
}

/// Tells a fresh copy of the test program which run to make: the run as JSON.
constexpr const char* run_variable = "BOOT_E2E_PROGRAM_RUN";

nlohmann::json run_to_json(const ProgramRun& run) {
    const Scenario& s = run.scenario;
    return {{"folder", run.folder.string()},
            {"display", run.display != nullptr ? run.display : ""},
            {"scenario",
             {{"simulated_controllers", s.simulated_controllers},
              {"first_picture", s.first_picture},
              {"screenshot", s.screenshot},
              {"music", s.music},
              {"moving_sound", s.moving_sound},
              {"engine_sound", s.engine_sound},
              {"whole_program", s.whole_program},
              {"pad_polls", s.pad_polls}}},
            {"from_launcher", run.from_launcher},
            {"controls_play", run.controls_play},
            {"selection_pad", run.selection_pad},
            {"second_pad", run.second_pad},
            {"race_runs", run.race_runs},
            {"listen", run.listen},
            {"intro_sequence_seen", run.intro_sequence_seen},
            {"audio_driver", run.audio_driver}};
}

/// A run that races, the requested race or the attract demo's, has the race's limits: its
/// game time stretches on a loaded machine's slower frames.
bool races(const ProgramRun& run) {
    return run.race_runs || run.intro_sequence_seen;
}

[[noreturn]] void run_program(const ProgramRun& run) {
    // The launcher's and the controls' players and the selection pages' pad wait on many
    // steps of a loaded machine.
    const bool played = run.from_launcher || run.controls_play;
    alarm(races(run)          ? race_hang_limit_seconds
          : run.selection_pad ? selection_hang_limit_seconds
          : played            ? launcher_hang_limit_seconds
                              : hang_limit_seconds);
    setenv("DISPLAY", run.display, 1);
    setenv("LOCALAPPDATA", run.folder.c_str(), 1);
    setenv("QEV_TEST_QUIT_AFTER_MS",
           races(run)          ? race_quit_fallback_ms
           : run.selection_pad ? selection_quit_fallback_ms
           : played            ? launcher_quit_fallback_ms
                               : quit_fallback_ms,
           1);
    setenv("QEV_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", run.audio_driver, 1);
    unsetenv("QEV_WATCHDOG");
    // The game's end closes the window; while it runs, a plain SDL_QUIT would ask first.
    const std::filesystem::path quit_trigger = run.folder / "quit_trigger";
    setenv("QEV_TEST_QUIT_TRIGGER", quit_trigger.c_str(), 1);
    set_quit_trigger(quit_trigger);

    const synthetic_rom::SyntheticImage image = synthetic_rom::build_synthetic_image();
    prepare_stand_in_modules(image.modules, run.scenario);
    const std::filesystem::path rom = run.folder / "synthetic.z64";
    std::ofstream(rom, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));

    race_runs = run.race_runs;
    run_folder = run.folder;
    set_attract_run(run.folder, run.intro_sequence_seen);
    const trelic::GameEntry entries[] = {synthetic_game(image.bytes)};
    // Lives until the process ends: threads that are never joined still read it.
    auto* sections = new ObservedSections(run.selection_pad, run.selection_pad && run.race_runs, run.listen);

    std::string program = "VantorTrelic";
    std::string rom_path = rom.string();
    std::string option = "--game";
    std::string game_id = mod_game_id;
    char* argv[] = {program.data(), rom_path.data(), option.data(), game_id.data(), nullptr};
    int argc = 4;
    if (run.from_launcher) {
        // The launcher's moments are what its player waits on.
        setenv("QEV_DBG_STARTUP", "1", 1);
        start_launcher_play(run.folder, image.bytes, rom, entries[0].game_id);
        argv[1] = nullptr;
        argc = 1;
    }
    if (run.controls_play) {
        start_controls_play(run.folder);
    }
    if (run.selection_pad) {
        start_selection_pad(run.folder, run.second_pad);
    }
    const int status = qev::run_port(argc, argv, environ, sections->games(entries));

    if (run.from_launcher) {
        finish_launcher_play();
    }
    if (run.controls_play) {
        finish_controls_play();
    }
    if (run.selection_pad) {
        finish_selection_pad();
    }
    trace().add("program_returned", {{"status", status}, {"game_started", trelic::is_game_started()}});
    trace().write(run.folder / trace_file_name);
    std::fflush(stderr);
    std::_Exit(status);
}

/// The graphics settings of a run with the selection pages' pad, where it has none of its own:
/// the console's size, and no divot filter, which as the presentation applies it (to every
/// pixel) takes the colour of each one-pixel vertical stroke the shots' glyph checks compare.
void write_console_size_graphics(const std::filesystem::path& folder) {
    const std::filesystem::path settings = folder / "VantorTrelic" / "graphics.json";
    if (std::filesystem::exists(settings)) {
        return;
    }
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings)
        << R"({"res_option": "Original", "msaa_option": "None", "rr_option": "Original", "divot_option": "Off"})"
        << "\n";
}

/// In a copy of the test program that run_program_in_child started: makes the run
/// before any test, and ends the process with the program's status.
class FreshProgramRun : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        const char* text = test::environment_value(run_variable);
        if (text == nullptr) {
            return;
        }
        static std::string display;
        static std::string audio_driver;
        static ProgramRun run;
        try {
            const nlohmann::json given = nlohmann::json::parse(text);
            const nlohmann::json& s = given.at("scenario");
            display = given.at("display").get<std::string>();
            run.folder = given.at("folder").get<std::string>();
            run.display = display.c_str();
            run.scenario.simulated_controllers = s.at("simulated_controllers").get<uint8_t>();
            run.scenario.first_picture = s.at("first_picture").get<bool>();
            run.scenario.screenshot = s.at("screenshot").get<std::string>();
            run.scenario.music = s.at("music").get<bool>();
            run.scenario.moving_sound = s.at("moving_sound").get<bool>();
            run.scenario.engine_sound = s.at("engine_sound").get<bool>();
            run.scenario.whole_program = s.at("whole_program").get<bool>();
            run.scenario.pad_polls = s.at("pad_polls").get<bool>();
            audio_driver = given.at("audio_driver").get<std::string>();
            run.audio_driver = audio_driver.c_str();
            run.from_launcher = given.at("from_launcher").get<bool>();
            run.controls_play = given.at("controls_play").get<bool>();
            run.selection_pad = given.at("selection_pad").get<bool>();
            run.second_pad = given.at("second_pad").get<bool>();
            run.race_runs = given.at("race_runs").get<bool>();
            run.listen = given.at("listen").get<bool>();
            run.intro_sequence_seen = given.at("intro_sequence_seen").get<bool>();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s holds no program run: %s\n", run_variable, e.what());
            std::_Exit(2);
        }
        if (run.scenario.first_picture) {
            test::first_picture::register_ucode(); // the picture's made-up microcode
        }
        if (run.scenario.whole_program) {
            synthetic_rom::register_image_microcode();
        }
        run_program(run);
    }
};

const bool fresh_program_run_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramRun);
    return true;
}();

} // namespace
} // namespace boot_e2e_program

std::filesystem::path race_pause_file(const std::filesystem::path& folder, int paused) {
    return folder / ("race-paused-" + std::to_string(paused));
}

std::filesystem::path game_mode_file(const std::filesystem::path& folder, int mode) {
    return folder / ("game-mode-" + std::to_string(mode));
}

std::filesystem::path opponents_chosen_file(const std::filesystem::path& folder) {
    return folder / "opponents-chosen";
}

std::filesystem::path race_requested_file(const std::filesystem::path& folder) {
    return folder / "race-requested";
}

std::filesystem::path battle_requested_file(const std::filesystem::path& folder) {
    return folder / "battle-requested";
}

std::filesystem::path player_moved_file(const std::filesystem::path& folder) {
    return folder / "player-moved";
}

std::filesystem::path results_state_file(const std::filesystem::path& folder, int state) {
    return folder / ("results-state-" + std::to_string(state));
}

std::filesystem::path name_length_file(const std::filesystem::path& folder, int length) {
    return folder / ("name-length-" + std::to_string(length));
}

std::filesystem::path pak_message_file(const std::filesystem::path& folder, int message) {
    return folder / ("pak-message-" + std::to_string(message));
}

std::filesystem::path lap_completed_file(const std::filesystem::path& folder, int laps) {
    return folder / ("laps-completed-" + std::to_string(laps));
}

float course_lap_length() {
    float length = 0.0f;
    for (const synthetic_rom::track::Segment& segment :
         synthetic_rom::track::course_track(synthetic_rom::track::synthetic_course()).segments) {
        length += segment.length;
    }
    return length;
}

std::filesystem::path listen_file(const std::filesystem::path& folder) {
    return folder / "listen";
}

std::filesystem::path heard_file(const std::filesystem::path& folder) {
    return folder / "heard";
}

std::filesystem::path race_phase_file(const std::filesystem::path& folder, int phase) {
    return folder / ("race-phase-" + std::to_string(phase));
}

test::ChildResult run_program_in_child(const ProgramRun& run, const test::ChildOptions& options) {
    if (run.selection_pad) {
        boot_e2e_program::write_console_size_graphics(run.folder);
    }
    test::ChildOptions fresh = options;
    fresh.set(boot_e2e_program::run_variable, boot_e2e_program::run_to_json(run).dump());
    if (boot_e2e_program::races(run)) {
        fresh.time_limit(boot_e2e_program::race_child_limit);
    }
    // No test of the copy runs: its listener makes the run first and never returns.
    return test::run_command({std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=-*"}, fresh);
}

} // namespace boot_e2e
