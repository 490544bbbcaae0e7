#pragma once
// The player of the controls run: while the game polls its controllers, two virtual
// pads are plugged in and the settings' controls tab is used as a user would. The
// players are assigned through the assign-players modal (each pad joins by a button
// press), player 2's binding of A is recorded from a press of Y on its pad, and a
// template is saved; then the tab is closed and the pads are pressed again for the
// game's poll. UI steps run on the UI thread, at the start of a UI frame, through the
// renderer's draw hook; every step waits on what the run shows, never on a fixed
// time. What the player saw goes to the run's trace.
#include <array>
#include <cstdint>
#include <filesystem>

namespace boot_e2e {

/// The file the player copies controls.json to, in the run's folder: written by the
/// controls tab once opened and closed, before the pads are plugged in and anything edited.
inline constexpr const char* controls_before_file_name = "controls_before.json";

/// The UI frames the player watches the edited page through while nothing happens.
inline constexpr int idle_frame_count = 100;

/// Starts the player's thread; once, before the program runs. `folder` is the run's.
void start_controls_play(const std::filesystem::path& folder);

/// Waits a little for the player's last step and notes in the trace when it never came.
void finish_controls_play();

/// Whether the player has made its last step: the game may end its session.
bool is_controls_play_finished();

/// The game's controller poll, from the stand-in game module: the four ports' buttons
/// as the game read them (0 for a port without input).
void note_pad_poll(const std::array<uint16_t, 4>& buttons);

} // namespace boot_e2e
