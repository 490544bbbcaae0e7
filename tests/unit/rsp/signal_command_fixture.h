#pragma once
// A DMEM image of its own, the real emulated RAM and the microcode state for
// running one signal command at a time. The tests' reference models work on a
// plain big-endian copy of DMEM (`GuestDmem`), not on the word-swapped image.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "emulated_ram.h"
#include "rsp/audio_microcode_state.h"

namespace rsp_test {

constexpr uint32_t dmem_bytes = 0x1000;
constexpr uint32_t kseg0 = 0x80000000u;

/// DMEM in the guest's byte order: byte a at index a.
struct GuestDmem {
    std::array<uint8_t, dmem_bytes> bytes{};

    uint8_t u8(uint32_t a) const { return bytes[a & 0xFFF]; }
    void set_u8(uint32_t a, uint8_t v) { bytes[a & 0xFFF] = v; }
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u8(a) << 8 | u8(a + 1)); }
    uint16_t u16(uint32_t a) const { return static_cast<uint16_t>(s16(a)); }
    void set_u16(uint32_t a, uint16_t v) {
        set_u8(a, static_cast<uint8_t>(v >> 8));
        set_u8(a + 1, static_cast<uint8_t>(v));
    }
    uint32_t u32(uint32_t a) const { return static_cast<uint32_t>(u16(a)) << 16 | u16(a + 2); }
    void set_u32(uint32_t a, uint32_t v) {
        set_u16(a, static_cast<uint16_t>(v >> 16));
        set_u16(a + 2, static_cast<uint16_t>(v));
    }
};

class SignalCommandFixture {
public:
    SignalCommandFixture() : state_(image_.data()) {}

    rsp::audio::State& state() { return state_; }
    test::EmulatedRam& ram() { return ram_; }
    uint8_t* rdram() { return ram_.rdram(); }

    /// Copies a guest-order DMEM into the word-swapped image.
    void load_dmem(const GuestDmem& guest) {
        for (uint32_t a = 0; a < dmem_bytes; ++a) {
            image_[a ^ 3] = guest.bytes[a];
        }
    }
    GuestDmem dmem() const {
        GuestDmem guest;
        for (uint32_t a = 0; a < dmem_bytes; ++a) {
            guest.bytes[a] = image_[a ^ 3];
        }
        return guest;
    }

    /// RAM by physical address.
    void write_ram(uint32_t physical, const std::vector<uint8_t>& bytes) { ram_.write_bytes(kseg0 + physical, bytes); }
    std::vector<uint8_t> read_ram(uint32_t physical, uint32_t count) const {
        return ram_.read_bytes(kseg0 + physical, count);
    }

    /// Set buffers as a command list would leave them: input, output, count.
    void set_buffers(uint16_t input, uint16_t output, uint16_t count) {
        GuestDmem guest = dmem();
        guest.set_u16(0x360, input);
        guest.set_u16(0x362, output);
        guest.set_u16(0x364, count);
        load_dmem(guest);
    }

private:
    std::array<uint8_t, dmem_bytes> image_{};
    test::EmulatedRam ram_;
    rsp::audio::State state_;
};

inline std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(rng());
    }
    return bytes;
}

inline GuestDmem random_dmem(std::mt19937& rng) {
    GuestDmem guest;
    for (uint8_t& b : guest.bytes) {
        b = static_cast<uint8_t>(rng());
    }
    return guest;
}

inline std::vector<int16_t> samples_at(const GuestDmem& dmem, uint32_t address, uint32_t count) {
    std::vector<int16_t> samples(count);
    for (uint32_t i = 0; i < count; ++i) {
        samples[i] = dmem.s16(address + 2 * i);
    }
    return samples;
}

} // namespace rsp_test
