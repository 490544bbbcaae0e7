// A scene's set-up: the scene record from the scene's descriptor, the terrain selector, the
// scene's assets, rain and the sun glare, the world light and the four light records, the
// track module, models hidden in some modes, the atmosphere from the environment, and the
// scene's song.
#include "game/car/camera.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/lights.h"
#include "game/engine/terrain/terrain.h"
#include "game/front_end/selection.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/world/glare.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace scene_setup_cpp {

using namespace game::world::scene;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace uenv = game::engine::environment;
namespace sndm = game::engine::sound_manager;
namespace midi_slot = game::engine::music_player::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace light_engine_slot = game::engine::lights::slot;
namespace lght_slot = game::world::scene_lights::slot;
namespace glar_slot = game::world::glare::slot;

constexpr uint32_t terrain_type = kit::four_cc("QZTR");
constexpr uint32_t environment_type = kit::four_cc("QZEN");
constexpr uint32_t asset_group_type = kit::four_cc("QZDS");
constexpr uint32_t rain_tag = kit::four_cc("rain");
constexpr uint32_t glare_tag = kit::four_cc("glar");
/// glar_set's key of the sun's position.
constexpr uint32_t glare_sun_key = 3;
/// The results sequence's values that play song 8 instead of the scene's.
constexpr int32_t first_results_song_step = 4;
// Both ends belong to the range: steps 4 and 8 play results_song, 3 and 9 do not.
constexpr int32_t last_results_song_step = 8;
constexpr uint32_t results_song = 8;

int32_t global(uint8_t* rdram, uint32_t field) {
    return kit::guest_s32(rdram, globals::record + field);
}

// The address points into the module's own table, not at a copy, so a song that set_up_music
// writes there is what the next set-up of the same scene starts from. The scene number is not
// range checked.
uint32_t descriptor_address(uint32_t n) {
    return module.address_of(state::scenes + n * descriptor::bytes);
}

/// rawDataSwitch for scenes 5..10: the column by the opponents and players, 0 in state 3.
void select_terrain_variant(uint8_t* rdram, uint32_t n) {
    // Other scenes leave rawDataSwitch holding whatever it held before.
    if (n < first_selector_scene || n > last_selector_scene) {
        return;
    }
    // Columns are byte offsets into a row of words. The opponents are tested before the players:
    // one opponent gives 4 even with two players, three or more give 8, and with none or exactly
    // two the player count decides between 12 (two players) and 0.
    const int32_t opponents = global(rdram, globals::opponent_count);
    uint32_t column = 0;
    if (opponents > 2) {
        column = 8;
    } else if (opponents == 1) {
        column = 4;
    } else if (global(rdram, globals::players) == 2) {
        column = 12;
    }
    // Rows start at the first selector scene, so scene 7 uses the third row, at 2 *
    // selector_row_bytes.
    const uint32_t row = state::terrain_selectors + (n - first_selector_scene) * selector_row_bytes;
    kit::guest_word(rdram, game::main_segment::rawDataSwitch) =
        global(rdram, globals::current_game_state) == 3 ? 0 : module.cells(rdram).u32(row + column);
}

// The floats travel as doubles because the call is variadic, and the closing 0 word ends the key
// list.
void set_sun(uint8_t* rdram, trelic_context* ctx, float x, float y, float z) {
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(glare_sun_key)
        .double_precision(x)
        .double_precision(y)
        .double_precision(z)
        .word(0)
        .call_export(kit::guest_word(rdram, module_words::glare), glar_slot::set);
}

