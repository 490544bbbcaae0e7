#include "renderer/textures/hash_tmem.h"

#define XXH_STATIC_LINKING_ONLY // the hash state lives on the stack
#include <xxhash.h>

#include <algorithm>
#include <array>

namespace Vexo {

namespace {

constexpr uint32_t HighHalfOffset = 2048;
constexpr uint32_t PaletteBase = 2048;
constexpr uint32_t PaletteEntryBytes = 8; // one 16-bit entry, stored four times

// One streaming hash over byte ranges of TMEM, optionally noting which palette
// entries the hashed texel bytes index.
class TMEMHasher {
public:
    TMEMHasher(const uint8_t* tmem, bool scanPalette, bool fourBitTexels)
        : tmem(tmem), scanPalette(scanPalette), fourBitTexels(fourBitTexels) {
        XXH3_64bits_reset(&state);
    }

    void bytes(uint32_t address, uint32_t count) {
        if (count == 0) {
            return;
        }
        XXH3_64bits_update(&state, tmem + address, count);
        if (!scanPalette) {
            return;
        }
        const uint8_t* bytes = tmem + address;
        if (fourBitTexels) {
            // Both nibbles index the first 16 entries.
            uint64_t used = 0;
            for (uint32_t i = 0; i < count; i++) {
                used |= (uint64_t(1) << (bytes[i] & 15)) | (uint64_t(1) << (bytes[i] >> 4));
            }
            paletteUsed[0] |= used;
            return;
        }
        for (uint32_t i = 0; i < count; i++) {
            mark(bytes[i]);
        }
    }

    void value(const void* data, size_t size) { XXH3_64bits_update(&state, data, size); }
    // Only texel bytes index the palette; the palette's own bytes do not.
    void endPaletteScan() { scanPalette = false; }

    uint64_t paletteWord(uint32_t w) const { return paletteUsed[w]; }
    uint64_t digest() const { return XXH3_64bits_digest(&state); }

private:
    void mark(uint32_t entry) { paletteUsed[entry >> 6] |= uint64_t(1) << (entry & 63); }

    XXH3_state_t state;
    const uint8_t* tmem;
    bool scanPalette;
    bool fourBitTexels;
    std::array<uint64_t, 4> paletteUsed{};
};

struct RangeRules {
    uint32_t regionSize;
    uint32_t version;
};

// One run of texel bytes of `count` starting at `start` within the region; a run past
// the region's end continues at its start, never beyond where it began.
void hashRange(TMEMHasher& hasher, const RangeRules& rules, uint32_t start, uint32_t offset, uint64_t count,
               bool oddRow) {
    if (start + count > rules.regionSize) {
        const uint32_t first = rules.regionSize - start;
        hasher.bytes(offset | start, first);
        count = std::min<uint64_t>(count - first, start);
        start = 0;
    }
    const uint32_t n = static_cast<uint32_t>(count);
    if (oddRow && rules.version >= 4) {
        // Odd rows hold the two 32-bit halves of every 64-bit word swapped; a partial
        // last word is read in its stored order.
        const uint32_t whole = n & ~7u;
        hasher.bytes(offset | start, whole);
        start += whole;
        const uint32_t rest = n & 7;
        if (rest >= 1 && rest <= 4) {
            hasher.bytes(offset | (start + 4), rest);
        } else if (rest >= 5) {
            hasher.bytes(offset | start, rest - 4);
            hasher.bytes(offset | (start + 4), 4);
        }
        return;
    }
    hasher.bytes(offset | start, n);
}

template <typename T>
void hashLittleEndian(TMEMHasher& hasher, T value) {
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); i++) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    hasher.value(bytes, sizeof(T));
}

} // namespace

