// The module's set-up at every load: the car module, the textures, bitmaps and fonts the
// front end draws with, the title and badge sprites, four cameras with their views, eight
// preview cars, the controllers, the default records and progress of a new save, and the
// first page. Nothing taken here is given back: the module keeps it all until it is unloaded.
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/menu.h"
#include "game/front_end/screen_layout.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace selection_init_cpp {

using namespace game::front_end::selection;
using game::kit::guest_put_f32;
using game::kit::guest_put_u16;
using game::kit::guest_put_u8;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_u8;
using game::kit::guest_word;
namespace sprt_slot = game::engine::sprites::slot;
namespace sprt_key = game::engine::sprites::key;
namespace camm_slot = game::car::camera::slot;
namespace camm_attribute = game::car::camera::attribute;
namespace camm_record = game::car::camera::record;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace strg_slot = game::engine::strings::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace progress = game::main_segment::progress;

// An id means something only together with its type: 33 and 34 stand in both shared_textures and
// title_bitmaps, and slct_init acquires them once as textures and once as bitmaps.
constexpr uint32_t texture_type = game::kit::four_cc("QZTX");
constexpr uint32_t bitmap_type = game::kit::four_cc("QZBT");
constexpr uint32_t font_type = game::kit::four_cc("QZFT");

// The assets every page may draw with, then those of the text variant, then the rest.
constexpr uint32_t common_textures[] = {1004, 1018, 1019, 1002, 1003, 1007, 1435, 1434, 61};
// Textures 63 and 68 are in each of the three variant lists. Only one list is acquired per load,
// so a texture that every variant needs must be in all three or in one of the common lists.
constexpr uint32_t variant0_textures[] = {49, 74, 6, 60, 20, 75, 28, 65, 63, 68, 21, 24, 1391};
constexpr uint32_t variant1_textures[] = {1404, 1441, 1421, 1433, 1423, 1443, 1429,
                                          1439, 63,   68,   1425, 1427, 1431, 1437};
constexpr uint32_t variant2_textures[] = {1403, 1440, 1420, 1432, 1422, 1442, 1428,
                                          1438, 63,   68,   1424, 1426, 1430, 1436};
constexpr uint32_t shared_textures[] = {4, 5, 33, 34, 30, 32, 17, 18};
constexpr uint32_t title_bitmaps[] = {33, 34};
constexpr uint32_t fonts[] = {1, 0};
// Runs parallel to title_bitmaps: sprite k shows title_bitmaps[k] at x = title_sprite_x[k]. The
// loops take their bound from title_bitmaps, so a bitmap added there needs an x here.
constexpr int32_t title_sprite_x[] = {0, 278};

constexpr uint32_t matrix_bytes = 64;
// The clip distances and the speed below are doubles because they go into variadic calls, where C
// passes a floating-point argument as a double.
constexpr double camera_near = 1.0;
constexpr double camera_far = 700.0;
constexpr uint32_t front_end_environment = 11;
constexpr uint32_t no_terrain = static_cast<uint32_t>(-1);
constexpr uint32_t badge_count = 2;
// Also bounds the index into the player entries and the cameras in slct_init, so it must not
// exceed camera_count.
constexpr uint32_t player_cars = 2; // the first two preview cars show the players' choices
constexpr double preview_car_speed = 10.0;
constexpr uint32_t tag_end = 0;

// Default save data: six record tables of five places.
constexpr uint32_t record_tables = 6;
// With six tables this makes 30 places, and the default names, minutes, seconds and hundredths
// each need an entry for every one.
constexpr uint32_t places_per_table = 5;
// The rest of a name record is filled with zeros. Its length is an unsigned subtraction from
// record_name_bytes, so this must not be larger than that.
constexpr uint32_t stored_name_bytes = 8;
constexpr uint32_t name_buffer_bytes = 64;
// One byte per arena, in arena order: the first three start open and the other six closed.
constexpr uint8_t default_arena_open[progress::arena_count] = {1, 1, 1, 0, 0, 0, 0, 0, 0};
// The order is the layout in the save: source k is copied to byte k of saved_options. Reordering
// the list would change which option each saved byte holds.
constexpr uint32_t saved_option_sources[] = {globals::option_178, globals::option_179, globals::option_17b,
                                             globals::option_17c};
