#pragma once
// vict, the victory ceremony after a won championship: the player's car shown twice on
// a turning platform under a fixed camera, a character playing its animation, the
// fanfare and the announcement; once the animation has run and the player confirms,
// the picture fades to black and the next game state is asked for. The difficulty picks
// the staging record (camera and animation), the sounds and the next state. It acquires
// the car module by tag and finds the rest through their words of the main data's
// module slot table.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

#define VICTORY_CEREMONY_ROUTINES(routine)                                   \
    routine(vict_entry, 0x000u)                    /* func_vict_00400000 */ \
        routine(vict_shutdown, 0x330u)             /* func_vict_00400330 */ \
        routine(vict_update, 0x3B8u)               /* func_vict_004003B8 */ \
        routine(vict_drawFade, 0x494u)             /* func_vict_00400494 */ \
        routine(vict_spinCar, 0x5F8u)              /* func_vict_004005F8 */ \
        routine(vict_animateCharacter, 0x7C4u)     /* func_vict_004007C4 */ \
        routine(vict_placeCamera, 0x84Cu)          /* func_vict_0040084C */ \
        routine(vict_buildDebugMenu, 0x970u)       /* func_vict_00400970 */ \
        routine(vict_playDifficultySounds, 0xD28u) /* func_vict_00400D28 */
KIT_DECLARE_ROUTINES(VICTORY_CEREMONY_ROUTINES)

