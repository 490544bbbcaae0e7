#pragma once
// The controls page's step after an edit of profiles, templates or device-type names:
// keep controls.json in step with the profiles in memory and say how it went.
#include <string>

namespace trelicui {

/// For a change the input library made (`changed`), writes the profiles to the
/// configuration folder's "controls.json" and returns `message`, or the saving-failed
/// text when the write failed; for a refused change nothing is written and the
/// no-change text is returned. The page shows the result as its status.
std::string save_controls_after_edit(bool changed, const std::string& message);

} // namespace trelicui
