// The audio microcode's register, buffer and transfer commands, checked by hand
// and against a plain byte-array model of DMEM written from the command
// descriptions (big-endian bytes in guest order, no word swapping).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "emulated_ram.h"
#include "rsp/audio_microcode_state.h"

namespace audio_buffer_commands_test {
namespace {

using namespace rsp::audio;

// Drives the audio command handlers one by one on a private DMEM image and a RAM image, then
// inspects the bytes and registers they leave. Buffer addresses and byte counts mostly live in
// DMEM registers, so a test sets those first and issues the command after. The last test replays
// random command lists through the handlers and through a second implementation that stores its
// bytes in guest order. The image swaps bytes within each word, so whole-memory comparisons pass
// through a conversion to guest order.
constexpr uint32_t physical(uint32_t guest) { return guest - 0x80000000u; }
// Adds the KSEG0 base, the MIPS window onto physical memory, so 0x1000 becomes 0x80001000. The RAM
// helper is given these guest addresses, while the commands are given physical ones.
constexpr uint32_t guest(uint32_t physical_address) { return physical_address + 0x80000000u; }

/// A private DMEM image so these tests never touch the process-wide one.
struct DmemImage {
    // Starts as zeros, so segment 0 resolves to physical address 0 until a command changes it.
    // Must stay declared before state, because members initialise in declaration order and state
    // is built from this array's address.
    alignas(16) std::array<uint8_t, 4096> bytes{};
    State state{bytes.data()};

