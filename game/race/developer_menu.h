#pragma once
// ggui, the developer menu: windows of the GUI toolkit (ugui) over the running state,
// open only while the developer switch of the game globals is on. L and R held claim the
// menu for a controller; its D-pad down opens the main menu (race set-up, the settings
// pages, the jump page and the scene's items), up the menu the running state registered.
// Rows edit main-data words and the switch words other modules export, request game
// states and test sounds and songs. Besides the menu it hangs a render callback on the
// views that applies the display switches of its settings page every frame.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define DEVELOPER_MENU_ROUTINES(routine)                                    \
    routine(ggui_init, 0x0000u)                    /* chosen */             \
        routine(ggui_shutdown, 0x00A8u)            /* chosen */             \
        routine(ggui_openMainMenu, 0x00B0u)        /* func_ggui_004000B0 */ \
        routine(ggui_addRaceSetupMenu, 0x0194u)    /* func_ggui_00400194 */ \
        routine(ggui_addSettingsPages, 0x0370u)    /* func_ggui_00400370 */ \
        routine(ggui_addJumpPage, 0x14F8u)         /* func_ggui_004014F8 */ \
        routine(ggui_update, 0x1760u)              /* chosen */             \
        routine(ggui_draw, 0x1A7Cu)                /* func_ggui_00401A7C */ \
        routine(ggui_setOpen, 0x1AD8u)             /* func_ggui_00401AD8 */ \
        routine(ggui_soundTest, 0x1AF8u)           /* func_ggui_00401AF8 */ \
        routine(ggui_musicTest, 0x1D34u)           /* func_ggui_00401D34 */ \
        routine(ggui_midiAction, 0x1D94u)          /* func_ggui_00401D94 */ \
        routine(ggui_stopEmitterVoices, 0x1DC4u)   /* func_ggui_00401DC4 */ \
        routine(ggui_audioAction, 0x1DF4u)         /* func_ggui_00401DF4 */ \
        routine(ggui_startRace, 0x1E24u)           /* chosen */             \
        routine(ggui_startMultiRace, 0x1E50u)      /* chosen */             \
        routine(ggui_resetMenu, 0x1E7Cu)           /* func_ggui_00401E7C */ \
        routine(ggui_resetMenuStyle, 0x1FF0u)      /* chosen */             \
        routine(ggui_setStateMenuBuilder, 0x2030u) /* func_ggui_00402030 */ \
        routine(ggui_requestState9, 0x203Cu)       /* func_ggui_0040203C */ \
        routine(ggui_requestState8, 0x2074u)       /* func_ggui_00402074 */ \
        routine(ggui_requestState11, 0x2088u)      /* func_ggui_00402088 */ \
        routine(ggui_requestState3, 0x209Cu)       /* func_ggui_0040209C */ \
        routine(ggui_requestState4, 0x20BCu)       /* func_ggui_004020BC */ \
        routine(ggui_requestState2, 0x20DCu)       /* func_ggui_004020DC */ \
        routine(ggui_requestState7, 0x2110u)       /* func_ggui_00402110 */ \
        routine(ggui_requestState10, 0x2130u)      /* func_ggui_00402130 */ \
        routine(ggui_requestState12, 0x2144u)      /* func_ggui_00402144 */ \
        routine(ggui_requestState13, 0x2158u)      /* func_ggui_00402158 */ \
        routine(ggui_requestState14, 0x216Cu)      /* func_ggui_0040216C */ \
        routine(ggui_requestState15, 0x2180u)      /* func_ggui_00402180 */ \
        routine(ggui_toggleReplay, 0x219Cu)        /* func_ggui_0040219C */ \
        routine(ggui_applyRenderSettings, 0x21DCu) /* func_ggui_004021DC */ \
        routine(ggui_addViewCallback, 0x2358u)     /* func_ggui_00402358 */ \
        routine(ggui_isOpen, 0x23B0u)              /* func_ggui_004023B0 */ \
        routine(ggui_walkTextures, 0x23BCu)        /* func_ggui_004023BC */
KIT_DECLARE_ROUTINES(DEVELOPER_MENU_ROUTINES)

