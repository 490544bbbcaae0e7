#pragma once
// intr, the attract intro: a game state that runs one demo of the attract mode. It sets
// up one car with its camera on the current track, plays back the demo's recorded
// replay (or records one under the developer switch), plays the demo's song, and after
// the demo's time asks for the next demo, or for the start state after the sixth or when
// player 0 holds A or START (or B, unless the port's intro skip is off). It acquires the
// player and motion modules and looks up the car module; the rest it finds through
// their words of the main data's module slot table.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define ATTRACT_INTRO_ROUTINES(routine)                                  \
    routine(intr_moduleEntry, 0x000u)           /* func_intr_00400000 */ \
        routine(intr_shutdown, 0x4F0u)          /* func_intr_004004F0 */ \
        routine(intr_update, 0x5CCu)            /* func_intr_004005CC */ \
        routine(intr_draw, 0x820u)              /* func_intr_00400820 */ \
        routine(intr_buildTuningWindow, 0x87Cu) /* func_intr_0040087C */ \
        routine(intr_modelCallback, 0x960u)     /* func_intr_00400960 */
KIT_DECLARE_ROUTINES(ATTRACT_INTRO_ROUTINES)

namespace game::front_end::attract_intro {

KIT_MODULE_ROUTINES(routines, ATTRACT_INTRO_ROUTINES)
constexpr uint32_t code_bytes = 0x9C0;

extern const kit::GuestModule module;
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define ATTRACT_INTRO_EXPORTS(slot) slot(shutdown, intr_shutdown) slot(update, intr_update) slot(draw, intr_draw)
KIT_MODULE_EXPORTS(ATTRACT_INTRO_EXPORTS)

constexpr uint32_t demo_count = 6;

/// The module's cells: the demo tables of its image, then its state.
namespace state {
constexpr uint32_t window_title = 0x9C0;    // text: title of the intro's tuning window
constexpr uint32_t overlay_time = 0x9C8;    // f32: seconds before a demo's end the overlay shows from
constexpr uint32_t overlay_shown = 0x9D0;   // u8: set near the end of a played-back demo
constexpr uint32_t durations = 0x9D4;       // f32[6]: each demo's length, seconds
constexpr uint32_t tracks = 0x9EC;          // s32[6]: each demo's track
constexpr uint32_t car_value_408 = 0xA04;   // u8[6]: stored in the car appearance's word +0x408
constexpr uint32_t car_value_404 = 0xA0C;   // u8[6]: stored in the car appearance's word +0x404
constexpr uint32_t songs = 0xA14;           // u16[6]
constexpr uint32_t overlay_bitmaps = 0xA20; // u32[6][2]: QZBT ids of each demo's two overlay images
constexpr uint32_t demo_preset = 0xA50;     // 36 bytes copied into both selection presets
constexpr uint32_t player_module = 0xA84;   // export table of plyr
constexpr uint32_t motion_module = 0xA88;   // export table of motn
constexpr uint32_t car_module = 0xA8C;      // export table of cara (looked up, not counted)
constexpr uint32_t player = 0xA90;          // the demo's PlayerObject
constexpr uint32_t saved_opponents = 0xA94; // s32: the setting word cleared for the demo
constexpr uint32_t overlay_sprites = 0xA98; // s32[2]
constexpr uint32_t saved_words = 0xAA0;     // s32[2]: the selection words
constexpr uint32_t saved_presets = 0xAA8;   // 2 x 36 bytes: the selection presets
constexpr uint32_t bss_end = 0xAF0;
} // namespace state

/// Game states it asks for: the next demo, or the start state.
constexpr int32_t attract_state = 2;
constexpr int32_t start_state = main_segment::first_game_state;

/// The car's model whose callback starts the boost, and the car's speed at the start.
constexpr uint32_t boost_model = 278;
constexpr float start_speed = 53.6448f;
/// A recording runs this long past the demo's time before it is saved.
constexpr double recording_overrun = 2.0;
/// The demo's view layout, the camera word it sets and the vehicle word.
constexpr uint32_t demo_layout = 6;
constexpr uint32_t camera_mode_word = 0x140;
constexpr uint32_t camera_mode = 3;
constexpr uint32_t car_word_408 = 0x408;
constexpr uint32_t car_word_404 = 0x404;
constexpr uint32_t vehicle_demo_word = 0x118;
/// The model object's word that holds its model id.
constexpr uint32_t object_model_id = 0x34;
/// Where the overlay images stand: centred on x = 160, at y = 100.
constexpr int32_t overlay_centre_x = 160;
constexpr int32_t overlay_y = 100;
/// The timer the demo's time runs on.
constexpr uint32_t demo_timer = 1;

/// Controller buttons of the skip test.
constexpr uint32_t button_a = 0x8000;
constexpr uint32_t button_b = 0x4000;
constexpr uint32_t button_start = 0x1000;

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t audio_manager = slot_word(0);   // AMGR
constexpr uint32_t music_player = slot_word(3);    // MIDI
constexpr uint32_t models = slot_word(14);         // MODL
constexpr uint32_t sprites = slot_word(15);        // SPRT
constexpr uint32_t dynamics = slot_word(31);       // udyn
constexpr uint32_t gui_toolkit = slot_word(35);    // ugui
constexpr uint32_t developer_menu = slot_word(39); // ggui
constexpr uint32_t sound_manager = slot_word(40);  // sndm
constexpr uint32_t scene = slot_word(43);          // scen
constexpr uint32_t screen_layout = slot_word(44);  // scrn
constexpr uint32_t replay = slot_word(46);         // rply
constexpr uint32_t drivers = slot_word(53);        // aimd
} // namespace slot_words

} // namespace game::front_end::attract_intro
