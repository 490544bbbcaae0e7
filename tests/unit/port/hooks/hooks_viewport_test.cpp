// The viewport set-up: the standard mode's safe rectangle becomes the full
// screen, the stored rectangle is clamped, and the working rectangle and the
// console viewport follow from the (mapped) arguments.
#include <gtest/gtest.h>

#include <array>

#include "qev/hooks/viewport.h"
#include "hooks_test_support.h"

namespace hooks_viewport_test {
namespace {

using Quad = std::array<int32_t, 4>;

// Edges are signed because negative input is valid, while the screen size is read as unsigned
// halfwords.
struct ViewportCase {
    const char* what;
    uint16_t width, height;
    int32_t left, right, top, bottom;
    Quad working;    // +0x00: left, right, top, bottom
    Quad stored;     // +0x08: left, right, top, bottom
    Quad scale;      // +0x10
    Quad translate;  // +0x18
};

// In the second case right 400 is stored as 320 and works as 319, the last column. The span 319 -
// 10 = 309 gives scale 309 * 2 = 618; its half, 154, plus left 10 gives translate 164 * 4 = 656.
// Vertically the centre counts from the bottom: (240 - 20 - 90) * 4 = 520. In the third case 22
// and 16 still become 0 while 296 and 222 stay, so each edge is mapped on its own.
const ViewportCase viewport_cases[] = {
    {"safe rectangle goes full screen", 320, 240, 22, 297, 16, 223,
     {0, 319, 0, 239}, {0, 320, 0, 240}, {638, 478, 511, 0}, {636, 484, 511, 0}},
    {"right beyond the screen", 320, 240, 10, 400, 20, 200,
     {10, 319, 20, 200}, {10, 320, 20, 200}, {618, 360, 511, 0}, {656, 520, 511, 0}},
    {"only exact safe values map", 320, 240, 22, 296, 16, 222,
     {0, 296, 0, 222}, {0, 296, 0, 222}, {592, 444, 511, 0}, {592, 516, 511, 0}},
    {"other modes keep the safe rectangle", 288, 208, 22, 297, 16, 223,
     {22, 287, 16, 207}, {22, 288, 16, 208}, {530, 382, 511, 0}, {616, 388, 511, 0}},
    {"negative edges", 320, 240, -5, 100, -3, 50,
     {0, 100, 0, 50}, {0, 100, 0, 50}, {200, 100, 511, 0}, {200, 860, 511, 0}},
    {"odd spans halve by shifting", 320, 240, 1, 8, 2, 9,
     {1, 8, 2, 9}, {1, 8, 2, 9}, {14, 14, 511, 0}, {16, 940, 511, 0}},
};

constexpr uint32_t record = 0x80140000u;
constexpr uint32_t caller_sp = 0x807E0000u;

Quad read_quad(const test::EmulatedRam& ram, uint32_t address) {
    Quad quad;
    for (uint32_t i = 0; i < 4; ++i) {
        // Halfwords are read as signed, so a negative edge that escaped clamping would show as
        // negative and not as a large number.
        quad[i] = static_cast<int16_t>(ram.read_u16(address + 2 * i));
    }
    return quad;
}

TEST(ViewportSetup, FillsTheRecordFromTheMappedAndClampedRectangle) {
    hooks_test::hand_over_game_doubles();
    test::EmulatedRam ram;
    for (const ViewportCase& c : viewport_cases) {
        SCOPED_TRACE(c.what);
        // All 0x20 bytes are overwritten, so results of the previous case cannot satisfy this one.
        ram.fill(record, 0x20, 0xEE);
        ram.write_u16(hooks_test::screen_width_cell, c.width);
        ram.write_u16(hooks_test::screen_height_cell, c.height);

        test::call(ram.rdram(), qev::viewport_setup_patch,
                   {record, static_cast<uint32_t>(c.left), static_cast<uint32_t>(c.right),
                    static_cast<uint32_t>(c.top), static_cast<uint32_t>(c.bottom)},
                   caller_sp);

        EXPECT_EQ(read_quad(ram, record + 0x00), c.working);
        EXPECT_EQ(read_quad(ram, record + 0x08), c.stored);
        EXPECT_EQ(read_quad(ram, record + 0x10), c.scale);
        EXPECT_EQ(read_quad(ram, record + 0x18), c.translate);
        // The last two halfwords of each vector, 511 and 0, read as one big-endian word: 511 is
        // 0x01FF.
        EXPECT_EQ(ram.read_u32(record + 0x14), 0x01FF0000u);
        EXPECT_EQ(ram.read_u32(record + 0x1C), 0x01FF0000u);
    }
}

TEST(ViewportSetup, CallerFindsItsSavedRegistersAsItLeftThem) {
    hooks_test::hand_over_game_doubles();
    test::EmulatedRam ram;
    ram.write_u16(hooks_test::screen_width_cell, 320);
    ram.write_u16(hooks_test::screen_height_cell, 240);
    // The fifth argument, bottom, does not fit in a0-a3; the MIPS o32 convention passes it on the
    // stack at sp + 0x10.
    ram.write_u32(caller_sp + 0x10, 223);

    trelic_context ctx = test::make_context(caller_sp);
    ctx.r4 = trelic::sign_extend_word(record);
    ctx.r5 = 22;
    ctx.r6 = 297;
    ctx.r7 = 16;
    // Each register gets its own value, so restoring two of them in swapped order also fails.
    const gpr saved[] = {0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007, 0x1008};
    gpr* const saved_regs[] = {&ctx.r16, &ctx.r17, &ctx.r18, &ctx.r19, &ctx.r20, &ctx.r21, &ctx.r22, &ctx.r23};
    for (int i = 0; i < 8; ++i) {
        *saved_regs[i] = saved[i];
    }
    ctx.r28 = 0x2000;
    ctx.r30 = 0x3000;
    ctx.r31 = trelic::sign_extend_word(0x80001234u);

    // The screen-size routines clobber a0-a3 and ra: the arguments must have been read first.
    qev::viewport_setup_patch(ram.rdram(), &ctx);

    // This rectangle can come out only if the edges were taken before the doubles overwrote their
    // registers.
    EXPECT_EQ(read_quad(ram, record + 0x08), (Quad{0, 320, 0, 240}));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(*saved_regs[i], saved[i]) << "s" << i;
    }
    EXPECT_EQ(ctx.r28, gpr{0x2000});
    EXPECT_EQ(ctx.r29, trelic::sign_extend_word(caller_sp));
    EXPECT_EQ(ctx.r30, gpr{0x3000});
    // The doubles overwrite ra too, so the patch has to put back the caller's return address, in
    // its sign-extended form.
    EXPECT_EQ(ctx.r31, trelic::sign_extend_word(0x80001234u));
}

} // namespace
} // namespace hooks_viewport_test