// These are copied as whole words, 4 bytes apart, while the options above are single bytes.
constexpr uint32_t saved_level_sources[] = {globals::music_level, globals::emitter_group0_level,
                                            globals::emitter_group1_level};

// Acquires the assets in list order, all under one type; an empty list makes no call.
void acquire_all(uint8_t* rdram, trelic_context* ctx, uint32_t type, std::span<const uint32_t> ids) {
    for (const uint32_t id : ids) {
        game::kit::engine_asset_acquire(rdram, ctx, type, id);
    }
}

// The spans refer to constant arrays at namespace scope, so they stay valid after the return. A
// variant other than 0, 1 or 2 gives an empty span, and then only the common and shared textures
// are acquired.
std::span<const uint32_t> variant_textures(int32_t variant) {
    switch (variant) {
    case 0: return variant0_textures;
    case 1: return variant1_textures;
    case 2: return variant2_textures;
    default: return {};
    }
}

// Despite its name, `pairs` is a flat run of words: a key may take more than one value, as
// position takes x and y. Nothing is appended here, so each caller must end its list with
// sprt_key::end.
void set_sprite(uint8_t* rdram, trelic_context* ctx, int32_t sprite, std::initializer_list<uint32_t> pairs) {
    game::kit::GuestCall call(rdram, ctx, game::kit::GuestCall::Prototype::variadic);
    call.signed_word(sprite);
    for (const uint32_t word : pairs) {
        call.word(word);
    }
    slot_call(call, rdram, slot_words::sprites, sprt_slot::set);
}

/// Names and times of the records table, and the progress a new save starts with.
void write_default_save_data(uint8_t* rdram, trelic_context* ctx) {
    // Names are formatted in this guest buffer first, because only 8 bytes of the result go into
    // the record. The one buffer serves all the places in turn.
    game::kit::GuestStackFrame frame(ctx, name_buffer_bytes);
    const uint32_t buffer = frame.reserve(name_buffer_bytes);
    const game::kit::GuestRecord s = module.cells(rdram);
    for (uint32_t table = 0; table < record_tables; ++table) {
        const uint32_t records = globals::track_records + table * globals::track_record_bytes;
        for (uint32_t place = 0; place < places_per_table; ++place) {
            // The default arrays are flat, table after table: table 2, place 3 gives n = 13, so
            // its words lie 52 bytes into each array.
            const uint32_t n = table * places_per_table + place;
            slot_call(rdram, ctx, slot_words::strings, strg_slot::print,
                      {buffer, module.address_of(state::default_name_format), s.u32(state::default_names + 4 * n)});
            // A longer name is cut: the stored one has no terminator within its first 8 bytes.
            // QUIRK: after a shorter name's terminator come whatever bytes the buffer held.
            const uint32_t name = records + place * globals::record_name_bytes;
            game::kit::copy_guest_bytes(rdram, name, buffer, stored_name_bytes);
            game::kit::fill_guest_bytes(rdram, name + stored_name_bytes, globals::record_name_bytes - stored_name_bytes,
                                        0);
            // The module's own routine turns minutes, seconds and hundredths into one float, which
            // comes back in f0 rather than v0. The table stores that float, not the three parts.
            const float seconds =
                module
                    .call(rdram, ctx, slct_timeToSeconds_offset,
                          {s.u32(state::default_minutes + 4 * n), s.u32(state::default_seconds + 4 * n),
                           s.u32(state::default_hundredths + 4 * n)})
                    .f0;
            guest_put_f32(rdram, records + globals::record_times + 4 * place, seconds);
        }
    }
    guest_word(rdram, globals::tracks_available) = 2;
    guest_word(rdram, globals::car_choice_count) = 3;
    guest_word(rdram, globals::save_word_cff8) = 1;
    guest_word(rdram, globals::save_word_cffc) = 3;
    for (uint32_t arena = 0; arena < progress::arena_count; ++arena) {
        guest_put_u8(rdram, globals::arena_open_flags + arena, default_arena_open[arena]);
    }
    game::kit::fill_guest_bytes(rdram, globals::cheat_revealed_flags, progress::cheat_count, 0);
    // A new save takes its sound levels, and below its options, from the values in force now
    // instead of from constants, so saving defaults does not change what is currently set.
    for (uint32_t k = 0; k < std::size(saved_level_sources); ++k) {
        guest_word(rdram, globals::saved_sound_levels + 4 * k) = guest_word(rdram, saved_level_sources[k]);
    }
    for (uint32_t k = 0; k < std::size(saved_option_sources); ++k) {
        guest_put_u8(rdram, globals::saved_options + k, guest_u8(rdram, saved_option_sources[k]));
    }
}

