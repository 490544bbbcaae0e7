/*
 * Collects text in a fixed buffer and sends it to a descriptor with plain write calls, using no
 * heap and no stdio, so that it can run inside a signal handler. The formatting methods pass
 * single characters to put and return the writer for chaining. They flush only when the buffer is
 * full; a shorter rest waits for a call to flush.
 */
#include "platform/signal_safe_writer.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void SignalSafeWriter::put(char c) {
    if (used_ == sizeof(buffer_)) {
        flush();
    }
    buffer_[used_++] = c;
}

SignalSafeWriter& SignalSafeWriter::text(const char* text) {
    for (; *text != '\0'; ++text) {
        put(*text);
    }
    return *this;
}

// Digits come out lowest first and are then put in reverse; hex(0x1a, 4) gives "001a". The do loop
// makes zero print one digit.
SignalSafeWriter& SignalSafeWriter::hex(uint64_t value, int min_digits) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int pad = count; pad < min_digits; ++pad) {
        put('0');
    }
    while (count > 0) {
        put(digits[--count]);
    }
    return *this;
}

SignalSafeWriter& SignalSafeWriter::pointer(uint64_t value) {
    if (value == 0) {
        return text("(nil)");
    }
    put('0');
    put('x');
    return hex(value);
}

SignalSafeWriter& SignalSafeWriter::decimal(int64_t value, int width) {
    char digits[21];
    int count = 0;
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign counts towards the width: -42 in width 5 gets two spaces.
    for (int pad = count + (negative ? 1 : 0); pad < width; ++pad) {
        put(' ');
    }
    if (negative) {
        put('-');
    }
    while (count > 0) {
        put(digits[--count]);
    }
    return *this;
}

void SignalSafeWriter::flush() {
    size_t written = 0;
    while (written < used_) {
        const ssize_t result = write(fd_, buffer_ + written, used_ - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            break; // nowhere to report to: drop the rest
        }
        written += static_cast<size_t>(result);
    }
    // Reset even after a failed write, so put finds room again.
    used_ = 0;
}

} // namespace platform
