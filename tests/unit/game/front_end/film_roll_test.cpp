// The film-roll transition from the synthetic image: its exports at two load addresses
// and its state put back by a reload; the prepare's order of the two framebuffers by
// mode; the roll's origins between adjacent buffers both ways, between equal ones and
// at a distance that is no multiple of the step; the flickering roll's blanking and
// sound with the image's odd volume factor; and the dissolve's circles, its rhythm of
// respawns and the copy that stops short of the picture's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "film_roll_world.h"

namespace front_end_test {
namespace film_roll_test {
namespace {

// Two such pictures lie back to back in the tests' memory: 240 lines of 640 bytes, which is 320
// pixels of two bytes each.
constexpr uint32_t frame_bytes = frol::line_bytes * 240; // 153,600

using Steps = std::vector<std::pair<uint32_t, uint32_t>>;
// Each pair is a module's tag and the slot called in it, the form that steps() returns, so a whole
// run of calls can be compared with one expected list, order included.
const std::pair<uint32_t, uint32_t> sound_update{four_cc("sndm"), sndm_slot::update};
const std::pair<uint32_t, uint32_t> begin_frame{four_cc("GMGR"), gmgr_slot::begin_frame};
const std::pair<uint32_t, uint32_t> end_frame{four_cc("GMGR"), gmgr_slot::end_frame};
const std::pair<uint32_t, uint32_t> wait_done{four_cc("GMGR"), gmgr_slot::sync};
const std::pair<uint32_t, uint32_t> shown_buffer{four_cc("GMGR"), gmgr_slot::get_shown_buffer};
const std::pair<uint32_t, uint32_t> draw_buffer{four_cc("GMGR"), gmgr_slot::get_draw_buffer};
const std::pair<uint32_t, uint32_t> copy_buffer{four_cc("GMGR"), gmgr_slot::copy_buffer};

// The tests run frol's routines on emulated RAM and judge them by the spy log and the module's
// state words. The cells shown_ and drawn_ set what the framebuffer queries answer, while
// buffers() skips the prepare and writes the module's own two addresses.
class FilmRoll : public FilmRollWorld {
protected:
    void SetUp() override {
        FilmRollWorld::SetUp();
        // One allocation holds both pictures, since two separate ones could leave a gap and the
        // roll's origins would no longer run from one picture straight into the other.
        buffer_a = alloc(2 * frame_bytes);
        ASSERT_NE(buffer_a, 0u);
        buffer_b = buffer_a + frame_bytes; // adjacent, as the game's framebuffers are
        // Calls logged while the world was set up must not count as steps of the routine under
        // test.
        spy_calls().clear();
    }
    uint32_t buffer_a = 0;
    uint32_t buffer_b = 0;
    // Engine functions have no module slot, so they are logged under the main segment's tag with
    // their address in the slot's place.
    const std::pair<uint32_t, uint32_t> hold{main_segment_tag, hold_swap_address};
    const std::pair<uint32_t, uint32_t> swap{main_segment_tag, swap_address};
    const std::pair<uint32_t, uint32_t> black{main_segment_tag, black_address};

    // Sets the roll's start and end directly, so that a test can use distances and orders the
    // prepare would not produce. The module must be loaded, as the addresses are relative to its
    // image.
    void buffers(uint32_t first, uint32_t second) {
        ram.write_u32(image() + frol_state::first_buffer, first);
        ram.write_u32(image() + frol_state::second_buffer, second);
    }
    // Gathers argument n of every logged call to one function, in call order. An empty result
    // means the function was not called, so comparing with a one-element list also checks that it
    // was called once.
    std::vector<uint32_t> words_of(uint32_t tag, uint32_t slot, size_t n = 0) {
        std::vector<uint32_t> words;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag == tag && c.slot == slot) {
                words.push_back(c.word(n));
            }
        }
        return words;
    }
};

TEST_F(FilmRoll, EveryExportStandsAtItsRoutineAndAReloadStartsFromTheImage) {
    ASSERT_EQ(frol_slot::count, 5u);
    // The offsets are written out as numbers, so the check does not depend on the constants of the
    // header.
    const uint32_t game_offsets[] = {0x060, 0x068, 0x170, 0x35C, 0x720};
    for (uint32_t slot = 0; slot < frol_slot::count; ++slot) {
        EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + game_offsets[slot]) << slot;
    }
    EXPECT_EQ(float_at(image() + frol_state::flicker_volume), 0.625f);
    EXPECT_EQ(float_at(image() + frol_state::circle_range_x), 100.0f);
    EXPECT_EQ(float_at(image() + frol_state::dissolve_volume), 0.375f);

