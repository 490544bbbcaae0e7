#pragma once
// The opening of every translated function body (declared with TRELIC_FUNC): the
// locals that the translated instructions use, then the pre-emption point.
#include "pallix/scheduling.h"
#include "qev/preemption_check.h"
#include "trelic/abi.h"

#define TRANSLATED_FUNCTION_PROLOGUE                             \
    [[maybe_unused]] uint64_t hi = 0, lo = 0, result = 0;        \
    [[maybe_unused]] int c1cs = 0;                               \
    if (::qev::should_preempt(rdram)) {                          \
        ::pallix::yield_for_preemption(rdram);                   \
    }
