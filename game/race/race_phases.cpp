// The race's frame and its phases: the intro's turntable until it runs out or is
// skipped, the ready phase until every view has settled or a button is held, the
// countdown with the world running, the race itself (players, triggers, world, motion,
// clock), and the finished phase; in a playback the camera follows the leading car.
#include <bit>

#include "game/ai/drivers.h"
#include "game/ai/handling_recorder.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/car/replay.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/race_shared.h"
#include "game/race/results.h"
#include "game/tracks/triggers.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace race_phases_cpp {

using namespace game::race::race;
using game::kit::call_module_slot;
using game::kit::guest_f32;
using game::kit::guest_s16;
using game::kit::guest_word;
namespace aimd_slot = game::ai::drivers::slot;
namespace airc_slot = game::ai::handling_recorder::slot;
namespace camm_slot = game::car::camera::slot;
namespace cara_slot = game::car::car::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace rply_slot = game::car::replay::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace cont_slot = game::engine::controller::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace resu_slot = game::race::results::slot;
namespace trig_slot = game::tracks::triggers::slot;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace scen_slot = game::world::scene::slot;

// A matrix here is sixteen 4-byte floats, and translation_element counts floats, not bytes, so the
// translation starts at byte 4 * 12 = 48.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation_element = 12;
constexpr uint32_t follow_key = 19;
constexpr uint32_t car_track_position = 256;
constexpr uint32_t skip_buttons = button_a | button_start;

float frame_time(uint8_t* rdram) {
    return guest_f32(rdram, globals::frame_time);
}
// The timer is not clamped and can step past zero in one long frame, so the phases compare it with
// <, <= or >= and never test for an exact value.
void count_down(uint8_t* rdram, const game::kit::GuestRecord& s) {
    s.set_f32(state::phase_timer, s.f32(state::phase_timer) - frame_time(rdram));
}
// Goes through the replay module, unlike the developer check in race_updateReady, which asks the
// controller module directly.
bool button_held(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint32_t buttons) {
    return call_module_slot(rdram, ctx, slot_words::replay, rply_slot::button_held, {port, buttons}).v0 != 0;
}
// Only a result of exactly 1 counts as paused; another non-zero value lets the frame run on.
bool paused_now(uint8_t* rdram, trelic_context* ctx) {
    return module.call(rdram, ctx, race_checkPause_offset, {}).v0 == 1;
}
/// One step of the dynamics world by the frame's time, when there is a world.
void step_world(uint8_t* rdram, trelic_context* ctx) {
    if (const uint32_t world = guest_word(rdram, globals::dynamics_world); world != 0) {
        // The frame time is read as a raw word, so the float's bits reach the slot unconverted.
        // The step length has to be set before world_step is called.
        call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::set_time_step,
                         {0, guest_word(rdram, globals::frame_time)});
        call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::world_step, {world});
    }
}
// Belongs after step_world, since it lets each player react to the motion just computed; the
// countdown and the race both keep that order.
void players_after_motion(uint8_t* rdram, trelic_context* ctx) {
    ProfiledSection section(rdram, ctx, state::section_after_motion);
    for (int32_t i = 0; i < player_count(rdram); ++i) {
        neighbours.call(rdram, ctx, state::player_module, plyr_slot::update_after_motion, {player(rdram, i)});
    }
}

