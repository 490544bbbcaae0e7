// The copies of tile and TLUT loads against a plain model that copies every row and
// every word of the load: the copies leave out only rows and words that later ones
// overwrite, so TMEM must come out the same for any geometry, however large. Block
// loads are held to a model that copies byte by byte and steps its row word by word.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "emulated_ram.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/tmem_copy.h"

namespace tmem_copy_test {
namespace {

enum class Kind { tile, tlut };

/// Every row and every word, except the rows narrower than their stride that do not
/// fit in TMEM a stride apart: those were never copied.
Vexo::TMEMImage plainCopy(const uint8_t* rdram, const Vexo::LoadSource& source, uint32_t tmemWord, uint32_t line,
                          bool split, Kind kind) {
    Vexo::TMEMImage tmem{};
    const uint32_t stride = line * (kind == Kind::tile ? 8 : 32);
    const uint32_t wordBytes = split ? 4 : 8;
    const uint32_t span = split ? 2048 : 4096;
    const uint32_t startMask = split ? 0x7F8 : 0xFF8;
    uint32_t address = (tmemWord * 8) & startMask;
    uint32_t from = source.start;
    int64_t rows = source.rows;
    bool odd = false;
    if (stride != 0 && source.count * wordBytes <= stride) {
        const int64_t fitting = (stride + span - 1) / stride;
        if (rows > fitting) {
            const int64_t skipped = rows - fitting;
            from += static_cast<uint32_t>(skipped * source.rowBytes);
            address = (address + static_cast<uint32_t>(skipped) * stride) & startMask;
            odd = (skipped & 1) != 0;
            rows = fitting;
        }
    }
    for (int64_t row = 0; row < rows; ++row) {
        for (int64_t word = 0; word < source.count; ++word) {
            const uint32_t at = (address + static_cast<uint32_t>(word) * wordBytes) & (span - 1);
            for (uint32_t i = 0; i < wordBytes; ++i) {
                const uint32_t place = ((at + i) & (span - 1)) ^ (odd ? 4u : 0u);
                if (kind == Kind::tlut) {
                    const uint32_t entry = from + static_cast<uint32_t>(word * 2);
                    const uint8_t value = Vexo::rdramReadByte(rdram, entry + (i & 1));
                    tmem[place] = value;
                    if (split) {
                        tmem[place | 0x800] = value;
                    }
                } else if (split) {
                    static constexpr uint32_t lower[4] = {0, 1, 4, 5};
                    static constexpr uint32_t upper[4] = {2, 3, 6, 7};
                    const uint32_t texels = from + static_cast<uint32_t>(word * 8);
                    tmem[place] = Vexo::rdramReadByte(rdram, texels + lower[i]);
                    tmem[place | 0x800] = Vexo::rdramReadByte(rdram, texels + upper[i]);
                } else {
                    tmem[place] = Vexo::rdramReadByte(rdram, from + static_cast<uint32_t>(word * 8) + i);
                }
            }
        }
        from += static_cast<uint32_t>(source.rowBytes);
        address = (address + stride) & (span - 1);
        odd = !odd;
    }
    return tmem;
}

/// A block byte by byte: the row (and with it the word order) advances whenever the
/// accumulated dxt finishes one, word by word.
Vexo::TMEMImage plainBlockCopy(const uint8_t* rdram, const Vexo::LoadSource& source, uint32_t tmemWord,
                               uint32_t line, uint32_t dxt, bool split) {
    Vexo::TMEMImage tmem{};
    const uint32_t wordBytes = split ? 4 : 8;
    const uint32_t span = split ? 2048 : 4096;
    uint32_t address = (tmemWord * 8) & (split ? 0x7F8 : 0xFF8);
    uint32_t accumulator = 0;
    bool odd = false;
    for (int64_t word = 0; word < source.count; ++word) {
        const uint32_t texels = source.start + static_cast<uint32_t>(word * 8);
        for (uint32_t i = 0; i < wordBytes; ++i) {
            const uint32_t place = ((address + i) & (span - 1)) ^ (odd ? 4u : 0u);
            if (split) {
                static constexpr uint32_t lower[4] = {0, 1, 4, 5};
                static constexpr uint32_t upper[4] = {2, 3, 6, 7};
                tmem[place] = Vexo::rdramReadByte(rdram, texels + lower[i]);
                tmem[place | 0x800] = Vexo::rdramReadByte(rdram, texels + upper[i]);
            } else {
                tmem[place] = Vexo::rdramReadByte(rdram, texels + i);
            }
        }
        accumulator += dxt;
        address += wordBytes;
        while (accumulator >= 2048) {
            accumulator -= 2048;
            odd = !odd;
            address += line * 8;
        }
        address &= span - 1;
    }
    return tmem;
}

Vexo::TMEMImage copied(const uint8_t* rdram, const Vexo::LoadSource& source, uint32_t tmemWord, uint32_t line,
                       bool split, Kind kind) {
    Vexo::TMEMImage tmem{};
    if (kind == Kind::tile) {
        Vexo::copyTileToTMEM(tmem, rdram, source, tmemWord, line, split);
    } else {
        Vexo::copyTLUTToTMEM(tmem, rdram, source, tmemWord, line, split);
    }
    return tmem;
}

class TMEMCopyTest : public ::testing::Test {
protected:
    TMEMCopyTest() {
        std::mt19937 bytes(7);
        for (uint32_t address = 0; address < 0x40000; ++address) {
            Vexo::rdramWriteByte(ram.rdram(), address, static_cast<uint8_t>(bytes()));
        }
        // And the image's end, so loads running past it show where their bytes stop.
        for (uint32_t address = Vexo::RDRAMSize - 0x4000; address < Vexo::RDRAMSize; ++address) {
            Vexo::rdramWriteByte(ram.rdram(), address, static_cast<uint8_t>(bytes()));
        }
    }

