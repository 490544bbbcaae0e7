#pragma once
// demo, the attract race and the credits: the game state in which computer drivers race
// on the current track behind a camera, with a blinking prompt, until the time limit runs
// out or A or START is pressed; in state 4 the same race runs behind a panel over which
// the credit lines scroll, and when the last line has left the panel the picture fades
// and the game goes back to the start state. It registers its own developer-menu page.
#include <cstdint>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define ATTRACT_DEMO_ROUTINES(routine)                         \
    routine(demo_init, 0x0000u)                 /* chosen */   \
        routine(demo_numberCars, 0x0200u)       /* chosen */   \
        routine(demo_shutdown, 0x0240u)         /* chosen */   \
        routine(demo_update, 0x0290u)           /* func_demo_00400290 */ \
        routine(demo_draw, 0x0600u)             /* chosen */ \
        routine(demo_drawCredits, 0x0700u)      /* chosen */ \
        routine(demo_drawCreditsPanel, 0x0B00u) /* chosen */ \
        routine(demo_buildStateMenu, 0x0C00u)   /* chosen */
KIT_DECLARE_ROUTINES(ATTRACT_DEMO_ROUTINES)

namespace game::race::attract_demo {

KIT_MODULE_ROUTINES(routines, ATTRACT_DEMO_ROUTINES)
constexpr uint32_t code_bytes = 0x1DCC;

extern const kit::GuestModule module;

/// The module's cells: the texts, lines and limits of its image, then its state.
namespace state {
constexpr uint32_t menu_title = 0x1DCC;        // text: the state menu's page
constexpr uint32_t menu_label = 0x1DD4;        // text: its sub-menu
constexpr uint32_t time_limit_label = 0x1DDC;  // text
constexpr uint32_t second_time_label = 0x1DE8; // text
constexpr uint32_t credit_lines = 0x1DF0;      // u32[138]: the lines' texts in scrolling order
constexpr uint32_t last_credit_line = 0x2014;
constexpr uint32_t credit_words = 0x2018;  // u32[3][44]: headings and spacers by language
constexpr uint32_t prompts = 0x2228;       // u32[3]: the prompt by language
constexpr uint32_t second_time = 0x2234;   // f32: the state menu's second field
constexpr uint32_t time_limit = 0x2238;    // f32: seconds the attract race lasts
constexpr uint32_t music_pending = 0x223C; // s32: the credits' song is still to start
constexpr uint32_t credits_ended = 0x2240; // s32: the last line has passed the panel
constexpr uint32_t blink_timer = 0x2244;   // f32: the prompt shows while above 0
constexpr uint32_t fade = 0x2248;          // f32: the credits' fade, 0 to 1
constexpr uint32_t data_end = 0x2250;
constexpr uint32_t camera = 0x2268;          // u32: the race's camera
constexpr uint32_t elapsed = 0x226C;         // f32: seconds in the state
constexpr uint32_t saved_opponents = 0x2270; // s32: the opponent count before the state
constexpr uint32_t car_module = 0x2274;      // u32: cara's export table (looked up)
constexpr uint32_t bss_end = 0x2278;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define ATTRACT_DEMO_EXPORTS(slot, cell)                                                         \
    slot(shutdown, demo_shutdown) slot(update, demo_update) /* () the attract step */ \
        slot(draw, demo_draw)
KIT_MODULE_EXPORTS_WITH_CELLS(ATTRACT_DEMO_EXPORTS)

/// The leader's record the attract step hands the camera, and the camera words it sets.
namespace leader {
constexpr uint32_t node = 0x04;
constexpr uint32_t car = 0x14;
} // namespace leader
namespace camera_record {
constexpr uint32_t target = 0x1E8;
constexpr uint32_t mode = 0x1EC;
} // namespace camera_record

constexpr uint32_t credit_line_count = 138;
constexpr uint32_t credit_word_count = 44;
constexpr uint32_t language_count = 3;

/// The game states it tells apart: the credits, and the state it goes back to.
constexpr int32_t credits_state = 4;
constexpr int32_t start_state = main_segment::first_game_state;

/// The opponents raced: one fewer on the track that has less room.
constexpr int32_t narrow_track = 10;
constexpr int32_t narrow_track_opponents = 6;
constexpr int32_t opponents = 7;
/// The value of the game globals' word +0x180 while the state runs.
constexpr int32_t demo_flag_value = 3;

/// The font of the prompt and the credits, and the prompt's place and colour.
constexpr uint32_t font_asset = 1;
constexpr int32_t prompt_centre_x = 160;
constexpr int32_t prompt_y = 25;
constexpr uint32_t prompt_colour[] = {245, 216, 25, 255};
constexpr float blink_half_period = 0.5f;

/// The credits: the lines rise at `scroll_speed` pixels a second from `scroll_start`, are
/// drawn from the panel's bottom (`lines_bottom`) and vanish at its top (`lines_top`).
constexpr float scroll_speed = 15.0f;
constexpr float scroll_start = 20.0f;
constexpr int32_t lines_bottom = 46;
constexpr int32_t lines_top = 193;
constexpr int32_t line_gap = 4;
constexpr float fade_rate = 0.5f; // of the fade a second, once the last line is gone
constexpr uint32_t credits_song = 10;

/// How each kind of credit line is drawn, by its first character.
struct LineStyle {
    char mark;
    int32_t x;
    uint8_t red, green, blue;
    int32_t step; // extra step of y before the line
};
constexpr LineStyle heading_line{'_', 45, 245, 216, 25, -10};
constexpr LineStyle star_line{'*', 35, 0, 228, 255, -30};
constexpr LineStyle spacer_line{'~', 60, 255, 255, 255, -3};
constexpr LineStyle plain_line{0, 60, 255, 255, 255, -3};

/// The credits' panel: its render state, its rectangle and texture span.
constexpr uint32_t panel_set_flags = 0x04820FFFu;
constexpr uint32_t panel_clear_flags = 0x9B7C0000u;
constexpr uint32_t panel_texture = 4095;
constexpr int32_t panel_rect[] = {22, 297, 16, 223}; // x0, x1, y0, y1
constexpr float panel_texture_span = 2.0f;

/// The camera's settings: its view layout in each state and the tags it is given.
constexpr uint32_t credits_layout = 6;
constexpr uint32_t race_layout = 1;
constexpr uint32_t camera_settings[] = {12, 0, 15, 1, 16, 1, 17, 0, 0};

/// The state menu's fields: float fields up to 500 seconds.
constexpr uint32_t float_field = 17;
constexpr float field_max = 500.0f;

/// The car module lists at most this many cars.
constexpr uint32_t listed_cars_capacity = 8;
/// The car word the race numbers 1, 2, 3, 1, ... in list order.
constexpr uint32_t car_number_word = 0x408;
constexpr uint32_t car_numbers = 3;

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t music_player = slot_word(3);    // MIDI
constexpr uint32_t font = slot_word(10);           // FONT
constexpr uint32_t geometry = slot_word(23);       // GEOM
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
constexpr uint32_t drivers = slot_word(53);        // aimd, loaded here when the scene races drivers
} // namespace slot_words

/// The main data's words of the attract race.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t next_game_state = g::record + g::next_game_state;           // s32
constexpr uint32_t music_level = engine::sound_manager::settings::music_level; // s32
constexpr uint32_t opponent_count = g::record + g::opponent_count;             // s32
constexpr uint32_t current_track = g::record + g::current_track;               // s32
constexpr uint32_t frame_time = g::record + g::frame_time;                     // f32
constexpr uint32_t dynamics_world = g::record + g::dynamics_world;             // u32
constexpr uint32_t current_game_state = g::record + g::current_game_state;     // s32
constexpr uint32_t language = g::record + 0x174;                               // s32: 0..2
constexpr uint32_t demo_flag = g::record + 0x180;                              // s32
} // namespace globals

} // namespace game::race::attract_demo
