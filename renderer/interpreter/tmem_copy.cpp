#include "renderer/interpreter/tmem_copy.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "renderer/common/rdram_access.h"

namespace Vexo {

namespace {

constexpr uint32_t TMEMMask = 0xFFF;
constexpr uint32_t HalfMask = 0x7FF;
constexpr uint32_t UpperHalf = 0x800;
constexpr uint32_t StartMask = 0xFF8;
constexpr uint32_t SplitStartMask = 0x7F8;
constexpr uint32_t OddRowSwap = 4;
// A dxt accumulator at this value has finished one row.
constexpr uint32_t DxtRow = 2048;

uint32_t startByte(uint32_t tmemWord, bool split) {
    return (tmemWord * 8) & (split ? SplitStartMask : StartMask);
}

uint32_t wrap(uint32_t address, bool split) {
    return address & (split ? HalfMask : TMEMMask);
}

uint32_t swapFor(bool odd) {
    return odd ? OddRowSwap : 0;
}

// A plain array: the fuzz build runs unoptimised, where every std::array access is a call.
struct SourceWord {
    uint8_t bytes[8];
};

// The eight console bytes of a word whole inside RDRAM from a console word boundary,
// read at once: each host-order word reversed into the console's order.
inline SourceWord alignedSourceWord(const uint8_t* from) {
    uint32_t words[2];
    std::memcpy(words, from, sizeof(words));
    words[0] = __builtin_bswap32(words[0]);
    words[1] = __builtin_bswap32(words[1]);
    SourceWord word;
    std::memcpy(word.bytes, words, sizeof(words));
    return word;
}

// The eight console bytes of the source word at `source`; bytes outside RDRAM read 0, so
// a word wholly past RDRAM's end is all zeros without a look at each byte.
inline SourceWord sourceWord(const uint8_t* rdram, uint32_t source) {
    if ((source & 3u) == 0 && rdramContains(source, 8)) {
        return alignedSourceWord(rdram + source);
    }
    SourceWord word{};
    if (source < RDRAMSize || source > UINT32_MAX - 7) { // partly inside, or wrapping to address 0
        for (uint32_t i = 0; i < 8; ++i) {
            word.bytes[i] = rdramReadByte(rdram, source + i);
        }
    }
    return word;
}

// One 8-byte source word to TMEM byte `address`. Split words put bytes 0, 1, 4, 5 (red
// and green of both texels) in the lower half and 2, 3, 6, 7 (blue and alpha) in the
// upper half, four bytes each. Rows land at multiples of the word's TMEM size, so the
// bytes usually go four at a time.
inline void placeWord(TMEMImage& tmem, const SourceWord& word, uint32_t address, bool odd, bool split) {
    const uint8_t* bytes = word.bytes;
    const uint32_t swap = swapFor(odd);
    uint8_t* to = tmem.data();
    if (split) {
        const uint8_t lower[4] = {bytes[0], bytes[1], bytes[4], bytes[5]};
        const uint8_t upper[4] = {bytes[2], bytes[3], bytes[6], bytes[7]};
        if ((address & 3u) == 0) {
            const uint32_t at = (address & HalfMask) ^ swap;
            std::memcpy(to + at, lower, sizeof(lower));
            std::memcpy(to + (at | UpperHalf), upper, sizeof(upper));
            return;
        }
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t at = ((address + i) & HalfMask) ^ swap;
            to[at] = lower[i];
            to[at | UpperHalf] = upper[i];
        }
        return;
    }
    if ((address & 7u) == 0) {
        const uint32_t at = address & TMEMMask;
        std::memcpy(to + (at ^ swap), bytes, 4);
        std::memcpy(to + ((at + 4) ^ swap), bytes + 4, 4);
        return;
    }
    for (uint32_t i = 0; i < 8; ++i) {
        to[((address + i) & TMEMMask) ^ swap] = bytes[i];
    }
}

void copyWord(TMEMImage& tmem, const uint8_t* rdram, uint32_t source, uint32_t address, bool odd, bool split) {
    placeWord(tmem, sourceWord(rdram, source), address, odd, split);
}

// One 16-bit palette entry to the TMEM word at `address`, four times over (twice in
// each half when split).
void copyEntry(TMEMImage& tmem, const uint8_t* rdram, uint32_t source, uint32_t address, bool odd, bool split) {
    const uint8_t high = rdramReadByte(rdram, source);
    const uint8_t low = rdramReadByte(rdram, source + 1);
    const uint32_t swap = swapFor(odd);
    const uint32_t bytes = split ? 4 : 8;
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint32_t at = ((address + i) & (split ? HalfMask : TMEMMask)) ^ swap;
        const uint8_t value = (i & 1) == 0 ? high : low;
        tmem[at] = value;
        if (split) {
            tmem[at | UpperHalf] = value;
        }
    }
}

