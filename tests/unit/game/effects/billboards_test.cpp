// BILL: the pool sized by engine parameter 13 (the heap as before after an unload, an
// empty pool when its blocks cannot be had), allocation defaults and reuse of the lowest
// free record, the property keys (radius rules, colour bytes, the key stop), the sphere
// and segment queries with the point case, the frame reset and the callbacks filed and
// taken out again, the view pass (distance before view volume, the turn by kind, the
// terrain's queue) and the draw (alpha 0, quad-shown 0, texture coordinates turned and
// mirrored, vertices reused by a second channel in the same frame).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "billboard_world.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/texture_sequences.h"

namespace engine_test {
namespace billboards_test {
namespace {

namespace cb = game::engine::callback_lists::slot;
namespace ch = game::engine::view_channels::slot;
namespace dg = game::engine::frame_vertices::slot;
namespace st = game::engine::render_state::slot;
namespace ts = game::engine::texture_sequences::slot;
namespace terr = game::engine::terrain::slot;
namespace field = bill::billboard;

// Both values are exact in binary floating point, so the tests can compare a stored distance with
// EXPECT_EQ and rebuild the draw's angle without a rounding error of their own.
constexpr float default_distance = 1234.5f; // the synthetic image's constant at 0x1FF4
constexpr float rotation_factor = 0.0625f;  // and at 0x1FB0

// Typed calls for the two queries on top of the loaded module. The world's SetUp loads BILL with
// parameter 13 unset, which gives a pool of 100, so in the tests below 99 is the last valid index
// and 100 the first outside the pool.
class Billboards : public BillboardWorld {
protected:
    /// qzBillQuerySphere: its hits, from the list it hands out through `out`.
    std::vector<uint32_t> query_sphere(float x, float y, float z, float radius, uint32_t mask, uint32_t out) {
        // The order of the chained calls is the order of the guest arguments: four floats, the
        // mask, then the address that receives the list. The function's own result is only the
        // count.
        const uint32_t count = caller()
                                   .single(x)
                                   .single(y)
                                   .single(z)
                                   .single(radius)
                                   .word(mask)
                                   .word(out)
                                   .call_export(bill_, bill::slot::query_sphere)
                                   .v0;
        std::vector<uint32_t> hits;
        // The list is the module's own block, which the next query fills again, so the hits are
        // copied out at once. The word at `out` is read with no hit too, so `out` must be a valid
        // guest address.
        const uint32_t list = ram.read_u32(out);
        for (uint32_t k = 0; k < count; ++k) {
            hits.push_back(ram.read_u32(list + 4 * k));
        }
        return hits;
    }
    /// qzBillCastSegment from p[0..2] to p[3..5], its three pointers written at outs.
    uint32_t cast(std::array<float, 6> p, uint32_t mask, uint32_t outs) {
        game::kit::GuestCall call = caller();
        for (const float v : p) {
            call.single(v);
        }
        // The three words from `outs` on receive the addresses of the index list, the hit
        // parameters and the normals, in this order. The caller must give 12 bytes.
        call.word(mask).word(outs).word(outs + 4).word(outs + 8);
        return call.call_export(bill_, bill::slot::cast_segment).v0;
    }
};

TEST_F(Billboards, ThePoolSizeComesFromParameter13AndTheHeapIsAsBeforeAfterTheUnload) {
    // SetUp has already loaded BILL. It has to go first, because the pool size is taken when the
    // module loads and because the free total must be measured without its blocks.
    release(bill::tag);
    bill_ = 0;
    // More records than the heap holds: the record block fails, the smaller ones do not.
    const auto too_many = static_cast<int32_t>(free_total() / bill::billboard::bytes + 1);
    // Unset and 0 both give the default of 100, and a negative size gives an empty pool. With 1000
    // bytes free and records of 100, too_many would be 11, and 1100 bytes cannot be had. For
    // 0x7FFFFFF0 the size in bytes no longer fits 32 bits, so a wrapped product must not pass for
    // a small block.
    const struct {
        std::optional<int32_t> parameter;
        int32_t size;
    } cases[] = {{std::nullopt, 100}, {0, 100}, {5, 5}, {-3, 0}, {too_many, 0}, {0x7FFFFFF0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("parameter " + (c.parameter ? std::to_string(*c.parameter) : std::string("unset")));
        // Set before free_before is read, so that the four bytes this call may allocate cannot
        // count as something BILL left behind.
        set_pool_parameter(c.parameter);
        const uint32_t free_before = free_total();
        bill_ = acquire(bill::tag);
        ASSERT_NE(bill_, 0u);
        EXPECT_EQ(pool_size(), c.size);
        uint32_t taken = 0;
        // The bound lies above the largest expected pool. Without it an alloc that never answered
        // no_billboard would hang the test instead of failing it.
        while (taken <= 200 && bb(bill::slot::alloc) != bill::no_billboard) {
            ++taken;
        }
        EXPECT_EQ(taken, static_cast<uint32_t>(c.size));
        if (c.size == 0) {
            // An empty pool (a negative size, or blocks the heap cannot give) holds no block.
            EXPECT_EQ(bill_cells().u32(bill::state::records), 0u);
            EXPECT_EQ(bill_cells().u32(bill::state::index_list), 0u);
        }
        release(bill::tag);
        bill_ = 0;
        // Holds for the failed pools too: when the record block cannot be had, the smaller blocks
        // that could be must have been given back.
        EXPECT_EQ(free_total(), free_before);
    }
}

TEST_F(Billboards, AFreedRecordIsTheNextTakenWithEveryDefaultAgain) {
    // Records 0 to 4 are taken so that the one freed later has used neighbours on both sides. The
    // next alloc must then pick 3, the lowest free index, and not go on at 5.
    for (uint32_t i = 0; i < 5; ++i) {
        ASSERT_EQ(bb(bill::slot::alloc), i);
    }
    // The record object stands for a place in guest memory and is no copy, so the same `b` shows
    // the record's contents after the free and after the second allocation.
    GuestRecord b = billboard(3);
    // Two places outside the defaults are marked. They tell an allocation that sets its fields one
    // by one from one that clears the whole record.
    b.set_u8(0x07, 0xAB);
    b.set_u16(0x2E, 0xCDEF);
    // Each value differs from its default, so a field the allocation forgot to set again would
    // show up below.
    game::kit::GuestCall call = keys(3);
    call.word(bill::key::kind).word(3).word(bill::key::quad_shown).word(0).word(bill::key::centred).word(1);
    call.word(bill::key::mirror_s).word(1).word(bill::key::mirror_t).word(1).word(bill::key::sequence).word(7);
    call.word(bill::key::texture).word(2).word(bill::key::rotation).double_precision(0.5);
    call.word(bill::key::scale).double_precision(2.0).double_precision(3.0).double_precision(4.0);
    call.word(bill::key::distance).double_precision(9.0).word(bill::key::colour);
    call.double_precision(0.0).double_precision(0.0).double_precision(0.0).double_precision(0.5);
    call.word(bill::key::mask).word(0xF0F0F0F0u);
    send(call);
    // The vertex mark and the two hooks are written straight into the record. The hook addresses
    // are never called here, as nothing is drawn in this test.
    b.set_u16(field::vertex_mark, 9);
    b.set_u32(field::before_draw, 0x80001000u);
    b.set_u32(field::after_draw, 0x80002000u);
    const uint32_t moved = alloc(64);
    // A quarter turn about z with the position (5, 6, 7) in the last row, so both the turn and the
    // place must return to the identity.
    put_floats(moved, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    bb(bill::slot::set_matrix, {3, moved});

    bb(bill::slot::free, {3});
    EXPECT_EQ(b.u8(field::in_use), 0);
    EXPECT_EQ(b.u8(field::active), 0);
    EXPECT_EQ(b.u16(field::texture), 2u) << "the rest stays until the next allocation";
    // A second free and frees at -1 and 100, both outside the pool, must change nothing: the
    // allocations after them still give 3 and then 5.
    bb(bill::slot::free, {3});
    bb(bill::slot::free, {static_cast<uint32_t>(-1)});
    bb(bill::slot::free, {100});
    ASSERT_EQ(bb(bill::slot::alloc), 3u);
    EXPECT_EQ(b.u8(field::kind), 2);
    EXPECT_EQ(b.u8(field::in_use), 1);
    EXPECT_EQ(b.u8(field::quad_shown), 1);
    EXPECT_EQ(b.u8(field::active), 1);
    EXPECT_EQ(b.u8(field::centred), 0);
    EXPECT_EQ(b.u8(field::mirror_s), 0);
    EXPECT_EQ(b.u8(field::mirror_t), 0);
    EXPECT_EQ(b.u16(field::sequence), 255u);
    EXPECT_EQ(b.u16(field::texture), 0xFFFu);
    // With all scales 1 the quad reaches 1 to each side and 2 up from its position, so its
    // farthest corner is sqrt(1 + 4) away.
    EXPECT_FLOAT_EQ(b.f32(field::radius), std::sqrt(5.0f));
    EXPECT_EQ(b.f32(field::rotation), 0.0f);
    EXPECT_EQ(floats_at(b.field_address(field::scale), 3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(b.f32(field::distance), default_distance);
    EXPECT_EQ(b.u32(field::colour), 0xFFFFFFFFu);
    EXPECT_EQ(b.u32(field::mask), 0u);
    // A mark other than 0 means the quad's vertices are already in this frame's buffer. Were the
    // old 9 kept, the new billboard's first draw would select the four vertices from index 8 on
    // instead of writing its own.
    EXPECT_EQ(b.u16(field::vertex_mark), 0u);
    EXPECT_EQ(floats_at(b.field_address(field::frame), 16),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // The hooks must go as well, or the next user of the record would have the previous user's
    // functions called around its draw.
    EXPECT_EQ(b.u32(field::before_draw), 0u);
    EXPECT_EQ(b.u32(field::after_draw), 0u);
    EXPECT_EQ(b.u8(0x07), 0xAB) << "left as it was";
    EXPECT_EQ(b.u16(0x2E), 0xCDEFu);
    EXPECT_EQ(bb(bill::slot::alloc), 5u);
}

TEST_F(Billboards, KeysSetTheRecordTheRadiusFollowsCentringAndScalesAndAnUnknownKeyStops) {
    const uint32_t i = bb(bill::slot::alloc);
    {
        game::kit::GuestCall call = keys(static_cast<int32_t>(i));
        call.word(bill::key::scale).double_precision(2.0).double_precision(1.0).double_precision(3.0);
        send(call);
    }
    // Scales 2 along x and 3 along z put the far corners 2 to the side and 6 up, so the radius is
    // sqrt(4 + 36). The y scale has no part in it, since the quad is flat along y.
    EXPECT_FLOAT_EQ(billboard(i).f32(field::radius), std::sqrt(40.0f)) << "rising from its position: twice z";
    {
        game::kit::GuestCall call = keys(static_cast<int32_t>(i));
        call.word(bill::key::centred).word(1);
        send(call);
    }
    // Centred, the quad reaches only 3 up and 3 down, which gives sqrt(4 + 9). The centring key
    // alone must bring the radius up to date, without the scale being sent again.
    EXPECT_FLOAT_EQ(billboard(i).f32(field::radius), std::sqrt(13.0f));
    const uint32_t moved = alloc(64);
    put_floats(moved, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 50, 60, 70, 1});
    bb(bill::slot::set_matrix, {i, moved});
    EXPECT_FLOAT_EQ(billboard(i).f32(field::radius), std::sqrt(13.0f)) << "a new frame keeps the radius";
    // The position is the last row of the frame, so setting a matrix also moves the billboard.
    EXPECT_EQ(billboard(i).f32(field::position + 4), 60.0f);

    // Colour bytes: x 255 truncated, below zero 255, not clamped.
    const struct {
        double r, g, b, a;
        uint32_t bytes;
    } colours[] = {
        {1.0, 0.5, 0.0, 1.0, 0xFF7F00FFu}, {-1.0, -0.001, 0.999, 0.2, 0xFF00FE33u}, {1.5, 2.0, 0.25, 0.0, 0x7EFE3F00u}};
    // The bytes stand red, green, blue, alpha from the top. 0.5 gives 127.5 and so 0x7F. -0.001
    // gives -0.255, which truncates to 0 and stays 0, while -1.0 gives -255 and so 0xFF. 1.5 gives
    // 382, or 0x17E, of which only the low byte 0x7E is kept; 2.0 gives 510 and so 0xFE.
    for (const auto& c : colours) {
        game::kit::GuestCall call = keys(static_cast<int32_t>(i));
        call.word(bill::key::colour).double_precision(c.r).double_precision(c.g).double_precision(c.b);
        call.double_precision(c.a);
        send(call);
        EXPECT_EQ(billboard(i).u32(field::colour), c.bytes) << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
    {
        // One list with several keys. A refused kind must still use up its value word: otherwise
        // the 4 would be read as the next key and the mask after it would be lost. Active,
        // mirror_t and texture get values wider than their fields, which keep the low bits: 0x100
        // becomes 0, 0x201 becomes 1 and 0x12345 becomes 0x2345.
        game::kit::GuestCall call = keys(static_cast<int32_t>(i));
        call.word(bill::key::alpha).double_precision(0.5);
        call.word(bill::key::kind).word(0).word(bill::key::kind).word(4).word(bill::key::mask).word(0x80000001u);
        call.word(bill::key::kind).word(1).word(bill::key::active).word(0x100);
        call.word(bill::key::rotation).double_precision(1.25).word(bill::key::distance).double_precision(77.0);
        call.word(bill::key::mirror_t).word(0x201).word(bill::key::texture).word(0x12345);
        send(call);
    }
    GuestRecord b = billboard(i);
    EXPECT_EQ(b.u8(field::alpha), 127);
    EXPECT_EQ(b.u8(field::kind), 1) << "0 and 4 are read and ignored, the list goes on";
    EXPECT_EQ(b.u32(field::mask), 0x80000001u);
    EXPECT_EQ(b.u8(field::active), 0) << "the low 8 bits";
    EXPECT_EQ(b.f32(field::rotation), 1.25f);
    EXPECT_EQ(b.f32(field::distance), 77.0f);
    EXPECT_EQ(b.u8(field::mirror_t), 1);
    EXPECT_EQ(b.u16(field::texture), 0x2345u);

    // The list ends at 99, and at a negative key: what follows is not read.
    for (const int32_t stop : {99, -1, 16}) {
        // The position comes before the stop and the mask after it. This shows that keys take
        // effect as they are read and stay in effect when the list ends early.
        game::kit::GuestCall call = keys(static_cast<int32_t>(i));
        call.word(bill::key::position).double_precision(1.0).double_precision(2.0).double_precision(3.0);
        call.signed_word(stop).word(bill::key::mask).word(0x5);
        send(call);
        EXPECT_EQ(floats_at(b.field_address(field::position), 3), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(b.u32(field::mask), 0x80000001u) << "after key " << stop;
    }
    // A free record in the pool is written; an index outside it writes nothing.
    bb(bill::slot::free, {i});
    for (const int32_t index : {static_cast<int32_t>(i), 100, -1}) {
        game::kit::GuestCall call = keys(index);
        call.word(bill::key::mask).word(0x42);
        send(call);
    }
    EXPECT_EQ(b.u32(field::mask), 0x42u);
}

TEST_F(Billboards, TheSphereTestTakesEachBillboardAsItsBoundingSphere) {
    // A fresh pool hands out 0 and 1, the indices the cases below name. Both stand at the origin
    // and differ only in their radius, sqrt(5) and 5.
    const uint32_t i = place(0.0f, 0.0f, 0.0f);
    const uint32_t five = place(0.0f, 0.0f, 0.0f);
    {
        game::kit::GuestCall call = keys(static_cast<int32_t>(five));
        call.word(bill::key::scale).double_precision(3.0).double_precision(1.0).double_precision(2.0);
        send(call);
    }
    // sqrt(3 x 3 + 4 x 4), with the z scale of 2 doubled because the quad is not centred. It must
    // be exactly 5, since the touching case below rests on it.
    ASSERT_EQ(billboard(five).f32(field::radius), 5.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // For index 0 the radius is about 2.236: with 0.77 more it reaches 3.006, past a centre 3
    // away, and with 0.5 more only 2.736, short of 4. For index 1 the centre (0, 6, 8) is 10 away,
    // which 5 + 5 just reaches and 5 + 4.99 does not. A NaN in the centre or the radius must be no
    // hit, so the test has to ask for "within reach" rather than rule out "beyond reach". An index
    // outside the pool answers 0.
    const struct {
        int32_t index;
        float x, y, z, radius;
        uint32_t hit;
    } cases[] = {
        {0, 3.0f, 0.0f, 0.0f, 0.77f, 1},  {0, 4.0f, 0.0f, 0.0f, 0.5f, 0},
        {1, 0.0f, 6.0f, 8.0f, 5.0f, 1}, // (R + r)^2 = 100: touching counts
        {1, 0.0f, 6.0f, 8.0f, 4.99f, 0},  {0, nan, 0.0f, 0.0f, 1.0f, 0},
        {0, 0.0f, 0.0f, 0.0f, nan, 0},    {100, 0.0f, 0.0f, 0.0f, 10.0f, 0},
        {-1, 0.0f, 0.0f, 0.0f, 10.0f, 0},
    };
    for (const auto& c : cases) {
        // bb passes integer words only, so the floats travel as their bit patterns.
        EXPECT_EQ(bb(bill::slot::test_sphere,
                     {static_cast<uint32_t>(c.index), bits(c.x), bits(c.y), bits(c.z), bits(c.radius)}),
                  c.hit)
            << "index " << c.index << " at (" << c.x << ", " << c.y << ", " << c.z << ") radius " << c.radius;
    }
    // Inactive or free, the test of one billboard still answers.
    bb(bill::slot::free, {i});
    // The freed record still has its position and radius, so a sphere 1 away is found.
    EXPECT_EQ(bb(bill::slot::test_sphere, {i, bits(1.0f), 0, 0, bits(0.5f)}), 1u);
}

// The sphere of 0.5 at the origin reaches centres up to about 2.74 away. The inactive and the
// freed billboard are 1 away, so only their state keeps them out, while the one at x = 50 fails by
// distance. An asked mask of 0 takes all categories; otherwise the record's mask must share a bit
// with it, so a record with mask 0 is found only by asking for 0.
TEST_F(Billboards, QueriesFindActiveBillboardsOfTheAskedCategoriesInIndexOrder) {
    const uint32_t any = place(0.0f, 0.0f, 0.5f);    // mask word 0
    const uint32_t bit_2 = place(1.0f, 0.0f, 0.0f);  // 0x4
    const uint32_t off = place(0.0f, 1.0f, 0.0f);    // 0x6, made inactive
    const uint32_t freed = place(0.0f, 0.0f, 1.0f);  // 0x4, freed
    const uint32_t far = place(50.0f, 0.0f, 0.0f);   // 0x4, out of reach
    const uint32_t both = place(-1.0f, -1.0f, 0.0f); // 0xC
    const std::array<std::pair<uint32_t, uint32_t>, 5> masks = {
        {{bit_2, 0x4}, {off, 0x6}, {freed, 0x4}, {far, 0x4}, {both, 0xC}}};
    for (const auto& [index, mask] : masks) {
        game::kit::GuestCall call = keys(static_cast<int32_t>(index));
        call.word(bill::key::mask).word(mask);
        send(call);
    }
    {
        game::kit::GuestCall call = keys(static_cast<int32_t>(off));
        call.word(bill::key::active).word(0);
        send(call);
    }
    bb(bill::slot::free, {freed});
    const uint32_t out = alloc(4);
    // Read from the module's state to show that both queries hand out this one block, so the
    // result of one lasts only until the next.
    const uint32_t list = bill_cells().u32(bill::state::index_list);
    EXPECT_EQ(query_sphere(0.0f, 0.0f, 0.0f, 0.5f, 0, out), (std::vector<uint32_t>{any, bit_2, both}));
    EXPECT_EQ(ram.read_u32(out), list);
    EXPECT_EQ(query_sphere(0.0f, 0.0f, 0.0f, 0.5f, 0x4, out), (std::vector<uint32_t>{bit_2, both}))
        << "mask 4 passes over the mask-0 billboard at the centre";
    EXPECT_EQ(query_sphere(0.0f, 0.0f, 0.0f, 0.5f, 0x8, out), (std::vector<uint32_t>{both}));
    // Cleared first, so that the check after the empty query sees a fresh write and not the
    // address left by the query before.
    ram.write_u32(out, 0);
    EXPECT_TRUE(query_sphere(500.0f, 0.0f, 0.0f, 0.5f, 0, out).empty());
    EXPECT_EQ(ram.read_u32(out), list) << "written with no hit too";

    // The segment query: along x through the billboards at x = 1 and 50 (and the one at
    // x = -1 it starts inside), with ISCT's hit parameters and normals.
    const uint32_t outs = alloc(12);
    ASSERT_EQ(cast({-10.0f, -1.0f, 0.0f, 60.0f, -1.0f, 0.0f}, 0x4, outs), 3u);
    const uint32_t parameters = bill_cells().u32(bill::state::parameters);
    const uint32_t normals = bill_cells().u32(bill::state::normals);
    EXPECT_EQ(ram.read_u32(outs), list);
    EXPECT_EQ(ram.read_u32(outs + 4), parameters);
    EXPECT_EQ(ram.read_u32(outs + 8), normals);
    // The hits come in index order, not in order along the segment: the sphere around x = -1 is
    // met before the one around x = 1 but is listed last. A caller that wants the nearest hit has
    // to compare the parameters.
    EXPECT_EQ((std::vector<uint32_t>{ram.read_u32(list), ram.read_u32(list + 4), ram.read_u32(list + 8)}),
              (std::vector<uint32_t>{bit_2, far, both}));
    for (uint32_t k = 0; k < 3; ++k) {
        const GuestRecord b = billboard(ram.read_u32(list + 4 * k));
        // The parameter is the fraction of the segment, which runs 70 along x from -10. The normal
        // is the vector from the centre to the hit point divided by the radius, so it points
        // outwards with length 1.
        const float t = float_at(parameters + 4 * k);
        const std::array<float, 3> point = {-10.0f + 70.0f * t, -1.0f, 0.0f};
        const std::vector<float> n = floats_at(normals + 12 * k, 3);
        const float dx = point[0] - b.f32(field::position), dy = point[1] - b.f32(field::position + 4);
        EXPECT_NEAR(std::hypot(dx, dy), b.f32(field::radius), 1e-3f) << "hit " << k << " lies on the sphere";
        EXPECT_NEAR(n[0], dx / b.f32(field::radius), 1e-3f);
        EXPECT_NEAR(n[1], dy / b.f32(field::radius), 1e-3f);
    }
    // Kept from the segment case, to show that the point case leaves entry 1 of both arrays alone.
    const float second_parameter = float_at(parameters + 4);
    const std::vector<float> second_normal = floats_at(normals + 12, 3);

    // The point case: inside the two billboards at the origin's side, only entry 0 of the
    // parameters and normals is written.
    ASSERT_EQ(cast({0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.2f}, 0, outs), 3u);
    // The point lies 0.3, about 1.02 and about 1.43 from the three centres, all less than the
    // radius of sqrt(5).
    EXPECT_EQ((std::vector<uint32_t>{ram.read_u32(list), ram.read_u32(list + 4), ram.read_u32(list + 8)}),
              (std::vector<uint32_t>{any, bit_2, both}));
    EXPECT_EQ(float_at(parameters), 0.0f);
    EXPECT_EQ(floats_at(normals, 3), (std::vector<float>{0, 0, 0}));
    // After a point query the count may be above 1 while only entry 0 of the parameters and
    // normals belongs to it. What follows is left from an earlier call and must not be read as
    // this one's result.
    EXPECT_EQ(float_at(parameters + 4), second_parameter);
    EXPECT_EQ(floats_at(normals + 12, 3), second_normal);
    // A point in none of them goes on to the segment case, which finds nothing either.
    EXPECT_EQ(cast({30.0f, 30.0f, 0.0f, 30.0f, 30.0f, 0.0f}, 0, outs), 0u);
    EXPECT_EQ(ram.read_u32(outs + 4), parameters);
}

TEST_F(Billboards, TheEntryAcquiresAndShutdownReleasesItsModulesInTheGamesOrder) {
    // The spies among them (IMTX comes with FMTX): loaded in the entry's order, shut down in shutdown's.
    const std::vector<uint32_t> acquired = {four_cc("STAT"), four_cc("CHAN"), four_cc("IMTX"), four_cc("TSEQ"),
                                            four_cc("DGEO"), four_cc("GMGR"), four_cc("CBCK"), four_cc("TERR")};
    // Only spied modules appear in this log. The program's own FMTX, MATH and ISCT are loaded as
    // well but leave no entry.
    EXPECT_EQ(spy_loads(), acquired);
    // Emptied so that the log holds only what the release does.
    spy_calls().clear();
    release(bill::tag);
    bill_ = 0;
    std::vector<uint32_t> shut_down;
    for (const SpyCall& c : spy_calls()) {
        // A call to slot 0 is a module's shutdown; other calls made while BILL unloads, such as
        // the callback removals, are passed over.
        if (c.slot == 0) {
            shut_down.push_back(c.tag);
        }
    }
    // This is the order of loading and not its reverse, except that CBCK and GMGR change places.
    EXPECT_EQ(shut_down, (std::vector<uint32_t>{four_cc("STAT"), four_cc("CHAN"), four_cc("IMTX"), four_cc("TSEQ"),
                                                four_cc("DGEO"), four_cc("CBCK"), four_cc("GMGR"), four_cc("TERR")}));
}

TEST_F(Billboards, TheResetRunsAtFrameStartsThePassInAttachedChannelsAndShutdownTakesBothOut) {
    const auto adds = calls_to(four_cc("CBCK"), cb::add);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(
        adds[0].registers(),
        (std::array<uint32_t, 4>{frame_start_list, bill::module.address_of(bill::qzBillFrameReset_offset), 0, 0}));
    const uint32_t pass = bill::module.address_of(bill::qzBillViewPass_offset);
    // Channel 3 is attached twice on purpose, so that the check after the unload can tell one
    // removal for each attach from one for each channel.
    for (const uint32_t channel : {0u, 3u, 3u}) {
        bb(bill::slot::attach_view, {channel});
        // Key 6 asks CHAN for the channel's callback list, which the world's spy answers with
        // list_of(channel). The pass must be filed in exactly that list.
        const SpyCall get = calls_to(four_cc("CHAN"), ch::get).back();
        EXPECT_EQ(get.word(0), channel);
        EXPECT_EQ(get.word(1), 6u);
        EXPECT_EQ(calls_to(four_cc("CBCK"), cb::add).back().registers(),
                  (std::array<uint32_t, 4>{list_of(channel), pass, 0, 50}));
    }
    // The reset clears every record's vertex mark, in use or not.
    bb(bill::slot::alloc);
    // Looks at records 0, 33, 66 and 99, which takes in both ends of the pool; only record 0 is in
    // use. The marks are i + 1 so that none starts out as 0.
    for (uint32_t i = 0; i < 100; i += 33) {
        billboard(i).set_u16(field::vertex_mark, static_cast<uint16_t>(i + 1));
    }
    frame_reset();
    for (uint32_t i = 0; i < 100; i += 33) {
        EXPECT_EQ(billboard(i).u16(field::vertex_mark), 0u) << i;
    }

    release(bill::tag);
    bill_ = 0;
    // The log has not been emptied since SetUp, so the comparison below also shows that nothing
    // was taken out before the shutdown.
    const auto removes = calls_to(four_cc("CBCK"), cb::remove);
    std::vector<std::pair<uint32_t, uint32_t>> taken;
    for (const SpyCall& r : removes) {
        taken.emplace_back(r.word(0), r.word(1));
    }
    EXPECT_EQ(taken, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {frame_start_list, bill::module.address_of(bill::qzBillFrameReset_offset)},
                         {list_of(0), pass},
                         {list_of(3), pass},
                         {list_of(3), pass}}))
        << "one removal for each attach: the list keeps a pass filed twice twice";
}

TEST_F(Billboards, TheViewPassDropsByDistanceThenByViewTurnsByKindAndQueuesWithTheTerrain) {
    // The eye is off the origin so that distances measured from the origin would come out wrong,
    // and the camera's turning part has a different number in each place so that a swapped row or
    // column would show.
    eye_ = {1.0f, 2.0f, 3.0f};
    camera_ = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1, 2, 3, 1};
    // The kinds set below: 3 takes the camera's turn, 2, the default, turns about z towards the
    // eye, and 1 keeps its frame. This one is (9, 18, 27) from the eye.
    const uint32_t facing = place(10.0f, 20.0f, 30.0f);
    const uint32_t upright = place(4.0f, 6.0f, 3.0f); // 5 from the eye, level
    const uint32_t inactive = place(1.0f, 2.0f, 4.0f);
    const uint32_t beyond = place(1.0f, 2.0f, 13.0f); // 10 away, drawing distance 9.5
    place(400.0f, 2.0f, 3.0f);                        // outside the view
    const uint32_t fixed = place(1.0f, 2.0f, 8.0f);   // straight above the eye
    const uint32_t above = place(1.0f, 2.0f, 9.0f);   // upright, straight above the eye
    const auto set = [&](uint32_t i, auto add) {
        game::kit::GuestCall call = keys(static_cast<int32_t>(i));
        add(call);
        send(call);
    };
    set(facing, [](auto& c) { c.word(bill::key::kind).word(3); });
    set(upright, [](auto& c) { c.word(bill::key::distance).double_precision(5.0); }); // exactly its distance
    set(inactive, [](auto& c) { c.word(bill::key::active).word(0); });
    set(beyond, [](auto& c) { c.word(bill::key::distance).double_precision(9.5); });
    set(fixed, [](auto& c) { c.word(bill::key::kind).word(1); });
    // The pass is to replace only the 3 x 3 part of the frame, so the rest is saved for the
    // comparison.
    const std::vector<float> facing_before = floats_at(billboard(facing).field_address(field::frame), 16);
    const uint32_t skewed = alloc(64);
    // Holds 2s on the diagonal and 7s in the fourth column, so a write to any part of the frame
    // would show. The last row repeats the billboard's position, since setting the matrix sets
    // that as well.
    put_floats(skewed, {2, 0, 0, 7, 0, 2, 0, 7, 0, 0, 2, 7, 1, 2, 8, 1});
    bb(bill::slot::set_matrix, {fixed, skewed});
    // Replaces the world's spy, which finds everything visible. Word 1 is the sphere's x relative
    // to the eye: 399 for the billboard at x = 400, which is hidden, and at most 9 for the others
    // that get this far.
    spy_behaviours()[{four_cc("CHAN"), ch::sphere_visible}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_signed(ctx, std::bit_cast<float>(game::kit::Arguments(rdram, ctx).word(1)) < 100.0f);
    };
    view_pass(2);

    const auto culls = calls_to(four_cc("CHAN"), ch::sphere_visible);
    for (const SpyCall& c : culls) {
        EXPECT_EQ(c.word(0), 2u);
    }
    // Seven are placed, less two. The one at x = 400 is within its drawing distance, so it is
    // among the five and drops out only here.
    ASSERT_EQ(culls.size(), 5u) << "the inactive one and the one beyond its distance never reach the view test";
    // The view test gets the centre relative to the eye, 10 - 1, 20 - 2 and 30 - 3, followed by
    // the radius.
    EXPECT_EQ(culls[0].single_word(1), 9.0f);
    EXPECT_EQ(culls[0].single_word(2), 18.0f);
    EXPECT_EQ(culls[0].single_word(3), 27.0f);
    EXPECT_FLOAT_EQ(culls[0].single_word(4), std::sqrt(5.0f));
    const auto queued = calls_to(four_cc("TERR"), terr::defer_draw);
    // The distance is the full one from the eye in three dimensions. The upright billboard is
    // exactly at its drawing distance of 5 and is still queued, so the pass drops only what lies
    // beyond it.
    const struct {
        uint32_t index;
        float distance;
    } expected[] = {{facing, std::sqrt(81.0f + 324.0f + 729.0f)}, {upright, 5.0f}, {fixed, 5.0f}, {above, 6.0f}};
    ASSERT_EQ(queued.size(), 4u) << "the hidden one is outside the view";
    for (size_t k = 0; k < 4; ++k) {
        const GuestRecord b = billboard(expected[k].index);
        SCOPED_TRACE("billboard " + std::to_string(expected[k].index));
        EXPECT_EQ(queued[k].word(0), 2u);
        EXPECT_EQ(queued[k].word(1), 1u);
        EXPECT_EQ(queued[k].single_word(2), b.f32(field::position));
        EXPECT_EQ(queued[k].single_word(3), b.f32(field::position + 4));
        EXPECT_EQ(queued[k].word(4), bill::module.address_of(bill::qzBillDraw_offset));
        EXPECT_EQ(queued[k].word(5), b.address());
        EXPECT_FLOAT_EQ(queued[k].single_word(6), expected[k].distance);
    }
    // Facing: the camera's 3x3, the fourth column and the position row as they were.
    EXPECT_EQ(floats_at(billboard(facing).field_address(field::frame), 16),
              (std::vector<float>{0.1f, 0.2f, 0.3f, facing_before[3], 0.5f, 0.6f, 0.7f, facing_before[7], 0.9f, 1.0f,
                                  1.1f, facing_before[11], 10, 20, 30, 1}));
    // Upright: local y level from the eye to it, z up; d = (3, 4, 0).
    EXPECT_EQ(floats_at(billboard(upright).field_address(field::frame), 12),
              (std::vector<float>{-0.8f, 0.6f, 0, 0, 0.6f, 0.8f, 0, 0, 0, 0, 1, 0}));
    // The upright rows are (-dy, dx) / l and (dx, dy) / l, with l the level distance. Here dx and
    // dy are both 0, so a plain division would give NaN. With 1/l taken as 1 the rows are 0, and
    // the quad shrinks to a line along z.
    EXPECT_EQ(floats_at(billboard(above).field_address(field::frame), 12),
              (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}))
        << "straight above the eye: 1/l taken as 1";
    EXPECT_EQ(floats_at(billboard(fixed).field_address(field::frame), 16),
              (std::vector<float>{2, 0, 0, 7, 0, 2, 0, 7, 0, 0, 2, 7, 1, 2, 8, 1}))
        << "a fixed frame stays as set";
}

/// The draw's fixture: texture 3 (32 x 16 texels) loaded, the frame-vertex spy holding seven vertices already.
class BillboardDraw : public Billboards {
protected:
    void SetUp() override {
        Billboards::SetUp();
        // The texture has to be loaded, since a draw leaves the quad untextured when its texture
        // is not.
        ASSERT_NE(call(qzAssetAcquire, {texture_tag, 3}), 0u);
        // With seven vertices present the quad's first index is 7 and not 0, so an index counted
        // from the wrong place would show in the vertex mark and in the reused range.
        vertices_.resize(7);
        index_ = place(0.0f, 0.0f, 0.0f);
        set_keys([](auto& c) { c.word(bill::key::texture).word(3); });
    }
    // `add` appends keys with their values to the open call. The closing 0 is added here, so `add`
    // must leave it out. Keys that are not named keep their values from earlier calls.
    template <typename Add>
    void set_keys(Add add) {
        game::kit::GuestCall call = keys(static_cast<int32_t>(index_));
        add(call);
        send(call);
    }
    /// The texture coordinates of the vertices added by the last draw.
    std::vector<std::pair<uint16_t, uint16_t>> corners() {
        // Takes the last four vertices in the buffer, so the answer belongs to the last draw only
        // if that draw wrote its quad. After a draw that reused vertices, or drew none, these are
        // older ones.
        std::vector<std::pair<uint16_t, uint16_t>> c;
        for (size_t k = vertices_.size() - 4; k < vertices_.size(); ++k) {
            c.emplace_back(static_cast<uint16_t>(vertices_[k].s), static_cast<uint16_t>(vertices_[k].t));
        }
        return c;
    }
    std::vector<uint32_t> state_calls() {
        std::vector<uint32_t> slots;
        for (const SpyCall& c : calls_to(four_cc("STAT"))) {
            slots.push_back(c.slot);
        }
        return slots;
    }
    // Asks the same MATH module the draw uses, so the expected coordinates carry its rounding and
    // not that of the host's library.
    float math(uint32_t slot, float x) {
        return caller().single(x).call_export(bill_cells().u32(bill::state::scalar_math), slot).f0;
    }
    uint32_t index_ = 0;
};

TEST_F(BillboardDraw, AlphaZeroDrawsNothingAndQuadShownZeroRunsOnlyTheStateAndTheHooks) {
    // The hooks are entries of the spied TERR table, so their calls land in the same log as the
    // render state's and their place in the order can be checked.
    const uint32_t before = spy_function(bill::state::terrain, 40);
    const uint32_t after = spy_function(bill::state::terrain, 41);
    billboard(index_).set_u32(field::before_draw, before);
    billboard(index_).set_u32(field::after_draw, after);
    // The hooks stay set here: alpha 0 has to end the draw before the first of them and before the
    // state is pushed.
    set_keys([](auto& c) { c.word(bill::key::alpha).double_precision(0.0); });
    spy_calls().clear();
    draw(index_);
    EXPECT_TRUE(spy_calls().empty()) << "nothing pushed, drawn or called";

    set_keys([](auto& c) { c.word(bill::key::alpha).double_precision(1.0).word(bill::key::quad_shown).word(0); });
    spy_calls().clear();
    draw(index_);
    EXPECT_EQ(state_calls(), (std::vector<uint32_t>{st::push, st::set_flags, st::clear_flags, st::pop}));
    EXPECT_EQ(calls_to(four_cc("STAT"), st::set_flags)[0].word(0), bill::draw_set_bits);
    EXPECT_EQ(calls_to(four_cc("STAT"), st::clear_flags)[0].word(0), bill::draw_clear_bits);
    ASSERT_EQ(calls_to(four_cc("TERR"), 40).size(), 1u);
    ASSERT_EQ(calls_to(four_cc("TERR"), 41).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("TERR"), 41)[0].word(0), billboard(index_).address()) << "a hook gets the record";
    EXPECT_TRUE(calls_to(four_cc("DGEO")).empty());
    EXPECT_EQ(vertices_.size(), 7u);
    // The order: push and state, the first hook, then the second, then pop.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const SpyCall& c : spy_calls()) {
        order.emplace_back(c.tag, c.slot);
    }
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("STAT"), st::push},
                                                                 {four_cc("STAT"), st::set_flags},
                                                                 {four_cc("STAT"), st::clear_flags},
                                                                 {four_cc("TERR"), 40},
                                                                 {four_cc("TERR"), 41},
                                                                 {four_cc("STAT"), st::pop}}));
}

