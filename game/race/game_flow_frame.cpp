// One game frame, in the order every module of the state relies on: the pause request
// for a missing controller, the frame step, the replay's update, the world updates (held
// while paused), the rumble, the state module's update, the sound manager and the
// developer menu; then the draw: the film-roll transition around the frame, the graphics
// manager's frame begin, the screen's views and borders around the state's draw, the
// developer overlays and the frame end. Each step is timed in its profiling section.
#include <cstdint>

#include "game/car/replay.h"
#include "game/car/rumble.h"
#include "game/effects/knockable_objects.h"
#include "game/effects/particle_effects.h"
#include "game/effects/splashes.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/film_roll.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/profiling.h"
#include "game/race/developer_menu.h"
#include "game/race/game_flow.h"
#include "game/tracks/volume_tests.h"
#include "game/world/debris.h"
#include "game/world/explosions.h"
#include "game/world/flags.h"
#include "game/world/ripples.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace game_flow_frame_cpp {

using namespace game::race::game_flow;
using game::kit::call_module_slot;
using game::kit::guest_word;
namespace ms = game::main_segment;
namespace cont_slot = game::engine::controller::slot;
namespace rply_slot = game::car::replay::slot;
namespace volt_slot = game::tracks::volume_tests::slot;
namespace scen_slot = game::world::scene::slot;
namespace smak_slot = game::effects::knockable_objects::slot;
namespace piec_slot = game::world::debris::slot;
namespace expl_slot = game::world::explosions::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace spla_slot = game::effects::splashes::slot;
namespace ripl_slot = game::world::ripples::slot;
namespace flag_slot = game::world::flags::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace frol_slot = game::front_end::film_roll::slot;

/// The state module's exports the frame calls.
constexpr uint32_t state_update_slot = 1;
// The frame relies on each state module exporting its update at 1 and its draw at 2; neither call
// checks the module's cell for zero first.
constexpr uint32_t state_draw_slot = 2;
// The value of film_roll_request when no transition is wanted. Zero is therefore a valid request
// and is handed to prepare like the others.
constexpr int32_t no_request = -1;
/// Race phases in which a missing controller pauses the game.
constexpr int16_t phase_before_start = 0;
constexpr int16_t phase_racing = 3;
/// The profiler's keys: D-pad left on port 1 resets it, D-pad right on port 0 does nothing.
constexpr uint32_t reset_key_port = 1;
constexpr uint32_t reset_key = 0x0200;
constexpr uint32_t idle_key_port = 0;
constexpr uint32_t idle_key = 0x0100;

// handle_cell is the offset of a cell in this module's data; the profiler handle is read from it
// on each call. Each start needs a stop with the same cell, and for the frame and idle sections
// that stop comes in the following frame.
void start(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) {
    game::kit::GuestCall(rdram, ctx).word(module.cells(rdram).u32(handle_cell)).call(ms::qzProfStart_address);
}
void stop(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell) {
    game::kit::GuestCall(rdram, ctx).word(module.cells(rdram).u32(handle_cell)).call(ms::qzProfStop_address);
}

/// Export `slot` of the module in `slot_word`, only when the slot holds one.
void call_present(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot) {
    // A slot word of zero means the running state did not take that module, so its step is left
    // out.
    if (guest_word(rdram, slot_word) != 0) {
        call_module_slot(rdram, ctx, slot_word, slot);
    }
}

// True only when no replay is on, the race phase is one of the two listed, the state is a race or
// a battle, and the game is not already paused.
bool missing_controller_pauses(uint8_t* rdram) {
    const int16_t phase = game::kit::guest_s16(rdram, globals::race_phase);
    const int32_t game_state = game::kit::guest_s32(rdram, globals::current_game_state);
    return game::kit::guest_s16(rdram, globals::replay) == 0 &&
           (phase == phase_before_start || phase == phase_racing) &&
           (game_state == race_state || game_state == battle_state) &&
           game::kit::guest_s16(rdram, globals::paused) == 0;
}

