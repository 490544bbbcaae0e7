// The glare module on the emulated console: its load and unload, the keyed settings,
// the sun's projection through the program's FMTX, the depth samples' bounds (a table of
// sun positions, screen sizes and depth images), and the flare's elements as they reach
// the render state and the geometry module.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/engine_services.h"
#include "glare_world.h"

namespace world_test {
namespace glare_test {
namespace {

namespace stat_slot = game::engine::render_state::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
using engine_test::bits;
using engine_test::calls_to;
using engine_test::spy_calls;

// 0xFFFC is 65532, above 65501, the least depth that the sampling table below counts as sky.
constexpr uint16_t sky = 0xFFFC;

using GlareModule = GlareWorld;

// Acquiring glar in the fixture's set-up has already run its load, so the first half reads what
// the load left behind, and the release further down runs the unload.
TEST_F(GlareModule, LoadsVisibleOffScreenWithItsTexturesAndGivesThemBackAtUnload) {
    EXPECT_EQ(sun().u16(glar::sun::visible), 1u);
    EXPECT_EQ(sun().f32(glar::sun::screen_x), -100.0f);
    EXPECT_EQ(sun().f32(glar::sun::screen_y), -100.0f);
    EXPECT_EQ(cells().u32(glar::state::draw_set_bits), 0x04800000u);
    // The two masks share no bit, so setting one and clearing the other cannot undo each other.
    // The flare's drawing test expects the same two words to reach the render state.
    EXPECT_EQ(cells().u32(glar::state::draw_clear_bits), 0x1B760000u);
    // The image's own values stand.
    EXPECT_EQ(sun().f32(glar::sun::reach), image_float(glar::state::sun + glar::sun::reach));
    // A count of exactly 1 shows that each texture was taken once. A second take would leave it
    // loaded after the single release below.
    for (uint32_t id = glar::first_texture; id < glar::first_texture + glar::texture_count; ++id) {
        EXPECT_EQ(game::kit::engine_asset_ref_count(rdram(), &ctx_, texture_tag, id), 1u) << id;
    }
    release(glar::tag);
    for (uint32_t id = glar::first_texture; id < glar::first_texture + glar::texture_count; ++id) {
        EXPECT_EQ(game::kit::engine_asset_ref_count(rdram(), &ctx_, texture_tag, id), 0u) << id;
    }
}

TEST_F(GlareModule, AttachHooksTheDepthTestAtTheFramesEndAndTheFlareOnTheChannel) {
    // Loading the module in set-up may already have gone through the spies. Clearing them makes
    // the at(0) and size checks below speak of attach alone.
    spy_calls().clear();
    call_slot(glar_, glar::slot::attach, {2});
    EXPECT_EQ(calls_to(four_cc("GMGR"), gmgr_slot::get_callback_list).at(0).word(0), 2u);
    const std::vector<engine_test::SpyCall> adds = calls_to(four_cc("CBCK"), cbck_slot::add);
    ASSERT_EQ(adds.size(), 2u);
    // An add carries the list, the function's guest address, a zero argument and 200. The vector
    // keeps call order, so the end-of-frame list must be served before the channel's.
    EXPECT_EQ(adds[0].registers(), (std::array<uint32_t, 4>{end_frame_list_,
                                                            glar::module.address_of(glar::glar_testOcclusion_offset), 0,
                                                            200}));
    EXPECT_EQ(adds[1].registers(),
              (std::array<uint32_t, 4>{channel_list_, glar::module.address_of(glar::glar_drawFlare_offset), 0, 200}));
    const engine_test::SpyCall get = calls_to(four_cc("CHAN")).at(0);
    EXPECT_EQ(get.word(0), 2u);
    EXPECT_EQ(get.word(1), 6u);
    EXPECT_EQ(get.word(3), 0u);
}

// ---- glar_set ---------------------------------------------------------------------------

class GlareSettings : public GlareWorld {
protected:
    // Starts an argument list that the tests extend in place. In a variadic call C promotes a
    // float to double, which is why most values below are added as double_precision.
    game::kit::GuestCall keyed() { return game::kit::GuestCall(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic); }
    // Closes the list with key 0 before calling set. Without that word the reader would take
    // whatever follows the last argument as another key, so every key must be added before this
    // call.
    void send(game::kit::GuestCall& call) {
        call.word(0);
        call.call_export(glar_, glar::slot::set);
    }
};

TEST_F(GlareSettings, EachKeyTakesItsValuesAndKeysFiveToEightChangeTheChosenElement) {
    game::kit::GuestCall call = keyed();
    call.word(1).double_precision(2.5);                                         // spread
    // If an unknown key swallowed a value, the 2 that follows would be lost and the bits of 90.0
    // would be read as keys. The check on reach below would then fail.
    call.word(9);                                                               // unknown: takes nothing
    call.word(2).double_precision(90.0);                                        // reach
    // The choice has to come before keys 5 to 8, which write to whichever element was chosen last
    // in the same list.
    call.word(4).word(3);                                                       // element 3
    call.word(5).double_precision(17.0);                                        // size
    call.word(6).double_precision(0.25).double_precision(0.5).double_precision(0.75).double_precision(0.125);
    // Unlike the other float settings, key 7 takes one word holding the float's own bits. Reading
    // a double here would use up the next key as well and put the rest of the list out of step.
    call.word(7).word(bits(-1.5f));                                             // a float in a word
    // The upper half 0x1234 must be dropped: the element stores 0x0025, texture 37, in a signed
    // 16-bit field.
    call.word(8).word(0x12340025u);                                             // texture, low 16 bits
    // The sun's position still reaches the sun while element 3 is chosen, so the choice affects
    // keys 5 to 8 and not this one.
    call.word(3).double_precision(1.0).double_precision(-2.0).double_precision(3.0);
    send(call);
    EXPECT_EQ(sun().f32(glar::sun::spread), 2.5f);
    EXPECT_EQ(sun().f32(glar::sun::reach), 90.0f);
    EXPECT_EQ(floats_at(sun().address(), 3), (std::vector<float>{1.0f, -2.0f, 3.0f}));
    const GuestRecord e = element(3);
    EXPECT_EQ(e.f32(glar::element::size), 17.0f);
    EXPECT_EQ(floats_at(e.field_address(glar::element::colour), 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.125f}));
    EXPECT_EQ(e.f32(glar::element::position), -1.5f);
    EXPECT_EQ(e.s16(glar::element::texture), 0x25);
    // The other elements keep the image's values.
    EXPECT_EQ(element(2).f32(glar::element::size),
              image_float(glar::state::elements + 2 * glar::element::bytes + glar::element::size));
}

TEST_F(GlareSettings, ThePositionAloneChangesOnlyThePosition) {
    // Copies every word of the module's data from least_depth up to data_end before the call, so
    // that a stray write to a neighbouring field shows up and not just one to the fields a test
    // thinks of.
    const std::vector<uint32_t> before = [&] {
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < glar::state::data_end - glar::state::least_depth; k += 4) {
            words.push_back(cells().u32(glar::state::least_depth + k));
        }
        return words;
    }();
    game::kit::GuestCall call = keyed();
    call.word(3).double_precision(4.0).double_precision(5.0).double_precision(6.0);
    send(call);
    for (uint32_t k = 0; k < before.size(); ++k) {
        const uint32_t offset = glar::state::least_depth + 4 * k;
        // Leaves out the three position floats, the first 12 bytes of the sun's record, which are
        // checked on their own after the loop.
        if (offset < glar::state::sun + 12 && offset >= glar::state::sun) {
            continue;
        }
        EXPECT_EQ(cells().u32(offset), before[k]) << std::hex << offset;
    }
    EXPECT_EQ(floats_at(sun().address(), 3), (std::vector<float>{4.0f, 5.0f, 6.0f}));
}

TEST_F(GlareSettings, ElementKeysWithoutAChosenElementOrPastTheSixthChangeNothing) {
    // The sample pattern lies directly after the six elements. A write to an element numbered 6
    // would land in it, so one word of it is kept as a witness.
    const uint32_t pattern = cells().u32(glar::state::sample_offsets);
    const float size0 = element(0).f32(glar::element::size);
    game::kit::GuestCall call = keyed();
    call.word(5).double_precision(33.0);        // no element chosen yet: dropped
    // Elements run from 0 to 5, so 6 is the first bad number. Keys 5 and 8 must still read their
    // values even though these are dropped, or the spread key that follows would be misread.
    call.word(4).word(6).word(5).double_precision(44.0).word(8).word(7); // past the sixth
    call.word(1).double_precision(3.5);         // still read in step
    send(call);
    EXPECT_EQ(element(0).f32(glar::element::size), size0);
    EXPECT_EQ(cells().u32(glar::state::sample_offsets), pattern) << "the sample pattern after the elements";
    EXPECT_EQ(sun().f32(glar::sun::spread), 3.5f);
}

// ---- glar_locateSun ---------------------------------------------------------------------

TEST_F(GlareModule, TheSunInFrontLandsInTheFixedViewportAndBehindClearsTheFlag) {
    // The projection turned a quarter about x: world (x, y, z) is seen as (x, z, -y)
    // (near enough: the turn is a few steps of float past a quarter).
    game::kit::GuestCall call(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
    // Seen as (x, z, -y), this sun is at (50, -40) with depth 200, which gives 0.25 and -0.2 after
    // the division. The viewport starts at (22, 16) with half sizes 138 and 104, so the point
    // expected below is about (195, 99.7), the added 0.5 included.
    call.word(3).double_precision(50.0).double_precision(-200.0).double_precision(-40.0).word(0);
    call.call_export(glar_, glar::slot::set);
    // Cleared first, since the load sets the flag to 1 and the check would otherwise pass even if
    // locating never wrote it.
    sun().set_u16(glar::sun::visible, 0);
    locate_sun();
    EXPECT_EQ(sun().u16(glar::sun::visible), 1u);
    EXPECT_EQ(floats_at(sun().address(), 3), (std::vector<float>{50.0f, -200.0f, -40.0f})) << "the sun stays put";
    EXPECT_NEAR(sun().f32(glar::sun::screen_x), 22.0f + (0.25f + 1.0f) * 138.0f + 0.5f, 0.02f);
    EXPECT_NEAR(sun().f32(glar::sun::screen_y), 16.0f + (-0.2f + 1.0f) * 104.0f + 0.5f, 0.02f);

    // The channel's view moves the sun: a translation of the view by 100 along y.
    view_[13] = 100.0f;
    // Element 13 of the view is its translation along y. The sun's y goes from -200 to -100, the
    // depth halves to 100, and 50 / 100 gives the 0.5 used below.
    locate_sun();
    EXPECT_NEAR(sun().f32(glar::sun::screen_x), 22.0f + (0.5f + 1.0f) * 138.0f + 0.5f, 0.02f);

    // Nearer than the image's least depth (0.375) in front counts as behind; the screen
    // point stays where it was.
    const float x_before = sun().f32(glar::sun::screen_x);
    // Leaves a depth of 0.25, below the limit of 0.375.
    view_[13] = 200.0f - 0.25f;
    locate_sun();
    EXPECT_EQ(sun().u16(glar::sun::visible), 0u);
    EXPECT_EQ(sun().f32(glar::sun::screen_x), x_before);
    // Leaves a depth equal to the limit itself, which still counts as in front, so the comparison
    // must not be changed to leave out equality.
    view_[13] = 200.0f - image_float(glar::state::least_depth);
    locate_sun();
    EXPECT_EQ(sun().u16(glar::sun::visible), 1u);
}

// Everything else is set up so that each of the three calls would have work to do: a visible sun,
// an all-sky depth image and a one-player race. The fraction starts at 0.5 because sampling this
// image would change it to 1. FMTX and MATH are not spied, so the unchanged screen point and flag
// stand as the evidence for locating.
TEST_F(GlareModule, WithGlareOffNothingIsLocatedTestedOrDrawn) {
    ram.write_u32(glar::glare_enabled, 0);
    place_sun(138.0f, 104.0f, 0.5f);
    fill_depth(sky);
    spy_calls().clear();
    locate_sun();
    test_occlusion();
    draw_flare();
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(sun().f32(glar::sun::visible_fraction), 0.5f);
    EXPECT_EQ(sun().f32(glar::sun::screen_x), 138.0f);
    EXPECT_EQ(sun().u16(glar::sun::visible), 1u);
}

// ---- glar_testOcclusion -----------------------------------------------------------------

struct SamplingCase {
    const char* what;
    float x, y;               // the sun's screen point (y up from the bottom)
    uint16_t width, height;   // the frame's
    bool depth_image;
    uint16_t depth;           // every word
    // The share of the 25 samples expected to be sky. Losing one row or one column of the pattern
    // costs 5 of 25 and leaves 0.8, and losing two leaves 0.6.
    float fraction;
};

// GoogleTest finds this by argument lookup and prints the case's text on a failure. Without it the
// parameter would appear as raw bytes.
void PrintTo(const SamplingCase& c, std::ostream* os) {
    *os << c.what;
}

class GlareSampling : public GlareWorld, public ::testing::WithParamInterface<SamplingCase> {};

// The image's pattern: dx -4, -2, 0, 2, 4 by dy -6, -3, 0, 3, 6; rows counted from the
// top are height - y + dy.
const SamplingCase sampling_cases[] = {
    {"the middle, all sky", 160.0f, 120.0f, 320, 240, true, sky, 1.0f},
    {"the least sky depth counts", 160.0f, 120.0f, 320, 240, true, 65501, 1.0f},
    {"just below it is scenery", 160.0f, 120.0f, 320, 240, true, 65500, 0.0f},
    {"the left column x 21 is out, x 23 in", 25.0f, 120.0f, 320, 240, true, sky, 0.8f},
    {"the first column x 23 in", 27.9f, 120.0f, 320, 240, true, sky, 1.0f},
    {"the right column x 298 is out, 296 in", 294.0f, 120.0f, 320, 240, true, sky, 0.8f},
    {"the top row 14 is out, 17 in", 160.0f, 220.0f, 320, 240, true, sky, 0.8f},
    {"the bottom row 225 is out, 222 in", 160.0f, 21.0f, 320, 240, true, sky, 0.8f},
    {"off the screen", -50.0f, 120.0f, 320, 240, true, sky, 0.0f},
    {"a narrow frame: columns 200 and 201 are past its width", 197.0f, 75.0f, 200, 150, true, sky, 0.8f},
    {"a short frame: rows from 150 on are past its height", 100.0f, 2.0f, 200, 150, true, sky, 0.6f},
    {"no depth image", 160.0f, 120.0f, 320, 240, false, sky, 0.0f},
};

// For the top row case, height 240 and y 220 give row 20, so the pattern covers rows 14, 17, 20,
// 23 and 26 and loses the first. For the short frame, 150 - 2 is row 148, so rows 151 and 154 fall
// past the height and 15 of 25 samples remain.
TEST_P(GlareSampling, TheShareOfSkySamplesInsideTheBoundsAndTheFrame) {
    const SamplingCase& c = GetParam();
    // The size has to be set before fill_depth, which both allocates and lays out the image from
    // these two members.
    screen_width_ = c.width;
    screen_height_ = c.height;
    fill_depth(c.depth);
    if (!c.depth_image) {
        depth_ = 0;
    }
    // A fence past the image: a sample read past the frame would see sky there.
    const uint32_t past = alloc(2u * 320 * 240);
    for (uint32_t k = 0; k < 320 * 240; ++k) {
        ram.write_u16(past + 2 * k, sky);
    }
    // No share can be -1, so a test that returned without storing a result would fail the
    // comparison below.
    place_sun(c.x, c.y, -1.0f);
    spy_calls().clear();
    test_occlusion();
    EXPECT_FLOAT_EQ(sun().f32(glar::sun::visible_fraction), c.fraction);
    // The graphics manager's sync (the wait for a finished frame) comes before the depth
    // image is asked for.
    const std::vector<engine_test::SpyCall>& calls = spy_calls();
    // An ASSERT, because the next two lines index the recorded calls.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].slot, gmgr_slot::sync);
    EXPECT_EQ(calls[1].slot, gmgr_slot::get_depth_buffer);
}

// The name generator uses the index because GoogleTest allows letters, digits and underscores in a
// test name, and the case texts hold spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Bounds, GlareSampling, ::testing::ValuesIn(sampling_cases),
                         [](const ::testing::TestParamInfo<SamplingCase>& info) { return std::to_string(info.index); });

TEST_F(GlareModule, ScenerySamplesLowerTheFractionAndAHiddenSunIsNotTested) {
    fill_depth(sky);
    // Three samples of the pattern around (160, 120) behind scenery: rows 120 + dy.
    put_depth(160, 120, 0x8000);
    // With y at 120 the centre row is 240 - 120 = 120, so this is the pattern's corner at dx -4,
    // dy -6, and the next is the opposite corner. Together with the centre, 3 of 25 samples are
    // covered and 22 remain.
    put_depth(156, 114, 0x8000);
    put_depth(164, 126, 0x8000);
    place_sun(160.0f, 120.0f, 0.0f);
    test_occlusion();
    EXPECT_FLOAT_EQ(sun().f32(glar::sun::visible_fraction), 22.0f / 25.0f);

    // With the flag clear the test must return before asking any spied module, and the last
    // fraction must stay as it was rather than drop to zero.
    sun().set_u16(glar::sun::visible, 0);
    spy_calls().clear();
    test_occlusion();
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_FLOAT_EQ(sun().f32(glar::sun::visible_fraction), 22.0f / 25.0f);
}

// ---- glar_drawFlare ---------------------------------------------------------------------

struct DrawnRect {
    // Both x values come before both y values, in the order of draw_rect's first four words.
    int32_t x0, x1, y0, y1;
    float t;
};

class GlareFlare : public GlareWorld {
protected:
    // Rebuilds the rectangles from the calls recorded since the last clear, in drawing order. The
    // words are cast to signed because an element near the left or lower limit can reach below
    // zero.
    std::vector<DrawnRect> rects() {
        std::vector<DrawnRect> found;
        for (const engine_test::SpyCall& c : calls_to(four_cc("STAT"), stat_slot::draw_rect)) {
            found.push_back({static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)),
                             static_cast<int32_t>(c.word(2)), static_cast<int32_t>(c.word(3)), c.single_word(5)});
        }
        return found;
    }
    // Reads the value the module file carries, not the live record, so expectations do not depend
    // on anything drawing has written there.
    float element_float(uint32_t n, uint32_t field) {
        return image_float(glar::state::elements + n * glar::element::bytes + field);
    }
};

