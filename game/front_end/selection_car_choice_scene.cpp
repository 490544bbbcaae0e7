// The car-choice scene behind the car selection page: terrain 3 under environment 18, the
// players' cars on their stands from the image's placement tables, the camera between them,
// and the caption texture of the text variant. Entering gives every player without a chosen
// car the default car of the group and its default colour variant; the car selection's leave
// handler gives back what is taken here. The variant step changes the current player's
// colour variant once per press of up or down, wrapping over 0..20.
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_car_choice_scene_cpp {

using namespace game::front_end::selection;
using game::kit::guest_put_u16;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_u8;
namespace scenes = game::front_end::selection::scenes;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;
namespace fmtx_axis = game::engine::float_matrices::axis;

constexpr uint32_t texture_type = game::kit::four_cc("QZTX");
constexpr uint32_t caption_textures[text_variants] = {1452, 1449, 1448};
constexpr int32_t choice_terrain = 3;
constexpr int32_t choice_environment = 18;
constexpr int32_t choice_car_type = 1;
constexpr int32_t choice_banner = 5;
constexpr uint16_t choice_clear_mode = 3;
constexpr int16_t select_from_multiplayer = 2;
constexpr int16_t select_alone = 1;
constexpr int32_t grouped_play_mode = 2; // the car number follows the car group
constexpr int32_t cars_per_group = 3;
constexpr int32_t highest_variant = 20;
constexpr uint32_t matrix_bytes = 64;
/// Players the placement tables hold.
constexpr int32_t placed_players = 2;

/// Player `player`'s value in table `table` of the car-choice layout.
float layout_value(uint8_t* rdram, uint32_t table, int32_t player) {
    return module.cells(rdram).f32(state::car_choice_layout + table * layout::player_table_bytes +
                                   4 * static_cast<uint32_t>(player));
}
constexpr uint32_t z_turn_table = 3;
constexpr uint32_t x_turn_table = 4;

uint32_t player_entry(int32_t player, uint32_t field) {
    return globals::player_entries + static_cast<uint32_t>(player) * globals::player_entry_bytes + field;
}

TRELIC_FUNC void slct_enterCarChoiceScene(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t players = guest_s32(rdram, globals::players);

    scenes::apply_sound_options(rdram, ctx);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_cue_player_count, {static_cast<uint32_t>(players)});

    // Players who chose a car keep it; the others start on their default car.
    for (int32_t player = 0; player < players; ++player) {
        if (guest_u8(rdram, globals::car_chosen + static_cast<uint32_t>(player)) != 0) {
            continue;
        }
        int32_t car = player + 1;
        if (guest_s32(rdram, globals::play_mode) == grouped_play_mode) {
            car = player + cars_per_group * guest_s32(rdram, globals::race_variant) + 1;
        }
        guest_put_u16(rdram, player_entry(player, globals::car_choice), static_cast<uint16_t>(car));
        const int16_t variant = s.s16(state::default_variants + 2 * static_cast<uint32_t>(car - 1));
        guest_put_u16(rdram, player_entry(player, globals::car_variant), static_cast<uint16_t>(variant));
    }

    s.set_s32(state::banner_index, choice_banner);
    s.set_f32(state::camera_yaw, 10.0f);
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
    const bool from_multiplayer = game::kit::guest_word(rdram, image_page(state::page_1fe60) + page::parent) ==
                                  image_page(state::multiplayer_page);
    s.set_u16(state::select_action, static_cast<uint16_t>(from_multiplayer ? select_from_multiplayer : select_alone));

    const int32_t text_variant = guest_s32(rdram, globals::text_variant);
    if (text_variant >= 0 && text_variant < static_cast<int32_t>(text_variants)) {
        game::kit::engine_asset_acquire(rdram, ctx, texture_type, caption_textures[text_variant]);
    }
    const uint32_t camera = scenes::current_camera(rdram);
    scenes::acquire_world(rdram, ctx, choice_terrain, choice_environment);
    scenes::show_world(rdram, ctx, camera, choice_terrain, choice_environment);

    game::kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t stand = frame.reserve(matrix_bytes);
    const uint32_t view = frame.reserve(matrix_bytes);
    scenes::identity(rdram, ctx, stand);
    scenes::identity(rdram, ctx, view);
    const bool several = players >= 2;
    const float x0 = layout_value(rdram, layout::x, 0);
    const float y0 = layout_value(rdram, layout::y, 0);
    const float z0 = layout_value(rdram, layout::z, 0);
    float distance = -6.75f;
    if (several) {
        const float z1 = layout_value(rdram, layout::z, 1);
        distance = s.f32(state::car_choice_distance_more);
        // QUIRK: the camera's z is worked out as (z0 - z1) + z1, which single precision can
        // round away from z0.
        scenes::translate(rdram, ctx, view, x0, y0, ((z0 - z1) + z1) - s.f32(state::car_choice_z_offset));
    } else {
        scenes::translate(rdram, ctx, view, x0, y0, z0);
    }
    const uint32_t marked = module.address_of(state::car_choice_entries) + (several ? entry::bytes : 0);
    guest_put_u16(rdram, marked + entry::item_count, 1);
    scenes::place_camera(rdram, ctx, camera, view, distance);

    const float turn = s.f32(state::car_choice_turn);
    // MENDED: the tables place two cars; for a third and fourth player the game read its
    // placement from the tables that follow and from the variant steps' directions. Those
    // players' cars are not placed or shown here.
    const int32_t placed = players < placed_players ? players : placed_players;
    for (int32_t player = 0; player < placed; ++player) {
        scenes::identity(rdram, ctx, stand);
        scenes::translate(rdram, ctx, stand, layout_value(rdram, layout::x, player),
                          layout_value(rdram, layout::y, player), layout_value(rdram, layout::z, player));
        scenes::rotate(rdram, ctx, stand, layout_value(rdram, z_turn_table, player) * turn, fmtx_axis::z);
        scenes::rotate(rdram, ctx, stand, layout_value(rdram, x_turn_table, player) * turn, fmtx_axis::x);
        const auto car = static_cast<uint32_t>(player);
        scenes::pose_car(rdram, ctx, car, stand, choice_car_type,
                         guest_s16(rdram, player_entry(player, globals::car_variant)));
        scenes::set_car_visible(rdram, ctx, car, true);
    }

    s.set_u16(state::clear_mode, choice_clear_mode);
    const float camera_x = several ? s.f32(state::car_choice_x_more) : s.f32(state::car_choice_x_one);
    scenes::turn_camera(rdram, ctx, camera_x + s.f32(state::camera_pivot_x), s.f32(state::camera_pivot_z),
                        s.u32(state::camera_angle_z), several ? -18.5f : -17.5f, s.f32(state::scene_camera_f));
}

