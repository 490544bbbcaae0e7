// The runtime entry points that translated code calls for the status register
// and for its fatal stops. These stops are the game code's own faults: they
// print one line on standard output and end the process without a message box.
#include "trelic/abi.h"

#include "platform/log.h"

namespace {

constexpr uint32_t status_fr_bit = 0x04000000u;

} // namespace

uint32_t cop0_status_read(trelic_context* ctx) {
    return ctx->cop0_status;
}

void cop0_status_write(trelic_context* ctx, uint32_t value) {
    uint32_t changed = value ^ ctx->cop0_status;
    if (changed & status_fr_bit) {
        const bool fr = (value & status_fr_bit) != 0;
        // FR = 0 pairs each odd register with the high half of the even one below
        // it; FR = 1 gives every register its own 64 bits.
        ctx->f_odd = fr ? &ctx->f1.u32l : &ctx->f0.u32h;
        ctx->fr_mode = fr ? 1 : 0;
        changed &= ~status_fr_bit;
    }
    if (changed != 0) {
        platform::fatal(1, platform::LogChannel::runtime_stdout, "Unhandled status register bits changed: 0x%08X",
                        changed);
    }
    ctx->cop0_status = value;
}

void switch_error(const char* func, uint32_t vram, uint32_t jtbl) {
    platform::fatal(1, platform::LogChannel::runtime_stdout,
                    "Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X", func, vram, jtbl);
}

void do_break(uint32_t vram) {
    platform::fatal(1, platform::LogChannel::runtime_stdout, "Encountered break at original vram 0x%08X", vram);
}

void fr_mode_error(uint32_t fpr) {
    platform::fatal(1, platform::LogChannel::runtime_stdout, "Odd float register %u in the 32-bit FPU register mode",
                    fpr);
}