    shown_ = buffer_a;
    drawn_ = buffer_b;
    // Mode 2 keeps the buffers as found, which leaves a known nonzero address in the state for the
    // reload to clear.
    frol_call(frol_slot::prepare, {2});
    EXPECT_EQ(ram.read_u32(image() + frol_state::first_buffer), buffer_a);
    const uint32_t first_block = block_;
    release(frol::module.tag());
    // Takes the space the freed image and its five-word export table held, so the next load has to
    // land elsewhere; otherwise the offsets would be tested at one address only.
    const uint32_t spacer = alloc(frol_state::bss_end + 4 * frol_slot::count);
    load();
    EXPECT_NE(block_, first_block);
    EXPECT_EQ(ram.read_u32(image() + frol_state::first_buffer), 0u);
    EXPECT_EQ(ram.read_u32(image() + frol_state::second_buffer), 0u);
    EXPECT_EQ(ram.read_u32(block_ + 4 * frol_slot::roll), image() + 0x170u);
    call(qzMemFree, {spacer});
}

// The prepare must leave the lower address first for mode 1 and the higher one first for the other
// modes except 2. When the shown and drawn buffers are already in that order, no frame is drawn.
TEST_F(FilmRoll, ThePrepareOrdersTheBuffersAsTheModeAsks) {
    struct Case {
        int32_t mode;
        uint32_t shown, drawn;
        bool exchanged;
    };
    const Case cases[] = {
        {1, buffer_a, buffer_b, false}, {1, buffer_b, buffer_a, true},  // upward: first below second
        {0, buffer_a, buffer_b, true},  {0, buffer_b, buffer_a, false}, // downward
        {7, buffer_a, buffer_b, true},  {0, buffer_a, buffer_a, false}, // any other mode is downward
        {2, buffer_a, buffer_b, false}, {2, buffer_b, buffer_a, false}, // as found, never a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " shown " << std::hex << c.shown);
        spy_calls().clear();
        shown_ = c.shown;
        drawn_ = c.drawn;
        frol_call(frol_slot::prepare, {static_cast<uint32_t>(c.mode)});
        Steps expected = {wait_done, shown_buffer, draw_buffer, copy_buffer};
        if (c.exchanged) {
            // An exchange costs one whole frame, begun, ended and waited for, before the swap is
            // held.
            expected.insert(expected.end(), {sound_update, begin_frame, end_frame, wait_done});
        }
        expected.push_back(hold);
        EXPECT_EQ(steps(spy_calls()), expected);
        EXPECT_EQ(words_of(four_cc("GMGR"), gmgr_slot::copy_buffer), std::vector<uint32_t>{0});
        EXPECT_EQ(words_of(main_segment_tag, hold_swap_address), std::vector<uint32_t>{1});
        // With mode 1, shown at buffer_b and drawn at buffer_a, the pair is exchanged: the first
        // buffer becomes buffer_a, the drawn one.
        EXPECT_EQ(ram.read_u32(image() + frol_state::first_buffer), c.exchanged ? c.drawn : c.shown);
        EXPECT_EQ(ram.read_u32(image() + frol_state::second_buffer), c.exchanged ? c.shown : c.drawn);
    }
}

TEST_F(FilmRoll, TheRollStepsSixLinesAFrameAndEndsOnTheSecondBuffer) {
    struct Case {
        uint32_t first, second;
        std::vector<uint32_t> origins;
    };
    std::vector<uint32_t> up, down;
    // A step is six lines of 640 bytes, 3840. Forty steps make 153,600, exactly one picture, so
    // the loop stops at k = 39 and the end address is added once by itself.
    for (uint32_t k = 0; k < 40; ++k) {
        up.push_back(buffer_a + 3840 * k);
        down.push_back(buffer_b - 3840 * k);
    }
    up.push_back(buffer_b);
    down.push_back(buffer_a);
    const Case cases[] = {
        {buffer_a, buffer_b, up},
        {buffer_b, buffer_a, down},
        {buffer_a, buffer_a, {buffer_a}}, // equal: the last frame at once
        {buffer_a, buffer_a + 10000, {buffer_a, buffer_a + 3840, buffer_a + 7680, buffer_a + 10000}},
        {buffer_a, buffer_a + 2, {buffer_a, buffer_a + 2}}, // one step passes the end
    };
    // At a distance of 10000 the fourth origin would be 11520, past the end, so the roll shows the
    // second buffer itself instead. The last origin is thus exact for every distance.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " -> " << c.second);
        spy_calls().clear();
        buffers(c.first, c.second);
        frol_call(frol_slot::roll);
        EXPECT_EQ(shown_origins(spy_calls()), c.origins);
        Steps expected = {end_frame, wait_done};
        // Each origin costs one full frame with its own sound update and swap, so the expected
        // list grows with the number of origins.
        for (size_t i = 0; i < c.origins.size(); ++i) {
            expected.insert(expected.end(), {sound_update, begin_frame, end_frame, swap, wait_done});
        }
        expected.insert(expected.end(), {copy_buffer, hold, sound_update, begin_frame});
        EXPECT_EQ(steps(spy_calls()), expected);
        EXPECT_EQ(words_of(four_cc("GMGR"), gmgr_slot::copy_buffer), std::vector<uint32_t>{1});
        // The roll's closing call passes 0 where the prepare passed 1, which ends the hold on
        // swapping.
        EXPECT_EQ(words_of(main_segment_tag, hold_swap_address), std::vector<uint32_t>{0});
    }
}