TRELIC_FUNC void slct_stepCarVariant(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const int16_t player = s.s16(state::current_player);
    const auto p = static_cast<uint32_t>(static_cast<int32_t>(player));
    if (s.u8(state::player_confirmed + p) != 0) {
        return;
    }
    const uint32_t direction =
        menu_call(rdram, ctx, menu_slot::navigate_vertical,
                  {module.address_of(state::input_latches), static_cast<uint32_t>(static_cast<int32_t>(player)),
                   page_entry(rdram, current_page(rdram))})
            .v0;
    const uint32_t last = state::variant_direction + 4 * p;
    if (s.s32(last) == 0 && (direction == action::up || direction == action::down)) {
        const uint32_t variant_address = player_entry(player, globals::car_variant);
        int32_t variant = guest_s16(rdram, variant_address);
        if (direction == action::up) {
            variant = variant + 1 > highest_variant ? 0 : variant + 1;
        } else {
            variant = variant - 1 < 0 ? highest_variant : variant - 1;
        }
        guest_put_u16(rdram, variant_address, static_cast<uint16_t>(variant));
        car_call(rdram, ctx, cara_slot::set,
                 {s.u32(state::preview_cars + 4 * p), static_cast<uint32_t>(cara_tag::colour),
                  static_cast<uint32_t>(variant), 0});
    }
    s.set_s32(last, static_cast<int32_t>(direction));
}

static_assert(sndm_slot::set_cue_player_count == 10 && menu_slot::navigate_vertical == 1);
static_assert(cara_slot::set == 5 && cara_tag::colour == 8);

} // namespace selection_car_choice_scene_cpp
