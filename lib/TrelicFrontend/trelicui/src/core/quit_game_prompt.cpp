/*
 * Opens a choice prompt whose confirm runs trelic::quit(); cancel holds the initial focus and,
 * with no action, only hides the prompt.
 */
#include "trelic/runtime_start.h"
#include "trelicui/prompt_overlay.h"

namespace trelicui {

void open_quit_game_prompt() {
    open_choice_prompt("Are you sure you want to quit?", "Any progress since your last save will be lost.", "Quit",
                       "Cancel", [] { trelic::quit(); }, {}, ButtonStyle::Danger, ButtonStyle::Elevated, true);
}

} // namespace trelicui