void set_up_glare(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& d, int32_t terrain) {
    // The handle word is cleared so that it does not keep a module handle from an earlier scene.
    if (d.u8(descriptor::glare) == 0) {
        kit::guest_word(rdram, module_words::glare) = 0;
        return;
    }
    kit::guest_word(rdram, module_words::glare) = kit::acquire_module(rdram, ctx, glare_tag);
    // MENDED: with no glare module loaded the sun's position went through a null handle; no
    // position is set then.
    if (kit::guest_word(rdram, module_words::glare) == 0) {
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    // Only these three terrains send a position; on any other the module is still acquired but is
    // told nothing about the sun. The second terrain fixes x in code and reads y and z from the
    // module's data, while the third reads x and y and fixes z.
    if (terrain == sun_terrain_a) {
        set_sun(rdram, ctx, s.f32(state::sun_terrain_20), s.f32(state::sun_terrain_20 + 4),
                s.f32(state::sun_terrain_20 + 8));
    } else if (terrain == sun_terrain_b) {
        set_sun(rdram, ctx, -1200.0f, s.f32(state::sun_terrain_22_yz), s.f32(state::sun_terrain_22_yz + 4));
    } else if (terrain == sun_terrain_c) {
        set_sun(rdram, ctx, s.f32(state::sun_terrain_19_xy), s.f32(state::sun_terrain_19_xy + 4), 2000.0f);
    }
}

// Has two independent parts: the listed models go in state 2, or in state 5 without opponents when
// the look option is 0; the options and the player count then matter in state 5 alone. It must run
// after the terrain is acquired, because hiding a model looks up its placements there.
void hide_models(uint8_t* rdram, trelic_context* ctx, uint32_t n, const kit::GuestRecord& scene) {
    namespace race_setup = game::front_end::selection::race_setup;
    const int32_t game_state = global(rdram, globals::current_game_state);
    if (game_state == 2 || (global(rdram, globals::opponent_count) <= 0 && game_state == 5 &&
                            kit::guest_u8(rdram, race_setup::look_option) == 0)) {
        module.call(rdram, ctx, scen_hideListedModels_offset);
        if (n == twin_terrain_scene) {
            // scen_hideModel takes its terrain from the scene record, not from an argument. The
            // record is therefore pointed at the twin terrain for a second pass over the listed
            // models and then put back; without the restore, later readers of the record would see
            // the wrong terrain.
            const uint8_t terrain = scene.u8(scene_record::terrain_id);
            scene.set_u8(scene_record::terrain_id, static_cast<uint8_t>(twin_terrain));
            kit::engine_asset_acquire(rdram, ctx, terrain_type, twin_terrain);
            module.call(rdram, ctx, scen_hideListedModels_offset);
            scene.set_u8(scene_record::terrain_id, terrain);
        }
    }
    if (game_state != 5 || kit::guest_s32(rdram, game::tracks::track_module::race_kind) == 2) {
        return;
    }
    const uint8_t option = kit::guest_u8(rdram, game::car::camera::main_data::fog_option);
    if (option == 2) {
        const uint32_t terrain = kit::guest_word(rdram, module_words::terrain);
        // The terrain module exports the address of a word here rather than a routine, so the
        // switch is a plain store of 1 through that address.
        kit::guest_word(rdram, kit::export_slot(rdram, terrain, terr_slot::hide_flagged_models)) = 1;
    } else if (option == 1) {
        module.call(rdram, ctx, scen_hideMarkedModels_offset);
    }
    // Two players lose both the marked and the flagged models, whatever the fog option says.
    if (global(rdram, globals::players) == 2) {
        module.call(rdram, ctx, scen_hideMarkedModels_offset);
        module.call(rdram, ctx, scen_hideFlaggedModels_offset);
    }
}

// The comparison is exact: 0.0 and 1.0 count as an edge, 0.999 does not. set_up_atmosphere takes
// an edge value in range0 to mean that this kind of fog is not in use.
bool is_edge(float value) {
    return value == 0.0f || value == 1.0f;
}

// Leaves mode at 0 for no fog, 1 when the environment's fog key gives a usable range, or 2 when
// only its table fog does. Without an environment the colour is white, the distance 300 and the
// ranges zero.
void set_up_atmosphere(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& scene) {
    const uint32_t a = scene.address() + scene_record::atmosphere;
    const kit::GuestRecord atmosphere_record(rdram, a);
    const int8_t environment = scene.s8(scene_record::environment_id);
    if (environment == -1) {
        atmosphere_record.set_s32(atmosphere::mode, 0);
        for (const uint32_t field : {atmosphere::red, atmosphere::green, atmosphere::blue}) {
            atmosphere_record.set_f32(field, 1.0f);
        }
        atmosphere_record.set_f32(atmosphere::range0, 0.0f);
        atmosphere_record.set_f32(atmosphere::range1, 0.0f);
        atmosphere_record.set_f32(atmosphere::distance, 300.0f);
        atmosphere_record.set_f32(atmosphere::extra, 0.0f);
        return;
    }
    // The getter is never handed this field's address, so it has to be cleared here as well as on
    // the path without an environment.
    atmosphere_record.set_f32(atmosphere::extra, 0.0f);
    const uint32_t id = static_cast<uint32_t>(environment);
    // Each key is followed by the guest addresses that receive its values, so the results land
    // straight in the atmosphere record with no copying step.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(id)
        .word(uenv::get_key::float_value)
        .word(a + atmosphere::distance)
        .word(uenv::get_key::fog_color)
        .word(a + atmosphere::red)
        .word(a + atmosphere::green)
        .word(a + atmosphere::blue)
        .word(uenv::get_key::fog)
        .word(a + atmosphere::range0)
        .word(a + atmosphere::range1)
        .word(uenv::get_key::end)
        .call_export(kit::guest_word(rdram, module_words::environment), uenv::slot::get);
    // A range0 of 0.25 settles on mode 1 and keeps both ranges; 0.0 or 1.0 goes on to the second
    // query, which has the same two range fields as its targets.
    if (!is_edge(atmosphere_record.f32(atmosphere::range0))) {
        atmosphere_record.set_s32(atmosphere::mode, 1);
        return;
    }
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(id)
        .word(uenv::get_key::table_fog)
        .word(a + atmosphere::range0)
        .word(a + atmosphere::range1)
        .word(uenv::get_key::end)
        .call_export(kit::guest_word(rdram, module_words::environment), uenv::slot::get);
    // The test is repeated on the new range0: 1.0 from the first query and 0.5 from the second
    // gives mode 2, while an edge value both times gives mode 0.
    atmosphere_record.set_s32(atmosphere::mode, is_edge(atmosphere_record.f32(atmosphere::range0)) ? 0 : 2);
}

/// Each entry of a song list equal to the scene's song draws the song again from the list;
/// later entries are compared with the song drawn.
void redraw_song(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& d, uint32_t list, uint32_t count) {
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t j = 0; j < count; ++j) {
        // The song is read from the descriptor afresh on each pass, which is how an earlier draw
        // affects later comparisons.
        if (s.s32(list + 4 * j) != d.s16(descriptor::song)) {
            continue;
        }
        const float draw =
            kit::call_module_slot(rdram, ctx, module_words::scalar_math, math_slot::random_from_count).f0;
        // Truncation maps the draw onto an index: 0.5 with a count of 5 gives 2. A draw of 1.0
        // would give 5, one past the list, so the clamp brings it back to 4.
        int32_t k = trelic::truncate_to_word(draw * static_cast<float>(count));
        k = k < 0 ? 0 : (k > static_cast<int32_t>(count) - 1 ? static_cast<int32_t>(count) - 1 : k);
        // The draw can land on the same song again, as nothing excludes it. The result goes into
        // the descriptor, so it outlasts this set-up.
        d.set_u16(descriptor::song, static_cast<uint16_t>(s.u32(list + 4 * static_cast<uint32_t>(k))));
    }
}

