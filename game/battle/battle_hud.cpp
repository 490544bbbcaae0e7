// The battle's on-screen player information: each player's held weapon as an icon in a
// corner of its view with the uses left, the column of letter kinds it already holds, and
// the marker over every car, which faces the viewer, keeps its size on screen at any
// distance, stays out of its owner's own view and blinks, with the letter column, once
// its player holds every kind.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_exports.h"
#include "qev/translated_function.h"

namespace battle_hud_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace camm = game::car::camera;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dobj_flag = game::engine::display_objects::flag;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace chan_key = game::engine::view_channels::key;
namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;

// These checks pin the slot numbers at compile time. The calls below pass the names on as plain
// indexes, so a renumbered slot list would otherwise compile and reach a different export.
static_assert(stat_slot::set_texture_index == 5 && stat_slot::draw_rect == 23);       // STAT_selectTexture, STAT_drawRect
static_assert(font_slot::set == 1 && font_slot::set_scale == 2 && font_slot::set_colour == 3);
static_assert(font_slot::print == 9 && font_slot::flush == 10 && strg_slot::print == 4); // FONT_drawString, STRG_sprintf
static_assert(fmtx_slot::identity == 7 && fmtx_slot::set_view == 31 && fmtx_slot::pop == 28); // screen space begin, end
static_assert(fmtx_slot::scale == 12 && gmgr_slot::set_prim_fill_color_f == 15 && math_slot::sqrt == 1);
static_assert(chan_slot::get == 1 && chan_key::rectangle == 5);                        // CHAN_getAttributes, key 5
static_assert(dobj_slot::get_joint_matrix == 10 && dobj_slot::set_joint_matrix == 9);  // DOBJ_getMatrix, DOBJ_setMatrix
static_assert(dobj_slot::add_flags == 12 && dobj_slot::clear_flags == 14);            // DOBJ_setFlags, DOBJ_clearFlags
static_assert(camm::slot::current_camera == 12);

constexpr uint32_t no_texture = 0xFFF;
constexpr uint32_t hud_font = 8;
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation = 12 * 4; // elements 12, 13, 14 of a row-major 4 x 4
constexpr uint32_t letter_columns = 6;   // the column shows six kinds whatever the target
// Size of the guest stack buffer that the uses number is formatted into, terminator included.
constexpr uint32_t uses_text_bytes = 32;
constexpr int32_t few_uses = 2;          // kinds with fewer uses show no number
constexpr uint32_t uses_grey = 200, uses_alpha = 255;
constexpr float marker_lift = 2.0f;
// A marker 30 units away is scaled by 3 and one 10 units away by 1, which cancels the shrinking
// that perspective gives with distance.
constexpr float marker_size_distance = 10.0f; // the marker's scale is its distance over this
constexpr float unit_length = 1.0f;           // a shorter horizontal offset turns the marker unnormalised
constexpr float blink_rate = 2.0f;            // phase units per second: half a second shown, half hidden

// For calls whose arguments are all whole words. `slot_word` is the address of the word that holds
// the module's exports, not the exports themselves.
kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                          std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}
// For calls that also carry floating-point arguments: the caller fills the `GuestCall` in the
// callee's parameter order first, and this adds the module lookup and makes the call.
kit::CallResult slot_call(kit::GuestCall& call, uint8_t* rdram, uint32_t slot_word, uint32_t slot) {
    return call.call_export(kit::guest_word(rdram, slot_word), slot);
}
// The number is an index from zero and is not checked here, so a caller has to keep it below the
// player count.
kit::GuestRecord player_record(uint8_t* rdram, uint32_t number) {
    return module.record(rdram, state::battle + battle_state::players + number * player::bytes);
}
int32_t player_count(uint8_t* rdram) {
    return module.cells(rdram).s32(state::battle + battle_state::player_count);
}
int32_t letter_target(uint8_t* rdram) {
    return module.cells(rdram).s32(state::battle + battle_state::letters + letter_set::target);
}
// The level goes into all four components, so 0.5 halves the fourth one along with the first
// three.
void prim_colour(uint8_t* rdram, trelic_context* ctx, float level) {
    kit::GuestCall colour(rdram, ctx);
    colour.single(level).single(level).single(level).single(level);
    slot_call(colour, rdram, slot_words::graphics_manager, gmgr_slot::set_prim_fill_color_f);
}
/// Draws the selected texture whole over the screen rectangle x0..x1, y0..y1.
void draw_rect(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    kit::GuestCall rect(rdram, ctx);
    rect.signed_word(x0).signed_word(x1).signed_word(y0).signed_word(y1);
    rect.single(0.0f).single(1.0f).single(0.0f).single(1.0f);
    slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
}

