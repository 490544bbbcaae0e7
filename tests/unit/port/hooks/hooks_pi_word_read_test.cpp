// The PI read of one ROM word (both entries): a word is stored only for an
// aligned cartridge address inside the loaded image and an aligned destination
// inside the 8 MiB of RAM; any other call returns -1 and leaves RAM alone.
#include <gtest/gtest.h>

#include <vector>

#include "qev/hooks/pi_word_read.h"
#include "hooks_test_support.h"
#include "trelic/abi.h"
#include "trelic/game_registry.h"
#include "trelic/rdram.h"

namespace hooks_pi_word_read_test {
namespace {

constexpr uint32_t rom_size = 0x1000;
// No ROM word can equal this marker: neighbouring bytes from rom_byte differ by 7 or 8, while the
// marker has equal neighbours. A surviving marker therefore proves that nothing was stored.
constexpr uint32_t untouched = 0x5A5AA5A5u;

// The multiplier makes all 256 bytes of a block differ, and the added block number keeps blocks
// from repeating, so a read that is off by 0x100 also shows.
uint8_t rom_byte(uint32_t offset) {
    return static_cast<uint8_t>(offset * 7 + 3 + (offset >> 8));
}

// The first ROM byte becomes the top byte. Offset 0x10 holds 73 7A 81 88, giving 0x737A8188.
uint32_t rom_word(uint32_t offset) {
    return (uint32_t{rom_byte(offset)} << 24) | (uint32_t{rom_byte(offset + 1)} << 16) |
           (uint32_t{rom_byte(offset + 2)} << 8) | rom_byte(offset + 3);
}

// For refused calls the last two fields keep their zero defaults and are not read.
struct PiCase {
    const char* what;
    uint32_t device;
    uint32_t destination;
    bool stored;
    uint32_t rom_offset = 0; // when stored
    uint32_t written_at = 0; // when stored: the cached view of the destination
};

// Stored words go to distinct destinations, so one success cannot pass for another. The limits are
// tried from both sides: offset 0xFFC is accepted and 0x1000 refused, and destination 0x807FFFFC
// is accepted and 0x80800000 refused.
const PiCase pi_cases[] = {
    {"cartridge through KSEG1", 0xB0000010u, 0x80100000u, true, 0x010, 0x80100000u},
    {"cartridge through KSEG0", 0x90000124u, 0x80100004u, true, 0x124, 0x80100004u},
    {"physical address", 0x10000200u, 0x80100008u, true, 0x200, 0x80100008u},
    {"last word of the image", 0xB0000FFCu, 0x8010000Cu, true, 0xFFC, 0x8010000Cu},
    {"past the image", 0xB0001000u, 0x80100010u, false},
    {"straddles the image's end", 0xB0000FFEu, 0x80100014u, false},
    {"unaligned device address", 0xB0000012u, 0x80100018u, false},
    {"neither cartridge view", 0xA0000010u, 0x8010001Cu, false},
    {"cartridge view's top bits", 0xF0000010u, 0x80100020u, false},
    {"destination through KSEG1", 0xB0000020u, 0xA0100024u, true, 0x020, 0x80100024u},
    {"last word of RAM", 0xB0000030u, 0x807FFFFCu, true, 0x030, 0x807FFFFCu},
    {"past RAM", 0xB0000030u, trelic::kseg0_base + trelic::console_memory_size, false},
    {"unaligned at RAM's end", 0xB0000030u, 0x807FFFFEu, false},
    {"unaligned destination", 0xB0000030u, 0x80100026u, false},
    {"destination below KSEG0", 0xB0000030u, 0x7FFFFFFCu, false},
    {"destination above KSEG1", 0xB0000030u, 0xC0000000u, false},
};

// The parameter is the entry under test, so both entries must meet the same expectations.
class PiWordRead : public ::testing::TestWithParam<trelic_func_t*> {
protected:
    void SetUp() override {
        std::vector<uint8_t> rom(rom_size);
        for (uint32_t i = 0; i < rom_size; ++i) {
            rom[i] = rom_byte(i);
        }
        // Installed again for each test, because the failure test below empties the image.
        trelic::set_rom_contents(std::move(rom));
    }

    test::EmulatedRam ram_;
};

TEST_P(PiWordRead, StoresOnlyWordsThatPassEveryCheck) {
    for (const PiCase& c : pi_cases) {
        SCOPED_TRACE(c.what);
        // Drops the segment bits and goes back to the cached view: 0xA0100024 becomes 0x80100024,
        // the same RAM cell.
        const uint32_t cached_destination = 0x80000000u + (c.destination & 0x1FFFFFFFu);
        // True for any KSEG0 or KSEG1 address, including 0x80800000 just past the 8 MiB, so the
        // marker is written and checked there too. Destinations outside both segments are left
        // out.
        const bool destination_in_ram = c.destination >= 0x80000000u && c.destination < 0xC0000000u;
        if (destination_in_ram) {
            // Rounds down to the word that contains an unaligned destination: 0x80100026 is
            // watched at 0x80100024. That cell holds the word stored by an earlier case, so it has
            // to be marked afresh.
            ram_.write_u32(cached_destination & ~3u, untouched);
        }

        const trelic_context ctx = test::call(ram_.rdram(), GetParam(), {c.device, c.destination});

        if (c.stored) {
            EXPECT_EQ(ctx.r2, 0u);
            EXPECT_EQ(ram_.read_u32(c.written_at), rom_word(c.rom_offset));
        } else {
            EXPECT_EQ(ctx.r2, ~gpr{0}) << "-1, sign-extended";
            if (destination_in_ram) {
                EXPECT_EQ(ram_.read_u32(cached_destination & ~3u), untouched);
            }
        }
    }
}

TEST_P(PiWordRead, FailsWithoutEmulatedRamOrRomImage) {
    // The context is built by hand because RAM must be null here. The addresses are those of the
    // first accepted case, so the null pointer alone explains the failure.
    trelic_context ctx = test::make_context();
    ctx.r4 = trelic::sign_extend_word(0xB0000010u);
    ctx.r5 = trelic::sign_extend_word(0x80100000u);
    GetParam()(nullptr, &ctx);
    EXPECT_EQ(ctx.r2, ~gpr{0});

    // With an empty image even offset 0 lies past the end, so an otherwise valid call must fail
    // and keep the marker.
    trelic::set_rom_contents({});
    ram_.write_u32(0x80100000u, untouched);
    EXPECT_EQ(test::call(ram_.rdram(), GetParam(), {0xB0000000u, 0x80100000u}).r2, ~gpr{0});
    EXPECT_EQ(ram_.read_u32(0x80100000u), untouched);
}

INSTANTIATE_TEST_SUITE_P(BothEntries, PiWordRead, ::testing::Values(qev::pi_read_io, qev::pi_read_io_boot),
                         [](const auto& info) { return info.index == 0 ? "Replacement" : "BootEntry"; });

} // namespace
} // namespace hooks_pi_word_read_test
