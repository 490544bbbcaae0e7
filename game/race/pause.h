#pragma once
// paus, the pause menu and the other menu screens the race, battle and results modules put
// over the game: a stack of pages, each with lists of items, whose cursor movement, item
// drawing and button reading are the menu module's. This module owns the pages (in its
// data), their per-frame update and draw handlers, the actions behind the items (resume,
// restart, quit, the next race of a series, the sound and language options, saving to the
// Controller Pak) and the menu's one-shot sounds. Pages and items name their handlers by
// number in the module's handler table.
#include <cstdint>

#include "game/engine/audio/sound_manager.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"
#include "game/race/results.h"
#include "game/tracks/track_modules/track_module.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define PAUSE_ROUTINES(routine)                                            \
    routine(paus_init, 0x0000u)                  /* func_pause_00400000 */ \
        routine(paus_shutdown, 0x0164u)          /* func_pause_00400164 */ \
        routine(paus_openMenu, 0x01F0u)          /* func_pause_004001F0 */ \
        routine(paus_update, 0x0258u)            /* func_pause_00400258 */ \
        routine(paus_draw, 0x03B8u)              /* func_pause_004003B8 */ \
        routine(paus_toggleByteOption, 0x0428u)  /* func_pause_00400428 */ \
        routine(paus_goBack, 0x048Cu)            /* func_pause_0040048C */ \
        routine(paus_updatePage, 0x0544u)        /* func_pause_00400544 */ \
        routine(paus_applyVolumes, 0x06E4u)      /* func_pause_004006E4 */ \
        routine(paus_updateConfirmPage, 0x0750u) /* func_pause_00400750 */ \
        routine(paus_prepareMenu, 0x092Cu)       /* func_pause_0040092C */ \
        routine(paus_drawCounterPage, 0x098Cu)   /* func_pause_0040098C */ \
        routine(paus_noAction, 0x0C6Cu)          /* func_pause_00400C6C */ \
        routine(paus_resume, 0x0C74u)            /* func_pause_00400C74 */ \
        routine(paus_openPageA, 0x0CB0u)         /* func_pause_00400CB0 */ \
        routine(paus_openPageB, 0x0CE0u)         /* func_pause_00400CE0 */ \
        routine(paus_openPageD, 0x0D10u)         /* func_pause_00400D10 */ \
        routine(paus_restartRace, 0x0D40u)       /* func_pause_00400D40 */ \
        routine(paus_quitRace, 0x0DA8u)          /* func_pause_00400DA8 */ \
        routine(paus_nextSeriesRace, 0x0DB8u)    /* func_pause_00400DB8 */ \
        routine(paus_setupCursors, 0x0E48u)      /* func_pause_00400E48 */ \
        routine(paus_drawTitle, 0x0EECu)         /* func_pause_00400EEC */ \
        routine(paus_drawOptionsPage, 0x197Cu)   /* func_pause_0040197C */ \
        routine(paus_openOptionsPage, 0x20F0u)   /* func_pause_004020F0 */ \
        routine(paus_openSettingsPage, 0x21BCu)  /* func_pause_004021BC */ \
        routine(paus_stepVoiceLevel, 0x2268u)    /* func_pause_00402268 */ \
        routine(paus_stepEffectsLevel, 0x22B0u)  /* func_pause_004022B0 */ \
        routine(paus_stepMusicLevel, 0x22F8u)    /* func_pause_004022F8 */ \
        routine(paus_toggleAudioOutput, 0x2340u) /* func_pause_00402340 */ \
        routine(paus_toggleOption69, 0x2380u)    /* func_pause_00402380 */ \
        routine(paus_toggleOption6A, 0x23A4u)    /* func_pause_004023A4 */ \
        routine(paus_stepOption6B, 0x23C8u)      /* func_pause_004023C8 */ \
        routine(paus_toggleOption6C, 0x244Cu)    /* func_pause_0040244C */ \
        routine(paus_stepLanguage, 0x2470u)      /* func_pause_00402470 */ \
        routine(paus_noAction2, 0x2548u)         /* func_pause_00402548 */ \
        routine(paus_applyOptionSounds, 0x2550u) /* func_pause_00402550 */ \
        routine(paus_storeOptions, 0x25B4u)      /* func_pause_004025B4 */ \
        routine(paus_openPageE, 0x2600u)         /* func_pause_00402600 */ \
        routine(paus_quitKeepingTrack7, 0x2630u) /* func_pause_00402630 */ \
        routine(paus_openPageC, 0x264Cu)         /* func_pause_0040264C */ \
        routine(paus_quitKeepingTrack6, 0x26A8u) /* func_pause_004026A8 */ \
        routine(paus_drawSlider, 0x26C4u)        /* func_pause_004026C4 */ \
        routine(paus_stepByteOption, 0x2854u)    /* func_pause_00402854 */ \
        routine(paus_startPakSave, 0x2904u)      /* func_pause_00402904 */ \
        routine(paus_updatePakPage, 0x2914u)     /* func_pause_00402914 */ \
        routine(paus_drawPakPage, 0x2D78u)       /* func_pause_00402D78 */ \
        routine(paus_abortPakSave, 0x3E6Cu)      /* func_pause_00403E6C */ \
        routine(paus_playRestartSound, 0x3EF0u)  /* func_pause_00403EF0 */ \
        routine(paus_playCue246, 0x3F60u)        /* func_pause_00403F60 */ \
        routine(paus_playRandomCue, 0x3FD0u)     /* func_pause_00403FD0 */ \
        routine(paus_leavePakSave, 0x4150u)      /* func_pause_00404150 */ \
        routine(paus_endPakSave, 0x4160u)        /* func_pause_00404160 */ \
        routine(paus_updateNoticePage, 0x41A0u)  /* func_pause_004041A0 */ \
        routine(paus_drawThreeLinePage, 0x423Cu) /* func_pause_0040423C */ \
        routine(paus_enableMenuSounds, 0x4574u)  /* func_pause_00404574 */