TEST_F(FilmRoll, TheFlickeringRollBlanksEveryOtherFrameUnderItsSound) {
    // The played volume is the image's factor times this setting: 0.625 x 0.5 = 0.3125. The factor
    // is read from the image, so a constant built into the code would fail here.
    effect_volume_ = 0.5f;
    buffers(buffer_a, buffer_b);
    frol_call(frol_slot::roll_with_flicker);

    std::vector<uint32_t> origins;
    // This roll moves seven lines, 4480 bytes, a frame. k = 34 gives 152,320, still inside the
    // picture, and k = 35 would give 156,800, past its end, hence 35 frames.
    for (uint32_t k = 0; k < 35; ++k) {
        origins.push_back(buffer_a + 4480 * k);
    }
    EXPECT_EQ(shown_origins(spy_calls()), origins);
    std::vector<uint32_t> blanking;
    for (uint32_t k = 0; k < 35; ++k) {
        blanking.push_back(k % 2 == 0 ? 1 : 0);
    }
    // Frame 34 is an even one and leaves the screen blanked, so a last call with 0 is needed to
    // show the picture again.
    blanking.push_back(0);
    EXPECT_EQ(words_of(main_segment_tag, black_address), blanking);

    const uint32_t handle = image() + frol_state::flicker_sound;
    EXPECT_EQ(words_of(four_cc("sndm"), sndm_slot::init_handle), std::vector<uint32_t>{handle});
    const auto played = calls_to(four_cc("sndm"), sndm_slot::play_handle_persistent);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].registers(), (std::array<uint32_t, 4>{handle, 89, 8000, bits(0.625f * 0.5f)}));
    EXPECT_EQ(words_of(four_cc("sndm"), sndm_slot::stop_handle), std::vector<uint32_t>{handle});
    // 35 frames leave k at 1; no last frame at the second buffer, and the hold stays.
    EXPECT_EQ(words_of(four_cc("GMGR"), gmgr_slot::copy_buffer), std::vector<uint32_t>{1});
    EXPECT_TRUE(words_of(main_segment_tag, hold_swap_address).empty());
    EXPECT_EQ(steps(spy_calls()).back(), begin_frame);
}

TEST_F(FilmRoll, TheDissolveGrowsTenCirclesThatRespawnEveryTwelveFrames) {
    effect_volume_ = 0.5f;
    shown_ = buffer_a;
    drawn_ = buffer_b;
    // The first buffer holds each pixel's index, the second zeros.
    for (uint32_t i = 0; i < frame_bytes / 2; ++i) {
        // Setting the lowest bit keeps every source pixel nonzero, so a copied pixel can always be
        // told from the zeros of the second buffer.
        ram.write_u16(buffer_a + 2 * i, static_cast<uint16_t>(i | 1));
        ram.write_u16(buffer_b + 2 * i, 0);
    }
    frol_call(frol_slot::circle_dissolve);

    // Counting frames from 0 to 179, the respawns fall on 11, 23 and so on up to 179, which makes
    // 15 rounds. With the first ten that is 160 spawns of two random numbers each, 320 calls.
    EXPECT_EQ(calls_to(four_cc("GMGR"), gmgr_slot::sync).size(), 181u); // the start's and 180 frames'
    EXPECT_TRUE(shown_origins(spy_calls()).empty());
    // Ten spawns at the start and ten more on every twelfth frame from frame 11 on (15 times).
    EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::random).size(), 2u * (10 + 10 * 15));
    // A respawn must not add to the count: 160 spawns still leave ten active circles.
    EXPECT_EQ(ram.read_u32(image() + frol_state::active_circles), 10u);
    EXPECT_EQ(words_of(main_segment_tag, hold_swap_address), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(words_of(four_cc("GMGR"), gmgr_slot::copy_buffer), std::vector<uint32_t>{0});
    const uint32_t handle = image() + frol_state::dissolve_sound;
    const auto played = calls_to(four_cc("sndm"), sndm_slot::play_handle_persistent);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].registers(), (std::array<uint32_t, 4>{handle, 79, 8000, bits(0.375f * 0.5f)}));
    EXPECT_EQ(words_of(four_cc("sndm"), sndm_slot::stop_handle), std::vector<uint32_t>{handle});

    // Every circle sat at (trunc(100 x 0.5), trunc(239 x 0.5)) = (50, 119) and reached radius 11.
    for (int32_t y = 100; y < 140; ++y) {
        // The window reaches beyond the circle, which spans columns 39 to 61 and rows 108 to 130,
        // so pixels copied too far out are caught as well.
        for (int32_t x = 30; x < 70; ++x) {
            const uint32_t index = static_cast<uint32_t>(y * 320 + x);
            const bool inside = (x - 50) * (x - 50) + (y - 119) * (y - 119) <= 121;
            EXPECT_EQ(ram.read_u16(buffer_b + 2 * index), inside ? static_cast<uint16_t>(index | 1) : 0u)
                << x << "," << y;
        }
    }
}

