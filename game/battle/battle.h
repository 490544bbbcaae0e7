#pragma once
// batl, the multiplayer battle: up to four players drive in an arena, pick up letters of
// six kinds and weapon boxes, shoot and ram each other, lose a letter when knocked out,
// and win by bringing every kind of letter to the arena's goal or by holding the most
// letters when the time runs out. An arena module loads it, the track-data module hands
// it the arena's spawn points, and the game's state loop runs its update and draw once a
// frame while the game state is the battle's.
#include <cstdint>

#include "game/car/camera.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"
#include "guest_map/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define BATTLE_ROUTINES(routine) \
    routine(batl_init, 0x0000u)                 /* func_batl_00400000 */ \
        routine(batl_shutdown, 0x06A4u)             /* func_batl_004006A4 */ \
        routine(batl_update, 0x0788u)               /* func_batl_00400788 */ \
        routine(batl_playerWasReset, 0x0D38u)       /* func_batl_00400D38 */ \
        routine(batl_updateRunning, 0x0DB0u)        /* func_batl_00400DB0 */ \
        routine(batl_addSpawnPoint, 0x1318u)        /* func_batl_00401318 */ \
        routine(batl_startBattle, 0x13D8u)          /* func_batl_004013D8 */ \
        routine(batl_drawDevTimings, 0x1A68u)       /* func_batl_00401A68 */ \
        routine(batl_draw, 0x1B34u)                 /* func_batl_00401B34 */ \
        routine(batl_drawOverlays, 0x1BB8u)         /* func_batl_00401BB8 */ \
        routine(batl_drawResults, 0x1DB0u)          /* func_batl_00401DB0 */ \
        routine(batl_drawMap, 0x2750u)              /* func_batl_00402750 */ \
        routine(batl_drawMapMarkers, 0x282Cu)       /* func_batl_0040282C */ \
        routine(batl_drawHitFlashes, 0x2CD0u)       /* func_batl_00402CD0 */ \
        routine(batl_drawEnergyGauges, 0x2F6Cu)     /* func_batl_00402F6C */ \
        routine(batl_drawWeaponIcons, 0x372Cu)      /* func_batl_0040372C */ \
        routine(batl_drawLetterColumns, 0x3A54u)    /* func_batl_00403A54 */ \
        routine(batl_buildTuningWindow, 0x3D08u)    /* func_batl_00403D08 */ \
        routine(batl_playStartCue, 0x4074u)         /* func_batl_00404074 */ \
        routine(batl_playResultCue, 0x425Cu)        /* func_batl_0040425C */ \
        routine(batl_resetPlayer, 0x4438u)          /* func_batl_00404438 */ \
        routine(batl_findCarVatrEntries, 0x4580u)   /* func_batl_00404580 */ \
        routine(batl_updatePlayer, 0x4694u)         /* func_batl_00404694 */ \
        routine(batl_useHeldWeapon, 0x49C8u)        /* func_batl_004049C8 */ \
        routine(batl_startWhiteout, 0x4F18u)        /* func_batl_00404F18 */ \
        routine(batl_startViewFlip, 0x4F9Cu)        /* func_batl_00404F9C */ \
        routine(batl_startViewZoom, 0x5034u)        /* func_batl_00405034 */ \
        routine(batl_checkPickups, 0x50D4u)         /* func_batl_004050D4 */ \
        routine(batl_applyBumps, 0x5538u)           /* func_batl_00405538 */ \
        routine(batl_changeEnergy, 0x5764u)         /* func_batl_00405764 */ \
        routine(batl_knockOut, 0x5A1Cu)             /* func_batl_00405A1C */ \
        routine(batl_penalizeKnockOut, 0x5ADCu)     /* func_batl_00405ADC */ \
        routine(batl_stealLetter, 0x5C3Cu)          /* func_batl_00405C3C */ \
        routine(batl_awardLetter, 0x5D34u)          /* func_batl_00405D34 */ \
        routine(batl_placePlayerMarker, 0x5E68u)    /* func_batl_00405E68 */ \
        routine(batl_createLetters, 0x6170u)        /* func_batl_00406170 */ \
        routine(batl_updateLetters, 0x6344u)        /* func_batl_00406344 */ \
        routine(batl_spawnLetter, 0x652Cu)          /* func_batl_0040652C */ \
        routine(batl_queueLetterRespawn, 0x6784u)   /* func_batl_00406784 */ \
        routine(batl_takeLetter, 0x6804u)           /* func_batl_00406804 */ \
        routine(batl_setLetterColor, 0x6900u)       /* func_batl_00406900 */ \
        routine(batl_findLetterAt, 0x6954u)         /* func_batl_00406954 */ \
        routine(batl_initBoxes, 0x6AD0u)            /* func_batl_00406AD0 */ \
        routine(batl_updateBoxes, 0x6C84u)          /* func_batl_00406C84 */ \
        routine(batl_spawnBox, 0x6E98u)             /* func_batl_00406E98 */ \
        routine(batl_placeBox, 0x7254u)             /* func_batl_00407254 */ \
        routine(batl_freeBox, 0x733Cu)              /* func_batl_0040733C */ \
        routine(batl_pickUpBox, 0x73BCu)            /* func_batl_004073BC */ \
        routine(batl_burstBoxDebris, 0x7740u)       /* func_batl_00407740 */ \
        routine(batl_findBoxAt, 0x78ECu)            /* func_batl_004078EC */ \
        routine(batl_playInstantBoxCue, 0x7A68u)    /* func_batl_00407A68 */ \
        routine(batl_initShots, 0x7C58u)            /* func_batl_00407C58 */ \
        routine(batl_updateShots, 0x7DC4u)          /* func_batl_00407DC4 */ \
        routine(batl_deactivateShot, 0x7E78u)       /* func_batl_00407E78 */ \
        routine(batl_activateShot, 0x7F30u)         /* func_batl_00407F30 */ \
        routine(batl_allocShot, 0x7FF4u)            /* func_batl_00407FF4 */ \
        routine(batl_dropMine, 0x807Cu)             /* func_batl_0040807C */ \
        routine(batl_updateMine, 0x81D8u)           /* func_batl_004081D8 */ \
        routine(batl_burstShotDebris, 0x8454u)      /* func_batl_00408454 */ \
        routine(batl_fireHomingShot, 0x85F8u)       /* func_batl_004085F8 */ \
        routine(batl_updateHomingShot, 0x8858u)     /* func_batl_00408858 */ \
        routine(batl_fireStraightShot, 0x8B70u)     /* func_batl_00408B70 */ \
        routine(batl_updateStraightShot, 0x8DC8u)   /* func_batl_00408DC8 */ \
        routine(batl_setShotColor, 0x90F0u)         /* func_batl_004090F0 */ \
        routine(batl_findMineContact, 0x9144u)      /* func_batl_00409144 */ \
        routine(batl_sweepShot, 0x9314u)            /* func_batl_00409314 */ \
        routine(batl_selectShotTarget, 0x9410u)     /* func_batl_00409410 */ \
        routine(batl_steerShot, 0x969Cu)            /* func_batl_0040969C */ \
        routine(batl_alignMatrixToForward, 0x9838u) /* func_batl_00409838 */ \
        routine(batl_playKnockOutCue, 0x9910u)      /* func_batl_00409910 */