uint64_t hashTMEM(const uint8_t* tmem, const TileDescriptor& tile, uint16_t width, uint16_t height, uint32_t tlut,
                  uint32_t version) {
    const bool rgba32 = tile.fmt == 0 && tile.siz == 3;
    const bool palette = tlut != 0;
    const bool halfTMEM = rgba32 || (palette && version >= 3);
    const uint32_t addressMask = halfTMEM ? 0x7FF : 0xFFF;
    const RangeRules rules{halfTMEM ? 2048u : 4096u, version};

    const uint32_t texelShift = rgba32 ? 2 : tile.siz;
    const uint32_t rowBytes = std::max<uint32_t>(1, (uint32_t(width) << texelShift) >> 1);
    const uint32_t stride = uint32_t(tile.line) * 8;
    const uint32_t start = (uint32_t(tile.tmem) * 8) & addressMask;

    TMEMHasher hasher(tmem, version >= 5 && palette, tile.siz == 0);
    if (version < 2 || stride <= rowBytes) {
        // One span from the first row's start to the last row's end, gaps included. A
        // height of 0 gives a span shorter than a row (or a wrapped one): the run rules
        // keep any length inside TMEM.
        const uint64_t span = uint32_t(stride * (uint32_t(height) - 1) + rowBytes);
        hashRange(hasher, rules, start, 0, span, false);
        if (rgba32) {
            hashRange(hasher, rules, start, HighHalfOffset, span, false);
        }
    } else {
        const uint32_t halves = rgba32 ? 2 : 1;
        for (uint32_t half = 0; half < halves; half++) {
            for (uint32_t row = 0; row < height; row++) {
                hashRange(hasher, rules, (start + row * stride) & addressMask, half * HighHalfOffset, rowBytes,
                          (row & 1) != 0);
            }
        }
    }

    hasher.endPaletteScan();
    if (palette) {
        // The tile's palette field is four bits on the RDP; masking keeps the 16th
        // palette the last that fits in TMEM.
        const bool fourBit = tile.siz == 0;
        const uint32_t base = fourBit ? PaletteBase + (tile.palette & 15u) * 128 : PaletteBase;
        const uint32_t size = fourBit ? 128 : 2048;
        if (version < 5) {
            hasher.bytes(base, size);
        } else if (fourBit && hasher.paletteWord(0) == 0xFFFF) {
            hasher.bytes(base, 128);
        } else {
            const uint32_t words = fourBit ? 1 : 4;
            for (uint32_t w = 0; w < words; w++) {
                const uint64_t used = hasher.paletteWord(w);
                if (used == ~uint64_t(0)) {
                    hasher.bytes(base + 512 * w, 512);
                    continue;
                }
                for (uint32_t b = 0; b < 64; b++) {
                    if ((used >> b) & 1) {
                        hasher.bytes(base + 512 * w + PaletteEntryBytes * b, PaletteEntryBytes);
                    }
                }
            }
        }
    }

    hashLittleEndian<uint16_t>(hasher, width);
    hashLittleEndian<uint16_t>(hasher, height);
    hashLittleEndian<uint32_t>(hasher, tlut);
    hashLittleEndian<uint16_t>(hasher, tile.line);
    hashLittleEndian<uint8_t>(hasher, tile.siz);
    hashLittleEndian<uint8_t>(hasher, tile.fmt);
    return hasher.digest();
}

uint64_t hashTMEMRange(const uint8_t* tmem, uint16_t address, uint16_t count) {
    constexpr uint32_t TMEMBytes = 4096;
    const uint32_t first = std::min<uint32_t>(address, TMEMBytes);
    const uint32_t inside = std::min<uint32_t>(count, TMEMBytes - first);
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    XXH3_64bits_update(&state, tmem + first, inside);
    const uint8_t range[4] = {uint8_t(address), uint8_t(address >> 8), uint8_t(count), uint8_t(count >> 8)};
    XXH3_64bits_update(&state, range, sizeof(range));
    return XXH3_64bits_digest(&state);
}

} // namespace Vexo

#undef XXH_STATIC_LINKING_ONLY
