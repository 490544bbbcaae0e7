#pragma once
// The controls page's step after an edit of profiles, templates or device-type names:
// keep controls.json in step with the profiles in memory and say how it went.
#include <string>

namespace trelicui {

/// Writes the profiles to the configuration folder's "controls.json". Empty when written;
/// otherwise the line that says why not (trelicinput::not_saved_text), also logged. The
/// profiles in memory keep the change either way, for the next save to carry.
std::string save_controls_file();

/// For a change the input library made (`changed`), saves controls.json and returns
/// `message`, or, when the write failed, the text that the change is kept in memory only
/// (the reason is logged); for a refused change nothing is written and the no-change text
/// is returned. The page shows the result as its status.
std::string save_controls_after_edit(bool changed, const std::string& message);

} // namespace trelicui
