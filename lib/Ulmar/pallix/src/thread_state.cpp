/*
 * Gives each host thread its own context stack, starting with one zeroed entry.
 */
#include "pallix/thread_state.h"

namespace pallix {

std::vector<trelic_context>& saved_context_stack() {
    thread_local std::vector<trelic_context> stack(1, trelic_context{});
    return stack;
}

} // namespace pallix
