// Scene 2: one car per player in the world of terrain 2 and environment 11, on a white clear,
// with one menu that every player uses. Each player confirms once (the label turns into the
// confirmed text and the player's sound listener is muted); the page goes on when all have,
// at once with one player. A confirmed player takes it back with back; player 1 leaves with
// back while nobody has confirmed. The camera is placed again from the camera block every
// frame.
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/ui/font.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_scene2_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace font_slot = game::engine::font::slot;
namespace camm_slot = game::car::camera::slot;
namespace camm_attribute = game::car::camera::attribute;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;

constexpr int32_t terrain = 2;
constexpr int32_t environment = 11;
constexpr uint32_t flagged_sound = 219;
constexpr int16_t scene_select_action = 9;
constexpr int32_t banner = 4;
constexpr uint16_t white_clear = 3;
constexpr int32_t car_type = 1;
constexpr uint32_t matrix_bytes = 64;
/// scene2_layout's fourth table: each car's turn about z in degrees.
constexpr uint32_t turn_table = 3;
constexpr int32_t roll_forward = 1;
constexpr int32_t roll_back = 0;

// The draw: the labels end at x 105 and 275 and stand at y 42 and 186, one screen quarter per
// player; the title in font 11, grey, at (44, 22).
constexpr uint32_t label_font = 1;
constexpr int32_t label_right[] = {105, 275, 105, 275};
constexpr int32_t label_y[] = {42, 42, 186, 186};
constexpr uint32_t free_colour[] = {251, 204, 30, 255};
constexpr uint32_t confirmed_colour[] = {210, 210, 210, 255};
constexpr uint32_t styled = 1;
constexpr uint32_t title_font = 11;
constexpr uint32_t title_colour[] = {90, 90, 90, 255};
constexpr int32_t title_x = 44;
constexpr int32_t title_y = 22;

/// The players the page serves: one car, latch record and confirm byte each.
int32_t served_players(uint8_t* rdram) {
    const int32_t players = kit::guest_s32(rdram, globals::players);
    // MENDED: more than four players ran the loops past the four latch records, confirm bytes,
    // layout entries and label positions, writing other state of the module; four at most.
    return players > static_cast<int32_t>(player_slots) ? static_cast<int32_t>(player_slots) : players;
}

void sound_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    slot_call(rdram, ctx, slot_words::sound_manager, slot, words);
}
void font_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::font, slot, words);
}

int32_t text_width(uint8_t* rdram, trelic_context* ctx, uint32_t text) {
    return static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
}

uint8_t latch_of(uint8_t* rdram, uint32_t player, uint32_t which) {
    return kit::guest_u8(rdram, latch_address(player, which));
}
void set_latch(uint8_t* rdram, uint32_t player, uint32_t which, uint8_t value) {
    kit::guest_put_u8(rdram, latch_address(player, which), value);
}
/// Whether `code` is `wanted` on its first frame: the latch holds it then; any other answer
/// lets the latch go.
bool first_frame_of(uint8_t* rdram, uint32_t player, uint32_t which, uint32_t code, uint32_t wanted) {
    if (code != wanted) {
        set_latch(rdram, player, which, 0);
        return false;
    }
    if (latch_of(rdram, player, which) != 0) {
        return false;
    }
    set_latch(rdram, player, which, 1);
    return true;
}

/// Player 1's back while nobody has confirmed: back to the parent, when the page has one.
void leave_backwards(uint8_t* rdram) {
    if (kit::guest_word(rdram, current_page(rdram) + page::parent) != 0) {
        request_action(rdram, handler_address(rdram, go_back_handler), roll_back);
    }
}
/// The page's select action, unless it is the empty one.
void go_on(uint8_t* rdram) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t action = s.u32(state::select_actions + 4 * static_cast<uint32_t>(s.s16(state::select_action)));
    if (action != module.address_of(empty_select_action)) {
        request_action(rdram, action, roll_forward);
    }
}

