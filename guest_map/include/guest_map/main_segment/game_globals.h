#pragma once
// qzGameGlobals, the game-wide record in main data that every module of the game
// reads and writes (and the port's SI duties and cheats with them), and the progress
// words that the results raise and the cheats unlock. Fixed guest addresses.
#include <cstdint>

namespace game::main_segment {

/// A big-endian record inside the zero-initialised data; fields are offsets from `record`.
namespace game_globals {
constexpr uint32_t record = 0x80025CF0u;
constexpr uint32_t next_game_state = 0x008;    // s32: state to switch to after this pass, -1 = none
constexpr uint32_t demo_index = 0x014;         // s32: the attract mode's demo, 0..5
constexpr uint32_t players = 0x024;            // s32: human players, 1..4
constexpr uint32_t opponent_count = 0x028;     // s32: computer-driven cars wanted
constexpr uint32_t top_speed_factor = 0x030;   // f32: scales the cars' top-speed cap
constexpr uint32_t input_scaling = 0x040;      // s32: non-zero scales the steering input
constexpr uint32_t current_track = 0x044;      // s32
constexpr uint32_t gamma = 0x058;              // handed to the graphics manager before the loop
constexpr uint32_t game_clock = 0x07C;         // f32: the game's running clock, seconds
constexpr uint32_t frame_time = 0x080;         // f32: the last frame's clamped duration, seconds, stored once a frame
constexpr uint32_t paused = 0x086;             // s16: set and cleared by the replay module on a pause request
constexpr uint32_t race_phase = 0x088;         // s16
constexpr uint32_t dynamics_world = 0x090;     // u32: the level's rigid-body world, 0 none
constexpr uint32_t cars = 0x098;               // 4 bytes, the first player's first
constexpr uint32_t replay = 0x09C;             // s16: the state plays back the race just run
constexpr uint32_t demo_recording = 0x0A0;     // s32: record the attract demo instead of playing it back
constexpr uint32_t current_game_state = 0x0A4; // s32, -1 before the first state
constexpr uint32_t sun_glare = 0x0A8;          // s32: lens glare on
constexpr uint32_t endless_race = 0x0B4;       // s32: the race does not end on the lap count
constexpr uint32_t perf_display = 0x0BC;       // s32: 1 frame-rate read-out, 2 also the profiler lines
constexpr uint32_t weather_mode = 0x0C8;       // s32: 2 rain, set by the scene's set-up
constexpr uint32_t editor_car_mode = 0x0E0;    // s32: the material editor was asked for through the GUI's car entry
constexpr uint32_t scene_name = 0x0F0;         // u32: the scene's name text, set by the scene's set-up
constexpr uint32_t replay_file = 0x190;        // u32: names the demo file the replay module loads and saves
} // namespace game_globals

/// What the selection screens set for the race to come: two 36-byte presets and two words.
namespace selection {
constexpr uint32_t presets = 0x8002CCB0u;
constexpr uint32_t preset_bytes = 36;
constexpr uint32_t words = 0x8002CD40u;
} // namespace selection

/// Progress (s32 words), and one unlock byte per battle arena and per hidden cheat.
namespace progress {
constexpr uint32_t unlockLevelA = 0x8002CFF0u; // also the number of tracks in the attract cycle
constexpr uint32_t unlockLevelB = 0x8002CFF4u;
constexpr uint32_t unlockLevelC = 0x8002CFF8u;
constexpr uint32_t awardLevel = 0x8002CFFCu;   // also the number of battle arenas available
constexpr uint32_t arena_unlocked = 0x8002D000u;
constexpr uint32_t arena_count = 9;
constexpr uint32_t cheat_unlocked = 0x8002D009u;
constexpr uint32_t cheat_count = 18;
} // namespace progress

} // namespace game::main_segment
