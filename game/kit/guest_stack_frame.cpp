/*
 * Ends the process when a requested temporary does not fit its frame.
 */
#include "game/kit/guest_stack_frame.h"

#include "pallix/errors.h"

namespace game::kit {

void GuestStackFrame::out_of_room() {
    PALLIX_FATAL("A guest stack frame ran out of room for its temporaries.");
}

} // namespace game::kit
