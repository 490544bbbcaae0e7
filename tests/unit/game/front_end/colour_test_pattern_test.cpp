// The colour test pattern from the synthetic image (its band edges and stripe widths with
// fractions) with spies in the places of GMGR, GEOM, ggui and scrn, published in their
// words of the main data's module slot table: the entry's set-up, and every stripe's
// colour and rectangle as the truncated float sums place them, call by call.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine_world.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/colour_test_pattern.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"

namespace front_end_test {
namespace colour_test_pattern_test {
namespace {

using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace cbar = game::front_end::colour_test_pattern;
namespace cbar_slot = game::front_end::colour_test_pattern::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;

constexpr uint32_t gmgr = four_cc("GMGR"), geom = four_cc("GEOM"), ggui = four_cc("ggui"), scrn = four_cc("scrn");

/// One filled rectangle: its colour and its corners as GEOM takes them.
struct Fill {
    // Compared exactly, without a tolerance, so an expected colour has to be computed with the
    // same float steps as the drawn one.
    std::array<float, 4> colour;
    std::array<int32_t, 4> box; // x0, y0, x1, y1
    bool operator==(const Fill&) const = default;
};

// All four neighbours are spies here, GEOM included, so the pattern is checked as a sequence of
// calls and nothing is rasterised.
class ColourTestPattern : public engine_test::EngineWorld {
protected:
    ColourTestPattern() : EngineWorld({gmgr, geom, ggui, scrn}) {}

    void SetUp() override {
        EngineWorld::SetUp();
        const std::pair<uint32_t, uint32_t> published[] = {{gmgr, cbar::neighbours::graphics_manager},
                                                           {geom, cbar::neighbours::geometry},
                                                           {ggui, cbar::neighbours::developer_menu},
                                                           {scrn, cbar::neighbours::screen_layout}};
        // Published before cbar is acquired, since its entry calls these modules through the
        // words.
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        // The upper half of the answer is filled with 0x7777. The entry must pass on 318 alone, so
        // it has to keep just the low 16 bits; the height below is treated alike with 236.
        spy_behaviours()[{gmgr, gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 0x77770000u | 318);
        };
        spy_behaviours()[{gmgr, gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 0x77770000u | 236);
        };
        // Drops whatever the set-up logged, so that index 0 of the log is the first call made by
        // cbar's entry.
        spy_calls().clear();
        block_ = acquire(cbar::module.tag());
        ASSERT_NE(block_, 0u);
    }
    uint32_t image() const { return image_of(cbar::module.tag(), block_); }

    /// The fills of one draw, each colour paired with the rectangle after it.
    std::vector<Fill> fills() {
        // Remembers the latest set_color and attaches it to each fill_rect that follows. Two fills
        // after one colour would both carry it, and a fill before any colour would get four zeros.
        std::vector<Fill> out;
        std::array<float, 4> colour{};
        for (const SpyCall& c : calls_to(geom)) {
            if (c.slot == geom_slot::set_color) {
                // Under the MIPS o32 calling convention the first two floats travel in f12 and f14
                // and the next two in integer registers, so the last two components are read as
                // words holding float bits.
                colour = {c.f12, c.f14, c.single_word(2), c.single_word(3)};
            } else if (c.slot == geom_slot::fill_rect) {
                // Converted to signed, so a corner left of or below the origin would show as a
                // negative number.
                out.push_back({colour,
                               {static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)),
                                static_cast<int32_t>(c.word(2)), static_cast<int32_t>(c.word(3))}});
            }
        }
        return out;
    }

    // Address of cbar's export table: the word at 4 * slot points to that slot's routine.
    uint32_t block_ = 0;
};

TEST_F(ColourTestPattern, TheEntryTakesTheScreenHidesTheGuiMenuAndSetsLayout0WithoutCameras) {
    // Tag and slot of each call, so one comparison covers which calls were made, how many and in
    // what order.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const SpyCall& c : spy_calls()) {
        order.emplace_back(c.tag, c.slot);
    }
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{{gmgr, gmgr_slot::get_screen_width},
                                                                 {gmgr, gmgr_slot::get_screen_height},
                                                                 {gmgr, gmgr_slot::push_viewport},
                                                                 {ggui, ggui_slot::set_menu_visible},
                                                                 {ggui, ggui_slot::set_tuning_callback},
                                                                 {scrn, scrn_slot::set_layout}}));
    // The comparison above lets the test continue after a failure; this stops it before the log is
    // indexed up to 5.
    ASSERT_EQ(order.size(), 6u);
    // The arguments run left, right, bottom, top, here the full 318 by 236 screen.
    EXPECT_EQ(spy_calls()[2].registers(), (std::array<uint32_t, 4>{0, 318, 0, 236}));
    EXPECT_EQ(spy_calls()[3].word(0), 0u);
    // The GUI's own export 1 becomes the state's tuning-window builder.
    const uint32_t gui = ram.read_u32(cbar::neighbours::developer_menu);
    EXPECT_EQ(spy_calls()[4].word(0), ram.read_u32(gui + 4));
    // Without this check two zero words would count as a match.
    EXPECT_NE(spy_calls()[4].word(0), 0u);
    EXPECT_EQ(spy_calls()[5].word(0), 0u);
    EXPECT_EQ(spy_calls()[5].word(1), 0u);

    for (uint32_t slot = 0; slot < cbar_slot::count; ++slot) {
        EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + cbar::exports[slot]);
    }
    // The loop compares with the header's own offsets; this literal also ties draw to a fixed
    // place in the image.
    EXPECT_EQ(ram.read_u32(block_ + 4 * cbar_slot::draw), image() + 0xF4u);
    // Cleared so that the log afterwards holds nothing but calls made by the update and the
    // release.
    spy_calls().clear();
    call_slot(block_, cbar_slot::update);
    release(cbar::module.tag());
    EXPECT_TRUE(spy_calls().empty()) << "the update and the shutdown do nothing";
}

