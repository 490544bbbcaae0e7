/*
 * Reverses the byte order of each 32-bit word in a buffer, using the widest vector instructions
 * the processor offers. The vector versions swap single words until the destination is aligned,
 * then large blocks, then smaller ones, and leave the last few words to the scalar version. Counts
 * are in words, while the pointers advance in bytes, hence the factor of 4 throughout.
 */
#include "word_swap.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace trelic::word_swap {

namespace {

using SwapFunction = void(uint8_t* out, const uint8_t* in, size_t words);

// memcpy lets both pointers have any alignment. `out` may equal `in`, but with a partial overlap a
// store could change words not yet read.
void swap_scalar(uint8_t* out, const uint8_t* in, size_t words) {
    for (size_t w = 0; w < words; ++w) {
        uint32_t value;
        std::memcpy(&value, in + 4 * w, sizeof(value));
        value = __builtin_bswap32(value);
        std::memcpy(out + 4 * w, &value, sizeof(value));
    }
}

#if defined(__x86_64__)

// Words to take one by one before `out` reaches a multiple of `alignment` bytes, so
// the vector stores after them never straddle a cache line. A destination that is not
// word aligned never gets there and goes straight to the (unaligned) vector stores.
size_t words_before_aligned(const uint8_t* out, size_t alignment, size_t words) {
    const size_t misalignment = reinterpret_cast<uintptr_t>(out) & (alignment - 1);
    if (misalignment % 4 != 0) {
        return 0;
    }
    // With alignment 32 and an address 8 bytes past a boundary, (32 - 8) / 4 = 6 words come first.
    // The outer mask turns a full 32 into 0 when `out` is already aligned.
    return std::min(words, ((alignment - misalignment) & (alignment - 1)) / 4);
}

// Each vector step loads before it stores the same bytes, so `out == in` is safe.
__attribute__((target("ssse3"))) inline void swap_four_words(uint8_t* out, const uint8_t* in) {
    // Output byte i takes the input byte named at position i, so bytes 0 to 3 come from 3, 2, 1,
    // 0.
    const __m128i order = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(value, order));
}

__attribute__((target("avx2"))) inline void swap_eight_words(uint8_t* out, const uint8_t* in) {
    // The shuffle works within each 16-byte lane, so both lanes take the same pattern.
    const __m256i order = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, //
                                           3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const __m256i value = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_shuffle_epi8(value, order));
}

__attribute__((target("ssse3"))) void swap_ssse3(uint8_t* out, const uint8_t* in, size_t words) {
    size_t w = words_before_aligned(out, 16, words);
    swap_scalar(out, in, w);
    for (; w + 16 <= words; w += 16) {
        swap_four_words(out + 4 * w, in + 4 * w);
        swap_four_words(out + 4 * w + 16, in + 4 * w + 16);
        swap_four_words(out + 4 * w + 32, in + 4 * w + 32);
        swap_four_words(out + 4 * w + 48, in + 4 * w + 48);
    }
    for (; w + 4 <= words; w += 4) {
        swap_four_words(out + 4 * w, in + 4 * w);
    }
    swap_scalar(out + 4 * w, in + 4 * w, words - w);
}

__attribute__((target("avx2"))) void swap_avx2(uint8_t* out, const uint8_t* in, size_t words) {
    size_t w = words_before_aligned(out, 32, words);
    swap_scalar(out, in, w);
    // With an aligned `out` and 47 words, this loop takes 32, the next one 8, the single step 4
    // and the scalar tail 3.
    for (; w + 32 <= words; w += 32) {
        swap_eight_words(out + 4 * w, in + 4 * w);
        swap_eight_words(out + 4 * w + 32, in + 4 * w + 32);
        swap_eight_words(out + 4 * w + 64, in + 4 * w + 64);
        swap_eight_words(out + 4 * w + 96, in + 4 * w + 96);
    }
    for (; w + 8 <= words; w += 8) {
        swap_eight_words(out + 4 * w, in + 4 * w);
    }
    // At most 7 words remain here, so one four-word step is enough.
    if (w + 4 <= words) {
        swap_four_words(out + 4 * w, in + 4 * w);
        w += 4;
    }
    swap_scalar(out + 4 * w, in + 4 * w, words - w);
}

#endif

SwapFunction* function_for(Path path) {
    switch (path) {
#if defined(__x86_64__)
    case Path::ssse3:
        return swap_ssse3;
    case Path::avx2:
        return swap_avx2;
#endif
    // On other processors the vector cases are compiled out and every path lands here.
    default:
        return swap_scalar;
    }
}

} // namespace

// Ordered from narrowest to widest, because swap_words picks the last entry.
std::vector<Path> available_paths() {
    std::vector<Path> paths{Path::scalar};
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) {
        paths.push_back(Path::ssse3);
    }
    if (__builtin_cpu_supports("avx2")) {
        paths.push_back(Path::avx2);
    }
#endif
    return paths;
}

// The caller must pass a path that available_paths returned: nothing here checks it, and an
// unsupported instruction would stop the process.
void swap_words_on(Path path, uint8_t* out, const uint8_t* in, size_t words) {
    function_for(path)(out, in, words);
}

void swap_words(uint8_t* out, const uint8_t* in, size_t words) {
    // Chosen once, on the first call; the language makes this initialisation safe when several
    // threads arrive together.
    static SwapFunction* const chosen = function_for(available_paths().back());
    chosen(out, in, words);
}

const char* path_name(Path path) {
    switch (path) {
    case Path::ssse3:
        return "ssse3";
    case Path::avx2:
        return "avx2";
    default:
        return "scalar";
    }
}

} // namespace trelic::word_swap
