// The text of a hang report.
#include <ctime>
#include <string>

#include "qev/debug/hang_watchdog.h"
#include "platform/source_lines.h"
#include "platform/stack_trace.h"

namespace qev {

namespace {

// Falls back through four forms as less is known about the address: function with source line,
// function with offset, module with offset, bare address. A return address points just past its
// call, so both lookups are told which kind they are given.
void write_frame(FILE* out, unsigned index, uint64_t address, bool is_return_address, platform::SourceLines& lines) {
    platform::SymbolInfo symbol;
    const bool in_module = platform::symbolize(address, is_return_address, symbol);
    // Printed only when lines.find succeeds, so these starting values never reach the report.
    std::string file;
    unsigned long line = 0;
    if (in_module && symbol.symbol[0] != '\0') {
        if (lines.find(address, is_return_address, file, line)) {
            std::fprintf(out, "  #%2u %s +0x%llx   (%s:%lu)\n", index, symbol.symbol,
                         static_cast<unsigned long long>(symbol.displacement), file.c_str(), line);
        } else {
            std::fprintf(out, "  #%2u %s +0x%llx\n", index, symbol.symbol,
                         static_cast<unsigned long long>(symbol.displacement));
        }
    } else if (in_module && symbol.module[0] != '\0') {
        std::fprintf(out, "  #%2u %s+0x%llx\n", index, symbol.module,
                     static_cast<unsigned long long>(symbol.module_offset));
    } else {
        std::fprintf(out, "  #%2u 0x%llx\n", index, static_cast<unsigned long long>(address));
    }
}

} // namespace

// Only reads the records, because report_hang passes the same ones twice: first for the file, then
// for standard error. Each call takes its own time, so the two headers can differ by a second or
// more.
void write_hang_report(FILE* out, const ThreadRecord* records, unsigned count, double stalled_seconds,
                       uint64_t heartbeat) {
    // Read once, so that the header and the mark beside the stalled thread agree.
    const uint32_t pump_thread = watchdog_detail::pump_thread_id.load();
    std::fprintf(out, "[VantorTrelic] *** HANG: the SDL pump thread has not run for %.1fs ***\n", stalled_seconds);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 125 and 0 print as 2025-01.
    std::fprintf(out, "time=%04u-%02u-%02u %02u:%02u:%02u  frame_counter=%llu  pump_tid=%lu  threads=%d\n\n",
                 static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
                 static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
                 static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec),
                 static_cast<unsigned long long>(heartbeat), static_cast<unsigned long>(pump_thread),
                 static_cast<int>(count));

    platform::SourceLines lines;
    for (unsigned r = 0; r < count; ++r) {
        const ThreadRecord& record = records[r];
        const bool named = record.description[0] != '\0';
        std::fprintf(out, "--- thread %lu%s%s%s%s\n", static_cast<unsigned long>(record.thread_id),
                     record.thread_id == pump_thread ? "  [SDL PUMP -- this is the stalled one]" : "",
                     named ? "  \"" : "", record.description, named ? "\"" : "");
        // Tested before frame_count, which is also 0 for a thread that was not captured; the two
        // cases get different messages.
        if (!record.captured) {
            std::fprintf(out, "  (could not open or suspend this thread)\n\n");
            continue;
        }
        if (record.frame_count == 0) {
            std::fprintf(out, "  (no frames)\n");
        }
        // The first frame is where the thread was interrupted, the others return addresses.
        for (unsigned i = 0; i < record.frame_count && i < max_thread_frames; ++i) {
            // The loop's second bound keeps a frame_count above 62 from reading past the array.
            write_frame(out, i, record.frames[i], i > 0, lines);
        }
        std::fprintf(out, "\n");
    }
    // A failure here stays in the stream's error flag, where report_hang finds it with ferror.
    std::fflush(out);
}

} // namespace qev