TRELIC_FUNC void slct_updateScene2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    module.call(rdram, ctx, slct_placeCamera_offset);
    const uint32_t confirmed = module.address_of(state::player_confirmed);
    // The count is read again on every pass, as the game does.
    for (int32_t p = 0; p < served_players(rdram); ++p) {
        const auto player = static_cast<uint32_t>(p);
        const uint32_t menu = kit::guest_word(rdram, current_page(rdram) + page::entries);
        s.set_u16(state::current_player, static_cast<uint16_t>(p));
        if (current_item_of(rdram, menu) != entry::no_item) {
            menu_call(rdram, ctx, menu_slot::navigate_vertical, {latch_address(0, 0), player, menu});
        }
        const uint32_t code = menu_call(rdram, ctx, menu_slot::confirm_or_back, {player, menu}).v0;
        const int16_t current = current_item_of(rdram, menu);
        if (current != entry::no_item) {
            run_handler(rdram, ctx, kit::guest_s16(rdram, entry_item(rdram, menu, current) + item::handler));
        }
        const auto count = static_cast<uint32_t>(served_players(rdram));
        if (first_frame_of(rdram, player, latch::back, code, action::back)) {
            if (menu_call(rdram, ctx, menu_slot::all_bytes_clear, {confirmed, count}).v0 != 0 && p == 0) {
                leave_backwards(rdram);
                return;
            }
            if (s.u8(state::player_confirmed + player) == 1) {
                s.set_u8(state::player_confirmed + player, 0);
                sound_call(rdram, ctx, sndm_slot::enable_player_cues, {player});
                const uint32_t first = menu_call(rdram, ctx, menu_slot::first_normal_item, {menu}).v0;
                set_current_item(rdram, menu, static_cast<int32_t>(first));
            }
        }
        if (first_frame_of(rdram, player, latch::select, code, action::select)) {
            s.set_u8(state::player_confirmed + player, 1);
            if (count >= 2 && menu_call(rdram, ctx, menu_slot::all_bytes_set, {confirmed, count}).v0 == 0) {
                continue;
            }
            go_on(rdram);
            return;
        }
    }
    for (int32_t p = 0; p < served_players(rdram); ++p) {
        const auto player = static_cast<uint32_t>(p);
        const uint32_t car = s.u32(state::preview_cars + 4 * player);
        const uint32_t choice = globals::player_entries + globals::player_entry_bytes * player;
        car_call(rdram, ctx, cara_slot::set,
                 {car, static_cast<uint32_t>(cara_tag::type), static_cast<uint32_t>(car_type),
                  static_cast<uint32_t>(cara_tag::colour),
                  static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, choice + globals::car_variant))),
                  0});
        car_call(rdram, ctx, cara_slot::update, {car});
    }
}

TRELIC_FUNC void slct_drawScene2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const uint32_t labels = module.address_of(state::two_player_labels) + 4 * player_slots * variant;
    font_call(rdram, ctx, font_slot::set, {label_font});
    int32_t label_x[player_slots];
    for (uint32_t k = 0; k < player_slots; ++k) {
        label_x[k] = label_right[k] - text_width(rdram, ctx, kit::guest_word(rdram, labels + 4 * k));
    }
    const uint32_t confirmed_text = kit::guest_word(rdram, module.address_of(state::confirm_texts) + 4 * variant);
    for (int32_t p = 0; p < served_players(rdram); ++p) {
        const auto player = static_cast<uint32_t>(p);
        const uint8_t confirmed = s.u8(state::player_confirmed + player);
        // The confirmed text starts where the label does: it is not aligned by its own width.
        const uint32_t* colour = confirmed == 0 ? free_colour : confirmed_colour;
        const uint32_t text = confirmed == 0 ? kit::guest_word(rdram, labels + 4 * player) : confirmed_text;
        menu_call(rdram, ctx, menu_slot::draw_text,
                  {static_cast<uint32_t>(label_x[player]), static_cast<uint32_t>(label_y[player]), label_font,
                   colour[0], colour[1], colour[2], colour[3], text, styled});
        if (confirmed == 1) {
            // Every frame, for as long as the player stays confirmed.
            sound_call(rdram, ctx, sndm_slot::disable_player_cues, {player});
        }
    }
    font_call(rdram, ctx, font_slot::set, {title_font});
    font_call(rdram, ctx, font_slot::set_colour, {title_colour[0], title_colour[1], title_colour[2], title_colour[3]});
    font_call(rdram, ctx, font_slot::print,
              {static_cast<uint32_t>(title_x), static_cast<uint32_t>(title_y),
               kit::guest_word(rdram, module.address_of(state::car_note_texts) + 4 * variant)});
}