/// A view's rectangle in screen pixels, as its channel gives it.
struct ViewRectangle {
    int32_t left, right, top, bottom;
};
// Follows player, object, camera and channel number, then asks the channel module for the
// rectangle. The pointers on that path are not tested, so the player needs an object with a
// camera.
ViewRectangle view_rectangle(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p) {
    const uint32_t camera = kit::guest_word(rdram, p.u32(player::object) + player_object::camera);
    // The channel is a signed 16-bit field; widening it through int32_t keeps its sign in the
    // argument word.
    const auto channel = static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, camera + camm::record::channel)));
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t out = frame.reserve(16, 4);
    // The request is a list of a key and its four output addresses, closed by the end key. The
    // outputs arrive in the order left, right, top, bottom, which the returned struct relies on.
    slot_call(rdram, ctx, slot_words::view_channels, chan_slot::get,
              {channel, chan_key::rectangle, out, out + 4, out + 8, out + 12, chan_key::end});
    return {kit::guest_s32(rdram, out), kit::guest_s32(rdram, out + 4), kit::guest_s32(rdram, out + 8),
            kit::guest_s32(rdram, out + 12)};
}
/// Screen-space drawing: an identity matrix handed to the float matrix module.
void begin_screen_space(uint8_t* rdram, trelic_context* ctx, kit::GuestStackFrame& frame) {
    // The matrix is taken from the caller's frame, so it outlasts this function. The caller's
    // frame must have room for these 64 bytes.
    const uint32_t m = frame.reserve(matrix_bytes, 8);
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {m});
    // Each use has to be matched by one call of the `pop` slot, which both drawing functions make
    // after their loops.
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::set_view, {m});
}
// The player's score is also the number of letter pointers it holds, so it bounds the search. The
// kind is read through the pointer from the letter's own record; a score of 0 answers false at
// once.
bool holds_kind(uint8_t* rdram, const kit::GuestRecord& p, int32_t kind) {
    const int32_t count = p.s32(player::score);
    for (int32_t j = 0; j < count; ++j) {
        if (kit::guest_s32(rdram, p.u32(player::letters + 4 * static_cast<uint32_t>(j)) + letter::kind) == kind) {
            return true;
        }
    }
    return false;
}
/// Whether the player's marker and letter column show: always while it still collects,
/// and in the shown half of the blink once it holds every kind.
bool shown(uint8_t* rdram, const kit::GuestRecord& p) {
    return p.s32(player::score) < letter_target(rdram) || p.f32(player::marker_blink) > 0.0f;
}

