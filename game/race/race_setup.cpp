// The race's set-up beyond the entry: the getters and setters of its export table, the
// hand-over of each player's selection to the car, the set-up when the race goes live
// (no more asset loading, the computer drivers and the handling recorder, the drivers'
// racers) and the developer menu's panel of the camera, driver and player pages.
#include "game/ai/drivers.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"
#include "game/race/race_shared.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace race_setup_cpp {

using namespace game::race::race;
using game::kit::call_module_slot;
using game::kit::guest_s32;
using game::kit::guest_word;
using game::kit::four_cc;
namespace aimd_slot = game::ai::drivers::slot;
namespace cara_slot = game::car::car::slot;
namespace camm_slot = game::car::camera::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace scen_slot = game::world::scene::slot;

/// The asset loaders released when the race goes live, in the game's order.
constexpr uint32_t asset_loaders[] = {four_cc("QZTP"), four_cc("QZTX"), four_cc("QZMD"), four_cc("QZTR"),
                                      four_cc("QZCT"), four_cc("QZAN"), four_cc("QZDS"), four_cc("QZBT"),
                                      four_cc("QZFT"), four_cc("QZRW"), four_cc("QZEN"), four_cc("QZTS"),
                                      four_cc("QZPX"), four_cc("QZTT"), four_cc("QZVL")};
constexpr uint32_t driver_track_position = 256;
constexpr uint32_t menu_root = 16;

TRELIC_FUNC void race_getPlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    game::kit::return_unsigned(ctx, index < 0 || index >= player_count(rdram) ? 0u : player(rdram, index));
}

TRELIC_FUNC void race_setTargets(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::target_count, args.word(0));
    s.set_u32(state::target_objects, args.word(1));
    s.set_u32(state::target_flags, args.word(2));
}

TRELIC_FUNC void race_applyPlayerSetup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t table = game::kit::Arguments(rdram, ctx).word(0);
    // MENDED: the loop ran to the players word as it stood; past four it read the table's
    // count and the module handles after it as player records. It stops at the table's end.
    for (uint32_t i = 0; static_cast<int32_t>(i) < guest_s32(rdram, globals::players) && i < player_table::capacity;
         ++i) {
        const uint32_t car = guest_word(rdram, guest_word(rdram, table + 4 * i) + player_record::car);
        const uint32_t setup = globals::player_setup + globals::player_setup_bytes * i;
        guest_word(rdram, car + car_object::model) = static_cast<uint32_t>(int32_t{game::kit::guest_s16(rdram, setup)});
        guest_word(rdram, car + car_object::look) =
            static_cast<uint32_t>(int32_t{game::kit::guest_s16(rdram, setup + 2)});
        neighbours.call(rdram, ctx, state::car_module, cara_slot::update, {car});
    }
}

TRELIC_FUNC void race_prepareRace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    for (const uint32_t loader : asset_loaders) {
        game::kit::release_module(rdram, ctx, loader);
    }
    // The scene module's slot holds its record's address, not a routine.
    const uint32_t scene = game::kit::export_slot(rdram, guest_word(rdram, slot_words::scene), scen_slot::scene_record);
    if (game::kit::guest_u8(rdram, scene + game::world::scene::scene_record::ai_wanted) != 0) {
        guest_word(rdram, slot_words::drivers) = game::kit::acquire_module(rdram, ctx, four_cc("aimd"));
    }
    if (guest_word(rdram, globals::recorder_wanted) != 0) {
        neighbours.acquire(rdram, ctx, state::recorder_module);
    }
    game::kit::guest_put_u8(rdram, globals::car_marks, 0);
    game::kit::guest_put_u8(rdram, globals::car_marks + 1, 0);
    if (const uint32_t world = guest_word(rdram, globals::dynamics_world); world != 0) {
        call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::world_prepare, {world});
    }
    for (int32_t i = 0; i < player_count(rdram); ++i) {
        uint32_t driver = 0;
        if (drivers_loaded(rdram)) {
            const uint32_t motion = player_word(rdram, i, player_record::motion);
            game::kit::GuestCall call(rdram, ctx);
            call.single(game::kit::guest_f32(rdram, motion + motion_record::driver_speed))
                .word(motion + driver_track_position)
                .word(player_word(rdram, i, player_record::car));
            driver = call.call_export(guest_word(rdram, slot_words::drivers), aimd_slot::add_racer).v0;
        }
        guest_word(rdram, player(rdram, i) + player_record::driver) = driver;
    }
    if (drivers_loaded(rdram)) {
        call_module_slot(rdram, ctx, slot_words::drivers, aimd_slot::init_drivers, {0, 0, 0});
    }
    s.set_s32(state::ready_cue_armed, 1);
}

TRELIC_FUNC void race_guiHook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The menu-state slot holds the developer menu's record, not a routine.
    const uint32_t menu = game::kit::export_slot(rdram, guest_word(rdram, slot_words::developer_menu),
                                                 ggui_slot::menu_state);
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::ensure_gui);
    const uint32_t strip = call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::alloc_menu_strip).v0;
    const uint32_t panel = call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::get_menu_strip,
                                            {static_cast<uint32_t>(int32_t{static_cast<int16_t>(strip)})}).v0;
    call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_menu_strip_name,
                     {panel, module.address_of(state::gui_title)});
    call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::add_strip, {menu + menu_root, panel});
    call_module_slot(rdram, ctx, slot_words::camera, camm_slot::open_tuning_menu, {panel});
    if (drivers_loaded(rdram)) {
        call_module_slot(rdram, ctx, slot_words::drivers, aimd_slot::tuning_hook, {panel});
    }
    neighbours.call(rdram, ctx, state::player_module, plyr_slot::pass_to_motion_and_car, {panel});
}

} // namespace race_setup_cpp
