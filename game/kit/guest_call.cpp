/*
 * Ends the process when a call's arguments would exceed max_words.
 */
#include "game/kit/guest_call.h"

#include "pallix/errors.h"

namespace game::kit {

void GuestCall::too_many_arguments() {
    PALLIX_FATAL("A guest call has more arguments than its builder holds.");
}

} // namespace game::kit
