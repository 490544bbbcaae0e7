// The guest-module kit: o32 arguments and results, guest stack frames, calls into
// other guest routines, record views, export tables and module bases.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <initializer_list>

#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_exports.h"
#include "guest_map/main_segment/routines.h"
#include "registered_functions.h"
#include "trelic/function_lookup.h"

namespace kit_test {
namespace {

using game::kit::Arguments;

// Positions 0 to 3 come from r4 to r7 and later ones from the caller's stack at sp + 4 * position.
// With sp at 0x80400000, word 4 is therefore read at 0x80400010, just past the 16-byte home area.
TEST(GuestKitArguments, ReadsRegistersThenTheCallersStack) {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context(0x80400000u);
    ctx.r4 = trelic::sign_extend_word(0x80001234u);
    ctx.r5 = 7;
    ctx.r6 = trelic::sign_extend_word(0xFFFFFFFEu);
    ctx.r7 = 0x01020304;
    ram.write_u32(0x80400010u, 0xDEADBEEFu);
    ram.write_u32(0x80400014u, 0x00000005u);
    ctx.f12.fl = 1.5f;
    ctx.f14.fl = -0.25f;

    const Arguments args(ram.rdram(), &ctx);
    EXPECT_EQ(args.word(0), 0x80001234u);
    EXPECT_EQ(args.word(1), 7u);
    EXPECT_EQ(args.signed_word(2), -2);
    EXPECT_EQ(args.word(3), 0x01020304u);
    EXPECT_EQ(args.word(4), 0xDEADBEEFu);
    EXPECT_EQ(args.word(5), 5u);
    // Joins words 4 and 5 with the lower address as the high half.
    EXPECT_EQ(args.doubleword(4), 0xDEADBEEF00000005ull);
    // Singles are counted by float register, 0 for f12 and 1 for f14. The reader does not work out
    // a layout here: position 0 answers both as r4 and as f12, and the caller picks the view.
    EXPECT_EQ(args.single(0), 1.5f);
    EXPECT_EQ(args.single(1), -0.25f);
}

TEST(GuestKitResults, ExtendAsTheConsolesRegistersHoldThem) {
    trelic_context ctx = test::make_context();
    struct Case {
        void (*write)(trelic_context*);
        gpr v0;
        gpr v1;
    };
    // Signed words fill the upper half of the register with the sign, while unsigned ones leave it
    // zero even when bit 31 is set. A doubleword is split with its high word in r2 and its low
    // word in r3, each sign-extended by itself: 0x80000001FFFFFFFE gives 0xFFFFFFFF80000001 and
    // 0xFFFFFFFFFFFFFFFE.
    const std::array<Case, 4> cases = {{
        {[](trelic_context* c) { game::kit::return_signed(c, -1); }, 0xFFFFFFFFFFFFFFFFull, 0},
        {[](trelic_context* c) { game::kit::return_unsigned(c, 0x80000000u); }, 0x80000000ull, 0},
        {[](trelic_context* c) { game::kit::return_signed(c, 0x7FFFFFFF); }, 0x7FFFFFFFull, 0},
        {[](trelic_context* c) { game::kit::return_doubleword(c, 0x80000001FFFFFFFEull); },
         0xFFFFFFFF80000001ull, 0xFFFFFFFFFFFFFFFEull},
    }};
    for (const Case& c : cases) {
        // Both registers are cleared so that a result left by the previous case cannot satisfy
        // this one, and so that a one-word return shows a zero r3.
        ctx.r2 = ctx.r3 = 0;
        c.write(&ctx);
        EXPECT_EQ(ctx.r2, c.v0);
        EXPECT_EQ(ctx.r3, c.v1);
    }
    game::kit::return_single(&ctx, 3.25f);
    EXPECT_EQ(ctx.f0.fl, 3.25f);
    game::kit::return_double(&ctx, -6.5);
    EXPECT_EQ(ctx.f0.d, -6.5);
}

TEST(GuestKitStackFrame, HandsOutAlignedTemporariesAboveTheOutgoingAreaAndRestoresSp) {
    trelic_context ctx = test::make_context(0x80300004u); // deliberately not 8-aligned
    {
        // The 13 bytes come on top of the 16-byte outgoing area, so sp may be at most 0x802FFFE7,
        // which rounds down to 0x802FFFE0 for 8-byte alignment.
        game::kit::GuestStackFrame frame(&ctx, 13);
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        EXPECT_EQ(sp % 8, 0u);
        EXPECT_EQ(frame.bottom(), sp);
        EXPECT_LE(sp + 16 + 13, 0x80300004u);
        const uint32_t a = frame.reserve(1);
        // The one-byte temporary pushes this one to sp + 24 at the earliest. Together they span 16
        // bytes, more than the 13 asked for, and fit because of the slack that rounding leaves in
        // the frame.
        const uint32_t b = frame.reserve(8, 8);
        EXPECT_EQ(a, sp + 16);
        EXPECT_EQ(b % 8, 0u);
        EXPECT_GT(b, a);
        EXPECT_LE(b + 8, 0x80300004u);
    }
    // The frame gives sp back when it goes out of scope at the brace above. All 64 bits are
    // compared, so the restored value must also be sign-extended.
    EXPECT_EQ(ctx.r29, trelic::sign_extend_word(0x80300004u));
}

TEST(GuestKitStackFrameDeathTest, RunningOutOfRoomEndsTheProcess) {
    trelic_context ctx = test::make_context();
    // The statement runs in a child process, so neither the exit nor the moved sp reaches this
    // test.
    EXPECT_EXIT(
        {
            game::kit::GuestStackFrame frame(&ctx, 8);
            frame.reserve(4);
            frame.reserve(8);
        },
        ::testing::ExitedWithCode(1), "ran out of room");
    // Alignment padding that alone passes the top leaves no room, whatever the size asked.
    for (const uint32_t alignment : {16u, 32u}) {
        // With sp rounded down to 0x802FFFE8, temporaries start at 0x802FFFF8 and the first twelve
        // bytes end at 0x80300004. Four bytes are left below 0x80300008, enough for the size
        // alone, but aligning to 16 gives 0x80300010 and to 32 gives 0x80300020, both past the
        // top. Room computed there by unsigned subtraction would wrap to a huge number.
        EXPECT_EXIT(
            {
                trelic_context padded = test::make_context(0x80300008u);
                game::kit::GuestStackFrame frame(&padded, 12);
                frame.reserve(12);
                frame.reserve(4, alignment);
            },
            ::testing::ExitedWithCode(1), "ran out of room")
            << "alignment " << alignment;
    }
}

// A stand-in guest routine that records what it received and clobbers what a callee may.
struct Seen {
    // The four register words, then three from the stack. All seven are recorded whatever the
    // caller passed, so the unused ones show what the registers and stack happened to hold.
    std::array<uint32_t, 7> words;
    float f12, f14;
    uint32_t sp;
};
// Shared by the tests and overwritten at each call of the routine below; a test that compares two
// calls has to copy it in between.
Seen seen;

TRELIC_FUNC void kit_test_callee(uint8_t* rdram, trelic_context* ctx) {
    const Arguments args(rdram, ctx);
    for (int i = 0; i < 7; ++i) {
        seen.words[i] = args.word(i);
    }
    seen.f12 = ctx->f12.fl;
    seen.f14 = ctx->f14.fl;
    seen.sp = static_cast<uint32_t>(ctx->r29);
    trelic::mem_wu(rdram, ctx->r29) = 0x11111111u; // the callee may use the argument home area
    // A caller that does not save ra itself would come back with this value.
    ctx->r31 = 0x12345678;
    ctx->r4 = 0;
    game::kit::return_doubleword(ctx, 0x0000000A0000000Bull);
    ctx->f0.fl = 9.5f;
}

TEST(GuestKitCall, ReachesARegisteredFunctionWithItsArgumentsAndRestoresSpAndRa) {
    test::EmulatedRam ram;
    constexpr uint32_t callee_address = 0x80123450u;
    test::RegisteredFunctions registered;
    registered.add(callee_address, kit_test_callee);
    trelic_context ctx = test::make_context(0x80500000u);
    ctx.r31 = trelic::sign_extend_word(0x80001000u);
    ram.write_u32(0x80500000u, 0xCAFEF00Du); // the caller's own stack word stays untouched

    const game::kit::CallResult result = game::kit::GuestCall(ram.rdram(), &ctx)
                                             .single(2.0f)
                                             .single(-3.0f)
                                             .word(0x80001111u)
                                             .word(4)
                                             .word(0xFFFFFFFFu)
                                             .word(6)
                                             .word(7)
                                             .call(callee_address);
    // Leading singles arrive twice: as raw bits in a0 and a1, and as floats in f12 and f14.
    EXPECT_EQ(seen.words[0], std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(seen.words[1], std::bit_cast<uint32_t>(-3.0f));
    EXPECT_EQ(seen.words[2], 0x80001111u);
    EXPECT_EQ(seen.words[3], 4u);
    EXPECT_EQ(seen.words[4], 0xFFFFFFFFu);
    EXPECT_EQ(seen.words[5], 6u);
    EXPECT_EQ(seen.words[6], 7u);
    EXPECT_EQ(seen.f12, 2.0f);
    EXPECT_EQ(seen.f14, -3.0f);
    // The home area and the three stack words, 28 bytes in all, must end at or below the caller's
    // sp, so that the outgoing arguments do not overwrite its frame.
    EXPECT_LE(seen.sp + 16 + 12, 0x80500000u);
    EXPECT_EQ(result.v0, 0xAu);
    EXPECT_EQ(result.v1, 0xBu);
    EXPECT_EQ(result.f0, 9.5f);
    EXPECT_EQ(ctx.r29, trelic::sign_extend_word(0x80500000u));
    EXPECT_EQ(ctx.r31, trelic::sign_extend_word(0x80001000u));
    EXPECT_EQ(ram.read_u32(0x80500000u), 0xCAFEF00Du);
}

TEST(GuestKitArguments, KeepTheEntryRegistersAcrossACallThatClobbersThem) {
    test::EmulatedRam ram;
    constexpr uint32_t callee_address = 0x80123460u;
    test::RegisteredFunctions registered;
    registered.add(callee_address, kit_test_callee);
    trelic_context ctx = test::make_context(0x80500000u);
    ctx.r4 = trelic::sign_extend_word(0x80004444u);
    ctx.r7 = 0x77;
    ctx.f12.fl = 1.25f;
    ram.write_u32(0x80500010u, 0x55555555u);

    // Must be built before the call, since it keeps the register values of that moment. The call
    // then replaces a0, a3 and f12, while word 4 survives because the outgoing frame lies below
    // the caller's sp.
    const Arguments args(ram.rdram(), &ctx);
    game::kit::GuestCall(ram.rdram(), &ctx).single(8.0f).word(1).word(2).word(3).call(callee_address);
    EXPECT_EQ(ctx.r4, 0) << "the callee clobbered a0";
    EXPECT_EQ(args.word(0), 0x80004444u);
    EXPECT_EQ(args.word(3), 0x77u);
    EXPECT_EQ(args.word(4), 0x55555555u);
    EXPECT_EQ(args.single(0), 1.25f);
}

// Word 0 is taken, so the next free position is 1, which is odd. The doubleword moves on to words
// 2 and 3, and the skipped word reads as zero.
TEST(GuestKitCall, DoublewordsStartOnAnEvenWord) {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    game::kit::GuestCall(ram.rdram(), &ctx).word(1).doubleword(0x0102030405060708ull).call(kit_test_callee);
    EXPECT_EQ(seen.words[1], 0u);
    EXPECT_EQ(seen.words[2], 0x01020304u);
    EXPECT_EQ(seen.words[3], 0x05060708u);
}

// Word lists go from the list straight to the registers and the stack: the callee finds
// them where the builder puts the same words, in the same frame, and a register past the
// list's end keeps its value.
TEST(GuestKitCall, AWordListArrivesAsTheBuilderPlacesTheSameWords) {
    constexpr uint32_t callee_address = 0x80123470u;
    test::RegisteredFunctions registered;
    registered.add(callee_address, kit_test_callee);
    const std::array<uint32_t, 7> words = {0x80001111u, 2, 0xFFFFFFFFu, 4, 0x80005555u, 6, 7};
    // The list must be a prefix of the array above, because the expected values are looked up
    // there by position.
    const auto check = [&](std::initializer_list<uint32_t> list) {
        SCOPED_TRACE(list.size());
        const auto fresh_context = [] {
            trelic_context ctx = test::make_context(0x80500000u);
            // A recognisable filler, so that a register the list does not reach can be told from
            // one that was cleared or written.
            ctx.r4 = ctx.r5 = ctx.r6 = ctx.r7 = 0x4A4A;
            ctx.r31 = trelic::sign_extend_word(0x80001000u);
            return ctx;
        };
        test::EmulatedRam built_ram;
        trelic_context built_ctx = fresh_context();
        game::kit::GuestCall builder(built_ram.rdram(), &built_ctx);
        for (const uint32_t word : list) {
            builder.word(word);
        }
        builder.call(callee_address);
        const Seen built = seen;

        // A fresh memory, so that stack words left by the builder's run cannot pass for ones this
        // call wrote.
        test::EmulatedRam ram;
        trelic_context ctx = fresh_context();
        const game::kit::CallResult result =
            game::kit::GuestCall::call_with_words(ram.rdram(), &ctx, callee_address, list);
        EXPECT_EQ(seen.sp, built.sp);
        for (size_t i = 0; i < words.size(); ++i) {
            // For a list of one word, word 0 is the list's, words 1 to 3 keep the filler, and
            // words 4 to 6 are whatever the builder's run saw in those stack slots.
            const uint32_t expected = i < list.size() ? words[i] : i < 4 ? 0x4A4Au : built.words[i];
            EXPECT_EQ(seen.words[i], expected) << "word " << i;
        }
        EXPECT_EQ(result.v0, 0xAu);
        EXPECT_EQ(result.f0, 9.5f);
        EXPECT_EQ(ctx.r29, trelic::sign_extend_word(0x80500000u));
        EXPECT_EQ(ctx.r31, trelic::sign_extend_word(0x80001000u));
    };
    // The lengths sit around the change from registers to stack: none, one, exactly the four
    // registers, the first stack word, and as many as the callee records.
    check({});
    check({words[0]});
    check({words[0], words[1], words[2], words[3]});
    check({words[0], words[1], words[2], words[3], words[4]});
    check({words[0], words[1], words[2], words[3], words[4], words[5], words[6]});
}

TEST(GuestKitCallDeathTest, MoreArgumentsThanItsFixedRoomEndTheProcess) {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    EXPECT_EXIT(
        {
            game::kit::GuestCall call(ram.rdram(), &ctx);
            for (uint32_t i = 0; i <= game::kit::GuestCall::max_words; ++i) {
                // The loop runs one past the limit and never makes the call, so the process has to
                // end while the word is being added.
                call.word(i);
            }
        },
        ::testing::ExitedWithCode(1), "more arguments");
}

TEST(GuestKitRecord, ReadsAndWritesBigEndianFields) {
    test::EmulatedRam ram;
    constexpr uint32_t base = 0x80200100u;
    ram.write_bytes(base, {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE, 0x80, 0x7F, 0x3F, 0xC0, 0x00, 0x00});
    const game::kit::GuestRecord record(ram.rdram(), base);
    EXPECT_EQ(record.u32(0), 0x12345678u);
    // Overlaps the low half of the word at 0: fields are plain byte offsets, and the same bytes
    // can be read at different widths.
    EXPECT_EQ(record.u16(2), 0x5678u);
    EXPECT_EQ(record.u8(1), 0x34u);
    EXPECT_EQ(record.s16(4), -2);
    EXPECT_EQ(record.s8(6), -128);
    EXPECT_EQ(record.u8(7), 0x7Fu);
    EXPECT_EQ(record.f32(8), 1.5f);
    // Together with the byte write at 7 this leaves byte 6 alone, and the 0x80 still there in the
    // check below shows that narrow writes do not spill into their neighbours.
    record.set_u16(4, 0xA1B2);
    record.set_u8(7, 0xC3);
    record.set_f32(8, -2.0f);
    record.set_s32(0, -3);
    EXPECT_EQ(ram.read_bytes(base, 8), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFD, 0xA1, 0xB2, 0x80, 0xC3}));
    EXPECT_EQ(ram.read_f32(base + 8), -2.0f);
    EXPECT_EQ(record.field_address(8), base + 8);
}

TEST(GuestKitModule, WritesTheExportTableAndFindsTheModuleBase) {
    test::EmulatedRam ram;
    const std::array<uint32_t, 3> exports = {0x80400010u, 0x80400120u, 0x80400A04u};
    // Slots are consecutive words, so slot 1 is at 0x80400004.
    game::kit::write_export_table(ram.rdram(), 0x80400000u, exports);
    EXPECT_EQ(ram.read_u32(0x80400000u), 0x80400010u);
    EXPECT_EQ(ram.read_u32(0x80400008u), 0x80400A04u);
    EXPECT_EQ(game::kit::export_slot(ram.rdram(), 0x80400000u, 1), 0x80400120u);

    std::array<uint32_t, 3> addresses = {game::main_segment::qzEntryPoint_address, 0x80123000u, 0x80377770u};
    uint32_t* const saved = section_addresses;
    // The table is a global pointer, aimed here at a local array. It must be put back before the
    // array goes out of scope, and the check in between is an EXPECT, which carries on after a
    // failure and so still reaches the restore.
    section_addresses = addresses.data();
    EXPECT_EQ(game::kit::module_base(2), 0x80377770u);
    section_addresses = saved;
}

} // namespace
} // namespace kit_test