void set_up_music(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& d) {
    // This returns before the stop call, so a scene without a song sends nothing to the sound
    // manager or the music player.
    if (d.s16(descriptor::song) == -1) {
        return;
    }
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm::slot::set_music_level,
                          {kit::guest_word(rdram, sndm::settings::music_level)});
    kit::call_module_slot(rdram, ctx, module_words::music, midi_slot::stop);
    const int32_t game_state = global(rdram, globals::current_game_state);
    // The stored 0xFFFF reads back as -1 through s16, so later set-ups of this scene leave at the
    // first check. The music has already been stopped by then.
    if (game_state == 4) {
        // The scene keeps no song until the module loads again.
        d.set_u16(descriptor::song, 0xFFFFu);
        return;
    }
    const int32_t results = kit::guest_s32(rdram, sndm::settings::results_sequence);
    // The results song is passed directly and the descriptor is left alone, so the scene's own
    // song returns once the sequence leaves this range.
    if (results >= first_results_song_step && results <= last_results_song_step) {
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm::slot::set_music_song, {results_song});
    } else {
        if (game_state == 6) {
            redraw_song(rdram, ctx, d, state::first_songs, first_song_count);
            // The second list is checked after the first, so it is compared with whatever song the
            // first pass left in the descriptor.
            if (kit::guest_u8(rdram, foreign::second_song_switch) != 0 &&
                kit::guest_s32(rdram, game::tracks::track_module::race_kind) != 2) {
                redraw_song(rdram, ctx, d, state::second_songs, second_song_count);
            }
        }
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm::slot::set_music_song,
                              {d.u16(descriptor::song)});
    }
    // Tested again because a redraw may have changed the song since the check at the top.
    if (d.s16(descriptor::song) != -1) {
        kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm::slot::music_command, {0});
    }
}

