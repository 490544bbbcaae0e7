// Emulated-RAM addressing of translated code: sub-word accessors on the
// host-order word layout, the same cells by 32-bit guest address, partial-word
// loads and stores, and relocated HI16/LO16 address pairs.
#include <gtest/gtest.h>

#include <cstdint>

#include "emulated_ram.h"
#include "trelic/abi.h"
#include "trelic/pi.h"

namespace abi_memory_test {
namespace {

TEST(AbiMemory, SubWordAccessorsReadTheBigEndianBytesOfAWord) {
    test::EmulatedRam ram;
    uint8_t* rdram = ram.rdram();
    const gpr base = trelic::sign_extend_word(0x80000100u);

    MEM_W(0, base) = 0x11223344;
    EXPECT_EQ(MEM_BU(0, base), 0x11);
    EXPECT_EQ(MEM_BU(1, base), 0x22);
    EXPECT_EQ(MEM_BU(3, base), 0x44);
    EXPECT_EQ(MEM_HU(0, base), 0x1122);
    EXPECT_EQ(MEM_HU(2, base), 0x3344);

    // Loads extend as their names say.
    MEM_W(4, base) = static_cast<int32_t>(0x80F0FF7Fu);
    EXPECT_EQ(static_cast<gpr>(MEM_B(4, base)), 0xFFFFFFFFFFFFFF80u);
    EXPECT_EQ(static_cast<gpr>(MEM_BU(4, base)), 0x80u);
    EXPECT_EQ(static_cast<gpr>(MEM_H(6, base)), 0xFFFFFFFFFFFFFF7Fu);
    EXPECT_EQ(static_cast<gpr>(MEM_HU(6, base)), 0xFF7Fu);
    EXPECT_EQ(static_cast<gpr>(MEM_W(4, base)), 0xFFFFFFFF80F0FF7Fu);
    EXPECT_EQ(static_cast<gpr>(MEM_WU(4, base)), 0x80F0FF7Fu);

    // Sub-word stores land on the same bytes the console's would.
    MEM_B(9, base) = 0x5A;
    MEM_H(10, base) = 0x1234;
    EXPECT_EQ(ram.read_bytes(0x80000108u, 4), (std::vector<uint8_t>{0x00, 0x5A, 0x12, 0x34}));
}

// A 32-bit guest address reaches the same cell as the register value it sign-extends
// to, at the bottom and the top of the console's memory and in the runtime's cells above.
TEST(AbiMemory, AddressFormsReachTheCellsOfTheRegisterForms) {
    test::EmulatedRam ram;
    uint8_t* rdram = ram.rdram();
    for (const uint32_t address : {0x80000000u, 0x80000108u, 0x807FFFF8u, trelic::cart_pi_handle_address}) {
        SCOPED_TRACE(testing::Message() << std::hex << address);
        const gpr reg = trelic::sign_extend_word(address);
        trelic::store_doubleword(rdram, reg, 0x0123456789ABCDEFu);
        EXPECT_EQ(trelic::load_doubleword(rdram, address), 0x0123456789ABCDEFu);
        EXPECT_EQ(trelic::mem_wu(rdram, address + 4), 0x89ABCDEFu);
        EXPECT_EQ(trelic::mem_w(rdram, address + 4), static_cast<int32_t>(0x89ABCDEFu));
        EXPECT_EQ(trelic::mem_hu(rdram, address + 2), 0x4567u);
        EXPECT_EQ(trelic::mem_h(rdram, address + 4), static_cast<int16_t>(0x89AB));
        EXPECT_EQ(trelic::mem_bu(rdram, address + 1), 0x23u);
        EXPECT_EQ(trelic::mem_b(rdram, address + 7), static_cast<int8_t>(0xEF));

        trelic::store_doubleword(rdram, address, 0xFEDCBA9876543210u);
        trelic::mem_bu(rdram, address + 3) = 0x5A;
        trelic::mem_hu(rdram, address + 6) = 0xA55A;
        EXPECT_EQ(trelic::load_doubleword(rdram, reg), 0xFEDCBA5A7654A55Au);
    }
}

TEST(AbiMemory, LoadWordLeftMergesWithTheOldRegister) {
    test::EmulatedRam ram;
    uint8_t* rdram = ram.rdram();
    ram.write_u32(0x80000100u, 0x11223344u);
    const gpr base = trelic::sign_extend_word(0x80000100u);

    struct Case {
        uint32_t offset;
        gpr old_value;
        gpr lwl;
        gpr lwr;
    };
    const Case cases[] = {
        {0, 0x000000AA, 0x0000000011223344, 0x0000000000000011},
        {1, 0x000000AA, 0x00000000223344AA, 0x0000000000001122},
        {2, 0x000000AA, 0x00000000334400AA, 0x0000000000112233},
        {3, 0x000000AA, 0x00000000440000AA, 0x0000000011223344},
        // Bit 31 from memory or from the old value decides the sign of the result.
        {3, trelic::sign_extend_word(0xCAFEBABE), 0x0000000044FEBABE, 0x0000000011223344},
        {0, trelic::sign_extend_word(0xCAFEBABE), 0x0000000011223344, 0xFFFFFFFFCAFEBA11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", old 0x" << std::hex << c.old_value);
        EXPECT_EQ(do_lwl(rdram, c.old_value, c.offset, base), c.lwl);
        EXPECT_EQ(do_lwr(rdram, c.old_value, c.offset, base), c.lwr);
    }
}

TEST(AbiMemory, RelocatedAddressPairsRebuildTheAddress) {
    uint32_t* const saved = section_addresses;
    uint32_t addresses[] = {0x80000400u, 0x80123456u, 0x7FFF0000u};
    section_addresses = addresses;

    struct Case {
        int section;
        uint32_t offset;
        gpr hi;
        int16_t lo;
    };
    const Case cases[] = {
        {0, 0x10, 0xFFFFFFFF80000000u, 0x0410},
        // A lower half of 0x8000 or more borrows from the upper half.
        {1, 0xBBAA, 0xFFFFFFFF80130000u, -0x1000},
        {1, 0x0, 0xFFFFFFFF80120000u, 0x3456},
        // Rounding up into bit 31: lui's result is sign-extended.
        {2, 0x8000, 0xFFFFFFFF80000000u, -0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "section " << c.section << ", offset 0x" << std::hex << c.offset);
        EXPECT_EQ(RELOC_HI16(c.section, c.offset), c.hi);
        EXPECT_EQ(RELOC_LO16(c.section, c.offset), c.lo);
        // lui + addiu, as the console runs the pair.
        EXPECT_EQ(ADD32(RELOC_HI16(c.section, c.offset), RELOC_LO16(c.section, c.offset)),
                  trelic::sign_extend_word(addresses[c.section] + c.offset));
    }
    section_addresses = saved;
}

} // namespace
} // namespace abi_memory_test