/// The end of the intro: a view per player, the track images given back, the race live.
void end_intro(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    // The order matters: the images and sprites go back before race_prepareRace releases the
    // loader modules, among them the QZBT one that the image release names as its type.
    const int32_t count = player_count(rdram);
    set_camera_phases(rdram, phase::ready);
    // In a playback the screen layout is left as it stands, and race_update goes on steering the
    // view of player 0 alone.
    if (guest_s16(rdram, globals::replay) == 0) {
        // Room for one view address per player plus a closing zero, so count may be at most
        // player_table::capacity. With two players the views sit at bytes 0 and 4 and the zero at
        // byte 8.
        game::kit::GuestStackFrame frame(ctx, 4 * (player_table::capacity + 1));
        const uint32_t views = frame.reserve(4 * (player_table::capacity + 1));
        for (int32_t i = 0; i < count; ++i) {
            guest_word(rdram, views + 4 * static_cast<uint32_t>(i)) = view_of(rdram, i);
        }
        guest_word(rdram, views + 4 * static_cast<uint32_t>(count)) = 0;
        call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout,
                         {static_cast<uint32_t>(count), views});
    }
    s.set_s32(state::phase, phase::ready);
    s.set_f32(state::phase_timer, ready_seconds);
    call_module_slot(rdram, ctx, slot_words::graphics, gmgr_slot::sync);
    const uint32_t track = call_module_slot(rdram, ctx, slot_words::scene, scen_slot::index_of_track,
                                            {guest_word(rdram, globals::current_track)}).v0;
    constexpr uint32_t image_type = game::kit::four_cc("QZBT");
    for (const uint32_t table : {state::first_track_images, state::second_track_images}) {
        // Both tables hold 16-bit handles indexed by track, so track 3 is read at byte 6. The
        // handle is sign-extended before the cast: -1 is passed as 0xFFFFFFFF, not 0x0000FFFF.
        game::kit::engine_asset_release(rdram, ctx, image_type,
                                        static_cast<uint32_t>(int32_t{s.s16(table + 2 * track)}));
    }
    for (const uint32_t sprite : {state::sprite_b, state::sprite_a}) {
        call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::free,
                         {static_cast<uint32_t>(int32_t{s.s16(sprite)})});
    }
    module.call(rdram, ctx, race_prepareRace_offset, {});
}

// Runs the results module first, then dispatches once on the phase. The phase is read after that
// call, so a change made there counts in this frame, while a change made by a phase routine takes
// effect on the next one.
TRELIC_FUNC void race_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t argument = game::kit::Arguments(rdram, ctx).word(0);
    neighbours.call(rdram, ctx, state::results_module, resu_slot::update, {argument});
    switch (module.cells(rdram).s32(state::phase)) {
    case phase::intro:
        module.call(rdram, ctx, race_updateIntro_offset, {});
        break;
    case phase::ready:
        module.call(rdram, ctx, race_updateReady_offset, {});
        break;
    case phase::countdown:
        game::kit::guest_put_u16(rdram, globals::race_phase, static_cast<uint16_t>(phase::countdown));
        module.call(rdram, ctx, race_updateCountdown_offset, {});
        break;
    case phase::racing:
        module.call(rdram, ctx, race_updateRacing_offset, {});
        // Called even on a paused frame, because the pause test in race_updateRacing returns from
        // that routine only.
        module.call(rdram, ctx, race_checkFinish_offset, {});
        break;
    case phase::finished:
        module.call(rdram, ctx, race_updateFinished_offset, {});
        break;
    default:
        break;
    }
    if (guest_s16(rdram, globals::replay) == 0) {
        return;
    }
    // The playback's camera follows the car furthest along; ties keep the lower index.
    call_module_slot(rdram, ctx, slot_words::emitters, emit_slot::set_category_volume, {0, 0});
    int32_t leader = 0;
    // Player 0 is the starting leader, so the loop begins at 1. With progress 0.40, 0.55 and 0.55,
    // player 1 takes the lead and player 2 does not, since the test is strictly greater.
    float best = guest_f32(rdram, player_word(rdram, 0, player_record::motion) + motion_record::progress);
    for (int32_t i = 1; i < player_count(rdram); ++i) {
        const float progress = guest_f32(rdram, player_word(rdram, i, player_record::motion) + motion_record::progress);
        if (progress > best) {
            best = progress;
            leader = i;
        }
    }
    const uint32_t view = view_of(rdram, 0);
    // The target is rewritten every playback frame, so the view changes cars as soon as the lead
    // changes. The call below gets the address of the track position inside the motion record, not
    // its value.
    guest_word(rdram, view + player_view::target) = player_word(rdram, leader, player_record::car);
    call_module_slot(rdram, ctx, slot_words::camera, camm_slot::set_attributes,
                     {view, follow_key, player_word(rdram, leader, player_record::motion) + car_track_position, 0});
}

