// volt on the engine world: the entry (its table, the car module, an empty list over the
// image's odd word) at two load addresses; the point-in-volumes test against a plain
// reference over seeded points, points on faces, edges and spheres, and chained boxes;
// the trackers' answers from the screen's views, the views' camera points and the cars'
// display objects (spies), each worked out once a frame and again after the reset, and
// indices without an answer byte answered outside with nothing written.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "engine_world.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/volume_list_asset.h"
#include "game/tracks/volume_tests.h"
#include "synthetic_rom/track_files.h"

namespace engine_test {
namespace volume_tests_test {
namespace {

namespace volt = game::tracks::volume_tests;
namespace scrn = game::front_end::screen_layout;
namespace sr = synthetic_rom;

// volt is the module under test. The other three tags name the modules whose answers the fixture
// replaces with spies.
constexpr uint32_t volt_tag = four_cc("volt");
constexpr uint32_t cara_tag = four_cc("cara");
constexpr uint32_t scrn_tag = four_cc("scrn");
constexpr uint32_t dobj_tag = four_cc("DOBJ");

/// An axis-aligned box as six planes (inside where n . p + d <= 0), in a sphere around it.
sr::track::Volume box(sr::track::Vec3 lo, sr::track::Vec3 hi) {
    sr::track::Volume v;
    // Each face gives a normal pointing out of the box and a d that makes the sum zero on the
    // face. For hi.x = 8 the first plane reads x - 8 <= 0, and for lo.x = 4 the second reads -x +
    // 4 <= 0.
    v.planes = {{{1, 0, 0}, {}, -hi.x}, {{-1, 0, 0}, {}, lo.x}, {{0, 1, 0}, {}, -hi.y},
                {{0, -1, 0}, {}, lo.y}, {{0, 0, 1}, {}, -hi.z}, {{0, 0, -1}, {}, lo.z}};
    v.centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    const float dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    // Half the diagonal reaches the corners, and the extra 0.5 keeps them clear of the sphere's
    // surface, so for a plain box the planes alone decide. A cube of side 4 gets about 3.46 + 0.5
    // = 3.96.
    v.radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2 + 0.5f;
    return v;
}

/// Three boxes chained along x, sharing faces; a sphere without planes; a slab whose
/// sphere cuts it (its corners lie outside the sphere); a volume whose tiny x term is lost
/// in the float sum in the console's order.
std::vector<sr::track::Volume> chained_volumes() {
    // The middle box is narrower in y and z (1 to 3 against 0 to 4), so a point between x = 4 and
    // x = 8 can be level with its neighbours and still be outside.
    std::vector<sr::track::Volume> v = {box({0, 0, 0}, {4, 4, 4}), box({4, 1, 1}, {8, 3, 3}),
                                        box({8, 0, 0}, {12, 4, 4})};
    // With no planes added, the sphere test is the whole test for this volume.
    sr::track::Volume sphere;
    sphere.centre = {20, 2, 2};
    sphere.radius = 3;
    v.push_back(sphere);
    sr::track::Volume slab = box({-10, -10, 10}, {10, 10, 11});
    // This replaces the sphere box() worked out, of radius about 14.65, with one of radius 5. A
    // corner region such as (10, 10, 10.5) then meets the planes but is about 14.1 from the
    // centre, so it is outside.
    slab.centre = {0, 0, 10.5f};
    slab.radius = 5;
    v.push_back(slab);
    return v;
}

/// The volumes as a plain reference reads them: the same float sums in the same order.
bool reference_inside(const std::vector<sr::track::Volume>& volumes, sr::track::Vec3 p) {
    for (const auto& v : volumes) {
        const float dx = p.x - v.centre.x, dy = p.y - v.centre.y, dz = p.z - v.centre.z;
        // The comparison is strict, so a point exactly on the sphere goes on to the planes: (23,
        // 2, 2) against centre (20, 2, 2) and radius 3 compares 9 < 9. Keep the brackets, since
        // float rounding depends on the order of the sums.
        if (v.radius * v.radius < (dy * dy + dx * dx) + dz * dz) {
            continue;
        }
        // Starting from true lets a volume without planes hold every point its sphere admits. A
        // plane sum of exactly zero counts as inside, so faces belong to their volume.
        bool in = true;
        for (const auto& pl : v.planes) {
            in = in && ((pl.normal.y * p.y + pl.normal.x * p.x) + pl.normal.z * p.z) + pl.d <= 0.0f;
        }
        // One volume that holds the point is enough. Falling out of the loop gives false, which is
        // also the answer for an empty list.
        if (in) {
            return true;
        }
    }
    return false;
}

// The spies set up here read views_, cars_ and object_positions_ when they are called, so a test
// may fill these after SetUp() and before its first query. The call helpers go through module_,
// which must be fetched again after each new load.
class VolumeTests : public EngineWorld {
protected:
    VolumeTests() : EngineWorld({cara_tag, scrn_tag, dobj_tag}) {}