KIT_DECLARE_ROUTINES(BATTLE_ROUTINES)

namespace game::battle::battle {

KIT_MODULE_ROUTINES(routines, BATTLE_ROUTINES)
constexpr uint32_t code_bytes = 0x9A60;

extern const kit::GuestModule module;
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define BATTLE_EXPORTS(slot)                                                                        \
    slot(shutdown, batl_shutdown) slot(update, batl_update) slot(draw, batl_draw)                   \
        slot(player_was_reset, batl_playerWasReset) /* (PlayerObject): a car's position was reset */ \
        slot(add_spawn_point, batl_addSpawnPoint)   /* (kind 0 letters or 1 boxes, vec3*): appended */
KIT_MODULE_EXPORTS(BATTLE_EXPORTS)

constexpr uint32_t max_players = 4;
constexpr uint32_t spawn_points = 30; // per spawn list

/// The module's cells: the initialised data of its image (names, tables, tuning start
/// values), then its state.
namespace state {
constexpr uint32_t profile_names = 0x9A60;     // 5 texts at 0x9A60, 0x9A6C, 0x9A7C, 0x9A94, 0x9AA4
constexpr uint32_t timing_labels = 0x9AB0;     // 5 texts at 0x9AB0, 0x9AB4, 0x9AC0, 0x9AC8, 0x9AD0
constexpr uint32_t two_player_camera = 0x9BE4; // f32: the camera value with exactly two players
constexpr uint32_t damage_tuning = 0x9BE8;     // f32[3]: start values of bump factor, least and most damage
constexpr uint32_t box_uses = 0x9D88;          // s32[7]: uses per weapon box kind
constexpr uint32_t goal_points = 0x9DA8;       // f32[9][3]: each arena's goal, by currentTrack - 17
constexpr uint32_t banner_x = 0x9E38;          // s32[6]: 0..3 three or four players, 4..5 two
constexpr uint32_t banner_y = 0x9E50;          // s32[6]
constexpr uint32_t winner_banners = 0x9E68;    // u32[3][2]: QZBT ids by language
constexpr uint32_t normal_banners = 0x9E80;    // u32[3][2]: QZBT ids by language
constexpr uint32_t goal_marker_models = 0x9E98; // u32[3]: QZMD by language
constexpr uint32_t letter_models = 0x9EB0;     // u32[6]: QZMD by letter kind
constexpr uint32_t map_images = 0x9F30;        // u32[]: QZTX by currentTrack
constexpr uint32_t marker_models = 0x9F64;     // u32[4]: QZMD by player number
constexpr uint32_t arena_half_sizes = 0x9F70;  // s32[]: world units by currentTrack
constexpr uint32_t start_cue = 0x9F98;         // s32 0..3: drawn each running frame
constexpr uint32_t start_cue_flag = 0x9F9C;    // s32
constexpr uint32_t result_cue_flag = 0x9FA0;   // s32: set each running frame
constexpr uint32_t holds_all_kinds = 0x9FA4;   // s32[4]: per player
constexpr uint32_t result_labels = 0x9FD8;     // u32[3][4]: by language, two for phase 1, two for phase 2
constexpr uint32_t letter_limits = 0xA008;     // s32[8]: most letters on the field per letterLimit
constexpr uint32_t letter_cycle_periods = 0xA028; // f32[4]: per letterCycle
constexpr uint32_t initialised_end = 0xA040;
constexpr uint32_t pause_module = 0xA044;      // export table of paus
constexpr uint32_t car_module = 0xA048;        // export table of cara, looked up, not counted
constexpr uint32_t player_module = 0xA04C;     // export table of plyr
constexpr uint32_t motion_module = 0xA050;     // export table of motn
constexpr uint32_t attributes_module = 0xA054; // export table of VATR
constexpr uint32_t profile_slots = 0xA058;     // s32[5]: players, pick-ups, bumps and managers, dynamics, drawing
constexpr uint32_t saved_shadow_word = 0xA06C; // s32: main data 0x80025DBC
constexpr uint32_t saved_effect_word = 0xA070; // s32: the word behind UPFX export 19
constexpr uint32_t saved_motion_word = 0xA074; // s32: main data 0x80025DA0
constexpr uint32_t saved_player_word = 0xA078; // s32: main data 0x80025D84
constexpr uint32_t battle = 0xA080;            // BattleState
constexpr uint32_t start_pending = 0xC5C8;     // s32: 1 after init, 0 once the start set-up ran
constexpr uint32_t banner_sprites = 0xC5D0;    // s32[4]: the first banner sprite of each player
constexpr uint32_t second_banner_sprites = 0xC5E0; // s32[4]
constexpr uint32_t start_cue_handles = 0xC5F0; // SoundHandle[4]: cues 162..165
constexpr uint32_t result_cue_handles = 0xC610; // SoundHandle[4]: cues 161, 178, 179, 180
constexpr uint32_t bss_end = 0xC630;
} // namespace state

/// Profiling slots in state::profile_slots, by index.
namespace profile {
constexpr uint32_t players = 0, pickups = 1, bumps = 2, dynamics = 3, drawing = 4;
}

constexpr uint32_t sound_handle_bytes = 8;

/// BattleState: offsets from state::battle.
namespace battle_state {
constexpr uint32_t players = 0x0000;      // BattlePlayer[4]
constexpr uint32_t letters = 0x16E0;      // LetterSet
constexpr uint32_t boxes = 0x1A48;        // BoxSet
constexpr uint32_t shots = 0x1D84;        // ShotSet
constexpr uint32_t player_count = 0x2234; // s32
constexpr uint32_t map_scale = 0x2238;    // f32: screen pixels per world unit
constexpr uint32_t map_centre_x = 0x223C; // s32
constexpr uint32_t map_centre_y = 0x2240; // s32
constexpr uint32_t bump_damage_factor = 0x2244; // f32
constexpr uint32_t least_damage = 0x2248; // f32
constexpr uint32_t most_damage = 0x224C;  // f32
constexpr uint32_t shot_speed = 0x2250;   // f32
constexpr uint32_t letter_spawn_count = 0x2254; // s32
constexpr uint32_t box_spawn_count = 0x2258;    // s32
constexpr uint32_t winner = 0x225C;       // s32: player number, -1 none or a draw
constexpr uint32_t phase = 0x2260;        // s32: BattlePhase
constexpr uint32_t goal_marker = 0x2264;  // display object
constexpr uint32_t saved_tint = 0x2268;   // f32[3]: the camera tint at the start
constexpr uint32_t elapsed = 0x2274;      // f32 seconds running
constexpr uint32_t letter_spawns = 0x2278; // f32[30][3]
constexpr uint32_t box_spawns = 0x23E0;   // f32[30][3]
constexpr uint32_t bytes = 0x2548;
} // namespace battle_state
static_assert(state::battle + battle_state::bytes <= state::start_pending);

/// BattlePhase.
namespace phase {
constexpr int32_t running = 0, result = 1, standings = 2, post_battle_menu = 3;
}

/// BattlePlayer: one player's record, 1464 bytes, index = player number.
namespace player {
constexpr uint32_t bytes = 1464;
constexpr uint32_t object = 0x000;          // PlayerObject
constexpr uint32_t speed = 0x004;           // f32: the car's, copied each frame
constexpr uint32_t times_knocked_out = 0x008; // s32
constexpr uint32_t knock_outs = 0x00C;      // s32: scored
constexpr uint32_t damage_taken = 0x010;    // f32
constexpr uint32_t damage_dealt = 0x014;    // f32
constexpr uint32_t letters = 0x018;         // word[30]: BattleLetter pointers
constexpr uint32_t held_box = 0x090;        // WeaponBox pointer, 0 none
constexpr uint32_t box_uses_left = 0x094;   // s32
constexpr uint32_t cleared_098 = 0x098;     // s32: cleared at the start
constexpr uint32_t cleared_09c = 0x09C;     // s32: cleared at the start
constexpr uint32_t score = 0x0A0;           // s32: letters held
constexpr uint32_t energy = 0x0A4;          // f32 0..1
constexpr uint32_t protection = 0x0A8;      // f32 seconds
constexpr uint32_t charge = 0x0AC;          // f32 seconds
constexpr uint32_t saved_car_values = 0x0B0; // u32[5]: for respawns
constexpr uint32_t weapon_sound = 0x0C4;    // SoundHandle
constexpr uint32_t attribute_count = 0x0D0; // s32
constexpr uint32_t attributes = 0x0D4;      // u32[8]: car attribute entries
constexpr uint32_t attribute_values = 0x32C; // f32[8]: each entry's value / 100
constexpr uint32_t charge_sound = 0x588;    // SoundHandle: the charge loop
constexpr uint32_t marker = 0x590;          // display object of the player marker
constexpr uint32_t gauge_blink = 0x594;     // f32
constexpr uint32_t marker_blink = 0x598;    // f32: marker and letter column
constexpr uint32_t car_model_id = 0x59C;    // s32
constexpr uint32_t whiteout = 0x5A0;        // f32 seconds
constexpr uint32_t zoom_time = 0x5A4;       // f32
constexpr uint32_t zoom_active = 0x5A8;     // s32
constexpr uint32_t flip_time = 0x5AC;       // f32
constexpr uint32_t flip_active = 0x5B0;     // s32
constexpr uint32_t hit_flash = 0x5B4;       // s32 frames
} // namespace player
static_assert(player::bytes * max_players == battle_state::letters);

/// PlayerObject (the player module's) fields the battle reads.
namespace player_object {
constexpr uint32_t motion = 0x00;     // the car's motion record
constexpr uint32_t appearance = 0x04; // the car appearance
constexpr uint32_t car_audio = 0x08;  // the car-audio handle
constexpr uint32_t camera = 0x0C;     // camera record; its first s16 is the view's channel
constexpr uint32_t number = 0x14;     // s32 player number
constexpr uint32_t display_object = 0x18;
} // namespace player_object

/// BattleOptions, set by the selection screens: eight s32 from globals::options.
namespace options {
constexpr uint32_t letter_limit = 0x00;  // 0..7
constexpr uint32_t box_choice = 0x04;    // 0..8, 8 none
constexpr uint32_t instant_box_mode = 0x08; // 0..3
constexpr uint32_t time_limit = 0x0C;    // 0..6 minutes, 0 none
constexpr uint32_t letter_cycle = 0x10;  // 0..3
constexpr uint32_t view_effect = 0x14;   // 0 none, 1 whiteout, 2 flipped, 3 zoom
constexpr uint32_t map_off = 0x18;       // 0 shows the arena map
constexpr uint32_t damage_level = 0x1C;  // 0 as is, 1 half, 2 double, 3 triple
} // namespace options

/// The main data's words the battle reads, sets, saves and restores.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t players = g::record + g::players;             // s32
constexpr uint32_t current_track = g::record + g::current_track; // s32: arenas are 17..25
constexpr uint32_t frame_time = g::record + g::frame_time;       // f32 seconds
constexpr uint32_t replay = g::record + g::paused;    // s16 0x80025D76: while non-zero the battle is frozen behind the pause menu
constexpr uint32_t race_phase = g::record + g::race_phase;       // s16: cleared at init
constexpr uint32_t dynamics_world = g::record + g::dynamics_world;
constexpr uint32_t player_word = 0x80025D84u;                    // s32: 11 for the battle (the player module reads it)
constexpr uint32_t cars = g::record + g::cars;                   // u8[4]: 1 for each human player of a running frame
constexpr uint32_t paused = g::record + g::replay;    // s16 0x80025D8C: the start button is watched only while 0
constexpr uint32_t motion_word = 0x80025DA0u;                    // s32: 2 for the battle (the car-motion module reads it)
constexpr uint32_t dev_display_mode = g::record + g::perf_display; // s32: 2 prints the battle's timings
constexpr uint32_t shadow_word = 0x80025DBCu;                    // s32: 1 for the battle (the shadow module tests it)
constexpr uint32_t car_colours = 0x80025E2Au;                    // s16 per player, 6 bytes apart
constexpr uint32_t car_colour_stride = 6;
constexpr uint32_t language = front_end::menu::language;         // 0..2
constexpr uint32_t dev_display_enabled = car::camera::main_data::camera_extras_on; // s32
// The battle's statistics lie in the block the two-controller page clears, its options over
// the cheat words that set them.
constexpr uint32_t battle_wins = front_end::selection::globals::two_controller_block; // s32[4]
constexpr uint32_t battle_non_wins = front_end::selection::globals::layout_reset_word; // s32[4]
constexpr uint32_t options = front_end::selection::globals::cheat_word_cd74;        // BattleOptions
constexpr uint32_t current_game_state = g::record + g::current_game_state;
} // namespace globals
static_assert(globals::replay == 0x80025D76u && globals::paused == 0x80025D8Cu && globals::cars == 0x80025D88u);
static_assert(globals::player_word == 0x80025D84u && globals::battle_wins == 0x8002CD54u &&
              globals::battle_non_wins == 0x8002CD64u && globals::options == 0x8002CD74u);

