#pragma once
// game, the spine of every game state. The main segment loads it afresh at each state
// change; its entry fixes the engine parameters, takes every engine, effect and
// presentation module of the state into the main data's module slot table and registers
// the profiling sections its frame times. Its exports enter and leave states (each state
// is served by the module its state table names) and run one frame in a fixed order.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define GAME_FLOW_ROUTINES(routine)                                      \
    routine(game_init, 0x000u)                  /* chosen */             \
        routine(game_shutdown, 0x1DCu)          /* func_game_004001DC */ \
        routine(game_setupEngine, 0x1E4u)       /* chosen */             \
        routine(game_drawFrameRate, 0x980u)     /* chosen */             \
        routine(game_drawProfile, 0xC08u)       /* func_game_00400C08 */ \
        routine(game_frame, 0xD40u)             /* chosen */             \
        routine(game_enterState, 0x1338u)       /* func_game_00401338 */ \
        routine(game_unloadState, 0x14E0u)      /* chosen */             \
        routine(game_updateFrameTime, 0x1568u)  /* func_game_00401568 */ \
        routine(game_drawDebugOverlay, 0x16F0u) /* func_game_004016F0 */
KIT_DECLARE_ROUTINES(GAME_FLOW_ROUTINES)

namespace game::race::game_flow {

KIT_MODULE_ROUTINES(routines, GAME_FLOW_ROUTINES)
constexpr uint32_t code_bytes = 0x1F30;

extern const kit::GuestModule module;
/// The film-roll module, taken for the one frame of a film-roll request.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells: the texts and tables of its image, then its state.
namespace state {
constexpr uint32_t section_names = 0x1F30;       // 13 texts, registered with the profiler
constexpr uint32_t emitter_head_format = 0x2024; // text: one s32, the entry count
constexpr uint32_t emitter_line_format = 0x2034; // text: two s32 per entry
constexpr uint32_t mark_unchanged = 0x2044;      // text (4 bytes): the meter's trend marks
constexpr uint32_t mark_rising = 0x2048;
constexpr uint32_t mark_falling = 0x204C;
constexpr uint32_t meter_format = 0x2050;       // text: one double and one text
constexpr uint32_t frame_time_ceiling = 0x205C; // f32: upper limit of the raw frame time
constexpr uint32_t frame_step_cap = 0x2060;     // f32: taken instead of the millisecond steps
constexpr uint32_t default_frame_step = 0x2064; // f32: when the computed step is not positive
constexpr uint32_t debug_mode_table = 0x2068;   // 15 code words: the debug modes' jump table
constexpr uint32_t meter_floor = 0x20A4;        // f32: the meter's lowest frame time
constexpr uint32_t meter_floor_time = 0x20A8;   // f32: the frame time used below the floor
constexpr uint32_t state_tags = 0x20B0;         // u32 per state: the tag of its module
constexpr uint32_t frame_dividers = 0x20F4;     // s32 per entry, indexed by globals +0xAC
constexpr uint32_t previous_sample = 0x2108;    // s32: the meter's previous index, -1 none
constexpr uint32_t film_roll_request = 0x2120;  // s32: -1 none, else the transition's argument
constexpr uint32_t state_module = 0x21E0;       // u32: export table of the state's module, 0 none
constexpr uint32_t film_roll_module = 0x21E4;   // u32: frol's export table while it runs
constexpr uint32_t first_frame_done = 0x221C;   // s32: 0 until the first frame ran
constexpr uint32_t frame_rates = 0x2220;        // f32[30]: 1 / frame time, 0.0 never written
constexpr uint32_t frame_rate_index = 0x2298;   // s32: the ring's write index
constexpr uint32_t data_end = 0x22A0;
} // namespace state

constexpr uint32_t frame_rate_samples = 30;

/// The profiling sections' handle cells, named for what the frame times with each.
namespace section {
constexpr uint32_t update_phase = 0x21E8;
constexpr uint32_t draw_phase = 0x21EC;
constexpr uint32_t frame_end = 0x21F0;
constexpr uint32_t state_draw = 0x21F4;
constexpr uint32_t screen_draw = 0x21F8;
constexpr uint32_t overlays = 0x21FC;
constexpr uint32_t menu_update = 0x2200;
constexpr uint32_t effects = 0x2204;
constexpr uint32_t sound = 0x2208;
constexpr uint32_t state_update = 0x220C;
constexpr uint32_t idle = 0x2210;
constexpr uint32_t frame_begin = 0x2214;
constexpr uint32_t frame = 0x2218;
} // namespace section

/// Export slots: each slot's name and what it holds, in slot order.
#define GAME_FLOW_EXPORTS(slot, cell)                                                        \
    slot(shutdown, game_shutdown) slot(frame, game_frame) slot(enter_state, game_enterState) \
        slot(leave_state, game_unloadState) cell(film_roll_request, state::film_roll_request)
KIT_MODULE_EXPORTS_WITH_CELLS(GAME_FLOW_EXPORTS)

/// The engine parameter records of its data, each with its key (the records' fields the
/// set-up writes are in game_flow_engine_setup.cpp).
namespace parameter_record {
constexpr uint32_t heap = 0x2128;     // key 11
constexpr uint32_t graphics = 0x2130; // key 1
constexpr uint32_t key_6 = 0x2154;
constexpr uint32_t key_8 = 0x2158;
constexpr uint32_t key_14 = 0x215C;
constexpr uint32_t audio = 0x2160; // key 2
constexpr uint32_t music = 0x2180; // key 3
constexpr uint32_t key_4 = 0x2190;
constexpr uint32_t key_15 = 0x21A0;
constexpr uint32_t key_9 = 0x21AC;
constexpr uint32_t key_10 = 0x21B0;
constexpr uint32_t key_12 = 0x21C0;
constexpr uint32_t key_18 = 0x21C8;
constexpr uint32_t render_state = 0x21D0; // key 20
constexpr uint32_t key_17 = 0x21D8;
} // namespace parameter_record

/// The fields of the game globals record it reads and writes, beyond the shared ones.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t debug_display_mode = g::record + 0x000; // s32: the debug menu's display mode
constexpr uint32_t parameter_18_source = g::record + 0x004;
constexpr uint32_t next_game_state = g::record + g::next_game_state;
constexpr uint32_t attract_index = g::record + 0x010; // s32: next track of the attract cycle
constexpr uint32_t setup_word_0c = g::record + 0x00C;
constexpr uint32_t players = g::record + g::players;
constexpr uint32_t current_track = g::record + g::current_track;
constexpr uint32_t setup_word_54 = g::record + 0x054;
constexpr uint32_t game_clock = g::record + g::game_clock;
constexpr uint32_t frame_time = g::record + g::frame_time;
constexpr uint32_t paused = g::record + g::paused;         // s16
constexpr uint32_t race_phase = g::record + g::race_phase; // s16
constexpr uint32_t dynamics_world = g::record + g::dynamics_world;
constexpr uint32_t replay = g::record + g::replay; // s16
constexpr uint32_t current_game_state = g::record + g::current_game_state;
constexpr uint32_t divider_index = g::record + 0x0AC; // s32: picks the frame divider
constexpr uint32_t perf_display = g::record + g::perf_display;
constexpr uint32_t parameter_17_source = g::record + 0x0C4;
constexpr uint32_t switch_word_cc = g::record + 0x0CC;   // cleared with the switch reset
constexpr uint32_t reset_switches = g::record + 0x0D0;   // s32: the debug menu's switch reset
constexpr uint32_t switch_word_d4 = g::record + 0x0D4;   // set with the switch reset
constexpr uint32_t cleared_at_setup = g::record + 0x0E8; // f32
constexpr uint32_t dev_tools_enabled = g::record + 0x18C;
constexpr uint32_t minimum_frame_step = 0x8002CC90u; // f32: the debug menu's lower limit
constexpr uint32_t attract_cycle_length = main_segment::progress::unlockLevelA;
} // namespace globals

