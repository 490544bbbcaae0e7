// The save writer thread: bursts of changes coalesced into one write, a forced write
// every 129 changes of a long burst, failed writes reported once per run of failures
// with the previous files kept, switching save files, and the end on the exit flag.
// The writer is process-wide, so every test runs in a fresh child process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "emulated_ram.h"
#include "pallix/errors.h"
#include "save_test_support.h"
#include "trelic/exit_flag.h"
#include "trelic/save_memory.h"

namespace save_writer_test {
namespace {

using namespace std::chrono_literals;
using save_test::ChildChecks;
using save_test::Clock;
using save_test::TempFileWriteWatcher;
using save_test::TempFolder;
using save_test::read_file;
using save_test::with_suffix;
using save_test::write_file;
namespace fs = std::filesystem;

constexpr const char* write_failure_message =
    "Failed to write to the save file. Check your file permissions and whether the save folder has been moved to "
    "Dropbox or similar, as this can cause issues.";

std::atomic<int> write_failure_messages{0};

int count_write_failure_messages(const char* message) {
    if (std::strcmp(message, write_failure_message) == 0) {
        ++write_failure_messages;
    }
    return 0;
}

bool wait_for_failure_messages(int count, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (write_failure_messages.load() < count) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool wait_for_contents(const fs::path& file, const std::vector<uint8_t>& expected, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (read_file(file) != expected) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The change counter that a burst stores in the first four bytes of save memory.
uint32_t stored_counter(const fs::path& file) {
    const auto bytes = read_file(file);
    uint32_t value = 0;
    if (bytes && bytes->size() >= sizeof(value)) {
        std::memcpy(&value, bytes->data(), sizeof(value));
    }
    return value;
}

// Makes `changes` changes, the i-th storing i; returns when each change was made.
std::vector<Clock::time_point> make_burst(int changes, std::chrono::microseconds spacing) {
    std::vector<Clock::time_point> times;
    for (uint32_t i = 1; i <= static_cast<uint32_t>(changes); ++i) {
        if (spacing.count() > 0 && i > 1) {
            std::this_thread::sleep_for(spacing);
        }
        uint8_t bytes[4];
        std::memcpy(bytes, &i, sizeof(i));
        trelic::save_write(bytes, 0, sizeof(bytes));
        times.push_back(Clock::now());
    }
    return times;
}

// Changes form one burst only when none came 10 ms or more after the previous one; a
// machine that stalled the test that long gets another attempt.
bool formed_one_burst(const std::vector<Clock::time_point>& times) {
    for (size_t i = 1; i < times.size(); ++i) {
        if (times[i] - times[i - 1] >= 8ms) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void check_bursts() {
    ChildChecks checks;
    TempFolder folder;
    const fs::path file = folder.path() / "saves" / "burst.bin";
    fs::create_directories(file.parent_path());
    TempFileWriteWatcher watcher(file);
    CHILD_CHECK(checks, watcher.ok());
    save_test::start_saving_in(folder.path(), trelic::SaveType::sram_32k, "burst");

    struct Burst {
        int changes;
        std::chrono::microseconds spacing;
        int writes;
    };
    const Burst bursts[] = {
        {10, 1ms, 1},  // one write, after the last change
        {128, 0ms, 1},
        {129, 0ms, 1}, // the 129th change writes at once; nothing follows
        {130, 0ms, 2},
        {200, 0ms, 2}, // at the 129th, and after the burst
        {259, 0ms, 3},
    };
    for (const Burst& burst : bursts) {
        bool measured = false;
        for (int attempt = 0; attempt < 10 && !measured; ++attempt) {
            const int before = watcher.settle(100ms);
            const std::vector<Clock::time_point> times = make_burst(burst.changes, burst.spacing);
            watcher.wait_for(before + burst.writes, 5s);
            const int after = watcher.settle(200ms);
            if (!formed_one_burst(times)) {
                std::fprintf(stderr, "the %d-change burst was stalled; trying again\n", burst.changes);
                continue;
            }
            // On a loaded machine the writer itself can be held long enough to see a gap the
            // changes' own times do not show: it then writes before the 129th. A writer that
            // always does so fails every attempt, and with them the measure.
            if (burst.changes == 200 && after - before == burst.writes &&
                stored_counter(with_suffix(file, ".bak")) < 129) {
                std::fprintf(stderr, "the writer saw a gap in the 200-change burst; trying again\n");
                continue;
            }
            measured = true;
            if (after - before != burst.writes) {
                std::fprintf(stderr, "%d changes: %d writes, expected %d\n", burst.changes, after - before,
                             burst.writes);
                CHILD_CHECK(checks, false);
            }
            // The last write holds the last change.
            if (stored_counter(file) != static_cast<uint32_t>(burst.changes)) {
                std::fprintf(stderr, "%d changes: the file holds change %u\n", burst.changes, stored_counter(file));
                CHILD_CHECK(checks, false);
            }
            if (burst.changes == 200) {
                // The ".bak" keeps the first write of the burst, made once 129 changes had come.
                CHILD_CHECK(checks, stored_counter(with_suffix(file, ".bak")) >= 129);
            }
            if (burst.changes == 10 && after > before) {
                CHILD_CHECK(checks, watcher.write_times()[before] - times.back() >= 9ms);
            }
        }
        CHILD_CHECK(checks, measured);
    }

    const Clock::time_point exit_requested = Clock::now();
    trelic::request_exit();
    trelic::join_save_thread();
    // The writer looks at the flag at least every 10 ms.
    CHILD_CHECK(checks, Clock::now() - exit_requested < 2s);
    checks.finish(folder);
}

TEST(SaveWriterTest, CoalescesBurstsAndWritesEvery129Changes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_bursts(), ::testing::ExitedWithCode(0), "");
}

// A folder standing at the ".bak" name lets every write reach its ".temp" file (which
// the watcher sees) and then fail to keep the previous file.
[[noreturn]] void check_failure_reported_once_per_run() {
    ChildChecks checks;
    TempFolder folder;
    const fs::path file = folder.path() / "saves" / "fail.bin";
    const fs::path bak = with_suffix(file, ".bak");
    fs::create_directories(file.parent_path());
    const std::vector<uint8_t> previous(512, 0x31);
    write_file(file, previous);
    fs::create_directories(bak / "blocker");
    pallix::set_error_callbacks(count_write_failure_messages);
    TempFileWriteWatcher watcher(file);
    save_test::start_saving_in(folder.path(), trelic::SaveType::eeprom_512, "fail");

    // First failure: reported.
    trelic::save_fill(0, 512, 1);
    CHILD_CHECK(checks, watcher.wait_for(1, 5s));
    CHILD_CHECK(checks, wait_for_failure_messages(1, 5s));
    CHILD_CHECK(checks, read_file(file) == previous);

    // The next change tries again; the failure goes on and is not reported again.
    trelic::save_fill(0, 512, 2);
    CHILD_CHECK(checks, watcher.wait_for(2, 5s));
    std::this_thread::sleep_for(200ms);
    CHILD_CHECK(checks, write_failure_messages.load() == 1);
    CHILD_CHECK(checks, read_file(file) == previous);
    CHILD_CHECK(checks, fs::is_directory(bak / "blocker"));

    // A successful write ends the run of failures.
    fs::remove_all(bak);
    trelic::save_fill(0, 512, 3);
    CHILD_CHECK(checks, watcher.wait_for(3, 5s));
    CHILD_CHECK(checks, wait_for_contents(file, std::vector<uint8_t>(512, 3), 5s));
    CHILD_CHECK(checks, read_file(bak) == previous);
    CHILD_CHECK(checks, write_failure_messages.load() == 1);

    // So the next failure is reported again, once.
    fs::remove(bak);
    fs::create_directories(bak / "blocker");
    trelic::save_fill(0, 512, 4);
    CHILD_CHECK(checks, watcher.wait_for(4, 5s));
    CHILD_CHECK(checks, wait_for_failure_messages(2, 5s));
    trelic::save_fill(0, 512, 5);
    CHILD_CHECK(checks, watcher.wait_for(5, 5s));
    std::this_thread::sleep_for(200ms);
    CHILD_CHECK(checks, write_failure_messages.load() == 2);
    CHILD_CHECK(checks, read_file(file) == std::vector<uint8_t>(512, 3));

    trelic::request_exit();
    trelic::join_save_thread();
    checks.finish(folder);
}

TEST(SaveWriterTest, ReportsARunOfFailedWritesOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_failure_reported_once_per_run(), ::testing::ExitedWithCode(0), "");
}

enum class Obstacle { folder_at_temp, folder_at_target, saves_is_a_file };

// Tests run as root, so permissions cannot make a write fail; things standing where
// the writer's files must go can.
[[noreturn]] void check_failed_write_keeps_files(Obstacle obstacle) {
    ChildChecks checks;
    TempFolder folder;
    const fs::path saves = folder.path() / "saves";
    const fs::path file = saves / "kept.bin";
    const std::vector<uint8_t> previous(512, 0x41);
    const std::vector<uint8_t> backup(512, 0x42);
    const std::vector<uint8_t> not_a_folder = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'};
    switch (obstacle) {
    case Obstacle::folder_at_temp:
        fs::create_directories(with_suffix(file, ".temp") / "blocker");
        write_file(file, previous);
        write_file(with_suffix(file, ".bak"), backup);
        break;
    case Obstacle::folder_at_target:
        fs::create_directories(file / "blocker");
        write_file(with_suffix(file, ".bak"), backup);
        break;
    case Obstacle::saves_is_a_file:
        write_file(saves, not_a_folder);
        break;
    }
    pallix::set_error_callbacks(count_write_failure_messages);
    save_test::start_saving_in(folder.path(), trelic::SaveType::eeprom_512, "kept");

    trelic::save_fill(0, 512, 0x99);
    CHILD_CHECK(checks, wait_for_failure_messages(1, 5s));
    trelic::save_fill(0, 512, 0x98);
    std::this_thread::sleep_for(200ms);
    CHILD_CHECK(checks, write_failure_messages.load() == 1);

    switch (obstacle) {
    case Obstacle::folder_at_temp:
        CHILD_CHECK(checks, read_file(file) == previous);
        CHILD_CHECK(checks, read_file(with_suffix(file, ".bak")) == backup);
        CHILD_CHECK(checks, fs::is_directory(with_suffix(file, ".temp") / "blocker"));
        break;
    case Obstacle::folder_at_target:
        CHILD_CHECK(checks, fs::is_directory(file / "blocker"));
        CHILD_CHECK(checks, read_file(with_suffix(file, ".bak")) == backup);
        break;
    case Obstacle::saves_is_a_file:
        CHILD_CHECK(checks, read_file(saves) == not_a_folder);
        break;
    }

    trelic::request_exit();
    trelic::join_save_thread();
    checks.finish(folder);
}

TEST(SaveWriterTest, FailedWriteKeepsThePreviousFileAndItsBak) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_failed_write_keeps_files(Obstacle::folder_at_temp), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(check_failed_write_keeps_files(Obstacle::folder_at_target), ::testing::ExitedWithCode(0), "");
    // The save folder cannot be created: the game still starts, with a warning.
    EXPECT_EXIT(check_failed_write_keeps_files(Obstacle::saves_is_a_file), ::testing::ExitedWithCode(0),
                "\\[WARN\\] Could not create the save folder");
}

[[noreturn]] void check_change_save_file() {
    ChildChecks checks;
    TempFolder folder;
    const fs::path first = folder.path() / "saves" / "slot_a.bin";
    const fs::path second = folder.path() / "saves" / "other" / "slot_b.bin";
    fs::create_directories(second.parent_path());
    const std::vector<uint8_t> second_on_disk(512, 0xB2);
    write_file(second, second_on_disk);
    TempFileWriteWatcher first_writes(first);
    TempFileWriteWatcher second_writes(second);
    test::EmulatedRam ram;
    save_test::start_saving_in(folder.path(), trelic::SaveType::eeprom_512, "slot_a");

    trelic::save_fill(0, 512, 0xA1);
    CHILD_CHECK(checks, first_writes.wait_for(1, 5s));
    CHILD_CHECK(checks, wait_for_contents(first, std::vector<uint8_t>(512, 0xA1), 5s));

    trelic::change_save_file("other", "slot_b");
    CHILD_CHECK(checks, trelic::get_save_file_path() == second);
    trelic::save_read_to_rdram(ram.rdram(), 0x80100000u, 0, 512);
    CHILD_CHECK(checks, ram.read_bytes(0x80100000u, 512) == second_on_disk);

    // Later changes go to the new file only.
    trelic::save_fill(0, 16, 0xB3);
    std::vector<uint8_t> second_changed = second_on_disk;
    std::fill_n(second_changed.begin(), 16, 0xB3);
    CHILD_CHECK(checks, second_writes.wait_for(1, 5s));
    CHILD_CHECK(checks, wait_for_contents(second, second_changed, 5s));
    CHILD_CHECK(checks, read_file(with_suffix(second, ".bak")) == second_on_disk);
    CHILD_CHECK(checks, first_writes.settle(100ms) == 1);
    CHILD_CHECK(checks, read_file(first) == std::vector<uint8_t>(512, 0xA1));

    // Once the writer has ended, a switch does not wait for it.
    trelic::request_exit();
    trelic::join_save_thread();
    trelic::change_save_file("", "slot_a");
    trelic::save_read_to_rdram(ram.rdram(), 0x80100000u, 0, 512);
    CHILD_CHECK(checks, ram.read_bytes(0x80100000u, 512) == std::vector<uint8_t>(512, 0xA1));
    checks.finish(folder);
}

TEST(SaveWriterTest, ChangeSaveFileSwitchesBetweenWrites) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_change_save_file(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace save_writer_test