constexpr int32_t battle_game_state = 6;
constexpr int32_t first_arena = 17;
constexpr int32_t arena_count = 9;

/// The engine modules it calls through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t view_channels = slot_word(1);     // CHAN: each view's rectangle
constexpr uint32_t controller = slot_word(4);        // CONT
constexpr uint32_t display_objects = slot_word(5);   // DOBJ
constexpr uint32_t float_matrices = slot_word(9);    // FMTX
constexpr uint32_t font = slot_word(10);             // FONT
constexpr uint32_t vectors = slot_word(11);          // FVEC
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t models = slot_word(14);           // MODL
constexpr uint32_t sprites = slot_word(15);          // SPRT
constexpr uint32_t strings = slot_word(16);          // STRG
constexpr uint32_t textures = slot_word(18);         // TEXT
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t geometry = slot_word(23);         // GEOM
constexpr uint32_t frame_vertices = slot_word(24);   // DGEO
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t dynamics = slot_word(31);         // udyn
constexpr uint32_t gui_toolkit = slot_word(35);      // ugui
constexpr uint32_t collision = slot_word(37);        // isct
constexpr uint32_t particle_effects = slot_word(38); // UPFX
constexpr uint32_t developer_menu = slot_word(39);   // ggui
constexpr uint32_t sound_manager = slot_word(40);    // sndm
constexpr uint32_t camera = slot_word(41);           // camm
constexpr uint32_t utility = slot_word(42);          // misc
constexpr uint32_t scene = slot_word(43);           // scen: its export 11 is the current scene's record
constexpr uint32_t screen_layout = slot_word(44);    // scrn
constexpr uint32_t replay = slot_word(46);           // rply, 0x80025C90: the running update's pause request
constexpr uint32_t debris = slot_word(52);           // piec
constexpr uint32_t car_audio = slot_word(59);        // caud
constexpr uint32_t explosions = slot_word(62);       // expl
constexpr uint32_t battle = slot_word(64);           // batl, 0x80025CD8
constexpr uint32_t power_up_markers = slot_word(65); // pwup, 0x80025CDC
constexpr uint32_t letter_markers = slot_word(66);   // lttr, 0x80025CE0
constexpr uint32_t weapon_objects = slot_word(67);   // 0x80025CE4
constexpr uint32_t rumble = slot_word(68);           // rumb
} // namespace slot_words
static_assert(slot_words::battle == 0x80025CD8u && slot_words::weapon_objects == 0x80025CE4u &&
              slot_words::replay == 0x80025C90u);