    void SetUp() override {
        // Volume 0 is the chain most tests use. Volume 1 is a unit cube, which gives a second
        // tracker different answers for the same point. A test that changes these files later has
        // to set assets_ again and call reinstall().
        volumes_ = {module_test::ModuleSlot(sr::track::volume_file(
                        {{sr::track::volumes_tag, sr::track::volumes_chunk(chained_volumes()), false}})),
                    module_test::ModuleSlot(sr::track::volume_file(
                        {{sr::track::volumes_tag, sr::track::volumes_chunk({box({0, 0, 0}, {1, 1, 1})}), false}}))};
        assets_ = {{four_cc("QZVL"), volumes_}};
        EngineWorld::SetUp();
        // The test writes the screen and display object words itself. The car module's word is
        // left alone, because the entry fills that one, as the first test checks.
        ram.write_u32(volt::module_words::screen, acquire(scrn_tag));
        ram.write_u32(volt::module_words::display_objects, acquire(dobj_tag));
        auto& b = spy_behaviours();
        b[{scrn_tag, scrn::slot::get_cameras}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t out = game::kit::Arguments(rdram, ctx).word(0);
            // At most four view addresses are written, but the value returned is the full number
            // of views.
            for (size_t k = 0; k < views_.size() && k < 4; ++k) {
                game::kit::guest_word(rdram, out + 4 * static_cast<uint32_t>(k)) = views_[k];
            }
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(views_.size()));
        };
        b[{cara_tag, game::car::car::slot::list_cars}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t out = game::kit::Arguments(rdram, ctx).word(0);
            // There is no cap here: every car in cars_ is written, so the caller's buffer must
            // have room for them all. The tests go up to eight.
            for (size_t k = 0; k < cars_.size(); ++k) {
                game::kit::guest_word(rdram, out + 4 * static_cast<uint32_t>(k)) = cars_[k];
            }
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(cars_.size()));
        };
        b[{dobj_tag, game::engine::display_objects::slot::get_joint_matrix}] = [this](uint8_t* rdram,
                                                                                      trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // Argument 0 is the display object and argument 2 the address the matrix goes to. at()
            // throws for an object that car() did not register, so a wrong object cannot pass for
            // one at the origin.
            const sr::track::Vec3 p = object_positions_.at(args.word(0));
            // Indices 0, 5, 10 and 15 are the diagonal, so this writes an identity matrix.
            for (uint32_t k = 0; k < 16; ++k) {
                game::kit::guest_put_f32(rdram, args.word(2) + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
            }
            // Offsets 0x30 to 0x38 are elements 12 to 14, the row that carries the position. They
            // are written after the identity, which would otherwise set them back to zero.
            game::kit::guest_put_f32(rdram, args.word(2) + 0x30, p.x);
            game::kit::guest_put_f32(rdram, args.word(2) + 0x34, p.y);
            game::kit::guest_put_f32(rdram, args.word(2) + 0x38, p.z);
        };
        module_ = acquire(volt_tag);
        // A fatal failure in SetUp() keeps the test body from running, so no test calls through a
        // null table.
        ASSERT_NE(module_, 0u);
    }