/// qzModuleSlots, the main data's table of module export tables (slot i at first + 4i).
namespace slot_words {
constexpr uint32_t first = main_segment::module_slots::audio_manager;
constexpr uint32_t count = 69;
constexpr uint32_t slot_word(uint32_t index) {
    return first + 4 * index;
}
constexpr uint32_t audio_manager = slot_word(0);     // AMGR
constexpr uint32_t view_channels = slot_word(1);     // CHAN
constexpr uint32_t music_player = slot_word(3);      // MIDI
constexpr uint32_t controller = slot_word(4);        // CONT
constexpr uint32_t emitters = slot_word(7);          // EMIT
constexpr uint32_t environment = slot_word(8);       // UENV
constexpr uint32_t font = slot_word(10);             // FONT
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t strings = slot_word(16);          // STRG
constexpr uint32_t terrain = slot_word(17);          // TERR
constexpr uint32_t always_empty = slot_word(22);
constexpr uint32_t geometry_builder = slot_word(23);  // GEOM
constexpr uint32_t render_state = slot_word(27);      // STAT
constexpr uint32_t texture_scrolling = slot_word(28); // TANM
constexpr uint32_t dynamics = slot_word(31);          // udyn
constexpr uint32_t debug_display = slot_word(32);     // UDBG
constexpr uint32_t gui_toolkit = slot_word(35);       // ugui, stored by the developer menu
constexpr uint32_t particle_effects = slot_word(38);  // UPFX
constexpr uint32_t developer_menu = slot_word(39);    // ggui
constexpr uint32_t sound_manager = slot_word(40);     // sndm
constexpr uint32_t utility = slot_word(42);           // misc
constexpr uint32_t scene = slot_word(43);             // scen
constexpr uint32_t screen_layout = slot_word(44);     // scrn
constexpr uint32_t replay = slot_word(46);            // rply
constexpr uint32_t skid_marks = slot_word(48);        // per-state: skid
constexpr uint32_t knockable_objects = slot_word(51); // smak
constexpr uint32_t debris = slot_word(52);            // piec
constexpr uint32_t drivers = slot_word(53);           // per-state: aimd
constexpr uint32_t rain = slot_word(55);              // per-state
constexpr uint32_t ripples = slot_word(57);           // ripl
constexpr uint32_t splashes = slot_word(58);          // spla
constexpr uint32_t state_extra = slot_word(61);       // per-state (the flags of a track)
constexpr uint32_t explosions = slot_word(62);        // expl
constexpr uint32_t volume_tests = slot_word(63);      // per-state: volt
constexpr uint32_t rumble = slot_word(68);            // rumb
} // namespace slot_words

/// One module the set-up takes into the slot table, or stores 0 for (tag 0).
struct SlotModule {
    uint32_t tag;
    uint32_t slot;
};

/// Game states the module treats apart.
constexpr int32_t first_state = main_segment::first_game_state;
constexpr int32_t credits_state = 4;
constexpr int32_t attract_state = 3;
constexpr int32_t race_state = 5;
constexpr int32_t battle_state = 6;

} // namespace game::race::game_flow
