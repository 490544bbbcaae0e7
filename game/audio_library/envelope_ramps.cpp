// Volume ramps of the envelope mixer: a ramp multiplies the volume by a 16.16 rate once
// every 8 samples, so the volume after n samples is a power of the rate (repeated
// squaring), and the rate for a ramp is found from the logarithm of target / start.
#include "audio_library/envelope_mixer.h"
#include "kit/guest_record.h"
#include "kit/guest_stack_frame.h"
#include "main_segment/guest_bytes.h"
#include "qev/translated_function.h"

using namespace game::audio_library;
using game::kit::GuestRecord;
using game::main_segment::guest_f64;

namespace {

// Fixed-point one for 1 / count in _getRate.
constexpr double two_to_30 = 1073741824.0;
// One round per bit of a 32-bit exponent. The bound also ends the loops for a negative exponent,
// which the arithmetic right shift brings to -1 but never to 0.
constexpr int exponent_rounds = 32;

} // namespace

namespace game::audio_library {

// Loads the registers _getVol reads its arguments from; the signed values are sign-extended to
// register width, while ratl stays unsigned because it is the fraction of the rate.
float ramp_volume(uint8_t* rdram, trelic_context* ctx, float ivol, int32_t samples, int16_t ratm, uint16_t ratl) {
    ctx->f12.fl = ivol;
    ctx->r4 = static_cast<gpr>(static_cast<int64_t>(samples));
    ctx->r5 = static_cast<gpr>(static_cast<int64_t>(ratm));
    ctx->r6 = ratl;
    _getVol(rdram, ctx);
    return ctx->f0.fl;
}

// Returns the integer part of the rate, while the fraction is written to guest memory at
// fraction_address. _getRate takes that address in r17, a register the guest convention expects to
// survive calls, so the caller's value is put back.
int16_t ramp_rate(uint8_t* rdram, trelic_context* ctx, double vol, double tgt, int32_t count,
                  uint32_t fraction_address) {
    const gpr saved_s1 = ctx->r17;
    ctx->f16.d = vol;
    ctx->f14.d = tgt;
    ctx->r4 = static_cast<gpr>(static_cast<int64_t>(count));
    ctx->r17 = trelic::sign_extend_word(fraction_address);
    _getRate(rdram, ctx);
    ctx->r17 = saved_s1;
    return static_cast<int16_t>(ctx->r2);
}

} // namespace game::audio_library

TRELIC_FUNC void _getVol(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float ivol = ctx->f12.fl;
    int32_t n = static_cast<int32_t>(ctx->r4) >> 3;
    const int16_t ratm = static_cast<int16_t>(ctx->r5);
    const uint16_t ratl = static_cast<uint16_t>(ctx->r6);
    // Fewer than 8 samples contain no complete step, so 0 to 7 samples leave the volume as it was.
    if (n == 0) {
        ctx->f0.fl = ivol;
        return;
    }
    // Joins the halves of the 16.16 rate: ratm = 1 and ratl = 0x8000 give (65536 + 32768) / 65536
    // = 1.5.
    float r = (static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(ratm) << 16)) +
               static_cast<float>(ratl)) * (1.0f / 65536.0f);
    float a = 1.0f;
    // For 24 samples at rate 1.5, n is 3: the first round makes a = 1.5 and r = 2.25, the second
    // makes a = 3.375, which is 1.5 cubed.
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
    ctx->f0.fl = ivol * a;
}

// Splits a value into a mantissa from 0.5 up to but excluding 1, with the value's sign, and a
// power of two stored at the address in r6. For 6.0 the halvings 3, 1.5, 0.75 give 0.75 and
// exponent 3.
TRELIC_FUNC void _frexpf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const double value = ctx->f12.d;
    const gpr exponent_address = trelic::sign_extend_word(static_cast<uint32_t>(ctx->r6));
    int32_t exponent = 0;
    // Written up front so that a zero value, which returns early, still leaves exponent 0.
    trelic::mem_w(rdram, exponent_address) = 0;
    if (value == 0.0) {
        ctx->f0.d = value;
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
    ctx->f0.d = value > 0.0 ? m : -m;
}

// Only the low five bits of the exponent count, so 33 scales by 2 just as 1 does.
TRELIC_FUNC void _ldexpf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const double value = ctx->f12.d;
    const uint32_t exponent = static_cast<uint32_t>(ctx->r6);
    if (exponent == 0) {
        ctx->f0.d = value;
        return;
    }
    // The scale is formed as a signed 32-bit integer, so an exponent of 31 gives -2^31.
    const int32_t scale = static_cast<int32_t>(1u << (exponent & 31));
    ctx->f0.d = value * static_cast<double>(scale);
}

// Finds the rate that takes vol to tgt in count samples, as a power of a base very close to 1. The
// exponent is 2^30 / count, then multiplied by 8 through three squarings: for count = 8 it is 2^27
// and ends at 2^30, so a single step covers the whole ramp.
TRELIC_FUNC void _getRate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    double vol = ctx->f16.d;
    double tgt = ctx->f14.d;
    const int32_t count = static_cast<int32_t>(ctx->r4);
    const gpr fraction_address = trelic::sign_extend_word(static_cast<uint32_t>(ctx->r17));
    if (count == 0) {
        // No time to ramp: jump straight to the target.
        const bool rising = tgt >= vol;
        // Integer part and fraction together form the largest 16.16 rate, 0x7FFF.FFFF, or zero.
        // Equal volumes count as rising.
        trelic::mem_hu(rdram, fraction_address) = rising ? 0xFFFF : 0;
        ctx->r2 = rising ? 0x7FFF : 0;
        return;
    }
    // Both volumes are kept above zero so that the ratio is positive and has a logarithm.
    if (tgt < 1.0) {
        tgt = 1.0;
    }
    if (vol <= 0.0) {
        vol = 1.0;
    }
    int32_t n = TRUNC_W_D((1.0 / static_cast<double>(count)) * two_to_30);

    // _frexpf writes its exponent to guest memory, so a scratch word is needed on the guest stack.
    game::kit::GuestStackFrame frame(ctx, 8);
    const uint32_t exponent_address = frame.reserve(4);
    ctx->f12.d = tgt / vol;
    ctx->r6 = trelic::sign_extend_word(exponent_address);
    _frexpf(rdram, ctx);
    const double mantissa = ctx->f0.d;
    const int32_t exponent = GuestRecord(rdram, exponent_address).s32(0);
    // The mantissa lies in 0.5 to 1, so index runs from 8 to 15 and selects table entries 0 to 7.
    // A ratio of 3 splits into 0.75 and exponent 2, giving index 12 and entry 4.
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
    r = r * r;
    r = r * r;
    // Truncation leaves a remainder from 0 up to 1 for the fraction word: r = 1.5 splits into 1
    // and 0.5.
    const int16_t integer_part = static_cast<int16_t>(TRUNC_W_D(r));
    trelic::mem_hu(rdram, fraction_address) = static_cast<uint16_t>(
        TRUNC_W_D(guest_f64(rdram, ramp_fraction_scale) * (r - static_cast<double>(integer_part))));
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(integer_part));
}