void check_controllers(uint8_t* rdram, trelic_context* ctx) {
    // Ports 0 up to the number of players are checked; a pad missing from an unused port has no
    // effect.
    for (int32_t i = 0; i < game::kit::guest_s32(rdram, globals::players); ++i) {
        const bool present =
            call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_present, {static_cast<uint32_t>(i)})
                .v0 != 0;
        // The pause conditions are read again for each missing pad, so once the paused flag is set
        // no further request is made in the loop.
        if (!present && missing_controller_pauses(rdram)) {
            call_module_slot(rdram, ctx, slot_words::replay, rply_slot::request_pause, {1});
        }
    }
}

// Runs only while the game is not paused. The clock moves first, so the modules called after it
// already see this frame's time. The calls after it run in a fixed order; modules the state lacks
// are skipped.
void update_world(uint8_t* rdram, trelic_context* ctx) {
    const float frame_time = game::kit::guest_f32(rdram, globals::frame_time);
    game::kit::guest_put_f32(rdram, globals::game_clock, game::kit::guest_f32(rdram, globals::game_clock) + frame_time);
    call_present(rdram, ctx, slot_words::volume_tests, volt_slot::reset_all);
    call_present(rdram, ctx, slot_words::scene, scen_slot::update);
    call_present(rdram, ctx, slot_words::knockable_objects, smak_slot::update);
    call_present(rdram, ctx, slot_words::debris, piec_slot::update);
    call_present(rdram, ctx, slot_words::explosions, expl_slot::update);
    // This update takes the frame time as a float argument, which call_present cannot pass, so the
    // check for an empty slot is written out here.
    if (guest_word(rdram, slot_words::particle_effects) != 0) {
        game::kit::GuestCall(rdram, ctx)
            .single(game::kit::guest_f32(rdram, globals::frame_time))
            .call_export(guest_word(rdram, slot_words::particle_effects), upfx_slot::update);
    }
    call_present(rdram, ctx, slot_words::splashes, spla_slot::update);
    call_present(rdram, ctx, slot_words::ripples, ripl_slot::update);
    call_present(rdram, ctx, slot_words::state_extra, flag_slot::step_all);
}

void run_update(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    // The frame and idle sections stay open from one frame into the next. On the very first frame
    // neither has been started, so there is nothing to stop and only the flag is set.
    if (s.s32(state::first_frame_done) != 0) {
        stop(rdram, ctx, section::frame);
        stop(rdram, ctx, section::idle);
    } else {
        s.set_s32(state::first_frame_done, 1);
    }
    start(rdram, ctx, section::frame);
    start(rdram, ctx, section::update_phase);
    start(rdram, ctx, section::effects);
    // The frame time has to be updated before update_world, which adds it to the game clock and
    // passes it to the particle effects.
    module.call(rdram, ctx, game_updateFrameTime_offset);
    call_module_slot(rdram, ctx, slot_words::replay, rply_slot::update);
    // The flag is read after the replay's update, so a pause that takes effect there holds the
    // world in this same frame.
    if (game::kit::guest_s16(rdram, globals::paused) == 0) {
        update_world(rdram, ctx);
    }
    // Outside the pause check, so the rumble module is updated in paused frames too.
    call_present(rdram, ctx, slot_words::rumble, rumb_slot::update);
    stop(rdram, ctx, section::effects);

    start(rdram, ctx, section::state_update);
    // The state module's slot word lies in this module's own data, unlike the shared slot words,
    // so its address comes from address_of.
    call_module_slot(rdram, ctx, module.address_of(state::state_module), state_update_slot);
    stop(rdram, ctx, section::state_update);
    start(rdram, ctx, section::sound);
    call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::update);
    stop(rdram, ctx, section::sound);
    start(rdram, ctx, section::menu_update);
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::update);
    stop(rdram, ctx, section::menu_update);
    stop(rdram, ctx, section::update_phase);
}

