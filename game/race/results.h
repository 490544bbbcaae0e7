#pragma once
// resu, the results: everything after the end of a race. It collects and ranks the cars'
// finishing records, enters new times into the track's five best times and lets the
// player name them, shows the best-times, summary, results-table and standings pages,
// awards series points, raises the unlock levels after a won series, offers the pause
// module's end-of-race menus and finally requests the next game state. It is a library of
// the race module, which starts it through `set_state` and runs `update` and `draw` once
// a frame.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/engine/audio/sound_manager.h"
#include "game/front_end/menu.h"
#include "game/main_segment/game_globals.h"
#include "game/tracks/track_modules/track_module.h"

// The module's routines at the game's offsets in its image.
#define RESULTS_ROUTINES(routine)                                                        \
    routine(resu_init, 0x0000u)                     /* chosen */                         \
        routine(resu_shutdown, 0x0100u)             /* chosen */                         \
        routine(resu_getClassTarget, 0x02A8u)       /* func_results_004002A8 */          \
        routine(resu_getClassTrackValue, 0x02C0u)   /* chosen */                         \
        routine(resu_getPositionPoints, 0x0300u)    /* chosen */                         \
        routine(resu_requestReplay, 0x0340u)        /* chosen */                         \
        routine(resu_setState, 0x0380u)             /* chosen */                         \
        routine(resu_collectResults, 0x0800u)       /* chosen */                         \
        routine(resu_rankByTime, 0x0900u)           /* chosen */                         \
        routine(resu_rankByPoints, 0x0980u)         /* chosen */                         \
        routine(resu_raiseUnlocks, 0x0A40u)         /* chosen */                         \
        routine(resu_update, 0x0AC8u)               /* func_results_00400AC8 */          \
        routine(resu_draw, 0x13BCu)                 /* func_results_004013BC */          \
        routine(resu_insertTrackRecord, 0x1700u)    /* chosen */                         \
        routine(resu_rankTrackRecord, 0x1900u)      /* chosen */                         \
        routine(resu_unused, 0x1AF8u)               /* func_results_00401AF8 */          \
        routine(resu_drawNameEntry, 0x1B00u)        /* func_results_00401B00 */          \
        routine(resu_drawTrackRecords, 0x2B9Cu)     /* func_results_00402B9C */          \
        routine(resu_drawSummaryPage, 0x3284u)      /* func_results_00403284 */          \
        routine(resu_drawResultsTable, 0x4474u)     /* func_results_00404474 */          \
        routine(resu_drawPlayersResultsTable, 0x4D20u) /* func_results_00404D20 */       \
        routine(resu_drawStandingsPage, 0x5608u)    /* func_results_00405608 */          \
        routine(resu_drawDimPanel, 0x5DE8u)         /* func_results_00405DE8 */          \
        routine(resu_drawBand, 0x5E40u)             /* chosen */                         \
        routine(resu_extrapolateTimes, 0x6184u)     /* func_results_00406184 */          \
        routine(resu_playCue, 0x659Cu)              /* func_results_0040659C */          \
        routine(resu_cueThreshold, 0x66F0u)         /* chosen */                         \
        routine(resu_cueFullCount, 0x6714u)         /* chosen */                         \
        routine(resu_playEndCue, 0x6738u)           /* func_results_00406738 */          \
        routine(resu_cueFlagsMatch, 0x67CCu)        /* func_results_004067CC */          \
        routine(resu_cueFlagsDiffer, 0x67F0u)       /* chosen */
KIT_DECLARE_ROUTINES(RESULTS_ROUTINES)

