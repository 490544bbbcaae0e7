#pragma once
// A guest stack frame for the lifetime of a host scope: lowers sp by an 8-aligned
// size (keeping the 16-byte outgoing argument area at its bottom) and hands out
// guest addresses for temporaries whose address escapes to guest code. The
// destructor puts sp back. Every guest call makes one, so it is inline.
#include <cstdint>

#include "trelic/abi.h"

namespace game::kit {

class GuestStackFrame {
public:
    /// Room for `temporary_bytes` of temporaries above the outgoing argument area.
    [[gnu::always_inline]] GuestStackFrame(trelic_context* ctx, uint32_t temporary_bytes)
        : ctx_(ctx), saved_sp_(ctx->r29) {
        const uint32_t size = (outgoing_area_bytes + temporary_bytes + 7u) & ~7u;
        bottom_ = (static_cast<uint32_t>(saved_sp_) - size) & ~7u;
        next_ = bottom_ + outgoing_area_bytes;
        top_ = bottom_ + size;
        ctx_->r29 = trelic::sign_extend_word(bottom_);
    }
    [[gnu::always_inline]] ~GuestStackFrame() { ctx_->r29 = saved_sp_; }
    GuestStackFrame(const GuestStackFrame&) = delete;
    GuestStackFrame& operator=(const GuestStackFrame&) = delete;

    /// Guest address of a new temporary; running out of the frame's room ends the process.
    [[gnu::always_inline]] uint32_t reserve(uint32_t bytes, uint32_t alignment = 4) {
        const uint32_t start = (next_ + alignment - 1) & ~(alignment - 1);
        if (alignment == 0 || (alignment & (alignment - 1)) != 0 || start < next_ || top_ - start < bytes) {
            out_of_room();
        }
        next_ = start + bytes;
        return start;
    }
    /// The lowered stack pointer (bottom of the outgoing argument area).
    [[gnu::always_inline]] uint32_t bottom() const { return bottom_; }

    static constexpr uint32_t outgoing_area_bytes = 16;

private:
    [[noreturn]] static void out_of_room();

    trelic_context* ctx_;
    gpr saved_sp_;
    uint32_t bottom_;
    uint32_t next_;
    uint32_t top_;
};

} // namespace game::kit
