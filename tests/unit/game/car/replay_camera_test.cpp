// The replay's camera director over the program's vector, matrix, curve and utility
// modules, with the camera and the track data as spies: camera spots and zones with their
// arguments, the spot view, the chase view forced in a zone or without track data, the
// track camera and the 30-frame hold between it and the chase view, and the tuning menu.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/tracks/track_data.h"
#include "replay_world.h"

namespace replay_camera_test {

using namespace replay_world;
namespace camm_slot = game::car::camera::slot;
namespace tdta_slot = game::tracks::track_data::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;

using Vec = std::array<float, 3>;

// Runs the camera director on a hand-made car, track cursor and camera record. A test places
// these, calls direct once per frame, and reads the result from the module's mode and countdown,
// the captured view matrix and the spies' logs.
class ReplayCamera : public ReplayWorld {
protected:
    void SetUp() override {
        ReplayWorld::SetUp();
        pads()[0].present = true;
        load_controller();
        load_replay();
        car_ = alloc(0x400);
        game::kit::fill_guest_bytes(rdram(), car_, 0x400, 0);
        cursor_ = alloc(16);
        game::kit::fill_guest_bytes(rdram(), cursor_, 16, 0);
        cam_ = alloc(0x268);
        game::kit::fill_guest_bytes(rdram(), cam_, 0x268, 0);
        const game::kit::GuestRecord cam(rdram(), cam_);
        // The director finds the car and the cursor through these addresses in the camera record,
        // so put_car and put_cursor take effect on the next frame without further wiring.
        cam.set_u32(rply::foreign::camera_target, car_);
        cam.set_u32(rply::foreign::camera_track_cursor, cursor_);
        cam.set_f32(rply::foreign::camera_detach_min, 5.0f);
        cam.set_f32(rply::foreign::camera_detach_max, 40.0f);
        // The zoom curve: 0.5 at distance 0 up to 2.5 at 100.
        cam.set_s32(rply::foreign::camera_zoom_curve, 2);
        // After the count come pairs of distance and scale. Between the two points the scale is
        // 0.5 + 2 * distance / 100, so 5 gives 0.6 and 40 gives 1.3, the values the spot test
        // expects.
        put_floats(cam_ + rply::foreign::camera_zoom_curve + 4, {0.0f, 0.5f, 100.0f, 2.5f});
        auto& behave = spy_behaviours();
        // The matrix is copied out during the call, so view_ holds the last one set even if the
        // guest buffer is reused. It keeps its old contents on a frame that sets none.
        behave[{camm_tag, camm_slot::set_view_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const std::vector<float> m = floats_at(game::kit::Arguments(rdram, ctx).word(1), 16);
            std::copy(m.begin(), m.end(), view_.begin());
        };
        // A straight track along x at y = 10: a cursor's place is its distance.
        behave[{tdta_tag, tdta_slot::update_pos}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // Adds the distance, which arrives as float bits in an integer word, to the cursor's
            // float at offset 4. The cursor is changed in place, so the test can tell whether the
            // director moved its own cursor or a copy.
            const game::kit::Arguments args(rdram, ctx);
            const float moved = float_at(args.word(0) + 4) + std::bit_cast<float>(args.word(1));
            ram.write_u32(args.word(0) + 4, bits(moved));
        };
        behave[{tdta_tag, tdta_slot::cursor_to_world}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // The place is made from the cursor's distance alone: a distance of 30 gives (30, 10,
            // 0). The sideways value plays no part, so it affects only the choice of view.
            put_floats(args.word(2), {float_at(args.word(1) + 4), 10.0f, 0.0f});
        };
        put_car({0.0f, 0.0f, 0.0f});
    }

    void put_car(Vec p) { put_floats(car_ + rply::foreign::car_position, {p[0], p[1], p[2]}); }
    void put_cursor(float distance, float sideways) {
        put_floats(cursor_ + rply::foreign::cursor_distance, {distance, sideways});
    }
    void add_spot(Vec p, float radius, Vec direction, float max_angle) {
        game::kit::GuestCall call = caller();
        // The radius is the fourth argument, between position and direction, although the stored
        // record has its square last.
        call.single(p[0]).single(p[1]).single(p[2]).single(radius);
        call.single(direction[0]).single(direction[1]).single(direction[2]).single(max_angle);
        call.call_export(replay_, rply::slot::add_camera_point);
    }
    void add_zone(Vec p, float radius) {
        game::kit::GuestCall call = caller();
        call.single(p[0]).single(p[1]).single(p[2]).single(radius);
        call.call_export(replay_, rply::slot::add_camera_zone);
    }
    // One frame of the director. It returns 1 when the director placed the camera itself, from a
    // spot or along the track, and 0 when the chase view is in use.
    uint32_t direct() { return slot(rply::slot::update_camera, {cam_}).v0; }
    // The tests show 0 for a camera spot, 1 for the track camera and 2 for the chase view.
    int mode() { return cells().u8(rply::state::camera_mode); }
    int32_t countdown() { return cells().s32(rply::state::camera_countdown); }
    // Row 3 is the camera's position, row 1 the direction it looks in and row 2 its up vector. The
    // fourth element of each row is left out.
    Vec row(int r) { return {view_[4 * r], view_[4 * r + 1], view_[4 * r + 2]}; }
    static float dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    // Checks unit length for each of the three axis rows and a right angle to the next one. The
    // step modulo 3 covers the pairs 0-1, 1-2 and 2-0, which is all of them.
    void expect_orthonormal() {
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(dot(row(r), row(r)), 1.0f, 1e-5f) << r;
            EXPECT_NEAR(dot(row(r), row((r + 1) % 3)), 0.0f, 1e-5f) << r;
        }
    }
    // Calls the program's own utility routine, so a test compares with the same rounding the
    // director gets instead of with the host's maths library.
    float misc_single(uint32_t slot_number, float x) {
        game::kit::GuestCall c = caller();
        c.single(x);
        return c.call_export(ram.read_u32(rply::neighbour_words::utility), slot_number).f0;
    }

