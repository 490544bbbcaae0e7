#pragma once
// Byte order reversal of whole 32-bit words: the console's byte order to the host order
// that emulated RAM keeps words in, and back (the same operation). The widest path the
// processor offers is chosen once, on first use; the scalar path is kept as the reference
// the others are checked against.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trelic::word_swap {

/// Reverses the bytes of each of `words` words from `in` into `out`. Neither needs any
/// alignment; `out` may be `in` itself, but the two must not otherwise overlap.
void swap_words(uint8_t* out, const uint8_t* in, size_t words);

enum class Path { scalar, ssse3, avx2 };

/// The paths this processor can run, scalar first, the one swap_words uses last.
std::vector<Path> available_paths();
/// What swap_words does, on a given path (one of available_paths()).
void swap_words_on(Path path, uint8_t* out, const uint8_t* in, size_t words);
const char* path_name(Path path);

} // namespace trelic::word_swap
