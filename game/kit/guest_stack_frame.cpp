#include "game/kit/guest_stack_frame.h"

#include "pallix/errors.h"

namespace game::kit {

GuestStackFrame::GuestStackFrame(trelic_context* ctx, uint32_t temporary_bytes)
    : ctx_(ctx), saved_sp_(ctx->r29) {
    const uint32_t size = (outgoing_area_bytes + temporary_bytes + 7u) & ~7u;
    bottom_ = (static_cast<uint32_t>(saved_sp_) - size) & ~7u;
    next_ = bottom_ + outgoing_area_bytes;
    top_ = bottom_ + size;
    ctx_->r29 = trelic::sign_extend_word(bottom_);
}

GuestStackFrame::~GuestStackFrame() {
    ctx_->r29 = saved_sp_;
}

uint32_t GuestStackFrame::reserve(uint32_t bytes, uint32_t alignment) {
    const uint32_t start = (next_ + alignment - 1) & ~(alignment - 1);
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || start < next_ || top_ - start < bytes) {
        PALLIX_FATAL("A guest stack frame ran out of room for its temporaries.");
    }
    next_ = start + bytes;
    return start;
}

} // namespace game::kit
