// The checked accessor of emulated RAM: the console's byte and halfword order inside
// host words, and every access that would leave the 8 MiB refused or clamped. The RAM
// past the image is closed, so an access that got through would fault.
#include <gtest/gtest.h>

#include "../support/console_ram.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/command_access.h"

namespace rdram_access_test {
namespace {

using namespace Vexo;

// Checks the accessors against values written or read through the console-side RAM object, which
// takes addresses such as 0x80001000 where the accessors take the offset 0x1000. Both views share
// one memory, so a byte order mistake on either path shows as a mismatch. `ram` is declared before
// `rdram` because the pointer's initialiser calls it.
class RdramAccessTest : public testing::Test {
protected:
    test::ConsoleRam ram;
    uint8_t* rdram = ram.rdram();
};

TEST_F(RdramAccessTest, ReadsAndWritesUseTheConsolesOrderWithinHostWords) {
    ram.ram().write_u32(0x80001000, 0x11223344);
    EXPECT_EQ(rdramReadWord(rdram, 0x1000), 0x11223344u);
    EXPECT_EQ(rdramReadHalfword(rdram, 0x1000), 0x1122);
    EXPECT_EQ(rdramReadHalfword(rdram, 0x1002), 0x3344);
    EXPECT_EQ(rdramReadByte(rdram, 0x1000), 0x11);
    EXPECT_EQ(rdramReadByte(rdram, 0x1003), 0x44);

    EXPECT_TRUE(rdramWriteByte(rdram, 0x2001, 0xAB));
    EXPECT_TRUE(rdramWriteHalfword(rdram, 0x2002, 0xCDEF));
    // Byte 0x2000 was not written and stays 0; AB lands at 0x2001 and CDEF fills 0x2002 and
    // 0x2003.
    EXPECT_EQ(ram.ram().read_u32(0x80002000), 0x00ABCDEFu);
    EXPECT_TRUE(rdramWriteWord(rdram, 0x2004, 0x01020304));
    EXPECT_EQ(ram.ram().read_u8(0x80002004), 0x01);
}

TEST_F(RdramAccessTest, AccessesLeavingTheImageAreRefused) {
    ram.ram().write_u32(0x807FFFFC, 0xCAFEF00D);
    EXPECT_EQ(rdramReadWord(rdram, 0x7FFFFC), 0xCAFEF00Du);
    EXPECT_EQ(rdramReadByte(rdram, 0x7FFFFF), 0x0D);
    // 0xFFFFFFFC is the wrapping case: adding a word's 4 bytes gives 0, which a check on the end
    // address alone would accept.
    for (const uint32_t address : {0x800000u, 0x800004u, 0xFFFFFFFCu, 0x7FFFFFFFu}) {
        EXPECT_EQ(rdramReadWord(rdram, address), 0u) << address;
        EXPECT_EQ(rdramReadHalfword(rdram, address), 0u) << address;
        EXPECT_EQ(rdramReadByte(rdram, address), 0u) << address;
        EXPECT_FALSE(rdramWriteWord(rdram, address, 1)) << address;
        EXPECT_FALSE(rdramWriteHalfword(rdram, address, 1)) << address;
        EXPECT_FALSE(rdramWriteByte(rdram, address, 1)) << address;
    }
}

TEST_F(RdramAccessTest, BlocksMustLieWhollyInsideOrAreClamped) {
    EXPECT_TRUE(rdramContains(0, RDRAMSize));
    // An empty block may start right at the end of the image.
    EXPECT_TRUE(rdramContains(RDRAMSize, 0));
    EXPECT_FALSE(rdramContains(1, RDRAMSize));
    // A length that would wrap the 32-bit sum is still outside.
    EXPECT_FALSE(rdramContains(0x100, 0xFFFFFF80u));
    EXPECT_EQ(rdramBlock(rdram, 0x7FFF00, 0x100), rdram + 0x7FFF00);
    EXPECT_EQ(rdramBlock(rdram, 0x7FFF00, 0x101), nullptr);
    // 0x800000 - 0x7FFF00 leaves 0x100 bytes.
    EXPECT_EQ(rdramClampLength(0x7FFF00, 0x1000), 0x100u);
    EXPECT_EQ(rdramClampLength(0x800000, 4), 0u);
    EXPECT_EQ(rdramClampLength(0x100, 8), 8u);

    ram.ram().write_u32(0x807FFFFC, 0x01020304);
    // Filled with ones so the zeroing is visible: only 4 of the 12 bytes lie inside, and the rest
    // of the destination is cleared, not left as it was.
    uint32_t copied[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(rdramCopy(rdram, 0x7FFFFC, copied, sizeof copied), 4u);
    EXPECT_EQ(copied[0], 0x01020304u);
    EXPECT_EQ(copied[1], 0u);
    EXPECT_EQ(copied[2], 0u);
    EXPECT_EQ(rdramCopy(rdram, 0x900000, copied, 4), 0u);
    EXPECT_EQ(copied[0], 0u);
}

TEST_F(RdramAccessTest, CommandsAreOnlyHandedOutWhenAllEightBytesAreInside) {
    EXPECT_EQ(rdramCommand(rdram, 0x7FFFF8), reinterpret_cast<DisplayList*>(rdram + 0x7FFFF8));
    EXPECT_EQ(rdramCommand(rdram, 0x7FFFFC), nullptr);
    // Eight bytes from 0xFFFFFFF8 wrap to 0, so the sum must not be trusted here.
    EXPECT_EQ(rdramCommand(rdram, 0xFFFFFFF8u), nullptr);

    auto* last = rdramCommand(rdram, 0x7FFFF0);
    EXPECT_EQ(rdramFollowingCommand(rdram, last, 1), last + 1);
    // One command further is 0x7FFFF8, the last that fits; two further is 0x800000, the end of the
    // image.
    EXPECT_EQ(rdramFollowingCommand(rdram, last, 2), nullptr);
    EXPECT_FALSE(rdramContainsCommand(rdram, rdramCommandBefore(rdram, 0)));
    EXPECT_TRUE(rdramContainsCommand(rdram, rdramCommandBefore(rdram, 8)));
}

} // namespace
} // namespace rdram_access_test