TEST_F(ColourTestPattern, EveryStripeStandsWhereTheTruncatedSumsOfTheImagesWidthsPlaceIt) {
    // These widths have fractions to tell truncation from rounding: 150.75 must become 150, where
    // rounding would give 151.
    EXPECT_EQ(float_at(image() + cbar::state::top_band_bottom), 150.75f);
    EXPECT_EQ(float_at(image() + cbar::state::ramp_patch_width), 9.75f);
    spy_calls().clear();
    call_slot(block_, cbar_slot::draw);
    // Exactly one viewport per draw: x 22 to 297, y 16 to 223.
    const std::vector<SpyCall> viewports = calls_to(gmgr, gmgr_slot::push_viewport);
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].registers(), (std::array<uint32_t, 4>{22, 297, 16, 223}));
    EXPECT_EQ(spy_calls().front().slot, gmgr_slot::push_viewport) << "the safe area comes first";

    std::vector<Fill> want;
    // One letter per colour, as red, green, blue and alpha; alpha is 1 throughout.
    const std::array<float, 4> w{1, 1, 1, 1}, y{1, 1, 0, 1}, c{0, 1, 1, 1}, g{0, 1, 0, 1}, m{1, 0, 1, 1}, r{1, 0, 0, 1},
        b{0, 0, 1, 1}, k{0, 0, 0, 1};
    // Top band: from y 150 (150.75 truncated) to 223, 33 wide, every 37.25.
    const int32_t top_x[] = {22, 59, 96, 133, 171, 208, 245};
    const std::array<float, 4> top[] = {w, y, c, g, m, r, b};
    // Fractions add up before truncation: the seventh stripe stands at 22 + 6 * 37.25 = 245.5, so
    // 245, while steps of a truncated 37 would end at 244. The right edge is 33 past the truncated
    // left one.
    for (int i = 0; i < 7; ++i) {
        want.push_back({top[i], {top_x[i], 150, top_x[i] + 33, 223}});
    }
    // Middle band: from y 67 to 131 (131.5), 36 wide, every 39.125.
    const int32_t middle_x[] = {22, 61, 100, 139, 178, 217, 256};
    const std::array<float, 4> middle[] = {b, k, m, k, c, k, w};
    // The same rule with 39.125: the last stripe starts at 256.75, so 256, and ends at 292, inside
    // the safe area.
    for (int i = 0; i < 7; ++i) {
        want.push_back({middle[i], {middle_x[i], 67, middle_x[i] + 36, 131}});
    }
    // The ramp: 28 patches 9 wide every 9.75, grey i / 27 from black to white.
    for (int i = 0; i < 28; ++i) {
        const int32_t x0 = static_cast<int32_t>(22.0f + 9.75f * static_cast<float>(i));
        // Divided in double and then narrowed to float, because the comparison of fills is exact
        // and another rounding could differ in the last bit.
        const float grey = static_cast<float>(i / 27.0);
        want.push_back({{grey, grey, grey, 1}, {x0, 16, x0 + 9, 67}});
    }
    const std::vector<Fill> got = fills();
    // 7 + 7 + 28 = 42 fills. The loop and the fixed indexes 14 and 41 below rely on this count, so
    // a mismatch ends the test here.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << "fill " << i;
        // Checked apart from the expected list, so a wrong expectation that left the safe area's
        // columns would be caught too.
        EXPECT_GE(got[i].box[0], 22) << "fill " << i;
        EXPECT_LE(got[i].box[2], 297) << "fill " << i;
    }
    // Fills 0 to 13 are the two bands, so 14 is the ramp's first patch and 41 its last.
    EXPECT_EQ(got[14].colour, (std::array<float, 4>{0, 0, 0, 1})) << "the ramp starts black";
    EXPECT_EQ(got[41].colour, (std::array<float, 4>{1, 1, 1, 1})) << "and ends white";
}

} // namespace
} // namespace colour_test_pattern_test
} // namespace front_end_test
