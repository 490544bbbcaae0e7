// Every audio command encoder against its word layout, with field values that expose
// wrong shifts, missing masks and swapped halves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio_command_list.h"
#include "game/main_segment/audio_library/audio_commands.h"
#include "emulated_ram.h"

namespace audio_commands_test {
namespace {

namespace al = game::audio_library;
// Checks the encoders that write 8-byte audio commands into emulated memory. Each table case runs
// one encoder on a prefilled slot and compares the two words read back, the returned address and
// the word after the slot. Since every encoder returns the next free slot, calls can be chained to
// build a list. Separate tests cover the byte order in memory and the conversion of addresses to
// physical ones.
constexpr uint32_t list = 0x80300008u;

// The write function takes the memory base and the address of the slot, and returns the address of
// the next slot.
struct EncoderCase {
    std::string name;
    std::function<uint32_t(uint8_t*, uint32_t)> write;
    test::AudioCommand expected;
};

TEST(AudioCommands, EachEncoderWritesItsTwoWordsAndReturnsTheNextSlot) {
    // Many arguments carry a bit above their field, which must be masked off before it spoils the
    // neighbouring one. CLEARBUFF's 0x10006C0 keeps its low 24 bits, so the first word is
    // 0x020006C0 and not 0x030006C0. SEGMENT 3 cuts 0x01234567 to 0x234567 and puts the 3 in the
    // top byte. MIXER keeps 0xDA83 of the sign-extended gain 0xFFFFDA83, leaving the command
    // number 0x0C intact.
    const std::vector<EncoderCase> cases = {
        {"SPNOOP", [](uint8_t* r, uint32_t c) { return al::write_spnoop(r, c); }, {0x00000000u, 0x00000000u}},
        {"ADPCM", [](uint8_t* r, uint32_t c) { return al::write_adpcm(r, c, 0x103, 0x00123458u); },
         {0x01030000u, 0x00123458u}},
        {"CLEARBUFF", [](uint8_t* r, uint32_t c) { return al::write_clearbuff(r, c, 0x10006C0, 0x140); },
         {0x020006C0u, 0x00000140u}},
        {"ENVMIXER", [](uint8_t* r, uint32_t c) { return al::write_envmixer(r, c, 0x09, 0x001FFFF0u); },
         {0x03090000u, 0x001FFFF0u}},
        {"LOADBUFF", [](uint8_t* r, uint32_t c) { return al::write_loadbuff(r, c, 0x00345670u); },
         {0x04000000u, 0x00345670u}},
        {"RESAMPLE", [](uint8_t* r, uint32_t c) { return al::write_resample(r, c, 0x201, 0x19999, 0x00ABCDE0u); },
         {0x05019999u, 0x00ABCDE0u}},
        {"SAVEBUFF", [](uint8_t* r, uint32_t c) { return al::write_savebuff(r, c, 0x00200010u); },
         {0x06000000u, 0x00200010u}},
        {"SEGMENT 0,0", [](uint8_t* r, uint32_t c) { return al::write_segment(r, c, 0, 0); },
         {0x07000000u, 0x00000000u}},
        {"SEGMENT 3", [](uint8_t* r, uint32_t c) { return al::write_segment(r, c, 3, 0x01234567u); },
         {0x07000000u, 0x03234567u}},
        {"SETBUFF", [](uint8_t* r, uint32_t c) { return al::write_setbuff(r, c, 0x08, 0x10440, 0x580, 0x1FFFE); },
         {0x08080440u, 0x0580FFFEu}},
        {"SETVOL", [](uint8_t* r, uint32_t c) { return al::write_setvol(r, c, 0x02, 0x17FFF, 0x1ABCD, 0x2EF01); },
         {0x09027FFFu, 0xABCDEF01u}},
        {"DMEMMOVE", [](uint8_t* r, uint32_t c) { return al::write_dmemmove(r, c, 0x800, 0x6C0, 0x10140); },
         {0x0A000800u, 0x06C00140u}},
        {"LOADADPCM", [](uint8_t* r, uint32_t c) { return al::write_loadadpcm(r, c, 0x1000020, 0x00021838u); },
         {0x0B000020u, 0x00021838u}},
        {"MIXER", [](uint8_t* r, uint32_t c) { return al::write_mixer(r, c, 0, 0xFFFFDA83u, 0x6C0, 0x10440); },
         {0x0C00DA83u, 0x06C00440u}},
        {"INTERLEAVE", [](uint8_t* r, uint32_t c) { return al::write_interleave(r, c, 0x440, 0x580); },
         {0x0D000000u, 0x04400580u}},
        {"POLEF", [](uint8_t* r, uint32_t c) { return al::write_polef(r, c, 0x1A5, 0x2345, 0x00300008u); },
         {0x0EA52345u, 0x00300008u}},
        {"SETLOOP", [](uint8_t* r, uint32_t c) { return al::write_setloop(r, c, 0x00400020u); },
         {0x0F000000u, 0x00400020u}},
    };
    for (const EncoderCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::EmulatedRam ram;
        // The fill covers three slots. SPNOOP expects two zero words, which pass only if the
        // encoder writes them instead of leaving memory as it was.
        ram.fill(list, 24, 0xEE);
        EXPECT_EQ(c.write(ram.rdram(), list), list + 8);
        EXPECT_EQ(test::read_commands(ram, list, list + 8)[0], c.expected);
        EXPECT_EQ(ram.read_u32(list + 8), 0xEEEEEEEEu) << "wrote past its 8 bytes";
    }
}

TEST(AudioCommands, WordsAreStoredBigEndianWithTheCommandNumberFirst) {
    test::EmulatedRam ram;
    al::write_mixer(ram.rdram(), list, 0, 0x7FFF, 0x800, 0x580);
    // The first word 0x0C007FFF must lie in memory as 0C 00 7F FF, and the second, 0x08000580, as
    // 08 00 05 80. Comparing bytes catches a swap that reading whole words could hide.
    EXPECT_EQ(ram.read_bytes(list, 8), (std::vector<uint8_t>{0x0C, 0x00, 0x7F, 0xFF, 0x08, 0x00, 0x05, 0x80}));
}

TEST(AudioCommands, PhysicalAddressesClearTheSegmentBitsOfKsegAddressesOnly) {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    // KSEG0 and KSEG1 addresses both map to physical memory by dropping their top three bits, so
    // 0x80123456 becomes 0x00123456 and 0xA0001000 becomes 0x00001000. An address below those
    // segments comes back unchanged.
    EXPECT_EQ(al::physical_address(ram.rdram(), &ctx, 0x80123456u), 0x00123456u);
    EXPECT_EQ(al::physical_address(ram.rdram(), &ctx, 0xA0001000u), 0x00001000u);
    EXPECT_EQ(al::physical_address(ram.rdram(), &ctx, 0x00400000u), 0x00400000u);
}

} // namespace
} // namespace audio_commands_test