// The order matters: the scene record is filled first because the lights, the model hiding and the
// atmosphere read their terrain and environment ids from it, and the assets are acquired before
// the steps that query them.
TRELIC_FUNC void scen_setUp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t n = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord d(rdram, descriptor_address(n));
    const kit::GuestRecord scene = module.record(rdram, state::scene_state);

    scene.set_u32(scene_record::track_module_tag, d.u32(descriptor::track_module));
    scene.set_u32(scene_record::track_tag, d.u32(descriptor::track_tag));
    // Only the second byte of the descriptor's field is kept. It is read back as a signed byte, so
    // 0xFF means -1, no terrain; the environment id on the next line works the same way.
    scene.set_u8(scene_record::terrain_id, d.u8(descriptor::terrain + 1));
    scene.set_u8(scene_record::environment_id, d.u8(descriptor::environment + 1));
    scene.set_u32(scene_record::player_table, d.u32(descriptor::player_table));
    scene.set_u8(scene_record::ai_wanted, d.u8(descriptor::ai_wanted));
    // Stores the address of the block inside the descriptor, so the record and the descriptor
    // share the same bytes.
    scene.set_u32(scene_record::ai_block, d.address() + descriptor::ai_block);
    kit::guest_word(rdram, globals::record + globals::scene_name) = d.u32(descriptor::name);

    // Runs ahead of the terrain's acquisition, so rawDataSwitch already holds this scene's value
    // when the terrain is requested.
    select_terrain_variant(rdram, n);
    if (d.u8(descriptor::asset_group) != descriptor::no_asset_group) {
        kit::engine_asset_acquire(rdram, ctx, asset_group_type, d.u8(descriptor::asset_group));
    }
    const int8_t environment = scene.s8(scene_record::environment_id);
    if (environment != -1) {
        kit::engine_asset_acquire(rdram, ctx, environment_type, static_cast<uint32_t>(environment));
    }
    const int8_t terrain = scene.s8(scene_record::terrain_id);
    if (terrain != -1) {
        kit::engine_asset_acquire(rdram, ctx, terrain_type, static_cast<uint32_t>(terrain));
    }
    // The rain module is acquired for this one terrain; elsewhere both the weather mode and the
    // rain handle are written as 0, which clears what a previous scene set.
    const int32_t weather = terrain == rain_terrain ? 2 : 0;
    kit::guest_word(rdram, globals::record + globals::weather_mode) = static_cast<uint32_t>(weather);
    kit::guest_word(rdram, module_words::rain) = weather == 2 ? kit::acquire_module(rdram, ctx, rain_tag) : 0;
    set_up_glare(rdram, ctx, d, terrain);

    // Has to follow the environment's acquisition, since the lights ask the environment module for
    // their values.
    module.call(rdram, ctx, scen_setUpLights_offset);

    scene.set_u8(scene_record::track_kind, 0);
    // A tag of 0 means the scene has no track module, and the handle is then stored as 0 instead
    // of keeping an old one.
    const uint32_t track_tag = scene.u32(scene_record::track_module_tag);
    scene.set_u32(scene_record::track_module, track_tag != 0 ? kit::acquire_module(rdram, ctx, track_tag) : 0);
    kit::call_module_slot(rdram, ctx, module_words::collision, isct_slot::add_pass_code, {excluded_collision_id});

    hide_models(rdram, ctx, n, scene);
    set_up_atmosphere(rdram, ctx, scene);
    set_up_music(rdram, ctx, d);
}

