#include "qev/debug/hang_watchdog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/stack_trace.h"
#include "platform/switches.h"
#include "platform/thread_name.h"
#include "platform/thread_stacks.h"
#include "qev/settings/config_folder.h"

namespace qev {

namespace watchdog_detail {

std::atomic<uint64_t> heartbeat_counter{0};
std::atomic<uint32_t> pump_thread_id{0};

} // namespace watchdog_detail

namespace {

using platform::switches::Switch;

constexpr int64_t poll_interval_ns = 500'000'000;
constexpr unsigned max_reports = 4;
constexpr uint64_t self_test_heartbeat = 300;
// A thread that has not recorded its stack by then is stuck inside the kernel: it is
// listed without frames (one that blocks the signal is listed so without a wait).
constexpr int capture_timeout_ms = 1000;

struct WatchdogSettings {
    double stall_threshold_seconds = 0.0; // QEV_WATCHDOG_SECS
    std::string report_folder; // empty: the working folder
};

std::atomic<bool> started{false};

// Lives until exit so that a report needs no large allocation; only the watchdog
// thread touches it.
ThreadRecord thread_records[max_thread_records];

std::string first_line_of(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The full name given through the platform layer; failing that, a kernel name
// that a library gave the thread (every thread starts with the program's name,
// which says nothing).
std::string description_of(long thread_id) {
    std::string name = platform::thread_name_of(thread_id);
    if (!name.empty()) {
        return name;
    }
    name = first_line_of("/proc/self/task/" + std::to_string(thread_id) + "/comm");
    return name == first_line_of("/proc/self/comm") ? std::string() : name;
}

// Copies at most size - 1 bytes without splitting a UTF-8 sequence.
void copy_description(char* destination, size_t size, const std::string& name) {
    size_t length = name.size() < size ? name.size() : size - 1;
    if (length < name.size()) {
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(destination, name.data(), length);
    destination[length] = '\0';
}

std::string report_file_name(unsigned report_number) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::snprintf(name, sizeof(name), "hang-report-%04u%02u%02u-%02u%02u%02u-%d.txt",
                  static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
                  static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
                  static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec),
                  static_cast<int>(report_number));
    return name;
}

unsigned capture_threads() {
    const long self = platform::current_thread_id();
    long ids[max_thread_records + 1];
    const int listed = platform::list_process_threads(ids, max_thread_records + 1);
    unsigned count = 0;
    for (int i = 0; i < listed && count < max_thread_records; ++i) {
        if (ids[i] != self) {
            ids[count++] = ids[i];
        }
    }
    if (count == 0) {
        return 0;
    }

    // Our own stack once first, so that the unwinder is loaded and warm before any
    // other thread is interrupted.
    uint64_t own_frames[max_thread_frames];
    platform::capture_current_stack(own_frames, max_thread_frames);

    std::memset(thread_records, 0, sizeof(thread_records));
    for (unsigned i = 0; i < count; ++i) {
        ThreadRecord& record = thread_records[i];
        record.thread_id = static_cast<uint32_t>(ids[i]);
        copy_description(record.description, sizeof(record.description), description_of(ids[i]));
        const platform::ThreadStackCapture capture =
            platform::capture_thread_stack(ids[i], record.frames, max_thread_frames, capture_timeout_ms);
        if (capture.outcome == platform::StackCaptureOutcome::captured) {
            record.captured = true;
            record.frame_count = static_cast<uint32_t>(capture.frame_count);
        }
    }
    return count;
}

void report_hang(const WatchdogSettings& settings, double stalled_seconds, uint64_t heartbeat, unsigned report_number) {
    const unsigned count = capture_threads();
    if (count == 0) {
        return;
    }
    const std::string name = report_file_name(report_number);
    const std::string path = settings.report_folder.empty() ? name : settings.report_folder + "/" + name;
    if (FILE* file = std::fopen(path.c_str(), "w")) {
        write_hang_report(file, thread_records, count, stalled_seconds, heartbeat);
        // MENDED: a full disk cut the report short and it was said to be written all the same.
        int failure = std::ferror(file) != 0 || std::fflush(file) != 0 ? (errno != 0 ? errno : EIO) : 0;
        if (std::fclose(file) != 0 && failure == 0) {
            failure = errno;
        }
        if (failure == 0) {
            platform::log_line(platform::LogChannel::app, "hang report written to %s", path.c_str());
        } else {
            platform::log_line(platform::LogChannel::app, "hang report could not be written to %s (%s)", path.c_str(),
                               std::strerror(failure));
        }
    }
    write_hang_report(stderr, thread_records, count, stalled_seconds, heartbeat);
}

[[noreturn]] void watch(WatchdogSettings settings) {
    platform::set_current_thread_name("QEV Watchdog");
    uint64_t last_seen = watchdog_detail::heartbeat_counter.load();
    int64_t last_change_ns = platform::monotonic_ns();
    // Armed only once the heartbeat has moved: a program that never reaches its
    // event pump is not reported.
    bool reported = true;
    unsigned report_count = 0;
    for (;;) {
        platform::sleep_until_ns(platform::monotonic_ns() + poll_interval_ns);
        const uint64_t heartbeat = watchdog_detail::heartbeat_counter.load();
        const int64_t now_ns = platform::monotonic_ns();
        if (heartbeat != last_seen) {
            last_seen = heartbeat;
            last_change_ns = now_ns;
            reported = false;
            continue;
        }
        if (reported || report_count >= max_reports) {
            continue;
        }
        const double stalled_seconds = static_cast<double>(now_ns - last_change_ns) / 1e9;
        if (stalled_seconds < settings.stall_threshold_seconds) {
            continue;
        }
        ++report_count;
        reported = true; // also when no report could be made: one try per stall
        report_hang(settings, stalled_seconds, heartbeat, report_count);
    }
}

} // namespace

void start_watchdog() {
    if (started.exchange(true)) {
        return;
    }
    if (!platform::switches::on<Switch::QEV_WATCHDOG>()) {
        return;
    }
    WatchdogSettings settings;
    settings.stall_threshold_seconds = platform::switches::number<Switch::QEV_WATCHDOG_SECS>();
    settings.report_folder = get_config_dir().string();
    platform::prepare_thread_stack_capture();
    std::thread(watch, std::move(settings)).detach();
}

void watchdog_heartbeat() {
    if (watchdog_detail::pump_thread_id.load(std::memory_order_relaxed) == 0) {
        uint32_t none = 0;
        watchdog_detail::pump_thread_id.compare_exchange_strong(none,
                                                                static_cast<uint32_t>(platform::current_thread_id()));
    }
    const uint64_t before = watchdog_detail::heartbeat_counter.fetch_add(1);
    if (before == self_test_heartbeat - 1) {
        const double delay_seconds = platform::switches::number<Switch::QEV_WATCHDOG_SELFTEST>();
        if (delay_seconds > 0) {
            platform::log_line(platform::LogChannel::app, "watchdog self-test: wedging the pump for %.1fs",
                               delay_seconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int64_t>(delay_seconds * 1000)));
        }
    }
}

} // namespace qev
