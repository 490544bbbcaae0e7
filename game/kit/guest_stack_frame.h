#pragma once
// A guest stack frame for the lifetime of a host scope: lowers sp by an 8-aligned
// size (keeping the 16-byte outgoing argument area at its bottom) and hands out
// guest addresses for temporaries whose address escapes to guest code. The
// destructor puts sp back.
#include <cstdint>

#include "trelic/abi.h"

namespace game::kit {

class GuestStackFrame {
public:
    /// Room for `temporary_bytes` of temporaries above the outgoing argument area.
    GuestStackFrame(trelic_context* ctx, uint32_t temporary_bytes);
    ~GuestStackFrame();
    GuestStackFrame(const GuestStackFrame&) = delete;
    GuestStackFrame& operator=(const GuestStackFrame&) = delete;

    /// Guest address of a new temporary; running out of the frame's room ends the process.
    uint32_t reserve(uint32_t bytes, uint32_t alignment = 4);
    /// The lowered stack pointer (bottom of the outgoing argument area).
    uint32_t bottom() const { return bottom_; }

    static constexpr uint32_t outgoing_area_bytes = 16;

private:
    trelic_context* ctx_;
    gpr saved_sp_;
    uint32_t bottom_;
    uint32_t next_;
    uint32_t top_;
};

} // namespace game::kit
