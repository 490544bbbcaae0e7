#pragma once
// The pad of the selection pages' run: a virtual SDL game controller plugged in before the
// program starts, so that the port gives it to player 1 and the game's controller module
// reads it in port 0. The test in the parent scripts it through files in the run's folder:
// it writes pad-<n> (n = 1, 2, ...) holding the names of the buttons to hold from then on
// ("A", "B", "Start", "Up", "Down", "Left", "Right", separated by spaces; empty for none),
// and the pad answers with pad-<n>-done once the game's own controller poll has read
// exactly those buttons in port 0. SDL having the state is not enough: the game may not
// poll for a while (a page's film roll runs without polls), and a release it never read
// would leave the page's latch held, so that the next press were lost. Nothing waits on a fixed
// time: the parent asks for each step when a screenshot shows what it waits for, or when the
// game has left the files the step waits on.
#include <cstdint>
#include <filesystem>
#include <string>

namespace boot_e2e {

/// The file of step `n` in `folder`, and its answer.
std::filesystem::path selection_pad_step(const std::filesystem::path& folder, int n);
std::filesystem::path selection_pad_step_done(const std::filesystem::path& folder, int n);

/// Plugs the pad in (and, when asked, a second one that stays idle, for port 1) and starts its
/// thread; once, before the program runs.
void start_selection_pad(const std::filesystem::path& folder, bool second_pad = false);

/// The game's controller poll, from the game's side: port 0's buttons as the game read them.
void note_selection_pad_poll(uint16_t port0_buttons);

/// Stops the pad's thread; after the program has returned.
void finish_selection_pad();

} // namespace boot_e2e
