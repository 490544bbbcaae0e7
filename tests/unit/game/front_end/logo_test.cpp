// The logo state from the synthetic image (its fade angle deliberately not pi/2): its
// exports at two load addresses and the fade counter put back by a reload, the entry's
// sprite, viewport, menu and layout calls, and the fade frame by frame, up to the last
// fade frame's level and the full level after it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_world.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/logo.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/asset_directory.h"
#include "game/race/developer_menu.h"

namespace front_end_test {
namespace logo_test {
namespace {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace logo = game::front_end::logo;
namespace ms = game::main_segment;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;

// Runs the logo module in emulated memory with spies in its neighbours' places and checks the
// calls they record. The fixture fills the words through which the logo finds its neighbours,
// gives the spies their results and only then loads the logo, so the entry's calls are already in
// the log when a test body starts. One test reads that log; the other draws frame after frame,
// clearing the log before each, then releases and reloads the module. The block and image
// addresses belong to the latest load and must be taken anew after a release.
constexpr uint32_t logo_sprite = 7;

// The function-local static outlives each fixture, so SetUp has to empty it before the module
// loads.
std::vector<std::pair<uint32_t, uint32_t>>& acquired_assets() {
    static std::vector<std::pair<uint32_t, uint32_t>> assets;
    return assets;
}

// Records the first two argument words as a pair, which the entry test expects to be QZBT and 40,
// and gives the caller 0 back.
void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    acquired_assets().emplace_back(args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, 0);
}

class Logo : public engine_test::EngineWorld {
protected:
    Logo()
        : EngineWorld(
              {four_cc("GMGR"), four_cc("SPRT"), four_cc("MATH"), four_cc("STAT"), four_cc("ggui"), four_cc("scrn")}) {
        // This is set in the constructor, so it is in place before EngineWorld::SetUp runs.
        main_segment_stand_ins_ = {{ms::qzAssetAcquire_address, asset_acquire, true}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        acquired_assets().clear();
        // Each neighbour's handle goes into the word where the logo looks for it. This has to come
        // before load(), because the entry already calls through these words.
        for (const auto& [tag, word] : {std::pair{four_cc("GMGR"), logo::neighbours::graphics_manager},
                                        std::pair{four_cc("SPRT"), logo::neighbours::sprites},
                                        std::pair{four_cc("MATH"), logo::neighbours::scalar_math},
                                        std::pair{four_cc("STAT"), logo::neighbours::render_state},
                                        std::pair{four_cc("ggui"), logo::neighbours::developer_menu},
                                        std::pair{four_cc("scrn"), logo::neighbours::screen_layout}}) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        auto& behave = spy_behaviours();
        // The sprite number 7 ties the calls together: it must turn up in the module's state and
        // as the first word of the later sprite calls.
        behave[{four_cc("SPRT"), sprt_slot::alloc}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, logo_sprite);
        };
        // Width and height differ, so an exchange of the two would show in the expected viewport
        // {0, 304, 0, 224}.
        behave[{four_cc("GMGR"), gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 304);
        };
        behave[{four_cc("GMGR"), gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 224);
        };
        // The argument arrives as a single in f12 and the result leaves as a single, so the test
        // can repeat the same float sine and compare levels exactly.
        behave[{four_cc("MATH"), math_slot::sin}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, std::sin(ctx->f12.fl));
        };
        // Loading comes last, since it runs the entry against the handles and spy results set
        // above.
        load();
    }
    void load() {
        block_ = acquire(logo::module.tag());
        ASSERT_NE(block_, 0u);
    }
    uint32_t image() const { return image_of(logo::module.tag(), block_); }

