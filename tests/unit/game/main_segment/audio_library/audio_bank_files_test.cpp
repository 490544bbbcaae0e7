// Bank and sequence-bank files relocated in place: shared records relocated once,
// wave-table pointers by type, unknown revisions left alone, and tables or records
// that would reach past the console's memory never followed.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/main_segment/audio_library/bank_files.h"
#include "emulated_ram.h"

namespace audio_bank_files_test {
namespace {

namespace al = game::audio_library;

constexpr uint32_t file = 0x80170000u;
constexpr uint32_t sample_table = 0x00400000u; // an odd base: must appear in every wave's base

// Offsets of the records inside the test file.
constexpr uint32_t bank_off = 0x20;
constexpr uint32_t inst_a = 0x40;   // two sounds: s1, s2
constexpr uint32_t inst_b = 0x60;   // shares s2
constexpr uint32_t percussion = 0x80; // one sound: s3
constexpr uint32_t s1 = 0xA0, s2 = 0xB0, s3 = 0xC0;
constexpr uint32_t env = 0x100, keymap = 0x110;
constexpr uint32_t wave_adpcm_loop = 0x120, wave_adpcm_noloop = 0x140, wave_raw = 0x160;
constexpr uint32_t loop_rec = 0x180, book_rec = 0x1A0;

class BankFile : public ::testing::Test {
protected:
    void SetUp() override {
        ram.fill(file, 0x200, 0);
        test::RecordWriter(ram, file).u16(0, 0x4231).u16(2, 2).u32(4, bank_off).u32(8, 0);
        test::RecordWriter(ram, file + bank_off).u16(0, 3).u8(2, 0).u32(8, percussion)
            .u32(0x0C, inst_a).u32(0x10, 0).u32(0x14, inst_b);
        test::RecordWriter(ram, file + inst_a).u16(0x0E, 2).u32(0x10, s1).u32(0x14, s2);
        test::RecordWriter(ram, file + inst_b).u16(0x0E, 1).u32(0x10, s2);
        test::RecordWriter(ram, file + percussion).u16(0x0E, 1).u32(0x10, s3);
        sound(s1, wave_adpcm_loop);
        sound(s2, wave_adpcm_noloop);
        sound(s3, wave_raw);
        test::RecordWriter(ram, file + wave_adpcm_loop).u32(0, 0x1000).u8(8, 0).u32(0x0C, loop_rec).u32(0x10, book_rec);
        test::RecordWriter(ram, file + wave_adpcm_noloop).u32(0, 0x2000).u8(8, 0).u32(0x0C, 0).u32(0x10, book_rec);
        test::RecordWriter(ram, file + wave_raw).u32(0, 0x3000).u8(8, 1).u32(0x0C, loop_rec).u32(0x10, 0x77);
    }
    void sound(uint32_t at, uint32_t wave) {
        test::RecordWriter(ram, file + at).u32(0, env).u32(4, keymap).u32(8, wave);
    }
    void relocate() { test::call(ram.rdram(), alBnkfNew, {file, sample_table}); }
    uint32_t word(uint32_t offset) const { return ram.read_u32(file + offset); }

