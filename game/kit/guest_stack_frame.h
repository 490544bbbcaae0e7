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
        : ctx_(ctx), saved_sp_(ctx->r29), size_((outgoing_area_bytes + temporary_bytes + 7u) & ~7u) {
        bottom_ = (static_cast<uint32_t>(saved_sp_) - size_) & ~7u;
        ctx_->r29 = trelic::sign_extend_word(bottom_);
    }
    [[gnu::always_inline]] ~GuestStackFrame() { ctx_->r29 = saved_sp_; }
    GuestStackFrame(const GuestStackFrame&) = delete;
    GuestStackFrame& operator=(const GuestStackFrame&) = delete;

    /// Guest address of a new temporary; running out of the frame's room ends the process.
    [[gnu::always_inline]] uint32_t reserve(uint32_t bytes, uint32_t alignment = 4) {
        // Places are kept as offsets from the bottom, so that a frame of constant sizes
        // has every place and check worked out when it is compiled. The bottom is
        // 8-aligned: up to 8 the offset's alignment is the address's.
        const uint32_t start = alignment <= 8 ? (next_ + alignment - 1) & ~(alignment - 1)
                                              : ((bottom_ + next_ + alignment - 1) & ~(alignment - 1)) - bottom_;
        // MENDED: padding that ran past the top was taken for room left, handing out a place above the frame.
        if (alignment == 0 || (alignment & (alignment - 1)) != 0 || start < next_ || start > size_ ||
            size_ - start < bytes) {
            out_of_room();
        }
        next_ = start + bytes;
        return bottom_ + start;
    }
    /// The lowered stack pointer (bottom of the outgoing argument area).
    [[gnu::always_inline]] uint32_t bottom() const { return bottom_; }

    static constexpr uint32_t outgoing_area_bytes = 16;

private:
    [[noreturn]] static void out_of_room();

    trelic_context* ctx_;
    gpr saved_sp_;
    uint32_t size_;
    uint32_t bottom_;
    uint32_t next_ = outgoing_area_bytes; // from the bottom
};

} // namespace game::kit
