#pragma once
// The launcher's ROM import, off the UI thread: a worker asks for the file through the
// file dialog and imports it, and the UI thread picks the outcome up in its next frame.
// Without a file dialog program the path is asked for in the window's text prompt, and
// the worker imports what was typed. One dialog at a time.
#include <functional>
#include <string>

namespace trelicui::rom_dialog {

struct Outcome {
    /// False when the dialog was cancelled or failed; nothing was imported then.
    bool chosen = false;
    /// trelic::select_rom's result for the chosen file.
    int result = 0;
};

/// Starts the dialog and the import for the game; false, and nothing started, while an
/// earlier dialog has not been delivered.
bool start(std::string game_id, std::function<void(const Outcome&)> on_done);
/// True from start until the outcome has been delivered.
bool is_open();
/// On the UI thread: runs the callback of a finished import, once; nothing otherwise.
void deliver();
/// Forgets the dialog without delivering it. An import under way is waited for; a dialog
/// still open is left to its worker, which ends when the dialog closes and imports nothing;
/// a worker waiting for the window's prompt ends at once.
void abandon();

} // namespace trelicui::rom_dialog