    /// DMEM in guest byte order.
    std::array<uint8_t, 4096> guest_order() const {
        std::array<uint8_t, 4096> out{};
        for (uint32_t a = 0; a < 4096; ++a) {
            // XOR with 3 reverses the bytes of a word: guest address 0x361 is stored at index
            // 0x362. Applying it twice gives the address back, so fill_guest_order uses the same
            // index.
            out[a] = bytes[a ^ 3];
        }
        return out;
    }
    void fill_guest_order(const std::array<uint8_t, 4096>& in) {
        for (uint32_t a = 0; a < 4096; ++a) {
            bytes[a ^ 3] = in[a];
        }
    }
};

// The mask keeps param out of the flags; code and flags are shifted unmasked, so callers must keep
// them to eight bits. Code 8, flags 8 and param 0xFA40 give 0x0808FA40.
uint32_t w0_of(uint32_t code, uint32_t flags, uint32_t param) { return code << 24 | flags << 16 | (param & 0xFFFF); }

TEST(AudioMicrocodeState, DmemAccessUsesTheWordSwappedLayoutAndWraps) {
    DmemImage image;
    image.state.write_u32(0x360, 0x11223344);
    uint32_t native;
    std::memcpy(&native, image.bytes.data() + 0x360, 4);
    EXPECT_EQ(native, 0x11223344u); // an aligned word is a native word
    EXPECT_EQ(image.state.u8(0x360), 0x11);
    EXPECT_EQ(image.state.u8(0x363), 0x44);
    EXPECT_EQ(image.state.u16(0x361), 0x2233); // odd halfwords straddle bytes
    EXPECT_EQ(image.state.s16(0x362), 0x3344);

    image.state.write_u16(0xFFF, 0xABCD); // the low byte wraps to address 0
    EXPECT_EQ(image.state.u8(0xFFF), 0xAB);
    EXPECT_EQ(image.state.u8(0x000), 0xCD);
    // The low twelve bits of 0x1FFF are 0xFFF, so this reaches the same two bytes: addresses are
    // taken modulo 4096.
    EXPECT_EQ(image.state.u16(0x1FFF), 0xABCD);
}

TEST(AudioTransfers, CopyExactlyTheBytesFromTheAlignedRamAddress) {
    test::EmulatedRam ram;
    DmemImage image;
    for (uint32_t i = 0; i < 32; ++i) {
        ram.write_u8(guest(0x1000 + i), static_cast<uint8_t>(0xA0 + i));
    }
    image.state.write_u16(dmem_input_buffer, 0x5C1);
    image.state.write_u16(dmem_byte_count, 3);
    image.state.write_u8(0x5C4, 0xEE);
    command_load_buffer(image.state, ram.rdram(), w0_of(4, 0, 0), 0x001004);
    EXPECT_EQ(image.state.u8(0x5C1), 0xA0); // 0x1004 is read from 0x1000
    EXPECT_EQ(image.state.u8(0x5C2), 0xA1);
    EXPECT_EQ(image.state.u8(0x5C3), 0xA2);
    EXPECT_EQ(image.state.u8(0x5C4), 0xEE); // exactly three bytes
    // The length register holds the byte count less one, here 3 − 1.
    EXPECT_EQ(image.state.r[reg_dma_length], 2u);

    // Saving wraps the DMEM side and writes exactly n bytes to RAM.
    for (uint32_t i = 0; i < 4; ++i) {
        image.state.write_u8(0xFFE + i, static_cast<uint8_t>(0x10 + i));
    }
    image.state.write_u16(dmem_output_buffer, 0xFFE);
    image.state.write_u16(dmem_byte_count, 4);
    ram.fill(guest(0x2000), 8, 0x55);
    command_save_buffer(image.state, ram.rdram(), w0_of(6, 0, 0), 0x002007);
    EXPECT_EQ(ram.read_bytes(guest(0x2000), 6), (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x13, 0x55, 0x55}));
}

TEST(AudioTransfers, StayInsideTheConsolesMemory) {
    test::EmulatedRam ram;
    DmemImage image;
    // Eight bytes below 0x800000, so a 16-byte transfer starts inside the console's memory and
    // ends eight bytes beyond it.
    const uint32_t near_end = 0x7FFFF8;
    ram.fill(guest(near_end), 8, 0x77);
    ram.fill(guest(0x800000), 16, 0x99); // host memory past the console's 8 MiB
    image.state.write_u16(dmem_output_buffer, 0x5C0);
    image.state.write_u16(dmem_input_buffer, 0x600);
    image.state.write_u16(dmem_byte_count, 16);
    for (uint32_t i = 0; i < 16; ++i) {
        image.state.write_u8(0x5C0 + i, 0x11);
    }
    // Only the process's first few faults are reported; the tests before may have used them up.
    reset_bad_command_reports();
    testing::internal::CaptureStderr();
    command_save_buffer(image.state, ram.rdram(), 0, near_end);
    // Depends on the save before it: the bytes read back are the 0x11 just written to RAM, where
    // the reverse order would find the 0x77 filler.
    command_load_buffer(image.state, ram.rdram(), 0, near_end);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("runs past the console's memory"), std::string::npos);
    EXPECT_EQ(ram.read_bytes(guest(near_end), 8), std::vector<uint8_t>(8, 0x11));
    EXPECT_EQ(ram.read_bytes(guest(0x800000), 16), std::vector<uint8_t>(16, 0x99));
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(image.state.u8(0x600 + i), i < 8 ? 0x11 : 0x00) << i;
    }
}

