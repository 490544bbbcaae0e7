// Volume ramps of the envelope mixer: a ramp multiplies the volume by a 16.16 rate once
// every 8 samples, so the volume after n samples is a power of the rate (repeated
// squaring), and the rate for a ramp is found from the logarithm of target / start.
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/register_convention.h"
#include "qev/translated_function.h"

namespace envelope_ramps_cpp {

using namespace game::audio_library;

} // namespace envelope_ramps_cpp
using game::kit::Fpr;
using game::kit::Gpr;
using game::kit::GuestRecord;
using game::kit::guest_f64;
using game::kit::register_double;
using game::kit::register_signed;
using game::kit::register_single;
using game::kit::register_word;

namespace envelope_ramps_cpp {
namespace {

// Scale of the fixed-point 1 / count in _getRate: the power is taken over steps of 2^-30, each so
// small that 1 + x stands in for the exponential.
constexpr double two_to_30 = 1073741824.0;
// One round per bit of a 32-bit count. The limit also ends the loop for a negative count, which an
// arithmetic right shift never brings to zero.
constexpr int exponent_rounds = 32;

} // namespace
} // namespace envelope_ramps_cpp

namespace game::audio_library {

float ramp_volume(uint8_t* rdram, trelic_context* ctx, float ivol, int32_t samples, int16_t ratm, uint16_t ratl) {
    return kit::RegisterCall(rdram, ctx)
        .single(Fpr::f12, ivol)
        .signed_word(Gpr::a0, samples)
        .signed_word(Gpr::a1, ratm)
        .word(Gpr::a2, ratl)
        .call(_getVol)
        .f0;
}

// The rate comes back in two halves: the signed integer part is returned and the 16-bit fraction
// is stored at fraction_address, which must therefore be a guest address that can be written.
int16_t ramp_rate(uint8_t* rdram, trelic_context* ctx, double vol, double tgt, int32_t count,
                  uint32_t fraction_address) {
    return static_cast<int16_t>(kit::RegisterCall(rdram, ctx)
                                    .double_precision(Fpr::f16, vol)
                                    .double_precision(Fpr::f14, tgt)
                                    .signed_word(Gpr::a0, count)
                                    .word(Gpr::s1, fraction_address)
                                    .call(_getRate)
                                    .v0);
}

} // namespace game::audio_library

namespace envelope_ramps_cpp {

// Computes ivol * rate^(samples / 8) by repeated squaring. For 40 samples n is 5, binary 101: the
// first round takes r, the second only squares, and the third multiplies by r^4, giving r^5.
TRELIC_FUNC void _getVol(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float ivol = register_single(ctx, Fpr::f12);
    // The shift drops a partial step, so 1 to 7 samples give n = 0 and the volume comes back
    // unchanged.
    int32_t n = register_signed(ctx, Gpr::a0) >> 3;
    const int16_t ratm = static_cast<int16_t>(register_word(ctx, Gpr::a1));
    const uint16_t ratl = static_cast<uint16_t>(register_word(ctx, Gpr::a2));
    if (n == 0) {
        game::kit::return_single(ctx, ivol);
        return;
    }
    // Joins the halves of the 16.16 rate: ratm 1 and ratl 0x8000 give (65536 + 32768) / 65536 =
    // 1.5. ratm keeps its sign while ratl is added as unsigned.
    float r = (static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(ratm) << 16)) +
               static_cast<float>(ratl)) * (1.0f / 65536.0f);
    float a = 1.0f;
    for (int round = 0; round < exponent_rounds; ++round) {
        if ((n & 1) != 0) {
            a = a * r;
        }
        n >>= 1;
        if (n == 0) {
            break;
        }
        r = r * r;
    }
    game::kit::return_single(ctx, ivol * a);
}

// Splits a value into a mantissa from 0.5 up to but not including 1 and a power of two. 6.0 is
// halved three times to 0.75 with exponent 3; 0.1 is doubled three times to 0.8 with exponent -3.
TRELIC_FUNC void _frexpf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const double value = args.double_precision();
    const gpr exponent_address = trelic::sign_extend_word(args.word());
    int32_t exponent = 0;
    trelic::mem_w(rdram, exponent_address) = 0;
    // Zero has to leave here with the exponent already stored as 0, since doubling it would never
    // reach 0.5 and the second loop would not end.
    if (value == 0.0) {
        game::kit::return_double(ctx, value);
        return;
    }
    double m = value > 0.0 ? value : -value;
    while (m >= 1.0) {
        m = m * 0.5;
        exponent += 1;
    }
    while (m < 0.5) {
        m = m * 2.0;
        exponent -= 1;
    }
    trelic::mem_w(rdram, exponent_address) = exponent;
    game::kit::return_double(ctx, value > 0.0 ? m : -m);
}