namespace game::race::results {

KIT_MODULE_ROUTINES(routines, RESULTS_ROUTINES)
constexpr uint32_t code_bytes = 0x6FE0;

extern const kit::GuestModule module;
extern const kit::ModuleNeighbours neighbours;

/// The module's cells: the texts, tables and constants of its image, then its state.
namespace state {
// Name entry.
constexpr uint32_t character_format = 0x6FE8;    // inline format of one character
constexpr uint32_t command_formats = 0x6FEC;     // 3 inline formats, 4 bytes each (erase, space, end)
constexpr uint32_t two_car_title_format = 0x6FF8; // inline format: car name, title
// Best-times page.
constexpr uint32_t records_time_format = 0x7000; // 20 bytes: minutes, seconds, hundredths
constexpr uint32_t records_line_format = 0x7014; // inline: place, name
constexpr uint32_t records_line_format_2 = 0x701C; // the same for language 2
// Summary page.
constexpr uint32_t race_time_format = 0x7024;   // 20 bytes
constexpr uint32_t record_time_format = 0x7038; // 20 bytes
constexpr uint32_t count_format = 0x704C;
constexpr uint32_t bonus_format = 0x7050;
constexpr uint32_t flags_match_format = 0x7054;
constexpr uint32_t flags_differ_format = 0x7058;
constexpr uint32_t rank_title_format = 0x705C;
// Results table (any kind but 2).
constexpr uint32_t table_time_format = 0x7098; // 20 bytes
constexpr uint32_t table_player_label = 0x70AC;
constexpr uint32_t table_player_label_2 = 0x70B4;
constexpr uint32_t table_other_label = 0x70BC;
constexpr uint32_t table_other_label_2 = 0x70C4;
constexpr uint32_t table_mark_format = 0x70CC;
constexpr uint32_t table_band2_format = 0x70D0;
// Results table of a series race (kind 2).
constexpr uint32_t series_time_format = 0x7108; // 20 bytes
constexpr uint32_t series_band2_left_format = 0x711C;
constexpr uint32_t series_band2_middle_format = 0x7124;
constexpr uint32_t series_band2_right_format = 0x7128;
constexpr uint32_t series_player_label = 0x712C;
constexpr uint32_t series_player_label_2 = 0x7134;
constexpr uint32_t series_player_points = 0x713C;
constexpr uint32_t series_other_label = 0x7140;
constexpr uint32_t series_other_label_2 = 0x7148;
constexpr uint32_t series_other_points = 0x7150;
// Standings page.
constexpr uint32_t standings_band2_left_format = 0x7154;
constexpr uint32_t standings_band2_right_format = 0x715C;
constexpr uint32_t standings_top_rows = 0x7160;    // label, label of language 2, points format
constexpr uint32_t standings_other_rows = 0x7178;
constexpr uint32_t standings_player_row = 0x7190;
// Floats and doubles.
constexpr uint32_t cheer_volume = 0x7244;          // f32: volume factor of the state-9 cue
constexpr uint32_t stick_left = 0x7248;            // f32 threshold; then repeat and restart times
constexpr uint32_t stick_right = 0x7254;
constexpr uint32_t stick_up = 0x7260;
constexpr uint32_t stick_down = 0x726C;
constexpr uint32_t summary_spacing = 0x7278;       // f64
constexpr uint32_t tick_period = 0x7280;           // f32 below the threshold
constexpr uint32_t tick_period_fast = 0x7284;      // f32 from the threshold on
constexpr uint32_t tick_volume = 0x7288;           // f32
constexpr uint32_t table_row_step = 0x7290;        // f64
constexpr uint32_t series_row_step = 0x7298;       // f64
constexpr uint32_t standings_row_step = 0x72A0;    // f64
constexpr uint32_t marked_car_time = 0x72A8;       // f32
constexpr uint32_t cue_spacing_scale = 0x72AC;     // f32
constexpr uint32_t class_labels = 0x72E0;          // u32[3][4]
constexpr uint32_t band1_y = 0x7310;               // s32
constexpr uint32_t band2_y = 0x7314;               // s32
constexpr uint32_t champion_flag = 0x7318;         // u8
constexpr uint32_t count_shown = 0x731C;           // s32
constexpr uint32_t bonus_at_threshold = 0x7320;    // s32, 0 = not computed
constexpr uint32_t award_at_full_count = 0x7324;   // s32, 0 = not computed
constexpr uint32_t count_finished = 0x7328;        // s32
constexpr uint32_t entry_index = 0x732C;           // s32: 0, 1; 10 = none
// Text tables, one word per language unless said.
constexpr uint32_t standings_band2_right_word = 0x7330;
constexpr uint32_t standings_title = 0x733C;
constexpr uint32_t rank_title_second_word = 0x7348;
constexpr uint32_t series_band2_second_word = 0x7354;
constexpr uint32_t summary_title = 0x7378;
constexpr uint32_t race_time_label = 0x7384;
constexpr uint32_t record_label = 0x7390;
constexpr uint32_t count_label = 0x739C;
constexpr uint32_t bonus_label = 0x73A8;
constexpr uint32_t records_title = 0x73B4;
constexpr uint32_t series_band2_right_word = 0x73C0;
constexpr uint32_t command_texts = 0x73CC;         // u32[3][3]
constexpr uint32_t mark_texts = 0x73F0;
constexpr uint32_t no_rank_text = 0x73FC;          // state 10 when the rank is 0
constexpr uint32_t rank_texts = 0x7408;            // state 10 otherwise: two tables
constexpr uint32_t full_count_text = 0x7420;
constexpr uint32_t rank_words = 0x742C;            // u32[3][8]
constexpr uint32_t name_entry_title = 0x748C;
constexpr uint32_t finale_texts = 0x7498;          // state 9: three tables
constexpr uint32_t two_car_names = 0x74BC;         // u32[3][2]
constexpr uint32_t records_second_title = 0x74D4;
constexpr uint32_t flags_match_text = 0x74E0;
constexpr uint32_t flags_differ_text = 0x74EC;
constexpr uint32_t class_targets = 0x74F8;         // s32[4]
constexpr uint32_t class_track_values = 0x7508;    // s32[4][6]
constexpr uint32_t points_table = 0x7568;          // s16[8]
constexpr uint32_t entry_characters = 0x7578;      // u8[40]
constexpr uint32_t cheer_pending = 0x75A4;         // cue words: non-zero until played
constexpr uint32_t threshold_cue = 0x75A8;
constexpr uint32_t full_count_cue = 0x75AC;
constexpr uint32_t end_sound_pending = 0x75B0;
constexpr uint32_t tick_sound_pending = 0x75B4;
constexpr uint32_t end_cue = 0x75B8;
constexpr uint32_t flags_match_cue = 0x75BC;
constexpr uint32_t flags_differ_cue = 0x75C0;
constexpr uint32_t repeat_timers = 0x75C4;         // f32 left, right, up, down
constexpr uint32_t records_blink = 0x75D4;         // f32
constexpr uint32_t summary_record_blink = 0x75D8;  // f32
constexpr uint32_t tick_timer = 0x75E0;            // f32
constexpr uint32_t flag_message_blink = 0x75E4;    // f32
constexpr uint32_t full_count_awarded = 0x75E8;    // s32
constexpr uint32_t table_titles = 0x75EC;
constexpr uint32_t series_titles = 0x75F8;
constexpr uint32_t data_end = 0x7610;
// Zero after loading.
constexpr uint32_t finish_order = 0x7618;          // s32[8]
constexpr uint32_t standings_order = 0x7638;       // s32[8]
constexpr uint32_t car_results = 0x7660;           // CarResult[8]
constexpr uint32_t car_count = 0x76E4;             // s32
constexpr uint32_t entry_cursor = 0x76E8;          // s32
constexpr uint32_t entry_length = 0x76EC;          // s32
constexpr uint32_t last_cue_end = 0x76F0;          // f32
constexpr uint32_t menu_module = 0x7718;           // u32: menu's export table
constexpr uint32_t pause_module = 0x771C;          // u32: paus's export table
constexpr uint32_t sound_handles = 0x7720;         // 6 x 8 bytes
constexpr uint32_t cheer_handle = 0x7720;
constexpr uint32_t tick_handle = 0x7738;
constexpr uint32_t end_sound_handle = 0x7740;
constexpr uint32_t end_cue_handle = 0x7748;
constexpr uint32_t shutdown_emitters = 0x7750;     // u8[2]
constexpr uint32_t bss_end = 0x7758;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define RESULTS_EXPORTS(slot)                                                                     \
    slot(shutdown, resu_shutdown)                                                                 \
        slot(class_target, resu_getClassTarget)          /* (class) -> the count threshold */    \
        slot(set_state, resu_setState)                   /* (state) */                          \
        slot(update, resu_update)                        /* () once a frame */                  \
        slot(request_replay, resu_requestReplay)         /* () */                               \
        slot(draw, resu_draw)                            /* () once a frame */                  \
        slot(insert_track_record, resu_insertTrackRecord) /* (f12 time) -> place 0..4, 5 */     \
        slot(rank_track_record, resu_rankTrackRecord)    /* (f12 time) -> 1 + place, 0 */       \
        slot(draw_band, resu_drawBand)                   /* (x, y, phase) */                    \
        slot(position_points, resu_getPositionPoints)    /* (position) -> points */             \
        slot(class_track_value, resu_getClassTrackValue) /* (row, column) -> value */
KIT_MODULE_EXPORTS(RESULTS_EXPORTS)

/// A car's finishing record as the computer-driver module fills it.
namespace car_result {
constexpr uint32_t time = 0x0;     // f32, 0 or less: none
constexpr uint32_t distance = 0x4; // f32, 0 or less: the whole race
constexpr uint32_t car = 0x8;      // s16
constexpr uint32_t name = 0xC;     // u32, 0 for the player's car
constexpr uint32_t bytes = 0x10;
} // namespace car_result

/// A track's best times: five 16-byte names, then five f32 times, best first.
namespace track_record {
constexpr uint32_t names = 0x00;
constexpr uint32_t name_bytes = 16;
constexpr uint32_t times = 0x50;
constexpr uint32_t places = 5;
constexpr uint32_t bytes = 100;
} // namespace track_record

constexpr uint32_t max_cars = 8;
constexpr uint32_t language_count = 3;
constexpr uint32_t class_count = 4;
constexpr uint32_t track_columns = 6;
constexpr int32_t no_place = 5;     // a time outside the best five
constexpr int32_t no_entry = 10;    // entryIndex and the second rank when unused
constexpr uint32_t max_name_length = 8;

/// Results kinds (`raceKind`).
namespace kind {
constexpr int32_t single = 1;
constexpr int32_t series = 2;
constexpr int32_t two_timed_cars = 3;
constexpr int32_t five = 5;
} // namespace kind

/// The main data's words the results read and write.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t next_game_state = g::record + g::next_game_state; // s32, -1 = none
constexpr uint32_t track_rotation = 0x80025D00u;   // s32
constexpr uint32_t voice_level = engine::sound_manager::settings::category1_level; // s32
constexpr uint32_t players = g::record + g::players;               // s32
constexpr uint32_t opponent_count = g::record + g::opponent_count; // s32
constexpr uint32_t current_track = g::record + g::current_track;   // s32
constexpr uint32_t game_time = g::record + g::game_clock;          // f32
constexpr uint32_t frame_time = g::record + g::frame_time;         // f32
constexpr uint32_t replay = g::record + g::replay;                 // s16
constexpr uint32_t results_started = 0x80025DA8u;  // f32, cleared when the results start
constexpr uint32_t race_clock = 0x80025DD4u;       // f32: the race clock, seconds
constexpr uint32_t race_distance = 0x80025DDCu;    // f32: the distance of the whole race
constexpr uint32_t track_title = g::record + g::scene_name;       // u32 text
constexpr uint32_t player_name = 0x80025E40u;      // 16 bytes
constexpr uint32_t language = front_end::menu::language;          // s32 0..2
constexpr uint32_t race_class = 0x80025E70u;       // s32 0..3
constexpr uint32_t series_race_count = 0x80025E74u; // s32
constexpr uint32_t flags_expected = 0x80025E78u;   // s32
constexpr uint32_t results_state = engine::sound_manager::settings::results_sequence; // s32 0..12
constexpr uint32_t new_record_ranks = 0x8002CB90u; // s32[2]
constexpr uint32_t car_marks = 0x8002CB98u;        // u8 per car
constexpr uint32_t unlock_b_notice = 0x8002CB9Au;  // u8
constexpr uint32_t series_race_index = 0x8002CB9Eu; // s16
constexpr uint32_t points_before = 0x8002CBB0u;    // s16 per car
constexpr uint32_t points_this_race = 0x8002CBC0u; // s16 per car
constexpr uint32_t car_distances = 0x8002CBD0u;    // f32 per car
constexpr uint32_t finish_times = 0x8002CBF0u;     // f32 per car
constexpr uint32_t car_name_texts = 0x8002CC10u;   // u32 per car
constexpr uint32_t player_car = 0x8002CC50u;       // s32
constexpr uint32_t bonus_counter = 0x8002CC54u;    // s32
constexpr uint32_t series_pending = 0x8002CC58u;   // s32
constexpr uint32_t count_target = 0x8002CC5Cu;     // s32
constexpr uint32_t player_series_points = 0x8002CC60u; // s32
constexpr uint32_t race_kind = tracks::track_module::race_kind;   // s32
constexpr uint32_t state_time = 0x8002CC78u;       // f32
constexpr uint32_t state_time_limit = 0x8002CC7Cu; // f32
constexpr uint32_t player_rank = 0x8002CC80u;      // s32
constexpr uint32_t save_file_chosen = 0x8002CC84u; // s16
constexpr uint32_t progress_changed = 0x8002CC86u; // s16
constexpr uint32_t track_records = 0x8002CD98u;    // 6 x 100 bytes
constexpr uint32_t unlock_level_a = main_segment::progress::unlockLevelA; // s32
constexpr uint32_t unlock_level_b = main_segment::progress::unlockLevelB; // s32
constexpr uint32_t unlock_level_c = main_segment::progress::unlockLevelC; // s32
constexpr uint32_t award_level = main_segment::progress::awardLevel; // s32
constexpr uint32_t race_flags = 0x8002D003u;       // u8 per series race
} // namespace globals

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t emitters = slot_word(7);       // EMIT
constexpr uint32_t font = slot_word(10);          // FONT
constexpr uint32_t strings = slot_word(16);       // STRG
constexpr uint32_t render_state = slot_word(27);  // STAT
constexpr uint32_t sound_manager = slot_word(40); // sndm
constexpr uint32_t scene = slot_word(43);         // scen
constexpr uint32_t replay = slot_word(46);        // rply
constexpr uint32_t drivers = slot_word(53);       // aimd, 0 when no computer drivers are loaded
} // namespace slot_words