TEST(AudioRegisterCommands, SetBuffersAndVolumesWriteTheirRegisters) {
    test::EmulatedRam ram;
    DmemImage image;
    State& s = image.state;
    command_set_buffers(s, ram.rdram(), w0_of(8, 0, 0x0010), 0x0020'0170);
    EXPECT_EQ(s.u16(dmem_input_buffer), 0x5D0);
    EXPECT_EQ(s.u16(dmem_output_buffer), 0x5E0);
    EXPECT_EQ(s.u16(dmem_byte_count), 0x170); // no base on the count

    command_set_buffers(s, ram.rdram(), w0_of(8, flag_aux, 0xFA40), 0x0100'0200);
    EXPECT_EQ(s.u16(dmem_dry_right_buffer), 0x0000); // 0xFA40 + 0x5C0 kept to 16 bits
    EXPECT_EQ(s.u16(dmem_wet_left_buffer), 0x6C0);
    EXPECT_EQ(s.u16(dmem_wet_right_buffer), 0x7C0);
    EXPECT_EQ(s.u16(dmem_input_buffer), 0x5D0); // the aux form leaves 0x360..0x364 alone
    EXPECT_EQ(s.u16(dmem_byte_count), 0x170);

    // With the aux flag, param is the dry gain and the low half of w1 the wet gain; the 0x1234 in
    // the upper half goes to neither.
    command_set_volume(s, ram.rdram(), w0_of(9, flag_aux, 0x7000), 0x1234'8001);
    EXPECT_EQ(s.u16(dmem_dry_gain), 0x7000);
    EXPECT_EQ(s.u16(dmem_wet_gain), 0x8001);
    command_set_volume(s, ram.rdram(), w0_of(9, flag_volume | flag_left, 0xFFF0), 0);
    command_set_volume(s, ram.rdram(), w0_of(9, flag_volume, 0x0123), 0);
    EXPECT_EQ(s.s16(dmem_left_volume), -16);
    EXPECT_EQ(s.u16(dmem_right_volume), 0x0123);
    // With neither aux nor volume set, param is the ramp target and the whole of w1 is the 16.16
    // rate, 1.5 for the left side here.
    command_set_volume(s, ram.rdram(), w0_of(9, flag_left, 0x4000), 0x0001'8000);
    command_set_volume(s, ram.rdram(), w0_of(9, 0, 0x2000), 0xFFFF'0100);
    EXPECT_EQ(s.u16(dmem_left_target), 0x4000);
    EXPECT_EQ(s.u32(dmem_left_rate), 0x0001'8000u);
    EXPECT_EQ(s.u16(dmem_right_target), 0x2000);
    EXPECT_EQ(s.u32(dmem_right_rate), 0xFFFF'0100u);

    // Set loop stores the resolved address over the left target and rate's high half.
    command_set_segment(s, ram.rdram(), w0_of(7, 0, 0), 0x0100'4000);
    EXPECT_EQ(s.u32(dmem_segment_table + 4), 0x4000u);
    EXPECT_EQ(resolve_segmented_address(s, 0x0100'0123), 0x4123u);
    command_set_loop(s, ram.rdram(), w0_of(15, 0, 0), 0x0100'0010);
    EXPECT_EQ(s.u32(dmem_loop_address), 0x4010u);
    // The 32-bit address 0x00004010 is written at 0x370, so its zero upper half replaces the
    // 0x4000 target stored there.
    EXPECT_EQ(s.u16(dmem_left_target), 0x0000);
    EXPECT_EQ(s.u16(dmem_left_rate + 2), 0x8000); // the low half of the rate stays

    // Segment numbers past 15 write into the registers after the table.
    command_set_segment(s, ram.rdram(), w0_of(7, 0, 0), 0x1000'ABCD);
    // Segment 16 indexes 64 bytes past the table's start, 0x320 + 0x40 = 0x360, the input
    // register. The word also covers the output register at 0x362, which takes 0xABCD.
    EXPECT_EQ(s.u32(dmem_input_buffer), 0x0000'ABCDu);
}

TEST(AudioBufferCommands, BlockCountsFollowTheByteCounts) {
    test::EmulatedRam ram;
    struct Case {
        const char* name;
        uint32_t count;
        uint32_t bytes_touched;
    };
    // Clear buffer: 0 → nothing, 1 → 16, 17 → 32.
    for (const Case& c : {Case{"clear 0", 0, 0}, Case{"clear 1", 1, 16}, Case{"clear 17", 17, 32}}) {
        DmemImage image;
        image.bytes.fill(0xFF);
        command_clear_buffer(image.state, ram.rdram(), w0_of(2, 0, 0x40), c.count);
        // The scan begins 16 bytes before the buffer at 0x600 and runs past 0x620, where the
        // longest clear ends, so an extra block shows against the 0xFF filler.
        for (uint32_t a = 0x5F0; a < 0x640; ++a) {
            const bool cleared = a >= 0x600 && a < 0x600 + c.bytes_touched;
            EXPECT_EQ(image.state.u8(a), cleared ? 0 : 0xFF) << c.name << " at " << a;
        }
    }
    // Move: 8 → 16 bytes; 33 → 48; a "negative" count → one block.
    for (const Case& c : {Case{"move 8", 8, 16}, Case{"move 33", 33, 48}, Case{"move -2", 0xFFFE, 16},
                          Case{"move 0", 0, 0}}) {
        DmemImage image;
        for (uint32_t a = 0; a < 64; ++a) {
            image.state.write_u8(0x5C0 + a, static_cast<uint8_t>(a + 1));
        }
        command_move(image.state, ram.rdram(), w0_of(10, 0, 0), 0x0100'0000 | c.count);
        for (uint32_t a = 0; a < 64; ++a) {
            EXPECT_EQ(image.state.u8(0x6C0 + a), a < c.bytes_touched ? a + 1 : 0) << c.name << " at " << a;
        }
    }
    // Interleave: 24 bytes a channel → two steps, 64 bytes out.
    DmemImage image;
    for (uint32_t i = 0; i < 16; ++i) {
        image.state.write_u16(0x600 + 2 * i, static_cast<uint16_t>(0x1000 + i));
        image.state.write_u16(0x700 + 2 * i, static_cast<uint16_t>(0x2000 + i));
    }
    image.state.write_u16(dmem_output_buffer, 0x800);
    // 24 bytes is twelve samples a channel, but each step takes eight, so the count rounds up to
    // two steps and sixteen samples.
    image.state.write_u16(dmem_byte_count, 24);
    for (uint32_t a = 0x800; a < 0x860; ++a) {
        image.state.write_u8(a, 0xEE);
    }
    command_interleave(image.state, ram.rdram(), w0_of(13, 0, 0), 0x0040'0140);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(image.state.u16(0x800 + 4 * i), 0x1000 + i);
        EXPECT_EQ(image.state.u16(0x802 + 4 * i), 0x2000 + i);
    }
    EXPECT_EQ(image.state.u8(0x840), 0xEE);
}

TEST(AudioBufferCommands, OverlappingMoveRepeatsTheFirstBlocks) {
    test::EmulatedRam ram;
    DmemImage image;
    for (uint32_t a = 0; a < 16; ++a) {
        image.state.write_u8(0x5C0 + a, static_cast<uint8_t>(0x40 + a));
    }
    // The second block reads 0x5D0 to 0x5DF, which the first has just written, so the pattern
    // carries on. A copy that behaved like memmove would leave zeros from 0x5E0 onward.
    command_move(image.state, ram.rdram(), w0_of(10, 0, 0), 0x0010'0030); // dst = src + 16, 48 bytes
    for (uint32_t a = 0; a < 64; ++a) {
        EXPECT_EQ(image.state.u8(0x5C0 + a), 0x40 + a % 16) << a;
    }
}

TEST(AudioBufferCommands, LoadCodebookCopiesItsCountToTheCodebookArea) {
    test::EmulatedRam ram;
    DmemImage image;
    for (uint32_t i = 0; i < 40; ++i) {
        ram.write_u8(guest(0x3000 + i), static_cast<uint8_t>(i * 3));
    }
    image.state.write_u8(dmem_codebook + 33, 0xEE);
    // The length comes from param here, not from the byte count register, which is still zero in
    // this image.
    command_load_codebook(image.state, ram.rdram(), w0_of(11, 0, 33), 0x003000);
    for (uint32_t i = 0; i < 33; ++i) {
        EXPECT_EQ(image.state.u8(dmem_codebook + i), i * 3);
    }
    EXPECT_EQ(image.state.u8(dmem_codebook + 33), 0xEE);
    DmemImage untouched;
    command_load_codebook(untouched.state, ram.rdram(), w0_of(11, 0, 0), 0x003000);
    EXPECT_EQ(untouched.guest_order(), (std::array<uint8_t, 4096>{}));
}

// ---- independent model: DMEM as 4096 bytes in guest order ----

struct ModelMachine {
    // Held in guest order, so addresses index it directly and the model shares none of the image's
    // byte swapping.
    std::array<uint8_t, 4096> dmem{};
    std::vector<uint8_t> ram; // physical 0 .. ram.size()

    uint32_t rd16(uint32_t a) const { return dmem[a % 4096] << 8 | dmem[(a + 1) % 4096]; }
    uint32_t rd32(uint32_t a) const { return rd16(a) << 16 | rd16(a + 2); }
    void wr16(uint32_t a, uint32_t v) {
        dmem[a % 4096] = static_cast<uint8_t>(v >> 8);
        dmem[(a + 1) % 4096] = static_cast<uint8_t>(v);
    }
    void wr32(uint32_t a, uint32_t v) {
        wr16(a, v >> 16);
        wr16(a + 2, v & 0xFFFF);
    }
    // The top byte of w1 picks a table word, which is added to the low 24 bits. The sum is not cut
    // here; the transfers mask it with 0xFFFFF8 themselves.
    uint32_t segmented(uint32_t w1) const { return (w1 & 0xFFFFFF) + rd32(0x320 + 4 * (w1 >> 24)); }
    static uint32_t buf(uint32_t offset) { return (offset + 0x5C0) & 0xFFFF; }

    void run(uint32_t w0, uint32_t w1) {
        const uint32_t code = w0 >> 24, flags = (w0 >> 16) & 0xFF, param = w0 & 0xFFFF;
        const uint32_t hi = w1 >> 16, lo = w1 & 0xFFFF;
        switch (code) {
        case 2: // clear: ceil(n/16) * 16 zero bytes
            for (uint32_t i = 0; i < (lo + 15) / 16 * 16; ++i) dmem[(buf(param) + i) % 4096] = 0;
            break;
        case 4: // load buffer
            // The registers are read again on every pass, so a buffer lying over 0x360 to 0x365
            // would change its own address or count midway. The random lists keep clear of that.
            for (uint32_t i = 0; i < rd16(0x364); ++i)
                dmem[(rd16(0x360) + i) % 4096] = ram[(segmented(w1) & 0xFFFFF8) + i];
            break;
        case 6: // save buffer
            for (uint32_t i = 0; i < rd16(0x364); ++i)
                ram[(segmented(w1) & 0xFFFFF8) + i] = dmem[(rd16(0x362) + i) % 4096];
            break;
        case 7:
            wr32(0x320 + 4 * (w1 >> 24), w1 & 0xFFFFFF);
            break;
        case 8:
            if (flags & 8) {
                wr16(0x36A, buf(param)), wr16(0x36C, buf(hi)), wr16(0x36E, buf(lo));
            } else {
                wr16(0x360, buf(param)), wr16(0x362, buf(hi)), wr16(0x364, lo);
            }
            break;
        case 9:
            // The flags rank aux, volume, left: aux hides the other two, and under volume the left
            // flag just chooses the side.
            if (flags & 8) {
                wr16(0x37C, param), wr16(0x37E, lo);
            } else if (flags & 4) {
                wr16((flags & 2) ? 0x366 : 0x368, param);
            } else if (flags & 2) {
                wr16(0x370, param), wr32(0x372, w1);
            } else {
                wr16(0x376, param), wr32(0x378, w1);
            }
            break;
        case 10: { // move: blocks of 16, each read whole, count tested signed after each block
            int32_t n = static_cast<int16_t>(lo);
            if (n == 0) break;
            uint32_t src = buf(param), dst = buf(hi);
            for (;;) {
                uint8_t block[16];
                // Reading the block whole before writing matters when source and destination lie
                // less than 16 bytes apart; a byte-by-byte copy could feed written bytes back in.
                for (int i = 0; i < 16; ++i) block[i] = dmem[(src + i) % 4096];
                for (int i = 0; i < 16; ++i) dmem[(dst + i) % 4096] = block[i];
                // Tested after the copy, so a nonzero count moves at least one block. 33 copies,
                // drops to 17, copies, drops to 1, copies and stops: 48 bytes. A negative count
                // stops after its first block.
                if (n <= 16) break;
                n -= 16, src += 16, dst += 16;
            }
            break;
        }
        case 11:
            for (uint32_t i = 0; i < param; ++i) dmem[(0x4C0 + i) % 4096] = ram[(segmented(w1) & 0xFFFFF8) + i];
            break;
        case 13: { // interleave
            uint32_t n = rd16(0x364);
            uint32_t out = rd16(0x362), l = buf(hi), r = buf(lo);
            for (uint32_t step = 0; step < (n + 15) / 16; ++step) {
                uint32_t ls[8], rs[8];
                // The sixteen input samples are read before the first is written, so an output
                // overlapping an input within this step still takes the old values.
                for (int i = 0; i < 8; ++i) ls[i] = rd16(l + 2 * i), rs[i] = rd16(r + 2 * i);
                for (int i = 0; i < 8; ++i) wr16(out + 4 * i, ls[i]), wr16(out + 4 * i + 2, rs[i]);
                l += 16, r += 16, out += 32;
            }
            break;
        }
        case 15:
            wr32(0x370, segmented(w1));
            break;
        }
    }
};

// Covers the same ten codes as the list in the random test, which calls the result without a
// check. A code added there needs a case here and in the model, or a null pointer is called.
CommandHandler* handler_for(uint32_t code) {
    switch (code) {
    case 2: return command_clear_buffer;
    case 4: return command_load_buffer;
    case 6: return command_save_buffer;
    case 7: return command_set_segment;
    case 8: return command_set_buffers;
    case 9: return command_set_volume;
    case 10: return command_move;
    case 11: return command_load_codebook;
    case 13: return command_interleave;
    case 15: return command_set_loop;
    }
    return nullptr;
}

TEST(AudioBufferCommands, MatchTheByteModelOnRandomCommandSequences) {
    constexpr uint32_t ram_window = 0x10000; // the commands' RAM addresses stay below this
    test::EmulatedRam ram;
    std::mt19937 random(20240611);
    const uint32_t codes[] = {2, 4, 6, 7, 8, 9, 10, 11, 13, 15};
    for (int round = 0; round < 40; ++round) {
        DmemImage image;
        ModelMachine model;
        for (auto& b : model.dmem) b = static_cast<uint8_t>(random());
        model.wr32(0x320, 0);
        // Segment 1 gets a small base and segment 0 none. The other entries keep random words,
        // which the command lists never use.
        model.wr32(0x324, random() % 0x800);
        model.wr16(0x360, ModelMachine::buf(random() % 0x800));
        model.wr16(0x362, ModelMachine::buf(random() % 0x800));
        model.wr16(0x364, random() % 0x100);
        // The margin covers the largest overshoot: address 0xFFFF, base 0x7FF and a codebook count
        // of 0x7FF add up to 0x10FFD, inside 0x12000 bytes.
        model.ram.resize(ram_window + 0x2000);
        for (auto& b : model.ram) b = static_cast<uint8_t>(random());
        image.fill_guest_order(model.dmem);
        ram.write_bytes(guest(0), model.ram);
        for (int step = 0; step < 60; ++step) {
            const uint32_t code = codes[random() % std::size(codes)];
            uint32_t flags = random() % 16;
            // Offsets and counts keep every buffer below the command chunk after
            // wrapping, so the registers change only through the commands that set them.
            uint32_t param = random() % 0x800;
            // The highest buffer start is 0x5C0 + 0x7FF = 0xDBF, and the longest run of 512 bytes
            // from there stops at 0xFBF, so no buffer wraps round into the registers.
            uint32_t hi = random() % 0x800;
            uint32_t lo = random() % 0x200;
            if (code == 10 && random() % 4 == 0) lo = 0x10000 - random() % 0x100; // negative move counts
            if (code == 8 && !(flags & 8)) lo = random() % 0x100;                  // byte counts
            uint32_t w1 = hi << 16 | lo;
            if (code == 4 || code == 6 || code == 11 || code == 15) {
                w1 = (random() % 2) << 24 | random() % ram_window; // segment 0 or 1
            }
            if (code == 7) w1 = (random() % 2) << 24 | random() % 0x800; // only segments 0 and 1
            // Any value will do, because none of the model's commands reads back the volume,
            // target, rate or gain registers this word goes to.
            if (code == 9) w1 = static_cast<uint32_t>(random());
            const uint32_t w0 = code << 24 | flags << 16 | param;
            model.run(w0, w1);
            handler_for(code)(image.state, ram.rdram(), w0, w1);
        }
        // Compared once a round, after 60 commands, so a failure names the round but not the
        // command that caused it.
        ASSERT_EQ(image.guest_order(), model.dmem) << "round " << round;
        ASSERT_EQ(ram.read_bytes(guest(0), ram_window + 0x2000), model.ram) << "round " << round;
    }
}

} // namespace
} // namespace audio_buffer_commands_test
