// The 3D scene behind the main menu page at 0x1FC38: car 0 on its stand in the world of
// terrain 9 and environment 11, on a white clear. Coming back to this menu is where a game
// ends, so the enter handler also opens the menu's items by the save's progress and clears
// the per-race words of main data before the next game; the leave handler takes the scene
// down again.
#include "game/car/car.h"
#include "game/engine/math/float_matrices.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace selection_main_scene_cpp {

using namespace game::front_end::selection;
namespace fmtx = game::engine::float_matrices;
namespace cara_slot = game::car::car::slot;
namespace scen_slot = game::world::scene::slot;
using game::kit::guest_put_u16;

constexpr uint32_t matrix_bytes = 64;
constexpr int32_t terrain = 9;
constexpr int32_t environment = 11;
/// The sound the scene's set-up flags in the sound manager.
constexpr uint32_t flagged_sound = 219;
/// The save's progress count that opens the fourth item, and the menu's y with and without it.
constexpr int32_t fourth_item_count = 4;
constexpr int16_t menu_y_four_items = 106;
constexpr int16_t menu_y_three_items = 81;
constexpr uint32_t menu_items = 4;
constexpr int32_t banner = 7;
/// The camera starts this far below the car and turns about that height.
constexpr float camera_drop = 9.0f;
constexpr float car_turn = 11.0f;
constexpr int32_t car_type = 1;
constexpr int32_t car_variant = 4;
constexpr uint16_t white_clear = 3;
constexpr float pitch = -10.0f;
/// The position record's y field.
constexpr uint32_t position_y = 2;

/// Items 0 to 2 of the page's first entry open as far as the save's progress count goes; the
/// fourth opens at four, and the menu moves down to make room for it.
void open_menu_items(uint8_t* rdram) {
    const uint32_t page = image_page(state::page_1fc38);
    const uint32_t entry = page_entry(rdram, page);
    const int32_t count = game::kit::guest_s32(rdram, globals::save_word_cff8);
    for (uint32_t k = 0; k + 1 < menu_items; ++k) {
        set_item_state(rdram, entry, static_cast<int32_t>(k),
                       static_cast<int32_t>(k) < count ? item::selectable : item::hidden);
    }
    const bool four = count == fourth_item_count;
    set_item_state(rdram, entry, static_cast<int32_t>(menu_items - 1), four ? item::selectable : item::skipped);
    const uint32_t position = game::kit::guest_word(rdram, page + page::positions);
    guest_put_u16(rdram, position + position_y,
                  static_cast<uint16_t>(four ? menu_y_four_items : menu_y_three_items));
}

/// The words of a finished game that the next one must start without.
void clear_race_words(uint8_t* rdram) {
    guest_put_u16(rdram, globals::series_race_index, 0);
    set_word(rdram, globals::series_pending, 0);
    set_word(rdram, globals::bonus_counter, 0);
    set_word(rdram, globals::player_series_points, 0);
    set_word(rdram, globals::results_sequence, 0);
    guest_put_u16(rdram, globals::replay, 0);
    for (uint32_t k = 0; k < globals::race_points_count; ++k) {
        guest_put_u16(rdram, globals::race_points + 2 * k, 0);
    }
}

TRELIC_FUNC void slct_enterMainScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const float x = s.f32(state::main_scene_origin);
    const float y = s.f32(state::main_scene_origin + 4);
    const float z = s.f32(state::main_scene_origin + 8);
    const uint32_t camera = scenes::current_camera(rdram);

    scenes::apply_sound_options(rdram, ctx);
    scenes::flag_sound(rdram, ctx, flagged_sound);
    open_menu_items(rdram);
    s.set_s32(state::banner_index, banner);
    const uint32_t track = slot_call(rdram, ctx, slot_words::scene, scen_slot::track_for_index, {0}).v0;
    game::kit::guest_word(rdram, globals::current_track) = track;
    clear_race_words(rdram);

    scenes::acquire_world(rdram, ctx, terrain, environment);
    scenes::show_world(rdram, ctx, camera, terrain, environment);

    game::kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t car_matrix = frame.reserve(matrix_bytes);
    const uint32_t camera_matrix = frame.reserve(matrix_bytes);
    scenes::identity(rdram, ctx, car_matrix);
    scenes::identity(rdram, ctx, camera_matrix);
    scenes::translate(rdram, ctx, camera_matrix, x, y - camera_drop, z);
    scenes::place_camera(rdram, ctx, camera, camera_matrix, -camera_drop);

    scenes::translate(rdram, ctx, car_matrix, x, y, z);
    scenes::rotate(rdram, ctx, car_matrix, car_turn * s.f32(state::main_scene_car_turn), fmtx::axis::z);
    scenes::pose_car(rdram, ctx, 0, car_matrix, car_type, car_variant);
    scenes::set_car_visible(rdram, ctx, 0, true);
    car_call(rdram, ctx, cara_slot::update, {s.u32(state::preview_cars)});

    s.set_u16(state::clear_mode, white_clear);
    s.set_u16(state::select_action, 0);
    // The yaw is left where the last scene had it. The turn's third and fifth arguments are
    // camera words other routines keep; it ignores them.
    scenes::turn_camera(rdram, ctx, s.f32(state::camera_pivot_x), s.f32(state::camera_pivot_z),
                        s.u32(state::camera_angle_z), pitch, s.f32(state::scene_camera_f));
}

TRELIC_FUNC void slct_leaveMainScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::take_down_car_scene(rdram, ctx, 1, terrain, environment);
}

static_assert(scen_slot::track_for_index == 1 && cara_slot::update == 2);
static_assert(fmtx::axis::z == 122);

} // namespace selection_main_scene_cpp