/// LetterSet (at BattleState + battle_state::letters) and its BattleLetter records.
namespace letter_set {
constexpr uint32_t records = 0x000;      // BattleLetter[30]
constexpr uint32_t record_count = 30;
constexpr uint32_t target = 0x348;       // s32: kinds, also the score needed to finish
constexpr uint32_t in_use = 0x34C;       // s32: only the first N records are managed
constexpr uint32_t waiting = 0x350;      // s32: counted, read by nobody
constexpr uint32_t respawn_delay = 0x354; // f32 seconds
constexpr uint32_t on_field = 0x358;     // s32
constexpr uint32_t field_limit = 0x35C;  // s32: most letters on the field at once
constexpr uint32_t kind_period = 0x360;  // f32 seconds between kind changes on the field
constexpr uint32_t last_taken_point = 0x364; // s32: the next spawn never takes it
constexpr uint32_t bytes = 0x368;
} // namespace letter_set
static_assert(battle_state::letters + letter_set::bytes == battle_state::boxes);
namespace letter {
constexpr uint32_t bytes = 28;
constexpr uint32_t kind = 0x00;        // s32 0..target-1
constexpr uint32_t state = 0x04;       // s32: letter_state
constexpr uint32_t spawn_point = 0x08; // s32: index into spawn list 0 while on the field, else 0
constexpr uint32_t timer = 0x0C;       // f32: to the next spawn while waiting, to the next kind on the field
constexpr uint32_t display_object = 0x10; // s32
constexpr uint32_t sound = 0x14;       // SoundHandle: the pick-up sound
} // namespace letter
static_assert(letter::bytes * letter_set::record_count == letter_set::target);
namespace letter_state {
constexpr int32_t waiting = 0, on_field = 1, held = 2;
}
constexpr uint32_t letter_colours = 0x9C80; // f32[6][3]: red, green, blue of each letter kind