TRELIC_FUNC void slct_enterScene2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    scenes::flag_sound(rdram, ctx, flagged_sound);
    sound_call(rdram, ctx, sndm_slot::set_cue_player_count, {kit::guest_word(rdram, globals::players)});
    s.set_u16(state::select_action, static_cast<uint16_t>(scene_select_action));
    s.set_s32(state::banner_index, banner);
    // Clears the confirm bytes and raises the latches: a button still held does not act here.
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
    scenes::acquire_world(rdram, ctx, terrain, environment);
    scenes::show_world(rdram, ctx, scenes::current_camera(rdram), terrain, environment);
    module.call(rdram, ctx, slct_placeCamera_offset);

    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t placement = frame.reserve(matrix_bytes);
    const auto table = [&s](uint32_t k, uint32_t player) {
        return s.f32(state::scene2_layout + k * layout::scene2_table_bytes + 4 * player);
    };
    for (int32_t p = 0; p < served_players(rdram); ++p) {
        const auto player = static_cast<uint32_t>(p);
        scenes::identity(rdram, ctx, placement);
        scenes::translate(rdram, ctx, placement, table(layout::x, player), table(layout::y, player),
                          table(layout::z, player));
        scenes::rotate(rdram, ctx, placement, table(turn_table, player) * s.f32(state::scene2_turn), fmtx::axis::z);
        scenes::pose_car(rdram, ctx, player, placement, car_type, p);
        // Showing the car makes the car module take the placement before the next pass reuses it.
        scenes::set_car_visible(rdram, ctx, player, true);
    }
    s.set_u16(state::clear_mode, white_clear);
}

TRELIC_FUNC void slct_leaveScene2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t camera = scenes::current_camera(rdram);
    {
        kit::GuestCall attributes(rdram, ctx, kit::GuestCall::Prototype::variadic);
        attributes.word(camera).word(camm_attribute::fov_y);
        attributes.double_precision(static_cast<double>(module.cells(rdram).f32(state::scene2_leave_fov_y)));
        attributes.word(camm_attribute::end);
        slot_call(attributes, rdram, slot_words::camera, camm_slot::set_attributes);
    }
    for (uint32_t car = 0; car < preview_car_count; ++car) {
        scenes::set_car_visible(rdram, ctx, car, false);
    }
    scenes::wait_for_graphics(rdram, ctx);
    scenes::release_world(rdram, ctx, terrain, environment);
    scenes::clear_world(rdram, ctx, camera);
}

static_assert(menu_slot::navigate_vertical == 1 && menu_slot::confirm_or_back == 2 &&
              menu_slot::first_normal_item == 6 && menu_slot::all_bytes_set == 7 && menu_slot::all_bytes_clear == 8 &&
              menu_slot::draw_text == 16);
static_assert(sndm_slot::enable_player_cues == 8 && sndm_slot::disable_player_cues == 9 &&
              sndm_slot::set_cue_player_count == 10);
static_assert(font_slot::set == 1 && font_slot::set_colour == 3 && font_slot::get_text_width == 6 &&
              font_slot::print == 9);
static_assert(camm_slot::set_attributes == 8 && camm_attribute::fov_y == 9);
static_assert(cara_slot::set == 5 && cara_slot::update == 2 && cara_tag::type == 9 && cara_tag::colour == 8);

} // namespace selection_scene2_cpp