TEST_F(GlareFlare, TheSunAtTheCentreDrawsEveryElementTwiceAtOnePointTheSecondAtHalfSize) {
    // (138, 104) is the point the flare measures its distance from. Here every element's offset is
    // zero whatever its position along the line.
    place_sun(138.0f, 104.0f, 1.0f);
    spy_calls().clear();
    draw_flare();
    const std::vector<DrawnRect> drawn = rects();
    ASSERT_EQ(drawn.size(), 12u);
    const float spread = sun().f32(glar::sun::spread);
    // q = 0: the intensity 1 is above the image's cap, so the cap's float stands in.
    const float intensity = image_float(glar::state::capped_intensity);
    const std::vector<engine_test::SpyCall> colours = calls_to(four_cc("GEOM"), geom_slot::set_color);
    ASSERT_EQ(colours.size(), 12u);
    for (uint32_t n = 0; n < 6; ++n) {
        SCOPED_TRACE("element " + std::to_string(n));
        // The general size factor is 2 minus the sky share times the element's strength. Both are
        // 1 here, which leaves spread times size.
        const float s = spread * element_float(n, glar::element::size) * (2.0f - 1.0f);
        const DrawnRect& full = drawn[2 * n];
        const DrawnRect& half = drawn[2 * n + 1];
        // Edges are converted by dropping the fraction, toward zero, and the same cast is used on
        // the expected side.
        EXPECT_EQ(full.x0, static_cast<int32_t>(138.0f - s));
        EXPECT_EQ(full.x1, static_cast<int32_t>(138.0f + s));
        EXPECT_EQ(full.y0, static_cast<int32_t>(104.0f - s));
        EXPECT_EQ(full.y1, static_cast<int32_t>(104.0f + s));
        EXPECT_EQ(half.x0, static_cast<int32_t>(138.0f - 0.5f * s));
        EXPECT_EQ(half.y1, static_cast<int32_t>(104.0f + 0.5f * s));
        EXPECT_EQ(element(n).f32(glar::element::alpha), intensity);
        // The colour is set again before each rectangle, so element n owns entries 2n and 2n + 1.
        // Its fourth component is the alpha just stored in the element.
        EXPECT_EQ(colours[2 * n].single_word(3), intensity);
        EXPECT_EQ(colours[2 * n].f12, element_float(n, glar::element::colour));
    }
    // Pushed, its bits set and cleared, then popped.
    const std::vector<engine_test::SpyCall> state = calls_to(four_cc("STAT"));
    // The order is checked by position because elements without a texture also call set_flags, so
    // a search by slot could find one of those instead.
    EXPECT_EQ(state.front().slot, stat_slot::push);
    EXPECT_EQ(state[1].slot, stat_slot::set_flags);
    EXPECT_EQ(state[1].word(0), 0x04800000u);
    EXPECT_EQ(state[2].slot, stat_slot::clear_flags);
    EXPECT_EQ(state[2].word(0), 0x1B760000u);
    EXPECT_EQ(state.back().slot, stat_slot::pop);
}