// The frame-rate meter needs the developer tools enabled and a non-zero perf_display; the value 2
// adds the profiler's lines. The debug overlay and the developer menu are called in either case
// and decide for themselves what to show.
void draw_overlays(uint8_t* rdram, trelic_context* ctx) {
    start(rdram, ctx, section::overlays);
    const int32_t perf_display = game::kit::guest_s32(rdram, globals::perf_display);
    if (guest_word(rdram, globals::dev_tools_enabled) != 0 && perf_display != 0) {
        module.call(rdram, ctx, game_drawFrameRate_offset);
        if (perf_display == 2) {
            module.call(rdram, ctx, game_drawProfile_offset);
        }
    }
    module.call(rdram, ctx, game_drawDebugOverlay_offset);
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::draw);
    stop(rdram, ctx, section::overlays);
}

void run_draw(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    start(rdram, ctx, section::draw_phase);
    // The film-roll module is held only for a frame with a request: acquired and prepared before
    // the frame begins, rolled once the state has drawn, then released.
    if (s.s32(state::film_roll_request) != no_request) {
        neighbours.acquire(rdram, ctx, state::film_roll_module);
        neighbours.call(rdram, ctx, state::film_roll_module, frol_slot::prepare, {s.u32(state::film_roll_request)});
    }
    start(rdram, ctx, section::frame_begin);
    call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::begin_frame);
    stop(rdram, ctx, section::frame_begin);

    // In the credits the borders go over the state's drawing; in every other state under it.
    const bool credits = game::kit::guest_s32(rdram, globals::current_game_state) == credits_state;
    start(rdram, ctx, section::screen_draw);
    call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::render_views);
    stop(rdram, ctx, section::screen_draw);
    if (!credits) {
        call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::draw_borders);
    }
    start(rdram, ctx, section::state_draw);
    call_module_slot(rdram, ctx, module.address_of(state::state_module), state_draw_slot);
    stop(rdram, ctx, section::state_draw);
    if (credits) {
        call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::draw_borders);
    }

    // This test has to give the same answer as the one at the top of the function, or the roll and
    // release would lose their matching acquire. The cell must therefore keep its value while the
    // views and the state are drawn.
    if (s.s32(state::film_roll_request) != no_request) {
        neighbours.call(rdram, ctx, state::film_roll_module, frol_slot::roll);
        neighbours.release(rdram, ctx, state::film_roll_module);
        // Clearing the request makes the transition last for one frame; another needs a new
        // request.
        s.set_s32(state::film_roll_request, no_request);
    }
    draw_overlays(rdram, ctx);
    // The draw phase is closed before the frame end is timed, so its figure includes the frame
    // begin but not the frame end.
    stop(rdram, ctx, section::draw_phase);
    start(rdram, ctx, section::frame_end);
    call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::end_frame);
    stop(rdram, ctx, section::frame_end);
}

// Runs one update and one draw, then the profiler keys. The idle section opened as the last step
// covers the time until the next call, where run_update closes it.
TRELIC_FUNC void game_frame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    // The controller check is skipped on the first frame; run_update sets the flag later in that
    // same frame.
    if (s.s32(state::first_frame_done) != 0) {
        check_controllers(rdram, ctx);
    }
    run_update(rdram, ctx, s);
    run_draw(rdram, ctx, s);

    // The key is tested after the frame's sections have been stopped, but the frame section itself
    // is still running when the reset is made.
    if (call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {reset_key_port, reset_key}).v0 !=
        0) {
        game::kit::GuestCall(rdram, ctx).call(ms::qzProfReset_address);
    }
    if (call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {idle_key_port, idle_key}).v0 !=
        0) {
        game::kit::GuestCall(rdram, ctx).call(qzNop);
    }
    start(rdram, ctx, section::idle);
}

} // namespace game_flow_frame_cpp
