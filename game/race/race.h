#pragma once
// race, the state module of a race: it walks once through the intro, the ready phase,
// the countdown, the race and its end, calls the player, motion, car, car-audio, trigger,
// computer-driver and dynamics modules in a fixed order every frame, asks for the pause,
// hands the end of the race to the results module, draws its own messages with their
// one-shot cue sounds, the intro's information panel and the profiling meters, and scores
// the track targets. It is loaded afresh for every race and every playback of one.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/engine/audio/sound_manager.h"
#include "game/main_segment/game_globals.h"
#include "game/race/results.h"
#include "game/tracks/track_modules/track_module.h"

// The module's routines at the game's offsets in its image.
#define RACE_ROUTINES(routine)                                                  \
    routine(race_init, 0x0000u)                     /* chosen */                \
        routine(race_shutdown, 0x0400u)             /* chosen */                \
        routine(race_getPlayer, 0x0480u)            /* chosen */                \
        routine(race_setTargets, 0x04C0u)           /* chosen */                \
        routine(race_prepareRace, 0x0500u)          /* chosen */                \
        routine(race_guiHook, 0x0780u)              /* chosen */                \
        routine(race_update, 0x0880u)               /* chosen */                \
        routine(race_checkPause, 0x0CC0u)           /* func_race_00400CC0 */    \
        routine(race_updateIntro, 0x0E80u)          /* chosen */                \
        routine(race_updateReady, 0x1100u)          /* chosen */                \
        routine(race_updateCountdown, 0x1300u)      /* chosen */                \
        routine(race_updateRacing, 0x1480u)         /* chosen */                \
        routine(race_checkFinish, 0x1700u)          /* chosen */                \
        routine(race_updateFinished, 0x1A00u)       /* chosen */                \
        routine(race_drawIntro, 0x1E04u)            /* func_race_00401E04 */    \
        routine(race_drawReady, 0x2400u)            /* chosen */                \
        routine(race_drawCountdown, 0x2500u)        /* chosen */                \
        routine(race_drawCentredText, 0x2680u)      /* chosen */                \
        routine(race_drawRacing, 0x2800u)           /* chosen */                \
        routine(race_drawFinished, 0x3300u)         /* chosen */                \
        routine(race_draw, 0x3358u)                 /* func_race_00403358 */    \
        routine(race_drawProfile, 0x3500u)          /* chosen */                \
        routine(race_applyPlayerSetup, 0x35C8u)     /* func_race_004035C8 */    \
        routine(race_markTargetHit, 0x36E4u)        /* func_race_004036E4 */    \
        routine(race_registerTargetModel, 0x3740u)  /* chosen */                \
        routine(race_onTargetModel, 0x3790u)        /* chosen */                \
        routine(race_awardTargets, 0x3840u)         /* chosen */                \
        routine(race_playIntroCue, 0x38B0u)         /* func_race_004038B0 */    \
        routine(race_announcePlace, 0x3B6Cu)        /* func_race_00403B6C */    \
        routine(race_playPlaceCue, 0x4044u)         /* func_race_00404044 */
KIT_DECLARE_ROUTINES(RACE_ROUTINES)