    uint32_t block_ = 0;
};

// Takes the first count recorded words; count must not exceed the number the call holds, as
// nothing checks it here.
std::vector<uint32_t> words(const SpyCall& call, size_t count) {
    return {call.words.begin(), call.words.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST_F(Logo, TheEntrySetsUpTheBlackSpriteTheViewportTheMenuAndOneView) {
    // Offsets of the exports from the image's start, in slot order. The loop indexes this array up
    // to slot::count, so the two must agree in length.
    const uint32_t game_offsets[] = {0x174, 0x17C, 0x184};
    for (uint32_t slot = 0; slot < logo::slot::count; ++slot) {
        EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + game_offsets[slot]) << slot;
    }
    EXPECT_EQ(ram.read_u32(image() + logo::state::sprite), logo_sprite);
    EXPECT_EQ(acquired_assets(), (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("QZBT"), 40}}));
    const auto set = calls_to(four_cc("SPRT"), sprt_slot::set);
    ASSERT_EQ(set.size(), 1u);
    // Here 40 is the id of the asset acquired above. The 7 is followed by three zero levels and
    // 255, the same layout the draw uses with its fade level, so the sprite starts black.
    EXPECT_EQ(words(set[0], 14), (std::vector<uint32_t>{logo_sprite, 9, 40, 2, 0, 0, 3, 1, 7, 0, 0, 0, 255, 0}));
    const auto viewport = calls_to(four_cc("GMGR"), gmgr_slot::push_viewport);
    ASSERT_EQ(viewport.size(), 1u);
    EXPECT_EQ(viewport[0].registers(), (std::array<uint32_t, 4>{0, 304, 0, 224}));
    ASSERT_EQ(calls_to(four_cc("ggui"), ggui_slot::set_menu_visible).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("ggui"), ggui_slot::set_menu_visible)[0].word(0), 0u);
    // The expected callback is read from the ggui block's own slot word, so the check holds
    // wherever that block was placed.
    const uint32_t ggui = ram.read_u32(logo::neighbours::developer_menu);
    ASSERT_EQ(calls_to(four_cc("ggui"), ggui_slot::set_tuning_callback).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("ggui"), ggui_slot::set_tuning_callback)[0].word(0),
              ram.read_u32(ggui + 4 * ggui_slot::open_main_menu));
    const auto layout = calls_to(four_cc("scrn"), scrn_slot::set_layout);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].word(0), 0u);
    EXPECT_EQ(layout[0].word(1), 0u);
    // Neither of the two other exports does anything.
    spy_calls().clear();
    call_slot(block_, logo::slot::update);
    call_slot(block_, logo::slot::shutdown);
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(Logo, TheFadeFollowsTheSineToTheImagesAngleThenStaysFull) {
    // The literals 1.25 below depend on this value, hence the fatal check.
    const float angle = float_at(image() + logo::state::fade_end_angle);
    ASSERT_EQ(angle, 1.25f);
    // Ninety frames of fade and three beyond it, to show that the level then holds.
    for (int32_t frame = 1; frame <= 93; ++frame) {
        SCOPED_TRACE(frame);
        spy_calls().clear();
        call_slot(block_, logo::slot::draw);
        const auto sines = calls_to(four_cc("MATH"), math_slot::sin);
        uint32_t level = 255;
        if (frame <= 90) {
            ASSERT_EQ(sines.size(), 1u);
            // Computed in double and narrowed once, because the argument is compared for exact
            // equality.
            const float argument = static_cast<float>(1.25 * frame / 90.0);
            EXPECT_EQ(sines[0].f12, argument);
            // The level is truncated, not rounded: frame 1 gives 3.54 and so 3, frame 90 gives
            // 241.99 and so 241.
            level = static_cast<uint32_t>(std::sin(argument) * 255.0);
        } else {
            EXPECT_TRUE(sines.empty());
        }
        // The angle stops short of the sine's peak, so the level steps from 241 at frame 90 to 255
        // at frame 91.
        if (frame == 90) {
            EXPECT_EQ(level, static_cast<uint32_t>(std::sin(1.25f) * 255.0));
            EXPECT_LT(level, 255u);
        }
        // The sine call is left out because it occurs in the fade frames alone; the remaining
        // sequence must be the same in all 93 frames.
        std::vector<std::pair<uint32_t, uint32_t>> order;
        for (const SpyCall& c : spy_calls()) {
            if (c.tag != four_cc("MATH")) {
                order.emplace_back(c.tag, c.slot);
            }
        }
        EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("STAT"), stat_slot::push},
                                                                     {four_cc("STAT"), stat_slot::set_flags},
                                                                     {four_cc("STAT"), stat_slot::clear_flags},
                                                                     {four_cc("SPRT"), sprt_slot::set},
                                                                     {four_cc("SPRT"), sprt_slot::draw_one},
                                                                     {four_cc("STAT"), stat_slot::pop}}));
        EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_flags)[0].word(0), 0x04800000u);
        EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::clear_flags)[0].word(0), 0x00600000u);
        EXPECT_EQ(words(calls_to(four_cc("SPRT"), sprt_slot::set)[0], 7),
                  (std::vector<uint32_t>{logo_sprite, 7, level, level, level, 255, 0}));
        EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::draw_one)[0].word(0), logo_sprite);
    }
    // The counter stops at 90 although draw ran 93 times.
    EXPECT_EQ(ram.read_u32(image() + logo::state::fade_frame), 90u);

    // A reload, at another address, fades from the start again.
    const uint32_t first_block = block_;
    release(logo::module.tag());
    // Takes up memory between release and reload so that the module lands elsewhere, which the
    // address check below confirms.
    const uint32_t spacer = alloc(logo::state::bss_end + 16);
    load();
    EXPECT_NE(block_, first_block);
    EXPECT_EQ(ram.read_u32(image() + logo::state::fade_frame), 0u);
    spy_calls().clear();
    call_slot(block_, logo::slot::draw);
    ASSERT_EQ(calls_to(four_cc("MATH"), math_slot::sin).size(), 1u);
    // An argument of one ninetieth of the angle shows that this draw counted as frame 1 again.
    EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::sin)[0].f12, static_cast<float>(1.25 / 90.0));
    call(qzMemFree, {spacer});
}

} // namespace
} // namespace logo_test
} // namespace front_end_test