    test::EmulatedRam ram;
};

// Where a load's source starts: on a word boundary low in RAM mostly, and now and then off
// one, running across RDRAM's end, wholly past it, or wrapping past 2^32 to address 0.
uint32_t seededStart(int trial, std::mt19937& random) {
    std::uniform_int_distribution<uint32_t> word(0, 511);
    const uint32_t start = word(random) * 8;
    if (trial % 7 == 0) {
        return start + 2;
    }
    if (trial % 11 == 0) {
        return Vexo::RDRAMSize - 4 * (1 + start / 8 % 16); // its first words the image's last
    }
    if (trial % 19 == 0) {
        return Vexo::RDRAMSize - 0x800 + start / 4;
    }
    if (trial % 13 == 0) {
        return Vexo::RDRAMSize + start;
    }
    if (trial % 17 == 0) {
        return 0u - 0x800 + start / 4;
    }
    return start;
}

TEST_F(TMEMCopyTest, SeededGeometriesMatchCopyingEveryRowAndWord) {
    // Rows wider than their stride, rows one place apart, rows wider than TMEM and
    // narrow rows far apart, in both layouts and both load kinds, from sources of every
    // kind.
    std::mt19937 random(2024);
    for (int trial = 0; trial < 3000; ++trial) {
        const Kind kind = (trial & 1) != 0 ? Kind::tlut : Kind::tile;
        const bool split = (trial & 2) != 0;
        std::uniform_int_distribution<int64_t> rows(1, 40);
        std::uniform_int_distribution<int64_t> count(1, trial % 5 == 0 ? 1300 : 80);
        std::uniform_int_distribution<uint32_t> line(0, trial % 3 == 0 ? 600 : 40);
        std::uniform_int_distribution<uint32_t> word(0, 511);
        std::uniform_int_distribution<int64_t> rowBytes(0, 2048);
        const Vexo::LoadSource source{seededStart(trial, random), rowBytes(random), rows(random), count(random)};
        const uint32_t tmemWord = word(random);
        const uint32_t tileLine = line(random);
        ASSERT_EQ(copied(ram.rdram(), source, tmemWord, tileLine, split, kind),
                  plainCopy(ram.rdram(), source, tmemWord, tileLine, split, kind))
            << "trial " << trial << ": " << (kind == Kind::tile ? "tile" : "TLUT") << (split ? " split" : "")
            << ", rows " << source.rows << ", count " << source.count << ", line " << tileLine << ", tmem word "
            << tmemWord << ", row bytes " << source.rowBytes << ", start " << source.start;
    }
}

TEST_F(TMEMCopyTest, TheTallestLoadsMatchTheirLastRows) {
    // 16,384 rows (16-bit tile sizes) of 2,048 words. At most 512 rows and 512 words of a
    // row show, so the model copies only the last 600 rows (an even number left out,
    // so the word order of the rows it starts at is unchanged) from where they land.
    struct Case {
        uint32_t line;
        bool split;
    };
    for (const Case& c : {Case{0, false}, Case{0, true}, Case{1, false}, Case{3, true}, Case{511, false}}) {
        constexpr int64_t rows = 16384;
        constexpr int64_t modelRows = 600;
        const Vexo::LoadSource whole{0x100, 16, rows, 2048};
        const Vexo::LoadSource lastRows{static_cast<uint32_t>(0x100 + 16 * (rows - modelRows)), 16, modelRows, 2048};
        const uint32_t landing = static_cast<uint32_t>((rows - modelRows) * c.line * 8 / 8);
        const uint32_t tmemWord = landing & (c.split ? 0xFFu : 0x1FFu);
        EXPECT_EQ(copied(ram.rdram(), whole, 0, c.line, c.split, Kind::tile),
                  plainCopy(ram.rdram(), lastRows, tmemWord, c.line, c.split, Kind::tile))
            << "line " << c.line << (c.split ? " split" : "");
    }
}

TEST_F(TMEMCopyTest, RowsPastTheImagesEndReadAsZerosOverTheRowsBefore) {
    // A row of the image's last bytes, then one wholly past its end, laid over it in
    // either word order: an odd number of words leaves the swapped order's last word
    // beside the row's own span.
    struct Case {
        uint32_t line;
        bool split;
        int64_t count;
    };
    for (const Case& c : {Case{0, true, 3}, Case{0, false, 3}, Case{1, true, 5}, Case{0, true, 600}}) {
        const auto rowBytes = static_cast<uint32_t>(c.count * 8);
        const Vexo::LoadSource source{Vexo::RDRAMSize - rowBytes, rowBytes, 2, c.count};
        EXPECT_EQ(copied(ram.rdram(), source, 5, c.line, c.split, Kind::tile),
                  plainCopy(ram.rdram(), source, 5, c.line, c.split, Kind::tile))
            << "line " << c.line << (c.split ? " split" : "") << ", count " << c.count;
    }
}

TEST_F(TMEMCopyTest, SeededBlocksMatchCopyingByteByByte) {
    // Rows of every length a dxt gives (none, one word, a few, a fraction), blocks that
    // wrap around TMEM, sources off a word boundary and blocks running past RDRAM's end.
    std::mt19937 random(72);
    const uint32_t dxts[] = {0, 1, 0x100, 0x2AB, 0x7FF, 0x800, 0x801, 0xFFF};
    for (int trial = 0; trial < 3000; ++trial) {
        const bool split = (trial & 1) != 0;
        std::uniform_int_distribution<int64_t> count(1, trial % 5 == 0 ? 2048 : 300);
        std::uniform_int_distribution<uint32_t> line(0, trial % 3 == 0 ? 600 : 40);
        std::uniform_int_distribution<uint32_t> word(0, 511);
        std::uniform_int_distribution<uint32_t> anyDxt(0, 0xFFF);
        uint32_t start = word(random) * 8 + (trial % 7 == 0 ? 2u : 0u);
        if (trial % 11 == 0) {
            start = Vexo::RDRAMSize - 64; // the rest of the block reads as zeros
        }
        const Vexo::LoadSource source{start, 0, 1, count(random)};
        const uint32_t tmemWord = word(random);
        const uint32_t tileLine = line(random);
        const uint32_t dxt = trial % 2 == 0 ? dxts[(trial / 2) % 8] : anyDxt(random);
        Vexo::TMEMImage tmem{};
        Vexo::copyBlockToTMEM(tmem, ram.rdram(), source, tmemWord, tileLine, dxt, split);
        ASSERT_EQ(tmem, plainBlockCopy(ram.rdram(), source, tmemWord, tileLine, dxt, split))
            << "trial " << trial << (split ? ": split" : ":") << " count " << source.count << ", line " << tileLine
            << ", dxt " << dxt << ", tmem word " << tmemWord << ", start " << start;
    }
}

} // namespace
} // namespace tmem_copy_test
