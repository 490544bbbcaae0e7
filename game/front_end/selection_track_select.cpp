// The track selection page: the open tracks one at a time, each as a full-screen picture
// (the page sprite the view callback draws under clear mode 4), two further pictures centred
// low on the screen and its model turning on a tilted turntable. Left and right step through
// the open tracks, swapping the pictures; leaving makes the shown track the current one. The
// page holds a reference to every track model from enter to leave, and to the three pictures
// of the shown track only.
#include "game/car/camera.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/four_cc.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace selection_track_select_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace camm_slot = game::car::camera::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace scen_slot = game::world::scene::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t bitmap_type = kit::four_cc("QZBT");
constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr int32_t track_count = 6;
constexpr int32_t highest_index = track_count - 1;

/// Sounds flagged on entry: the page's own, and the one for a page entered without a parent.
constexpr uint32_t page_sound = 12;
constexpr uint32_t return_sound = 14;
constexpr uint32_t matrix_bytes = 64;
/// The camera's matrix: identity but for its translation's y.
constexpr uint32_t translation_y = 0x34;
constexpr float camera_height = -10.0f;
/// The turntable's tilt about x, some 24 degrees (0x3ED6774E).
constexpr float turntable_tilt = 0.41887897f;
constexpr float turn_step = 0.5f;
constexpr float full_turn = 360.0f;
constexpr int16_t select_action = 3;
constexpr uint16_t page_sprite_clear = 4;
constexpr int32_t banner = 1;
constexpr uint8_t display_mode = 2;
constexpr uint32_t cue = 7;
constexpr int16_t fade_in_alpha = 255;
constexpr uint8_t fade_in = 1;
constexpr int32_t roll_forward = 1;
/// Where the pictures stand: the two further ones low in the middle, the full-screen one centred.
constexpr int32_t centre_x = 160;
constexpr int32_t further_y = 208;
constexpr int32_t full_screen_y = 120;
constexpr uint32_t background_set_bits = 0x4800000;
constexpr uint32_t background_clear_bits = 0x600000;

uint32_t first_sprite(uint8_t* rdram) {
    return static_cast<uint32_t>(static_cast<int32_t>(module.cells(rdram).s16(state::record_sprites)));
}
uint32_t second_sprite(uint8_t* rdram) {
    return static_cast<uint32_t>(static_cast<int32_t>(module.cells(rdram).s16(state::record_sprites + 2)));
}
uint32_t page_sprite(uint8_t* rdram) {
    return static_cast<uint32_t>(static_cast<int32_t>(module.cells(rdram).s16(state::page_sprite)));
}
int32_t picture_index(uint8_t* rdram) {
    return module.cells(rdram).s32(state::picture_index);
}

/// Entry `index` of one of the six-entry picture tables, a QZBT id.
uint32_t picture(uint8_t* rdram, uint32_t table, int32_t index) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(module.cells(rdram).s16(table + 2 * static_cast<uint32_t>(index))));
}
uint32_t track_model(uint8_t* rdram, int32_t index) {
    return module.cells(rdram).u32(state::track_models + 4 * static_cast<uint32_t>(index));
}

/// The track's three pictures, in the order the page takes and gives them.
void acquire_pictures(uint8_t* rdram, trelic_context* ctx, int32_t index) {
    for (const uint32_t table : {state::record_first_pictures, state::record_second_pictures, state::record_pictures}) {
        kit::engine_asset_acquire(rdram, ctx, bitmap_type, picture(rdram, table, index));
    }
}
void release_pictures(uint8_t* rdram, trelic_context* ctx, int32_t index) {
    for (const uint32_t table : {state::record_first_pictures, state::record_second_pictures, state::record_pictures}) {
        kit::engine_asset_release(rdram, ctx, bitmap_type, picture(rdram, table, index));
    }
}

