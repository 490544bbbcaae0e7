#pragma once
// Observers of the attract run in a whole-program run with the selection pages' pad: the
// game states entered, the attract intro's frames and the attract demo's race. Each one goes
// on into the game's own routine; the demo's leave files in the run's folder for the parent
// to wait on.
#include <filesystem>

#include <trelic/abi.h>

namespace boot_e2e {

/// The observer that takes the place of the translated routine `routine` in such a run, or
/// null when the routine is not observed.
trelic_func_t* attract_observer(trelic_func_t* routine);
/// Before the program runs: the run's folder, where the observers leave their files, and
/// whether the front end has shown its intro sequence before (ProgramRun::intro_sequence_seen).
void set_attract_run(const std::filesystem::path& folder, bool intro_sequence_seen);

/// The file the run leaves once the attract demo's clock has passed `seconds` (whole seconds,
/// 0 for its first frame), in the state's first entry.
std::filesystem::path demo_clock_file(const std::filesystem::path& folder, int seconds);
/// The file the run leaves once the attract demo has asked for the next game state, in the
/// state's first entry.
std::filesystem::path demo_ended_file(const std::filesystem::path& folder);
/// The file the run leaves once the game has entered `game_state` for the `entry`th time (from 1).
std::filesystem::path state_entered_file(const std::filesystem::path& folder, int game_state, int entry);

} // namespace boot_e2e