// Keeps two matrices apart: the view's stored matrix collects the turn from frame to frame, while
// the camera is given a lifted copy. Adding the lift to the stored matrix would raise it again
// each frame.
TRELIC_FUNC void race_updateIntro(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t view = view_of(rdram, 0);
    const uint32_t view_matrix = view + player_view::matrix;
    {
        game::kit::GuestStackFrame frame(ctx, matrix_bytes);
        const uint32_t lifted = frame.reserve(matrix_bytes, 8);
        call_module_slot(rdram, ctx, slot_words::matrices, fmtx_slot::copy, {lifted, view_matrix});
        const float lift = s.f32(state::intro_camera_lift);
        // Adds the same lift to floats 12, 13 and 14 of the copy, at bytes 48, 52 and 56.
        for (uint32_t k = translation_element; k < translation_element + 3; ++k) {
            game::kit::guest_put_f32(rdram, lifted + 4 * k, guest_f32(rdram, lifted + 4 * k) + lift);
        }
        call_module_slot(rdram, ctx, slot_words::camera, camm_slot::set_view_matrix, {view, lifted});
    }
    // Comes after the camera got its copy, so this turn shows on the next frame. The angle is a
    // fixed amount per call, passed as the float's bits because the argument list takes words.
    call_module_slot(rdram, ctx, slot_words::matrices, fmtx_slot::rotate,
                     {view_matrix, std::bit_cast<uint32_t>(intro_turn), axis_z});
    count_down(rdram, s);
    const bool skip = button_held(rdram, ctx, 0, button_a) || button_held(rdram, ctx, 1, button_start);
    // A held button counts only once the timer has dropped below intro_skip_from, which keeps the
    // first part of the intro on screen. Zeroing the timer makes a skip leave through the same
    // test as a normal end.
    if (skip && s.f32(state::phase_timer) < intro_skip_from) {
        s.set_f32(state::phase_timer, 0.0f);
    }
    if (s.f32(state::phase_timer) <= 0.0f) {
        end_intro(rdram, ctx, s);
    }
}

TRELIC_FUNC void race_updateReady(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    game::kit::guest_put_f32(rdram, globals::race_clock, 0.0f);
    if (game::kit::guest_s32(rdram, globals::dev_tools) != 0 &&
        (call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {0, button_r}).v0 != 0 ||
         call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {0, button_l}).v0 != 0)) {
        game::kit::guest_put_f32(rdram, globals::ready_far_value, globals::ready_far);
    }
    count_down(rdram, s);
    const int32_t count = player_count(rdram);
    // Ends up as either count or 0, never a partial tally. If the second of three players has a
    // non-zero camera phase, ready becomes 0 and the loop stops, so the third car is not updated
    // in this frame.
    int32_t ready = count;
    for (int32_t i = 0; i < count; ++i) {
        neighbours.call(rdram, ctx, state::car_module, cara_slot::update, {player_word(rdram, i, player_record::car)});
        if (guest_word(rdram, view_of(rdram, i) + player_view::camera_phase) != 0) {
            ready = 0;
            break;
        }
    }
    if (drivers_loaded(rdram)) {
        call_module_slot(rdram, ctx, slot_words::drivers, aimd_slot::notify_car_objects);
    }
    // Stays in this phase only while neither port holds a skip button and some view is still
    // unsettled; one of the three conditions is enough to move on.
    if (!button_held(rdram, ctx, 0, skip_buttons) && ready != count && !button_held(rdram, ctx, 1, skip_buttons)) {
        return;
    }
    // Done once, on the frame that leaves the phase: the replay session starts here, and the timer
    // gets the full countdown length before race_updateCountdown first lowers it.
    set_camera_phases(rdram, phase::countdown);
    s.set_s32(state::phase, phase::countdown);
    call_module_slot(rdram, ctx, slot_words::replay, rply_slot::start_session);
    s.set_f32(state::phase_timer, countdown_seconds);
}

