#pragma once
// Routines the compiler made private may take their arguments, and hand back their
// results, in registers the o32 convention does not name (a mixer record in s3, a
// ramp's volume in f16). Callers reach them with RegisterCall, callees read them
// with the register accessors, so that the registers in use are named in one place
// and the caller's callee-saved registers are put back after the call.
#include <array>
#include <cstdint>

#include "game/kit/guest_call.h"
#include "trelic/abi.h"

namespace game::kit {

/// The integer registers by their conventional names.
enum class Gpr : uint8_t {
    v0 = 2, v1, a0, a1, a2, a3, t0, t1, t2, t3, t4, t5, t6, t7,
    s0, s1, s2, s3, s4, s5, s6, s7, t8, t9, gp = 28, sp, fp, ra
};

/// The even floating registers, each holding a float or (with its odd partner) a double.
enum class Fpr : uint8_t {
    f0 = 0, f2 = 2, f4 = 4, f6 = 6, f8 = 8, f10 = 10, f12 = 12, f14 = 14,
    f16 = 16, f18 = 18, f20 = 20, f22 = 22, f24 = 24, f26 = 26, f28 = 28, f30 = 30
};

uint32_t register_word(const trelic_context* ctx, Gpr r);
int32_t register_signed(const trelic_context* ctx, Gpr r);
/// Sign-extended, as the console's registers hold a 32-bit value.
void set_register_word(trelic_context* ctx, Gpr r, uint32_t value);
float register_single(const trelic_context* ctx, Fpr r);
double register_double(const trelic_context* ctx, Fpr r);

/// A call with the arguments in the registers the callee expects. Registers the
/// convention keeps for the caller (s0-s7, fp, f20-f30) that the call sets are put
/// back once the callee returns, as the caller's own caller relies on them; so are
/// sp and ra.
class RegisterCall {
public:
    RegisterCall(uint8_t* rdram, trelic_context* ctx) : rdram_(rdram), ctx_(ctx) {}

    RegisterCall& word(Gpr r, uint32_t value);
    RegisterCall& signed_word(Gpr r, int32_t value) { return word(r, static_cast<uint32_t>(value)); }
    RegisterCall& single(Fpr r, float value);
    RegisterCall& double_precision(Fpr r, double value);

    /// Calls the routine at its guest address (through LOOKUP_FUNC).
    CallResult call(uint32_t guest_address);
    /// Calls a main-segment routine directly.
    CallResult call(trelic_func_t* function);

private:
    struct Saved {
        bool floating;
        uint8_t number;
        uint64_t bits;
    };
    void keep(bool floating, uint8_t number);

    uint8_t* rdram_;
    trelic_context* ctx_;
    std::array<Saved, 20> saved_{};
    uint32_t saved_count_ = 0;
};

} // namespace game::kit
