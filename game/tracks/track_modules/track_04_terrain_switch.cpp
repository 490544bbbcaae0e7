// The terrain switch: each view, and each player's car, takes the terrain of the first
// switch volume that holds its camera (its car), or the scene's own terrain outside
// them all; a change is passed on only when the terrain differs from the current one.
#include "game/car/car.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/terrain/terrain.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/module_directory.h"
#include "game/tracks/track_modules/track_04.h"
#include "game/tracks/volume_tests.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace track_04_terrain_switch_cpp {

using namespace game::tracks::track_04;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace terr_slot = game::engine::terrain::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace volt_slot = game::tracks::volume_tests::slot;
namespace volt_kind = game::tracks::volume_tests::kind;
namespace player = game::vehicle::player;

// Each pair is two 32-bit words: the terrain first, then the volume handle at +4. The step must
// match that layout or the search reads volumes as terrains.
constexpr uint32_t switch_pair_bytes = 8;
// Sizes only the guest-stack buffer handed to get_cameras. Its contents are not read here; the
// returned count is what drives the view loop.
constexpr uint32_t max_views = 4;
constexpr uint32_t terrain_parameter = 5;

/// The terrain wanted for one view or car: the first switch volume's that holds it.
uint32_t wanted_terrain(uint8_t* rdram, trelic_context* ctx, uint32_t scene_terrain, uint32_t kind, uint32_t index) {
    const kit::GuestRecord cells = module.cells(rdram);
    // Table order is priority: where two volumes overlap, the earlier pair wins, because the
    // search returns at the first hit.
    for (uint32_t pair = state::terrain_switches; pair < state::terrain_switches_end; pair += switch_pair_bytes) {
        // What the index means depends on the kind: a view number for view_eye, the car's table
        // slot for car. A nonzero answer means inside.
        if (kit::call_module_slot(rdram, ctx, game::tracks::track_module::module_words::volume_tests, volt_slot::query,
                                  {cells.u32(pair + 4), kind, index})
                .v0 != 0) {
            return cells.u32(pair);
        }
    }
    return scene_terrain;
}

TRELIC_FUNC void tk04_updateTerrainSwitch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t player_module =
        kit::GuestCall(rdram, ctx).word(kit::four_cc("plyr")).call(game::main_segment::qzModuleGet_address).v0;
    kit::GuestStackFrame frame(ctx, 4 * max_views);
    const uint32_t views = frame.reserve(4 * max_views);
    // The count is taken as signed, so a zero or negative result skips the view loop.
    const auto view_count = static_cast<int32_t>(
        kit::call_module_slot(rdram, ctx, module_words::screen, scrn_slot::get_cameras, {views}).v0);
    const uint32_t scene = game::kit::export_slot(rdram, game::kit::guest_word(rdram, module_words::scene),
                                                  game::world::scene::slot::scene_record);
    // Read once as a byte and used as the fallback for views and cars alike, so both fall back to
    // the same value within a frame.
    const uint32_t scene_terrain = kit::guest_u8(rdram, scene + game::world::scene::scene_record::terrain_id);
    for (int32_t v = 0; v < view_count; ++v) {
        const auto view = static_cast<uint32_t>(v);
        const uint32_t wanted = wanted_terrain(rdram, ctx, scene_terrain, volt_kind::view_eye, view);
        // No copy of a view's terrain is kept here. The terrain module is asked each time, so a
        // value set elsewhere is also brought back to the wanted one.
        if (kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::get_channel_terrain, {view}).v0 != wanted) {
            kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::set_channel_terrain, {view, wanted});
        }
    }
    // Views are finished before this test, so they still switch terrain when no player module is
    // found; only the car half is skipped.
    if (player_module == 0) {
        return;
    }
    const auto players = static_cast<int32_t>(kit::guest_word(rdram, globals::record + globals::players));
    for (int32_t p = 0; p < players; ++p) {
        const uint32_t record = kit::GuestCall::call_with_words(
                                    rdram, ctx, kit::export_slot(rdram, player_module, player::slot::player_of_channel),
                                    {static_cast<uint32_t>(p)})
                                    .v0;
        // A channel without a player record is passed over, and the later ones are still handled.
        if (record == 0) {
            continue;
        }
        const kit::GuestRecord r(rdram, record);
        // The car volume test goes by the car's table slot, which need not equal the player number
        // p.
        const uint32_t car_index =
            kit::guest_word(rdram, r.u32(player::record::car) + game::car::car::car_record::table_slot);
        const uint32_t wanted = wanted_terrain(rdram, ctx, scene_terrain, volt_kind::car, car_index);
        // For cars the last terrain passed on is remembered in the player record, so an unchanged
        // one costs no collider call.
        if (r.u32(player::record::terrain_set) == wanted) {
            continue;
        }
        // The remembered value must change together with the collider. Without this store the
        // parameter would be sent again on every frame.
        r.set_u32(player::record::terrain_set, wanted);
        const uint32_t collider = kit::guest_word(rdram, r.u32(player::record::motion) +
                                                             game::vehicle::car_motion::vehicle::collision_object);
        // The collider takes the terrain as a float value, not as raw bits: terrain 3 goes out as
        // 3.0f.
        kit::GuestCall(rdram, ctx)
            .word(collider)
            .word(terrain_parameter)
            .single(static_cast<float>(static_cast<int32_t>(wanted)))
            .call_export(kit::guest_word(rdram, module_words::collision_queries), isct_slot::collider_set_param);
    }
}

} // namespace track_04_terrain_switch_cpp
