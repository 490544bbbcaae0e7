// The audio manager's sample DMA cache against a patterned stretch of the cartridge:
// the free list in index order after the set-up, misses that read one buffer from the
// even address at or below the request, hits inside a cached window, the used list in
// address order, buffers aging back to the free list after three idle frames, and a
// miss with every buffer in use taking the least recently used one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio_world.h"

namespace engine_test {
namespace audio_manager_dma_test {
namespace {

using namespace audio_world;
namespace dma = amgr::dma;

constexpr uint32_t pattern_bytes = 0x10000;
constexpr uint32_t window = 2048;

uint8_t pattern(uint32_t k) {
    return static_cast<uint8_t>((k * 7u + 3u) ^ (k >> 8));
}

class AudioDma : public AudioWorld {
protected:
    void SetUp() override {
        AudioWorld::SetUp();
        std::vector<uint8_t> bytes(pattern_bytes);
        for (uint32_t k = 0; k < pattern_bytes; ++k) {
            bytes[k] = pattern(k);
        }
        cartridge_ = 0x10000000u | place_in_rom(bytes);
    }

    uint32_t cart(uint32_t offset) const { return cartridge_ + offset; }

    /// qzAudioMgrDma(address, length): the physical address it answers.
    uint32_t read(uint32_t address, uint32_t length) {
        return caller().word(address).word(length).word(0).call(manager_image() + amgr::qzAudioMgrDma_offset).v0;
    }
    void next_frame() { caller().call(manager_image() + amgr::qzAudioMgrClearDma_offset); }

    uint32_t requests() { return ram.read_u32(manager_cell(amgr::state::dma_requests)); }
    uint32_t list_head(uint32_t which) { return ram.read_u32(manager_cell(amgr::state::dma_state) + which); }
    /// The starts of the used list's buffers, head first, checking the back links on the way.
    std::vector<uint32_t> used_starts() {
        std::vector<uint32_t> starts;
        uint32_t previous = 0;
        for (uint32_t b = list_head(dma::used); b != 0; b = ram.read_u32(b + dma::next)) {
            EXPECT_EQ(ram.read_u32(b + dma::previous), previous);
            starts.push_back(ram.read_u32(b + dma::start));
            previous = b;
        }
        return starts;
    }
    std::vector<uint32_t> free_buffers() {
        std::vector<uint32_t> found;
        for (uint32_t b = list_head(dma::free); b != 0; b = ram.read_u32(b + dma::next)) {
            found.push_back(b);
        }
        return found;
    }
    /// The byte that physical address `p` holds.
    uint8_t at(uint32_t p) { return ram.read_u8(p | 0x80000000u); }
    void expect_bytes(uint32_t p, uint32_t offset, uint32_t count) {
        for (uint32_t k = 0; k < count; ++k) {
            ASSERT_EQ(at(p + k), pattern(offset + k)) << "byte " << k << " of a read at " << std::hex << offset;
        }
    }

