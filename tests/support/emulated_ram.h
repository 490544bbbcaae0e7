#pragma once
// Test fixture: the real emulated-RAM reservation, writers and readers of guest
// records in the console's byte order, and a helper that calls a translated
// function with o32 arguments.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "trelic/abi.h"

namespace test {

/// Top of the guest stack that `call` uses unless told otherwise (inside the console's 8 MiB).
constexpr uint32_t default_stack_top = 0x807F0000u;

class EmulatedRam {
public:
    EmulatedRam();
    ~EmulatedRam();
    EmulatedRam(const EmulatedRam&) = delete;
    EmulatedRam& operator=(const EmulatedRam&) = delete;

    uint8_t* rdram() const { return rdram_; }

    void write_u8(uint32_t address, uint8_t value);
    void write_u16(uint32_t address, uint16_t value);
    void write_u32(uint32_t address, uint32_t value);
    void write_u64(uint32_t address, uint64_t value); // high word first, as the console stores it
    void write_f32(uint32_t address, float value);
    void write_f64(uint32_t address, double value);
    /// Bytes in guest order: bytes[0] lands at `address`.
    void write_bytes(uint32_t address, const std::vector<uint8_t>& bytes);
    void write_string(uint32_t address, std::string_view text); // with its terminating zero
    void fill(uint32_t address, uint32_t count, uint8_t value);

    uint8_t read_u8(uint32_t address) const;
    uint16_t read_u16(uint32_t address) const;
    uint32_t read_u32(uint32_t address) const;
    uint64_t read_u64(uint32_t address) const;
    float read_f32(uint32_t address) const;
    double read_f64(uint32_t address) const;
    std::vector<uint8_t> read_bytes(uint32_t address, uint32_t count) const;
    std::string read_string(uint32_t address) const;

private:
    uint8_t* rdram_;
};

/// Writes one guest record field by field at fixed offsets from its base address.
class RecordWriter {
public:
    RecordWriter(EmulatedRam& ram, uint32_t base) : ram_(ram), base_(base) {}
    RecordWriter& u8(uint32_t offset, uint8_t value) { ram_.write_u8(base_ + offset, value); return *this; }
    RecordWriter& u16(uint32_t offset, uint16_t value) { ram_.write_u16(base_ + offset, value); return *this; }
    RecordWriter& u32(uint32_t offset, uint32_t value) { ram_.write_u32(base_ + offset, value); return *this; }
    RecordWriter& u64(uint32_t offset, uint64_t value) { ram_.write_u64(base_ + offset, value); return *this; }
    RecordWriter& f32(uint32_t offset, float value) { ram_.write_f32(base_ + offset, value); return *this; }

private:
    EmulatedRam& ram_;
    uint32_t base_;
};

/// A fresh context as a new emulated thread gets it: zeroed, sp set, FR = 0.
trelic_context make_context(uint32_t sp = default_stack_top);

/// Calls `function` with a0..a3 from the first four arguments and the rest in the
/// caller's outgoing area (sp + 16, sp + 20, ...). Returns the context afterwards.
trelic_context call(uint8_t* rdram, trelic_func_t* function, std::initializer_list<uint32_t> args,
                    uint32_t sp = default_stack_top);

/// v0 of a context as an unsigned 32-bit value.
inline uint32_t v0(const trelic_context& ctx) { return static_cast<uint32_t>(ctx.r2); }
inline uint32_t v1(const trelic_context& ctx) { return static_cast<uint32_t>(ctx.r3); }

} // namespace test
