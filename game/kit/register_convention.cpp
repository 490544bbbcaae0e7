/*
 * Moves values between C++ and the guest registers in a trelic_context, and makes guest calls
 * whose arguments sit in arbitrary registers. The setters of a RegisterCall first pass through
 * keep(), which records a callee-saved register's old bits, then overwrite the register. call()
 * runs the routine, gathers its results and puts the recorded bits back. Setters write straight
 * into the shared context, so a chain that sets registers must end in call() for the caller's
 * values to return.
 */
#include "game/kit/register_convention.h"

#include "pallix/errors.h"
#include "trelic/function_lookup.h"

namespace game::kit {

namespace {

// Indexed by register number, so the order of the entries must match the numbers in Gpr.
constexpr gpr trelic_context::* integer_registers[32] = {
    &trelic_context::r0,  &trelic_context::r1,  &trelic_context::r2,  &trelic_context::r3,  &trelic_context::r4,
    &trelic_context::r5,  &trelic_context::r6,  &trelic_context::r7,  &trelic_context::r8,  &trelic_context::r9,
    &trelic_context::r10, &trelic_context::r11, &trelic_context::r12, &trelic_context::r13, &trelic_context::r14,
    &trelic_context::r15, &trelic_context::r16, &trelic_context::r17, &trelic_context::r18, &trelic_context::r19,
    &trelic_context::r20, &trelic_context::r21, &trelic_context::r22, &trelic_context::r23, &trelic_context::r24,
    &trelic_context::r25, &trelic_context::r26, &trelic_context::r27, &trelic_context::r28, &trelic_context::r29,
    &trelic_context::r30, &trelic_context::r31};

constexpr fpr trelic_context::* even_float_registers[16] = {
    &trelic_context::f0,  &trelic_context::f2,  &trelic_context::f4,  &trelic_context::f6,
    &trelic_context::f8,  &trelic_context::f10, &trelic_context::f12, &trelic_context::f14,
    &trelic_context::f16, &trelic_context::f18, &trelic_context::f20, &trelic_context::f22,
    &trelic_context::f24, &trelic_context::f26, &trelic_context::f28, &trelic_context::f30};

gpr& integer(trelic_context* ctx, uint8_t number) {
    return ctx->*integer_registers[number];
}

fpr& floating(trelic_context* ctx, uint8_t number) {
    // The table holds even registers only, so the number is halved: f20 gives index 10, which is
    // f20's slot.
    return ctx->*even_float_registers[number / 2];
}

// Covers s0-s7 (16 to 23) and fp (30); sp and ra are left out because call() holds them itself.
bool callee_saved_integer(uint8_t number) {
    return (number >= 16 && number <= 23) || number == 30;
}

} // namespace

uint32_t register_word(const trelic_context* ctx, Gpr r) {
    return static_cast<uint32_t>(ctx->*integer_registers[static_cast<uint8_t>(r)]);
}

int32_t register_signed(const trelic_context* ctx, Gpr r) {
    return static_cast<int32_t>(register_word(ctx, r));
}

void set_register_word(trelic_context* ctx, Gpr r, uint32_t value) {
    // Bit 31 fills the upper half: 0x80001360 is stored as 0xFFFFFFFF80001360, and register_word()
    // cuts it back to 32 bits.
    integer(ctx, static_cast<uint8_t>(r)) = trelic::sign_extend_word(value);
}

float register_single(const trelic_context* ctx, Fpr r) {
    return (ctx->*even_float_registers[static_cast<uint8_t>(r) / 2]).fl;
}

double register_double(const trelic_context* ctx, Fpr r) {
    return (ctx->*even_float_registers[static_cast<uint8_t>(r) / 2]).d;
}

void RegisterCall::keep(bool is_floating, uint8_t number) {
    const bool callee_saved = is_floating ? number >= 20 : callee_saved_integer(number);
    if (!callee_saved) {
        return;
    }
    // Only the first set of a register is recorded; a second would save the earlier argument as if
    // it were the caller's value.
    for (uint32_t i = 0; i < saved_count_; ++i) {
        if (saved_[i].floating == is_floating && saved_[i].number == number) {
            return;
        }
    }
    if (saved_count_ == saved_.size()) {
        PALLIX_FATAL("A register call sets more callee-saved registers than there are.");
    }
    // All 64 bits are kept even when single() is about to write only the float view, so a double
    // held there comes back whole.
    saved_[saved_count_++] = {is_floating, number,
                              is_floating ? floating(ctx_, number).u64 : integer(ctx_, number)};
}

RegisterCall& RegisterCall::word(Gpr r, uint32_t value) {
    keep(false, static_cast<uint8_t>(r));
    set_register_word(ctx_, r, value);
    return *this;
}

RegisterCall& RegisterCall::single(Fpr r, float value) {
    keep(true, static_cast<uint8_t>(r));
    floating(ctx_, static_cast<uint8_t>(r)).fl = value;
    return *this;
}

RegisterCall& RegisterCall::double_precision(Fpr r, double value) {
    keep(true, static_cast<uint8_t>(r));
    floating(ctx_, static_cast<uint8_t>(r)).d = value;
    return *this;
}

CallResult RegisterCall::call(uint32_t guest_address) {
    return call(LOOKUP_FUNC(guest_address));
}

CallResult RegisterCall::call(trelic_func_t* function) {
    // Read before the call, since keep() never records these two.
    const gpr saved_sp = ctx_->r29;
    const gpr saved_ra = ctx_->r31;
    function(rdram_, ctx_);
    ctx_->r29 = saved_sp;
    ctx_->r31 = saved_ra;
    const CallResult result = {static_cast<uint32_t>(ctx_->r2), static_cast<uint32_t>(ctx_->r3), ctx_->f0.fl,
                               ctx_->f0.d};
    for (uint32_t i = 0; i < saved_count_; ++i) {
        const Saved& s = saved_[i];
        if (s.floating) {
            floating(ctx_, s.number).u64 = s.bits;
        } else {
            integer(ctx_, s.number) = s.bits;
        }
    }
    // Emptying the list lets the same object set up another call without restoring stale values.
    saved_count_ = 0;
    return result;
}

} // namespace game::kit
