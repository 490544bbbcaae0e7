// TANM's per-frame update over several frames: each axis mode's movement and its ends
// (wrap, once, bounce to the image's end values, hold, unbounded), the pause, disabled
// records, and a record listed twice moving twice.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "game/engine/render_core/graphics_manager.h"
#include "texture_scrolling_world.h"

namespace engine_test {
namespace texture_scrolling_update_test {
namespace {

// Runs the update by hand, one call to a frame, on scroll records placed on textures 0 and up.
class TextureScrollingUpdate : public TextureScrollingWorld {
protected:
    void SetUp() override {
        TextureScrollingWorld::SetUp();
        block = acquire(four_cc("TANM"));
        ASSERT_NE(block, 0u);
        // The bounce ends are read from the module's image as raw words and reinterpreted as
        // floats, so the expectations follow the image instead of repeating its numbers.
        low = std::bit_cast<float>(image_word(four_cc("TANM"), tanm::state::bounce_low));
        high = std::bit_cast<float>(image_word(four_cc("TANM"), tanm::state::bounce_high));
    }

    /// Lists the scroll records on textures 0.. (one each) and collects them.
    std::vector<uint32_t> listed_scrolls(const std::vector<Scroll>& scrolls) {
        std::vector<uint32_t> addresses;
        for (uint32_t id = 0; id < scrolls.size(); ++id) {
            addresses.push_back(make_scroll(scrolls[id]));
            make_texture(id, addresses.back(), 0);
            acquire_texture(id);
        }
        // Collected once all the textures are loaded. A collect does nothing while a list exists,
        // so a caller that uses this helper again has to clear first.
        call_slot(block, tanm::slot::collect);
        return addresses;
    }

    // Goes through the set slot like a guest caller; the allocated word only fills the record
    // argument, which the pause key does not use.
    void set_pause(uint32_t value) {
        const uint32_t word = alloc(4);
        caller().word(word).word(tanm::key::pause).word(value).word(0).call_export(block, tanm::slot::set);
    }

