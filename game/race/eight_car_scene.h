#pragma once
// prof, the eight-car scene: on load it opens a view with its own camera per player and
// places eight cars from two coordinate tables; every frame it flies the views, makes
// cars 1 to 7 follow car 0's model, switches each car's property 27 on for the first
// cars up to the active count (edited in its developer-menu window) and off for the
// rest, and updates the cars. No code of the game takes it by a constant tag.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define EIGHT_CAR_SCENE_ROUTINES(routine)                            \
    routine(prof_init, 0x000u)             /* func_prof_00400000 */  \
        routine(prof_shutdown, 0x2D8u)     /* func_prof_004002D8 */  \
        routine(prof_update, 0x2E0u)       /* func_prof_004002E0 */  \
        routine(prof_idle, 0x3F8u)         /* func_prof_004003F8 */  \
        routine(prof_buildMenu, 0x400u)    /* func_prof_00400400 */
KIT_DECLARE_ROUTINES(EIGHT_CAR_SCENE_ROUTINES)

namespace game::race::eight_car_scene {

KIT_MODULE_ROUTINES(routines, EIGHT_CAR_SCENE_ROUTINES)
constexpr uint32_t code_bytes = 0x570;

extern const kit::GuestModule module;
extern const kit::ModuleNeighbours neighbours;

/// The module's cells: its texts, the start value and the placements, then its state.
namespace state {
constexpr uint32_t window_name = 0x570; // text
constexpr uint32_t group_name = 0x57C;  // text
constexpr uint32_t count_label = 0x584; // text
constexpr uint32_t active_cars = 0x590; // s32 0..8: cars with property 27 on
constexpr uint32_t view_start = 0x594;  // 3 words handed to each view
constexpr uint32_t car_x = 0x5A0;       // f32[8]
constexpr uint32_t car_y = 0x5C0;       // f32[8]
constexpr uint32_t view_module = 0x5F4; // ufov's export table
constexpr uint32_t views = 0x5F8;       // u32[4]: one free-camera view a player
constexpr uint32_t view_count = 0x608;  // s32: the players at load
constexpr uint32_t cars = 0x60C;        // u32[8]: the car objects
constexpr uint32_t car_objects = 0x62C; // u32[8]: their display objects
constexpr uint32_t car_module = 0x64C;  // cara's export table
constexpr uint32_t data_end = 0x650;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define EIGHT_CAR_SCENE_EXPORTS(slot) \
    slot(shutdown, prof_shutdown) slot(update, prof_update) /* () the scene's frame */ slot(idle, prof_idle)
KIT_MODULE_EXPORTS(EIGHT_CAR_SCENE_EXPORTS)

constexpr uint32_t car_count = 8;
constexpr uint32_t view_capacity = 4;
constexpr uint32_t view_start_words = 3;
/// The car words and properties the scene sets.
constexpr uint32_t car_model_word = 0x408;
constexpr uint32_t active_property = 27;
constexpr uint32_t car_settings[] = {2, 1, 5, 1, 6, 1, 7, 1, 9, 0, 15}; // then the matrix, then 0
/// Each view's terrain channel is none and its environment channel 8.
constexpr uint32_t no_terrain = 0xFFFFFFFFu;
constexpr uint32_t view_environment = 8;
/// The active-count control: a value item of kind 18 up to 8.
constexpr uint32_t count_item_kind = 18;
constexpr float count_limit = 8.0f;

/// Modules found through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t environment = slot_word(8);     // UENV
constexpr uint32_t matrices = slot_word(9);        // FMTX
constexpr uint32_t terrain = slot_word(17);        // TERR
constexpr uint32_t gui_toolkit = slot_word(35);    // ugui
constexpr uint32_t developer_menu = slot_word(39); // ggui
constexpr uint32_t utility = slot_word(42);        // misc
constexpr uint32_t screen_layout = slot_word(44);  // scrn
} // namespace slot_words

namespace globals {
constexpr uint32_t players = main_segment::game_globals::record + main_segment::game_globals::players;
} // namespace globals

} // namespace game::race::eight_car_scene