namespace game::tracks::victory_ceremony {

KIT_MODULE_ROUTINES(routines, VICTORY_CEREMONY_ROUTINES)
constexpr uint32_t code_bytes = 0x10A0; // its data starts here

extern const kit::GuestModule module;
extern const kit::ModuleNeighbours neighbours;

/// Export slots: the shutdown, the per-frame ceremony and the fade drawn over the scene.
#define VICTORY_CEREMONY_EXPORTS(slot) \
    slot(shutdown, vict_shutdown) slot(update, vict_update) slot(draw_fade, vict_drawFade)
KIT_MODULE_EXPORTS(VICTORY_CEREMONY_EXPORTS)

/// The module's cells: its image's labels, limits, tables and ceremony words, then its state.
namespace state {
constexpr uint32_t window_label = 0x10A0;      // text: the developer window
constexpr uint32_t camera_page_label = 0x10A8; // text: the staging camera's page
constexpr uint32_t camera_item_labels = 0x10AC; // 7 texts of 8 bytes: roll, pitch, yaw, distance, x, y, z
constexpr uint32_t motion_page_label = 0x10E4; // text: the page of the two speeds
constexpr uint32_t turn_rate_label = 0x10EC;   // text
constexpr uint32_t animation_speed_label = 0x10F4; // text
constexpr uint32_t label_bytes = 8;
constexpr uint32_t angle_upper_bound = 0x10FC; // f32: the platform angle is kept at or below it
constexpr uint32_t wrap_step_down = 0x1100;    // f32: taken off while above the upper bound
constexpr uint32_t wrap_step_up = 0x1104;      // f32: added while below the lower bound
constexpr uint32_t angle_lower_bound = 0x1108; // f32
constexpr uint32_t second_car_tilt = 0x1118;   // f32: turn about y between the two cars
constexpr uint32_t roll_maximum = 0x111C;      // f32: the menu's ranges of the staging camera
constexpr uint32_t pitch_maximum = 0x1120;
constexpr uint32_t yaw_maximum = 0x1124;
constexpr uint32_t fanfare_volumes = 0x1128;   // f32[4]: the looping fanfare's factor per difficulty
constexpr uint32_t scenes = 0x1140;            // staging record per difficulty 0..3
constexpr uint32_t character_models = 0x11D0;  // s32[3]: 'QZMD' of the character, by the settings' choice
constexpr uint32_t turn_rate = 0x11DC;         // f32: the platform's angle units per second
constexpr uint32_t confirmed = 0x11E0;         // s32: set when the player confirms; starts the fade
constexpr uint32_t sound_triggers = 0x11E4;    // s32[4]: non-zero while a difficulty's sounds are to start
constexpr uint32_t frames_counted = 0x11F4;    // s32: frames before the environment switch
constexpr uint32_t fade = 0x11F8;              // f32: 0..1
constexpr uint32_t image_end = 0x1218;
constexpr uint32_t camera = 0x1218;            // u32: the ceremony camera
constexpr uint32_t cars = 0x121C;              // u32[2]: the two car records
constexpr uint32_t platform = 0x1224;          // u32: the platform's display object
constexpr uint32_t character = 0x1228;         // u32: the character's display object
constexpr uint32_t platform_angle = 0x122C;    // f32
constexpr uint32_t phase = 0x1230;             // f32: the character's animation, 0..1
constexpr uint32_t car_module = 0x1234;        // u32: cara's export table
constexpr uint32_t scene = 0x1238;             // u32: the current staging record
constexpr uint32_t announcement = 0x1240;      // sound handle (8 bytes)
constexpr uint32_t fanfare = 0x1248;           // sound handle (8 bytes)
constexpr uint32_t delayed_emitters = 0x1250;  // u8[2]: the two delayed one-shots of difficulty 3
constexpr uint32_t data_end = 0x1258;
} // namespace state

/// A staging record (36 bytes): the camera and the character's animation of a difficulty.
namespace scene {
constexpr uint32_t animation = 0x00;       // s32: 'QZAN' id
constexpr uint32_t animation_speed = 0x04; // f32: phase units per second
constexpr uint32_t z_turn = 0x08;          // f32: the camera's turn about z, radians
constexpr uint32_t x_turn = 0x0C;          // f32: the camera's turn about x, applied negated
constexpr uint32_t y_turn = 0x10;          // f32: the camera's turn about y
constexpr uint32_t distance = 0x14;        // f32: from the target
constexpr uint32_t target = 0x18;          // 3 f32
constexpr uint32_t bytes = 36;
} // namespace scene
constexpr uint32_t difficulty_count = 4;

/// The fields of the game's settings record it reads and writes (offsets from game_globals::record).
namespace settings {
namespace g = main_segment::game_globals;
constexpr uint32_t next_game_state = g::record + g::next_game_state; // s32
constexpr uint32_t next_state_argument = g::record + 0x0C;           // s32: read by the next state's set-up
constexpr uint32_t frame_time = g::record + g::frame_time;           // f32
constexpr uint32_t car_option_b = g::record + 0x138;                 // s16: the car's key 8
constexpr uint32_t car_option_a = g::record + 0x13A;                 // s16: the car's key 9
constexpr uint32_t character_choice = g::record + 0x174;             // s32: indexes the character models
constexpr uint32_t difficulty = g::record + 0x180;                   // s32: 0..3
} // namespace settings
/// s32 in main data: how far the player has come; it picks the announcement.
constexpr uint32_t progress_level = main_segment::progress::unlockLevelC;

/// What the ceremony shows and asks for.
constexpr uint32_t platform_model = 375;          // 'QZMD'
constexpr uint32_t car_matrix_key = 15;           // cara's key of a matrix
constexpr uint32_t car_option_a_key = 9;
constexpr uint32_t car_option_b_key = 8;
constexpr uint32_t environment_switch_key = 13;   // qzEnvSetParams' on/off word
constexpr uint32_t counted_frames = 2;            // frames before the environment switch is sent
constexpr uint32_t confirm_buttons = 0x9000;      // A or START
constexpr float fade_rate = 0.5f;                 // of the whole fade a second
constexpr int32_t quit_state = 14;                // after a ceremony of difficulty 0 or 1
constexpr int32_t harder_state = 4;               // after a harder one, with the argument below
constexpr int32_t harder_state_argument = 2;
constexpr int32_t harder_difficulty = 2;

/// The sounds: the fanfare (the hardest difficulty's own), the announcements, the two
/// delayed one-shots of the hardest.
constexpr uint32_t fanfare_sound = 0xF1;
constexpr uint32_t hardest_fanfare_sound = 0xF2;
constexpr uint32_t hardest_difficulty = 3;
constexpr uint32_t hardest_announcement = 0xA1;
constexpr uint32_t sound_priority = 0x7FFF;
constexpr float announcement_pitch = 0.5f;
constexpr uint32_t first_delayed_sound = 0xD0;
constexpr uint32_t first_delay_us = 3650000;
constexpr uint32_t second_delayed_sound = 0xF9;
constexpr uint32_t second_delay_us = 5370000;
/// The announcement of difficulties 0..2 and the progress level it needs.
struct Announcement {
    uint32_t sound;
    int32_t progress;
};
constexpr Announcement announcements[] = {{0xDD, 2}, {0xDC, 3}, {0xDE, 4}};

/// The fade's drawing: the render-state bits it sets and clears, the rectangle it covers.
constexpr uint32_t fade_state_set = 0x04820FFFu;
constexpr uint32_t fade_state_clear = 0x9B7C0000u;
constexpr uint32_t no_texture = 0xFFF;
constexpr int32_t fade_x0 = 22, fade_x1 = 297, fade_y0 = 16, fade_y1 = 223;
constexpr float fade_u0 = 0.0f, fade_u1 = 2.0f, fade_v0 = 0.0f, fade_v1 = 2.0f;

/// The developer menu: its float items and their ranges.
constexpr uint32_t float_item = 0x11;
constexpr float distance_maximum = 15.0f;
constexpr float target_range = 10.0f;
constexpr float turn_rate_range = 5.0f;
constexpr float animation_speed_maximum = 3.0f;

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5);  // DOBJ
constexpr uint32_t emitters = slot_word(7);         // EMIT
constexpr uint32_t environment = slot_word(8);      // UENV
constexpr uint32_t float_matrices = slot_word(9);   // FMTX
constexpr uint32_t joint_animation = slot_word(19); // JANM
constexpr uint32_t geometry = slot_word(23);        // GEOM
constexpr uint32_t render_state = slot_word(27);    // STAT
constexpr uint32_t gui_toolkit = slot_word(35);     // ugui
constexpr uint32_t developer_menu = slot_word(39);  // ggui
constexpr uint32_t sound_manager = slot_word(40);   // sndm
constexpr uint32_t camera = slot_word(41);          // camm
constexpr uint32_t utility = slot_word(42);         // misc
constexpr uint32_t screen_layout = slot_word(44);   // scrn
constexpr uint32_t replay = slot_word(46);          // rply
} // namespace slot_words

} // namespace game::tracks::victory_ceremony