namespace game::race::developer_menu {

KIT_MODULE_ROUTINES(routines, DEVELOPER_MENU_ROUTINES)
constexpr uint32_t code_bytes = 0x2450;

extern const kit::GuestModule module;

/// The module's cells: the texts, limits and tables of its image, then its state.
namespace state {
constexpr uint32_t main_menu_title = 0x2450;  // text
constexpr uint32_t race_setup_label = 0x246C; // text: the race set-up sub-menu
constexpr uint32_t players_label = 0x2474;    // texts of the race set-up rows, in row order
constexpr uint32_t opponents_label = 0x2480;
constexpr uint32_t race_word_3c_label = 0x2484;
constexpr uint32_t race_word_40_label = 0x2490;
constexpr uint32_t start_race_label = 0x24A0;
constexpr uint32_t start_multi_race_label = 0x24AC;
constexpr uint32_t general_page_title = 0x2580; // the settings pages' titles
constexpr uint32_t race_page_title = 0x2738;
constexpr uint32_t display_page_title = 0x28D8;
constexpr uint32_t switches_page_title = 0x296C;
constexpr uint32_t jump_page_title = 0x2A18;
constexpr uint32_t race_value_max = 0x2A9C;     // f32: upper limit of the general page's row 12
constexpr uint32_t lowest_pitch_ratio = 0x2AA0; // f32: the sound test's pitch floor
constexpr uint32_t rate_divisor = 0x2AA4;       // f32: a sound's rate over this is its pitch
constexpr uint32_t display_value_a = 0x2AB0;    // s32: bound to display row 44
constexpr uint32_t display_value_b = 0x2AB4;    // s32: bound to display row 45
constexpr uint32_t display_value_c = 0x2ABC;    // f32: bound to display row 46
constexpr uint32_t value_names = 0x2AC0;        // u32[]: the rows' value-name tables, back to back
constexpr uint32_t value_names_end = 0x2BC8;
constexpr uint32_t sound_emitter = 0x2BC8;       // s32: the sound test's emitter, -1 none
constexpr uint32_t last_sound = 0x2BCC;          // s32: the number of the sound last started
constexpr uint32_t colour_dither_modes = 0x2BD0; // s32[4]: by the colour-dither switch
constexpr uint32_t alpha_dither_modes = 0x2BE0;  // s32[4]: by the alpha-dither switch
constexpr uint32_t data_end = 0x2C60;
constexpr uint32_t open = 0x2C68;                 // u8: the menu is shown and takes input
constexpr uint32_t mode = 0x2C74;                 // s32: menu_mode
constexpr uint32_t root = 0x2C78;                 // the toolkit's context record of the menu
constexpr uint32_t state_menu_builder = 0x2D04;   // u32: routine that fills the state menu, 0 none
constexpr uint32_t display_list_editing = 0x2D0C; // u32: dled's export table, loaded with the toolkit
constexpr uint32_t sound_number = 0x2D10;         // s32: the sound test's selection
constexpr uint32_t song_number = 0x2D14;          // s32: the music test's selection (its low half plays)
constexpr uint32_t song_number_low = 0x2D16;      // u16
constexpr uint32_t display_item_a = 0x2D18;       // u32: the items of display rows 44 and 45
constexpr uint32_t display_item_b = 0x2D1C;
constexpr uint32_t sound_item = 0x2D20;  // u32: the sound test's item
constexpr uint32_t jump_item_a = 0x2D24; // u32: the jump page's first two items, which
constexpr uint32_t jump_item_b = 0x2D28; // share one handler
constexpr uint32_t bss_end = 0x2D30;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define DEVELOPER_MENU_EXPORTS(slot, cell)                                                                     \
    slot(shutdown, ggui_shutdown) slot(open_main_menu, ggui_openMainMenu) /* () also a state's menu builder */ \
        slot(update, ggui_update)                           /* () once a frame: claim, open and run input */   \
        slot(draw, ggui_draw)                               /* () once a frame */                              \
        slot(set_menu_visible, ggui_setOpen)                /* (flag byte): only while the switch is on */     \
        slot(ensure_gui, ggui_resetMenu)                    /* () loads the toolkit, resets the menu */        \
        slot(reset_menu_style, ggui_resetMenuStyle)         /* () */                                           \
        slot(set_tuning_callback, ggui_setStateMenuBuilder) /* (routine): builds the state menu */             \
        slot(add_channel, ggui_addViewCallback)             /* (view): hangs the render callback on it */      \
        slot(is_menu_visible, ggui_isOpen)                  /* () -> non-zero while the menu is shown */       \
        cell(menu_state, state::open)                       /* data: the menu record; its root at +0x10 */
KIT_MODULE_EXPORTS_WITH_CELLS(DEVELOPER_MENU_EXPORTS)

/// The menu record of slot 10: the root that state menus attach their pages to.
namespace menu_record {
constexpr uint32_t top_menu = state::root - state::open;
constexpr uint32_t mode = state::mode - state::open; // s32: menu_mode
constexpr uint32_t controlling_port = 0x94; // u8: the toolkit context's port, the claiming controller
} // namespace menu_record

/// The menu's modes.
namespace menu_mode {
constexpr int32_t closed = 0;
constexpr int32_t main_menu = 1;
constexpr int32_t state_menu = 2;
} // namespace menu_mode

/// Controller buttons the menu reads (CONT's masks).
namespace button {
constexpr uint32_t a = 0x8000;
constexpr uint32_t b = 0x4000;
constexpr uint32_t l = 0x0020;
constexpr uint32_t r = 0x0010;
constexpr uint32_t d_up = 0x0800;
constexpr uint32_t d_down = 0x0400;
} // namespace button
constexpr uint32_t port_count = 4;

/// The toolkit loads only with this much of the heap free (when a controller claims the
/// menu or a menu opens); the menu's own reset loads it regardless.
constexpr uint32_t toolkit_memory_floor = 150000;
/// The font asset the toolkit draws the menu with.
constexpr uint32_t menu_font = 3;

/// The toolkit's context keys the menu sets.
namespace gui_key {
constexpr uint32_t select_mask = 1;
constexpr uint32_t cancel_mask = 2;
constexpr uint32_t port = 16;
constexpr uint32_t key_17 = 17;
constexpr uint32_t key_18 = 18;
} // namespace gui_key

/// Where the menu stands on the 320 x 240 screen: x0, x1, y0, y1.
constexpr uint32_t menu_bounds[] = {23, 296, 17, 222};

/// The toolkit's event an item's press handler is registered for.
constexpr uint32_t press_event = 3;
/// The sound test's button state that stops the sound.
constexpr int16_t sound_stop_state = 3;
/// The music test plays nothing while its value record is in this state (closed).
constexpr int16_t music_idle_state = 1;
/// The sound test's pitch ceiling.
constexpr float highest_pitch_ratio = 2.0f;
/// The sound test's emitter mode (EMIT's set_params).
constexpr uint32_t sound_test_params[] = {5, 0, 0};

/// The view attribute that holds a view's render-callback list, and the callback's key in it.
constexpr uint32_t render_callback_attribute = 6;
constexpr uint32_t render_callback_key = 33;

/// Display-list words the render callback writes (F3DEX2): a pipe sync, then the colour-
/// and alpha-dither fields of the other-mode high word.
constexpr uint32_t pipe_sync_command = 0xE7000000u;
constexpr uint32_t colour_dither_command = 0xE3001801u;
constexpr uint32_t alpha_dither_command = 0xE3001A01u;
/// The render-state bits the callback sets: all user bits, then one more unless switched off.
constexpr uint32_t all_render_bits = 0xFFFFFFFFu;
constexpr uint32_t dither_render_bit = 0x400000u;

/// The video interface's special features, one of each pair set.
namespace video_feature {
constexpr uint32_t gamma_on = 0x01;
constexpr uint32_t gamma_off = 0x02;
constexpr uint32_t gamma_dither_on = 0x04;
constexpr uint32_t gamma_dither_off = 0x08;
constexpr uint32_t divot_on = 0x10;
constexpr uint32_t divot_off = 0x20;
constexpr uint32_t dither_filter_on = 0x40;
constexpr uint32_t dither_filter_off = 0x80;
} // namespace video_feature

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t audio_manager = slot_word(0);     // AMGR
constexpr uint32_t channels = slot_word(1);          // CHAN
constexpr uint32_t callback_lists = slot_word(2);    // CBCK
constexpr uint32_t music_player = slot_word(3);      // MIDI
constexpr uint32_t controller = slot_word(4);        // CONT
constexpr uint32_t display_objects = slot_word(5);   // DOBJ
constexpr uint32_t emitters = slot_word(7);          // EMIT
constexpr uint32_t environment = slot_word(8);       // UENV
constexpr uint32_t font = slot_word(10);             // FONT
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t terrain = slot_word(17);          // TERR
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t debug_display = slot_word(32);    // UDBG
constexpr uint32_t gui_toolkit = slot_word(35);      // ugui, loaded by this module on demand
constexpr uint32_t particle_effects = slot_word(38); // UPFX
constexpr uint32_t sound_manager = slot_word(40);    // sndm
constexpr uint32_t utility = slot_word(42);          // misc
constexpr uint32_t scene = slot_word(43);            // scen
constexpr uint32_t screen = slot_word(44);           // scrn
constexpr uint32_t skid_marks = slot_word(48);       // skid
constexpr uint32_t rain = slot_word(55);             // rain
constexpr uint32_t channel_hook = slot_word(61);     // the per-state module of slot 61
} // namespace slot_words

/// The main data's words the menu reads and writes.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t debug_display_mode = g::record + 0x000;                 // s32: 0 none, 1..15 engine views
constexpr uint32_t next_game_state = g::record + g::next_game_state;       // s32, -1 none
constexpr uint32_t mode_word = g::record + 0x00C;                          // s32: set by some jumps before a state
constexpr uint32_t demo_index = g::record + g::demo_index;                 // s32: cleared by the jump to state 2
constexpr uint32_t players = g::record + g::players;                       // s32
constexpr uint32_t opponent_count = g::record + g::opponent_count;         // s32
constexpr uint32_t race_word_3c = g::record + 0x03C;                       // s32: a race set-up switch
constexpr uint32_t race_word_40 = g::record + g::input_scaling;            // s32
constexpr uint32_t current_track = g::record + g::current_track;           // s32
constexpr uint32_t replay = g::record + g::replay;                         // s16
constexpr uint32_t menu_port = g::record + 0x08C;                          // s32: the port that claimed the menu
constexpr uint32_t current_game_state = g::record + g::current_game_state; // s32
constexpr uint32_t jump_flag = g::record + 0x0E0;                          // s32: which of two jumps to state 9
constexpr uint32_t jump_flag_byte = g::record + 0x17D;                     // u8: set by the jump to state 2
constexpr uint32_t dev_tools_enabled = g::record + 0x18C;                  // s32: the menu exists only while set
// The display switches the render callback applies.
constexpr uint32_t video_gamma = g::record + g::gamma;
constexpr uint32_t gamma_dither = 0x80025D4Cu;
constexpr uint32_t divot_filter = 0x80025D50u;
constexpr uint32_t dither_filter = 0x80025D54u;
constexpr uint32_t keep_dither_bit = 0x80025D58u;     // s32: 0 sets the extra render bit
constexpr uint32_t alpha_dither_index = 0x80025D38u;  // s32: 0..3
constexpr uint32_t colour_dither_index = 0x80025D3Cu; // s32: 0..3
} // namespace globals

/// The jump page's requests: the states its rows enter and what they set first.
namespace jump {
constexpr int32_t mode_value_sync = 1; // mode word for the jump to state 2
constexpr int32_t mode_value_pair = 2; // for the jumps to states 3 and 4
constexpr int32_t state_2_track = 27;
constexpr int32_t state_7_track = 33;
} // namespace jump

/// The race set-up's two starts.
constexpr int32_t race_state = 5;
constexpr int32_t multi_race_state = 6;

} // namespace game::race::developer_menu
