// The once-a-frame step of a camera: the channel's eye values read back, the projection
// re-applied when asked, the control mode run (orbit while paused, the replay director,
// fly-in, chase), the matrix handed to the channel, the fog, and the level-of-detail scale.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/car/replay.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/world/glare.h"
#include "qev/translated_function.h"

namespace camera_update_cpp {

using namespace game::car::camera;
namespace kit = game::kit;
namespace chan_slot = game::engine::view_channels::slot;

// Tags for the variadic channel read in camm_update: each is followed by the address that receives
// its value, and a 0 ends the list.
constexpr uint32_t eye_key = 7;
constexpr uint32_t vector_key = 8;

void orbit(uint8_t* rdram, trelic_context* ctx, uint32_t cam) {
    module.call(rdram, ctx, camm_updateOrbit_offset, {cam});
}

/// Runs the control mode; false when the camera stays where it is and gives no terrain hint.
bool run_control(uint8_t* rdram, trelic_context* ctx, uint32_t address, const kit::GuestRecord& cam) {
    // A lambda rather than a stored value, so the test after camm_setView reads the flag from
    // memory again.
    const auto paused = [rdram] { return kit::guest_s16(rdram, main_data::paused) != 0; };
    if (paused()) {
        orbit(rdram, ctx, address);
        return true;
    }
    // last_paused was stored by the previous camm_update. Non-zero here, with the pause now off,
    // means the first step after a pause, and the view is set again once before normal control
    // resumes.
    if (cam.s32(record::last_paused) != 0) {
        module.call(rdram, ctx, camm_setView_offset, {address, signed_word(-1)});
        if (paused()) {
            orbit(rdram, ctx, address);
            return true;
        }
    }
    const int16_t replay = kit::guest_s16(rdram, main_data::replay);
    // Replay value 1 counts only while next_game_state is -1, value 2 counts regardless, and
    // otherwise the director must be on with its off switch at zero. For example, replay 1 with a
    // next state of 5 and the director off goes on to the control mode below.
    if ((replay == 1 && kit::guest_s32(rdram, main_data::next_game_state) == -1) || replay == 2 ||
        (kit::guest_s32(rdram, main_data::replay_director_on) != 0 &&
         kit::guest_s32(rdram, main_data::replay_director_off) == 0)) {
        // A zero result from the replay module means the orbit places the camera instead.
        if (call_word(rdram, ctx, neighbour_words::replay, game::car::replay::slot::update_camera, {address}).v0 == 0) {
            orbit(rdram, ctx, address);
        }
        return true;
    }
    switch (cam.s32(record::control_mode)) {
    case 5:
        orbit(rdram, ctx, address);
        return true;
    case 2:
        module.call(rdram, ctx, camm_updateFlyIn_offset, {address});
        return false;
    case 3:
    case 4:
        module.call(rdram, ctx, camm_updateChase_offset, {address});
        return true;
    default:
        // Modes without a case of their own still chase in game state 6; in other states the
        // camera stays put and the terrain hint is dropped.
        if (kit::guest_s32(rdram, main_data::current_game_state) == 6) {
            module.call(rdram, ctx, camm_updateChase_offset, {address});
            return true;
        }
        return false;
    }
}

// Without a target, or while frozen, only the control step is skipped: the matrix already in the
// record still goes to the channel, and fog and detail scale are still refreshed.
TRELIC_FUNC void camm_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord cam(rdram, address);
    bool hint = true;
    // The 16-bit channel is widened with its sign, because the calls below take it as a full word.
    const uint32_t channel = signed_word(cam.s16(record::channel));
    kit::GuestCall get(rdram, ctx, kit::GuestCall::Prototype::variadic);
    get.word(channel).word(eye_key).word(address + record::eye_position).word(vector_key)
        .word(address + record::channel_vector).word(0);
    call_built(get, rdram, neighbour_words::channels, chan_slot::get);
    if (cam.s32(record::proj_dirty) != 0) {
        module.call(rdram, ctx, camm_applyProjection_offset, {address});
    }
    const uint32_t car = cam.u32(record::target);
    if (car != 0 && cam.u8(record::frozen) == 0) {
        const uint32_t chassis = kit::guest_word(rdram, car + car_visual::chassis);
        // The comparison is strict: exactly 2.0 keeps the hint, anything above drops it.
        if (chassis != 0 && kit::guest_f32(rdram, chassis + foreign::chassis_terrain_value) > 2.0f) {
            hint = false;
        }
        // run_control must stay on the left of &&. With the operands swapped, a hint already false
        // would skip the call and the camera would not move that frame.
        hint = run_control(rdram, ctx, address, cam) && hint;
    }
    const bool hint_on = kit::guest_s32(rdram, main_data::fov_hint_enable) != 0 && hint;
    call_word(rdram, ctx, neighbour_words::terrain, game::engine::terrain::slot::set_sector_culling,
              {hint_on ? 1u : 0u});
    // Stored after run_control, which needs the previous step's value. Stored earlier, it would
    // equal the current flag, and the end of a pause would never be noticed.
    cam.set_s32(record::last_paused, kit::guest_s16(rdram, main_data::paused));
    call_word(rdram, ctx, neighbour_words::channels, chan_slot::set_camera, {channel, address + record::view_matrix});
    module.call(rdram, ctx, camm_updateFog_offset, {address});
    const kit::GuestRecord s = camera_cells(rdram);
    // The scale is inversely proportional to fov_y: with near_scale and the global factor at 1, a
    // fov_y of half the constant gives 2.0, and a quarter gives 4.0. The global factor is the one
    // the tuning menu's first slider edits.
    const float lod = cam.f32(record::near_scale) *
                      (s.f32(state::lod_scale_global) * (s.f32(state::lod_constant) / cam.f32(record::fov_y)));
    cam.set_f32(record::lod_scale, lod);
    // bits() passes the float's bit pattern in an integer argument word. Terrain and display
    // objects get the same value, which keeps their detail in step.
    call_word(rdram, ctx, neighbour_words::terrain, game::engine::terrain::slot::set_lod_scale, {channel, bits(lod)});
    call_word(rdram, ctx, neighbour_words::display_objects, game::engine::display_objects::slot::set_distance_scale,
              {channel, bits(lod)});
    // The glare module may be absent, so its export is called only once it is loaded.
    if (loaded(rdram, neighbour_words::glare)) {
        call_word(rdram, ctx, neighbour_words::glare, game::world::glare::slot::locate_sun, {channel});
    }
}

} // namespace camera_update_cpp
