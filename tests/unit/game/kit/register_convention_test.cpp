// Calls in a compiler-private register convention: the arguments land in the
// registers named, and the registers the caller's own caller relies on come back.
#include <gtest/gtest.h>

#include "emulated_ram.h"
#include "game/kit/register_convention.h"

namespace register_convention_test {
namespace {

using game::kit::Fpr;
using game::kit::Gpr;

struct Seen {
    uint32_t s3;
    int32_t t0;
    double f16;
    float f20;
};
Seen seen;

// Reads its arguments from s3, t0, f16 and f20, then clobbers what a callee of that
// convention may leave behind: the argument registers, the stack pointer and ra.
TRELIC_FUNC void private_callee(uint8_t*, trelic_context* ctx) {
    seen = {game::kit::register_word(ctx, Gpr::s3), game::kit::register_signed(ctx, Gpr::t0),
            game::kit::register_double(ctx, Fpr::f16), game::kit::register_single(ctx, Fpr::f20)};
    ctx->r19 = 0x5555;
    ctx->r8 = 0x6666;
    ctx->f20.d = -1.0;
    ctx->r29 -= 32;
    ctx->r31 = 0x12345678;
    game::kit::set_register_word(ctx, Gpr::v0, 0x80001234u);
    ctx->f0.d = 0.25;
}

TEST(KitRegisterConvention, ArgumentsGoWhereTheCalleeReadsThemAndTheCallersRegistersComeBack) {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context(0x80400000u);
    ctx.r19 = trelic::sign_extend_word(0x80777777u); // s3: the caller's caller keeps it
    ctx.f20.d = 6.5;                                  // f20: likewise
    ctx.r31 = trelic::sign_extend_word(0x80001000u);

    const game::kit::CallResult result = game::kit::RegisterCall(ram.rdram(), &ctx)
                                             .word(Gpr::s3, 0x80123450u)
                                             .signed_word(Gpr::t0, -7)
                                             .double_precision(Fpr::f16, 2.75)
                                             .single(Fpr::f20, 1.5f)
                                             .call(private_callee);

    EXPECT_EQ(seen.s3, 0x80123450u);
    EXPECT_EQ(seen.t0, -7);
    EXPECT_EQ(seen.f16, 2.75);
    EXPECT_EQ(seen.f20, 1.5f);
    EXPECT_EQ(result.v0, 0x80001234u);
    EXPECT_EQ(result.f0_double, 0.25);
    EXPECT_EQ(ctx.r19, trelic::sign_extend_word(0x80777777u));
    EXPECT_EQ(ctx.f20.d, 6.5);
    EXPECT_EQ(ctx.r29, trelic::sign_extend_word(0x80400000u));
    EXPECT_EQ(ctx.r31, trelic::sign_extend_word(0x80001000u));
    EXPECT_EQ(ctx.r8, 0x6666u) << "t0 is the callee's to clobber";
}

TEST(KitRegisterConvention, RegistersHoldWordsSignExtended) {
    trelic_context ctx = test::make_context();
    game::kit::set_register_word(&ctx, Gpr::s7, 0x80000001u);
    EXPECT_EQ(ctx.r23, 0xFFFFFFFF80000001ull);
    EXPECT_EQ(game::kit::register_word(&ctx, Gpr::s7), 0x80000001u);
    EXPECT_EQ(game::kit::register_signed(&ctx, Gpr::s7), static_cast<int32_t>(0x80000001u));
}

} // namespace
} // namespace register_convention_test