// Gives the engine its fallback light from the environment, or from the defaults below, and then
// prepares the main light record and three point light records. The records do not receive the
// environment's values here; those arrive through later lght_setLight calls.
TRELIC_FUNC void scen_setUpLights(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord scene = module.record(rdram, state::scene_state);
    // The 36 bytes hold three triples of 12. They sit in guest memory because the getter and the
    // engine's lights module are given addresses, not values.
    kit::GuestStackFrame frame(ctx, 36);
    const kit::GuestRecord direction(rdram, frame.reserve(12));
    const kit::GuestRecord colour(rdram, frame.reserve(12));
    const kit::GuestRecord ambient(rdram, frame.reserve(12));
    const float grey = module.cells(rdram).f32(state::ambient_grey);
    // Defaults for a scene without an environment: direction (0, 0, 1), black colour and an even
    // grey ambient. With an environment, the getter is given these same triples to fill.
    for (uint32_t k = 0; k < 3; ++k) {
        direction.set_f32(4 * k, k == 2 ? 1.0f : 0.0f);
        colour.set_f32(4 * k, 0.0f);
        ambient.set_f32(4 * k, grey);
    }
    const int8_t environment = scene.s8(scene_record::environment_id);
    if (environment != -1) {
        kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
        call.word(static_cast<uint32_t>(environment));
        // Appends one key and the addresses of three consecutive floats, the form in which the
        // getter expects its targets.
        const auto triple = [&](uint32_t key, const kit::GuestRecord& r) {
            call.word(key).word(r.address()).word(r.address() + 4).word(r.address() + 8);
        };
        triple(uenv::get_key::float_color, direction);
        triple(uenv::get_key::color_c, ambient);
        triple(uenv::get_key::color_d, colour);
        call.word(uenv::get_key::end).call_export(kit::guest_word(rdram, module_words::environment), uenv::slot::get);
    }
    kit::call_module_slot(rdram, ctx, module_words::lights, light_engine_slot::set_fallback,
                          {direction.address(), colour.address(), ambient.address()});
    const uint32_t records[] = {scene_record::light_data, scene_record::light_records,
                                scene_record::light_records + scene_record::light_record_bytes,
                                scene_record::light_records + 2 * scene_record::light_record_bytes};
    for (const uint32_t record : records) {
        // The type is kept in the record and later decides whether lght_setLight applies an
        // ambient key or skips its three values.
        const uint32_t type = record == scene_record::light_data ? 0 : 1;
        kit::call_module_slot(rdram, ctx, module_words::scene_lights, lght_slot::init_light,
                              {scene.address() + record, type});
    }
}

} // namespace scene_setup_cpp
