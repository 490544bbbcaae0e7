// The two car scenes behind the multi-car pages: the line-up of four cars on terrain 11 with
// the page that chooses how many of them stand there, and the players' cars on terrain 3, one
// per human player. Each enter takes one terrain and one environment and loads them into the
// current camera's view, places the camera and poses and shows its cars; the leave hides them,
// waits for the graphics task and gives back the same two assets before unloading the view.
#include <algorithm>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_car_scenes_cpp {

using namespace game::front_end::selection;
using game::kit::guest_f32;
using game::kit::guest_s16;
using game::kit::guest_word;
namespace fmtx = game::engine::float_matrices;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace sc = game::front_end::selection::scenes;

constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t menu_sound = 219; // flagged so that the scene's entry plays no menu cue
constexpr int32_t preview_car_type = 1;

constexpr int32_t lineup_terrain = 11;
constexpr int32_t lineup_environment = 0;
constexpr uint32_t lineup_cars = 4;
constexpr uint32_t lineup_tables = 6; // x, y, z, then the turns about x, y and z
constexpr uint32_t lineup_turn_x = 3, lineup_turn_y = 4, lineup_turn_z = 5;
constexpr int32_t lineup_banner = 11;
constexpr float lineup_pivot_height = -11.0f;
constexpr float lineup_pitch = -10.0f;
constexpr int32_t three_cars_item = 1; // the car-count menu's choices of three and four cars
constexpr int32_t four_cars_item = 2;

constexpr int32_t players_terrain = 3;
constexpr int32_t players_environment = 18;
constexpr uint32_t players_scene_places = layout::player_table_bytes / 4; // its tables hold two players
constexpr uint32_t players_tables = 5;                                    // x, y, z, then the turns about z and x
constexpr uint32_t players_turn_z = 3, players_turn_x = 4;
constexpr int32_t players_banner = 6;
constexpr int16_t players_select_action = 5;
constexpr float players_start_yaw = 10.0f;
constexpr float players_pivot_height_one = -6.75f;
constexpr float players_pitch_one = -17.5f;
constexpr float players_pitch_more = -18.5f;
constexpr int16_t players_menu_items = 2;
constexpr uint32_t players_page_menus = 2; // the menus at player_entries whose items it sets

constexpr uint16_t scene_clear_mode = 3; // the view callback clears to white behind the cars

/// The module's placement tables copied into the routine's frame: `tables` tables of `count`
/// floats from the image's `layout`; value(k, i) reads entry i of table k from the copy.
class PlacementCopy {
public:
    PlacementCopy(uint8_t* rdram, game::kit::GuestStackFrame& frame, uint32_t layout, uint32_t tables, uint32_t count)
        : rdram_(rdram), count_(count), at_(frame.reserve(4 * tables * count)) {
        const uint32_t from = module.address_of(layout);
        for (uint32_t k = 0; k < tables * count; ++k) {
            guest_word(rdram, at_ + 4 * k) = guest_word(rdram, from + 4 * k);
        }
    }
    float value(uint32_t table, uint32_t entry) const { return guest_f32(rdram_, at_ + 4 * (table * count_ + entry)); }

private:
    uint8_t* rdram_;
    uint32_t count_;
    uint32_t at_;
};

int32_t players(uint8_t* rdram) {
    return static_cast<int32_t>(guest_word(rdram, globals::players));
}
/// The cars the players' scene places: one per player, as many as its tables hold.
uint32_t players_scene_cars(uint8_t* rdram) {
    // MENDED: the game ran both loops to `players`: with three or four, the enter placed cars
    // by the next tables' floats and by stack words past its copy, and the leave hid as many;
    // players past the second get no car in this scene.
    return static_cast<uint32_t>(std::clamp<int32_t>(players(rdram), 0, static_cast<int32_t>(players_scene_places)));
}

