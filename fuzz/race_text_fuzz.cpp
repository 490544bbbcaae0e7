// Formats and texts of any contents through the bound the race module puts on a text from
// its module data before it formats it: the scans stay inside the terminated format and
// texts they were given (the guarded memory reports a byte past them), and where a bound
// is given, the C library's own printf writes no more than that with the same words. The
// input's first byte chooses the arguments: odd, the texts after the format (split at
// zero bytes); even, the words after it (with no text conversion in the format).
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/race/race_text.h"

namespace {

constexpr uint32_t limit = game::race::race::text_bytes;
constexpr uint32_t format_end = 0x80200000u;
constexpr uint32_t texts_end = 0x80300000u;
constexpr size_t max_arguments = 8;

/// The conversion letters of a format, in order.
std::string conversions(const std::vector<uint8_t>& format) {
    std::string letters;
    for (size_t k = 0; k + 1 < format.size() && format[k] != 0; ++k) {
        if (format[k] != '%') {
            continue;
        }
        ++k;
        while (k < format.size() && format[k] != 0 && std::strchr("-+ #0123456789.hl", format[k]) != nullptr) {
            ++k;
        }
        if (k < format.size() && format[k] != 0) {
            letters += static_cast<char>(format[k]);
        }
    }
    return letters;
}
bool has_length_modifier(const std::vector<uint8_t>& format) {
    for (const uint8_t c : format) {
        if (c == 'h' || c == 'l') {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool texts = (data[0] & 1) != 0;
    const uint8_t* rest = data + 1;
    const size_t rest_size = size - 1;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(rest, 0, rest_size));
    const size_t format_size = zero != nullptr ? static_cast<size_t>(zero - rest) : rest_size;
    std::vector<uint8_t> format(rest, rest + format_size);
    format.push_back(0);
    fuzz::GuardedGuestMemory memory;
    const uint32_t at = memory.place(format_end, format);

    std::vector<uint32_t> words;
    std::vector<std::string> strings;
    std::vector<uint8_t> packed;
    size_t k = format_size + 1;
    if (texts) {
        while (k < rest_size && strings.size() < max_arguments) {
            const uint8_t* end = static_cast<const uint8_t*>(std::memchr(rest + k, 0, rest_size - k));
            const size_t n = end != nullptr ? static_cast<size_t>(end - (rest + k)) : rest_size - k;
            strings.emplace_back(reinterpret_cast<const char*>(rest + k), n);
            k += n + 1;
        }
        std::vector<uint32_t> offsets;
        for (const std::string& s : strings) {
            offsets.push_back(static_cast<uint32_t>(packed.size()));
            packed.insert(packed.end(), s.begin(), s.end());
            packed.push_back(0);
        }
        packed.push_back(0);
        const uint32_t base = memory.place(texts_end, packed);
        for (const uint32_t offset : offsets) {
            words.push_back(base + offset);
        }
    } else {
        for (; k + 4 <= rest_size && words.size() < max_arguments; k += 4) {
            words.push_back(static_cast<uint32_t>(rest[k]) << 24 | static_cast<uint32_t>(rest[k + 1]) << 16 |
                            static_cast<uint32_t>(rest[k + 2]) << 8 | rest[k + 3]);
        }
    }
    // Text arguments are addresses of texts; a word is one only where it was placed.
    if (!texts && conversions(format).find('s') != std::string::npos) {
        return 0;
    }
    const auto longest = game::race::race::longest_text(memory.rdram(), at, words, limit);
    if (!longest) {
        return 0;
    }
    FUZZ_CHECK(std::strlen(reinterpret_cast<const char*>(format.data())) <= limit);
    const std::string letters = conversions(format);
    const char* allowed = texts ? "s%" : "diouxXc%";
    if (has_length_modifier(format) || letters.find_first_not_of(allowed) != std::string::npos) {
        return 0; // the oracle takes one kind of argument, and the host's words are wider with a modifier
    }
    // A bounded format takes no more arguments than it was given; the rest are never read.
    char out[4096];
    int written;
    const char* text = reinterpret_cast<const char*>(format.data());
    if (texts) {
        const char* s[max_arguments] = {};
        for (size_t i = 0; i < strings.size(); ++i) {
            s[i] = strings[i].c_str();
        }
        written = std::snprintf(out, sizeof out, text, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    } else {
        int w[max_arguments] = {};
        for (size_t i = 0; i < words.size(); ++i) {
            w[i] = static_cast<int>(words[i]);
        }
        written = std::snprintf(out, sizeof out, text, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    }
    FUZZ_CHECK(written >= 0 && static_cast<uint32_t>(written) <= *longest);
    return 0;
}
