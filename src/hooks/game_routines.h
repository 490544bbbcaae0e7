#pragma once
// The translated game routines that the port's replacements run. The port names
// none of the game's symbols: the program's binding hands each routine over before
// the game starts (a replacement's table entry says which routine it displaces, and
// the binding hands over the game's function that stood at that address).
#include <cstddef>
#include <cstdint>

#include "trelic/abi.h"

namespace qev {

enum class GameRoutine : uint8_t {
    /// Main segment (game::main_segment::qzDoModuleRelocs_address): qzDoModuleRelocs, applies the relocations of a
    /// module just loaded (a0 = load address, a1 = module header).
    module_relocs,
    /// Module GMGR (game::engine::graphics_manager::qzGfxGetFrameTime_image_offset): qzGfxGetFrameTime, the last frame's duration in seconds, in f0.
    frame_time,
    /// Module GMGR: qzGfxGetScreenWidth and qzGfxGetScreenHeight, the current screen
    /// width and height in v0 (320 x 240 in the standard mode).
    screen_width,
    screen_height,
};
inline constexpr size_t game_routine_count = 4;

/// The routine's name in the game, for reports.
const char* game_routine_name(GameRoutine routine);

/// Hands the port the game's function for `routine` (null takes it back).
void hand_over_game_routine(GameRoutine routine, trelic_func_t* function);

/// Runs the handed-over routine with the caller's registers, as a direct call of the
/// game's code would. Ends the process, naming the routine, when none was handed over.
void run_game_routine(GameRoutine routine, uint8_t* rdram, trelic_context* ctx);

} // namespace qev