    uint32_t car_ = 0;
    uint32_t cursor_ = 0;
    uint32_t cam_ = 0;
    std::array<float, 16> view_{};
};

TEST_F(ReplayCamera, SpotsAndZonesAreKeptNewestFirstWithTheirArguments) {
    add_spot({1.0f, 2.0f, 3.0f}, 4.0f, {0.0f, 1.0f, 0.0f}, 0.5f);
    add_spot({-5.0f, 6.5f, 7.0f}, 3.0f, {1.0f, 0.0f, 0.0f}, 0.25f);
    add_zone({8.0f, 9.0f, 10.0f}, 1.5f);
    // The list head is the spot added last, and each record links to the one added before it.
    const uint32_t newest = cells().u32(rply::state::spot_list);
    ASSERT_NE(newest, 0u);
    // The record holds position, direction, angle limit and then the radius squared: 3 becomes 9
    // here and 4 becomes 16 in the older spot. Zones are squared as well, 1.5 to 2.25.
    EXPECT_EQ(floats_at(newest, 8), (std::vector<float>{-5.0f, 6.5f, 7.0f, 1.0f, 0.0f, 0.0f, 0.25f, 9.0f}));
    const uint32_t older = ram.read_u32(newest + rply::spot::next);
    EXPECT_EQ(floats_at(older, 8), (std::vector<float>{1.0f, 2.0f, 3.0f, 0.0f, 1.0f, 0.0f, 0.5f, 16.0f}));
    EXPECT_EQ(ram.read_u32(older + rply::spot::next), 0u);
    const uint32_t zone = cells().u32(rply::state::zone_list);
    EXPECT_EQ(floats_at(zone, 4), (std::vector<float>{8.0f, 9.0f, 10.0f, 2.25f}));
    EXPECT_EQ(ram.read_u32(zone + rply::zone::next), 0u);
}

TEST_F(ReplayCamera, TheNewestSpotThatSeesTheCarPlacesTheCamera) {
    load_track_data();
    put_car({10.0f, 0.0f, 0.0f});
    add_spot({10.0f, -20.0f, 0.0f}, 50.0f, {0.0f, 1.0f, 0.0f}, 0.3f); // sees it, 20 away
    add_spot({13.0f, 4.0f, 0.0f}, 50.0f, {-0.6f, -0.8f, 0.0f}, 0.1f); // sees it too, 5 away: added last
    add_spot({10.0f, 2.0f, 0.0f}, 1.0f, {0.0f, -1.0f, 0.0f}, 3.0f);   // too far for its radius
    // Spots are tried newest first, so this one is tested before the others. The car lies straight
    // along -y from it, 1.571 radians from its direction and just over the 1.5 limit, so the
    // search goes on to the older spots.
    add_spot({10.0f, 3.0f, 0.0f}, 50.0f, {1.0f, 0.0f, 0.0f}, 1.5f);   // looks away: a right angle off
    spy_calls().clear();
    EXPECT_EQ(direct(), 1u);
    EXPECT_EQ(mode(), 0);
    EXPECT_EQ(countdown(), 0);
    // The two newer spots are rejected, and the one at (13, 4, 0) is taken before the oldest,
    // which would see the car too.
    EXPECT_EQ(row(3), (Vec{13.0f, 4.0f, 0.0f}));
    // From (13, 4) to the car at (10, 0) is (-3, -4), and divided by its length of 5 that is
    // (-0.6, -0.8).
    EXPECT_NEAR(row(1)[0], -0.6f, 1e-6f);
    EXPECT_NEAR(row(1)[1], -0.8f, 1e-6f);
    expect_orthonormal();
    EXPECT_GT(row(2)[2], 0.99f) << "level: the up row stays up";
    // 5 is the detach range's lower end; the near scale is the zoom curve's there.
    EXPECT_FLOAT_EQ(float_at(cam_ + rply::foreign::camera_detach_dist), 5.0f);
    const std::vector<SpyCall> near = calls_to(camm_tag, camm_slot::set_near_scale);
    ASSERT_EQ(near.size(), 1u);
    // 0.5 + 2 * 5 / 100 is 0.6.
    EXPECT_FLOAT_EQ(near[0].single_word(1), 0.6f);
    EXPECT_EQ(ram.read_u32(car_ + rply::foreign::car_shown_in_own_view), 1u);

    // A spot 50 away: the distance is clamped to the range's upper end.
    cells().set_u32(rply::state::spot_list, 0);
    add_spot({10.0f, -50.0f, 0.0f}, 100.0f, {0.0f, 1.0f, 0.0f}, 0.3f);
    spy_calls().clear();
    EXPECT_EQ(direct(), 1u);
    EXPECT_FLOAT_EQ(float_at(cam_ + rply::foreign::camera_detach_dist), 40.0f);
    // The scale is taken at the clamped distance: 40 gives 1.3, where the real 50 would have given
    // 1.5.
    EXPECT_FLOAT_EQ(calls_to(camm_tag, camm_slot::set_near_scale).at(0).single_word(1), 1.3f);
}

// Car and spot share one point here, so the vector between them is zero and its dot product with
// any direction is 0. The angle is then the acos of 0, and the comparison with the limit is
// strict: a limit equal to it does not see the car.
TEST_F(ReplayCamera, ACarAtASpotIsSeenOnlyWhenTheAngleExceedsAcosOfZero) {
    load_track_data();
    const float right_angle = misc_single(misc_slot::acos, 0.0f);
    EXPECT_EQ(right_angle,
              game::front_end::utility::module.cells(rdram()).f32(game::front_end::utility::state::acos_of_zero));
    for (const auto& [max_angle, seen] : {std::pair{right_angle * 1.001f, true}, std::pair{right_angle, false}}) {
        SCOPED_TRACE(max_angle);
        cells().set_u32(rply::state::spot_list, 0);
        // 5 sideways is too far out for the track camera, so when the spot fails the director
        // falls to the chase view, mode 2, and the two outcomes cannot be confused.
        put_cursor(0.0f, 5.0f);
        add_spot({0.0f, 0.0f, 0.0f}, 1.0f, {0.0f, 1.0f, 0.0f}, max_angle);
        EXPECT_EQ(direct(), seen ? 1u : 0u);
        EXPECT_EQ(mode(), seen ? 0 : 2);
        // Clears the hold that a change of view leaves behind, so that it cannot decide the next
        // case.
        cells().set_s32(rply::state::camera_countdown, 0);
    }
}

TEST_F(ReplayCamera, AZoneOrMissingTrackDataKeepsTheChaseViewAtOnce) {
    // This spot would see the car, 10 away and straight ahead, so both passes also show that the
    // chase view takes precedence over a matching spot.
    add_spot({0.0f, -10.0f, 0.0f}, 50.0f, {0.0f, 1.0f, 0.0f}, 1.0f);
    for (const bool track_data : {false, true}) {
        SCOPED_TRACE(track_data);
        // The zone is added only together with the track data, so each pass has just one reason
        // for the chase view. The car at the origin is about 1.41 from the zone's centre, within
        // its radius of 2.
        if (track_data) {
            load_track_data();
            add_zone({1.0f, 1.0f, 0.0f}, 2.0f);
        }
        // Puts the director in the middle of a track camera hold with 20 frames left. The forced
        // chase view must not wait for them, and it leaves the countdown at 0 instead of starting
        // a new hold.
        cells().set_u8(rply::state::camera_mode, 1);
        cells().set_s32(rply::state::camera_countdown, 20);
        spy_calls().clear();
        EXPECT_EQ(direct(), 0u);
        EXPECT_EQ(mode(), 2);
        EXPECT_EQ(countdown(), 0);
        // The second frame stays in the same mode and must not set the view again, which the
        // single call expected below confirms.
        EXPECT_EQ(direct(), 0u);
        const std::vector<SpyCall> views = calls_to(camm_tag, camm_slot::set_view);
        ASSERT_EQ(views.size(), 1u) << "once, when the mode changes";
        EXPECT_EQ(views[0].word(0), cam_);
        EXPECT_EQ(static_cast<int32_t>(views[0].word(1)), -1);
        EXPECT_TRUE(calls_to(camm_tag, camm_slot::set_view_matrix).empty());
    }
}

TEST_F(ReplayCamera, TheTrackCameraRunsBesideTheCarAndHoldsEachViewForThirtyFrames) {
    load_track_data();
    // Lead, height and rate are read from the loaded module, so the expectations hold for whatever
    // values its data carries.
    const float lead = constant(rply::state::camera_lead);
    const float height = constant(rply::state::camera_height);
    put_car({30.0f, 0.0f, 0.0f});
    put_cursor(30.0f, 1.0f);
    spy_calls().clear();
    EXPECT_EQ(direct(), 1u);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(countdown(), 30);
    // On entry the track distance takes the cursor's 30 at once; only later frames approach it
    // gradually.
    EXPECT_EQ(constant(rply::state::track_distance), 30.0f);
    const std::vector<SpyCall> near = calls_to(camm_tag, camm_slot::set_near_scale);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].single_word(1), 1.0f);
    const std::vector<SpyCall> moves = calls_to(tdta_tag, tdta_slot::update_pos);
    ASSERT_EQ(moves.size(), 2u);
    // The director's own cursor is moved to the track distance and stays there. The lead is
    // applied to a copy, since moving the stored cursor by it would add the lead again on each
    // frame.
    EXPECT_EQ(moves[0].word(0), rply::module.address_of(rply::state::camera_cursor));
    EXPECT_EQ(moves[0].single_word(1), 30.0f) << "from the cleared cursor to the track distance";
    EXPECT_NE(moves[1].word(0), moves[0].word(0)) << "the lead moves a copy";
    EXPECT_EQ(moves[1].single_word(1), lead);
    const SpyCall place = calls_to(tdta_tag, tdta_slot::cursor_to_world).at(0);
    EXPECT_EQ(place.word(1), moves[1].word(0));
    EXPECT_EQ(place.word(3), 0u);
    // The track spy answers height 0, so the z of the camera is the tuned height alone.
    EXPECT_EQ(row(3), (Vec{30.0f + lead, 10.0f, height}));
    // The car at (30, 0, 0) minus the camera at (30 + lead, 10, height).
    const Vec towards{-lead, -10.0f, -height};
    const float length = std::sqrt(dot(towards, towards));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(row(1)[k], towards[k] / length, 1e-6f);
    }
    expect_orthonormal();

    // The car moves on: the track distance follows at the tuned rate.
    put_cursor(34.0f, 3.0f); // sideways past 2: the chase view is wanted, after the hold
    // The expected distance comes from the program's approach routine, called with the target 34,
    // the current 30 and the rate, so it can be compared exactly. The rate is passed as its bits
    // in an integer word, as the third argument after two floats.
    game::kit::GuestCall approach = caller();
    approach.single(34.0f).single(30.0f).word(bits(constant(rply::state::camera_rate)));
    const float expected =
        approach.call_export(ram.read_u32(rply::neighbour_words::utility), misc_slot::approach_by_rate).f0;
    EXPECT_EQ(direct(), 1u);
    EXPECT_EQ(constant(rply::state::track_distance), expected);
    // The two calls to direct above were the first two frames. The limit of 40 in the loop ends
    // the test if the view never changes.
    int frames = 2; // the track camera's frames so far
    while (direct() == 1u) {
        ++frames;
        ASSERT_LT(frames, 40);
    }
    EXPECT_EQ(frames, 30) << "the track camera holds until its countdown runs out";
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(countdown(), 30);
    put_cursor(35.0f, 0.0f);
    // The call that ended the loop above already ran the first chase frame, so counting starts at
    // 1. The cursor is back on the track from here on, yet the chase view still has to last its
    // full 30 frames.
    int chase_frames = 1; // the frame that chose it
    spy_calls().clear();
    while (direct() == 0u) {
        ++chase_frames;
        ASSERT_LT(chase_frames, 40);
    }
    EXPECT_EQ(chase_frames, 30);
    EXPECT_EQ(mode(), 1);
    // Had the old distance been kept, it would have crept towards 35 at the tuned rate. Entering
    // the view again jumps straight to it.
    EXPECT_EQ(constant(rply::state::track_distance), 35.0f) << "entering the track camera takes the car's distance";
    // The near scale is set on entering the track camera: one call in all the frames since the log
    // was cleared.
    EXPECT_EQ(calls_to(camm_tag, camm_slot::set_near_scale).size(), 1u);
}