// Weapon boxes: the BoxSet and its records, their module data, and what the box and shot debris bursts read.
namespace box_set {
constexpr uint32_t records = 20;
constexpr uint32_t boxes = 0x000;             // WeaponBox[20]
constexpr uint32_t in_use = 0x320;            // s32: only the first N records are managed
constexpr uint32_t free_boxes = 0x324;        // s32: counted, never tested
constexpr uint32_t respawn_delay = 0x328;     // f32 seconds
constexpr uint32_t on_ground = 0x32C;         // s32
constexpr uint32_t ground_limit = 0x330;      // s32: most boxes on the ground at once
constexpr uint32_t variant_period = 0x334;    // f32 seconds: an instant box's variant step on the ground
constexpr uint32_t last_picked_point = 0x338; // s32: left out of the next placement
constexpr uint32_t bytes = 0x33C;
} // namespace box_set
static_assert(battle_state::boxes + box_set::bytes == battle_state::shots);

/// WeaponBox (40 bytes).
namespace weapon_box {
constexpr uint32_t bytes = 40;
constexpr uint32_t kind = 0x00;    // s32 0..6, the weapon
constexpr uint32_t state = 0x04;   // s32: box_state
constexpr uint32_t point = 0x08;   // s32: index into spawn list 1 while on the ground, else 0
constexpr uint32_t timer = 0x0C;   // f32: free, until it may be placed; on the ground, until the next variant step
constexpr uint32_t variant = 0x10; // s32: an instant box's, 0 or 2 (its model and energy)
constexpr uint32_t object = 0x14;  // display object, made at the start
constexpr uint32_t pickup_sound = 0x18; // SoundHandle
constexpr uint32_t cue_sound = 0x20;    // SoundHandle: the instant box's cue
} // namespace weapon_box
static_assert(weapon_box::bytes * box_set::records == box_set::in_use);

