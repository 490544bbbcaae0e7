// The texture hash against a model written here from the byte-range rules: each case
// lists the TMEM ranges the tile reads, in order, and the expected hash is XXH3-64 of
// those bytes followed by the trailer (width, height, tlut, line, siz, fmt).
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "renderer/textures/hash_tmem.h"

namespace hash_tmem_test {
namespace {

using Vexo::TileDescriptor;

struct Range {
    uint32_t address;
    uint32_t count;
};

std::array<uint8_t, 4096> patternedTMEM() {
    std::array<uint8_t, 4096> tmem{};
    for (uint32_t i = 0; i < tmem.size(); i++) {
        tmem[i] = static_cast<uint8_t>((i * 37 + 11) ^ (i >> 8));
    }
    return tmem;
}

std::vector<uint8_t> modelBytes(const uint8_t* tmem, const std::vector<Range>& ranges, const TileDescriptor& tile,
                                uint16_t width, uint16_t height, uint32_t tlut) {
    std::vector<uint8_t> bytes;
    for (const Range& r : ranges) {
        bytes.insert(bytes.end(), tmem + r.address, tmem + r.address + r.count);
    }
    const uint8_t trailer[12] = {uint8_t(width),        uint8_t(width >> 8),  uint8_t(height),    uint8_t(height >> 8),
                                 uint8_t(tlut),         uint8_t(tlut >> 8),   uint8_t(tlut >> 16), uint8_t(tlut >> 24),
                                 uint8_t(tile.line),    uint8_t(tile.line >> 8), tile.siz,         tile.fmt};
    bytes.insert(bytes.end(), trailer, trailer + sizeof(trailer));
    return bytes;
}

uint64_t modelHash(const uint8_t* tmem, const std::vector<Range>& ranges, const TileDescriptor& tile, uint16_t width,
                   uint16_t height, uint32_t tlut) {
    const std::vector<uint8_t> bytes = modelBytes(tmem, ranges, tile, width, height, tlut);
    return XXH3_64bits(bytes.data(), bytes.size());
}

TileDescriptor tileOf(uint8_t fmt, uint8_t siz, uint16_t line, uint16_t tmemWord, uint8_t palette = 0) {
    TileDescriptor tile;
    tile.fmt = fmt;
    tile.siz = siz;
    tile.line = line;
    tile.tmem = tmemWord;
    tile.palette = palette;
    return tile;
}

struct Case {
    const char* name;
    TileDescriptor tile;
    uint16_t width;
    uint16_t height;
    uint32_t tlut;
    uint32_t version;
    std::vector<Range> ranges;
};

TEST(HashTMEM, ReadsTheByteRangesOfEachVersion) {
    const std::array<uint8_t, 4096> tmem = patternedTMEM();
    const TileDescriptor packed16 = tileOf(0, 2, 2, 0);    // 8 texels of 16 bits: rows of 16 bytes, stride 16
    const TileDescriptor strided16 = tileOf(0, 2, 2, 4);   // rows of 8 bytes, stride 16, from byte 32
    const TileDescriptor nearEnd16 = tileOf(0, 2, 2, 511); // from byte 4088
    const TileDescriptor rgba32 = tileOf(0, 3, 1, 255);    // from byte 2040 of the lower half
    const TileDescriptor six = tileOf(0, 2, 1, 0);         // 3 texels of 16 bits: rows of 6 bytes, stride 8
    const TileDescriptor thirteen = tileOf(4, 1, 2, 0);    // 13 texels of 8 bits: rows of 13 bytes, stride 16
    const TileDescriptor three = tileOf(4, 1, 1, 0);       // 3 texels of 8 bits, stride 8
    const TileDescriptor tall8 = tileOf(4, 1, 1, 1);       // from byte 8, rows of 8 bytes
    const std::vector<Case> cases = {
        {"versions 0 and 1 read one span", packed16, 8, 4, 0, 0, {{0, 64}}},
        {"version 1 as version 0", packed16, 8, 4, 0, 1, {{0, 64}}},
        {"strided, version 1: the span with its gaps", strided16, 4, 3, 0, 1, {{32, 40}}},
        {"strided, version 2: the rows alone", strided16, 4, 3, 0, 2, {{32, 8}, {48, 8}, {64, 8}}},
        {"a span past the end continues at 0", nearEnd16, 8, 2, 0, 1, {{4088, 8}, {0, 24}}},
        {"a wrapped span stops where it began", tall8, 8, 600, 0, 1, {{8, 4088}, {0, 8}}},
        {"RGBA32 wraps in its half, then reads the high half", rgba32, 4, 4, 0, 1,
         {{2040, 8}, {0, 24}, {4088, 8}, {2048, 24}}},
        {"odd 6-byte row, version 3: in order", six, 3, 2, 0, 3, {{0, 6}, {8, 6}}},
        {"odd 6-byte row, version 4: 2 bytes, then the swapped half", six, 3, 2, 0, 4, {{0, 6}, {8, 2}, {12, 4}}},
        {"odd 13-byte row, version 4", thirteen, 13, 2, 0, 4, {{0, 13}, {16, 8}, {24, 1}, {28, 4}}},
        {"odd 3-byte row, version 4", three, 3, 2, 0, 4, {{0, 3}, {12, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Vexo::hashTMEM(tmem.data(), c.tile, c.width, c.height, c.tlut, c.version),
                  modelHash(tmem.data(), c.ranges, c.tile, c.width, c.height, c.tlut));
    }
    EXPECT_NE(Vexo::hashTMEM(tmem.data(), strided16, 4, 3, 0, 1), Vexo::hashTMEM(tmem.data(), strided16, 4, 3, 0, 2));
}

TEST(HashTMEM, PaletteTexturesHashTheirPaletteAsTheVersionSays) {
    std::array<uint8_t, 4096> tmem = patternedTMEM();
    // A 4-bit CI tile at palette 3: row 0 at byte 0, row 1 (odd) at byte 8, two bytes a row.
    tmem[0] = 0x21;
    tmem[1] = 0x15;
    tmem[12] = 0x77; // an odd row's first bytes sit in the word's second half
    tmem[13] = 0x11;
    const TileDescriptor ci4 = tileOf(2, 0, 1, 0, 3);
    constexpr uint32_t base = 2048 + 3 * 128;
    // Version 5 hashes the entries the texels use (1, 2, 5, 7) in increasing order.
    const std::vector<Case> cases = {
        {"4-bit, version 5: the used entries", ci4, 4, 2, 0x8000, 5,
         {{0, 2}, {12, 2}, {base + 8, 8}, {base + 16, 8}, {base + 40, 8}, {base + 56, 8}}},
        {"4-bit, version 4: the whole palette", ci4, 4, 2, 0x8000, 4, {{0, 2}, {12, 2}, {base, 128}}},
        {"4-bit, version 2: no swap, whole palette", ci4, 4, 2, 0xC000, 2, {{0, 2}, {8, 2}, {base, 128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Vexo::hashTMEM(tmem.data(), c.tile, c.width, c.height, c.tlut, c.version),
                  modelHash(tmem.data(), c.ranges, c.tile, c.width, c.height, c.tlut));
    }

    // Texels that use all 16 entries hash the whole 128 bytes; they differ from the
    // entries of another palette.
    for (uint32_t i = 0; i < 16; i++) {
        tmem[i] = static_cast<uint8_t>(((2 * i + 1) & 15) << 4 | ((2 * i) & 15));
    }
    const TileDescriptor all = tileOf(2, 0, 1, 0, 3);
    EXPECT_EQ(Vexo::hashTMEM(tmem.data(), all, 16, 2, 0x8000, 5),
              modelHash(tmem.data(), {{0, 16}, {base, 128}}, all, 16, 2, 0x8000));

    // 8-bit texels: a full 64-entry word hashes its 512 bytes at once; entry 200 alone
    // hashes its 8 bytes in the fourth word.
    for (uint32_t i = 0; i < 64; i++) {
        tmem[i] = static_cast<uint8_t>(i);
    }
    tmem[64] = 200;
    const TileDescriptor ci8 = tileOf(2, 1, 9, 0);
    EXPECT_EQ(Vexo::hashTMEM(tmem.data(), ci8, 65, 1, 0x8000, 5),
              modelHash(tmem.data(), {{0, 65}, {2048, 512}, {2048 + 3 * 512 + 8 * 8, 8}}, ci8, 65, 1, 0x8000));
}

TEST(HashTMEM, AgreesWithXxhsumOverTheSameBytes) {
    const std::array<uint8_t, 4096> tmem = patternedTMEM();
    const TileDescriptor tile = tileOf(0, 2, 2, 4);
    const std::vector<uint8_t> bytes = modelBytes(tmem.data(), {{32, 8}, {48, 8}, {64, 8}}, tile, 4, 3, 0);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("hash_tmem_" + std::to_string(getpid()) + ".bin");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    std::string output;
    FILE* pipe = popen(("xxhsum -H3 " + path.string()).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr) {
        output += buffer;
    }
    ASSERT_EQ(pclose(pipe), 0) << output;
    std::filesystem::remove(path);

    // "XXH3 (<file>) = <16 hex digits>"
    const size_t equals = output.rfind("= ");
    ASSERT_NE(equals, std::string::npos) << output;
    const uint64_t expected = std::stoull(output.substr(equals + 2, 16), nullptr, 16);
    EXPECT_EQ(Vexo::hashTMEM(tmem.data(), tile, 4, 3, 0, 2), expected);
}

// TMEM placed right before an inaccessible page: any read past its 4 KiB faults.
class GuardedTMEM {
public:
    GuardedTMEM() {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size = ((4096 + page - 1) / page + 1) * page;
        memory = static_cast<uint8_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(memory + size - page, page, PROT_NONE);
        tmem = memory + size - page - 4096;
        for (uint32_t i = 0; i < 4096; i++) {
            tmem[i] = static_cast<uint8_t>(i * 13);
        }
    }
    ~GuardedTMEM() { munmap(memory, size); }
    uint8_t* tmem = nullptr;

private:
    uint8_t* memory = nullptr;
    size_t page = 0;
    size_t size = 0;
};

TEST(HashTMEM, PalettesNeverReadPastTheEndOfTMEM) {
    GuardedTMEM guarded;
    const TileDescriptor ci4Last = tileOf(2, 0, 1, 0, 15);
    for (uint32_t version = 0; version <= 5; version++) {
        SCOPED_TRACE(version);
        EXPECT_EQ(Vexo::hashTMEM(guarded.tmem, ci4Last, 64, 32, 0x8000, version),
                  Vexo::hashTMEM(guarded.tmem, ci4Last, 64, 32, 0x8000, version));
        // The last entries of a full 8-bit palette end exactly at 4096.
        Vexo::hashTMEM(guarded.tmem, tileOf(2, 1, 8, 0), 64, 32, 0xC000, version);
        // RGBA32's high half ends there too.
        Vexo::hashTMEM(guarded.tmem, tileOf(0, 3, 1, 255), 64, 64, 0, version);
    }
    // The tile's palette field holds four bits: a larger value selects within them.
    TileDescriptor wide = ci4Last;
    wide.palette = 0xFF;
    EXPECT_EQ(Vexo::hashTMEM(guarded.tmem, wide, 64, 32, 0x8000, 5),
              Vexo::hashTMEM(guarded.tmem, ci4Last, 64, 32, 0x8000, 5));
}

} // namespace
} // namespace hash_tmem_test

#undef XXH_STATIC_LINKING_ONLY