// Only the last rows that can show are copied, at the place they would have reached:
// as many as fit in TMEM (or in one half of it when split) a stride apart. A row wider
// than its stride hides every row before those too, as each covers at least a stride
// of TMEM; rows all at one place alternate their word order, so the last two show.
// Returns the rows to skip.
int64_t rowsToSkip(int64_t rows, uint32_t stride, bool split) {
    const int64_t showing = stride == 0 ? 2 : (int64_t{stride} + (split ? 2047 : 4095)) / stride;
    return showing < rows ? rows - showing : 0;
}

// Words of a row beyond TMEM (or one half) wrap onto its earlier words in the same
// order: only the last ones that fit are copied. Returns the first word to copy.
int64_t firstShowingWord(int64_t count, bool split) {
    const int64_t fitting = split ? (HalfMask + 1) / 4 : (TMEMMask + 1) / 8;
    return count > fitting ? count - fitting : 0;
}

// Whole 8-byte words to consecutive TMEM words of one row, from `address` (a multiple
// of 8) without reaching TMEM's end. Reversing all eight bytes reverses each console
// word and exchanges the two: that is an odd row's order; an even row's exchanges them
// back.
template <bool Odd>
void copyRowRunIn(uint8_t* to, const uint8_t* from, int64_t words) {
    for (int64_t i = 0; i < words; ++i, from += 8, to += 8) {
        uint64_t bytes;
        std::memcpy(&bytes, from, sizeof(bytes));
        const uint64_t reversed = __builtin_bswap64(bytes);
        const uint64_t placed = Odd ? reversed : std::rotr(reversed, 32);
        std::memcpy(to, &placed, sizeof(placed));
    }
}

void copyRowRun(TMEMImage& tmem, const uint8_t* from, uint32_t address, int64_t words, bool odd) {
    if (odd) {
        copyRowRunIn<true>(tmem.data() + address, from, words);
    } else {
        copyRowRunIn<false>(tmem.data() + address, from, words);
    }
}

// `words` words of zeros to TMEM from `address` (a multiple of the word's TMEM size)
// without passing TMEM's (or the half's) end. Unsplit words fill whole 8-byte TMEM words,
// which an odd row's swap leaves in place; split ones are 4 bytes and move with it.
void zeroRun(TMEMImage& tmem, uint32_t address, int64_t words, bool odd, bool split) {
    uint8_t* to = tmem.data();
    if (!split) {
        std::memset(to + address, 0, static_cast<size_t>(words) * 8);
        return;
    }
    const uint32_t swap = swapFor(odd);
    for (int64_t k = 0; k < words; ++k) {
        const uint32_t at = (address + static_cast<uint32_t>(k) * 4) ^ swap;
        std::memset(to + at, 0, 4);
        std::memset(to + (at | UpperHalf), 0, 4);
    }
}

// Words [first, count) of one tile row from `from` to TMEM from `address` (a multiple of
// the word's TMEM size). The words up to TMEM's (or the half's) end go as one run; a run
// whole inside RDRAM from a console word boundary is read without a check per word.
void copyTileRow(TMEMImage& tmem, const uint8_t* rdram, uint32_t from, uint32_t address, int64_t first, int64_t count,
                 bool odd, bool split) {
    const uint32_t wordBytes = split ? 4 : 8;
    const uint32_t span = (split ? HalfMask : TMEMMask) + 1;
    int64_t word = first;
    while (word < count) {
        const uint32_t at = wrap(address + static_cast<uint32_t>(word) * wordBytes, split);
        const uint32_t source = from + static_cast<uint32_t>(word * 8);
        const int64_t run = std::clamp<int64_t>((span - at) / wordBytes, 1, count - word);
        const auto runBytes = static_cast<uint32_t>(run * 8);
        if (source >= RDRAMSize && source <= UINT32_MAX - runBytes && (at % wordBytes) == 0) {
            // Wholly past RDRAM's end: every word reads as zeros.
            zeroRun(tmem, at, run, odd, split);
        } else if ((source & 3u) == 0 && (at % wordBytes) == 0 && rdramContains(source, runBytes)) {
            if (split) {
                for (int64_t k = 0; k < run; ++k) {
                    placeWord(tmem, alignedSourceWord(rdram + source + k * 8), at + static_cast<uint32_t>(k) * 4, odd,
                              true);
                }
            } else {
                copyRowRun(tmem, rdram + source, at, run, odd);
            }
        } else {
            for (int64_t k = 0; k < run; ++k) {
                copyWord(tmem, rdram, source + static_cast<uint32_t>(k * 8), at + static_cast<uint32_t>(k) * wordBytes,
                         odd, split);
            }
        }
        word += run;
    }
}

} // namespace