namespace box_state {
constexpr int32_t free = 0, on_ground = 1, held = 2;
}
namespace box_kind {
constexpr int32_t count = 7;
constexpr int32_t instant = 3; // acts at once when picked up
constexpr int32_t loud = 5;    // picked up with its own sound and volume
constexpr int32_t single = 6;  // never drawn while one lies on the ground
} // namespace box_kind

/// The boxes' tables of the module data.
namespace box_data {
constexpr uint32_t pickup_volume = 0x9C5C;       // f32: the pickup sound's volume scale, every kind but 5
constexpr uint32_t loud_pickup_volume = 0x9C60;  // f32: kind 5's
constexpr uint32_t box_models = 0x9ED4;          // u32[7]: QZMD by kind
constexpr uint32_t shot_models = 0x9EF8;         // u32[3]: QZMD by shot kind
constexpr uint32_t instant_box_models = 0x9F58;  // u32[3]: QZMD by variant (0 and 2 used)
} // namespace box_data

/// The ShotSet (at BattleState + battle_state::shots): 20 BattleShot records, mines and flying shots.
namespace shot_set {
constexpr uint32_t records = 20;
constexpr uint32_t bytes = records * 60;
} // namespace shot_set
static_assert(state::battle + battle_state::shots == 0xBE04 && state::battle + battle_state::shots + shot_set::bytes == 0xC2B4);