// Multiplies by a power of two: 3.0 with exponent 4 gives 48.0. Just the low five bits of the
// exponent count, as in a MIPS variable shift, so 33 scales by 2.
TRELIC_FUNC void _ldexpf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const double value = args.double_precision();
    const uint32_t exponent = args.word();
    if (exponent == 0) {
        game::kit::return_double(ctx, value);
        return;
    }
    // The scale is formed as a signed 32-bit integer, so an exponent of 31 gives -2^31.
    const int32_t scale = static_cast<int32_t>(1u << (exponent & 31));
    game::kit::return_double(ctx, value * static_cast<double>(scale));
}

// Finds (tgt / vol)^(8 / count), the factor that takes vol to tgt in count samples when applied
// once every 8. The logarithm of the ratio is turned into a tiny growth step, which is raised to
// the power n and then to the eighth.
TRELIC_FUNC void _getRate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    double vol = register_double(ctx, Fpr::f16);
    double tgt = register_double(ctx, Fpr::f14);
    const int32_t count = register_signed(ctx, Gpr::a0);
    const gpr fraction_address = trelic::sign_extend_word(register_word(ctx, Gpr::s1));
    if (count == 0) {
        // No time to ramp: jump straight to the target.
        const bool rising = tgt >= vol;
        // Equal volumes count as rising. Read as one 16.16 number, the pair is 0x7FFF.FFFF, the
        // largest positive rate, or zero.
        trelic::mem_hu(rdram, fraction_address) = rising ? 0xFFFF : 0;
        game::kit::return_signed(ctx, rising ? 0x7FFF : 0);
        return;
    }
    // Together with the check on vol, this keeps the ratio above zero, so the division and the
    // logarithm are defined. A fade to silence therefore aims at 1.
    if (tgt < 1.0) {
        tgt = 1.0;
    }
    if (vol <= 0.0) {
        vol = 1.0;
    }
    // 1 / count in units of 2^-30: a count of 160 gives 6710886. A count of 1 gives 2^30, which
    // still fits and needs 31 of the 32 rounds.
    int32_t n = TRUNC_W_D((1.0 / static_cast<double>(count)) * two_to_30);

    game::kit::GuestStackFrame frame(ctx, 8);
    // _frexpf writes the exponent through a guest address, so the slot has to lie on the guest
    // stack and not in a host variable.
    const uint32_t exponent_address = frame.reserve(4);
    const double mantissa =
        game::kit::GuestCall(rdram, ctx).double_precision(tgt / vol).word(exponent_address).call(_frexpf).f0_double;
    const int32_t exponent = GuestRecord(rdram, exponent_address).s32(0);
    // The mantissa picks one of eight table entries: 0.5 to just below 1 gives 8 to 15, less 8 for
    // the index. A ratio of 3 has mantissa 0.75 and exponent 2, so it reads entry 4 and adds 2.
    const int32_t index = TRUNC_W_D(mantissa * 16.0);
    const double log2_ratio = guest_f64(rdram, ramp_log_table + 8 * static_cast<uint32_t>(index - 8)) +
                              static_cast<double>(exponent);

    double base = log2_ratio * guest_f64(rdram, ramp_log_scale) / two_to_30 + 1.0;
    double r = 1.0;
    for (int round = 0; round < exponent_rounds && n != 0; ++round) {
        if ((n & 1) != 0) {
            r = r * base;
        }
        n >>= 1;
        if (n == 0) {
            break;
        }
        base = base * base;
    }
    // The microcode applies the rate once per 8 samples.
    r = r * r;
    // Three squarings in all give the eighth power: a rate of 1.01 per sample becomes about 1.083
    // per step.
    r = r * r;
    r = r * r;
    const int16_t integer_part = static_cast<int16_t>(TRUNC_W_D(r));
    // The fraction is what remains after the integer part, so a rate of 1.5 stores half of the
    // scale here and returns 1.
    trelic::mem_hu(rdram, fraction_address) = static_cast<uint16_t>(
        TRUNC_W_D(guest_f64(rdram, ramp_fraction_scale) * (r - static_cast<double>(integer_part))));
    game::kit::return_signed(ctx, integer_part);
}

} // namespace envelope_ramps_cpp