    // The address is worked out at each call, so this can still be used after the module has been
    // loaded elsewhere.
    uint32_t cell(uint32_t offset) { return ram.read_u32(volt::module.address_of(offset)); }
    uint32_t add_volume(uint32_t id) { return call_slot(module_, volt::slot::add_volume, {id}).v0; }
    int32_t query(uint32_t t, uint32_t kind, uint32_t index) {
        return static_cast<int32_t>(call_slot(module_, volt::slot::query, {t, kind, index}).v0);
    }
    void reset_all() { call_slot(module_, volt::slot::reset_all); }
    // The bytes are read straight from guest memory without a query, so looking at them does not
    // cause an answer to be worked out.
    std::vector<uint8_t> answers(uint32_t t) {
        std::vector<uint8_t> out;
        for (uint32_t k = 0; k < volt::tracker::answer_bytes; ++k) {
            out.push_back(ram.read_u8(t + volt::tracker::answers + k));
        }
        return out;
    }
    // This calls the function by its address in the image and not through the export table. point_
    // must be allocated first; its 12 bytes are reused for each point.
    bool point_in(uint32_t list, sr::track::Vec3 p) {
        put_floats(point_, {p.x, p.y, p.z});
        return caller().word(list).word(point_).call(volt::module.address_of(volt::volt_pointInVolumes_offset)).v0 != 0;
    }
    /// A view record with its eye and camera point.
    uint32_t view(sr::track::Vec3 eye, sr::track::Vec3 camera_point) {
        // Mind the names: `eye` goes to view_position, which answers the view_eye kind, while
        // `camera_point` goes to eye_position, which answers view_point.
        const uint32_t v = alloc(0x1E8);
        put_floats(v + game::car::camera::record::view_position, {eye.x, eye.y, eye.z});
        put_floats(v + game::car::camera::record::eye_position, {camera_point.x, camera_point.y, camera_point.z});
        return v;
    }
    /// A car record whose display object stands at `p`.
    uint32_t car(sr::track::Vec3 p) {
        const uint32_t c = alloc(0x10);
        // Objects are numbered from 40 in the order the cars are made, so the eighth car has 47.
        // The map's size keeps the numbers distinct as long as nothing is removed from it.
        const uint32_t object = 40 + static_cast<uint32_t>(object_positions_.size());
        ram.write_u32(c + game::car::car::car_record::display_object, object);
        object_positions_[object] = p;
        return c;
    }

