// Hand-off between two guest threads through message queues, against the same
// ping-pong between two plain host threads on light semaphores. One round trip
// is a message each way with a blocking receive on both sides, so the processor
// changes hands twice; the guest side adds the queue records in emulated RAM,
// the run queue and the entry points' argument handling. Each iteration is a
// batch of round trips started and awaited by the benchmark thread in the same
// way on both sides. The benchmark thread waits for a batch by polling, so its
// CPU time (which the ratio report compares) follows the batch's real time.
//
// On a shared machine the ratio swings with where the scheduler puts the two
// threads; THREAD_HANDOFF_CPUS="a,b" pins the side that starts each round trip to
// CPU a and the side that answers to CPU b, on both sides of the comparison.
//
// The goal of at most 1.5x is retired: the figure is reported, not held to a bound.
// Identical binaries measured from 1.2x to 2.6x within minutes on this shared virtual
// machine, where a waiter that outlasts its spin window while the host stops one of
// our CPUs sleeps in the OS for about 150 us; and what is left beyond that is the
// design's own cost, about seven cache lines handed between the cores per hand-off
// (the running permission, the run-queue head, both thread records, the queue
// records, the message slots and the received words). Each side therefore runs 21
// repetitions and is reported as its median with the spread of its repetitions
// (min and max). The baseline's semaphores and batch record each lie on a cache line
// of their own, as the guest side's records do: sharing one line would let the
// baseline's two threads exchange one line where the guest exchanges several, which
// flatters the baseline.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "environment_value.h"
#include "scenario_game.h"
#include "emulated_ram.h"
#include "pallix/counted_queue.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/threads.h"
#include "trelic/current_game.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"
#include "trelic/thread_entry.h"

