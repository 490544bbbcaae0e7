#pragma once
// Shared pieces of the mixing command tests: a DMEM image with guard bytes on
// both sides (a write outside DMEM shows up there) and seeded random fills; the
// reference models work on the signal command tests' plain big-endian GuestDmem.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "signal_command_fixture.h"

namespace mixing_test {

using rsp_test::dmem_bytes;
using rsp_test::GuestDmem;
using rsp_test::kseg0;
using rsp_test::random_bytes;

constexpr uint32_t guard_bytes = 256;
constexpr uint8_t guard_value = 0xA5;

inline int16_t clamp16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

/// The microcode's DMEM image (word-swapped like emulated RAM) between guard bytes.
class GuardedDmem {
public:
    GuardedDmem() { storage_.fill(guard_value); std::fill_n(image(), dmem_bytes, 0); }

    uint8_t* image() { return storage_.data() + guard_bytes; }

    GuestDmem guest_view() {
        GuestDmem view;
        for (uint32_t a = 0; a < dmem_bytes; ++a) {
            view.bytes[a] = image()[a ^ 3];
        }
        return view;
    }
    void load(const GuestDmem& view) {
        for (uint32_t a = 0; a < dmem_bytes; ++a) {
            image()[a ^ 3] = view.bytes[a];
        }
    }
    bool guards_intact() const {
        const auto intact = [](auto first, auto last) {
            return std::all_of(first, last, [](uint8_t b) { return b == guard_value; });
        };
        return intact(storage_.begin(), storage_.begin() + guard_bytes) &&
               intact(storage_.end() - guard_bytes, storage_.end());
    }

private:
    std::array<uint8_t, dmem_bytes + 2 * guard_bytes> storage_{};
};

/// Index of the first differing byte, or -1 when the images agree (outside `skip`).
inline int first_difference(const GuestDmem& a, const GuestDmem& b, uint32_t skip_from = 0, uint32_t skip_to = 0) {
    for (uint32_t i = 0; i < dmem_bytes; ++i) {
        if (i >= skip_from && i < skip_to) {
            continue;
        }
        if (a.bytes[i] != b.bytes[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// Samples biased toward the ends of the range, where clamping happens.
inline int16_t random_sample(std::mt19937& rng) {
    switch (rng() % 4) {
    case 0:
        return static_cast<int16_t>(rng() % 2 ? 32767 - rng() % 64 : -32768 + rng() % 64);
    case 1:
        return static_cast<int16_t>(static_cast<int>(rng() % 512) - 256);
    default:
        return static_cast<int16_t>(rng());
    }
}

inline void fill_random(GuestDmem& dmem, std::mt19937& rng) {
    for (uint32_t a = 0; a < dmem_bytes; a += 2) {
        dmem.set_u16(a, static_cast<uint16_t>(random_sample(rng)));
    }
}

} // namespace mixing_test
