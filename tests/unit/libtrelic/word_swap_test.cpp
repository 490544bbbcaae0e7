// The word byte swap behind PI DMA and ROM import: every vector path this processor
// runs against the scalar one on seeded random data, at every length up to a few
// hundred words (all head, unrolled-loop and tail splits) and every source and
// destination alignment within 32 bytes, in place and to a separate buffer, with the
// bytes around the destination checked untouched.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../../../lib/Ulmar/libtrelic/src/word_swap.h"

namespace word_swap_test {
namespace {

using trelic::word_swap::Path;

// 300 words are 1200 bytes, which bounds the buffers of the exhaustive tests below.
constexpr size_t max_short_words = 300;
// Offsets run from 0 to 31, so a 32-byte vector load or store meets each possible misalignment.
constexpr size_t max_offset = 32;
constexpr size_t guard = 32; // bytes checked on each side of a destination

// Keeps the low byte of each draw. The generator is passed by reference, so successive calls in
// one test continue the same sequence, and a fixed seed repeats the same data on each run.
std::vector<uint8_t> random_bytes(std::mt19937& random, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(random());
    }
    return bytes;
}

// The definition: byte i of each word goes to byte 3 - i.
void swap_by_definition(uint8_t* out, const uint8_t* in, size_t words) {
    for (size_t i = 0; i < 4 * words; ++i) {
        // The mask finds the start of the word and the rest mirrors the position inside it. For i
        // = 6 the word starts at 4 and the source is 4 + 3 - 2 = 5; for i = 4 it is 7. The input
        // must not overlap the output, since byte 0 is overwritten before byte 3 needs it.
        out[i] = in[(i & ~size_t{3}) + 3 - (i & 3)];
    }
}

TEST(WordSwap, TheScalarPathReversesTheBytesOfEachWord) {
    std::mt19937 random(0x5A4B);
    const std::vector<uint8_t> source = random_bytes(random, max_offset + 4 * max_short_words);
    // 32 + 32 + 1200 + 32 = 1296 bytes. Even the longest run at offset 31 ends at byte 1295 - 32,
    // or earlier, and so leaves a full guard behind it.
    const size_t frame = guard + max_offset + 4 * max_short_words + guard;
    const std::vector<uint8_t> background = random_bytes(random, frame);
    std::vector<uint8_t> expected(frame), actual(frame);
    for (size_t words = 0; words <= max_short_words; ++words) {
        // The source moves at half the pace of the destination, from +0 to +15, so the two
        // alignments differ except at offset 0.
        for (size_t offset = 0; offset < max_offset; ++offset) {
            expected = background;
            actual = background;
            swap_by_definition(expected.data() + guard + offset, source.data() + offset / 2, words);
            trelic::word_swap::swap_words_on(Path::scalar, actual.data() + guard + offset, source.data() + offset / 2,
                                             words);
            // Comparing whole frames checks the swapped words and the bytes around them at once,
            // because both frames began as the same background.
            ASSERT_EQ(actual, expected) << words << " words to +" << offset;
        }
    }
}

TEST(WordSwap, SwapWordsTakesAPathOfThisProcessorWithTheScalarResult) {
    const std::vector<Path> paths = trelic::word_swap::available_paths();
    ASSERT_FALSE(paths.empty());
    // The scalar path has to be listed first, and so is present whatever the processor supports.
    EXPECT_EQ(paths.front(), Path::scalar);

    std::mt19937 random(0x3C6D);
    // 4003 bytes hold 1000 words read from +3 up to the very end. Written from +1, they leave one
    // byte in front and two behind, which stay zero in both outputs.
    const std::vector<uint8_t> in = random_bytes(random, 4 * 1000 + 3);
    std::vector<uint8_t> expected(in.size()), chosen(in.size());
    trelic::word_swap::swap_words_on(Path::scalar, expected.data() + 1, in.data() + 3, 1000);
    trelic::word_swap::swap_words(chosen.data() + 1, in.data() + 3, 1000);
    EXPECT_EQ(chosen, expected);
}

// The scalar path is the reference here, so this result means something only together with the
// test above that holds the scalar path to the definition.
TEST(WordSwap, EveryPathMatchesTheScalarOneAtEveryShortLengthAndAlignment) {
    std::mt19937 random(0xB5E7);
    const std::vector<uint8_t> source = random_bytes(random, max_offset + 4 * max_short_words);
    const size_t frame = guard + max_offset + 4 * max_short_words + guard;
    const std::vector<uint8_t> background = random_bytes(random, frame);
    std::vector<uint8_t> expected(frame), actual(frame);

    for (Path path : trelic::word_swap::available_paths()) {
        for (size_t words = 0; words <= max_short_words; ++words) {
            for (size_t in_offset = 0; in_offset < max_offset; ++in_offset) {
                for (size_t out_offset = 0; out_offset < max_offset; ++out_offset) {
                    const uint8_t* in = source.data() + in_offset;
                    expected = background;
                    actual = background;
                    trelic::word_swap::swap_words_on(Path::scalar, expected.data() + guard + out_offset, in, words);
                    trelic::word_swap::swap_words_on(path, actual.data() + guard + out_offset, in, words);
                    // FAIL returns from the test at the first mismatch, and the message names the
                    // path, length and both offsets needed to repeat it.
                    if (actual != expected) {
                        FAIL() << trelic::word_swap::path_name(path) << ": " << words << " words from +" << in_offset
                               << " to +" << out_offset;
                    }
                }
            }
        }
    }
}

TEST(WordSwap, EveryPathSwapsInPlaceAtEveryShortLengthAndAlignment) {
    std::mt19937 random(0x1F1A);
    const size_t frame = guard + max_offset + 4 * max_short_words + guard;
    const std::vector<uint8_t> background = random_bytes(random, frame);
    std::vector<uint8_t> expected(frame), actual(frame);

    for (Path path : trelic::word_swap::available_paths()) {
        for (size_t words = 0; words <= max_short_words; ++words) {
            for (size_t offset = 0; offset < max_offset; ++offset) {
                // These pointers are taken before the refills below. They remain usable because
                // both vectors already have the size of the background, so the copy reuses their
                // storage.
                uint8_t* const expected_words = expected.data() + guard + offset;
                uint8_t* const actual_words = actual.data() + guard + offset;
                expected = background;
                // The reference reads from the background rather than from its own output, since
                // the byte-by-byte definition cannot work in place.
                swap_by_definition(expected_words, background.data() + guard + offset, words);
                actual = background;
                // Source and destination are the same pointer, so a path must load a block before
                // it stores over it.
                trelic::word_swap::swap_words_on(path, actual_words, actual_words, words);
                if (actual != expected) {
                    FAIL() << trelic::word_swap::path_name(path) << ": " << words << " words in place at +" << offset;
                }
            }
        }
    }
}

TEST(WordSwap, EveryPathMatchesTheScalarOneOnLargeLengths) {
    std::mt19937 random(0x7A2E);
    // The largest length has to stay last, because the source buffer below is sized from the final
    // element. The odd values leave tails after the large blocks, and 256 * 1024 words are one
    // mebibyte.
    const size_t lengths[] = {1023, 1024, 1025, 16 * 1024 + 7, 256 * 1024, 256 * 1024 + 31};
    const size_t offsets[] = {0, 1, 3, 4, 17, 28};
    const std::vector<uint8_t> source = random_bytes(random, max_offset + 4 * lengths[std::size(lengths) - 1]);
    // The source size already includes 32 bytes for the offset. With the largest offset of 28, at
    // least 36 bytes remain behind the output.
    const std::vector<uint8_t> background = random_bytes(random, source.size() + 2 * guard);
    // Both start empty and get their size from the first assignment in the loop, so data() may be
    // called only after that.
    std::vector<uint8_t> expected, actual;

    for (Path path : trelic::word_swap::available_paths()) {
        for (size_t words : lengths) {
            for (size_t in_offset : offsets) {
                for (size_t out_offset : offsets) {
                    expected = background;
                    actual = background;
                    const uint8_t* in = source.data() + in_offset;
                    trelic::word_swap::swap_words_on(Path::scalar, expected.data() + guard + out_offset, in, words);
                    trelic::word_swap::swap_words_on(path, actual.data() + guard + out_offset, in, words);
                    if (actual != expected) {
                        FAIL() << trelic::word_swap::path_name(path) << ": " << words << " words from +" << in_offset
                               << " to +" << out_offset;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace word_swap_test
