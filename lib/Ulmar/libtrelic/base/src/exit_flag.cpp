/*
 * One process-wide flag that starts false and, once set here, is never cleared.
 */
#include "trelic/exit_flag.h"

#include <atomic>

namespace trelic {

namespace {
std::atomic<bool> exit_requested{false};
}

bool is_exit_requested() {
    return exit_requested.load(std::memory_order_seq_cst);
}

void request_exit() {
    exit_requested.store(true, std::memory_order_seq_cst);
}

} // namespace trelic
