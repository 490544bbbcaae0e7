// The save writer: takes file writes off the game threads and coalesces bursts of
// changes into one write.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// lightweightsemaphore.h relies on definitions from concurrentqueue.h.
#include "pallix/counted_queue.h"

#include "save_internal.h"
#include "trelic/current_game.h"
#include "trelic/exit_flag.h"
#include "trelic/save_memory.h"

namespace trelic {

namespace {

// A burst ends after this long without a change; the writer also looks at the exit flag this often.
constexpr int64_t burst_gap_us = 10000;
// A long burst is still written at least once every this many changes.
constexpr int changes_per_forced_write = 129;

moodycamel::LightweightSemaphore save_changed(0, pallix::light_semaphore_spins);
moodycamel::LightweightSemaphore change_requested(0, pallix::light_semaphore_spins);
moodycamel::LightweightSemaphore writer_idle(0, pallix::light_semaphore_spins);

std::mutex writer_thread_mutex; // guards writer_thread
std::thread writer_thread;
std::atomic<bool> writer_running{false};

void save_writer_loop() {
    while (!is_exit_requested()) {
        int changes = 0;
        while (changes < changes_per_forced_write && save_changed.wait(burst_gap_us)) {
            ++changes;
        }
        if (changes > 0) {
            write_save_file();
        }
        if (change_requested.tryWait()) {
            writer_idle.signal();
        }
    }
    // MENDED: changes after the last wait (a save made just before quitting) are written too, not lost.
    bool changes_pending = false;
    while (save_changed.tryWait()) {
        changes_pending = true;
    }
    if (changes_pending) {
        write_save_file();
    }
    writer_running.store(false);
}

} // namespace

void start_save_writer() {
    std::lock_guard lock(writer_thread_mutex);
    if (writer_thread.joinable()) {
        return;
    }
    writer_running.store(true);
    writer_thread = std::thread(save_writer_loop);
}

void signal_save_changed() {
    save_changed.signal();
}

void wait_until_writer_idle() {
    // MENDED: with no writer running there is nothing to wait for; waiting hung the save-file switch.
    if (!writer_running.load()) {
        return;
    }
    change_requested.signal();
    // The writer answers at the end of its cycle; one that has ended meanwhile never will.
    while (!writer_idle.wait(burst_gap_us)) {
        if (!writer_running.load()) {
            return;
        }
    }
}

bool init_saving(uint8_t* rdram) {
    const std::optional<std::string> game_id = get_current_game_id();
    if (!game_id) {
        return false;
    }
    set_save_file_path("", *game_id);
    resize_save_buffer(save_size(get_save_type()));
    read_save_file();
    start_save_writer();
    return true;
}

void join_save_thread() {
    std::lock_guard lock(writer_thread_mutex);
    if (writer_thread.joinable()) {
        writer_thread.join();
    }
}

} // namespace trelic