TEST_F(ReplayCamera, TheTuningMenuBindsRateLeadAndHeight) {
    const uint32_t scratch = alloc(0x100);
    game::kit::fill_guest_bytes(rdram(), scratch, 0x100, 0);
    auto& behave = spy_behaviours();
    // Menu, button and slider lookups all answer the same zeroed scratch record, which gives the
    // module somewhere to write. The checks therefore tell items apart by the order of the calls,
    // not by their addresses.
    for (const uint32_t getter : {ugui_slot::get_menu, ugui_slot::get_button, ugui_slot::get_slider}) {
        behave[{ugui_tag, getter}] = [scratch](uint8_t*, trelic_context* ctx) { ctx->r2 = scratch; };
    }
    behave[{ugui_tag, ugui_slot::alloc_menu}] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 6; };
    const uint32_t strip = alloc(16);
    slot(rply::slot::add_tuning_items, {strip});
    EXPECT_EQ(calls_to(ugui_tag, ugui_slot::alloc_menu).at(0).word(0), strip);
    // The menu is looked up by the number its allocation returned, the 6 from the spy above.
    EXPECT_EQ(calls_to(ugui_tag, ugui_slot::get_menu).at(0).word(0), 6u);
    const SpyCall named = calls_to(ugui_tag, ugui_slot::set_menu_name).at(0);
    EXPECT_EQ(named.word(0), scratch);
    EXPECT_EQ(ram.read_string(named.word(1)), "RPLYCAM");
    EXPECT_EQ(calls_to(ugui_tag, ugui_slot::add_menu).at(0).word(0), strip);
    EXPECT_EQ(calls_to(ugui_tag, ugui_slot::add_menu).at(0).word(1), scratch);
    const std::vector<SpyCall> values = calls_to(ugui_tag, ugui_slot::set_slider_value);
    ASSERT_EQ(values.size(), 3u);
    // Word 4 of each call is the address of the director's own variable, so the slider is bound to
    // the value the camera code reads and not to a copy. The rows follow the order in which the
    // sliders are added, and the names checked below follow the same order.
    const struct {
        uint32_t variable;
        float minimum;
        float maximum;
    } expected[] = {{rply::state::camera_rate, 0.0f, 100.0f},
                    {rply::state::camera_lead, -50.0f, 50.0f},
                    {rply::state::camera_height, -50.0f, 50.0f}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(values[k].single_word(1), expected[k].minimum) << k;
        EXPECT_EQ(values[k].single_word(2), expected[k].maximum) << k;
        EXPECT_EQ(values[k].word(4), rply::module.address_of(expected[k].variable)) << k;
    }
    const std::vector<SpyCall> names = calls_to(ugui_tag, ugui_slot::set_slider_name);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(ram.read_string(names[0].word(1)), "TRK RATE");
    EXPECT_EQ(ram.read_string(names[1].word(1)), "LEAD");
    EXPECT_EQ(ram.read_string(names[2].word(1)), "HEIGHT");
}

} // namespace replay_camera_test