/// The game states the results request.
namespace next_state {
constexpr int32_t race = 5;
constexpr int32_t victory = 7;
constexpr int32_t start = 14;
constexpr int32_t victory_track = 33;
} // namespace next_state

/// Results states (`resultsState`).
namespace results_state {
constexpr int32_t none = 0;
constexpr int32_t start = 1;
constexpr int32_t name_entry = 2;
constexpr int32_t best_times = 3;
constexpr int32_t summary = 4;
constexpr int32_t table = 5;
constexpr int32_t standings = 6;
constexpr int32_t dim_panel = 7;
constexpr int32_t menu = 8;
constexpr int32_t finale = 9;
constexpr int32_t series_result = 10;
constexpr int32_t leave = 11;
constexpr int32_t save_menu = 12;
constexpr int32_t last = 12;
} // namespace results_state

/// The pause module's menus the results open.
namespace pause_menu {
constexpr uint32_t end_of_race = 2;
constexpr uint32_t bonus = 4;
constexpr uint32_t next_race = 5;
constexpr uint32_t save = 6;
} // namespace pause_menu

/// Buttons of the replay module's pad words.
namespace button {
constexpr uint32_t a = 0x8000;
constexpr uint32_t b = 0x4000;
constexpr uint32_t z = 0x2000;
constexpr uint32_t start = 0x1000;
} // namespace button

} // namespace game::race::results