    uint32_t cartridge_ = 0;
};

TEST_F(AudioDma, MissesReadAWindowFromTheEvenAddressAndHitsStayInIt) {
    run_scenario([this] {
        load_manager();
        const uint32_t records = ram.read_u32(manager_cell(amgr::state::dma_buffers));
        std::vector<uint32_t> in_order;
        for (uint32_t i = 0; i < 16; ++i) {
            in_order.push_back(records + dma::record_bytes * i);
        }
        EXPECT_EQ(free_buffers(), in_order) << "the free list runs in index order";
        EXPECT_EQ(ram.read_u8(manager_cell(amgr::state::dma_state) + dma::initialised), 1u);
        EXPECT_EQ(list_head(dma::used), 0u);

        // An odd address: the window starts one byte lower, the answer is its buffer + 1.
        const uint32_t odd = read(cart(0x101), 0x20);
        EXPECT_EQ(requests(), 1u);
        EXPECT_EQ(used_starts(), (std::vector<uint32_t>{cart(0x100)}));
        EXPECT_EQ(odd, (ram.read_u32(in_order[0] + dma::buffer) & 0x1FFFFFFFu) + 1);
        expect_bytes(odd - 1, 0x100, window);

        // Inside the window, to its last byte: no second read.
        const uint32_t hit = read(cart(0x100 + window - 0x40), 0x40);
        EXPECT_EQ(requests(), 1u);
        EXPECT_EQ(hit, odd - 1 + window - 0x40);
        // One byte past it: a new window from the request.
        const uint32_t past = read(cart(0x100 + window - 0x40), 0x41);
        EXPECT_EQ(requests(), 2u);
        expect_bytes(past, 0x100 + window - 0x40, 0x41);
        // Below every window: the new head. Between two: in its place.
        read(cart(0x20), 0x10);
        read(cart(0x700), 0x10); // inside the first window: a hit
        read(cart(0x3001), 0x10);
        read(cart(0x1000), 0x10); // inside the second window (0x8C0..0x10C0): a hit
        EXPECT_EQ(requests(), 4u);
        EXPECT_EQ(used_starts(),
                  (std::vector<uint32_t>{cart(0x20), cart(0x100), cart(0x8C0), cart(0x3000)}));
        EXPECT_EQ(free_buffers().size(), 12u);
        // The next frame starts the count again.
        next_frame();
        EXPECT_EQ(requests(), 0u);
        EXPECT_EQ(ram.read_u32(manager_cell(amgr::state::frame_counter)), 1u);
        release(four_cc("AMGR"));
    });
}

TEST_F(AudioDma, ABufferLastUsedInFrameFiveIsFreeFromTheStartOfFrameNine) {
    run_scenario([this] {
        load_manager();
        for (int k = 0; k < 5; ++k) {
            next_frame(); // the starts of frames 1..5
        }
        read(cart(0x4000), 0x100); // used in frame 5 only
        struct Step {
            uint32_t frame;
            bool still_used;
        };
        const Step steps[] = {{6, true}, {7, true}, {8, true}, {9, false}};
        for (const Step& s : steps) {
            next_frame();
            read(cart(0x200), 0x10); // a buffer in use every frame stays
            SCOPED_TRACE(s.frame);
            EXPECT_EQ(ram.read_u32(manager_cell(amgr::state::frame_counter)), s.frame);
            const std::vector<uint32_t> starts = used_starts();
            EXPECT_EQ(std::find(starts.begin(), starts.end(), cart(0x4000)) != starts.end(), s.still_used);
            EXPECT_EQ(starts.front(), cart(0x200));
        }
        // It went back behind the free list's head, and reading it again is a new read.
        const std::vector<uint32_t> free = free_buffers();
        ASSERT_EQ(free.size(), 15u);
        const uint32_t records = ram.read_u32(manager_cell(amgr::state::dma_buffers));
        // Buffer 0 held the window, buffer 1 the one in use; 0 went in behind the head, 2.
        EXPECT_EQ(free[0], records + dma::record_bytes * 2);
        EXPECT_EQ(free[1], records);
        EXPECT_EQ(free[2], records + dma::record_bytes * 3);
        const uint32_t before = requests();
        expect_bytes(read(cart(0x4000), 0x100), 0x4000, 0x100);
        EXPECT_EQ(requests(), before + 1);
        release(four_cc("AMGR"));
    });
}

TEST_F(AudioDma, WithEveryBufferInUseAMissTakesTheLeastRecentlyUsed) {
    run_scenario([this] {
        load_manager();
        next_frame();
        for (uint32_t w = 0; w < 16; ++w) {
            read(cart(window * w), 0x10);
        }
        EXPECT_TRUE(free_buffers().empty());
        next_frame();
        for (uint32_t w = 0; w < 16; ++w) {
            if (w != 3) {
                read(cart(window * w + 0x10), 0x10); // hits
            }
        }
        EXPECT_EQ(requests(), 0u);
        const uint32_t far = window * 20 + 6;
        expect_bytes(read(cart(far), 0x80), far, 0x80);
        EXPECT_EQ(requests(), 1u);
        const std::vector<uint32_t> starts = used_starts();
        EXPECT_EQ(starts.size(), 16u);
        EXPECT_EQ(std::find(starts.begin(), starts.end(), cart(window * 3)), starts.end());
        EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
        release(four_cc("AMGR"));
    });
}

} // namespace
} // namespace audio_manager_dma_test
} // namespace engine_test