KIT_DECLARE_ROUTINES(PAUSE_ROUTINES)

namespace game::race::pause {

KIT_MODULE_ROUTINES(routines, PAUSE_ROUTINES)
constexpr uint32_t code_bytes = 0x5330;

extern const kit::GuestModule module;

/// The module's cells: texts, pages and tables of its image, then its state.
namespace state {
constexpr uint32_t counter_line_format = 0x5338;     // text: label and number of the counter page
constexpr uint32_t counter_number_format = 0x5340;   // text: the number alone
constexpr uint32_t options_reference_text = 0x5344;  // text whose width sets the value column
constexpr uint32_t pak_idle_format_changed = 0x5358; // text: the idle line with progress changed
constexpr uint32_t pak_idle_format = 0x535C;
constexpr uint32_t three_line_formats = 0x5360;      // 3 texts, 4 bytes apart
constexpr uint32_t notice_blink_floor = 0x5370;      // f64
constexpr uint32_t notice_blink_reload = 0x5378;     // f32
constexpr uint32_t three_line_blink_floor = 0x5430;  // f64
constexpr uint32_t three_line_blink_reload = 0x5438; // f32
// The pages.
constexpr uint32_t race_pause_page = 0x54B4;   // the pause page of game state 5
constexpr uint32_t battle_pause_page = 0x554C; // the pause page of game state 6
constexpr uint32_t page_d = 0x55BC;
constexpr uint32_t page_a = 0x5618;
constexpr uint32_t page_c = 0x5674;
constexpr uint32_t options_page = 0x5734;
constexpr uint32_t settings_page = 0x57A4;
constexpr uint32_t page_58e0 = 0x58E0;
constexpr uint32_t page_e = 0x5950;
constexpr uint32_t page_59c0 = 0x59C0;
constexpr uint32_t result_page = 0x5A30; // its cue follows the player's rank
constexpr uint32_t page_b = 0x5AA0;
constexpr uint32_t notice_page = 0x5AE8; // drawn without the dimming box, with a prompt
constexpr uint32_t page_5b58 = 0x5B58;
// Texts per language (three words each) and the options page's tables.
constexpr uint32_t on_off_texts = 0x57C8;    // u32[3][4][2]: non-zero text, then zero text
constexpr uint32_t three_way_texts = 0x5828; // u32[3][3]
constexpr uint32_t section_labels = 0x584C;  // u32[3][2]
constexpr uint32_t sub_page_title = 0x5864;
constexpr uint32_t options_title = 0x5870;
constexpr uint32_t prompt = 0x587C;
constexpr uint32_t counter_label = 0x5888;
constexpr uint32_t menu_sets = 0x5BEC; // u32 per menu number: its set record
constexpr uint32_t pause_title = 0x5C0C;
constexpr uint32_t page_59c0_title = 0x5C18;
constexpr uint32_t page_58e0_title = 0x5C24;
constexpr uint32_t notice_title = 0x5C30;
constexpr uint32_t result_lines = 0x5C3C; // 3 tables of three words: title and two lines
constexpr uint32_t page_5b58_title = 0x5C60;
constexpr uint32_t pak_idle_line = 0x5C60; // the same table: the save page's idle text
constexpr uint32_t pak_idle_line_changed = 0x5C6C;
constexpr uint32_t pak_announce_lines = 0x5C78;    // 2 tables
constexpr uint32_t pak_refused_lines = 0x5C90;     // state 7: 2 tables
constexpr uint32_t pak_no_file_lines = 0x5CA8;     // state 4: 3 tables
constexpr uint32_t pak_fault_second_line = 0x5CCC; // of states 5 and 6
constexpr uint32_t pak_absent_line = 0x5CD8;       // state 5's first line
constexpr uint32_t pak_failed_line = 0x5CE4;       // state 6's first line
constexpr uint32_t pak_saved_line = 0x5CF0;        // state 3
constexpr uint32_t three_line_arguments = 0x5CFC;  // 3 tables, 12 bytes apart
constexpr uint32_t pak_title = 0x5D20;
constexpr uint32_t car_count = 0x5D30;              // s32: cars of the race
constexpr uint32_t close_requested = 0x5D34;        // s32: the two-item page's close delay runs
constexpr uint32_t close_delay = 0x5D38;            // f32: seconds
constexpr uint32_t restart_cue_armed = 0x5D3C;      // s32: sound 215 on the first handle
constexpr uint32_t random_cue_armed = 0x5D40;       // s32: one of three sounds on the second
constexpr uint32_t cue_246_armed = 0x5D44;          // s32: sound 246 on the third
constexpr uint32_t handlers = 0x5D48;               // u32[43]: handler routines by number
constexpr uint32_t on_off_latch = 0x5DF4;           // s16: the last direction of the on/off steps
constexpr uint32_t counter_hint = 0x5DFC;           // 3 words
constexpr uint32_t notice_blink_timer = 0x5E08;     // f32
constexpr uint32_t label_rows = 0x5E0C;             // s32[2]: rows beside the options' labels
constexpr uint32_t step_latch = 0x5E14;             // s32: the byte stepper's last direction
constexpr uint32_t pak_message_timer = 0x5E24;      // f32
constexpr uint32_t three_line_blink_timer = 0x5E28; // f32
constexpr uint32_t data_end = 0x5E30;
constexpr uint32_t menu_module = 0x5E44;    // u32: menu's export table, 0 when not held
constexpr uint32_t results_module = 0x5E48; // u32: resu's export table
constexpr uint32_t open_menu = 0x5E4C;      // s32: the menu number opened last
constexpr uint32_t current_page = 0x5E50;   // u32: the page shown
constexpr uint32_t latches = 0x5E58;        // u8[6]: confirm, back, up/down repeat, language left, right
constexpr uint32_t sound_handles = 0x5E60;  // 3 sound handles, 8 bytes apart
constexpr uint32_t bss_end = 0x5E78;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define PAUSE_EXPORTS(slot)                                                            \
    slot(shutdown, paus_shutdown) slot(open_menu, paus_openMenu) /* (menu number) */   \
        slot(update, paus_update)                                /* () once a frame */ \
        slot(draw, paus_draw)                                    /* () once a frame */ \
        slot(play_restart_sound, paus_playRestartSound)          /* () */              \
        slot(play_random_cue, paus_playRandomCue)                /* () */
KIT_MODULE_EXPORTS(PAUSE_EXPORTS)

/// A page record (`PausPage`).
namespace page {
constexpr uint32_t list_count = 0x00;     // s16
constexpr uint32_t parent = 0x04;         // u32: the page that opened this one
constexpr uint32_t lists = 0x08;          // u32: the first of list_count lists
constexpr uint32_t layout = 0x0C;         // u32: s16 x, s16 y of the page's texts
constexpr uint32_t update_handler = 0x10; // s16
constexpr uint32_t draw_handler = 0x12;   // s16
constexpr uint32_t enter_handler = 0x14;  // s16: run when going back makes it current
constexpr uint32_t leave_handler = 0x16;  // s16: run when going back leaves it
constexpr uint32_t line_spacing = 0x1C;   // s32: extra space between lines
constexpr uint32_t entered = 0x20;        // s32
} // namespace page
namespace layout {
constexpr uint32_t x = 0x00; // s16
constexpr uint32_t y = 0x02; // s16, growing upwards
} // namespace layout
/// A list of items (`PausList`, 12 bytes).
namespace list {
constexpr uint32_t bytes = 12;
constexpr uint32_t item_count = 0x00; // s16
constexpr uint32_t cursor = 0x04;     // s16: the selected item, -1 none
constexpr uint32_t items = 0x08;      // u32
} // namespace list
/// An item (`PausItem`, 20 bytes).
namespace item {
constexpr uint32_t bytes = 20;
constexpr uint32_t live = 0x00;    // s16: its handler also runs every frame while selected
constexpr uint32_t state = 0x02;   // s16: 1 selectable
constexpr uint32_t handler = 0x04; // s16
constexpr uint32_t texts = 0x08;   // u32[3] by language
} // namespace item
/// A menu set record: its first page.
constexpr uint32_t menu_set_first_page = 0x10;

constexpr uint32_t handler_count = 43;
constexpr int32_t back_handler = 5;
constexpr uint32_t language_count = 3;
constexpr uint32_t latch_count = 6;
namespace latch {
constexpr uint32_t confirm = 0;
constexpr uint32_t back = 1;
constexpr uint32_t language_left = 4;
constexpr uint32_t language_right = 5;
} // namespace latch

/// Input codes of the menu module.
namespace input_code {
constexpr uint32_t left = 1;
constexpr uint32_t right = 2;
constexpr uint32_t back = 7;
constexpr uint32_t confirm = 8;
} // namespace input_code

namespace item_state {
constexpr int16_t hidden = 0;
constexpr int16_t selectable = 1;
constexpr int16_t disabled = 2;
} // namespace item_state

/// The Controller Pak page's states (`pakMessage`).
namespace pak_message {
constexpr int16_t idle = 0;
constexpr int16_t announce = 1;
constexpr int16_t run = 2;
constexpr int16_t saved = 3;
constexpr int16_t no_file = 4;
constexpr int16_t absent = 5;
constexpr int16_t failed = 6;
constexpr int16_t refused = 7;
constexpr int16_t leave = 8;
} // namespace pak_message

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t controller = slot_word(4);        // CONT
constexpr uint32_t font = slot_word(10);             // FONT
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t strings = slot_word(16);          // STRG
constexpr uint32_t texture_binding = slot_word(18);  // TEXT
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t sound_manager = slot_word(40);    // sndm
constexpr uint32_t scene = slot_word(43);            // scen
constexpr uint32_t replay = slot_word(46);           // rply
} // namespace slot_words

/// The main data's words of the menus.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t next_game_state = g::record + g::next_game_state;                 // s32
constexpr uint32_t music_level = engine::sound_manager::settings::music_level;       // s32 0..8
constexpr uint32_t effects_level = engine::sound_manager::settings::category0_level; // s32 0..8
constexpr uint32_t voice_level = engine::sound_manager::settings::category1_level;   // s32 0..8
constexpr uint32_t players = g::record + g::players;                                 // s32
constexpr uint32_t opponent_count = g::record + g::opponent_count;                   // s32
constexpr uint32_t current_track = g::record + g::current_track;                     // s32
constexpr uint32_t frame_time = g::record + g::frame_time;                           // f32
constexpr uint32_t paused = g::record + g::paused;                                   // s16
constexpr uint32_t current_game_state = g::record + g::current_game_state;           // s32
constexpr uint32_t language = front_end::menu::language;                             // s32 0..2
constexpr uint32_t game_options = 0x80025E68u;                                       // u8[8]
constexpr uint32_t series_race = results::globals::series_race_index;                 // s16
constexpr uint32_t points_before = results::globals::points_before;                   // s16 per car
constexpr uint32_t bonus_counter = results::globals::bonus_counter;                   // s32
constexpr uint32_t series_pending = results::globals::series_pending;                 // s32
constexpr uint32_t race_kind = tracks::track_module::race_kind;                      // s32
constexpr uint32_t player_rank = results::globals::player_rank;                       // s32
constexpr uint32_t progress_changed = results::globals::progress_changed;             // s16
constexpr uint32_t pak_message = 0x8002CC88u;                                        // s16
constexpr uint32_t pak_status = 0x8002CC8Au;                                         // s16
constexpr uint32_t pak_file_number = 0x8002CC8Cu;                                    // s32: the game's note
constexpr uint32_t pak_note_name = 0x8002CCA0u;                                      // word: its name (16)
constexpr uint32_t pak_note_extension = 0x8002CCA4u;                                 // word: its extension (4)
constexpr uint32_t pak_company_code = 0x8002CCA8u;                                   // u16
constexpr uint32_t pak_game_code = 0x8002CCACu;                                      // word
constexpr uint32_t race_points = 0x8002CDB0u;                                        // s16 per car
constexpr uint32_t bonus_points = 0x8002CDC0u;                                       // s16 per car
constexpr uint32_t save_block = results::globals::track_records; // 1024 bytes, the track records first
constexpr uint32_t save_block_bytes = 1024;
} // namespace globals