    std::vector<module_test::ModuleSlot> volumes_;
    std::vector<uint32_t> views_;
    std::vector<uint32_t> cars_;
    std::map<uint32_t, sr::track::Vec3> object_positions_;
    uint32_t module_ = 0;
    uint32_t point_ = 0;
};

TEST_F(VolumeTests, TheEntryFillsFourSlotsTakesTheCarModuleAndStartsWithNoTrackerAtEachLoad) {
    std::vector<uint32_t> addresses;
    for (int load = 0; load < 2; ++load) {
        if (load == 1) {
            // A tracker is added before the release so that the empty list checked after the
            // second load cannot be a leftover of an untouched first one.
            add_volume(0);
            release(volt_tag);
            acquire(four_cc("QZVL")); // the next load lands elsewhere
            module_ = acquire(volt_tag);
        }
        addresses.push_back(module_);
        for (uint32_t s = 0; s < volt::slot::count; ++s) {
            // Each table entry must be the export's offset moved to where this load put the image,
            // so a table left from the other address would fail.
            EXPECT_EQ(ram.read_u32(module_ + 4 * s), image_of(volt_tag, module_) + volt::exports[s]) << s;
        }
        EXPECT_EQ(cell(volt::state::trackers), 0u); // the image holds 0x0BADF594 there
        EXPECT_EQ(cell(volt::state::car_module), get(cara_tag));
        EXPECT_NE(cell(volt::state::car_module), 0u);
    }
    // The image still holds a nonzero word, so the zero read above was written when the module was
    // loaded.
    EXPECT_EQ(image_word(volt_tag, volt::state::trackers), 0x0BADF594u);
    EXPECT_NE(addresses[0], addresses[1]);
}

TEST_F(VolumeTests, NewTrackersGoFirstInTheListOverTheirVolumeListWithEveryAnswerUnknown) {
    const uint32_t first = add_volume(0);
    const uint32_t second = add_volume(1);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // The newest tracker is the head: the list runs second, first, 0.
    EXPECT_EQ(cell(volt::state::trackers), second);
    EXPECT_EQ(ram.read_u32(second + volt::tracker::next), first);
    EXPECT_EQ(ram.read_u32(first + volt::tracker::next), 0u);
    EXPECT_EQ(ram.read_u32(first + volt::tracker::volume_list), call(qzAssetGet, {four_cc("QZVL"), 0}));
    EXPECT_EQ(ram.read_u32(second + volt::tracker::volume_list), call(qzAssetGet, {four_cc("QZVL"), 1}));
    EXPECT_EQ(answers(first), std::vector<uint8_t>(16, 0xFF));
}

TEST_F(VolumeTests, PointInVolumesAgreesWithTheReferenceOnSeededFaceEdgeAndSpherePoints) {
    const std::vector<sr::track::Volume> volumes = chained_volumes();
    const uint32_t list = ram.read_u32(add_volume(0) + volt::tracker::volume_list);
    point_ = alloc(12);
    std::vector<sr::track::Vec3> points;
    // The seed repeats the generator's values on each run, but the distributions may differ
    // between standard libraries, which is why a failure prints its point.
    std::mt19937 random(79);
    // x spans the chain (0 to 12) and the sphere (17 to 23) with a margin. z stops at 6, below the
    // slab at 10, so the slab is reached by the listed points alone.
    std::uniform_real_distribution<float> x(-2.0f, 24.0f), yz(-2.0f, 6.0f);
    for (int k = 0; k < 300; ++k) {
        // The braces fix the order of the three draws from left to right; plain function arguments
        // would not.
        points.push_back({x(random), yz(random), yz(random)});
    }
    // Faces, edges and corners of the chained boxes on the grid of their planes, the
    // sphere's surface, and the slab's corners (outside its sphere).
    std::uniform_int_distribution<int> gx(-1, 13), gyz(-1, 5);
    for (int k = 0; k < 300; ++k) {
        points.push_back(
            {static_cast<float>(gx(random)), static_cast<float>(gyz(random)), static_cast<float>(gyz(random))});
    }
    points.insert(points.end(), {{23, 2, 2},
                                 {20, 5, 2},
                                 {20, 2, -1},
                                 {23.0001f, 2, 2},
                                 {10, 10, 10.5f},
                                 {0, 0, 10},
                                 {0, 0, 11},
                                 {0, 0, 11.0001f},
                                 {4, 1, 1},
                                 {4, 0.999f, 1}});
    int inside = 0, on_boundary_inside = 0;
    for (const sr::track::Vec3 p : points) {
        const bool expected = reference_inside(volumes, p);
        // The first disagreement ends the test, since the point printed is enough to trace it.
        ASSERT_EQ(point_in(list, p), expected) << p.x << " " << p.y << " " << p.z;
        inside += expected ? 1 : 0;
        on_boundary_inside += expected && (p.x == 0 || p.x == 4 || p.x == 8 || p.x == 12) ? 1 : 0;
    }
    // The sample reaches both answers and the shared faces.
    EXPECT_GT(inside, 50);
    // There are 300 + 300 + 10 = 610 points, so between 51 and 559 of them must be inside.
    // Changing the ranges or the volumes can break this even when the module is right.
    EXPECT_LT(inside, static_cast<int>(points.size()) - 50);
    EXPECT_GT(on_boundary_inside, 10);
}

TEST_F(VolumeTests, PointInVolumesKeepsTheRulesAtTheirBoundaries) {
    const uint32_t list = ram.read_u32(add_volume(0) + volt::tracker::volume_list);
    point_ = alloc(12);
    struct Case {
        const char* what;
        sr::track::Vec3 p;
        bool inside;
    };
    // The answers are written out by hand, so a mistake shared by the module and the reference
    // would still show. For example (6, 0.5, 2) fails the second box's -y + 1 <= 0 with 0.5, and
    // (8, 0, 10.5) is 8 from the centre of a sphere of radius 5.
    for (const Case& c : std::vector<Case>{
             {"on a face", {4, 2, 2}, true},
             {"on an edge of the first box", {0, 0, 2}, true},
             {"just past a face", {-0.001f, 2, 2}, false},
             {"the second box's narrow part, off its face", {6, 0.5f, 2}, false},
             {"on the sphere without planes", {20, 2, 5}, true},
             {"just past the sphere", {20, 2, 5.001f}, false},
             {"in the slab but past its sphere", {8, 0, 10.5f}, false},
             {"in the slab and its sphere", {3, 0, 10.5f}, true},
         }) {
        EXPECT_EQ(point_in(list, c.p), c.inside) << c.what;
    }
}

TEST_F(VolumeTests, PlaneSumsRunInTheConsolesOrderInFloats) {
    // ny y + nx x first: the tiny nx x is lost in 1.0, so the sum with d is below 0,
    // where exact arithmetic puts the point outside.
    sr::track::Volume v;
    // Floats just above 1 are about 1.2e-7 apart, so 1 + 1e-8 rounds to 1. Taking off z leaves 0,
    // and adding d gives -0.5e-8, inside. Adding y and z first would keep the 1e-8 and give
    // +0.5e-8, outside.
    v.planes = {{{1.0e-8f, 1.0f, -1.0f}, {}, -0.5e-8f}};
    // The sphere is centred on the tested point, so only the plane can decide.
    v.centre = {1, 1, 1};
    v.radius = 2;
    volumes_[1] = module_test::ModuleSlot(
        sr::track::volume_file({{sr::track::volumes_tag, sr::track::volumes_chunk({v}), false}}));
    assets_ = {{four_cc("QZVL"), volumes_}};
    reinstall();
    // The world has been installed anew with the changed file, so the table is fetched again
    // before add_volume(1) calls through it.
    module_ = acquire(volt_tag);
    const uint32_t list = ram.read_u32(add_volume(1) + volt::tracker::volume_list);
    point_ = alloc(12);
    // The same sum in doubles keeps the small term and comes out near +0.5e-8, which proves that
    // the inside answer below depends on float rounding.
    EXPECT_GT(1.0e-8 * 1.0 + 1.0 * 1.0 - 1.0 * 1.0 - 0.5e-8, 0.0);
    EXPECT_TRUE(point_in(list, {1, 1, 1}));
}

TEST_F(VolumeTests, AnAbsentVolumeListOrAnEmptyOneHoldsNoPoint) {
    point_ = alloc(12);
    // (1, 1, 1) lies in the first box of the chain and on a corner of the unit cube, so a false
    // here comes from the list and not from the point.
    EXPECT_FALSE(point_in(0, {1, 1, 1}));
    const uint32_t empty = alloc(8);
    ram.write_u32(empty, 0);
    ram.write_u32(empty + 4, 0);
    EXPECT_FALSE(point_in(empty, {1, 1, 1}));
}

TEST_F(VolumeTests, ViewAnswersAreWorkedOutOnceAFrameAndAgainAfterTheReset) {
    // The two views are opposites: view 0 has its eye inside and its camera point outside, view 1
    // the reverse, in the middle box. Mixing up the kinds or the indices would change an answer.
    views_ = {view({2, 2, 2}, {50, 50, 50}), view({50, 50, 50}, {6, 2, 2})};
    const uint32_t t = add_volume(0);
    EXPECT_EQ(query(t, volt::kind::view_eye, 0), 1);
    EXPECT_EQ(query(t, volt::kind::view_eye, 0), 1);
    EXPECT_EQ(calls_to(scrn_tag, scrn::slot::get_cameras).size(), 1u);
    EXPECT_EQ(query(t, volt::kind::view_eye, 1), 0);
    EXPECT_EQ(query(t, volt::kind::view_point, 0), 0);
    EXPECT_EQ(query(t, volt::kind::view_point, 1), 1);
    // Only two views: index 2 is outside, and so kept for the frame.
    EXPECT_EQ(query(t, volt::kind::view_eye, 2), 0);
    // Five different questions make five camera calls; the repeated one made none. Answers are
    // kept per kind and index, not per tracker as a whole.
    EXPECT_EQ(calls_to(scrn_tag, scrn::slot::get_cameras).size(), 5u);
    // Bytes 0 to 3 are the view eyes, 4 to 7 the camera points and 8 to 15 the cars. Byte 2 holds
    // 0 because a missing view is remembered as outside, while 0xFF still means not asked.
    EXPECT_EQ(answers(t),
              (std::vector<uint8_t>{1, 0, 0, 0xFF, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // The views move; the answers stand until the reset.
    put_floats(views_[0] + game::car::camera::record::view_position, {50, 50, 50});
    EXPECT_EQ(query(t, volt::kind::view_eye, 0), 1);
    reset_all();
    EXPECT_EQ(answers(t), std::vector<uint8_t>(16, 0xFF));
    EXPECT_EQ(query(t, volt::kind::view_eye, 0), 0);
    // The sixth call shows that the reset made the module read the moved view again.
    EXPECT_EQ(calls_to(scrn_tag, scrn::slot::get_cameras).size(), 6u);
}

TEST_F(VolumeTests, CarAnswersComeFromTheCarsDisplayObjectsForAllEightCars) {
    for (int k = 0; k < 8; ++k) {
        // Even cars stand in the third box and odd ones beyond the sphere, which ends at x = 23,
        // so the answers alternate and a shifted index would show.
        cars_.push_back(car(k % 2 == 0 ? sr::track::Vec3{10, 2, 2} : sr::track::Vec3{30, 2, 2}));
    }
    const uint32_t t = add_volume(0);
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(query(t, volt::kind::car, k), k % 2 == 0 ? 1 : 0) << k;
    }
    const auto matrices = calls_to(dobj_tag, game::engine::display_objects::slot::get_joint_matrix);
    ASSERT_EQ(matrices.size(), 8u);
    // Car 7 was the eighth made, so its object is 40 + 7 = 47. The position is asked for joint 0.
    EXPECT_EQ(matrices[7].word(0), 47u);
    EXPECT_EQ(matrices[7].word(1), 0u);
    EXPECT_EQ(calls_to(cara_tag, game::car::car::slot::list_cars).size(), 8u);
    EXPECT_EQ(answers(t),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST_F(VolumeTests, ResetClearsEveryTrackerInTheList) {
    views_ = {view({2, 2, 2}, {2, 2, 2})};
    const uint32_t a = add_volume(0);
    const uint32_t b = add_volume(1);
    // The point (2, 2, 2) is inside volume 0 but outside the unit cube, so the two trackers hold a
    // 1 and a 0 in different bytes before the reset. Tracker a sits behind b, so clearing it means
    // following the list.
    query(a, volt::kind::view_eye, 0);
    query(b, volt::kind::view_point, 0);
    reset_all();
    EXPECT_EQ(answers(a), std::vector<uint8_t>(16, 0xFF));
    EXPECT_EQ(answers(b), std::vector<uint8_t>(16, 0xFF));
}

TEST_F(VolumeTests, QueriesWithoutAnAnswerByteAnswerOutsideAndTouchNothing) {
    // Every view stands inside, so a refused view index that was answered from a real view would
    // give 1 and not 0.
    views_ = {view({2, 2, 2}, {2, 2, 2}), view({2, 2, 2}, {2, 2, 2}), view({2, 2, 2}, {2, 2, 2}),
              view({2, 2, 2}, {2, 2, 2})};
    const uint32_t t = add_volume(0);
    const uint32_t next = ram.read_u32(t + volt::tracker::next);
    struct Case {
        const char* what;
        uint32_t tracker, kind, index;
    };
    // Without a range check these would land on other data: camera point 4 is byte 4 + 4 = 8,
    // which belongs to car 0; car -1 is byte 7, a camera point; car 8 is byte 16, one past the
    // end.
    for (const Case& c : std::vector<Case>{{"a null tracker", 0, 0, 0},
                                           {"kind 3", t, 3, 0},
                                           {"a negative view", t, volt::kind::view_eye, 0xFFFFFFFFu},
                                           {"view 4", t, volt::kind::view_point, 4},
                                           {"car 8", t, volt::kind::car, 8},
                                           {"car -1", t, volt::kind::car, 0xFFFFFFFFu}}) {
        EXPECT_EQ(query(c.tracker, c.kind, c.index), 0) << c.what;
    }
    // No module was asked at all, so the refusal comes before any work and not from a failed
    // lookup.
    EXPECT_TRUE(calls_to(scrn_tag).empty());
    EXPECT_TRUE(calls_to(cara_tag, game::car::car::slot::list_cars).empty());
    EXPECT_EQ(answers(t), std::vector<uint8_t>(16, 0xFF));
    EXPECT_EQ(ram.read_u32(t + volt::tracker::next), next);
    // Index 3 is the last valid view, which pins the limit from the other side.
    EXPECT_EQ(query(t, volt::kind::view_eye, 3), 1);
}

} // namespace
} // namespace volume_tests_test
} // namespace engine_test
