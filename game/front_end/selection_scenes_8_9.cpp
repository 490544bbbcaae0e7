// Two 3D backdrops with car 0 on its stand: the world of terrain 8 and environment 18 on a
// white clear, and that of terrain 9 and environment 11 on a black one. Only the handler table
// reaches them. Each enter takes its world, shows it in the current camera's view, stands the
// camera below the car and turns it; scene 9 also opens its page's fourth item by the save's
// progress. The leave handlers give the same world back.
#include <bit>

#include "game/engine/math/float_matrices.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_scenes_8_9_cpp {

using namespace game::front_end::selection;
namespace fmtx = game::engine::float_matrices;
namespace kit = game::kit;

constexpr uint32_t matrix_bytes = 64;
/// The sound every scene's set-up flags in the sound manager.
constexpr uint32_t flagged_sound = 219;
constexpr int32_t car_type = 1;
constexpr int16_t no_select_action = 0;
constexpr uint16_t black_clear = 1;
constexpr uint16_t white_clear = 3;

struct Scene {
    int32_t terrain;
    int32_t environment;
};
constexpr Scene scene8{8, 18};
constexpr Scene scene9{9, 11};

// Scene 8: banner 10, the camera 8.5 below the car, the car tilted 8 degrees about x (the
// game's immediate, -0.13962632 radians), yaw 120 and pitch -20 about the origin.
constexpr int32_t scene8_banner = 10;
constexpr float scene8_yaw = 120.0f;
constexpr float scene8_drop = 8.5f;
constexpr uint32_t scene8_car_tilt_bits = 0xBE0EFA34u;
constexpr int32_t scene8_variant = 4;
constexpr float scene8_pitch = -20.0f;

// Scene 9: banner 8, the camera 9.0 below the car, the car turned by 11 times the image's
// factor about z, yaw 10 and pitch -10 about the camera pivot.
constexpr int32_t scene9_banner = 8;
constexpr float scene9_yaw = 10.0f;
constexpr float scene9_drop = 9.0f;
constexpr float scene9_car_turn = 11.0f;
constexpr int32_t scene9_variant = 1;
constexpr float scene9_pitch = -10.0f;
/// The save's progress count that opens the fourth item, and the menu's y with and without it.
constexpr int32_t fourth_item_count = 4;
constexpr int32_t adjusted_item = 3;
constexpr int16_t menu_y_four_items = 106;
constexpr int16_t menu_y_three_items = 81;
constexpr uint32_t position_y = 2;

struct Origin {
    float x, y, z;
};
Origin origin_at(uint8_t* rdram, uint32_t offset) {
    const kit::GuestRecord s = module.cells(rdram);
    return {s.f32(offset), s.f32(offset + 4), s.f32(offset + 8)};
}

TRELIC_FUNC void slct_enterScene8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const Origin v = origin_at(rdram, state::scene8_origin);
    scenes::apply_sound_options(rdram, ctx);
    scenes::flag_sound(rdram, ctx, flagged_sound);
    scenes::acquire_world(rdram, ctx, scene8.terrain, scene8.environment);
    s.set_s32(state::banner_index, scene8_banner);
    s.set_f32(state::camera_yaw, scene8_yaw);
    const uint32_t camera = scenes::current_camera(rdram);
    scenes::show_world(rdram, ctx, camera, scene8.terrain, scene8.environment);

    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t car_matrix = frame.reserve(matrix_bytes);
    const uint32_t camera_matrix = frame.reserve(matrix_bytes);
    scenes::identity(rdram, ctx, car_matrix);
    scenes::identity(rdram, ctx, camera_matrix);
    // QUIRK: the game adds 0.0 to the z, which turns an origin z of -0.0 into +0.0.
    scenes::translate(rdram, ctx, camera_matrix, v.x, v.y - scene8_drop, v.z + 0.0f);
    scenes::place_camera(rdram, ctx, camera, camera_matrix, -scene8_drop);
    scenes::translate(rdram, ctx, car_matrix, v.x, v.y, v.z);
    scenes::rotate(rdram, ctx, car_matrix, std::bit_cast<float>(scene8_car_tilt_bits), fmtx::axis::x);
    scenes::pose_car(rdram, ctx, 0, car_matrix, car_type, scene8_variant);
    scenes::set_car_visible(rdram, ctx, 0, true);
    s.set_u16(state::clear_mode, white_clear);
    s.set_u16(state::select_action, static_cast<uint16_t>(no_select_action));
    scenes::turn_camera(rdram, ctx, 0.0f, 0.0f, std::bit_cast<uint32_t>(0.0f), scene8_pitch, 0.0f);
}

TRELIC_FUNC void slct_leaveScene8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::take_down_car_scene(rdram, ctx, 1, scene8.terrain, scene8.environment);
}

/// The fourth item of the page's first entry opens at a progress count of 4, and the menu
/// moves down to make room for it; every visit sets both again.
void open_fourth_item(uint8_t* rdram) {
    const uint32_t page = image_page(state::page_1fd74);
    const bool open = kit::guest_s32(rdram, globals::save_word_cff8) == fourth_item_count;
    set_item_state(rdram, page_entry(rdram, page), adjusted_item, open ? item::selectable : item::skipped);
    const uint32_t first_position = kit::guest_word(rdram, page + page::positions);
    kit::guest_put_u16(rdram, first_position + position_y,
                       static_cast<uint16_t>(open ? menu_y_four_items : menu_y_three_items));
}

TRELIC_FUNC void slct_enterScene9(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const Origin v = origin_at(rdram, state::scene9_origin);
    scenes::apply_sound_options(rdram, ctx);
    scenes::flag_sound(rdram, ctx, flagged_sound);
    open_fourth_item(rdram);
    s.set_s32(state::banner_index, scene9_banner);
    s.set_f32(state::camera_yaw, scene9_yaw);
    scenes::acquire_world(rdram, ctx, scene9.terrain, scene9.environment);
    const uint32_t camera = scenes::current_camera(rdram);
    scenes::show_world(rdram, ctx, camera, scene9.terrain, scene9.environment);

    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t car_matrix = frame.reserve(matrix_bytes);
    const uint32_t camera_matrix = frame.reserve(matrix_bytes);
    scenes::identity(rdram, ctx, car_matrix);
    scenes::identity(rdram, ctx, camera_matrix);
    scenes::translate(rdram, ctx, camera_matrix, v.x, v.y - scene9_drop, v.z);
    scenes::place_camera(rdram, ctx, camera, camera_matrix, -scene9_drop);
    scenes::translate(rdram, ctx, car_matrix, v.x, v.y, v.z);
    scenes::rotate(rdram, ctx, car_matrix, scene9_car_turn * s.f32(state::scene9_car_turn), fmtx::axis::z);
    scenes::pose_car(rdram, ctx, 0, car_matrix, car_type, scene9_variant);
    scenes::set_car_visible(rdram, ctx, 0, true);
    s.set_u16(state::clear_mode, black_clear);
    s.set_u16(state::select_action, static_cast<uint16_t>(no_select_action));
    scenes::turn_camera(rdram, ctx, s.f32(state::camera_pivot_x), s.f32(state::camera_pivot_z),
                        s.u32(state::camera_angle_z), scene9_pitch, s.f32(state::scene_camera_f));
}

TRELIC_FUNC void slct_leaveScene9(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::take_down_car_scene(rdram, ctx, 1, scene9.terrain, scene9.environment);
}

static_assert(fmtx::axis::x == 120 && fmtx::axis::z == 122);

} // namespace selection_scenes_8_9_cpp