/// The page the front end opens with, after the state changes its choice makes.
uint32_t choose_first_page(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord s = module.cells(rdram);
    const int32_t run_mode = guest_s32(rdram, globals::run_mode);
    // In run mode 1 the flag is left set and no defaults are written, so a later load in another
    // mode can still find it. The mode was read beforehand because this branch resets it to 0.
    if (guest_s16(rdram, globals::new_save) != 0 && run_mode != 1) {
        write_default_save_data(rdram, ctx);
        guest_put_u16(rdram, globals::new_save, 0);
        guest_word(rdram, globals::run_mode) = 0;
        const uint32_t page = image_page(state::new_save_page);
        s.set_u32(state::start_page_word, page);
        return page;
    }
    // Reached in every case except a new save, which returns before it.
    s.set_s32(state::start_held_shortcut, 0);
    if (run_mode == 1) {
        const uint32_t page = image_page(state::title_sequence_page);
        s.set_u32(state::start_page_word, page);
        return page;
    }
    // Back from an arena or a race: straight to that choice, with no page to go back to.
    for (const auto& [last_track, page_offset] : {std::pair{globals::last_arena_track, state::multiplayer_page},
                                                  std::pair{globals::last_race_track, state::setup_page}}) {
        // The arena is tested first, so it wins if both bytes are nonzero. This return leaves
        // run_mode as it was, unlike the fall-through to the main page, which sets it to 0.
        if (guest_u8(rdram, last_track) != 0) {
            const uint32_t page = image_page(page_offset);
            guest_word(rdram, page + page::parent) = 0;
            return page;
        }
    }
    guest_word(rdram, globals::run_mode) = 0;
    return image_page(state::main_page);
}

