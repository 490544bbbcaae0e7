/*
 * Formats one diagnostic line at a time and sends it, with a prefix in front and a newline at the
 * end, to a standard stream or to one the caller names. A constant table ties each channel to its
 * prefix and stream, and the logging entry points all end in write_line, which writes and flushes
 * at once. Nothing is remembered between calls. The fatal path logs first and then leaves the
 * process without normal exit handling.
 */
#include "platform/log.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace platform {

namespace {

enum class Stream { standard_error, standard_output };

struct ChannelInfo {
    LogChannel channel;
    const char* prefix;
    Stream stream;
};

constexpr ChannelInfo channels[] = {
    {LogChannel::runtime, "", Stream::standard_error},
    {LogChannel::runtime_stdout, "", Stream::standard_output},
    {LogChannel::warning, "[WARN] ", Stream::standard_error},
    {LogChannel::app, "[VantorTrelic] ", Stream::standard_error},
    {LogChannel::cheats, "[VantorTrelic][cheats] ", Stream::standard_error},
    {LogChannel::frontend, "[frontend] ", Stream::standard_error},
    {LogChannel::frustum, "[frustum] ", Stream::standard_error},
    {LogChannel::rumble, "[qev-rumble] ", Stream::standard_error},
    {LogChannel::hud, "[hud] ", Stream::standard_output},
    {LogChannel::microcode, "[aspMain] ", Stream::standard_error},
    {LogChannel::scissor, "[scissor] ", Stream::standard_error},
    {LogChannel::rect, "[rect] ", Stream::standard_output},
    {LogChannel::hud_projection, "[hud-proj] ", Stream::standard_output},
};

// Compares each row's position with its enum value at build time, because info() indexes the table
// by that value: the row at index 2 must be the channel numbered 2.
constexpr bool channels_in_enum_order() {
    for (size_t i = 0; i < std::size(channels); ++i) {
        if (static_cast<size_t>(channels[i].channel) != i) {
            return false;
        }
    }
    return true;
}
static_assert(channels_in_enum_order(), "one table row per channel, in the enum's order");

const ChannelInfo& info(LogChannel channel) {
    return channels[static_cast<size_t>(channel)];
}

// Most lines fit here; longer ones are formatted again into a string of their size.
constexpr size_t short_line_bytes = 512;

// Tries the stack buffer first and falls back to a string of the measured size. Each vsnprintf
// uses up the list it is given, so every pass works on its own va_copy; the caller still owns
// `arguments` and ends it.
void write_line(std::FILE* stream, const char* prefix, const char* format, va_list arguments) {
    const size_t prefix_length = std::strlen(prefix);
    char short_line[short_line_bytes];
    va_list measured;
    va_copy(measured, arguments);
    char* line = short_line;
    size_t room = sizeof(short_line);
    int text_length = -1;
    // A prefix that alone fills the buffer skips this attempt; text_length stays -1 and sends the
    // line down the long path.
    if (prefix_length < room) {
        std::memcpy(line, prefix, prefix_length);
        text_length = std::vsnprintf(line + prefix_length, room - prefix_length, format, measured);
    }
    va_end(measured);

    std::string long_line;
    // The extra 1 keeps a byte for the newline. With the 7-byte "[WARN] ", a text of 503 bytes
    // gives 511 and stays here, while 504 gives 512 and is formatted again.
    if (text_length < 0 || prefix_length + static_cast<size_t>(text_length) + 1 >= room) {
        va_list again;
        va_copy(again, arguments);
        const int needed = std::vsnprintf(nullptr, 0, format, again);
        va_end(again);
        // If formatting fails, the line is still written, with the prefix alone.
        text_length = needed < 0 ? 0 : needed;
        // Two bytes more than the text: one for the newline and one for the terminator vsnprintf
        // adds.
        long_line.assign(prefix_length + static_cast<size_t>(text_length) + 2, '\0');
        line = long_line.data();
        room = long_line.size();
        std::memcpy(line, prefix, prefix_length);
        if (needed > 0) {
            va_copy(again, arguments);
            std::vsnprintf(line + prefix_length, room - prefix_length, format, again);
            va_end(again);
        }
    }
    const size_t length = prefix_length + static_cast<size_t>(text_length);
    // This overwrites the terminator, so from here the line is known only by its length.
    line[length] = '\n';
    // One call for the whole line, since stdio locks the stream per call and separate writes could
    // mix with another thread's.
    std::fwrite(line, 1, length + 1, stream);
    std::fflush(stream);
}

} // namespace

const char* log_prefix(LogChannel channel) {
    return info(channel).prefix;
}

std::FILE* log_stream(LogChannel channel) {
    return info(channel).stream == Stream::standard_output ? stdout : stderr;
}

void log_line_v(LogChannel channel, const char* format, va_list arguments) {
    write_line(log_stream(channel), log_prefix(channel), format, arguments);
}

void log_line(LogChannel channel, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    log_line_v(channel, format, arguments);
    va_end(arguments);
}

void log_line_to(std::FILE* stream, LogChannel channel, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    write_line(stream, log_prefix(channel), format, arguments);
    va_end(arguments);
}

void trace_line(const char* switch_name, const char* format, ...) {
    std::string prefix = "[";
    prefix += switch_name;
    prefix += "] ";
    va_list arguments;
    va_start(arguments, format);
    write_line(stderr, prefix.c_str(), format, arguments);
    va_end(arguments);
}

// quick_exit runs neither atexit handlers nor static destructors, so threads still running keep
// their globals. It need not flush stdio either, hence the two flushes before it.
void end_process_now(int exit_code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::quick_exit(exit_code);
}

void fatal(int exit_code, LogChannel channel, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    log_line_v(channel, format, arguments);
    va_end(arguments);
    end_process_now(exit_code);
}

} // namespace platform