TEST_F(GlareFlare, AnOffCentreSunFadesEachElementWithItsReachAndMirrorsItsCopy) {
    // q = 0.64 x 125^2 = 10000: past element 5's reach (95), element 3's strength
    // (reach 110) below the floor.
    const float sx = 238.0f, sy = 29.0f, f = 0.64f;
    // The offsets from (138, 104) are 100 and -75, a distance of 125, and 0.64 x 15625 is 10000.
    // Element 5 is dropped since 95 squared is 9025, while element 3 gets 1 - 10000 / 12100, about
    // 0.17.
    place_sun(sx, sy, f);
    spy_calls().clear();
    draw_flare();
    const float spread = sun().f32(glar::sun::spread), reach = sun().f32(glar::sun::reach);
    const float q = f * ((sx - 138.0f) * (sx - 138.0f) + (sy - 104.0f) * (sy - 104.0f));
    float intensity = std::sqrt(1.0f - q / (reach * reach));
    // The limit is a double and its replacement a separate float in the module's data, so they are
    // read separately. The order matters too: the cap comes first, and the square root of the
    // share, 0.8 here, scales the capped value.
    if (intensity > image_double(glar::state::intensity_cap)) {
        intensity = image_float(glar::state::capped_intensity);
    }
    intensity *= std::sqrt(f);
    std::vector<DrawnRect> want;
    uint32_t floored = 0, skipped = 0;
    for (uint32_t n = 0; n < 6; ++n) {
        const float along = element_float(n, glar::element::position);
        const float ox = (138.0f - sx) * along * spread * f, oy = (104.0f - sy) * along * spread * f;
        const float er = element_float(n, glar::element::reach);
        // Strictly greater: an element exactly at its reach would have strength 0 and be raised to
        // the floor instead of skipped.
        if (q > er * er) {
            ++skipped;
            continue;
        }
        float a = 1.0f - q / (er * er);
        if (a < image_double(glar::state::strength_floor)) {
            a = image_float(glar::state::floored_strength);
            ++floored;
        }
        EXPECT_FLOAT_EQ(element(n).f32(glar::element::alpha), intensity * a) << n;
        // A weaker element is drawn larger: the factor goes from 2 - 0.64 = 1.36 at full strength
        // toward 2 as the strength falls.
        const float s = spread * element_float(n, glar::element::size) * (2.0f - f * a);
        // The full-size element lies on one side of the sun's point and the half-size copy at the
        // opposite offset, so the mirroring is about the sun and not the screen's centre. The full
        // one comes first, as the comparison by index needs.
        for (const auto& [x, y, size] : {std::array<float, 3>{sx + ox, sy + oy, s}, {sx - ox, sy - oy, s * 0.5f}}) {
            // A rectangle is dropped when it lies wholly outside the clip limits. One that just
            // touches a limit is kept.
            if (x + size < 22.0f || x - size > image_float(glar::state::clip_right) || y + size < 16.0f ||
                y - size > 223.0f) {
                continue;
            }
            // The last field is a filler, since the texture step is not compared in this test.
            want.push_back({static_cast<int32_t>(x - size), static_cast<int32_t>(x + size),
                            static_cast<int32_t>(y - size), static_cast<int32_t>(y + size), 0.0f});
        }
    }
    // The image's reaches leave one element out here and floor another.
    EXPECT_EQ(skipped, 1u);
    // Guards the test's own data: if the image's reaches changed, the floor branch above could go
    // untried while the rest still passed.
    EXPECT_EQ(floored, 1u);
    const std::vector<DrawnRect> drawn = rects();
    ASSERT_EQ(drawn.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(drawn[k].x0, want[k].x0) << k;
        EXPECT_EQ(drawn[k].x1, want[k].x1) << k;
        EXPECT_EQ(drawn[k].y0, want[k].y0) << k;
        EXPECT_EQ(drawn[k].y1, want[k].y1) << k;
    }
}