namespace {

constexpr int round_trips_per_batch = 1000;
constexpr int repetitions = 21;
constexpr size_t cache_line = 64;

using Semaphore = moodycamel::LightweightSemaphore;

enum class Side { starts, answers };

/// Pins the calling thread to its side's CPU when THREAD_HANDOFF_CPUS names them.
void pin_to_cpu_of(Side side) {
    const char* cpus = test::environment_value("THREAD_HANDOFF_CPUS");
    int first = 0;
    int second = 0;
    if (cpus == nullptr || std::sscanf(cpus, "%d,%d", &first, &second) != 2) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(side == Side::starts ? first : second, &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

// Started and awaited by the benchmark thread; the pair does the round trips.
struct Batch {
    alignas(cache_line) Semaphore go{0, pallix::light_semaphore_spins};
    alignas(cache_line) std::atomic<uint64_t> completed{0};

    void finish() { completed.fetch_add(1, std::memory_order_release); }
};

// ---- Baseline: two host threads -------------------------------------------------

struct HostPingPong {
    alignas(cache_line) Batch batch;
    alignas(cache_line) Semaphore ping{0, pallix::light_semaphore_spins};
    alignas(cache_line) Semaphore pong{0, pallix::light_semaphore_spins};

    HostPingPong() {
        // Both threads wait for ever between batches and end with the process.
        std::thread([this] {
            pin_to_cpu_of(Side::starts);
            for (;;) {
                batch.go.wait();
                for (int i = 0; i < round_trips_per_batch; ++i) {
                    ping.signal();
                    pong.wait();
                }
                batch.finish();
            }
        }).detach();
        std::thread([this] {
            pin_to_cpu_of(Side::answers);
            for (;;) {
                ping.wait();
                pong.signal();
            }
        }).detach();
    }
};

HostPingPong& host_ping_pong() {
    static auto* pair = new HostPingPong(); // its threads outlive static destruction
    return *pair;
}

// ---- Subject: two guest threads ---------------------------------------------------

constexpr uint32_t sender_thread = 0x80100000u;
constexpr uint32_t echo_thread = 0x80100200u;
constexpr uint32_t to_echo_queue = 0x80110000u;
constexpr uint32_t from_echo_queue = 0x80110020u;
constexpr uint32_t queue_messages = 0x80120000u;
constexpr uint32_t sender_function = 0x80010000u;
constexpr uint32_t echo_function = 0x80010100u;
constexpr uint32_t sender_received = 0x80130000u;
constexpr uint32_t echo_received = 0x80130004u;

Batch& guest_batch() {
    static auto* batch = new Batch();
    return *batch;
}

uint32_t call_entry(uint8_t* rdram, trelic_context* ctx, trelic_func_t* entry, uint32_t a0, uint32_t a1,
                    uint32_t a2) {
    ctx->r4 = trelic::sign_extend_word(a0);
    ctx->r5 = trelic::sign_extend_word(a1);
    ctx->r6 = trelic::sign_extend_word(a2);
    entry(rdram, ctx);
    return static_cast<uint32_t>(ctx->r2);
}

// Priority 11: answers every message.
void echo(uint8_t* rdram, trelic_context* ctx) {
    pin_to_cpu_of(Side::answers);
    for (;;) {
        call_entry(rdram, ctx, osRecvMesg_trelic, to_echo_queue, echo_received, pallix::OS_MESG_BLOCK);
        call_entry(rdram, ctx, osSendMesg_trelic, from_echo_queue, 2, pallix::OS_MESG_BLOCK);
    }
}

// Priority 10: starts the echo thread, then runs a batch whenever the benchmark asks.
void sender(uint8_t* rdram, trelic_context* ctx) {
    call_entry(rdram, ctx, osCreateMesgQueue_trelic, to_echo_queue, queue_messages, 1);
    call_entry(rdram, ctx, osCreateMesgQueue_trelic, from_echo_queue, queue_messages + 4, 1);
    pallix::create_thread(rdram, echo_thread, 2, echo_function, 0, 0x80300000u, 11);
    pallix::start_thread(rdram, echo_thread); // outranks us: runs until it waits
    pin_to_cpu_of(Side::starts);

    Batch& batch = guest_batch();
    for (;;) {
        batch.go.wait(); // holds the processor meanwhile; the echo thread is waiting anyway
        for (int i = 0; i < round_trips_per_batch; ++i) {
            call_entry(rdram, ctx, osSendMesg_trelic, to_echo_queue, 1, pallix::OS_MESG_BLOCK);
            call_entry(rdram, ctx, osRecvMesg_trelic, from_echo_queue, sender_received, pallix::OS_MESG_BLOCK);
        }
        batch.finish();
    }
}

void start_guest_ping_pong() {
    static std::once_flag started;
    std::call_once(started, [] {
        auto* ram = new test::EmulatedRam(); // the guest threads use it until the process ends
        static trelic::overlays::CodeSection no_sections[1] = {};
        trelic::overlays::register_overlays({no_sections, 0, 0}, {nullptr, 0});
        trelic::overlays::init_overlays();
        trelic::overlays::add_loaded_function(sender_function, sender);
        trelic::overlays::add_loaded_function(echo_function, echo);

        test::select_scenario_game("thread-handoff-bench", "Thread hand-off benchmark");
        // As the game's boot code does: create the first thread and let it go.
        pallix::create_thread(ram->rdram(), sender_thread, 1, sender_function, 0, 0x80200000u, 10);
        pallix::start_thread(ram->rdram(), sender_thread);
    });
}

void run_batches(benchmark::State& state, Batch& batch) {
    for (auto _ : state) {
        const uint64_t target = batch.completed.load(std::memory_order_acquire) + 1;
        batch.go.signal();
        while (batch.completed.load(std::memory_order_acquire) < target) {
            std::this_thread::yield();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * round_trips_per_batch);
    state.counters["round_trips_per_batch"] = round_trips_per_batch;
}

void host_semaphore_ping_pong(benchmark::State& state) {
    run_batches(state, host_ping_pong().batch);
}

void guest_message_queue_ping_pong(benchmark::State& state) {
    start_guest_ping_pong();
    run_batches(state, guest_batch());
}

double fastest_repetition(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}
double slowest_repetition(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(host_semaphore_ping_pong)->Name("thread_handoff:baseline")->Repetitions(repetitions)
    ->ComputeStatistics("min", fastest_repetition)->ComputeStatistics("max", slowest_repetition)
    ->ReportAggregatesOnly(true);
BENCHMARK(guest_message_queue_ping_pong)->Name("thread_handoff:subject")->Repetitions(repetitions)
    ->ComputeStatistics("min", fastest_repetition)->ComputeStatistics("max", slowest_repetition)
    ->ReportAggregatesOnly(true);
