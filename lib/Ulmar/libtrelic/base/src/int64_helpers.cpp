// Replacements of the console library's 64-bit arithmetic routines. Operands
// arrive as register pairs (A = a0:a1, B = a2:a3, high word first) and integer
// results leave in v0:v1, each word sign-extended.
//
// QUIRK: a zero divisor gives what the console's ddivu/ddiv leave in lo and hi, not a host fault:
// unsigned quotient all ones, signed quotient -1 for a
// non-negative dividend and 1 for a negative one, remainder the dividend. The
// most negative value divided by -1 gives itself.
#include "trelic/abi.h"

namespace {

uint64_t operand_a(const trelic_context* ctx) {
    return (ctx->r4 << 32) | (ctx->r5 & 0xFFFFFFFFu);
}

uint64_t operand_b(const trelic_context* ctx) {
    return (ctx->r6 << 32) | (ctx->r7 & 0xFFFFFFFFu);
}

unsigned shift_amount(const trelic_context* ctx) {
    return static_cast<unsigned>(ctx->r7 & 63);
}

void set_result(trelic_context* ctx, uint64_t value) {
    ctx->r2 = trelic::sign_extend_word(static_cast<uint32_t>(value >> 32));
    ctx->r3 = trelic::sign_extend_word(static_cast<uint32_t>(value));
}

uint64_t unsigned_quotient(const trelic_context* ctx) {
    uint64_t lo, hi;
    trelic::ddivu(operand_a(ctx), operand_b(ctx), lo, hi);
    return lo;
}

uint64_t unsigned_remainder(const trelic_context* ctx) {
    uint64_t lo, hi;
    trelic::ddivu(operand_a(ctx), operand_b(ctx), lo, hi);
    return hi;
}

uint64_t signed_quotient(const trelic_context* ctx) {
    uint64_t lo, hi;
    trelic::ddiv(operand_a(ctx), operand_b(ctx), lo, hi);
    return lo;
}

} // namespace

TRELIC_FUNC void __ull_rem_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, unsigned_remainder(ctx));
}

TRELIC_FUNC void __ull_div_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, unsigned_quotient(ctx));
}

TRELIC_FUNC void __ll_div_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, signed_quotient(ctx));
}

TRELIC_FUNC void __ll_mul_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, operand_a(ctx) * operand_b(ctx));
}

TRELIC_FUNC void __ull_rshift_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, operand_a(ctx) >> shift_amount(ctx));
}

TRELIC_FUNC void __ll_lshift_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, operand_a(ctx) << shift_amount(ctx));
}

TRELIC_FUNC void u64_to_double_trelic(uint8_t* rdram, trelic_context* ctx) {
    ctx->f0.d = static_cast<double>(operand_a(ctx));
}

TRELIC_FUNC void u64_to_float_trelic(uint8_t* rdram, trelic_context* ctx) {
    ctx->f0.fl = static_cast<float>(operand_a(ctx));
}

TRELIC_FUNC void s64_to_float_trelic(uint8_t* rdram, trelic_context* ctx) {
    ctx->f0.fl = static_cast<float>(static_cast<int64_t>(operand_a(ctx)));
}

// NaN and values outside the signed 64-bit range give trunc.l.s's invalid result
// (0x7FFFFFFFFFFFFFFF), never the host's undefined conversion.
TRELIC_FUNC void float_to_s64_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, static_cast<uint64_t>(TRUNC_L_S(ctx->f12.fl)));
}

TRELIC_FUNC void __udivdi3_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, unsigned_quotient(ctx));
}

TRELIC_FUNC void __divdi3_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, signed_quotient(ctx));
}

TRELIC_FUNC void __umoddi3_trelic(uint8_t* rdram, trelic_context* ctx) {
    set_result(ctx, unsigned_remainder(ctx));
}