void copyTileToTMEM(TMEMImage& tmem, const uint8_t* rdram, const LoadSource& source, uint32_t tmemWord, uint32_t line,
                    bool split) {
    if (source.rows < 1 || source.count < 1) {
        return;
    }
    const uint32_t stride = line * 8;
    uint32_t address = startByte(tmemWord, split);
    uint32_t from = source.start;
    int64_t rows = source.rows;
    bool odd = false;
    if (const int64_t skipped = rowsToSkip(rows, stride, split); skipped > 0) {
        from += static_cast<uint32_t>(skipped * source.rowBytes);
        address = (address + static_cast<uint32_t>(skipped) * stride) & (split ? SplitStartMask : StartMask);
        odd = (skipped & 1) != 0;
        rows -= skipped;
    }
    for (int64_t row = 0; row < rows; ++row) {
        copyTileRow(tmem, rdram, from, address, firstShowingWord(source.count, split), source.count, odd, split);
        from += static_cast<uint32_t>(source.rowBytes);
        address = wrap(address + stride, split);
        odd = !odd;
    }
}

void copyBlockToTMEM(TMEMImage& tmem, const uint8_t* rdram, const LoadSource& source, uint32_t tmemWord,
                     uint32_t line, uint32_t dxt, bool split) {
    uint32_t address = startByte(tmemWord, split);
    uint32_t accumulator = 0;
    bool odd = false;
    // The usual block, not split and wholly inside RDRAM from a word boundary: every
    // word goes whole, with nothing to check word by word.
    if (!split && (source.start & 3u) == 0 && source.count > 0 && source.count <= RDRAMSize / 8 &&
        rdramContains(source.start, static_cast<uint32_t>(source.count * 8))) {
        // Runs of words that stay on one row and inside TMEM copy without a check between
        // them; the accumulator and the wrap are then stepped once for the run as they
        // would have been word by word. A power-of-two dxt up to a row keeps the
        // accumulator a multiple of itself, so the words left in a row follow by a shift.
        const bool powerOfTwoRows = std::has_single_bit(dxt) && dxt <= DxtRow;
        const int rowShift = std::countr_zero(dxt);
        const uint8_t* from = rdram + source.start;
        int64_t word = 0;
        while (word < source.count) {
            // The run ends with the word that finishes a row, or at TMEM's end.
            const int64_t limit = std::min<int64_t>(source.count - word, (TMEMMask + 1 - address) / 8);
            int64_t run = 0;
            if (powerOfTwoRows) {
                run = std::min<int64_t>(limit, (DxtRow - accumulator) >> rowShift);
                accumulator += static_cast<uint32_t>(run) << rowShift;
            } else {
                do {
                    accumulator += dxt;
                    ++run;
                } while (run < limit && accumulator < DxtRow);
            }
            copyRowRun(tmem, from, address, run, odd);
            from += run * 8;
            word += run;
            address += static_cast<uint32_t>(run) * 8;
            while (accumulator >= DxtRow) {
                accumulator -= DxtRow;
                odd = !odd;
                address += line * 8;
            }
            address = wrap(address, false);
        }
        return;
    }
    for (int64_t word = 0; word < source.count; ++word) {
        const uint32_t from = source.start + static_cast<uint32_t>(word * 8);
        copyWord(tmem, rdram, from, address, odd, split);
        accumulator += dxt;
        address += split ? 4 : 8;
        while (accumulator >= DxtRow) {
            accumulator -= DxtRow;
            odd = !odd;
            address += line * 8;
        }
        address = wrap(address, split);
    }
}

void copyTLUTToTMEM(TMEMImage& tmem, const uint8_t* rdram, const LoadSource& source, uint32_t tmemWord, uint32_t line,
                    bool split) {
    if (source.rows < 1 || source.count < 1) {
        return;
    }
    const uint32_t stride = line * 32;
    const uint32_t wordBytes = split ? 4 : 8;
    uint32_t address = startByte(tmemWord, split);
    uint32_t from = source.start;
    int64_t rows = source.rows;
    bool odd = false;
    if (const int64_t skipped = rowsToSkip(rows, stride, split); skipped > 0) {
        from += static_cast<uint32_t>(skipped * source.rowBytes);
        address = (address + static_cast<uint32_t>(skipped) * stride) & (split ? SplitStartMask : StartMask);
        odd = (skipped & 1) != 0;
        rows -= skipped;
    }
    for (int64_t row = 0; row < rows; ++row) {
        for (int64_t entry = firstShowingWord(source.count, split); entry < source.count; ++entry) {
            copyEntry(tmem, rdram, from + static_cast<uint32_t>(entry * 2),
                      wrap(address + static_cast<uint32_t>(entry) * wordBytes, split), odd, split);
        }
        from += static_cast<uint32_t>(source.rowBytes);
        address = wrap(address + stride, split);
        odd = !odd;
    }
}

} // namespace Vexo