uint32_t create_sprite(uint8_t* rdram, trelic_context* ctx, uint32_t cell) {
    const uint32_t sprite = slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0;
    module.cells(rdram).set_u16(cell, static_cast<uint16_t>(sprite));
    return sprite;
}
void set_sprite(uint8_t* rdram, trelic_context* ctx, uint32_t sprite, std::initializer_list<uint32_t> pairs) {
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(sprite);
    for (const uint32_t word : pairs) {
        call.word(word);
    }
    slot_call(call, rdram, slot_words::sprites, sprt_slot::set);
}
/// Centres the sprite on (cx, cy), the halves rounded toward zero, and turns it on (key 3).
void centre_sprite(uint8_t* rdram, trelic_context* ctx, uint32_t sprite, int32_t cx, int32_t cy) {
    const auto w = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_width, {sprite}).v0);
    const auto h = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_height, {sprite}).v0);
    set_sprite(rdram, ctx, sprite,
               {game::engine::sprites::key::position, static_cast<uint32_t>(cx - w / 2),
                static_cast<uint32_t>(cy - h / 2), game::engine::sprites::key::enabled, 1,
                game::engine::sprites::key::end});
}
/// The three sprites show track `index`'s pictures at their places.
void show_pictures(uint8_t* rdram, trelic_context* ctx, int32_t index) {
    namespace key = game::engine::sprites::key;
    set_sprite(rdram, ctx, first_sprite(rdram),
               {key::bitmap, picture(rdram, state::record_first_pictures, index), key::end});
    set_sprite(rdram, ctx, second_sprite(rdram),
               {key::bitmap, picture(rdram, state::record_second_pictures, index), key::end});
    set_sprite(rdram, ctx, page_sprite(rdram), {key::bitmap, picture(rdram, state::record_pictures, index), key::end});
    centre_sprite(rdram, ctx, first_sprite(rdram), centre_x, further_y);
    centre_sprite(rdram, ctx, second_sprite(rdram), centre_x, further_y);
    centre_sprite(rdram, ctx, page_sprite(rdram), centre_x, full_screen_y);
}
void free_sprites(uint8_t* rdram, trelic_context* ctx) {
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {second_sprite(rdram)});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {first_sprite(rdram)});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {page_sprite(rdram)});
    module.cells(rdram).set_u16(state::page_sprite, 0xFFFFu);
}

/// The turntable's matrix: tilted about x, turned about z by `angle` times `factor`.
void set_turntable_matrix(uint8_t* rdram, trelic_context* ctx, float angle, float factor) {
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t matrix = frame.reserve(matrix_bytes);
    scenes::identity(rdram, ctx, matrix);
    scenes::rotate(rdram, ctx, matrix, turntable_tilt, fmtx::axis::x);
    scenes::rotate(rdram, ctx, matrix, angle * factor, fmtx::axis::z);
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix,
              {module.cells(rdram).u32(state::turntable_object), 0, matrix});
}
void show_model(uint8_t* rdram, trelic_context* ctx, int32_t index) {
    const uint32_t object = module.cells(rdram).u32(state::turntable_object);
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::set_model, {object, track_model(rdram, index)});
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::set_flags, {object, display_mode});
}

/// The index of the first of the six scene tracks that is the current track; `fallback` with none.
int32_t index_of_current_track(uint8_t* rdram, trelic_context* ctx, int32_t fallback) {
    const uint32_t track = kit::guest_word(rdram, globals::current_track);
    for (int32_t i = 0; i < track_count; ++i) {
        if (slot_call(rdram, ctx, slot_words::scene, scen_slot::track_for_index, {static_cast<uint32_t>(i)}).v0 ==
            track) {
            return i;
        }
    }
    return fallback;
}

TRELIC_FUNC void slct_drawTrackTurntable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    float angle = s.f32(state::turntable_angle) - turn_step;
    if (angle < 0.0f) {
        angle += full_turn;
    }
    s.set_f32(state::turntable_angle, angle);
    set_turntable_matrix(rdram, ctx, angle, s.f32(state::turntable_draw_turn));
    const uint32_t position = kit::guest_word(rdram, current_page(rdram) + page::positions);
    module.call(rdram, ctx, slct_drawItemArrows_offset,
                {static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, position))),
                 static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, position + 2))), 0});
}

TRELIC_FUNC void slct_drawPageSprite(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {background_set_bits});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {background_clear_bits});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {page_sprite(rdram)});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