// Sets up font and screen space once, then draws one icon for each player with a box, with the
// number of uses over it where the box kind calls for one.
TRELIC_FUNC void batl_drawWeaponIcons(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestStackFrame frame(ctx, matrix_bytes + uses_text_bytes);
    const uint32_t text = frame.reserve(uses_text_bytes, 4);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {no_texture});
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {hud_font});
    kit::GuestCall scale(rdram, ctx);
    // The font's scale is passed as two doubles, while the colour and rectangle calls in this file
    // pass single floats. The width matters because it decides how the arguments are laid out.
    scale.double_precision(1.0).double_precision(1.0);
    slot_call(scale, rdram, slot_words::font, font_slot::set_scale);
    begin_screen_space(rdram, ctx, frame);
    const kit::GuestRecord s = module.cells(rdram);
    for (int32_t i = 0; i < player_count(rdram); ++i) {
        const kit::GuestRecord p = player_record(rdram, static_cast<uint32_t>(i));
        const ViewRectangle view = view_rectangle(rdram, ctx, p);
        // A zero pointer means that the player holds no box, and its view gets neither icon nor
        // number.
        const uint32_t box = p.u32(player::held_box);
        if (box == 0) {
            continue;
        }
        // The kind indexes two tables: the icon textures here and the uses per box further down.
        const uint32_t kind = kit::guest_word(rdram, box + weapon_box::kind);
        slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index,
                  {s.u32(hud_data::weapon_textures + 4 * kind)});
        // Three or four views: each icon in its view's outer corner; one or two: the
        // first player's at the bottom of its view, the others' at the top.
        const bool right_side = player_count(rdram) > 2 ? (i == 0 || i == 2) : true;
        // With four players the two tests put player 0 at the right and bottom, 1 at the left and
        // bottom, 2 at the right and top, and 3 at the left and top of their views.
        const bool bottom = player_count(rdram) > 2 ? (i == 0 || i == 1) : i == 0;
        // For a view ending at 320 and 240, a right and bottom icon starts at 284, 206 and its far
        // corner is at 315, 237.
        const int32_t x = right_side ? view.right - 36 : view.left + 4;
        const int32_t y = bottom ? view.bottom - 34 : view.top + 4;
        prim_colour(rdram, ctx, 1.0f);
        draw_rect(rdram, ctx, x, x + 31, y, y + 31);
        // The test looks at how many uses the box kind comes with, while the number printed is
        // what the player has left. A box that began with two uses therefore still shows its
        // number when one remains.
        if (s.s32(state::box_uses + 4 * kind) >= few_uses) {
            slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
                      {text, module.address_of(hud_data::uses_format), p.u32(player::box_uses_left)});
            slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {uses_grey, uses_grey, uses_grey, uses_alpha});
            // The number starts 24 pixels right of the icon's left edge and 4 above its top, so it
            // lies across the upper right corner.
            slot_call(rdram, ctx, slot_words::font, font_slot::print,
                      {static_cast<uint32_t>(x + 24), static_cast<uint32_t>(y - 4), text});
            // The text is flushed while the screen-space matrix is still in force and before the
            // next player's icon selects its texture.
            slot_call(rdram, ctx, slot_words::font, font_slot::flush);
        }
    }
    // Ends the screen space begun above. The loop skips players with `continue` and has no early
    // return, so this is reached even when nothing was drawn.
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::pop);
}

// Draws six letters down the side of each view, the held ones at full level and the missing ones
// at half, so a player sees what it still lacks.
TRELIC_FUNC void batl_drawLetterColumns(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {no_texture});
    prim_colour(rdram, ctx, 1.0f);
    begin_screen_space(rdram, ctx, frame);
    const kit::GuestRecord s = module.cells(rdram);
    for (int32_t i = 0; i < player_count(rdram); ++i) {
        const kit::GuestRecord p = player_record(rdram, static_cast<uint32_t>(i));
        // In the hidden half of the blink the whole column is left out, not just dimmed.
        if (!shown(rdram, p)) {
            continue;
        }
        for (uint32_t k = 0; k < letter_columns; ++k) {
            const float level = holds_kind(rdram, p, static_cast<int32_t>(k)) ? 1.0f : 0.5f;
            const ViewRectangle view = view_rectangle(rdram, ctx, p);
            prim_colour(rdram, ctx, level);
            slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index,
                      {s.u32(hud_data::letter_textures + 4 * k)});
            // With three or four players, numbers 1 and 3 have the column at the right of their
            // view. In all other cases it stands at the left.
            const bool right_side = player_count(rdram) > 2 && (i == 1 || i == 3);
            const int32_t x = right_side ? view.right - 25 : view.left + 10;
            // Rows are 15 pixels apart and 15 high, so they meet without a gap: row 0 covers top +
            // 4 to top + 19 and row 5 covers top + 79 to top + 94.
            const int32_t y = view.top + 15 * static_cast<int32_t>(k);
            draw_rect(rdram, ctx, x, x + 15, y + 4, y + 19);
        }
    }
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::pop);
}

