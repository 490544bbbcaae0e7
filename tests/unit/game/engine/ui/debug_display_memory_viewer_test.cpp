// The memory viewer driven by a scripted controller (a CONT spy: one stick position
// and button state a pass): the video output shown from the RAM the stick scrolled
// to, 78400 bytes before it and rounded up to 64 bytes, each line of the screen's width
// wrapping to the next, the view held to the first 4 MiB, and Z or Start ending it
// between the graphics manager's end and start of a frame.
#include <gtest/gtest.h>

#include <vector>

#include "debug_display_world.h"
#include "game/kit/guest_arguments.h"
#include "pallix/vi.h"

namespace engine_test {
namespace debug_display_memory_viewer_test {
namespace {

namespace udbg = game::engine::debug_display;
namespace cont_slot = game::engine::controller::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

constexpr uint32_t controller = 2;
constexpr uint32_t origin = 0x80000000u - 78400u;

struct Pass {
    float x = 0.0f;
    float y = 0.0f;
    uint32_t pressed = 0; // the buttons that go down this pass
};

class DebugDisplayMemoryViewer : public DebugDisplayWorld {
protected:
    void SetUp() override {
        DebugDisplayWorld::SetUp();
        shown_before_ = pallix::get_next_framebuffer();
        auto& behave = spy_behaviours();
        behave[{four_cc("CONT"), cont_slot::update}] = [this](uint8_t*, trelic_context* ctx) {
            ++pass_;
            game::kit::return_unsigned(ctx, 1);
        };
        behave[{four_cc("CONT"), cont_slot::get_stick}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            EXPECT_EQ(args.word(0), controller);
            const Pass& p = script_.at(pass_ - 1);
            game::kit::return_single(ctx, args.word(1) == 0 ? p.x : p.y);
        };
        behave[{four_cc("CONT"), cont_slot::is_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            if (args.word(1) == udbg::button_z) { // asked first, right after the pass's swap
                shown_.push_back(pallix::get_next_framebuffer());
            }
            game::kit::return_unsigned(ctx, (script_.at(pass_ - 1).pressed & args.word(1)) != 0 ? 1 : 0);
        };
    }
    void TearDown() override {
        pallix::vi_swap_buffer(rdram(), shown_before_);
        DebugDisplayWorld::TearDown();
    }
    void view(std::vector<Pass> script) {
        script_ = std::move(script);
        pass_ = 0;
        shown_.clear();
        debug_slot(udbg::slot::memory_viewer, {controller});
    }

    std::vector<Pass> script_;
    uint32_t pass_ = 0;
    std::vector<uint32_t> shown_;
    uint32_t shown_before_ = 0;
};

TEST_F(DebugDisplayMemoryViewer, AtRestTheScreenShowsRamFromItsStartUntilZ) {
    view({{}, {}, {0.0f, 0.0f, udbg::button_z}});
    EXPECT_EQ(shown_, (std::vector<uint32_t>{origin, origin, origin}));
    const std::vector<SpyCall>& calls = spy_calls();
    std::vector<std::pair<uint32_t, uint32_t>> frame_and_pad;
    for (const SpyCall& call : calls) {
        if (call.tag == four_cc("GMGR") && (call.slot == gmgr_slot::end_frame || call.slot == gmgr_slot::begin_frame)) {
            frame_and_pad.emplace_back(call.tag, call.slot);
        } else if (call.tag == four_cc("CONT") && call.slot == cont_slot::update) {
            frame_and_pad.emplace_back(call.tag, call.slot);
        }
    }
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {four_cc("GMGR"), gmgr_slot::end_frame}, {four_cc("CONT"), cont_slot::update},
        {four_cc("CONT"), cont_slot::update},    {four_cc("CONT"), cont_slot::update},
        {four_cc("GMGR"), gmgr_slot::begin_frame}};
    EXPECT_EQ(frame_and_pad, want) << "the frame is sent first, a new one begun after";
}

TEST_F(DebugDisplayMemoryViewer, TheStickScrollsSixteenByteStepsAndLinesWrapAtTheScreensWidth) {
    // 3.5 steps a pass at full stick (the image's speed), squared: half a stick is a quarter.
    std::vector<Pass> script(12, Pass{1.0f, 0.0f});
    script.push_back({-0.5f, 0.0f});
    script.push_back({0.0f, 0.0f, udbg::button_start});
    view(script);
    ASSERT_EQ(shown_.size(), 14u);
    for (uint32_t k = 0; k < 11; ++k) {
        const uint32_t steps = static_cast<uint32_t>(3.5f * static_cast<float>(k + 1));
        EXPECT_EQ(shown_[k], ((0x80000000u + 16 * steps + 63) & ~63u) - 78400u) << "pass " << k;
    }
    // Past a line's 40 steps (640 bytes) the view starts the next line.
    EXPECT_EQ(shown_[11], 0x80000000u + 640u - 78400u);
    // Back past its start: the end of the line before, 40 steps into line 0.
    EXPECT_EQ(shown_[12], 0x80000000u + 40u * 16u - 78400u);
    EXPECT_EQ(shown_[13], shown_[12]) << "Start ends it too";
}

TEST_F(DebugDisplayMemoryViewer, TheViewStaysInTheFirstFourMegabytes) {
    view({{0.0f, -1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f, udbg::button_z}});
    EXPECT_EQ(shown_, (std::vector<uint32_t>{origin, origin + 640u, origin + 640u}))
        << "no line above the first; a step back from line 0 ends at its last step";
    ram.write_f32(cell(udbg::state::scroll_speed_y), 5000.0f);
    view({{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.5f, udbg::button_z}});
    const uint32_t last_line = static_cast<uint32_t>(4194304.0f / 640.0f); // 6553.6 lines
    const uint32_t bottom = 0x80000000u + last_line * 640u - 78400u;
    EXPECT_EQ(shown_, (std::vector<uint32_t>{origin + 5000u * 640u, bottom, bottom}));
}

} // namespace
} // namespace debug_display_memory_viewer_test
} // namespace engine_test