// The order matters: the car module comes before any car call, the cameras before the cars that
// refer to them, and the first page last, since its enter handler may use anything set up here.
TRELIC_FUNC void slct_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    // The car calls further down go through this module, so it has to be acquired before the first
    // of them.
    neighbours.acquire(rdram, ctx, state::car_module);

    acquire_all(rdram, ctx, texture_type, common_textures);
    acquire_all(rdram, ctx, texture_type, variant_textures(guest_s32(rdram, globals::text_variant)));
    acquire_all(rdram, ctx, texture_type, shared_textures);
    acquire_all(rdram, ctx, bitmap_type, title_bitmaps);
    acquire_all(rdram, ctx, font_type, fonts);

    // A title sprite a previous load left in the data is kept.
    for (uint32_t k = 0; k < std::size(title_bitmaps); ++k) {
        // -1 marks a slot that holds no sprite yet, so only such slots are allocated.
        if (s.s32(state::title_sprites + 4 * k) == -1) {
            s.set_u32(state::title_sprites + 4 * k, slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0);
        }
    }
    for (uint32_t k = 0; k < std::size(title_bitmaps); ++k) {
        set_sprite(rdram, ctx, s.s32(state::title_sprites + 4 * k),
                   {sprt_key::bitmap, title_bitmaps[k], sprt_key::end});
    }
    // A second pass, so each sprite already has its bitmap when it is positioned and enabled. The
    // sprites go to (0, 0) and (278, 0).
    for (uint32_t k = 0; k < std::size(title_bitmaps); ++k) {
        set_sprite(
            rdram, ctx, s.s32(state::title_sprites + 4 * k),
            {sprt_key::position, static_cast<uint32_t>(title_sprite_x[k]), 0, sprt_key::enabled, 1, sprt_key::end});
    }

    // One matrix for the cameras' views and the cars' placement.
    game::kit::GuestStackFrame frame(ctx, matrix_bytes);
    // The frame is declared at function scope, so the matrix stays reserved through both the
    // camera loop and the car loop, which pass its address.
    const uint32_t matrix = frame.reserve(matrix_bytes);
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {matrix});

    // Holds the address of the camera table, not a camera, so it can be set before the loop fills
    // the entries.
    s.set_u32(state::camera_slot, module.address_of(state::cameras));
    for (uint32_t i = 0; i < camera_count; ++i) {
        // Making the camera hangs its view on the module (slct_attachView).
        const uint32_t camera = slot_call(rdram, ctx, slot_words::camera, camm_slot::create).v0;
        s.set_u32(state::cameras + 4 * i, camera);
        // The list alternates attribute and value until the end attribute. The field of view is a
        // float in the module's data and is widened to a double here, as a variadic callee
        // expects.
        game::kit::GuestCall attributes(rdram, ctx, game::kit::GuestCall::Prototype::variadic);
        attributes.word(camera).word(camm_attribute::fov_mode).word(0);
        attributes.word(camm_attribute::fov_y).double_precision(static_cast<double>(s.f32(state::camera_key9_value)));
        attributes.word(camm_attribute::near_plane).double_precision(camera_near);
        attributes.word(camm_attribute::far_plane).double_precision(camera_far).word(camm_attribute::end);
        slot_call(attributes, rdram, slot_words::camera, camm_slot::set_attributes);
        slot_call(rdram, ctx, slot_words::camera, camm_slot::set_view_matrix, {camera, matrix});
        // The environment is recorded twice: in the camera's record here, and for the camera's
        // view channel by set_channel_env below. Keep the two the same when changing it.
        guest_word(rdram, camera + camm_record::env_id) = front_end_environment;
        // The channel is a signed halfword, so it is sign-extended to a full register word before
        // it is passed on.
        const auto view = static_cast<uint32_t>(static_cast<int32_t>(guest_s16(rdram, camera + camm_record::channel)));
        slot_call(rdram, ctx, slot_words::terrain, terr_slot::set_channel_terrain, {view, no_terrain});
        slot_call(rdram, ctx, slot_words::environment, uenv_slot::set_channel_env, {view, front_end_environment});
    }
    // Takes the address of the camera table, so it comes after the loop has filled every entry.
    slot_call(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout, {1, module.address_of(state::cameras)});

    for (uint32_t k = 0; k < badge_count; ++k) {
        // Badge bitmaps and badge sprites are both 16-bit entries, 2 bytes apart, while the title
        // sprites are words, 4 bytes apart.
        const auto bitmap = static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::badge_bitmaps + 2 * k)));
        s.set_u16(state::badge_sprites + 2 * k,
                  static_cast<uint16_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
        game::kit::engine_asset_acquire(rdram, ctx, bitmap_type, bitmap);
    }

    // Clears the page-slide state and any pending call request before the first page is entered,
    // so nothing left in these cells carries over.
    s.set_s32(state::slide_out_x, 0);
    s.set_s32(state::slide_in_x, 0);
    s.set_u8(state::sliding, 0);
    s.set_s32(state::slide_state, 0);
    s.set_s32(state::call_request, 0);
    s.set_u32(state::previous_page, 0);

    // The first two cars show the players' choices, each in its own view; the others stand
    // in view 0 as car 1 in colour 1.
    for (uint32_t i = 0; i < preview_car_count; ++i) {
        const uint32_t object = slot_call(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0;
        s.set_u32(state::car_display_objects + 4 * i, object);
        // Car 1 takes camera 1, while car 5, like every car past the players', takes camera 0.
        const uint32_t camera = s.u32(state::cameras + 4 * (i < player_cars ? i : 0));
        const uint32_t car = car_call(rdram, ctx, cara_slot::create_car, {0, object, camera}).v0;
        s.set_u32(state::preview_cars + 4 * i, car);
        uint32_t type = 1;
        uint32_t colour = 1;
        if (i < player_cars) {
            // A player's car and colour are signed halfwords in that player's own entry; the other
            // cars keep the 1 and 1 set above.
            const uint32_t entry = globals::player_entries + i * globals::player_entry_bytes;
            type = static_cast<uint32_t>(static_cast<int32_t>(guest_s16(rdram, entry + globals::car_choice)));
            colour = static_cast<uint32_t>(static_cast<int32_t>(guest_s16(rdram, entry + globals::car_variant)));
        }
        // Each tag is followed by its value, and tag_end closes the list. The speed must go in as
        // a double and the rest as words, or the callee would read every later tag from the wrong
        // place.
        game::kit::GuestCall tags(rdram, ctx, game::kit::GuestCall::Prototype::variadic);
        tags.word(car).signed_word(cara_tag::byte_23e).word(1).signed_word(cara_tag::lamp_billboards).word(1);
        tags.signed_word(cara_tag::byte_242).word(1).signed_word(cara_tag::speed).double_precision(preview_car_speed);
        tags.signed_word(cara_tag::type).word(type).signed_word(cara_tag::matrix).word(matrix);
        tags.signed_word(cara_tag::colour).word(colour).word(tag_end);
        neighbours.call(tags, state::car_module, cara_slot::set);
        // Passes 0 for each car, so set-up itself shows none of them.
        module.call(rdram, ctx, slct_setCarVisible_offset, {i, 0});
    }

    // Polled before the first page is chosen and entered, so its enter handler runs after a
    // controller poll.
    module.call(rdram, ctx, slct_pollControllers_offset);
    s.set_u16(state::clear_mode, 1);

    const uint32_t first = choose_first_page(rdram, ctx);
    // Set before the enter handler runs, so code reading current_page from there finds the page
    // being entered.
    s.set_u32(state::current_page, first);
    // The count is signed, so a page with zero or fewer entries skips the loop.
    const int16_t entries = page_s16(rdram, first, page::entry_count);
    for (int32_t k = 0; k < entries; ++k) {
        const uint32_t entry = page_entry(rdram, first, static_cast<uint32_t>(k));
        // Each entry starts on the item that the menu module reports as its first normal one,
        // rather than on a fixed index.
        set_current_item(rdram, entry,
                         static_cast<int32_t>(menu_call(rdram, ctx, menu_slot::first_normal_item, {entry}).v0));
    }
    // Entered directly, not through slct_enterPage: no page is the previous one.
    run_page_handler(rdram, ctx, first, page::enter_handler);
}