TEST_F(GlareFlare, AFlareBeyondTheSunsReachFadesOutUntilTheSunIsLocatedAgain) {
    const float reach = sun().f32(glar::sun::reach);
    // One unit past the reach with a full share makes q larger than the reach squared. The flare
    // then clears the visible flag and returns before calling the render state.
    place_sun(138.0f + reach + 1.0f, 104.0f, 1.0f);
    spy_calls().clear();
    draw_flare();
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(sun().u16(glar::sun::visible), 0u);
    // A hidden sun's share shrinks the distance: at a quarter the same point shows.
    place_sun(138.0f + reach + 1.0f, 104.0f, 0.25f);
    // place_sun has set the flag again. A share of 0.25 quarters q, which is the same as halving
    // the distance, so the sun is back within reach.
    draw_flare();
    EXPECT_FALSE(calls_to(four_cc("STAT"), stat_slot::draw_rect).empty());
}

// Each row breaks one of the three conditions and keeps the other two. Unlike the fade past the
// reach, these returns must leave the visible flag at 1.
TEST_F(GlareFlare, NothingIsDrawnOutsideAOnePlayerRaceOrWithNoSkySeen) {
    struct Case {
        const char* what;
        int32_t players, state;
        float fraction;
    };
    const Case cases[] = {{"two players", 2, 5, 1.0f}, {"another game state", 1, 4, 1.0f}, {"no sky", 1, 5, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both words are written for each row because guest memory keeps the previous row's
        // values.
        ram.write_u32(glar::players, static_cast<uint32_t>(c.players));
        ram.write_u32(glar::current_game_state, static_cast<uint32_t>(c.state));
        place_sun(138.0f, 104.0f, c.fraction);
        spy_calls().clear();
        draw_flare();
        EXPECT_TRUE(spy_calls().empty());
        EXPECT_EQ(sun().u16(glar::sun::visible), 1u);
    }
}

TEST_F(GlareFlare, AnElementIsClippedAtTheViewportsEdgesAndTakesItsTextureAndSteps) {
    struct Case {
        const char* what;
        float x, y, s;
        bool drawn;
    };
    // The right limit comes from the image, while 22, 16 and 223 are fixed. Offsets of 5.0 and 5.5
    // put the edge exactly on a limit and half a unit beyond it.
    const float right = image_float(glar::state::clip_right);
    const Case cases[] = {
        {"inside", 100.0f, 100.0f, 5.0f, true},
        {"right edge at 22 still drawn", 17.0f, 100.0f, 5.0f, true},
        {"right edge left of 22", 16.5f, 100.0f, 5.0f, false},
        {"left edge at the right clip", right + 5.0f, 100.0f, 5.0f, true},
        {"left edge past the right clip", right + 5.5f, 100.0f, 5.0f, false},
        {"top edge at 16", 100.0f, 11.0f, 5.0f, true},
        {"top edge below 16", 100.0f, 10.5f, 5.0f, false},
        {"bottom edge at 223", 100.0f, 228.0f, 5.0f, true},
        {"bottom edge above 223", 100.0f, 228.5f, 5.0f, false},
    };
    // draw_flare stores each element's alpha before drawing it. Calling draw_element directly
    // skips that step, so the value is set by hand.
    element(1).set_f32(glar::element::alpha, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spy_calls().clear();
        // The last argument is half the side: the rectangle runs from x - s to x + s, and likewise
        // in y.
        draw_element(1, c.x, c.y, c.s);
        EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::draw_rect).size(), c.drawn ? 1u : 0u);
    }
    // Element 1 has no texture: all the texture bits set. Element 2 names texture 36
    // with steps of 2.0.
    spy_calls().clear();
    draw_element(1, 100.0f, 100.0f, 5.5f);
    ASSERT_EQ(calls_to(four_cc("STAT"), stat_slot::set_flags).size(), 1u);
    // 4095 is 0xFFF, the low twelve bits. It is the single set_flags call here because the flare's
    // own push and flag set-up belong to draw_flare, which is not run.
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_flags)[0].word(0), 4095u);
    const DrawnRect r = rects().at(0);
    // 100 - 5.5 is 94.5 and 100 + 5.5 is 105.5, and both lose their fraction.
    EXPECT_EQ(r.x0, 94);
    EXPECT_EQ(r.x1, 105);
    EXPECT_EQ(r.t, 1.0f);
    spy_calls().clear();
    draw_element(2, 100.0f, 100.0f, 5.0f);
    ASSERT_EQ(calls_to(four_cc("STAT"), stat_slot::set_texture_index).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_texture_index)[0].word(0), 36u);
    EXPECT_EQ(rects().at(0).t, 2.0f);
    const engine_test::SpyCall colour = calls_to(four_cc("GEOM"), geom_slot::set_color).at(0);
    // The MIPS calling convention passes the first two floats in f12 and f14 and the next two in
    // the third and fourth argument words. The last one is the element's alpha field, not the
    // fourth float of its colour.
    EXPECT_EQ(colour.f12, element(2).f32(glar::element::colour));
    EXPECT_EQ(colour.f14, element(2).f32(glar::element::colour + 4));
    EXPECT_EQ(colour.single_word(2), element(2).f32(glar::element::colour + 8));
    EXPECT_EQ(colour.single_word(3), element(2).f32(glar::element::alpha));
}

} // namespace
} // namespace glare_test
} // namespace world_test