    test::EmulatedRam ram;
};

TEST_F(BankFile, RelocatesEveryOffsetOnceAndSharedRecordsOnlyOnce) {
    relocate();
    EXPECT_EQ(word(4), file + bank_off);
    EXPECT_EQ(word(8), file) << "a 0 bank offset becomes the file address";
    EXPECT_EQ(word(0), 0x42310002u) << "but the header is never patched as a bank or instrument";
    EXPECT_EQ(ram.read_u8(file + bank_off + 2), 1);
    EXPECT_EQ(word(bank_off + 8), file + percussion);
    EXPECT_EQ(word(bank_off + 0x0C), file + inst_a);
    EXPECT_EQ(word(bank_off + 0x10), file) << "a 0 instrument offset plus the file address";
    EXPECT_EQ(word(bank_off + 0x14), file + inst_b);
    for (const uint32_t inst : {inst_a, inst_b, percussion}) {
        EXPECT_EQ(ram.read_u8(file + inst + 3), 1) << inst;
    }
    EXPECT_EQ(word(inst_a + 0x10), file + s1);
    EXPECT_EQ(word(inst_a + 0x14), file + s2);
    EXPECT_EQ(word(inst_b + 0x10), file + s2);
    // s2 is reached from two instruments but relocated once.
    EXPECT_EQ(word(s2 + 0), file + env);
    EXPECT_EQ(word(s2 + 4), file + keymap);
    EXPECT_EQ(word(s2 + 8), file + wave_adpcm_noloop);
    EXPECT_EQ(ram.read_u8(file + s2 + 0x0E), 1);
    EXPECT_EQ(word(s3 + 8), file + wave_raw);

    EXPECT_EQ(word(wave_adpcm_loop + 0), 0x1000 + sample_table);
    EXPECT_EQ(word(wave_adpcm_loop + 0x0C), file + loop_rec);
    EXPECT_EQ(word(wave_adpcm_loop + 0x10), file + book_rec);
    EXPECT_EQ(word(wave_adpcm_noloop + 0), 0x2000 + sample_table);
    EXPECT_EQ(word(wave_adpcm_noloop + 0x0C), 0u) << "no loop stays 0";
    EXPECT_EQ(word(wave_adpcm_noloop + 0x10), file + book_rec);
    EXPECT_EQ(word(wave_raw + 0), 0x3000 + sample_table);
    EXPECT_EQ(word(wave_raw + 0x0C), file + loop_rec);
    EXPECT_EQ(word(wave_raw + 0x10), 0x77u) << "raw waves have no book";
    for (const uint32_t wave : {wave_adpcm_loop, wave_adpcm_noloop, wave_raw}) {
        EXPECT_EQ(ram.read_u8(file + wave + 9), 1) << wave;
    }

    // A second instrument patch on a done instrument changes nothing.
    const auto before = ram.read_bytes(file, 0x200);
    test::call(ram.rdram(), _bnkfPatchInst, {file + inst_b, file, 0xDEAD, sample_table});
    EXPECT_EQ(ram.read_bytes(file, 0x200), before);
}

TEST_F(BankFile, PatchInstTakesTheSampleTableFromA3) {
    test::call(ram.rdram(), _bnkfPatchInst, {file + inst_b, file, 0x11110000u, sample_table});
    EXPECT_EQ(word(inst_b + 0x10), file + s2);
    EXPECT_EQ(word(wave_adpcm_noloop), 0x2000 + sample_table);
    EXPECT_EQ(word(inst_a + 0x10), s1) << "other instruments untouched";
}

TEST_F(BankFile, AnUnknownWaveTypeOnlyMovesItsBase) {
    test::RecordWriter(ram, file + wave_raw).u8(8, 2);
    relocate();
    EXPECT_EQ(word(wave_raw + 0), 0x3000 + sample_table);
    EXPECT_EQ(word(wave_raw + 0x0C), loop_rec);
    EXPECT_EQ(word(wave_raw + 0x10), 0x77u);
}

TEST_F(BankFile, AnotherRevisionIsLeftUntouched) {
    ram.write_u16(file, 0x4232);
    const auto before = ram.read_bytes(file, 0x200);
    relocate();
    EXPECT_EQ(ram.read_bytes(file, 0x200), before);
}

TEST_F(BankFile, OutOfRangeCountsAndOffsetsAreNeverFollowed) {
    // A bank table running past the console's memory: the file is refused whole.
    const uint32_t end_file = 0x807FFFF0u;
    test::RecordWriter(ram, end_file).u16(0, 0x4231).u16(2, 0x7FFF).u32(4, bank_off);
    test::call(ram.rdram(), alBnkfNew, {end_file, sample_table});
    EXPECT_EQ(ram.read_u32(end_file + 4), bank_off);

    // Offsets that land outside memory are relocated as numbers but not followed;
    // records whose tables run past memory are left as they are (no flag set).
    ram.write_u32(file + 8, 0x7FF00000u);                      // bank far beyond the 8 MiB
    ram.write_u32(file + bank_off + 0x10, 0x0068FF00u);         // instrument near the end of memory
    test::RecordWriter(ram, file + 0x0068FF00u).u16(0x0E, 0x7FFF).u8(3, 0);
    ram.write_u32(file + s3 + 8, 0x00690000u - 4);              // wave table straddling the end
    ram.write_u32(file + 0x0068FFFCu, 0xAAAAAAAAu);
    relocate();
    EXPECT_EQ(word(8), file + 0x7FF00000u);
    EXPECT_EQ(ram.read_u8(file + 0x0068FF00u + 3), 0) << "an instrument whose sound table passes memory is left";
    EXPECT_EQ(word(s3 + 8), file + 0x0068FFFCu);
    EXPECT_EQ(ram.read_u32(file + 0x0068FFFCu), 0xAAAAAAAAu) << "a wave table past memory is not touched";
    EXPECT_EQ(ram.read_u8(file + percussion + 3), 1) << "the rest of the file is still relocated";

    // Negative counts mean empty tables.
    ram.fill(file, 0x200, 0);
    test::RecordWriter(ram, file).u16(0, 0x4231).u16(2, 0xFFFF).u32(4, 0x1234);
    relocate();
    EXPECT_EQ(word(4), 0x1234u);
}

TEST(SequenceBankFile, AddsTheBaseToEveryOffsetEachTimeWithoutARevisionCheck) {
    test::EmulatedRam ram;
    constexpr uint32_t seq = 0x80180000u;
    test::RecordWriter(ram, seq).u16(0, 0x1111).u16(2, 3).u32(4, 0x10).u32(8, 100).u32(12, 0x20).u32(16, 200)
        .u32(20, 0x30).u32(24, 300).u32(28, 0x40);
    test::call(ram.rdram(), alSeqFileNew, {seq, 0x80400000u});
    EXPECT_EQ(ram.read_u32(seq + 4), 0x80400010u);
    EXPECT_EQ(ram.read_u32(seq + 12), 0x80400020u);
    EXPECT_EQ(ram.read_u32(seq + 20), 0x80400030u);
    EXPECT_EQ(ram.read_u32(seq + 8), 100u) << "lengths are not offsets";
    EXPECT_EQ(ram.read_u32(seq + 28), 0x40u) << "past the count";
    test::call(ram.rdram(), alSeqFileNew, {seq, 0x100u});
    EXPECT_EQ(ram.read_u32(seq + 4), 0x80400110u);

    // A table that would run past the console's memory is refused whole.
    constexpr uint32_t end_seq = 0x807FFFF0u;
    test::RecordWriter(ram, end_seq).u16(2, 2).u32(4, 0x10).u32(12, 0x20);
    test::call(ram.rdram(), alSeqFileNew, {end_seq, 0x1000u});
    EXPECT_EQ(ram.read_u32(end_seq + 4), 0x10u);
}

} // namespace
} // namespace audio_bank_files_test
