// The attract demo's start and stop: the entry sets the race up (the opponents, the
// computer drivers when the scene races them, the dynamics world, the camera and its
// view layout; then the cars are numbered) and registers its developer-menu page; the shutdown
// puts the opponent count back and returns the track to the first of the rotation.
#include <bit>

#include "game/ai/drivers.h"
#include "game/car/camera.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/module_directory.h"
#include "game/race/attract_demo_calls.h"
#include "game/race/developer_menu.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace game::race::attract_demo {

// Setting up and undoing the demo state hinge on this module object, which ties the routine table
// to the exports and locates the state cells in guest memory. The entry registers the exports
// first, then fills the cells that the drawing and car numbering read later. It also changes words
// of the main data that other modules share, and keeps the old opponent count in a cell. The
// shutdown relies on that cell, so it must run after the entry.
const kit::GuestModule module(kit::four_cc("demo"), routines(), code_bytes, exports);

} // namespace game::race::attract_demo

namespace attract_demo_module_cpp {

using namespace game::race::attract_demo;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace aimd_slot = game::ai::drivers::slot;
namespace camm_slot = game::car::camera::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scen_slot = game::world::scene::slot;
namespace scene_record = game::world::scene::scene_record;

constexpr uint32_t font_asset_type = game::kit::four_cc("QZFT");
constexpr uint32_t world_speed_key = 0;

TRELIC_FUNC void demo_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    game::kit::engine_asset_acquire(rdram, ctx, font_asset_type, font_asset);

    // Saved before the next statement overwrites it, since the shutdown writes this cell back.
    s.set_u32(state::saved_opponents, guest_word(rdram, globals::opponent_count));
    // Track 10 gets 6 opponents; every other track gets 7.
    guest_word(rdram, globals::opponent_count) = static_cast<uint32_t>(
        guest_s32(rdram, globals::current_track) == narrow_track ? narrow_track_opponents : opponents);
    guest_word(rdram, globals::demo_flag) = demo_flag_value;

    // The scene's export holds its record's address: a cell, not a routine.
    const uint32_t scene = game::kit::export_slot(rdram, guest_word(rdram, slot_words::scene), scen_slot::scene_record);
    if (game::kit::guest_u8(rdram, scene + scene_record::ai_wanted) != 0) {
        // The handle goes into the shared slot table. When the scene wants no drivers the word
        // stays as it was, so the later driver setup tests the word and not this flag.
        guest_word(rdram, slot_words::drivers) = game::kit::acquire_module(rdram, ctx, game::kit::four_cc("aimd"));
    }
    // Must come before the cars are numbered: that routine reads this cell and returns at once
    // when it is 0.
    s.set_u32(state::car_module, game::kit::GuestCall(rdram, ctx)
                                     .word(game::kit::four_cc("cara"))
                                     .call(game::main_segment::qzModuleGet_address)
                                     .v0);

    const uint32_t world = guest_word(rdram, globals::dynamics_world);
    if (world != 0) {
        // The arguments travel as words, so the float is passed by its bits: 1.0 becomes
        // 0x3F800000.
        slot_call(rdram, ctx, slot_words::dynamics, udyn_slot::world_set_param,
                  {world, world_speed_key, std::bit_cast<uint32_t>(1.0f)});
    }
    const uint32_t camera = slot_call(rdram, ctx, slot_words::camera, camm_slot::create, {world}).v0;
    s.set_u32(state::camera, camera);
    // The credits take their scroll position from this: at 0 the first y is 20, below the 46 where
    // lines begin, so none is drawn until 26 / 15, about 1.73 seconds.
    s.set_f32(state::elapsed, 0.0f);
    {
        game::kit::GuestStackFrame frame(ctx, 8);
        // The layout call takes the list by guest address, so it has to be built in guest memory.
        const uint32_t cameras = frame.reserve(8);
        guest_word(rdram, cameras) = camera;
        guest_word(rdram, cameras + 4) = 0; // ends the list, should the layout ask for more views
        const bool credits = guest_s32(rdram, globals::current_game_state) == credits_state;
        slot_call(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout,
                  {credits ? credits_layout : race_layout, cameras});
    }
    const uint32_t* c = camera_settings;
    slot_call(rdram, ctx, slot_words::camera, camm_slot::set_attributes,
              {camera, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]});
    if (world != 0) {
        slot_call(rdram, ctx, slot_words::dynamics, udyn_slot::world_prepare, {world});
    }
    if (guest_word(rdram, slot_words::drivers) != 0) {
        slot_call(rdram, ctx, slot_words::drivers, aimd_slot::init_drivers, {0, 0, 0});
    }
    module.call(rdram, ctx, demo_numberCars_offset, {});
    slot_call(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
              {module.address_of(demo_buildStateMenu_offset)});
    slot_call(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {0});
}

// Puts back the count the entry saved and clears the demo flag. The track is not restored to its
// earlier value but replaced by the one the scene gives for index 0.
TRELIC_FUNC void demo_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    guest_word(rdram, globals::opponent_count) = module.cells(rdram).u32(state::saved_opponents);
    guest_word(rdram, globals::current_track) = slot_call(rdram, ctx, slot_words::scene, scen_slot::track_for_index, {0}).v0;
    guest_word(rdram, globals::demo_flag) = 0;
}

} // namespace attract_demo_module_cpp