namespace game::race::race {

KIT_MODULE_ROUTINES(routines, RACE_ROUTINES)
constexpr uint32_t code_bytes = 0x4620;

extern const kit::GuestModule module;
extern const kit::ModuleNeighbours neighbours;

/// The module's cells: the texts, tables and factors of its image, then its state.
namespace state {
// Profiling section names, each handed to the profiler at entry.
constexpr uint32_t profile_name_drivers = 0x4620;
constexpr uint32_t profile_name_drivers_after = 0x4624;
constexpr uint32_t profile_name_input = 0x462C;
constexpr uint32_t profile_name_world = 0x4634;
constexpr uint32_t profile_name_after_motion = 0x463C;
constexpr uint32_t record_template = 0x4680; // 20 bytes: the record time line's format
constexpr uint32_t time_template = 0x4694;   // 20 bytes: the player's time line's format
constexpr uint32_t template_bytes = 20;
constexpr uint32_t panel_time_format = 0x46B8; // 20 bytes: the panel's time row
constexpr uint32_t panel_label_formats = 0x46CC; // 6 x 4-byte texts
constexpr uint32_t panel_track_format = 0x46E4;  // text: value row 0
constexpr uint32_t panel_value_format_2 = 0x46E8;
constexpr uint32_t panel_value_text_2 = 0x46EC;
constexpr uint32_t panel_value_format_3 = 0x46F0;
constexpr uint32_t panel_value_format_4 = 0x46F4;
constexpr uint32_t panel_value_text_4 = 0x46F8;
constexpr uint32_t panel_value_format_5 = 0x46FC;
constexpr uint32_t countdown_go = 0x4700;    // 4-byte texts of the countdown, last first
constexpr uint32_t countdown_one = 0x4704;
constexpr uint32_t countdown_two = 0x4708;
constexpr uint32_t countdown_three = 0x470C;
// Labels of the five profiling meters.
constexpr uint32_t meter_labels[] = {0x4710, 0x4718, 0x4724, 0x4730, 0x4740};
constexpr uint32_t gui_title = 0x474C;           // text: the developer menu's panel
constexpr uint32_t playback_music_volume = 0x4754; // f32: music levels above 6 in playback
constexpr uint32_t clock_cap = 0x476C;           // f32: raceClock stops here
constexpr uint32_t start_cue_factor = 0x4770;    // f32
constexpr uint32_t intro_camera_lift = 0x4774;   // f32: added to the intro camera's position
constexpr uint32_t ready_cue_factor = 0x4778;    // f32
constexpr uint32_t countdown_first_factor = 0x477C;
constexpr uint32_t countdown_second_factor = 0x4780;
constexpr uint32_t countdown_third_factor = 0x4784;
constexpr uint32_t panel_track_names = 0x4800; // u32[3 languages][3]: by track slot / 2
constexpr uint32_t ready_texts = 0x4824;       // u32[3] by language
constexpr uint32_t phase_timer = 0x4860;       // f32 seconds
// One-shot cue flags: non-zero until the cue has played.
constexpr uint32_t intro_cue_armed = 0x4864;
constexpr uint32_t ready_cue_armed = 0x486C;
constexpr uint32_t start_cue_armed = 0x4870;
constexpr uint32_t countdown_first_armed = 0x4874;
constexpr uint32_t countdown_second_armed = 0x4878;
constexpr uint32_t countdown_third_armed = 0x487C;
constexpr uint32_t record_cue_armed = 0x4880;
constexpr uint32_t announcement_pending = 0x4884;
constexpr uint32_t place_cue_armed = 0x4888;
// QUIRK: the place texts' table starts at the place cues' flag: its entry of place 0 in
// the first language is that flag, and no finishing place is 0.
constexpr uint32_t place_texts = 0x4888;      // u32 at + 32 x language + 4 x place
constexpr uint32_t time_titles_a = 0x48EC;    // u32[3] by language
constexpr uint32_t time_titles_b = 0x48F8;    // u32[3] by language
constexpr uint32_t panel_label_texts = 0x4904; // u32[6 rows][3 languages]
constexpr uint32_t first_track_images = 0x494C;  // s16[6] QZBT ids by track slot
constexpr uint32_t second_track_images = 0x4958; // s16[6]
constexpr uint32_t target_models = 0x4964;    // 5 x {s32 model id, s32 score}
constexpr uint32_t start_texts = 0x498C;      // u32[3] by language
constexpr uint32_t record_texts = 0x49A8;     // u32[3] by language
constexpr uint32_t panel_row_3_values = 0x49B4; // u32[4]
constexpr uint32_t target_hits = 0x49C4;      // u8[8]
constexpr uint32_t targets_awarded = 0x49CC;  // s32
constexpr uint32_t target_count = 0x49E4;     // s32
constexpr uint32_t target_objects = 0x49E8;   // u32: address of count words
constexpr uint32_t target_flags = 0x49EC;     // u32: address of count flag-byte addresses
constexpr uint32_t player_table = 0x49F0;     // RacePlayerTable
constexpr uint32_t player_module = 0x4A04;
constexpr uint32_t motion_module = 0x4A08;
constexpr uint32_t recorder_module = 0x4A0C;  // airc, 0 unless taken when the race goes live
constexpr uint32_t pause_module = 0x4A10;
constexpr uint32_t car_module = 0x4A14;
constexpr uint32_t trigger_module = 0x4A18;
constexpr uint32_t menu_module = 0x4A1C;
constexpr uint32_t results_module = 0x4A20;
constexpr uint32_t sprite_a = 0x4A24; // s16: the first track image
constexpr uint32_t sprite_b = 0x4A26; // s16: the second
constexpr uint32_t phase = 0x4A28;    // s32: 1..5
constexpr uint32_t sound_handles = 0x4A30; // 14 x 8 bytes
constexpr uint32_t intro_handles[] = {0x4A30, 0x4A40, 0x4A50, 0x4A48, 0x4A58, 0x4A38}; // by intro cue 0..5
constexpr uint32_t ready_handle = 0x4A60;
constexpr uint32_t start_handle = 0x4A68;
constexpr uint32_t countdown_first_handle = 0x4A70;
constexpr uint32_t countdown_second_handle = 0x4A78;
constexpr uint32_t countdown_third_handle = 0x4A80;
constexpr uint32_t announcer_handle = 0x4A88;
constexpr uint32_t place_handle = 0x4A90;
constexpr uint32_t record_handle = 0x4A98;
constexpr uint32_t section_drivers = 0x4AA0; // s32 profiling section handles
constexpr uint32_t section_input = 0x4AA4;
constexpr uint32_t section_world = 0x4AA8;
constexpr uint32_t section_after_motion = 0x4AAC;
constexpr uint32_t section_drivers_after = 0x4AB0;
constexpr uint32_t data_end = 0x4AB4;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define RACE_EXPORTS(slot)                                                                   \
    slot(shutdown, race_shutdown) slot(update, race_update) /* (a0 passed to the results) */ \
        slot(draw, race_draw) slot(get_player, race_getPlayer) /* (index) -> PlayerRecord or 0 */ \
        slot(set_targets, race_setTargets) /* (count, s32 objects[count], u32 flag-byte addresses[count]) */
KIT_MODULE_EXPORTS(RACE_EXPORTS)

/// The module's phases.
namespace phase {
constexpr int32_t intro = 1;
constexpr int32_t ready = 2;
constexpr int32_t countdown = 3;
constexpr int32_t racing = 4;
constexpr int32_t finished = 5;
} // namespace phase

/// Phase timer starts, seconds.
constexpr float intro_seconds = 8.0f;
constexpr float ready_seconds = 5.0f;
constexpr float countdown_seconds = 5.0f;
/// The intro cannot be cut before the timer falls below this (its first two seconds).
constexpr float intro_skip_from = 6.0f;
/// The countdown ends when the timer falls below this: four seconds after it began.
constexpr float countdown_end = 1.0f;
/// The intro turntable: radians a frame about the character z.
constexpr float intro_turn = -0.0034906585f;
constexpr uint32_t axis_z = 122; // 'z'

/// RacePlayerTable (at state::player_table).
namespace player_table {
constexpr uint32_t players = 0x00; // u32[4]: PlayerRecord addresses
constexpr uint32_t count = 0x10;   // s32: players of this race
constexpr uint32_t capacity = 4;
} // namespace player_table

/// What the race uses of a PlayerRecord (the player module's).
namespace player_record {
constexpr uint32_t motion = 0x00;       // u32: CarMotion
constexpr uint32_t car = 0x04;          // u32: the car object
constexpr uint32_t audio_a = 0x08;      // u32: car-audio argument at the finish
constexpr uint32_t view = 0x0C;         // u32: the PlayerView
constexpr uint32_t driver = 0x10;       // u32: computer-driver handle, 0 none
constexpr uint32_t audio_b = 0x14;      // u32: car-audio argument at the finish
constexpr uint32_t retired = 0x1D;      // u8: non-zero once the player no longer races
constexpr uint32_t time = 0x50;         // f64: the player's race time
constexpr uint32_t place = 0x58;        // s32: finishing place 1..8, 0 while racing
constexpr uint32_t finish_shown = 0x5C; // s32: 1 once the finish message has run out
constexpr uint32_t finish_timer = 0x60; // f32: the finish message's time
} // namespace player_record

/// What the race uses of a CarMotion record.
namespace motion_record {
constexpr uint32_t track_position = 0x100; // handed on as the car's place on the track
constexpr uint32_t progress = 0x104;       // f32: how far along the course
constexpr uint32_t setup_byte = 0x118;     // s32: the player's setup byte
constexpr uint32_t driver_speed = 0x6C4;   // f32: handed to the computer driver
} // namespace motion_record

/// What the race uses of a PlayerView (the camera module's).
namespace player_view {
constexpr uint32_t x0 = 0x04; // s16 viewport
constexpr uint32_t x1 = 0x06;
constexpr uint32_t y0 = 0x08;
constexpr uint32_t y1 = 0x0A;
constexpr uint32_t camera_phase = 0x140; // s32: 0 once the view has settled
constexpr uint32_t matrix = 0x1A8;       // f32[16]
constexpr uint32_t target = 0x1E8;       // u32: the followed car
} // namespace player_view

/// What the race uses of a car object.
namespace car_object {
constexpr uint32_t look = 0x404;  // s32: playerSetup +2
constexpr uint32_t model = 0x408; // s32: playerSetup +0
} // namespace car_object

/// A model record that reports a target hit, and the hitting object.
namespace target_hit {
constexpr uint32_t object = 0x2C;   // u32: the model's object
constexpr uint32_t model_id = 0x34; // s32
constexpr uint32_t score = 0x68;    // s32 of the hitting object
} // namespace target_hit
constexpr uint32_t target_model_count = 5;
constexpr uint32_t target_capacity = 8; // hit bytes
constexpr int32_t boost_target_model = 278;
constexpr int32_t flag_target_model = 415;

/// Cue sounds and how they play.
constexpr uint32_t cue_priority = 0x7FFF;
constexpr float cue_rate = 0.5f;
constexpr uint32_t intro_cue_sounds[] = {115, 117, 119, 118, 120, 116}; // by intro cue 0..5
constexpr uint32_t intro_cue_factors[] = {0x47C8, 0x47D0, 0x47D8, 0x47D4, 0x47DC, 0x47CC};
constexpr uint32_t ready_sound = 169;
constexpr uint32_t countdown_third_sound = 111;
constexpr uint32_t countdown_second_sound = 112;
constexpr uint32_t countdown_first_sound = 110;
constexpr uint32_t start_sound = 109;
constexpr uint32_t record_sound = 197;
constexpr uint32_t place_cue_sounds[] = {212, 213, 214};
constexpr uint32_t finish_sound_kill = 3;
constexpr uint32_t pause_sound_kills[] = {46, 51};
constexpr uint32_t paused_track = 8; // the car audio's track while the pause menu plays

/// Text colours (red, green, blue, alpha).
constexpr uint32_t gold[] = {251, 204, 30, 255};
constexpr uint32_t blue[] = {30, 227, 255, 255};
constexpr uint32_t grey[] = {210, 210, 210, 255};
constexpr uint32_t race_kind_time_panel = 5;
constexpr int32_t race_kind_targets = 2;
constexpr int32_t race_kind_marks = 3;
constexpr int32_t results_retired = 8;
constexpr int32_t results_finished = 1;

/// Buttons.
constexpr uint32_t button_a = 0x8000;
constexpr uint32_t button_start = 0x1000;
constexpr uint32_t button_r = 0x10;
constexpr uint32_t button_l = 0x20;

/// Modules found through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t music_player = slot_word(3);    // MIDI
constexpr uint32_t controller = slot_word(4);      // CONT
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t emitters = slot_word(7);        // EMIT
constexpr uint32_t environment = slot_word(8);     // UENV
constexpr uint32_t matrices = slot_word(9);        // FMTX
constexpr uint32_t font = slot_word(10);           // FONT
constexpr uint32_t graphics = slot_word(12);       // GMGR
constexpr uint32_t models = slot_word(14);         // MODL
constexpr uint32_t sprites = slot_word(15);        // SPRT
constexpr uint32_t strings = slot_word(16);        // STRG
constexpr uint32_t terrain = slot_word(17);        // TERR
constexpr uint32_t scalar_math = slot_word(21);    // MATH
constexpr uint32_t render_state = slot_word(27);   // STAT
constexpr uint32_t dynamics = slot_word(31);       // udyn
constexpr uint32_t gui_toolkit = slot_word(35);    // ugui
constexpr uint32_t developer_menu = slot_word(39); // ggui
constexpr uint32_t sound_manager = slot_word(40);  // sndm
constexpr uint32_t camera = slot_word(41);         // camm
constexpr uint32_t utility = slot_word(42);        // misc
constexpr uint32_t scene = slot_word(43);          // scen
constexpr uint32_t screen_layout = slot_word(44);  // scrn
constexpr uint32_t replay = slot_word(46);         // rply
constexpr uint32_t drivers = slot_word(53);        // aimd, loaded when the scene races drivers
constexpr uint32_t car_audio = slot_word(59);      // caud
} // namespace slot_words

/// The main data's words of the race.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t next_game_state = g::record + g::next_game_state; // s32
constexpr uint32_t music_level = g::record + 0x18;       // s32
constexpr uint32_t players = g::record + g::players;     // s32
constexpr uint32_t recorder_wanted = g::record + 0x3C;   // s32: take airc
constexpr uint32_t current_track = g::record + g::current_track;
constexpr uint32_t frame_time = g::record + g::frame_time; // f32
constexpr uint32_t paused = g::record + g::paused;         // s16
constexpr uint32_t race_phase = g::record + g::race_phase; // s16
constexpr uint32_t dynamics_world = g::record + g::dynamics_world;
constexpr uint32_t cars = g::record + g::cars;             // 4 bytes
constexpr uint32_t replay = g::record + g::replay;         // s16
constexpr uint32_t perf_display = g::record + g::perf_display;
constexpr uint32_t race_clock = g::record + 0xE4;          // f32
constexpr uint32_t ready_far_value = g::record + 0xEC;     // f32
constexpr float ready_far = 2000.0f;
constexpr uint32_t intro_camera = g::record + 0xF4;        // record handed to the camera at entry
constexpr uint32_t intro_angle = g::record + 0x134;        // f32
constexpr uint32_t player_setup = g::record + 0x138;       // 6 bytes a player: s16 +0, s16 +2, u8 +4
constexpr uint32_t player_setup_bytes = 6;
constexpr uint32_t language = g::record + 0x174;           // s32 0..2
constexpr uint32_t panel_row_3_index = g::record + 0x180;  // s32 0..3
constexpr uint32_t flags_expected = g::record + 0x188;     // s32
constexpr uint32_t dev_tools = g::record + 0x18C;          // s32
constexpr uint32_t results_state = engine::sound_manager::settings::results_sequence; // s32
constexpr uint32_t car_marks = results::globals::car_marks;                 // bytes
constexpr uint32_t retired_in_kind_2 = results::globals::series_pending;    // s32
constexpr uint32_t panel_row_5_value = results::globals::bonus_counter;     // s32
constexpr uint32_t race_kind = tracks::track_module::race_kind; // s32: the results kind
constexpr uint32_t track_records = 0x8002CDE8u;            // f32 at + 100 x track slot
constexpr uint32_t track_record_stride = 100;
constexpr uint32_t aimd_slot_word = slot_words::drivers;
} // namespace globals

} // namespace game::race::race