/// BattleShot (60 bytes).
namespace shot {
constexpr uint32_t bytes = 60;
constexpr uint32_t kind = 0x00;     // s32: shot_kind
constexpr uint32_t state = 0x04;    // s32: shot_state
constexpr uint32_t life = 0x08;     // f32 seconds left
constexpr uint32_t owner = 0x0C;    // BattlePlayer that fired it
constexpr uint32_t target = 0x10;   // BattlePlayer a homing shot chases, 0 none
constexpr uint32_t object = 0x14;   // display object, kept the whole battle
constexpr uint32_t position = 0x18; // f32[3] at the start of the frame
constexpr uint32_t effect = 0x28;   // s32 particle effect handle, -1 none
constexpr uint32_t sound = 0x2C;    // SoundHandle: launch and explosion
constexpr uint32_t cue_sound = 0x34; // SoundHandle: the knock-out cue
} // namespace shot
static_assert(shot::bytes * shot_set::records == shot_set::bytes);
namespace shot_kind {
constexpr int32_t mine = 0, homing = 1, straight = 2;
}
namespace shot_state {
constexpr int32_t free = 0, live = 1;
}
/// The shots' tables of the module data (their models are box_data::shot_models).
namespace shot_data {
constexpr uint32_t colours = 0x9D28;                // f32[3][3]: red, green, blue by shot kind
constexpr uint32_t homing_launch_volume = 0x9C6C;   // f32
constexpr uint32_t straight_launch_volume = 0x9C74; // f32
} // namespace shot_data

