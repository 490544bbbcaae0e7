#pragma once
// The program's one log: every line goes through a channel that gives its prefix
// and its stream. A line is written whole (prefix, text, line feed) with one stdio
// call and flushed at once, so lines of different threads never interleave and a
// line is out before anything that follows it ends the process.
//
// Not for signal handlers: the stdio lock may be held by the interrupted thread
// (crash reports use platform/signal_safe_writer.h instead).
#include <cstdarg>
#include <cstdio>

#define PLATFORM_PRINTF_FORMAT(format_index, first_argument) \
    __attribute__((format(printf, format_index, first_argument)))

namespace platform {

enum class LogChannel {
    runtime,         // the runtime's reports, unprefixed, on standard error
    runtime_stdout,  // the runtime's lines for standard output (translated code's stops, heap placement)
    warning,         // "[WARN] ": the runtime's warnings (unknown PI regions, save folder)
    app,             // "[VantorTrelic] ": the program's own lines, whatever layer writes them
    cheats,          // "[VantorTrelic][cheats] "
    frontend,        // "[frontend] ": start-up of the renderer context and the settings UI
    frustum,         // "[frustum] ": draw-distance trace
    rumble,          // "[qev-rumble] ": rumble statistics
    hud,             // "[hud] ": HUD state trace, on standard output
    microcode,       // "[aspMain] ": faults of the audio microcode's command lists
    scissor,         // "[scissor] ": the renderer's scissor trace, on standard error
    rect,            // "[rect] ": the renderer's rectangle trace, on standard output
    hud_projection,  // "[hud-proj] ": HUD classes of orthographic projections, on standard output
};

/// The text written before every line of the channel.
const char* log_prefix(LogChannel channel);
/// The stream the channel writes to (looked up at each line, so a reopened stream is honoured).
std::FILE* log_stream(LogChannel channel);

/// Writes one line: the channel's prefix, the formatted text and a line feed.
void log_line(LogChannel channel, const char* format, ...) PLATFORM_PRINTF_FORMAT(2, 3);
void log_line_v(LogChannel channel, const char* format, va_list arguments) PLATFORM_PRINTF_FORMAT(2, 0);
/// The same line on a stream the caller chose (a file, or a test's capture).
void log_line_to(std::FILE* stream, LogChannel channel, const char* format, ...) PLATFORM_PRINTF_FORMAT(3, 4);

/// A trace line of an environment switch, tagged with the switch's name in brackets
/// ("[QEV_DBG_PAK] ..."), on standard error.
void trace_line(const char* switch_name, const char* format, ...) PLATFORM_PRINTF_FORMAT(2, 3);

/// Flushes standard output and standard error and ends the process at once with
/// `exit_code`: no static destructor and no at-exit handler runs, so threads that
/// are still joinable (guest threads, event threads) do not turn the end into
/// std::terminate, and nothing is torn down under threads still running.
[[noreturn]] void end_process_now(int exit_code);

/// Writes the line on the channel, then ends the process as end_process_now does.
[[noreturn]] void fatal(int exit_code, LogChannel channel, const char* format, ...) PLATFORM_PRINTF_FORMAT(3, 4);

} // namespace platform
