// The battle module's start and stop. The entry overrides the main-data words the car,
// player and shadow modules read while a battle runs (keeping their previous values),
// sets the camera value for the number of players, takes its neighbours and every asset
// the battle draws later by id, and puts the battle state, the letters, the weapon boxes
// and the shots at their start. The shutdown gives the overridden words back and stops the
// cue sounds.
#include <bit>

#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/scalar_math.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/module_directory.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace game::battle::battle {

// The other battle files reach their data cells, guest addresses and internal calls through this
// object. It must stay above `neighbours`, which is built from it: objects at namespace scope in
// one source file are constructed in the order they are defined.
const kit::GuestModule module(kit::four_cc("batl"), routines(), code_bytes, exports);

// Pairs a module's tag with the state cell that identifies it in later calls; batl_drawOverlays,
// for example, reaches the pause menu by state::pause_module. The car module is not listed,
// because batl_init fetches it by a separate call.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("paus"), state::pause_module},
                                             {kit::four_cc("plyr"), state::player_module},
                                             {kit::four_cc("motn"), state::motion_module},
                                             {kit::four_cc("VATR"), state::attributes_module}};
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::battle::battle

namespace battle_module_cpp {

using namespace game::battle::battle;
using game::kit::guest_put_u16;
using game::kit::guest_put_u8;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace camm_slot = game::car::camera::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace math_slot = game::engine::scalar_math::slot;

// These numbers select exports at run time, so a changed header value has to stop the build here;
// otherwise the start or the shutdown would write through or call a different export.
static_assert(camm_slot::lod_scale_global == 13, "the camera value is camm's data export 13");
static_assert(upfx_slot::draw_suppressed == 19, "the saved effect word is UPFX's data export 19");
static_assert(sndm_slot::init_handle == 51, "sndm_clearHandle is export 51");
static_assert(sndm_slot::stop_handle == 28, "sndm_stopSound is export 28");
static_assert(udyn_slot::world_set_param == 74, "udyn_setWorldValue is export 74");
static_assert(math_slot::seed_random == 12, "MATH_seedRandom is export 12");
// Export 14 of the scalar math module is the one the battle reads as its seconds since
// power-on (the count-register reading).
static_assert(math_slot::random_from_count == 14, "MATH_getSeconds is export 14");

constexpr int32_t battle_player_word = 11;
constexpr int32_t battle_motion_word = 2;
constexpr int32_t battle_shadow_word = 1;
constexpr int32_t two_players = 2;
constexpr float camera_value_otherwise = 0.5f;
constexpr float shot_flight_speed = 100.0f;
constexpr float seed_per_second = 1000.0f;
constexpr uint32_t world_value_key = 0;
constexpr float world_value = 1.0f;

// The position in this list is the index of the profiling slot that batl_init fills.
// batl_drawDevTimings finds its slots by the profile:: indices, so reordering the names would put
// timings beside the wrong labels.
constexpr uint32_t profile_name_offsets[] = {state::profile_names, 0x9A6C, 0x9A7C, 0x9A94, 0x9AA4};
static_assert(std::size(profile_name_offsets) == 5);

constexpr uint32_t texture = game::kit::four_cc("QZTX");
constexpr uint32_t model = game::kit::four_cc("QZMD");
constexpr uint32_t particles = game::kit::four_cc("QZPX");
constexpr uint32_t texture_sequence = game::kit::four_cc("QZTS");
constexpr uint32_t bitmap = game::kit::four_cc("QZBT");
constexpr uint32_t first_textures[] = {1048, 42,   1033, 1008, 1010, 1016, 1005, 1012,
                                       1014, 1004, 1018, 1019, 1002, 1003, 1007};
constexpr uint32_t models[] = {52,  96,  272, 274, 280, 262, 266, 264, 268, 278,
                               270, 276, 61,  46,  4,   283, 285, 284, 282, 55};
constexpr uint32_t particle_set = 6;
constexpr uint32_t sequence_set = 12;
// Both ends are acquired, so 1039 to 1046 makes eight textures.
constexpr uint32_t view_textures_first = 1039;
constexpr uint32_t view_textures_last = 1046;

/// The address of the word that data export `slot` of the module in `slot_word` names.
uint32_t data_export(uint8_t* rdram, uint32_t slot_word, uint32_t slot) {
    // The slot word is read first to find the module, then the slot within it. The result is an
    // address, so the caller still has to read or write through it.
    return game::kit::export_slot(rdram, guest_word(rdram, slot_word), slot);
}

// Asks the engine for the assets and drops the results, since drawing code such as batl_drawMap
// selects its textures by id. The language and the current track must already be set, because they
// choose some of the ids.
void acquire_assets(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    using game::kit::engine_asset_acquire;
    for (const uint32_t id : first_textures) {
        engine_asset_acquire(rdram, ctx, texture, id);
    }
    for (const uint32_t id : models) {
        engine_asset_acquire(rdram, ctx, model, id);
    }
    const uint32_t language = guest_word(rdram, globals::language);
    // The table has one 4-byte id per language, so language 2 reads the word 8 bytes in.
    engine_asset_acquire(rdram, ctx, model, s.u32(state::goal_marker_models + 4 * language));
    engine_asset_acquire(rdram, ctx, particles, particle_set);
    engine_asset_acquire(rdram, ctx, texture_sequence, sequence_set);
    for (uint32_t id = view_textures_first; id <= view_textures_last; ++id) {
        engine_asset_acquire(rdram, ctx, texture, id);
    }
    // batl_drawMap indexes this same table by the current track, so the image acquired here is the
    // one it selects as long as the track stays the same.
    engine_asset_acquire(rdram, ctx, texture, s.u32(state::map_images + 4 * guest_word(rdram, globals::current_track)));
    // A language takes two consecutive ids, or 8 bytes, in either table: language 2 reads the
    // words at 16 and 20.
    for (const uint32_t table : {state::winner_banners, state::normal_banners}) {
        engine_asset_acquire(rdram, ctx, bitmap, s.u32(table + 8 * language));
        engine_asset_acquire(rdram, ctx, bitmap, s.u32(table + 8 * language + 4));
    }
}

// Resets the battle record for a new battle. It also overrides the motion word, so it must run
// after batl_init has saved the old value, or the shutdown would restore the battle's own 2.
void start_battle_state(uint8_t* rdram, const game::kit::GuestRecord& s) {
    const game::kit::GuestRecord b = module.record(rdram, state::battle);
    b.set_s32(battle_state::player_count, guest_s32(rdram, globals::players));
    guest_word(rdram, globals::motion_word) = static_cast<uint32_t>(battle_motion_word);
    // The tuning table is three floats in a row, copied into the battle record in the order
    // factor, least and most.
    b.set_f32(battle_state::bump_damage_factor, s.f32(state::damage_tuning));
    b.set_f32(battle_state::least_damage, s.f32(state::damage_tuning + 4));
    b.set_f32(battle_state::most_damage, s.f32(state::damage_tuning + 8));
    b.set_f32(battle_state::shot_speed, shot_flight_speed);
    b.set_s32(battle_state::letter_spawn_count, 0);
    b.set_s32(battle_state::box_spawn_count, 0);
    // Player indices start at 0, so -1 cannot be mistaken for one of them.
    b.set_s32(battle_state::winner, -1);
    // batl_drawOverlays switches on this phase, so the battle opens with the running screen.
    b.set_s32(battle_state::phase, phase::running);
    b.set_f32(battle_state::elapsed, 0.0f);
}

// The order matters here: the old global values are saved before they are overridden, the modules
// are taken before the assets, and the battle record and the random seed are set before the
// letters, boxes and shots are created.
TRELIC_FUNC void batl_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);

    // This must precede the override a few lines down; batl_shutdown writes the saved value back.
    s.set_u32(state::saved_shadow_word, guest_word(rdram, globals::shadow_word));
    guest_put_u16(rdram, globals::race_phase, 0);
    // Here the word is just saved and keeps its value. The shutdown puts it back, which undoes
    // whatever changed it during the battle.
    const uint32_t effect_word = data_export(rdram, slot_words::particle_effects, upfx_slot::draw_suppressed);
    s.set_u32(state::saved_effect_word, guest_word(rdram, effect_word));
    // Saved now although the override comes later, inside start_battle_state.
    s.set_u32(state::saved_motion_word, guest_word(rdram, globals::motion_word));
    s.set_u32(state::saved_player_word, guest_word(rdram, globals::player_word));
    guest_word(rdram, globals::shadow_word) = static_cast<uint32_t>(battle_shadow_word);
    guest_word(rdram, globals::player_word) = static_cast<uint32_t>(battle_player_word);

    // Exactly two players take the tuned value from the module's data; one, three or four players
    // get 0.5.
    const float camera_value =
        guest_s32(rdram, globals::players) == two_players ? s.f32(state::two_player_camera) : camera_value_otherwise;
    // This slot holds data rather than a function, so the value is stored at the exported address
    // instead of being passed in a call.
    game::kit::guest_put_f32(rdram, data_export(rdram, slot_words::camera, camm_slot::lod_scale_global), camera_value);

    for (uint32_t i = 0; i < std::size(profile_name_offsets); ++i) {
        s.set_s32(state::profile_slots + 4 * i,
                  game::kit::engine_profile_add(rdram, ctx, module.address_of(profile_name_offsets[i])));
    }

    neighbours.acquire(rdram, ctx, state::pause_module);
    // The module directory is called directly and its result kept in this cell, through which
    // draw_car_arrow later asks for the car colours.
    s.set_u32(state::car_module, game::kit::GuestCall(rdram, ctx)
                                     .word(game::kit::four_cc("cara"))
                                     .call(game::main_segment::qzModuleGet_address)
                                     .v0);
    neighbours.acquire(rdram, ctx, state::player_module);
    neighbours.acquire(rdram, ctx, state::motion_module);
    // QUIRK: the battle counts one more reference to itself and keeps no handle of it; the
    // shutdown never gives it back.
    game::kit::acquire_module(rdram, ctx, module.tag());
    neighbours.acquire(rdram, ctx, state::attributes_module);

    acquire_assets(rdram, ctx, s);

    const uint32_t world = guest_word(rdram, globals::dynamics_world);
    // The world pointer can be 0, and the parameter is then left unset.
    if (world != 0) {
        game::kit::call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::world_set_param,
                                    {world, world_value_key, std::bit_cast<uint32_t>(world_value)});
    }

    start_battle_state(rdram, s);

    const float seconds =
        game::kit::call_module_slot(rdram, ctx, slot_words::scalar_math, math_slot::random_from_count).f0;
    // The seconds are scaled to milliseconds and truncated, so 12.3456 seconds gives the seed
    // 12345 and starts a few milliseconds apart get different seeds. Seeding comes before the
    // three set-up calls below, so random numbers they draw follow from this seed.
    game::kit::call_module_slot(rdram, ctx, slot_words::scalar_math, math_slot::seed_random,
                                {static_cast<uint32_t>(trelic::truncate_to_word(seconds * seed_per_second))});

    module.call(rdram, ctx, batl_createLetters_offset, {module.address_of(state::battle + battle_state::letters)});
    module.call(rdram, ctx, batl_initBoxes_offset, {module.address_of(state::battle + battle_state::boxes)});
    module.call(rdram, ctx, batl_initShots_offset, {module.address_of(state::battle + battle_state::shots)});

    s.set_s32(state::start_pending, 1);
    // The loop covers max_players rather than the current player count because the shutdown stops
    // the same full range; a handle left out here would reach that stop call without being
    // initialised.
    for (uint32_t i = 0; i < max_players; ++i) {
        game::kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle,
                                    {module.address_of(state::start_cue_handles + sound_handle_bytes * i)});
        game::kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle,
                                    {module.address_of(state::result_cue_handles + sound_handle_bytes * i)});
    }
}

// Relies on batl_init having run, since the values restored here come from the cells it filled.
TRELIC_FUNC void batl_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    guest_word(rdram, globals::shadow_word) = s.u32(state::saved_shadow_word);
    guest_word(rdram, globals::player_word) = s.u32(state::saved_player_word);
    guest_word(rdram, globals::motion_word) = s.u32(state::saved_motion_word);
    // The address is looked up again through the export, because the start stored the word's value
    // and not its address.
    guest_word(rdram, data_export(rdram, slot_words::particle_effects, upfx_slot::draw_suppressed)) =
        s.u32(state::saved_effect_word);
    // QUIRK: nothing the entry acquired is released here, the modules and assets included.
    for (uint32_t i = 0; i < max_players; ++i) {
        // Clears one byte per possible player, whatever number took part.
        guest_put_u8(rdram, globals::cars + i, 0);
        game::kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle,
                                    {module.address_of(state::start_cue_handles + sound_handle_bytes * i)});
        // The start and result cues have separate handles for a player, so both must be stopped to
        // silence that player.
        game::kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle,
                                    {module.address_of(state::result_cue_handles + sound_handle_bytes * i)});
    }
}

} // namespace battle_module_cpp