// The pre-draw callback of a player's marker, with the player number.
TRELIC_FUNC void batl_placePlayerMarker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t number = kit::Arguments(rdram, ctx).word(0);
    // The number serves twice: as the index of the player's record here and, further down, as the
    // channel number of that player's own view.
    const kit::GuestRecord p = player_record(rdram, number);
    const uint32_t object = p.u32(player::object);
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t car = frame.reserve(matrix_bytes, 8);
    const uint32_t placement = frame.reserve(matrix_bytes, 8);
    // Joint 0 of the car's display object gives its place. Just the translation is copied from
    // this matrix, so the marker does not tilt or turn with the car.
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix,
              {kit::guest_word(rdram, object + player_object::display_object), 0, car});
    // Starting from identity matters because the code below writes only the translation and, for
    // other viewers, the four elements of the turn. The rest must already be those of a plain
    // placement.
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {placement});
    const kit::GuestRecord t(rdram, placement);
    const kit::GuestRecord c(rdram, car);
    t.set_f32(translation, c.f32(translation));
    t.set_f32(translation + 4, c.f32(translation + 4));
    t.set_f32(translation + 8, c.f32(translation + 8) + marker_lift);

    const uint32_t camera_word =
        kit::export_slot(rdram, kit::guest_word(rdram, slot_words::camera), camm::slot::current_camera);
    // This slot holds the address of a variable, not a function: the first read gives where the
    // current camera is kept, the second gives the camera itself.
    const uint32_t camera = kit::guest_word(rdram, camera_word);
    // Zero stands when the view being drawn is the owner's own. The marker is then scaled to
    // nothing there, without touching the drawable flag.
    float size = 0.0f;
    if (kit::guest_s16(rdram, camera + camm::record::channel) != static_cast<int32_t>(number)) {
        const kit::GuestRecord eye(rdram, camera + camm::record::view_position);
        // The offset runs from the eye to the marker, so its first two parts point away from the
        // viewer.
        const float dx = t.f32(translation) - eye.f32(0);
        const float dy = t.f32(translation + 4) - eye.f32(4);
        const float dz = t.f32(translation + 8) - eye.f32(8);
        const auto sqrt = [&](float x) {
            return kit::GuestCall(rdram, ctx).single(x).call_export(kit::guest_word(rdram, slot_words::scalar_math),
                                                                     math_slot::sqrt).f0;
        };
        size = sqrt(dx * dx + dy * dy + dz * dz) / marker_size_distance;
        const float horizontal = sqrt(dx * dx + dy * dy);
        float ux = dx, uy = dy;
        // Dividing only from one unit upwards also keeps a viewer straight above or below the
        // marker from causing a division by zero. An offset of 3, 4 has length 5 and gives 0.6,
        // 0.8, so the first two rows become -0.8, 0.6 and -0.6, -0.8.
        if (horizontal >= unit_length) {
            ux = dx / horizontal;
            uy = dy / horizontal;
        }
        // A turn about the third axis that faces the marker to the viewer.
        t.set_f32(0, -uy);
        t.set_f32(4, ux);
        t.set_f32(16, -ux);
        t.set_f32(20, -uy);
    }
    kit::GuestCall scale(rdram, ctx);
    scale.word(placement).single(size).single(size).single(size);
    slot_call(scale, rdram, slot_words::float_matrices, fmtx_slot::scale);
    const uint32_t marker = p.u32(player::marker);
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {marker, 0, placement});

    // With a frame time of 0.125 the step is 0.25, and a phase of 1 takes four steps to reach
    // zero.
    const float step = blink_rate * kit::guest_f32(rdram, globals::frame_time);
    if (shown(rdram, p)) {
        slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::add_flags, {marker, dobj_flag::drawable});
        // On reaching zero the phase jumps to -1, which begins the hidden half. While the player
        // still collects, this branch runs whatever the phase is, so the phase settles at -1, and
        // a blink that starts from there begins hidden.
        const float phase = p.f32(player::marker_blink) - step;
        p.set_f32(player::marker_blink, phase <= 0.0f ? -1.0f : phase);
    } else {
        slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::clear_flags, {marker, dobj_flag::drawable});
        // The hidden half climbs from -1 to zero and then jumps to 1, so the next run takes the
        // shown branch again.
        const float phase = p.f32(player::marker_blink) + step;
        p.set_f32(player::marker_blink, phase >= 0.0f ? 1.0f : phase);
    }
}

} // namespace battle_hud_cpp