// A paused frame returns before the timer is touched, so the countdown freezes along with the
// world. Unlike the race, this phase calls neither the drivers' update nor step_vehicles.
TRELIC_FUNC void race_updateCountdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (paused_now(rdram, ctx)) {
        return;
    }
    const game::kit::GuestRecord s = module.cells(rdram);
    count_down(rdram, s);
    {
        // The braces bound the profiling section: its destructor stops it at the closing brace,
        // before the world's section starts.
        ProfiledSection section(rdram, ctx, state::section_input);
        for (int32_t i = 0; i < player_count(rdram); ++i) {
            neighbours.call(rdram, ctx, state::player_module, plyr_slot::process_input, {player(rdram, i)});
            call_module_slot(rdram, ctx, slot_words::car_audio, caud_slot::bind_listener,
                             {player(rdram, i), static_cast<uint32_t>(i)});
        }
    }
    {
        ProfiledSection section(rdram, ctx, state::section_world);
        step_world(rdram, ctx);
    }
    players_after_motion(rdram, ctx);
    if (drivers_loaded(rdram)) {
        call_module_slot(rdram, ctx, slot_words::drivers, aimd_slot::notify_car_objects);
    }
    // The timer is not reset here; race_updateRacing carries on from what is left. The clock is
    // zeroed so that the first racing frame starts from nothing.
    if (s.f32(state::phase_timer) < countdown_end) {
        set_camera_phases(rdram, phase::countdown);
        s.set_s32(state::phase, phase::racing);
        game::kit::guest_put_f32(rdram, globals::race_clock, 0.0f);
        game::kit::guest_put_u16(rdram, globals::race_phase, 0);
    }
}

// Order carries the data: drivers and players give their input, the world and then the vehicles
// step, the players take up the result, and last the drivers and the recorder read the settled
// state.
TRELIC_FUNC void race_updateRacing(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (paused_now(rdram, ctx)) {
        return;
    }
    const game::kit::GuestRecord s = module.cells(rdram);
    {
        ProfiledSection section(rdram, ctx, state::section_drivers);
        if (drivers_loaded(rdram)) {
            call_module_slot(rdram, ctx, slot_words::drivers, aimd_slot::update);
            call_module_slot(rdram, ctx, slot_words::drivers, aimd_slot::update_engine_sound,
                             {player_word(rdram, 0, player_record::motion)});
        }
    }
    {
        ProfiledSection section(rdram, ctx, state::section_input);
        for (int32_t i = 0; i < player_count(rdram); ++i) {
            neighbours.call(rdram, ctx, state::player_module, plyr_slot::process_input, {player(rdram, i)});
            // The progress is a float argument, so it is put in with single() instead of the word
            // list used by the other calls.
            game::kit::GuestCall progress(rdram, ctx);
            progress.single(guest_f32(rdram, player_word(rdram, i, player_record::motion) + motion_record::progress));
            neighbours.call(progress, state::trigger_module, trig_slot::update_timed_objects);
            call_module_slot(rdram, ctx, slot_words::car_audio, caud_slot::bind_listener,
                             {player(rdram, i), static_cast<uint32_t>(i)});
        }
    }
    {
        ProfiledSection section(rdram, ctx, state::section_world);
        step_world(rdram, ctx);
        neighbours.call(rdram, ctx, state::motion_module, motn_slot::step_vehicles);
    }
    players_after_motion(rdram, ctx);
    for (int32_t i = 0; i < player_count(rdram); ++i) {
        // A player with a place has finished, and that view alone switches to the finished camera
        // while the others race on.
        if (player_word(rdram, i, player_record::place) != 0) {
            guest_word(rdram, view_of(rdram, i) + player_view::camera_phase) = static_cast<uint32_t>(phase::finished);
        }
    }
    {
        ProfiledSection section(rdram, ctx, state::section_drivers_after);
        if (drivers_loaded(rdram)) {
            call_module_slot(rdram, ctx, slot_words::drivers, aimd_slot::sync_from_dynamics);
        }
        // The handle is non-zero only if race_prepareRace acquired the recorder, and only player 0
        // is sampled.
        if (neighbours.handle(rdram, state::recorder_module) != 0) {
            neighbours.call(rdram, ctx, state::recorder_module, airc_slot::sample, {player(rdram, 0)});
        }
    }
    // Runs the timer on until it first falls below zero, then leaves it: 0.01 less a frame of 0.03
    // gives -0.02, and it stays there.
    if (s.f32(state::phase_timer) >= 0.0f) {
        count_down(rdram, s);
    }
    // The clock sticks at the cap: with a cap of 100, 99.99 plus 0.03 is stored as 100, and so is
    // each later sum.
    const float clock = guest_f32(rdram, globals::race_clock) + frame_time(rdram);
    const float cap = s.f32(state::clock_cap);
    game::kit::guest_put_f32(rdram, globals::race_clock, clock > cap ? cap : clock);
}

TRELIC_FUNC void race_updateFinished(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.call(rdram, ctx, state::player_module, plyr_slot::stop_player_sound, {player(rdram, 0)});
}

} // namespace race_phases_cpp