TEST_F(FilmRoll, ACircleCopiesOnlyThePointsInsideThePicturesMargins) {
    buffers(buffer_a, buffer_b);
    for (uint32_t i = 0; i < frame_bytes / 2; ++i) {
        ram.write_u16(buffer_a + 2 * i, 0xABCD);
        ram.write_u16(buffer_b + 2 * i, 0);
    }
    struct Case {
        int32_t x, y, radius;
    };
    // The first three circles cross the right, the bottom and the top margin. The first would
    // reach column 321 but stops at 317. Radius 0 still copies one pixel, the centre.
    for (const Case& c : {Case{316, 120, 5}, Case{3, 236, 4}, Case{160, 1, 3}, Case{100, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " r " << c.radius);
        const uint32_t circle = alloc(frol::circle::size);
        ram.write_u32(circle + frol::circle::active, 1);
        ram.write_u32(circle + frol::circle::x, static_cast<uint32_t>(c.x));
        ram.write_u32(circle + frol::circle::y, static_cast<uint32_t>(c.y));
        ram.write_u32(circle + frol::circle::radius, static_cast<uint32_t>(c.radius));
        // The routine is not among the five exports, so it is called by its offset in the image,
        // with a circle built on the heap.
        routine(frol::frol_copyCircle_offset, {circle});
        for (int32_t y = 0; y < 240; ++y) {
            // No radius here exceeds 5, so eight columns to the left and seven to the right hold
            // the whole circle with some untouched pixels around it.
            for (int32_t x = std::max(0, c.x - 8); x < std::min(320, c.x + 8); ++x) {
                const bool copied = x >= 2 && x <= 317 && y >= 2 && y <= 237 &&
                                    (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= c.radius * c.radius;
                const uint32_t at = buffer_b + 2 * static_cast<uint32_t>(y * 320 + x);
                ASSERT_EQ(ram.read_u16(at), copied ? 0xABCDu : 0u) << x << "," << y;
            }
        }
        // The next circle is checked against zeros, so the pixels copied by this one have to go
        // first.
        for (uint32_t i = 0; i < frame_bytes / 2; ++i) {
            ram.write_u16(buffer_b + 2 * i, 0);
        }
        call(qzMemFree, {circle});
    }
}

TEST_F(FilmRoll, ASpawnPlacesTheCircleByTheImagesRangeAndCountsIt) {
    // The x draw comes first, then y. Both products have large fractions, 99.9 and 59.75, so
    // rounding instead of truncating would give 100 and 60 and fail.
    randoms_ = {0.999f, 0.25f};
    const uint32_t circle = image() + frol_state::circles + 3 * frol::circle::size;
    // A leftover radius shows that the spawn itself sets it back to 0, which a respawned circle
    // needs in order to grow again from its centre.
    ram.write_u32(circle + frol::circle::radius, 9);
    routine(frol::frol_spawnCircle_offset, {circle});
    EXPECT_EQ(ram.read_u32(circle + frol::circle::active), 1u);
    EXPECT_EQ(ram.read_u32(circle + frol::circle::x), 99u); // trunc(100 x 0.999)
    EXPECT_EQ(ram.read_u32(circle + frol::circle::y), 59u); // trunc(239 x 0.25)
    EXPECT_EQ(ram.read_u32(circle + frol::circle::radius), 0u);
    EXPECT_EQ(ram.read_u32(image() + frol_state::active_circles), 1u);
}

} // namespace
} // namespace film_roll_test
} // namespace front_end_test
