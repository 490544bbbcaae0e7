// The front scene behind the main menu: terrain 10 under environment 11 with the image's fog,
// the first preview car on its stand and the camera turning about it. Entering sets the sound
// up (the music only when asked to start again), loads and shows the world, and hides the two
// title items that need a second controller when only one is there; leaving hides the car and
// gives the world back once the graphics task is done with it.
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_front_scene_cpp {

using namespace game::front_end::selection;
using game::kit::guest_f64;
namespace scenes = game::front_end::selection::scenes;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace uenv_key = game::engine::environment::set_key;
namespace fmtx_axis = game::engine::float_matrices::axis;

// Entering acquires this terrain and environment and leaving releases them by the same two
// numbers, so both handlers must keep using these constants.
constexpr int32_t front_terrain = 10;
constexpr int32_t front_environment = 11;
constexpr uint32_t front_car = 0;
constexpr int32_t front_car_type = 1;
constexpr int32_t front_car_variant = 0;
// Sixteen floats of 4 bytes, one 4 by 4 matrix.
constexpr uint32_t matrix_bytes = 64;
// The sounds the scene keeps quiet.
constexpr uint32_t flagged_sounds[] = {14, 219};
// The title items that need a second controller.
constexpr int32_t multi_pad_items[] = {1, 2};

// The order matters: the world is acquired before it is shown and given its fog, and the car is
// posed before it is made visible.
TRELIC_FUNC void slct_enterFrontScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    // The origin is three floats in a row, at byte offsets 0, 4 and 8. Both the camera and the
    // car's stand are placed from it, so moving it moves the two together.
    const float x = s.f32(state::front_scene_origin);
    const float y = s.f32(state::front_scene_origin + 4);
    const float z = s.f32(state::front_scene_origin + 8);

    scenes::apply_sound_options(rdram, ctx);
    for (const uint32_t sound : flagged_sounds) {
        scenes::flag_sound(rdram, ctx, sound);
    }
    // A request that is used once: it is cleared at the end of the block, so coming back to this
    // page leaves the music playing unless something has set it again.
    if (s.s32(state::music_reset) != 0) {
        slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_level,
                  {sound_level(rdram, globals::music_level)});
        // The running song is stopped before song 0 is selected and the music command sent.
        slot_call(rdram, ctx, slot_words::music_player, midi_slot::stop);
        slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_song, {0});
        slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::music_command, {0});
        s.set_s32(state::music_reset, 0);
    }
    // slct_update turns the yaw on from here by 10 degrees a second while no slide or fade is
    // running, so it first wraps past 360 after about 10.6 seconds.
    s.set_f32(state::camera_yaw, 254.0f);
    game::kit::guest_put_u8(rdram, globals::front_scene_byte, 0);
    s.set_s32(state::banner_index, 0);

    const uint32_t camera = scenes::current_camera(rdram);
    scenes::acquire_world(rdram, ctx, front_terrain, front_environment);
    scenes::show_world(rdram, ctx, camera, front_terrain, front_environment);
    {
        // The environment's set call takes a variable list of keys and values. In such a C call
        // floats are widened to doubles, so the fog values are stored and passed as doubles, 8
        // bytes apart.
        game::kit::GuestCall fog(rdram, ctx, game::kit::GuestCall::Prototype::variadic);
        fog.signed_word(front_environment).word(uenv_key::table_fog);
        fog.double_precision(guest_f64(rdram, module.address_of(state::front_fog_range)));
        fog.double_precision(guest_f64(rdram, module.address_of(state::front_fog_range + 8)));
        fog.word(uenv_key::fog_color);
        for (uint32_t k = 0; k < 3; ++k) {
            fog.double_precision(guest_f64(rdram, module.address_of(state::front_fog_colour + 8 * k)));
        }
        // The end key closes the list; without it the callee could not tell where the arguments
        // stop.
        fog.word(uenv_key::end);
        slot_call(fog, rdram, slot_words::environment, uenv_slot::set);
    }

    // One stack frame holds both matrices, 128 bytes in all; a third matrix needs a larger frame.
    game::kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t view = frame.reserve(matrix_bytes);
    const uint32_t stand = frame.reserve(matrix_bytes);
    scenes::identity(rdram, ctx, view);
    // With the origin at (0, 0, 0) the view matrix is moved to (1.5, -8.5, 0), off to the side of
    // the car.
    scenes::translate(rdram, ctx, view, x + 1.5f, y - 8.5f, z);
    scenes::place_camera(rdram, ctx, camera, view, -8.5f);
    scenes::identity(rdram, ctx, stand);
    scenes::translate(rdram, ctx, stand, x, y, z + s.f32(state::front_car_height));
    // The stored turns are factors, not angles: 0.5 gives 38 about z here and 6.5 about x below.
    // Rotations do not commute, so swapping the two lines would tilt the car differently.
    scenes::rotate(rdram, ctx, stand, s.f32(state::front_car_turn_z) * 76.0f, fmtx_axis::z);
    scenes::rotate(rdram, ctx, stand, s.f32(state::front_car_turn_x) * 13.0f, fmtx_axis::x);
    scenes::pose_car(rdram, ctx, front_car, stand, front_car_type, front_car_variant);
    scenes::set_car_visible(rdram, ctx, front_car, true);

    // Mode 1 makes the view callback func_selection_004015D4 fill the viewport with black.
    s.set_u16(state::clear_mode, 1);
    s.set_u16(state::select_action, 0);
    // Polled just before the count is read, so the test below sees the controllers plugged in now.
    module.call(rdram, ctx, slct_pollControllers_offset);
    if (s.s32(state::controller_count) <= 1) {
        // The entry is looked up through the main page itself, not through whichever page is
        // current. With two or more controllers the items keep the state they had.
        const uint32_t title_entry = page_entry(rdram, image_page(state::main_page));
        for (const int32_t index : multi_pad_items) {
            set_item_state(rdram, title_entry, index, item::hidden);
        }
    }
    scenes::turn_camera(rdram, ctx, 1.5f, 0.0f, 0, -17.5f, 0.0f);
}

// The car is hidden before the wait. The world is taken off the camera and released only after it,
// because a graphics task still running could be reading that data.
TRELIC_FUNC void slct_leaveFrontScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::set_car_visible(rdram, ctx, front_car, false);
    scenes::wait_for_graphics(rdram, ctx);
    scenes::clear_world(rdram, ctx, scenes::current_camera(rdram));
    scenes::release_world(rdram, ctx, front_terrain, front_environment);
}

// Pins the slot and key numbers this scene passes, so a change in those tables fails at compile
// time.
static_assert(sndm_slot::set_music_level == 15 && sndm_slot::set_music_song == 13 && sndm_slot::music_command == 14 &&
              midi_slot::stop == 11);
static_assert(uenv_slot::set == 2 && uenv_key::table_fog == 3 && uenv_key::fog_color == 1 && uenv_key::end == 0);

} // namespace selection_front_scene_cpp
