#pragma once
// The hang watchdog: the per-frame update beats a heartbeat; when it stops for
// longer than the threshold (QEV_WATCHDOG_SECS, 5 s by default), a thread started
// with QEV_WATCHDOG=1 captures every thread's stack and writes a hang report to
// the configuration folder and to standard error. QEV_WATCHDOG_SELFTEST=<seconds>
// wedges the 300th frame that long to show it working.
#include <atomic>
#include <cstdint>
#include <cstdio>

namespace qev {

constexpr unsigned max_thread_records = 192;
constexpr unsigned max_thread_frames = 62;
constexpr unsigned thread_description_size = 64;

/// One thread of a hang report.
struct ThreadRecord {
    uint32_t thread_id;
    uint32_t frame_count;  // valid entries in frames
    bool captured;         // its stack was read
    uint64_t frames[max_thread_frames];
    char description[thread_description_size];  // the thread's name (UTF-8), empty when it has none
};

namespace watchdog_detail {

/// Advanced once per per-frame update.
extern std::atomic<uint64_t> heartbeat_counter;

/// Kernel id of the thread that beats; 0 until the first heartbeat.
extern std::atomic<uint32_t> pump_thread_id;

} // namespace watchdog_detail

/// Starts the watchdog thread once per process, and only when QEV_WATCHDOG is
/// exactly "1".
void start_watchdog();

/// Called first in every per-frame update, whether or not the watchdog runs.
void watchdog_heartbeat();

/// Writes one hang report: header, then each record's stack, symbolised.
void write_hang_report(FILE* out, const ThreadRecord* records, unsigned count, double stalled_seconds,
                       uint64_t heartbeat);

} // namespace qev