TEST_F(BillboardDraw, CornersCoverTheTextureTurnedAndMirroredAsAsked) {
    using Corners = std::vector<std::pair<uint16_t, uint16_t>>;
    // Texture coordinates count in 32nds of a texel, so 32 x 16 texels run to 1024 and 512. The
    // corners go bottom left, bottom right, top right, top left; mirroring along s trades the s
    // values of left and right, mirroring along t the t values of bottom and top.
    const Corners plain = {{0, 0}, {1024, 0}, {1024, 512}, {0, 512}};
    const struct {
        uint32_t s, t;
        Corners expected;
    } cases[] = {{0, 0, plain},
                 {1, 0, {{1024, 0}, {0, 0}, {0, 512}, {1024, 512}}},
                 {0, 1, {{0, 512}, {1024, 512}, {1024, 0}, {0, 0}}},
                 {1, 1, {{1024, 512}, {0, 512}, {0, 0}, {1024, 0}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mirror s " + std::to_string(c.s) + " t " + std::to_string(c.t));
        set_keys([&](auto& k) { k.word(bill::key::mirror_s).word(c.s).word(bill::key::mirror_t).word(c.t); });
        // Needed before each draw: with the mark of the previous case still set, the draw would
        // select the old vertices and the new mirror keys would not show.
        frame_reset();
        spy_calls().clear();
        draw(index_);
        EXPECT_EQ(corners(), c.expected);
        ASSERT_EQ(calls_to(four_cc("STAT"), st::set_texture_index).size(), 1u);
        EXPECT_EQ(calls_to(four_cc("STAT"), st::set_texture_index)[0].word(0), 3u);
    }

    // Turned: a quarter turn (the image's factor 0.0625), about the texture's middle;
    // corners left of 0 give 0xFFFF.
    const float value = 1.5707964f / rotation_factor;
    // Only mirror_s is put back to 0. mirror_t is still 1 from the last case above, which is why
    // the expected corners are swapped along t further down.
    set_keys([&](auto& k) { k.word(bill::key::rotation).double_precision(value).word(bill::key::mirror_s).word(0); });
    frame_reset();
    draw(index_);
    const float sn = math(game::engine::scalar_math::slot::sin, value * rotation_factor);
    const float cs = math(game::engine::scalar_math::slot::cos, value * rotation_factor);
    const float s_half = 512.0f, t_half = 256.0f;
    const float offsets[4][2] = {{-s_half, -t_half}, {s_half, -t_half}, {s_half, t_half}, {-s_half, t_half}};
    Corners turned;
    // With sine 1 and cosine about 0, corner 0 is offset by (-512, -256), so its s is 512 + 256 =
    // 768 and its t is 256 - 512 = -256, which becomes 0xFFFF. Corner 1 comes to 768 and 768,
    // corner 2 to 256 and 768, and corner 3 to 256 and 0xFFFF.
    for (const auto& o : offsets) {
        const auto to = [](float v) {
            // A value between -1 and 0 truncates to 0 and gives 0; only from -1 down does it
            // become 0xFFFF.
            return static_cast<uint16_t>(v < 0.0f && std::trunc(v) < 0.0f ? 0xFFFF : static_cast<uint32_t>(v));
        };
        turned.emplace_back(to(s_half + o[0] * cs - o[1] * sn), to(t_half + o[0] * sn + o[1] * cs));
    }
    // Mirrored along t after the turn.
    std::swap(turned[0].second, turned[2].second);
    std::swap(turned[1].second, turned[3].second);
    EXPECT_EQ(corners(), turned);
    EXPECT_EQ(corners()[0].first, 768u);
    EXPECT_EQ(corners()[1].second, 0xFFFFu) << "corner 3's t lies below 0";
    EXPECT_EQ(corners()[2].second, 0xFFFFu) << "and corner 0's";
}

TEST_F(BillboardDraw, TheFirstDrawOfAFrameWritesTheVerticesAndASecondChannelSelectsThemAgain) {
    set_keys([](auto& c) {
        c.word(bill::key::colour).double_precision(1.0).double_precision(0.5).double_precision(0.25);
        c.double_precision(0.5).word(bill::key::centred).word(1);
    });
    spy_calls().clear();
    draw(index_);
    ASSERT_EQ(vertices_.size(), 11u);
    const int16_t expected[4][3] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    for (size_t k = 0; k < 4; ++k) {
        const AddedVertex& v = vertices_[7 + k];
        EXPECT_EQ((std::array<int16_t, 3>{v.x, v.y, v.z}),
                  (std::array<int16_t, 3>{expected[k][0], expected[k][1], expected[k][2]}))
            << k;
        EXPECT_EQ((std::array<uint8_t, 4>{v.r, v.g, v.b, v.a}), (std::array<uint8_t, 4>{255, 127, 63, 127}));
    }
    // The 1 is added so that a mark of 0 can mean "not written this frame" even for a quad whose
    // first vertex has index 0.
    EXPECT_EQ(billboard(index_).u16(field::vertex_mark), 8u) << "1 + the first vertex's index";
    const auto translucent = calls_to(four_cc("STAT"), st::set_flags);
    // The first call sets the bits used by every drawn billboard, the second those for
    // translucency, which come in because alpha 0.5 is stored as 127 and not 255.
    ASSERT_EQ(translucent.size(), 2u);
    EXPECT_EQ(translucent[1].word(0), bill::translucent_bits);
    std::vector<uint32_t> geometry;
    for (const SpyCall& c : calls_to(four_cc("DGEO"))) {
        geometry.push_back(c.slot);
    }
    // The fan is marked before its vertices are added and drawn after the fourth, so the mark
    // gives the place of the first vertex.
    EXPECT_EQ(geometry, (std::vector<uint32_t>{dg::mark_fan, dg::add_vertex, dg::add_vertex, dg::add_vertex,
                                               dg::add_vertex, dg::draw_fan}));

    // Another channel in the same frame: the same four vertices, by index.
    spy_calls().clear();
    // No frame reset comes in between, so the mark is still 8. The draw takes 1 off to get the
    // first index, 7, and selects four vertices from there.
    draw(index_);
    EXPECT_EQ(vertices_.size(), 11u);
    const auto reused = calls_to(four_cc("DGEO"), dg::set_range);
    ASSERT_EQ(reused.size(), 1u);
    EXPECT_EQ(reused[0].word(0), 7u);
    EXPECT_EQ(reused[0].word(1), 4u);
    EXPECT_EQ(calls_to(four_cc("DGEO"), dg::draw_fan).size(), 1u);

    // The next frame writes them again; rising from its position, opaque.
    frame_reset();
    set_keys([](auto& c) { c.word(bill::key::alpha).double_precision(1.0).word(bill::key::centred).word(0); });
    spy_calls().clear();
    draw(index_);
    // Eleven and four more: the spy's buffer is not emptied by BILL's reset, so the new quad
    // starts at index 11.
    ASSERT_EQ(vertices_.size(), 15u);
    EXPECT_EQ(vertices_[11].z, 0);
    EXPECT_EQ(vertices_[13].z, 2);
    EXPECT_EQ(calls_to(four_cc("STAT"), st::set_flags).size(), 1u) << "opaque: no translucent bits";
}

TEST_F(BillboardDraw, ASequenceFrameOrAnUnloadedTextureLeavesTheQuadUntextured) {
    const struct {
        // Sequence 255 means none, and the texture key is used. Any other sequence has TSEQ name
        // the texture, and that answer wins: 0xFFF leaves the quad untextured though texture 3 is
        // loaded, and an answer of 3 is selected though the key holds 0xFFF. Texture 4 is not
        // loaded.
        uint32_t sequence, texture, frame_texture;
        bool selected;
    } cases[] = {
        {255, 3, 0, true}, {6, 3, 0xFFF, false}, {6, 0xFFF, 3, true}, {255, 4, 0, false}, {255, 0xFFF, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("sequence " + std::to_string(c.sequence) + " texture " + std::to_string(c.texture));
        set_keys(
            [&](auto& k) { k.word(bill::key::sequence).word(c.sequence).word(bill::key::texture).word(c.texture); });
        // The spy refers to this pass's case, so it is set anew each time round, before the draw
        // that may call it.
        spy_behaviours()[{four_cc("TSEQ"), ts::get_texture}] = [&c](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, c.frame_texture);
        };
        frame_reset();
        spy_calls().clear();
        draw(index_);
        const auto sequence_calls = calls_to(four_cc("TSEQ"), ts::get_texture);
        ASSERT_EQ(sequence_calls.size(), c.sequence == 255 ? 0u : 1u);
        if (!sequence_calls.empty()) {
            EXPECT_EQ(sequence_calls[0].word(0), c.sequence);
        }
        EXPECT_EQ(calls_to(four_cc("STAT"), st::set_texture_index).size(), c.selected ? 1u : 0u);
        EXPECT_EQ(calls_to(four_cc("DGEO"), dg::draw_fan).size(), 1u) << "the quad is drawn all the same";
        // Corner 2 is the one that tells the two outcomes apart: it is (1024, 512) with a texture
        // and (0, 0) without, while corner 0 would be (0, 0) either way.
        EXPECT_EQ(corners()[2],
                  (c.selected ? std::pair<uint16_t, uint16_t>{1024, 512} : std::pair<uint16_t, uint16_t>{}));
    }
}

} // namespace
} // namespace billboards_test
} // namespace engine_test