TRELIC_FUNC void slct_enterCarLineupScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestStackFrame frame(ctx, lineup_tables * layout::car_table_bytes + 2 * matrix_bytes);
    const PlacementCopy place(rdram, frame, state::lineup_layout, lineup_tables, layout::car_table_bytes / 4);
    const uint32_t a = frame.reserve(matrix_bytes), b = frame.reserve(matrix_bytes);
    const game::kit::GuestRecord s = module.cells(rdram);

    sc::apply_sound_options(rdram, ctx);
    sc::flag_sound(rdram, ctx, menu_sound);
    s.set_s32(state::banner_index, lineup_banner);
    // Four controllers open the three- and four-car choices, three only the three-car one.
    const uint32_t count_menu = page_entry(rdram, image_page(state::page_1ff9c));
    const int32_t controllers = s.s32(state::controller_count);
    if (controllers == 4) {
        set_item_state(rdram, count_menu, three_cars_item, item::selectable);
        set_item_state(rdram, count_menu, four_cars_item, item::selectable);
    } else if (controllers == 3) {
        set_item_state(rdram, count_menu, three_cars_item, item::selectable);
    }
    module.call(rdram, ctx, slct_resetFlagRecords_offset);

    const uint32_t camera = sc::current_camera(rdram);
    sc::acquire_world(rdram, ctx, lineup_terrain, lineup_environment);
    sc::show_world(rdram, ctx, camera, lineup_terrain, lineup_environment);

    sc::identity(rdram, ctx, a);
    sc::identity(rdram, ctx, b);
    const float x0 = place.value(layout::x, 0), y0 = place.value(layout::y, 0), z0 = place.value(layout::z, 0);
    sc::translate(rdram, ctx, b, x0, y0, z0);
    sc::translate(rdram, ctx, a, x0, y0, z0);
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::aim, {b, a, b});
    sc::place_camera(rdram, ctx, camera, b, lineup_pivot_height);

    const float turn = s.f32(state::lineup_turn);
    for (uint32_t car = 0; car < lineup_cars; ++car) {
        sc::identity(rdram, ctx, a);
        sc::translate(rdram, ctx, a, place.value(layout::x, car), place.value(layout::y, car),
                      place.value(layout::z, car));
        sc::rotate(rdram, ctx, a, place.value(lineup_turn_x, car) * turn, fmtx::axis::x);
        sc::rotate(rdram, ctx, a, place.value(lineup_turn_y, car) * turn, fmtx::axis::y);
        sc::rotate(rdram, ctx, a, place.value(lineup_turn_z, car) * turn, fmtx::axis::z);
        sc::pose_car(rdram, ctx, car, a, preview_car_type, static_cast<int32_t>(car));
        sc::set_car_visible(rdram, ctx, car, true);
    }

    s.set_u16(state::clear_mode, scene_clear_mode);
    sc::turn_camera(rdram, ctx, s.f32(state::camera_pivot_x), s.f32(state::camera_pivot_z),
                    s.u32(state::camera_angle_z), lineup_pitch, s.f32(state::scene_camera_f));
}

TRELIC_FUNC void slct_leaveCarLineupScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    sc::take_down_car_scene(rdram, ctx, lineup_cars, lineup_terrain, lineup_environment);
}

TRELIC_FUNC void slct_updateCarCountPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const int16_t before = current_item_of(rdram, page_entry(rdram, current_page(rdram)));
    module.call(rdram, ctx, slct_updateMenuForPlayer0_offset);
    const int16_t cursor = current_item_of(rdram, page_entry(rdram, current_page(rdram)));
    if (cursor != before) {
        s.set_s32(state::car_count_changed, 1);
    }
    // The cursor chooses two, three or four cars; shows go first, in slot order.
    if (cursor >= 0 && cursor <= 2) {
        const uint32_t shown = static_cast<uint32_t>(cursor) + 2;
        for (uint32_t car = 0; car < shown; ++car) {
            sc::set_car_visible(rdram, ctx, car, true);
        }
        for (uint32_t car = shown; car < lineup_cars; ++car) {
            sc::set_car_visible(rdram, ctx, car, false);
        }
    }
    sc::aim_camera(rdram, ctx, s.f32(state::camera_pivot_x), s.f32(state::camera_pivot_z), lineup_pitch);
}

