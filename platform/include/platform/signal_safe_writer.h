#pragma once
// Formatted output for signal handlers: a fixed buffer and write(2), with no
// allocation and no stdio lock (the faulting thread may hold it).
#include <cstddef>
#include <cstdint>

namespace platform {

class SignalSafeWriter {
public:
    explicit SignalSafeWriter(int fd) : fd_(fd) {}
    ~SignalSafeWriter() { flush(); }
    SignalSafeWriter(const SignalSafeWriter&) = delete;
    SignalSafeWriter& operator=(const SignalSafeWriter&) = delete;

    SignalSafeWriter& text(const char* text);
    /// Lower-case hexadecimal, zero-padded to at least `min_digits`, no prefix.
    SignalSafeWriter& hex(uint64_t value, int min_digits = 1);
    /// An address as printf's %p writes it: "0x" and hexadecimal, or "(nil)".
    SignalSafeWriter& pointer(uint64_t value);
    /// Decimal, right-aligned in `width` characters.
    SignalSafeWriter& decimal(int64_t value, int width = 0);
    /// Writes out what is buffered.
    void flush();

private:
    void put(char c);

    int fd_;
    size_t used_ = 0;
    char buffer_[1024];
};

} // namespace platform