    uint32_t block = 0;
    float low = 0.0f;
    float high = 0.0f;
};

/// The state of one axis after a frame.
struct Step {
    float offset;
    float speed;
    uint8_t enabled;
};

TEST_F(TextureScrollingUpdate, EachModeMovesAndMeetsItsEndsFrameByFrame) {
    struct Case {
        const char* name;
        uint8_t mode;
        float speed;
        float offset;
        float dt;
        std::vector<Step> frames; // axis S after each frame; `high`/`low` stand for the image's ends
    };
    // Sentinels in the tables for the two end values of the module's image.
    constexpr float at_high = -100.0f;
    // Both sentinels lie far outside the offsets the tables expect, which run from -0.4 to 4.5, so
    // neither can be taken for a real one.
    constexpr float at_low = -200.0f;
    // Wrap takes off a single 1 per frame: 0.9 + 0.5 * 0.5 = 1.15 becomes 0.15, while 0.5 + 3.0 =
    // 3.5 becomes only 2.5. Reaching exactly 1 wraps to 0, but with no speed an offset of 1 stays.
    // Once clamps 0.8 + 0.5 = 1.3 to 1 and disables the record, leaving its speed as it was.
    const Case cases[] = {
        {"wrap forwards", tanm::mode::wrap, 0.5f, 0.9f, 0.5f, {{0.15f, 0.5f, 1}, {0.4f, 0.5f, 1}}},
        {"wrap backwards", tanm::mode::wrap, -0.5f, 0.1f, 0.5f, {{0.85f, -0.5f, 1}, {0.6f, -0.5f, 1}}},
        {"wrap at most once a frame", tanm::mode::wrap, 3.0f, 0.5f, 1.0f, {{2.5f, 3.0f, 1}, {4.5f, 3.0f, 1}}},
        {"wrap lands on the end", tanm::mode::wrap, 0.25f, 0.5f, 2.0f, {{0.0f, 0.25f, 1}}},
        {"wrap without speed keeps an offset past 1", tanm::mode::wrap, 0.0f, 1.0f, 1.0f, {{1.0f, 0.0f, 1}}},
        {"once forwards stops at 1", tanm::mode::once, 1.0f, 0.8f, 0.5f, {{1.0f, 1.0f, 0}, {1.0f, 1.0f, 0}}},
        {"once backwards stops at 0",
         tanm::mode::once,
         -1.0f,
         0.3f,
         0.25f,
         {{0.05f, -1.0f, 1}, {0.0f, -1.0f, 0}, {0.0f, -1.0f, 0}}},
        {"bounce off the high end", tanm::mode::bounce, 2.0f, 0.9f, 0.1f, {{at_high, -2.0f, 1}}},
        {"bounce there and back",
         tanm::mode::bounce,
         0.5f,
         0.25f,
         1.0f,
         {{0.75f, 0.5f, 1}, {at_high, -0.5f, 1}, {0.390625f, -0.5f, 1}, {at_low, 0.5f, 1}, {0.546875f, 0.5f, 1}}},
        {"bounce without speed at 0", tanm::mode::bounce, 0.0f, 0.0f, 1.0f, {{at_low, -0.0f, 1}}},
        {"hold", tanm::mode::hold, 1.0f, 0.25f, 1.0f, {{0.25f, 1.0f, 1}, {0.25f, 1.0f, 1}}},
        {"another mode runs unbounded", 9, 0.5f, 0.9f, 1.0f, {{1.4f, 0.5f, 1}, {1.9f, 0.5f, 1}}},
        {"another mode runs below 0", 4, -0.5f, 0.1f, 1.0f, {{-0.4f, -0.5f, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the collect in listed_scrolls would keep a list that is already there and
        // miss the new record.
        call_slot(block, tanm::slot::clear);
        frame_time = c.dt;
        // Axis T is on hold, so everything a case observes, the enabled flag included, comes from
        // axis S.
        const uint32_t scroll =
            listed_scrolls({{.speed_s = c.speed, .offset_s = c.offset, .mode_s = c.mode, .mode_t = tanm::mode::hold}})
                .front();
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            SCOPED_TRACE(frame);
            run_update(block);
            const Step& want = c.frames[frame];
            // Swaps a sentinel for the image's end. There and back at 0.5 per frame: 0.25, 0.75,
            // then 1.25 lands on 0.890625 and reverses, 0.390625, then -0.109375 lands on 0.046875
            // and reverses again, 0.546875.
            const float offset = want.offset == at_high ? high : want.offset == at_low ? low : want.offset;
            const Scroll got = scroll_at(scroll);
            // Offsets such as 0.9 + 0.25 are not exact in binary, so they are compared with a
            // tolerance. Speeds are only kept or negated and can be compared exactly.
            EXPECT_FLOAT_EQ(got.offset_s, offset);
            EXPECT_EQ(got.speed_s, want.speed);
            // 0.0 and -0.0 compare equal, so the sign is checked separately; a bounce without
            // speed still negates and leaves -0.0.
            EXPECT_EQ(std::signbit(got.speed_s), std::signbit(want.speed));
            EXPECT_EQ(got.enabled, want.enabled);
        }
        call_slot(block, tanm::slot::clear);
        // The next case uses texture 0 again, and it must be loaded afresh to pick up that case's
        // record.
        release_texture(0);
    }
}

TEST_F(TextureScrollingUpdate, AxisTFollowsAxisSInTheSameFrameEvenWhenSStopsTheRecord) {
    frame_time = 0.5f;
    const uint32_t scroll = listed_scrolls({{.speed_s = 1.0f,
                                             .speed_t = 0.25f,
                                             .offset_s = 0.75f,
                                             .offset_t = 0.5f,
                                             .mode_s = tanm::mode::once,
                                             .mode_t = tanm::mode::wrap}})
                                .front();
    // S reaches 0.75 + 0.5 = 1.25, stops at 1 and disables the record, yet T still moves in this
    // frame, to 0.5 + 0.125 = 0.625.
    run_update(block);
    EXPECT_EQ(scroll_at(scroll).offset_s, 1.0f);
    EXPECT_EQ(scroll_at(scroll).offset_t, 0.625f);
    EXPECT_EQ(scroll_at(scroll).enabled, 0u);
    // The disabled flag holds both axes from the next frame on, though T's own mode would keep
    // going.
    run_update(block);
    EXPECT_EQ(scroll_at(scroll).offset_t, 0.625f);
}

TEST_F(TextureScrollingUpdate, HoldOnOneAxisKeepsItWhileTheOtherMoves) {
    frame_time = 0.5f;
    const uint32_t scroll = listed_scrolls({{.speed_s = 0.5f,
                                             .speed_t = 0.5f,
                                             .offset_s = 0.25f,
                                             .offset_t = 0.25f,
                                             .mode_s = tanm::mode::hold,
                                             .mode_t = tanm::mode::wrap}})
                                .front();
    run_update(block);
    EXPECT_EQ(scroll_at(scroll).offset_s, 0.25f);
    EXPECT_EQ(scroll_at(scroll).offset_t, 0.5f);
}

TEST_F(TextureScrollingUpdate, ThePauseAndDisabledRecordsHoldStill) {
    frame_time = 0.25f;
    const std::vector<uint32_t> scrolls =
        listed_scrolls({{.speed_s = 1.0f, .offset_s = 0.0f}, {.speed_s = 1.0f, .offset_s = 0.0f, .enabled = 0}});
    set_pause(1);
    run_update(block);
    EXPECT_EQ(scroll_at(scrolls[0]).offset_s, 0.0f);
    set_pause(2); // only 1 pauses
    run_update(block);
    EXPECT_EQ(scroll_at(scrolls[0]).offset_s, 0.25f);
    set_pause(0);
    run_update(block);
    EXPECT_EQ(scroll_at(scrolls[0]).offset_s, 0.5f);
    EXPECT_EQ(scroll_at(scrolls[1]).offset_s, 0.0f);
    // Three updates ran and three calls were made, so the frame time is read even in a paused
    // frame.
    EXPECT_EQ(calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::get_frame_time).size(), 3u);
}

TEST_F(TextureScrollingUpdate, WithoutAListTheUpdateTouchesNothing) {
    const uint32_t scroll = make_scroll({.speed_s = 1.0f});
    make_texture(0, scroll, 0);
    acquire_texture(0);
    // The texture is loaded but no collect has run; the update works from the list alone and does
    // not look for textures itself.
    run_update(block);
    EXPECT_EQ(scroll_at(scroll).offset_s, 0.0f);
}

TEST_F(TextureScrollingUpdate, ARecordReachedThroughTwoIdsMovesTwiceAFrame) {
    frame_time = 0.125f;
    const uint32_t scroll = make_scroll({.speed_s = 1.0f, .speed_t = -1.0f, .offset_s = 0.0f, .offset_t = 0.5f});
    const uint32_t record = make_texture(2, scroll, 0);
    share_texture(4, record);
    acquire_texture(2);
    acquire_texture(4);
    call_slot(block, tanm::slot::collect);
    run_update(block);
    // The update visits the record once per entry: S gains 2 * 0.125 from 0 and T loses 2 * 0.125
    // from 0.5, so both meet at 0.25.
    EXPECT_EQ(scroll_at(scroll).offset_s, 0.25f);
    EXPECT_EQ(scroll_at(scroll).offset_t, 0.25f);
}

} // namespace
} // namespace texture_scrolling_update_test
} // namespace engine_test
