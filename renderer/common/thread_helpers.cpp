/*
 * Names, prioritises and pauses the calling thread, passing the first two on to the platform
 * layer. A name is checked as UTF-8 before the platform sees it, and a priority level is looked up
 * in a table.
 */
#include "renderer/common/thread_helpers.h"

#include <array>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/thread_name.h"

namespace Vexo {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // The cast matters where char is signed: a byte of 0x80 or more would widen to a negative
        // value and miss the lead-byte tests.
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t length = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) {
            i += 1;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            // A continuation byte with no lead, or 0xF8 and above, ends up here.
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; k++) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Indexed by sequence length; C0 80 decodes to 0 in two bytes, below 0x80, so it is
        // refused as overlong.
        static constexpr std::array<uint32_t, 5> smallestOfLength = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallestOfLength[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

void setCurrentThreadName(std::string_view name) {
    if (!isValidUtf8(name)) {
        throw std::range_error("thread name is not valid UTF-8");
    }
    platform::set_current_thread_name(name);
}

bool setCurrentThreadPriority(unsigned level) {
    static constexpr std::array<platform::ThreadPriority, 6> levels = {
        platform::ThreadPriority::idle,         platform::ThreadPriority::lowest,
        platform::ThreadPriority::below_normal, platform::ThreadPriority::normal,
        platform::ThreadPriority::above_normal, platform::ThreadPriority::highest,
    };
    // The bound check keeps the table lookup in range; level 6 gives normal.
    const platform::ThreadPriority priority =
        level < levels.size() ? levels[level] : platform::ThreadPriority::normal;
    return platform::set_current_thread_priority(priority);
}

void sleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace Vexo