/// A QZMD model's debris record (the word at model_debris::record of the model's data), as the bursts read it.
namespace model_debris {
constexpr uint32_t record = 0x20;           // in the model's data: the record's address, 0 none
constexpr uint32_t velocity_factor = 0x08;  // f32: times the car's velocity
constexpr uint32_t lift = 0x0C;             // f32: added to the base velocity's third component
constexpr uint32_t first = 0x10;            // f32: the first burst value, plus
constexpr uint32_t first_per_speed = 0x14;  // f32: this times the car's speed
constexpr uint32_t second = 0x18;           // f32: the second burst value, plus
constexpr uint32_t second_per_speed = 0x1C; // f32: this times the car's speed
constexpr uint32_t life = 0x20;             // f32: the burst's key 3
constexpr uint32_t piece_model = 0x2C;      // s32: QZMD of the pieces, -1 none
constexpr uint32_t after_model = 0x30;      // s32: what the object shows afterwards, -1 hides it
} // namespace model_debris

// The player update's module data: view-effect values and the instant box's energy.
namespace state {
constexpr uint32_t zoom_restore_factor = 0x9C18;  // f32: camera value 9 times this when a zoom ends
constexpr uint32_t whiteout_tint_amount = 0x9C38; // f32: the camera tint amount of a whiteout
constexpr uint32_t instant_box_energy = 0x9EA4;   // f32[3]: energy change by instant-box variant
} // namespace state

// Energy and knock-outs: the module data and main-data word they read.
namespace energy_data {
constexpr uint32_t attribute_search_radius = 0x9C14; // f32: the car attribute entries' bound, passed as a double
/// s32 0x80025D6C, the game's running clock: the time of the history entry a knock-out puts back.
constexpr uint32_t car_reset_word = main_segment::game_globals::record + main_segment::game_globals::game_clock;
} // namespace energy_data
static_assert(energy_data::car_reset_word == 0x80025D6Cu);

// The mine's module data: its explosion volume scales.
namespace mine_data {
constexpr uint32_t expiry_volume = 0x9C64;  // f32: when its life runs out
constexpr uint32_t contact_volume = 0x9C68; // f32: when a car sets it off
} // namespace mine_data

// The flying shots' module data.
namespace flying_data {
constexpr uint32_t homing_explosion_volume = 0x9C70;   // f32: times the effect volume
constexpr uint32_t straight_explosion_volume = 0x9C78; // f32: times the effect volume
constexpr uint32_t keep_angle = 0x9C7C;                // f32 radians: widest angle at which a homing shot keeps its target
} // namespace flying_data

// The HUD icons, the cue sounds and the tuning window: their module data.
namespace hud_data {
constexpr uint32_t uses_format = 0x9B64;     // text: the uses left of a held weapon, one integer
constexpr uint32_t weapon_textures = 0x9F1C; // u32[7]: QZTX icon by weapon kind
constexpr uint32_t letter_textures = 0x9F40; // u32[6]: QZTX icon by letter kind
} // namespace hud_data
namespace cue_data {
constexpr uint32_t start_volumes = 0x9BF4;  // f32[4]: cues 162..165
constexpr uint32_t result_volumes = 0x9C04; // f32[4]: cues 161, 178, 179, 180
constexpr uint32_t window_title = 0x9B68;   // text
constexpr uint32_t group_title = 0x9B70;    // text
/// Labels of the nine value items, in the window's order.
constexpr uint32_t item_labels[] = {0x9B78, 0x9B80, 0x9B8C, 0x9B98, 0x9BA4, 0x9BB0, 0x9BBC, 0x9BC8, 0x9BD4};
} // namespace cue_data

// The result panels' number formats.
namespace result_data {
constexpr uint32_t shadow_formats = 0x9B54; // two texts, 4 bytes apart: the numbers' shadows
constexpr uint32_t number_formats = 0x9B5C; // two texts, 4 bytes apart: the numbers
} // namespace result_data

} // namespace game::battle::battle
