#pragma once
// ufom, the free-camera mode: on loading it gives every human player a free-camera view
// of ufov, lays the screen out with their cameras, brings in the AI driver module where
// the race wants opponents and the scene allows them, prepares the level's dynamics
// world and registers a small developer-GUI page that starts closed; every frame it
// flies the views and steps the AI and the dynamics.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at their offsets in its image; no address of them is known, so
// the places are chosen.
#define FREE_CAMERA_MODE_ROUTINES(routine)              \
    routine(ufom_entry, 0x0000u)           /* chosen */ \
        routine(ufom_shutdown, 0x0200u)    /* chosen */ \
        routine(ufom_update, 0x0208u)      /* chosen */ \
        routine(ufom_empty, 0x0360u)       /* chosen */ \
        routine(ufom_buildWindow, 0x0368u) /* chosen */
KIT_DECLARE_ROUTINES(FREE_CAMERA_MODE_ROUTINES)

namespace game::dev_tools::free_camera_mode {

KIT_MODULE_ROUTINES(routines, FREE_CAMERA_MODE_ROUTINES)
constexpr uint32_t code_bytes = 0x550;

extern const kit::GuestModule module;
/// The module it acquires, with the cell of its handle: ufov, never released.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order. The holder calls
/// update once a frame while it holds the module.
#define FREE_CAMERA_MODE_EXPORTS(slot) slot(shutdown, ufom_shutdown) slot(update, ufom_update) slot(idle, ufom_empty)
KIT_MODULE_EXPORTS(FREE_CAMERA_MODE_EXPORTS)

/// The module's cells, as offsets in its image: its texts and the views' start come with
/// the module file, storage from 0x580 on is zero at load.
namespace state {
constexpr uint32_t window_title = 0x550;   // text
constexpr uint32_t panel_name = 0x554;     // text
constexpr uint32_t item_label = 0x55C;     // text
constexpr uint32_t slider_label = 0x564;   // text
constexpr uint32_t start_position = 0x570; // vec3: where every view starts; the AI module may move it
constexpr uint32_t data_end = 0x580;
constexpr uint32_t view_module = 0x594; // u32: ufov's export table
constexpr uint32_t views = 0x598;       // u32[4]: UfovView per player
constexpr uint32_t view_count = 0x5A8;  // s32: the players at load
constexpr uint32_t storage_end = 0x5AC;
} // namespace state

constexpr uint32_t view_capacity = 4;

/// The page's slider: a shown float from 15 to 120, starting at 40, bound to nothing.
namespace page_slider {
constexpr uint32_t flags = 0x11;
constexpr float minimum = 15.0f;
constexpr float maximum = 120.0f;
constexpr float start = 40.0f;
} // namespace page_slider

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t dynamics = slot_word(31);       // udyn
constexpr uint32_t gui_toolkit = slot_word(35);    // ugui
constexpr uint32_t developer_menu = slot_word(39); // ggui
constexpr uint32_t scene = slot_word(43);          // scen
constexpr uint32_t screen_layout = slot_word(44);  // scrn
constexpr uint32_t ai_drivers = slot_word(61);     // aimd, 0 while not loaded; this module may fill it
} // namespace slot_words
static_assert(slot_words::dynamics == 0x80025C54u && slot_words::scene == 0x80025C84u &&
              slot_words::ai_drivers == 0x80025CCCu);

/// The AI driver module it loads.
constexpr uint32_t ai_drivers_tag = kit::four_cc("aimd");

/// The main data's words it reads and writes.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t players = g::record + g::players;               // s32 1..4
constexpr uint32_t opponents = g::record + g::opponent_count;      // s32: no AI module while 0
constexpr uint32_t frame_time = g::record + g::frame_time;         // f32 seconds
constexpr uint32_t dynamics_world = g::record + g::dynamics_world; // u32: 0 none
constexpr uint32_t track_camera_value = g::record + 0xE8;          // receives view 0's locator word every frame
} // namespace globals
static_assert(globals::opponents == 0x80025D18u && globals::dynamics_world == 0x80025D80u &&
              globals::track_camera_value == 0x80025DD8u);

} // namespace game::dev_tools::free_camera_mode
