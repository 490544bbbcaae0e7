// The ceremony's frame: the environment switch after the first frames, the camera, the
// platform, the character's animation, the sounds, the player's confirmation once the
// animation has run; and the fade to black drawn over the scene once confirmed, which
// asks for the next state when it is complete.
#include <bit>

#include "game/car/camera.h"
#include "game/car/replay.h"
#include "game/engine/environment/environment.h"
#include "game/engine/objects/joint_animation.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/victory_ceremony.h"
#include "qev/translated_function.h"

namespace victory_ceremony_frame_cpp {

using namespace game::tracks::victory_ceremony;
namespace kit = game::kit;
using kit::call_module_slot;
namespace uenv_slot = game::engine::environment::slot;
namespace janm_slot = game::engine::joint_animation::slot;
namespace rply_slot = game::car::replay::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace camera_record = game::car::camera::record;

// vict_update moves the scene on and vict_drawFade darkens it, and the two are linked through the
// module's cells. vict_animateCharacter raises phase to 1, which lets vict_update read the buttons
// and set confirmed; that lets vict_drawFade raise fade past 1 and write the next state.
// vict_update needs vict_entry to have run, since the scene, camera and character cells are filled
// there. Floats travel to module slots as their bits, in word arguments.
uint32_t f(float value) {
    return std::bit_cast<uint32_t>(value);
}

// The counter stops at counted_frames, so it cannot overflow, and every later update takes the
// environment call instead. With a limit of 3 and a start of 0, updates one to three count and the
// fourth is the first to switch.
void count_frame_or_switch_environment(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& s) {
    if (s.s32(state::frames_counted) < static_cast<int32_t>(counted_frames)) {
        s.set_s32(state::frames_counted, s.s32(state::frames_counted) + 1);
        return;
    }
    // The environment's id comes from the camera's own record, so the camera cell must already
    // hold a created camera.
    const uint32_t environment = kit::guest_word(rdram, s.u32(state::camera) + camera_record::env_id);
    call_module_slot(rdram, ctx, slot_words::environment, uenv_slot::set, {environment, environment_switch_key, 0, 0});
}

TRELIC_FUNC void vict_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    count_frame_or_switch_environment(rdram, ctx, s);
    module.call(rdram, ctx, vict_placeCamera_offset, {});
    module.call(rdram, ctx, vict_spinCar_offset, {});
    module.call(rdram, ctx, vict_animateCharacter_offset, {});
    module.call(rdram, ctx, vict_playDifficultySounds_offset, {kit::guest_word(rdram, settings::difficulty)});
    // The clamp in vict_animateCharacter stores exactly 1.0, so this test passes in the same
    // update that ends the animation. Presses before then are not read.
    if (s.f32(state::phase) >= 1.0f) {
        const uint32_t buttons = call_module_slot(rdram, ctx, slot_words::replay, rply_slot::buttons, {0}).v0;
        if ((buttons & confirm_buttons) != 0) {
            // One press is enough: releasing the button does not take the confirmation back.
            s.set_s32(state::confirmed, 1);
        }
    }
}

TRELIC_FUNC void vict_animateCharacter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord staging(rdram, s.u32(state::scene));
    // The step scales with frame time, so the animation's length does not depend on the frame
    // rate. A frame time of 0.04 at speed 0.5 adds 0.02, which takes about 50 frames from 0 to 1.
    float phase = s.f32(state::phase) + kit::guest_f32(rdram, settings::frame_time) * staging.f32(scene::animation_speed);
    if (phase > 1.0f) {
        phase = 1.0f;
    }
    s.set_f32(state::phase, phase);
    call_module_slot(rdram, ctx, slot_words::joint_animation, janm_slot::play,
                     {s.u32(state::character), staging.u32(scene::animation), f(phase)});
}

/// The next state: the quit state after an easier ceremony, else the harder one's state
/// with its argument.
void request_next_state(uint8_t* rdram) {
    // The comparison is signed and strict: a difficulty equal to harder_difficulty takes the
    // harder state. The easier path leaves next_state_argument as it was.
    if (kit::guest_s32(rdram, settings::difficulty) < harder_difficulty) {
        kit::guest_word(rdram, settings::next_game_state) = static_cast<uint32_t>(quit_state);
        return;
    }
    kit::guest_word(rdram, settings::next_game_state) = static_cast<uint32_t>(harder_state);
    kit::guest_word(rdram, settings::next_state_argument) = static_cast<uint32_t>(harder_state_argument);
}

// The push and pop keep the flag and texture changes from reaching later drawing. Flags, colour
// and texture must all be set before the rectangle is drawn.
void draw_overlay(uint8_t* rdram, trelic_context* ctx, float alpha) {
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::push);
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {fade_state_set});
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {fade_state_clear});
    // The colour goes through GuestCall because its four arguments are passed as single floats,
    // not as words.
    kit::GuestCall colour(rdram, ctx);
    colour.single(0.0f).single(0.0f).single(0.0f).single(alpha);
    colour.call_export(kit::guest_word(rdram, slot_words::geometry), geom_slot::set_color);
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {no_texture});
    // The bounds go in by axis, both x values and then both y values, not corner by corner; the
    // texture coordinates follow the same pattern.
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::draw_rect,
                     {static_cast<uint32_t>(fade_x0), static_cast<uint32_t>(fade_x1), static_cast<uint32_t>(fade_y0),
                      static_cast<uint32_t>(fade_y1), f(fade_u0), f(fade_u1), f(fade_v0), f(fade_v1)});
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

TRELIC_FUNC void vict_drawFade(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    if (s.s32(state::confirmed) == 0) {
        return;
    }
    s.set_f32(state::fade, s.f32(state::fade) + kit::guest_f32(rdram, settings::frame_time) * fade_rate);
    // The test is strict, so a fade of exactly 1.0 waits one more frame. From 0.98, a step of 0.04
    // gives 1.02, which is stored as 1.0, requests the next state and is still drawn fully opaque
    // below.
    if (s.f32(state::fade) > 1.0f) {
        s.set_f32(state::fade, 1.0f);
        request_next_state(rdram);
    }
    draw_overlay(rdram, ctx, s.f32(state::fade));
}

} // namespace victory_ceremony_frame_cpp
