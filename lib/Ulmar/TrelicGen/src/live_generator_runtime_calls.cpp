// The instructions the live code hands to the runtime: the status and FPU control registers,
// syscalls, breaks, pausing and events.
#include "trelicgen/live_generator.h"

#include "live_generator_state.h"

namespace TrelicGen {

void LiveGenerator::read_cop0_status(std::uint32_t rt) {
    State& s = *state_;
    if (rt == 0) {
        return;
    }
    s.a().mov(x86::rdi, ctx_reg);
    if (s.call_host(s.inputs.cop0_status_read)) {
        s.a().mov(x86::eax, x86::eax);
        s.a().mov(gpr_mem(rt), x86::rax);
    }
}

void LiveGenerator::write_cop0_status(std::uint32_t rt) {
    State& s = *state_;
    s.a().mov(x86::rdi, ctx_reg);
    if (rt == 0) {
        s.a().xor_(x86::esi, x86::esi);
    } else {
        s.a().mov(x86::esi, gpr_low_mem(rt));
    }
    s.call_host(s.inputs.cop0_status_write);
}

void LiveGenerator::read_fpu_control(std::uint32_t rt) {
    State& s = *state_;
    if (rt == 0) {
        return;
    }
    s.call_host(&live_support::fpu_get_rounding_mode);
    s.a().movsxd(x86::rax, x86::eax);
    s.a().mov(gpr_mem(rt), x86::rax);
}

void LiveGenerator::write_fpu_control(std::uint32_t rt) {
    State& s = *state_;
    if (rt == 0) {
        s.a().xor_(x86::edi, x86::edi);
    } else {
        s.a().mov(x86::edi, gpr_low_mem(rt));
    }
    s.call_host(&live_support::fpu_set_rounding_mode);
}

void LiveGenerator::write_syscall(std::uint32_t vram) {
    State& s = *state_;
    if (s.inputs.syscall_handler == nullptr) {
        // Nothing would handle it: the function is refused rather than left to crash.
        s.fail();
        return;
    }
    s.rdram_ctx_arguments();
    s.a().mov(x86::edx, vram);
    s.call_host(s.inputs.syscall_handler);
}

void LiveGenerator::write_break(std::uint32_t vram) {
    State& s = *state_;
    s.a().mov(x86::edi, vram);
    s.call_host(s.inputs.do_break);
}

void LiveGenerator::write_pause_self() {
    State& s = *state_;
    s.a().lea(x86::rdi, x86::ptr(ram, rdram_unbias));
    s.call_host(s.inputs.pause_self);
}

void LiveGenerator::write_trigger_event(std::uint32_t event_index) {
    State& s = *state_;
    s.rdram_ctx_arguments();
    s.a().mov(x86::edx, s.inputs.base_event_index + event_index);
    s.call_host(s.inputs.trigger_event);
}

} // namespace TrelicGen
