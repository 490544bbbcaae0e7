// The showroom scene behind the page at 0x1FC80: all eight preview cars in the world of
// terrain 11 and environment 0, each placed and turned by its column of the image's layout
// tables, with the camera standing on car 0's place. The leave handler hides the cars and
// gives the world back once the graphics task is done with it.
#include <array>

#include "game/engine/math/float_matrices.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_scene11_cpp {

using namespace game::front_end::selection;
namespace fmtx = game::engine::float_matrices;

constexpr uint32_t matrix_bytes = 64;
constexpr int32_t terrain = 11;
constexpr int32_t environment = 0;
constexpr uint32_t flagged_sound = 219;
constexpr int32_t banner = 3;
constexpr float start_yaw = 10.0f;
/// The showroom menu's item state: 2 (shown, skipped) when several play, else 1.
constexpr int16_t state_one_player = 1;
constexpr int16_t state_more_players = 2;
constexpr float pivot_height = -8.0f;
constexpr int32_t car_type = 1;
constexpr uint16_t white_clear = 3;
constexpr float pitch = -10.0f;
/// The layout's tables the scene reads, by table number (table 4 is not read).
constexpr uint32_t x_turn_table = 3;
constexpr uint32_t z_turn_table = 5;
constexpr uint32_t tables = 6;

using Layout = std::array<std::array<float, preview_car_count>, tables>;

/// The six tables, copied before anything is called.
Layout read_layout(const game::kit::GuestRecord& s) {
    Layout layout{};
    for (uint32_t t = 0; t < tables; ++t) {
        for (uint32_t car = 0; car < preview_car_count; ++car) {
            layout[t][car] = s.f32(state::scene11_layout + t * layout::car_table_bytes + 4 * car);
        }
    }
    return layout;
}

TRELIC_FUNC void slct_enterScene11(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const Layout layout = read_layout(s);
    const uint32_t camera = scenes::current_camera(rdram);

    scenes::apply_sound_options(rdram, ctx);
    scenes::flag_sound(rdram, ctx, flagged_sound);
    s.set_s32(state::banner_index, banner);
    s.set_f32(state::camera_yaw, start_yaw);
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
    const bool several = game::kit::guest_s32(rdram, globals::players) > 1;
    s.set_u16(state::scene11_item_state, static_cast<uint16_t>(several ? state_more_players : state_one_player));

    scenes::acquire_world(rdram, ctx, terrain, environment);
    scenes::show_world(rdram, ctx, camera, terrain, environment);

    game::kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t camera_matrix = frame.reserve(matrix_bytes);
    const uint32_t car_matrix = frame.reserve(matrix_bytes);
    scenes::identity(rdram, ctx, camera_matrix);
    scenes::translate(rdram, ctx, camera_matrix, layout[layout::x][0], layout[layout::y][0], layout[layout::z][0]);
    scenes::place_camera(rdram, ctx, camera, camera_matrix, pivot_height);

    const float turn = s.f32(state::scene11_turn);
    for (uint32_t car = 0; car < preview_car_count; ++car) {
        scenes::identity(rdram, ctx, car_matrix);
        scenes::translate(rdram, ctx, car_matrix, layout[layout::x][car], layout[layout::y][car],
                          layout[layout::z][car]);
        scenes::rotate(rdram, ctx, car_matrix, layout[z_turn_table][car] * turn, fmtx::axis::z);
        scenes::rotate(rdram, ctx, car_matrix, layout[x_turn_table][car] * turn, fmtx::axis::x);
        scenes::pose_car(rdram, ctx, car, car_matrix, car_type, static_cast<int32_t>(car));
        scenes::set_car_visible(rdram, ctx, car, true);
    }

    s.set_u16(state::clear_mode, white_clear);
    s.set_u16(state::select_action, 0);
    scenes::turn_camera(rdram, ctx, 0.0f, 0.0f, 0, pitch, 0.0f);
}

TRELIC_FUNC void slct_leaveScene11(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::take_down_car_scene(rdram, ctx, preview_car_count, terrain, environment);
}

static_assert(fmtx::axis::z == 122 && fmtx::axis::x == 120);

} // namespace selection_scene11_cpp