TRELIC_FUNC void slct_enterPlayerCarsScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestStackFrame frame(ctx, players_tables * layout::player_table_bytes + 2 * matrix_bytes);
    const PlacementCopy place(rdram, frame, state::players_scene_layout, players_tables,
                              layout::player_table_bytes / 4);
    const uint32_t a = frame.reserve(matrix_bytes), b = frame.reserve(matrix_bytes);
    const game::kit::GuestRecord s = module.cells(rdram);

    sc::apply_sound_options(rdram, ctx);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_cue_player_count,
              {static_cast<uint32_t>(players(rdram))});
    sc::flag_sound(rdram, ctx, menu_sound);
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
    s.set_u16(state::select_action, static_cast<uint16_t>(players_select_action));
    s.set_s32(state::banner_index, players_banner);
    s.set_f32(state::camera_yaw, players_start_yaw);

    const uint32_t camera = sc::current_camera(rdram);
    sc::acquire_world(rdram, ctx, players_terrain, players_environment);
    sc::show_world(rdram, ctx, camera, players_terrain, players_environment);
    sc::identity(rdram, ctx, a);
    sc::identity(rdram, ctx, b);

    const bool several = players(rdram) > 1;
    const float pivot_height = several ? s.f32(state::players_scene_distance) : players_pivot_height_one;
    float z = place.value(layout::z, 0);
    if (several) {
        // QUIRK: player 1's z is taken away and added back, in single precision as the game
        // does, which can move z0 by a rounding step.
        const float z1 = place.value(layout::z, 1);
        z = ((z - z1) + z1) - s.f32(state::players_scene_z_offset);
    }
    sc::translate(rdram, ctx, b, place.value(layout::x, 0), place.value(layout::y, 0), z);
    sc::place_camera(rdram, ctx, camera, b, pivot_height);

    const float turn = s.f32(state::players_scene_turn);
    const uint32_t cars = players_scene_cars(rdram);
    for (uint32_t player = 0; player < cars; ++player) {
        sc::identity(rdram, ctx, a);
        sc::translate(rdram, ctx, a, place.value(layout::x, player), place.value(layout::y, player),
                      place.value(layout::z, player));
        sc::rotate(rdram, ctx, a, place.value(players_turn_z, player) * turn, fmtx::axis::z);
        sc::rotate(rdram, ctx, a, place.value(players_turn_x, player) * turn, fmtx::axis::x);
        const int16_t variant =
            guest_s16(rdram, globals::player_entries + globals::player_entry_bytes * player + globals::car_variant);
        sc::pose_car(rdram, ctx, player, a, preview_car_type, variant);
        sc::set_car_visible(rdram, ctx, player, true);
    }

    s.set_u16(state::clear_mode, scene_clear_mode);
    const bool two_or_more = players(rdram) >= 2;
    const float x_offset = s.f32(two_or_more ? state::players_scene_x_more : state::players_scene_x_one);
    sc::turn_camera(rdram, ctx, x_offset + s.f32(state::camera_pivot_x), s.f32(state::camera_pivot_z),
                    s.u32(state::camera_angle_z), two_or_more ? players_pitch_more : players_pitch_one,
                    s.f32(state::scene_camera_f));
    // Both players' menus of the players' page get their two items.
    for (uint32_t player = 0; player < players_page_menus; ++player) {
        s.set_u16(state::player_entries + player * entry::bytes + entry::item_count,
                  static_cast<uint16_t>(players_menu_items));
    }
}

TRELIC_FUNC void slct_leavePlayerCarsScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    sc::take_down_car_scene(rdram, ctx, players_scene_cars(rdram), players_terrain, players_environment);
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
}

static_assert(fmtx_slot::aim == 19 && sndm_slot::set_cue_player_count == 10);
static_assert(fmtx::axis::x == 'x' && fmtx::axis::y == 'y' && fmtx::axis::z == 'z');

} // namespace selection_car_scenes_cpp