TRELIC_FUNC void slct_enterTrackSelect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    scenes::flag_sound(rdram, ctx, page_sound);

    const uint32_t page = current_page(rdram);
    const uint32_t last_race_track = kit::guest_u8(rdram, globals::last_race_track);
    if (last_race_track != 0) {
        // Back from a race on this track: show it again, fading in, with no way back.
        scenes::flag_sound(rdram, ctx, return_sound);
        s.set_s32(state::picture_index,
                  static_cast<int32_t>(
                      slot_call(rdram, ctx, slot_words::scene, scen_slot::index_of_track, {last_race_track}).v0));
        kit::guest_word(rdram, page + page::parent) = 0;
        kit::guest_put_u8(rdram, globals::last_race_track, 0);
        s.set_s32(state::previous_picture_index, picture_index(rdram));
        s.set_u16(state::fade_alpha, static_cast<uint16_t>(fade_in_alpha));
        s.set_u8(state::fade_state, fade_in);
    } else {
        if (picture_index(rdram) < 0 || picture_index(rdram) > highest_index) {
            s.set_s32(state::picture_index, 0);
        }
        const int32_t index = index_of_current_track(rdram, ctx, -1);
        if (index >= 0) {
            s.set_s32(state::picture_index, index);
            s.set_s32(state::previous_picture_index, index);
        }
    }
    if (picture_index(rdram) >= kit::guest_s32(rdram, globals::tracks_available)) {
        s.set_s32(state::picture_index, 0);
        s.set_s32(state::previous_picture_index, 0);
    }
    if (kit::guest_word(rdram, page + page::parent) == 0) {
        scenes::flag_sound(rdram, ctx, return_sound);
    }

    {
        kit::GuestStackFrame frame(ctx, matrix_bytes);
        const uint32_t matrix = frame.reserve(matrix_bytes);
        scenes::identity(rdram, ctx, matrix);
        kit::guest_put_f32(rdram, matrix + translation_y, camera_height);
        slot_call(rdram, ctx, slot_words::camera, camm_slot::set_view_matrix, {scenes::current_camera(rdram), matrix});
    }
    s.set_u16(state::select_action, static_cast<uint16_t>(select_action));
    s.set_u16(state::clear_mode, page_sprite_clear);
    s.set_s32(state::banner_index, banner);

    for (int32_t i = 0; i < track_count; ++i) {
        kit::engine_asset_acquire(rdram, ctx, model_type, track_model(rdram, i));
    }
    const int32_t index = picture_index(rdram);
    s.set_u32(state::turntable_object, slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0);
    show_model(rdram, ctx, index);
    // The stored angle as it is: the draw lowers it first.
    set_turntable_matrix(rdram, ctx, s.f32(state::turntable_angle), s.f32(state::turntable_enter_turn));

    acquire_pictures(rdram, ctx, index);
    create_sprite(rdram, ctx, state::record_sprites + 2);
    create_sprite(rdram, ctx, state::record_sprites);
    if (s.s16(state::page_sprite) == -1) {
        create_sprite(rdram, ctx, state::page_sprite);
    }
    show_pictures(rdram, ctx, index);
}

TRELIC_FUNC void slct_updateTrackSelect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t open = kit::guest_s32(rdram, globals::tracks_available);
    // MENDED: a save with no open track (0 or less) gave the range 0..-1, and a step left
    // made the index -1, read before every picture table and the model table.
    const int32_t highest = open > track_count ? highest_index : open < 1 ? 0 : open - 1;
    const int32_t old = picture_index(rdram);
    s.set_s32(state::previous_picture_index, old);
    module.call(rdram, ctx, slct_stepValueFromInput_offset,
                {module.address_of(state::picture_index), 0, static_cast<uint32_t>(highest)});
    const int32_t index = picture_index(rdram);
    if (index == old) {
        return;
    }
    s.set_s32(state::cue_words + 4 * cue, 1);
    scenes::wait_for_graphics(rdram, ctx);
    release_pictures(rdram, ctx, old);
    free_sprites(rdram, ctx);
    // MENDED: the game took a reference to the new track's model here on every change and
    // never gave it back; the page holds one to every model from enter to leave, so none is taken.
    acquire_pictures(rdram, ctx, index);
    show_model(rdram, ctx, index);
    create_sprite(rdram, ctx, state::record_sprites + 2);
    create_sprite(rdram, ctx, state::record_sprites);
    create_sprite(rdram, ctx, state::page_sprite);
    show_pictures(rdram, ctx, index);
}

TRELIC_FUNC void slct_leaveTrackSelect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    if (picture_index(rdram) < 0 || picture_index(rdram) > highest_index) {
        s.set_s32(state::picture_index, 0);
    }
    const int32_t index = picture_index(rdram);
    kit::guest_word(rdram, globals::current_track) =
        slot_call(rdram, ctx, slot_words::scene, scen_slot::track_for_index, {static_cast<uint32_t>(index)}).v0;
    scenes::wait_for_graphics(rdram, ctx);
    release_pictures(rdram, ctx, index);
    slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::free, {s.u32(state::turntable_object)});
    for (int32_t i = 0; i < track_count; ++i) {
        kit::engine_asset_release(rdram, ctx, model_type, track_model(rdram, i));
    }
    free_sprites(rdram, ctx);
    if (s.s32(state::roll_direction) == roll_forward) {
        module.call(rdram, ctx, slct_playCue7_offset);
    }
}

static_assert(scen_slot::track_for_index == 1 && scen_slot::index_of_track == 3);
static_assert(sndm_slot::suppress_cue == 56);
static_assert(fmtx::slot::identity == 7 && fmtx::slot::rotate == 10 && camm_slot::set_view_matrix == 10);
static_assert(dobj_slot::set_model == 5 && dobj_slot::set_joint_matrix == 9 && dobj_slot::set_flags == 11 &&
              dobj_slot::alloc == 15 && dobj_slot::free == 16);
static_assert(sprt_slot::alloc == 1 && sprt_slot::free == 2 && sprt_slot::draw_one == 4 && sprt_slot::get_width == 5 &&
              sprt_slot::get_height == 6 && sprt_slot::set == 7);
static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 &&
              stat_slot::clear_flags == 4);

} // namespace selection_track_select_cpp
