// The battle's one-time start: it needs the arena and the level's modules, so it runs on the
// first update. It makes the players and their views, dresses every car for the battle with
// a marker over it, lays the permanent view effect on, hides the goal marker at the arena's
// goal, scales the arena map to the arena's size, and makes the result screen's banners.
#include <bit>
#include <initializer_list>

#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_neighbours.h"
#include "game/race/developer_menu.h"
#include "game/vehicle/player.h"
#include "qev/translated_function.h"

namespace battle_start_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace plyr_slot = game::vehicle::player::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace cara_slot = game::car::car::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace camm_slot = game::car::camera::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace camera_record = game::car::camera::record;
namespace camera_fog = game::car::camera::fog;
static_assert(camera_record::fog_current + camera_fog::colour == 0x228); // the camera's tint

// A call carries nothing but the slot number, so a renumbered table would silently reach another
// routine; these checks turn that into a build error. The names beside them are the routines
// expected at those slots.
static_assert(plyr_slot::create_player == 1);        // plyr_createPlayer
static_assert(scrn_slot::set_layout == 1);           // scrn_setLayout
static_assert(cara_slot::set == 5);                  // cara_setAttributes
static_assert(cara_slot::update == 2);               // cara_update
static_assert(dobj_slot::alloc == 15);               // DOBJ_create
static_assert(dobj_slot::set_model == 5);            // DOBJ_setModel
static_assert(dobj_slot::set == 7);                  // DOBJ_setAttributes
static_assert(dobj_slot::add_flags == 12);           // DOBJ_setFlags
static_assert(dobj_slot::clear_flags == 14);         // DOBJ_clearFlags
static_assert(dobj_slot::set_joint_matrix == 9);     // DOBJ_setMatrix
static_assert(camm_slot::apply_projection == 7);     // camm_fitProjection
static_assert(fmtx_slot::identity == 7);             // FMTX_identity
static_assert(udyn_slot::world_prepare == 72);       // udyn_prepareWorld
static_assert(ggui_slot::set_tuning_callback == 7);  // ggui_setTuningCallback
static_assert(ggui_slot::set_menu_visible == 4);     // ggui_setMenuVisible
static_assert(sprt_slot::alloc == 1);                // SPRT_newSprite
static_assert(sprt_slot::set == 7);                  // SPRT_setAttributes

constexpr uint32_t collidable_flag = 0x1;
constexpr uint32_t drawn_flag = 0x2;
// The car appearance's keys: the battle look and the car's colour.
constexpr uint32_t car_look_key = 9;
constexpr uint32_t battle_car_look = 12;
constexpr uint32_t car_colour_key = 8;
constexpr uint32_t pre_draw_callback_key = 4;
constexpr uint32_t sprite_bitmap_key = 9;
constexpr uint32_t sprite_position_key = 2;
constexpr uint32_t sprite_byte_key = 3;
constexpr float whole_battle = -1.0f; // an effect's duration that never runs out
constexpr float goal_marker_lift = 2.0f;
constexpr uint32_t matrix_bytes = 64;
// Counted in floats, not bytes: it is multiplied by 4 where it is used, and 4 * 12 = 48 is the
// start of the fourth row.
constexpr uint32_t translation = 12; // the matrix element of x; y and z follow
constexpr int32_t banner_x_shift = 5;
// The banner tables have six entries: 0 to 3 serve three or four players, and 4 and 5 serve fewer.
constexpr uint32_t two_player_banner_entries = 4;

// slot_word is the guest address of the word holding the module. For the car module dress_car uses
// the address of this module's own cell instead of a shared slot word.
kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                          std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

// Does no range check: index must be below max_players for the address to lie in the player array.
uint32_t record_of(uint32_t index) {
    return module.address_of(state::battle + battle_state::players + index * player::bytes);
}

uint32_t language(uint8_t* rdram) {
    return kit::guest_word(rdram, globals::language);
}