/// Where the settings go in the save block.
namespace saved_settings {
constexpr uint32_t music_level = 0x2D0;
constexpr uint32_t effects_level = 0x2D4;
constexpr uint32_t voice_level = 0x2D8;
constexpr uint32_t option_68 = 0x2DC;
constexpr uint32_t option_69 = 0x2DD;
constexpr uint32_t option_6b = 0x2DE;
constexpr uint32_t option_6c = 0x2DF;
} // namespace saved_settings

/// Game states it tells apart or requests.
namespace game_state {
constexpr int32_t options_front_end = 2;
constexpr int32_t race = 5;
constexpr int32_t battle = 6;
constexpr int32_t start = main_segment::first_game_state;
} // namespace game_state

/// Sound ids the menus mark, play or cue.
namespace sound {
constexpr uint32_t mark_12 = 12;
constexpr uint32_t mark_14 = 14;
constexpr uint32_t options_mark = 171;
constexpr uint32_t menu_mark = 219;
constexpr uint32_t restart = 215;
constexpr uint32_t random_first = 216; // 216, 217, 218
constexpr uint32_t cue_246 = 246;
constexpr uint32_t priority = 0x7FFF;
constexpr float rate = 0.5f;
} // namespace sound

constexpr uint32_t slider_frame_texture = 17; // QZTX
constexpr uint32_t slider_fill_texture = 18;
constexpr int32_t max_cars = 8;
constexpr int32_t level_max = 8;
constexpr float opening_close_delay = 0.5f;
constexpr float pak_message_seconds = 2.0f;

} // namespace game::race::pause