// These checks tie the named slots, keys and tags to the numbers this code relies on, so
// renumbering one in its header stops the build instead of calling another routine or setting
// another field.
static_assert(sprt_slot::alloc == 1 && sprt_slot::set == 7);
static_assert(sprt_key::position == 2 && sprt_key::enabled == 3 && sprt_key::bitmap == 9);
static_assert(camm_slot::create == 1 && camm_slot::set_attributes == 8 && camm_slot::set_view_matrix == 10);
static_assert(camm_attribute::fov_mode == 10 && camm_attribute::fov_y == 9 && camm_attribute::near_plane == 6 &&
              camm_attribute::far_plane == 7);
static_assert(cara_slot::create_car == 1 && cara_slot::set == 5);
static_assert(cara_tag::byte_23e == 2 && cara_tag::lamp_billboards == 5 && cara_tag::byte_242 == 6 &&
              cara_tag::speed == 14 && cara_tag::type == 9 && cara_tag::matrix == 15 && cara_tag::colour == 8);
static_assert(dobj_slot::alloc == 15 && fmtx_slot::identity == 7 && terr_slot::set_channel_terrain == 2);
static_assert(uenv_slot::set_channel_env == 6 && scrn_slot::set_layout == 1 && strg_slot::print == 4);
static_assert(menu_slot::first_normal_item == 6);

} // namespace selection_init_cpp