// Needs the player's object already stored in the record, which the first loop of batl_startBattle
// does. The view effect comes last because its default case leaves the function.
void dress_car(uint8_t* rdram, trelic_context* ctx, uint32_t i) {
    const uint32_t record = record_of(i);
    const uint32_t object = kit::guest_word(rdram, record + player::object);
    const uint32_t appearance = kit::guest_word(rdram, object + player_object::appearance);
    const uint32_t car_module = module.address_of(state::car_module);
    // The colour is a signed halfword and is widened with its sign: -1 is passed as 0xFFFFFFFF,
    // not 0x0000FFFF.
    const int16_t colour = kit::guest_s16(rdram, globals::car_colours + globals::car_colour_stride * i);
    // The list is made of key and value pairs closed by a 0 key. Both attributes go in first, so
    // the single update after it covers the look and the colour.
    kit::call_module_slot(rdram, ctx, car_module, cara_slot::set,
                          {appearance, car_look_key, battle_car_look, car_colour_key,
                           static_cast<uint32_t>(static_cast<int32_t>(colour)), 0});
    kit::call_module_slot(rdram, ctx, car_module, cara_slot::update, {appearance});

    const uint32_t car_object = kit::guest_word(rdram, object + player_object::display_object);
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {car_object, drawn_flag});
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {car_object, collidable_flag});

    // The marker is a display object of its own, kept in the player record and given a model by
    // player index.
    const uint32_t marker = slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0;
    kit::guest_word(rdram, record + player::marker) = marker;
    const uint32_t model = module.cells(rdram).u32(state::marker_models + 4 * i);
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::set_model, {marker, model});
    // The callback key takes two values, the routine and its argument. For player 0 the list ends
    // in two zeros: the first is the player index and the second closes the list.
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::set,
              {marker, pre_draw_callback_key, module.address_of(batl_placePlayerMarker_offset), i, 0});
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {marker, drawn_flag});
    // The marker is drawn but must not take part in collisions, the opposite of the car, which has
    // both flags set.
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {marker, collidable_flag});

    const uint32_t camera = kit::guest_word(rdram, object + player_object::camera);
    slot_call(rdram, ctx, slot_words::camera, camm_slot::apply_projection, {camera});

    uint32_t effect = 0;
    // Any other option value means no view effect. A step added after the switch would be skipped
    // in that case, so it belongs above.
    switch (kit::guest_s32(rdram, globals::options + options::view_effect)) {
    case 1:
        effect = batl_startWhiteout_offset;
        break;
    case 2:
        effect = batl_startViewFlip_offset;
        break;
    case 3:
        effect = batl_startViewZoom_offset;
        break;
    default:
        return;
    }
    // The three starters take the same two arguments, the player record and a duration, so the
    // offset alone selects the effect. The duration is passed as a float and not as a converted
    // word.
    module.call(kit::GuestCall(rdram, ctx).word(record).single(whole_battle), effect);
}

// Creates the goal marker with both flags cleared, so it is neither drawn nor met by collisions
// until a flag is set on it.
void place_goal_marker(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord b = module.record(rdram, state::battle);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t goal = slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0;
    b.set_u32(battle_state::goal_marker, goal);
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::set_model,
              {goal, s.u32(state::goal_marker_models + 4 * language(rdram))});
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {goal, drawn_flag});
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {goal, collidable_flag});

    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t matrix = frame.reserve(matrix_bytes);
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {matrix});
    // The goal points are numbered from the first arena and take 12 bytes each: the third arena
    // gives 2 and an offset of 24. The current track must be an arena, as a lower number would
    // read outside the table.
    const int32_t arena = kit::guest_s32(rdram, globals::current_track) - first_arena;
    const uint32_t point = state::goal_points + 12 * static_cast<uint32_t>(arena);
    const kit::GuestRecord m(rdram, matrix);
    m.set_f32(4 * translation, s.f32(point));
    m.set_f32(4 * (translation + 1), s.f32(point + 4));
    // Only the third coordinate is raised: a goal point at height 3 puts the marker at 5.
    m.set_f32(4 * (translation + 2), s.f32(point + 8) + goal_marker_lift);
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {goal, 0, matrix});
}

/// The arena map: world coordinates from minus to plus the arena's half size span it; with
/// three players it is larger and fills the screen's free quarter.
void lay_out_map(uint8_t* rdram, int32_t n) {
    const kit::GuestRecord b = module.record(rdram, state::battle);
    const uint32_t track = kit::guest_word(rdram, globals::current_track);
    // This table is indexed by the track number itself, not by the arena number that
    // place_goal_marker uses, so the two indices must not be swapped.
    const float extent = static_cast<float>(module.cells(rdram).s32(state::arena_half_sizes + 4 * track));
    float span = 32.0f;
    int32_t x = 260;
    int32_t y = 120;
    // One or two players keep the centre (260, 120), three get (230, 69) with the larger span, and
    // four get (160, 120) with the smaller one.
    if (n == 3) {
        span = 46.0f;
        x = 230;
        y = 69;
    } else if (n > 3) {
        x = 160;
    }
    // The scale is map units per world unit. With a half size of 1600 it is 32 / 1600 = 0.02, so a
    // point 800 from the middle lies 16 from the map's centre. The half size must not be 0.
    b.set_f32(battle_state::map_scale, span / extent);
    b.set_s32(battle_state::map_centre_x, x);
    b.set_s32(battle_state::map_centre_y, y);
}

