/*
 * Runs a function on a freshly mapped stack and unmaps that stack once control comes back. The
 * caller's context is saved by the swap, and both ways out, a normal return of the body and an
 * abandon from deep inside it, restore that context and continue just after the swap. A per-thread
 * pointer to the current run links the two sides, and runs may nest. When built with a sanitizer,
 * each switch is announced before and after it happens.
 */
#include "platform/disposable_stack.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>

#include "platform/log.h"
#include "platform/virtual_memory.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_STACK_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define PLATFORM_STACK_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_STACK_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define PLATFORM_STACK_THREAD_SANITIZER 1
#endif

#if defined(PLATFORM_STACK_ADDRESS_SANITIZER)
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(PLATFORM_STACK_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform {

namespace {

// As much as a host thread gets by default; only the pages touched are ever backed.
constexpr size_t usable_bytes = size_t{8} << 20;

struct Run {
    ucontext_t caller;
    ucontext_t on_stack;
    void (*body)(void*);
    void* argument;
    bool abandoned = false;
    // The run this one is nested in, or null; it becomes the innermost again when this one ends.
    Run* outer = nullptr;
    uint8_t* mapping = nullptr;
    size_t mapping_bytes = 0;
    uint8_t* stack_bottom = nullptr;
    // Sanitizer bookkeeping: they must be told when a thread changes stacks.
    void* caller_fake_stack = nullptr;
    const void* caller_stack_bottom = nullptr;
    size_t caller_stack_bytes = 0;
    void* caller_fiber = nullptr;
    void* stack_fiber = nullptr;
};

// A context's entry function gets no pointer here, so the new stack finds its Run through this
// variable. Null means the thread is on its ordinary stack.
thread_local Run* innermost = nullptr;

void before_entering(Run& run) {
#if defined(PLATFORM_STACK_ADDRESS_SANITIZER)
    __sanitizer_start_switch_fiber(&run.caller_fake_stack, run.stack_bottom, usable_bytes);
#endif
#if defined(PLATFORM_STACK_THREAD_SANITIZER)
    run.caller_fiber = __tsan_get_current_fiber();
    run.stack_fiber = __tsan_create_fiber(0);
    __tsan_switch_to_fiber(run.stack_fiber, 0);
#endif
    (void)run;
}

void after_entering(Run& run) {
#if defined(PLATFORM_STACK_ADDRESS_SANITIZER)
    // Also records the bounds of the stack just left, which before_leaving needs to announce the
    // way back.
    __sanitizer_finish_switch_fiber(nullptr, &run.caller_stack_bottom, &run.caller_stack_bytes);
#endif
    (void)run;
}

// The stack is left for good: its sanitizer state goes with it.
void before_leaving(Run& run) {
#if defined(PLATFORM_STACK_ADDRESS_SANITIZER)
    __sanitizer_start_switch_fiber(nullptr, run.caller_stack_bottom, run.caller_stack_bytes);
#endif
#if defined(PLATFORM_STACK_THREAD_SANITIZER)
    __tsan_switch_to_fiber(run.caller_fiber, 0);
#endif
    (void)run;
}

void after_leaving(Run& run) {
#if defined(PLATFORM_STACK_ADDRESS_SANITIZER)
    __sanitizer_finish_switch_fiber(run.caller_fake_stack, nullptr, nullptr);
#endif
#if defined(PLATFORM_STACK_THREAD_SANITIZER)
    // Destroyed only here, back on the caller's stack, because a fiber must not be destroyed while
    // it is running.
    __tsan_destroy_fiber(run.stack_fiber);
#endif
    (void)run;
}

// Restores the context that swapcontext saved, so execution goes on in run_on_disposable_stack
// right after the swap. Frames still on the disposable stack are dropped without being unwound:
// their destructors do not run.
[[noreturn]] void leave(Run& run) {
    before_leaving(run);
    setcontext(&run.caller);
    fatal(1, LogChannel::runtime, "Could not leave a disposable stack");
}

// The first frame on the new stack. noexcept: an exception must not look for
// handlers past the stack's bottom.
void start_on_stack() noexcept {
    Run& run = *innermost;
    after_entering(run);
    run.body(run.argument);
    leave(run);
}

void map_stack(Run& run) {
    // One page below the stack stays inaccessible, so an overflow faults at once.
    const size_t guard_bytes = page_size();
    run.mapping_bytes = usable_bytes + guard_bytes;
    void* mapping = mmap(nullptr, run.mapping_bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED || mprotect(mapping, guard_bytes, PROT_NONE) != 0) {
        fatal(1, LogChannel::runtime, "Could not map a stack of %zu bytes", run.mapping_bytes);
    }
    run.mapping = static_cast<uint8_t*>(mapping);
    // Stacks grow downwards, so the guard takes the lowest page. With 4096-byte pages the mapping
    // is 8388608 + 4096 = 8392704 bytes and the usable part starts 4096 bytes in.
    run.stack_bottom = run.mapping + guard_bytes;
}

} // namespace

bool run_on_disposable_stack(void (*body)(void*), void* argument) {
    Run run;
    run.body = body;
    run.argument = argument;
    run.outer = innermost;
    map_stack(run);

    // makecontext only alters a context that getcontext has filled in, and it reads the stack
    // fields, so they are set in between.
    getcontext(&run.on_stack);
    run.on_stack.uc_stack.ss_sp = run.stack_bottom;
    run.on_stack.uc_stack.ss_size = usable_bytes;
    run.on_stack.uc_link = nullptr; // start_on_stack never returns
    makecontext(&run.on_stack, start_on_stack, 0);

    // Must be set before the swap, since start_on_stack reads it first. The Run itself lives on
    // the caller's stack and so outlasts the disposable one.
    innermost = &run;
    before_entering(run);
    swapcontext(&run.caller, &run.on_stack);
    after_leaving(run);
    innermost = run.outer;

    munmap(run.mapping, run.mapping_bytes);
    return !run.abandoned;
}

void abandon_disposable_stack() {
    Run* run = innermost;
    if (run == nullptr) {
        fatal(1, LogChannel::runtime, "Nothing to abandon: the thread is not on a disposable stack");
    }
    run->abandoned = true;
    // Whatever the abandoned frames own, such as locks or heap memory, is not released by this
    // jump.
    leave(*run);
}

bool on_disposable_stack() {
    return innermost != nullptr;
}

} // namespace platform

#undef PLATFORM_STACK_ADDRESS_SANITIZER
#undef PLATFORM_STACK_THREAD_SANITIZER
