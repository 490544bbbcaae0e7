#pragma once
// Emulated threads: every guest thread runs on a host thread of its own, and only
// the one holding the processor executes guest code. The thread records stay in
// emulated RAM in the console's layout.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

// The light semaphore relies on definitions from the queue header.
#include "pallix/counted_queue.h"
#include "pallix/running_permission.h"
#include "pallix/thread_state.h"

#include "platform/disposable_stack.h"
#include "trelic/abi.h"

namespace pallix {

/// Spins of a light semaphore before it blocks in the operating system.
constexpr int semaphore_spin_count = light_semaphore_spins;

/// Host-side context of one guest thread, owned by the runtime until the thread
/// cleaner frees it. Whole cache lines of its own: the running permission is polled
/// by a waiting thread while another one runs, and no neighbouring data may share it.
/// Whoever hands the processor over notes on the permission what it has just written.
struct alignas(64) UltraThreadContext {
    RunningPermission running;
    std::thread host_thread;
    // Released once by the new host thread after it has named itself.
    moodycamel::LightweightSemaphore initialized{0, semaphore_spin_count};
};

/// The guest OSThread record seen through the emulated RAM's host-order words.
/// Only the fields the runtime uses are named.
struct OSThread {
    uint32_t next;          // 0x00: next thread on the same queue, 0 = last
    int32_t priority;       // 0x04
    uint32_t queue;         // 0x08: queue id the thread is on (0 = none)
    uint32_t unused_0c;
    uint16_t unused_12;     // guest halfword 0x12 (halfwords swap inside a host word)
    uint16_t state;         // guest halfword 0x10: 1 once started, never cleared
    int32_t id;             // 0x14
    uint32_t unused_18;
    uint32_t unused_1c;
    uint32_t context[2];    // 0x20: host address of the UltraThreadContext, one host 64-bit value
    uint32_t sp;            // 0x28: stack pointer given at creation minus 16
};
static_assert(offsetof(OSThread, priority) == 0x04);
static_assert(offsetof(OSThread, queue) == 0x08);
static_assert(offsetof(OSThread, id) == 0x14);
static_assert(offsetof(OSThread, context) == 0x20);
static_assert(offsetof(OSThread, sp) == 0x28);

/// Runs guest code (a guest thread's entry, the boot code) so that the destruction
/// of its thread can end it at any depth: true when `body` returned, false when
/// end_destroyed_thread ended it.
template <typename Body>
bool run_guest_code(Body&& body) {
    return platform::run_on_disposable_stack([](void* run) { (*static_cast<Body*>(run))(); }, &body);
}

/// Ends the guest code of the calling host thread, whose guest thread was destroyed:
/// its frames are dropped, never unwound, so no code of the destroyed thread runs
/// again (not even a destructor, which could call guest routines while another
/// thread holds the processor). Continues after the enclosing run_guest_code.
[[noreturn]] void end_destroyed_thread();

inline OSThread* thread_record(uint8_t* rdram, uint32_t t) {
    return reinterpret_cast<OSThread*>(trelic::guest_ptr32(rdram, t));
}

inline UltraThreadContext* thread_context(const OSThread* thread) {
    UltraThreadContext* context;
    std::memcpy(&context, thread->context, sizeof(context));
    return context;
}

inline void set_thread_context(OSThread* thread, UltraThreadContext* context) {
    std::memcpy(thread->context, &context, sizeof(context));
}

/// Runs an emulated thread's guest code from its entry: the function at guest
/// address `entry`, with sp and the argument set. The runtime above knows the
/// game's functions and hands its runner over before any thread starts; a thread
/// that starts without one ends the process. False when no guest code ran (no game
/// is selected: a quit is ending the program).
using thread_entry_runner_t = bool(uint8_t* rdram, gpr entry, gpr sp, gpr arg);
void set_thread_entry_runner(thread_entry_runner_t* runner);

/// osCreateThread: writes the record, starts its host thread and returns once that
/// thread is parked on its running permission.
void create_thread(uint8_t* rdram, uint32_t t, int32_t id, uint32_t entry, uint32_t arg, uint32_t sp,
                   int32_t priority);

/// Body of every guest thread's host thread.
void thread_func(uint8_t* rdram, uint32_t t, uint32_t entry, uint32_t arg, UltraThreadContext* context);

/// osStartThread. From a guest thread it goes through the run queue; from the boot
/// code (no guest thread) it hands `t` its running permission at once.
void start_thread(uint8_t* rdram, uint32_t t);

/// osStopThread: with `t` 0 or the calling thread, leaves the processor without joining
/// any queue; any other thread is left alone.
void stop_thread(uint8_t* rdram, uint32_t t);

/// osDestroyThread; `t` 0 is the calling thread.
void destroy_thread(uint8_t* rdram, uint32_t t);

/// osSetThreadPri; `t` 0 is the calling thread.
void set_thread_priority(uint8_t* rdram, uint32_t t, int32_t priority);
/// osGetThreadPri and osGetThreadId; `t` 0 is the calling thread.
int32_t get_thread_priority(uint8_t* rdram, uint32_t t);
int32_t get_thread_id(uint8_t* rdram, uint32_t t);

/// Guest address of the guest thread the calling host thread runs (0 for none).
inline uint32_t this_thread() {
    return host_thread_state().current_thread;
}
inline bool is_game_thread() {
    return host_thread_state().is_game_thread;
}
/// Priority of the calling host thread's guest thread, -1 when it has none.
int32_t current_thread_priority(uint8_t* rdram);

/// Marks the calling host thread as the game-start thread, which may run guest code.
void set_is_game_thread();
bool is_start_thread();

} // namespace pallix