// Makes two sprites for each of the four slots whatever the number of players, so the sprite
// tables are filled completely.
void make_banners(uint8_t* rdram, trelic_context* ctx, int32_t n) {
    const kit::GuestRecord s = module.cells(rdram);
    // Each language has two bitmap words, one per sprite: language 2 starts 16 bytes into the
    // table.
    const uint32_t pair = state::normal_banners + 8 * language(rdram);
    for (uint32_t k = 0; k < max_players; ++k) {
        const uint32_t first = slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0;
        s.set_u32(state::banner_sprites + 4 * k, first);
        const uint32_t second = slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0;
        s.set_u32(state::second_banner_sprites + 4 * k, second);
        slot_call(rdram, ctx, slot_words::sprites, sprt_slot::set, {first, sprite_bitmap_key, s.u32(pair), 0});
        slot_call(rdram, ctx, slot_words::sprites, sprt_slot::set, {second, sprite_bitmap_key, s.u32(pair + 4), 0});
        // QUIRK: with two players slots 2 and 3 take the words after the six-entry tables as
        // their place; only the first n slots are ever drawn.
        const uint32_t entry = n < 3 ? two_player_banner_entries + k : k;
        // With two players slot 1 uses entry 5, with four players entry 1. A table x of 100 places
        // the banner at 95.
        const int32_t x = s.s32(state::banner_x + 4 * entry) - banner_x_shift;
        const int32_t y = s.s32(state::banner_y + 4 * entry);
        // Both sprites of a slot get the same place. The position key takes two values and the
        // byte key one, then 0 closes the list.
        for (const uint32_t sprite : {first, second}) {
            slot_call(rdram, ctx, slot_words::sprites, sprt_slot::set,
                      {sprite, sprite_position_key, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                       sprite_byte_key, 1, 0});
        }
    }
}

// The order matters: players come first because the layout, the cars and the saved tint reach
// through their objects. There must be at least one player, since the first record's camera is
// read without a test, and no more than max_players.
TRELIC_FUNC void batl_startBattle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord b = module.record(rdram, state::battle);
    const int32_t n = b.s32(battle_state::player_count);

    // The camera list is kept in guest memory because the layout routine is given its address. It
    // has room for max_players words, and the first n are filled.
    kit::GuestStackFrame frame(ctx, 4 * max_players);
    const uint32_t cameras = frame.reserve(4 * max_players);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t index = static_cast<uint32_t>(i);
        const uint32_t object =
            neighbours.call(rdram, ctx, state::player_module, plyr_slot::create_player, {index}).v0;
        // Stored before batl_resetPlayer is called, so the reset finds the object in the record.
        kit::guest_word(rdram, record_of(index) + player::object) = object;
        module.call(rdram, ctx, batl_resetPlayer_offset, {record_of(index)});
        kit::guest_word(rdram, cameras + 4 * index) = kit::guest_word(rdram, object + player_object::camera);
    }
    // The layout needs the cameras of all the players at once, which is why dressing the cars is a
    // second loop and not part of the first.
    slot_call(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout, {static_cast<uint32_t>(n), cameras});

    for (int32_t i = 0; i < n; ++i) {
        dress_car(rdram, ctx, static_cast<uint32_t>(i));
    }

    place_goal_marker(rdram, ctx);

    const uint32_t world = kit::guest_word(rdram, globals::dynamics_world);
    // A level without a dynamics world is allowed; there is then nothing to prepare.
    if (world != 0) {
        slot_call(rdram, ctx, slot_words::dynamics, udyn_slot::world_prepare, {world});
    }

    slot_call(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
              {module.address_of(batl_buildTuningWindow_offset)});
    // The tuning callback stays registered while the menu itself starts hidden.
    slot_call(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {0});

    lay_out_map(rdram, n);

    const uint32_t first_camera =
        kit::guest_word(rdram, kit::guest_word(rdram, record_of(0) + player::object) + player_object::camera);
    // The tint is taken from the first player's camera alone and copied as three raw words, so the
    // saved values match bit for bit.
    const uint32_t tint = first_camera + camera_record::fog_current + camera_fog::colour;
    for (uint32_t c = 0; c < 3; ++c) {
        b.set_u32(battle_state::saved_tint + 4 * c, kit::guest_word(rdram, tint + 4 * c));
    }

    make_banners(rdram, ctx, n);

    // Cleared as the last step, when the players, markers, map and banners are in place.
    module.cells(rdram).set_s32(state::start_pending, 0);
}

} // namespace battle_start_cpp
