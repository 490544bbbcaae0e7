// The view channels: opening and closing, the keyed getter and setter (variadic,
// with doubles), the frustum's points and planes, the sphere test, drawing with
// its calls into the neighbours' export tables, and the debug overhead view.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "game/engine/render_core/view_channels.h"
#include "render_core_world.h"

namespace view_channels_test {

using namespace render_core_test;
namespace rc = game::engine;
namespace vc = game::engine::view_channels;
namespace ch = game::engine::view_channels::channel;
using Prototype = game::kit::ArgumentLayout::Prototype;

// Export slots counted from get_slot = 1, so the order of the names is significant: open is 7,
// draw is 9 and sphere_visible is 11.
enum Slot : uint32_t {
    get_slot = 1, set_slot, set_flags, set_frustum, set_viewport, set_draw_callback, open, close, draw, set_camera, sphere_visible
};

// Loads the channel module and gives each test a scratch area, used both as the target of getter
// pointers and as the source of a camera matrix.
class ViewChannels : public RenderCoreWorld {
protected:
    void SetUp() override {
        RenderCoreWorld::SetUp();
        chan_ = acquire(four_cc("CHAN"));
        ASSERT_NE(chan_, 0u);
        scratch_ = alloc(0x200);
    }

    int32_t open_channel() { return static_cast<int32_t>(call_slot(chan_, open).v0); }
    // Asks the module for the record's address; the tests use it for indices inside the table
    // only.
    uint32_t channel(int32_t index) { return vc::channel_address(rdram(), index); }
    game::kit::GuestRecord record(int32_t index) { return {rdram(), channel(index)}; }

    // Starts a getter or setter call with the channel index in place. The caller appends keys with
    // their values or pointers and finishes with key::end, which tells the module where the list
    // stops. The variadic layout decides where doubles go among the words.
    game::kit::GuestCall keyed(int32_t index) {
        game::kit::GuestCall call(rdram(), &ctx_, Prototype::variadic);
        call.signed_word(index);
        return call;
    }

    // Six floats after the index, in the order left, right, bottom, top, near, far.
    void set_frustum_of(int32_t index, float l, float r, float b, float t, float n, float f) {
        caller().signed_word(index).single(l).single(r).single(b).single(t).single(n).single(f).call_export(chan_, set_frustum);
    }

    float f32(uint32_t address) { return ram.read_f32(address); }

    uint32_t chan_ = 0;
    uint32_t scratch_ = 0;
};

// Channels come lowest index first, and a closed one is handed out again. The defaults are then
// read from the reused channel 2.
TEST_F(ViewChannels, OpenHandsOutTheLowestFreeChannelWithItsDefaults) {
    EXPECT_EQ(open_channel(), 0);
    EXPECT_EQ(open_channel(), 1);
    EXPECT_EQ(open_channel(), 2);
    EXPECT_EQ(open_channel(), 3);
    // The table has four channels by default, so the fifth request is refused with -1.
    EXPECT_EQ(open_channel(), -1);
    call_slot(chan_, close, {2});
    // Closing clears the list pointer as well as destroying the list, so the record keeps no
    // address of a freed block.
    EXPECT_EQ(record(2).u32(ch::callbacks), 0u);
    EXPECT_EQ(calls_to(four_cc("CBCK"), rc::cbck_slot::destroy).size(), 1u);
    EXPECT_EQ(open_channel(), 2);

    const game::kit::GuestRecord c = record(2);
    EXPECT_EQ(c.u16(ch::x0), 0);
    // The rectangle is stored with inclusive edges: 319 and 239 for a 320 by 240 screen.
    EXPECT_EQ(c.u16(ch::x1), 319);
    EXPECT_EQ(c.u16(ch::y0), 0);
    EXPECT_EQ(c.u16(ch::y1), 239);
    EXPECT_EQ(c.u8(ch::clip_ratio), 2);
    EXPECT_EQ(c.u8(ch::flags), 0);
    for (const uint32_t matrix : {ch::projection, ch::camera, ch::view}) {
        for (uint32_t i = 0; i < 16; ++i) {
            // Elements 0, 5, 10 and 15 form the diagonal, so all three matrices start as the
            // identity.
            EXPECT_EQ(c.f32(matrix + 4 * i), i % 5 == 0 ? 1.0f : 0.0f);
        }
    }
    // The set-up callback at orders 30 and 200 of a list of the default capacity 20.
    const uint32_t list = c.u32(ch::callbacks);
    // The first word is the capacity; pairs of function and order follow from byte 4.
    EXPECT_EQ(ram.read_u32(list), 20u);
    const uint32_t set_up = vc::module.address_of(vc::qzChanBeginDraw_offset);
    EXPECT_EQ(ram.read_u32(list + 4), set_up);
    EXPECT_EQ(ram.read_u32(list + 8), 30u);
    EXPECT_EQ(ram.read_u32(list + 12), set_up);
    EXPECT_EQ(ram.read_u32(list + 16), 200u);

    // Not drawn until flags bit 1 is set.
    spy_calls().clear();
    call_slot(chan_, draw, {2});
    EXPECT_TRUE(spy_calls().empty());
    call_slot(chan_, set_flags, {2, vc::flag::drawn});
    call_slot(chan_, draw, {2});
    // One call, although draw was requested twice: the first request found the drawn flag clear.
    EXPECT_EQ(calls_to(four_cc("GMGR"), rc::gmgr_slot::push_viewport).size(), 1u);
}

// The first parameter value is the number of channels, the second the capacity of each callback
// list.
TEST_F(ViewChannels, ParameterElevenSetsTheCountAndTheListCapacity) {
    release(four_cc("CHAN"));
    set_parameter(rc::parameter::view_channels, {2, 7});
    chan_ = acquire(four_cc("CHAN"));
    EXPECT_EQ(open_channel(), 0);
    EXPECT_EQ(open_channel(), 1);
    EXPECT_EQ(open_channel(), -1);
    // Reads the capacity word at the head of the list: 7 in place of the default 20.
    EXPECT_EQ(ram.read_u32(record(1).u32(ch::callbacks)), 7u);

    // A table the heap cannot hold leaves the module without channels.
    release(four_cc("CHAN"));
    // 0x00100000 channels is 1048576. Each record holds at least three 64-byte matrices, so the
    // table would need more than 192 MB.
    set_parameter(rc::parameter::view_channels, {0x00100000, 7});
    chan_ = acquire(four_cc("CHAN"));
    // The failed allocation leaves a null table pointer, and open has to notice it and answer -1
    // rather than search for a free record there.
    EXPECT_EQ(ram.read_u32(vc::module.address_of(vc::channel_table)), 0u);
    EXPECT_EQ(open_channel(), -1);
}

// Sends several keys in one setter call, then reads them back one key per call. A key that took
// the wrong number of words would shift everything after it.
TEST_F(ViewChannels, KeyListsSetAndGetByTable) {
    ASSERT_EQ(open_channel(), 0);
    ASSERT_EQ(open_channel(), 1);
    // Setter: frustum as doubles, rectangle, flags, clip ratio, then a camera matrix by value.
    game::kit::GuestCall setter = keyed(1);
    setter.word(vc::key::frustum);
    // Sent as doubles, as floats are in a variadic call, and stored as singles. All six values are
    // exact in both, so the checks below can use equality.
    for (const double v : {-2.0, 2.0, -1.5, 1.5, 2.0, 500.0}) {
        setter.double_precision(v);
    }
    // Four words in the order x0, x1, y0, y1, each cut to 16 bits: 0x10020 is stored as 0x20 and
    // 0xFFFF8000 as 0x8000.
    setter.word(vc::key::rectangle).word(0x10020).word(0x1FF).word(7).word(0xFFFF8000u);
    // The flags field is one byte, so 0x1F6 becomes 0xF6.
    setter.word(vc::key::flags).word(0x1F6).word(vc::key::clip_ratio).word(4);
    setter.word(vc::key::camera);
    for (uint32_t i = 0; i < 16; ++i) {
        // The matrix travels inside the argument list as sixteen single words, not through a
        // pointer and not as doubles. Adding 0.5 makes each element distinct and nonzero, so a
        // shifted copy would be seen.
        setter.single(static_cast<float>(i) + 0.5f);
    }
    setter.word(vc::key::end).call_export(chan_, set_slot);

    const game::kit::GuestRecord c = record(1);
    const float frustum[] = {-2.0f, 2.0f, -1.5f, 1.5f, 2.0f, 500.0f};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(c.f32(ch::frustum + 4 * i), frustum[i]) << i;
    }
    EXPECT_EQ(c.u16(ch::x0), 0x20);
    EXPECT_EQ(c.u16(ch::x1), 0x1FF);
    EXPECT_EQ(c.u16(ch::y0), 7);
    EXPECT_EQ(c.u16(ch::y1), 0x8000);
    EXPECT_EQ(c.u8(ch::flags), 0xF6);
    EXPECT_EQ(c.u8(ch::clip_ratio), 4);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(c.f32(ch::camera + 4 * i), static_cast<float>(i) + 0.5f);
    }
    // Key 4 rebuilt the projection through FMTX slot 20 with the six values.
    const std::vector<SpyCall> built = calls_to(four_cc("FMTX"), rc::fmtx_slot::frustum);
    ASSERT_EQ(built.size(), 1u);
    // The first argument is where the result goes: the projection inside the channel's own record.
    EXPECT_EQ(built[0].word(0), c.field_address(ch::projection));
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(built[0].single_word(1 + i), frustum[i]);
    }

    // Getter: every key by table, each followed by its pointers.
    struct GetCase {
        uint32_t key;
        uint32_t pointers;
        std::vector<uint32_t> expected; // the words written, pointer by pointer, first word each
    };
    // The rectangle comes back as unsigned words, so 0x8000 is not sign-extended. The point and
    // normal keys hand out addresses inside the record and not copies, and the count is the size
    // of the table whatever channel is asked.
    const GetCase gets[] = {
        {vc::key::frustum, 6, {std::bit_cast<uint32_t>(-2.0f), std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(-1.5f),
                               std::bit_cast<uint32_t>(1.5f), std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(500.0f)}},
        {vc::key::rectangle, 4, {0x20, 0x1FF, 7, 0x8000}},
        {vc::key::callbacks, 1, {c.u32(ch::callbacks)}},
        {vc::key::points_camera, 1, {c.field_address(ch::points_camera)}},
        {vc::key::points_world, 1, {c.field_address(ch::points_world)}},
        {vc::key::normals_camera, 1, {c.field_address(ch::normals_camera)}},
        {vc::key::normals_world, 1, {c.field_address(ch::normals_world)}},
        {vc::key::count, 1, {4}},
        {vc::key::flags, 1, {0xF6}},
    };
    for (const GetCase& g : gets) {
        SCOPED_TRACE(g.key);
        game::kit::GuestCall getter = keyed(1);
        getter.word(g.key);
        for (uint32_t p = 0; p < g.pointers; ++p) {
            // A filler pattern, so that a pointer the getter never wrote through cannot match by
            // accident. Each pointer gets its own word.
            ram.write_u32(scratch_ + 4 * p, 0xA5A5A5A5u);
            getter.word(scratch_ + 4 * p);
        }
        getter.word(vc::key::end).call_export(chan_, get_slot);
        for (uint32_t p = 0; p < g.pointers; ++p) {
            EXPECT_EQ(ram.read_u32(scratch_ + 4 * p), g.expected[p]) << p;
        }
    }
    // Matrices and vectors are copied whole.
    keyed(1).word(vc::key::camera).word(scratch_).word(vc::key::end).call_export(chan_, get_slot);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(f32(scratch_ + 4 * i), static_cast<float>(i) + 0.5f);
    }
}

// A key that the called operation does not handle is skipped by itself, without taking any
// argument words.
TEST_F(ViewChannels, KeysAnOperationDoesNotHandleConsumeNothing) {
    ASSERT_EQ(open_channel(), 0);
    // Getter: 20 and 15 are not its keys; the next word is read as a key.
    ram.write_u32(scratch_, 0);
    // Had key 15 taken one word, it would have swallowed the count key, and the scratch word would
    // still be 0.
    keyed(0).word(20).word(15).word(vc::key::count).word(scratch_).word(vc::key::end).call_export(chan_, get_slot);
    EXPECT_EQ(ram.read_u32(scratch_), 4u);
    // Setter: 6 to 13 and 17 take nothing; the clip ratio after them is still set.
    game::kit::GuestCall setter = keyed(0);
    // All of these stand directly before the clip ratio key, so one that consumed words would
    // disturb the pair behind it.
    for (const uint32_t key : {6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 17u}) {
        setter.word(key);
    }
    setter.word(vc::key::clip_ratio).word(5).word(vc::key::end).call_export(chan_, set_slot);
    EXPECT_EQ(record(0).u8(ch::clip_ratio), 5);
    // Key 0 ends the list: nothing after it is read.
    keyed(0).word(vc::key::end).word(vc::key::clip_ratio).word(3).call_export(chan_, set_slot);
    // Still the 5 from before: with the end key in front, the pair that would set 3 is not
    // reached.
    EXPECT_EQ(record(0).u8(ch::clip_ratio), 5);
}

TEST_F(ViewChannels, ClipRatioIsBoundedAndItsFourCommandsOpenEveryChannelDrawing) {
    ASSERT_EQ(open_channel(), 0);
    // Each pair is the value given and the value stored, with limits of 1 and 6. 258 becomes 2
    // because it is cut to a byte before being bounded; bounding first would give 6.
    const std::pair<uint32_t, uint8_t> ratios[] = {{0, 1}, {9, 6}, {258, 2}, {6, 6}, {1, 1}};
    for (const auto& [given, stored] : ratios) {
        keyed(0).word(vc::key::clip_ratio).word(given).word(vc::key::end).call_export(chan_, set_slot);
        EXPECT_EQ(record(0).u8(ch::clip_ratio), stored) << given;
    }
    // A ratio of 2 is set for the drawing check, replacing the 1 left by the last pair.
    keyed(0).word(vc::key::clip_ratio).word(2).word(vc::key::end).call_export(chan_, set_slot);
    call_slot(chan_, set_flags, {0, vc::flag::drawn});
    clear_display_list();
    call_slot(chan_, draw, {0});
    // The set-up runs at orders 30 and 200: the four move-words twice.
    const std::vector<std::pair<uint32_t, uint32_t>> ratio_commands = {
        {0xDB040004u, 2}, {0xDB04000Cu, 2}, {0xDB040014u, 0xFFFE}, {0xDB04001Cu, 0xFFFE}};
    // The ratio appears as 2 for two of the sides and as 0xFFFE, which is -2 in 16 bits, for the
    // other two. The group of four is expected once per set-up call.
    std::vector<std::pair<uint32_t, uint32_t>> expected = ratio_commands;
    expected.insert(expected.end(), ratio_commands.begin(), ratio_commands.end());
    // Compares the whole list, so the set-up may write nothing besides these eight commands.
    EXPECT_EQ(display_list(), expected);
    // Counted separately because the call goes through STAT's export table and leaves no command
    // in the list.
    EXPECT_EQ(calls_to(four_cc("STAT"), rc::stat_slot::begin_frame).size(), 2u);
}

// In camera space y points ahead, x to the right and z up.
TEST_F(ViewChannels, FrustumPointsAndPlanesWithAnIdentityCamera) {
    ASSERT_EQ(open_channel(), 0);
    set_frustum_of(0, -1.0f, 1.0f, -0.75f, 0.75f, 1.0f, 100.0f);
    const game::kit::GuestRecord c = record(0);
    // The four far corners are the near rectangle scaled by far / near: 1 and 0.75 times 100 give
    // 100 and 75 at a distance of 100. Then come the far centre and the eye.
    const float points[6][3] = {{100, 100, -75}, {100, 100, 75}, {-100, 100, 75}, {-100, 100, -75}, {0, 100, 0}, {0, 0, 0}};
    for (uint32_t k = 0; k < 6; ++k) {
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(c.f32(ch::points_camera + 12 * k + 4 * i), points[k][i]) << k << i;
            // The camera is the identity, so the world points must equal the camera points
            // exactly.
            EXPECT_EQ(c.f32(ch::points_world + 12 * k + 4 * i), points[k][i]) << k << i;
        }
    }
    // The right side runs along (100, 100) at 45 degrees. Its unit normal is at right angles to
    // that and points inwards, towards smaller x.
    const float right[3] = {-0.70710678f, 0.70710678f, 0.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        // A tolerance is needed here, unlike for the points, because normalising involves a square
        // root.
        EXPECT_NEAR(c.f32(ch::normals_camera + 4 * i), right[i], 1e-6f);
        EXPECT_NEAR(c.f32(ch::normals_world + 4 * i), right[i], 1e-6f);
    }
    // Near plane forward, far plane backward.
    EXPECT_EQ(c.f32(ch::normals_camera + 12 * 4 + 4), 1.0f);
    EXPECT_EQ(c.f32(ch::normals_camera + 12 * 5 + 4), -1.0f);
    // The backward normal is made by negating the forward one, so its x is negative zero.
    // Comparing as a float would not show that, since 0 == -0.
    EXPECT_EQ(c.u32(ch::normals_camera + 12 * 5), 0x80000000u) << "the sign bit flipped, -0";

    struct Sphere {
        float x, y, z;
        int32_t visible;
    };
    // All radii are 1, and the cases bracket the limits. A centre at 100.5 is within 100 + 1 and
    // one at 101.5 is not; y = -1 is accepted and y = -2 is not. The last sphere lies at 50 ahead
    // but 200 to the side.
    const Sphere spheres[] = {{0, 50, 0, 1}, {0, -2, 0, 0}, {0, 100.5f, 0, 1}, {0, 101.5f, 0, 0},
                              {0, -1, 0, 1} /* touching the near plane */, {200, 50, 0, 0}};
    for (const Sphere& s : spheres) {
        const uint32_t answer =
            caller().signed_word(0).single(s.x).single(s.y).single(s.z).single(1.0f).call_export(chan_, sphere_visible).v0;
        EXPECT_EQ(static_cast<int32_t>(answer), s.visible) << s.x << "," << s.y;
    }
}

// Checks everything set_camera derives from the one matrix it is given.
TEST_F(ViewChannels, SetCameraDerivesViewEyeForwardAndTheWorldPlanes) {
    ASSERT_EQ(open_channel(), 0);
    // Set before the camera, so the world points and normals have to be derived again from the
    // stored camera-space ones.
    set_frustum_of(0, -1.0f, 1.0f, -0.75f, 0.75f, 1.0f, 100.0f);
    // Turned a quarter about z (looking along -x), standing at (10, 20, 30).
    const float camera[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    for (uint32_t i = 0; i < 16; ++i) {
        ram.write_f32(scratch_ + 4 * i, camera[i]);
    }
    // The matrix is passed by address here, unlike the camera key of the setter, which takes it
    // word by word.
    call_slot(chan_, set_camera, {0, scratch_});
    const game::kit::GuestRecord c = record(0);
    EXPECT_EQ(c.f32(ch::eye), 10.0f);
    EXPECT_EQ(c.f32(ch::eye + 8), 30.0f);
    // The second row of the camera matrix.
    EXPECT_EQ(c.f32(ch::forward), -1.0f);
    EXPECT_EQ(c.f32(ch::forward + 4), 0.0f);
    // Minus the position projected on the right axis: -(10 * 0 + 20 * 1 + 30 * 0) = -20.
    EXPECT_EQ(c.f32(ch::view + 4 * 12), -20.0f); // the rigid inverse's translation
    // The far centre lies 100 ahead of the eye; the forward normal turned, not moved.
    EXPECT_EQ(c.f32(ch::points_world + 12 * 4), -90.0f);
    EXPECT_EQ(c.f32(ch::points_world + 12 * 4 + 4), 20.0f);
    // Had the position been added to the normal as well, x would be 9 instead of -1.
    EXPECT_EQ(c.f32(ch::normals_world + 12 * 4), -1.0f);
    EXPECT_EQ(c.f32(ch::normals_world + 12 * 4 + 8), 0.0f);
    // Centres are taken relative to the eye: 50 ahead is visible, 50 behind is not.
    const auto visible = [&](float x) {
        return caller().signed_word(0).single(x).single(0).single(0).single(1.0f).call_export(chan_, sphere_visible).v0;
    };
    EXPECT_EQ(visible(-50.0f), 1u);
    EXPECT_EQ(visible(50.0f), 0u);
}

// Fixes the exact sequence of calls a draw makes into the other modules, then the arguments of the
// important ones.
TEST_F(ViewChannels, DrawingCallsTheNeighboursInOrderThenTheChannelsList) {
    ASSERT_EQ(open_channel(), 0);
    call_slot(chan_, set_viewport, {0, 10, 200, 20, 150});
    set_frustum_of(0, -1.0f, 1.0f, -0.75f, 0.75f, 1.0f, 100.0f);
    call_slot(chan_, set_flags, {0, vc::flag::drawn});
    const uint32_t camera = record(0).field_address(ch::camera);
    // Only the position is written, straight into the stored camera. The draw must take its origin
    // from there, as the set_origin arguments below show.
    ram.write_f32(camera + 4 * 12, 4.0f);
    ram.write_f32(camera + 4 * 13, 5.0f);
    ram.write_f32(camera + 4 * 14, 6.0f);
    // Removes the calls made by the set-up above, so that index 0 is the first call of the draw.
    spy_calls().clear();
    call_slot(chan_, draw, {0});

    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const SpyCall& call : spy_calls()) {
        order.emplace_back(call.tag, call.slot);
    }
    // The origin is set and subtracted before the view is inverted. The run of the list comes
    // after the depth clear; the two pairs of list cursor and begin-frame behind it are the set-up
    // callbacks at 30 and 200. The pop comes last, once the whole list has run.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {four_cc("GMGR"), rc::gmgr_slot::push_viewport},   {four_cc("FMTX"), rc::fmtx_slot::set_projection},
        {four_cc("FMTX"), rc::fmtx_slot::set_origin},      {four_cc("FMTX"), rc::fmtx_slot::sub_origin},
        {four_cc("FMTX"), rc::fmtx_slot::invert_rigid},   {four_cc("FMTX"), rc::fmtx_slot::set_view},
        {four_cc("GMGR"), rc::gmgr_slot::set_persp_norm},  {four_cc("GMGR"), rc::gmgr_slot::clear_depth},
        {four_cc("CBCK"), rc::cbck_slot::run},             {four_cc("GMGR"), rc::gmgr_slot::get_list_cursor},
        {four_cc("STAT"), rc::stat_slot::begin_frame},     {four_cc("GMGR"), rc::gmgr_slot::get_list_cursor},
        {four_cc("STAT"), rc::stat_slot::begin_frame},     {four_cc("FMTX"), rc::fmtx_slot::pop},
    };
    EXPECT_EQ(order, expected);
    const SpyCall& viewport = spy_calls()[0];
    // The rectangle is passed on in the order x0, x1, y0, y1, as it was given to set_viewport.
    EXPECT_EQ((std::vector<uint32_t>{viewport.word(0), viewport.word(1), viewport.word(2), viewport.word(3)}),
              (std::vector<uint32_t>{10, 200, 20, 150}));
    EXPECT_EQ(spy_calls()[1].word(0), record(0).field_address(ch::projection));
    // The first two floats arrive in registers f12 and f14, the third as argument word 2, so the
    // three are read in different ways.
    EXPECT_EQ(spy_calls()[2].f12, 4.0f);
    EXPECT_EQ(spy_calls()[2].f14, 5.0f);
    EXPECT_EQ(spy_calls()[2].single_word(2), 6.0f);
    // 131072 / 101 is about 1297.7. The 1 and the 100 are the near and far distances set above.
    EXPECT_EQ(spy_calls()[6].word(0), 1297u); // 131072 / (1 + 100), truncated
    EXPECT_EQ(spy_calls()[8].word(1), 0u);    // the list runs with the channel index

    // With flags bit 2 the depth buffer is kept.
    call_slot(chan_, set_flags, {0, vc::flag::drawn | vc::flag::keep_depth});
    spy_calls().clear();
    call_slot(chan_, draw, {0});
    // Just the depth clear must disappear when the keep_depth flag is set along with drawn.
    EXPECT_TRUE(calls_to(four_cc("GMGR"), rc::gmgr_slot::clear_depth).empty());
}

TEST_F(ViewChannels, PreAndPostCallbacksAndTheDebugViewEnterTheList) {
    ASSERT_EQ(open_channel(), 0);
    ASSERT_EQ(open_channel(), 1);
    // Fetched once and used throughout: callbacks are added and removed inside the same list.
    const uint32_t list = record(0).u32(ch::callbacks);
    // Collects the used entries in list order, skipping those whose function is zero.
    const auto entries = [&] {
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (uint32_t i = 0; i < ram.read_u32(list); ++i) {
            if (ram.read_u32(list + 4 + 8 * i) != 0) {
                found.emplace_back(ram.read_u32(list + 4 + 8 * i), ram.read_u32(list + 8 + 8 * i));
            }
        }
        return found;
    };
    const uint32_t set_up = vc::module.address_of(vc::qzChanBeginDraw_offset);
    // Addresses that are only stored and compared; no channel is drawn in this test, so nothing is
    // called there.
    constexpr uint32_t pre = 0x80123450u, post = 0x80123460u;
    // The third argument selects the callback: 0 runs before the drawing, at order 1, and 1 runs
    // after it, at order 255.
    call_slot(chan_, set_draw_callback, {0, 0, pre});
    call_slot(chan_, set_draw_callback, {0, 1, post});
    call_slot(chan_, set_draw_callback, {0, 2, 0x80123470u}); // which 2 changes nothing
    // Four entries show that the call with 2 was ignored, and that the list is kept sorted by
    // order whatever the order of insertion.
    EXPECT_EQ(entries(), (std::vector<std::pair<uint32_t, uint32_t>>{{pre, 1}, {set_up, 30}, {set_up, 200}, {post, 255}}));
    EXPECT_EQ(record(0).u32(ch::pre_callback), pre);
    // A zero function removes the callback: its list entry goes and the stored pointer is cleared.
    call_slot(chan_, set_draw_callback, {0, 0, 0});
    EXPECT_EQ(record(0).u32(ch::pre_callback), 0u);
    EXPECT_EQ(entries().front(), (std::pair<uint32_t, uint32_t>{set_up, 30}));

    const uint32_t begin = vc::module.address_of(vc::qzChanDebugViewBegin_offset);
    const uint32_t drawing = vc::module.address_of(vc::qzChanDebugViewDraw_offset);
    // Sets the debug view through the keyed setter on the given channel.
    const auto debug_view = [&](int32_t index, uint32_t value) {
        keyed(index).word(vc::key::debug_view).word(value).word(vc::key::end).call_export(chan_, set_slot);
    };
    debug_view(0, 5);
    // The beginning at 25 precedes the first set-up, and the drawing at 250 comes after the second
    // one but still before the post callback.
    EXPECT_EQ(entries(), (std::vector<std::pair<uint32_t, uint32_t>>{
                             {begin, 25}, {set_up, 30}, {set_up, 200}, {drawing, 250}, {post, 255}}));
    debug_view(0, 7); // only the stored value changes
    debug_view(1, 9); // the value is the module's: nothing is installed on channel 1
    // Five entries as before, so changing one nonzero value for another does not install the
    // functions twice.
    EXPECT_EQ(entries().size(), 5u);
    EXPECT_EQ(ram.read_u32(vc::module.address_of(vc::debug_view)), 9u);
    const uint32_t other = record(1).u32(ch::callbacks);
    // The third entry of channel 1 is still free: that list holds just its two set-up calls.
    EXPECT_EQ(ram.read_u32(other + 4 + 8 * 2), 0u);
    debug_view(0, 0);
    // Going back to 0 removes the two debug entries and leaves the post callback in place. The pre
    // callback was already removed above.
    EXPECT_EQ(entries(), (std::vector<std::pair<uint32_t, uint32_t>>{{set_up, 30}, {set_up, 200}, {post, 255}}));
    EXPECT_EQ(ram.read_u32(vc::module.address_of(vc::debug_view)), 0u);
}

// Draws a channel with the debug view on and checks its projection, its render state changes and
// the commands it leaves at both ends of the list.
TEST_F(ViewChannels, TheDebugViewDrawsAnOverheadTriangle) {
    ASSERT_EQ(open_channel(), 0);
    set_frustum_of(0, -1.0f, 1.0f, -0.75f, 0.75f, 1.0f, 100.0f);
    // Moves the eye off the origin. The far corners checked at the end still have x = 100 and
    // -100.
    record(0).set_f32(ch::camera + 4 * 12, 3.0f);
    record(0).set_f32(ch::camera + 4 * 13, -4.0f);
    keyed(0).word(vc::key::debug_view).word(1).word(vc::key::end).call_export(chan_, set_slot);
    call_slot(chan_, set_flags, {0, vc::flag::drawn});
    clear_display_list();
    call_slot(chan_, draw, {0});

    const std::vector<SpyCall> ortho = calls_to(four_cc("FMTX"), rc::fmtx_slot::ortho);
    ASSERT_EQ(ortho.size(), 1u);
    const float bounds[] = {-200.0f, 200.0f, -200.0f, 200.0f, -2048.5f, 8191.75f}; // near and far from the image
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ortho[0].single_word(1 + i), bounds[i]) << i;
    }
    const std::vector<SpyCall> turn = calls_to(four_cc("FMTX"), rc::fmtx_slot::rotate);
    ASSERT_EQ(turn.size(), 1u);
    // Compares the bits of the angle, so even the neighbouring float value would fail.
    EXPECT_EQ(turn[0].word(1), 0x3FC90FDAu);
    EXPECT_EQ(turn[0].word(2), static_cast<uint32_t>('x'));
    const std::vector<SpyCall> state = calls_to(four_cc("STAT"));
    // Gathers STAT calls alone, so calls to other modules in between do not matter here.
    std::vector<uint32_t> state_slots;
    for (const SpyCall& call : state) {
        state_slots.push_back(call.slot);
    }
    // Set-up's two begin-frames, then the debug drawing's fog, push, set, clear and pop.
    EXPECT_EQ(state_slots, (std::vector<uint32_t>{rc::stat_slot::begin_frame, rc::stat_slot::begin_frame,
                                                  rc::stat_slot::set_fog, rc::stat_slot::push, rc::stat_slot::set_flags,
                                                  rc::stat_slot::clear_flags, rc::stat_slot::pop}));
    // Indices 4 and 5 are the set and the clear in the sequence checked above.
    EXPECT_EQ(state[4].word(0), 0x00820FFFu);
    EXPECT_EQ(state[5].word(0), 0xB27C0000u);
    // The white backdrop (GEOM's colour and fill) opens the list; the fan of the eye
    // and the upper far corners closes it (GEOM's G_VTX 3 and one triangle).
    const std::vector<std::pair<uint32_t, uint32_t>> list = display_list();
    // Stops the test before the indexing below could run past a list that is too short.
    ASSERT_GE(list.size(), 12u);
    EXPECT_EQ(list[1], (std::pair<uint32_t, uint32_t>{0xFA000000u, 0xFFFFFFFFu}));
    // The fill rectangle's lower right corner is (319, 239). Coordinates have two fraction bits,
    // so x is shifted by 12 + 2 and y by 2.
    EXPECT_EQ(list[7].first, 0xF6000000u | (319u << 14) | (239u << 2));
    // Three vertices into slots 0 to 2: the count 3 is in bits 12 and up, and the low byte is the
    // end slot doubled.
    EXPECT_EQ(list[list.size() - 2].first, 0x01003006u);
    // Slots 0, 1 and 2, each stored doubled as 00, 02 and 04.
    EXPECT_EQ(list.back(), (std::pair<uint32_t, uint32_t>{0x05000204u, 0}));
    // The command holds the address without its top bit, which is put back so that the RAM helper
    // can read the vertices.
    const uint32_t vertices = list[list.size() - 2].second | 0x80000000u;
    // The eye first, then the upper far corners (100, 100) and (-100, 100), at height 1000.
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(vertices + 16)), 100);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(vertices + 32)), -100);
    // Offset 4 is the third coordinate of the first vertex, the eye.
    EXPECT_EQ(ram.read_u16(vertices + 4), 1000);
    // The colour word of the eye, at offset 12 of its vertex.
    EXPECT_EQ(ram.read_u32(vertices + 12), 0xFF000080u);
}

// Sends each export that takes a channel index a bad one and expects no effect beyond the return
// value.
TEST_F(ViewChannels, IndicesOutsideTheTableDoNothing) {
    ASSERT_EQ(open_channel(), 0);
    // -1 is what open returns when it fails, 4 is one past the table, and 0x10000 would become
    // channel 0 if cut to 16 bits.
    for (const int32_t index : {-1, 4, 0x10000}) {
        SCOPED_TRACE(index);
        spy_calls().clear();
        ram.write_u32(scratch_, 0xA5A5A5A5u);
        keyed(index).word(vc::key::count).word(scratch_).word(vc::key::end).call_export(chan_, get_slot);
        // Even the count, which is the same for every channel, is not delivered for a bad index.
        EXPECT_EQ(ram.read_u32(scratch_), 0xA5A5A5A5u);
        keyed(index).word(vc::key::clip_ratio).word(3).word(vc::key::end).call_export(chan_, set_slot);
        call_slot(chan_, set_flags, {static_cast<uint32_t>(index), 0xFF});
        call_slot(chan_, set_viewport, {static_cast<uint32_t>(index), 1, 2, 3, 4});
        call_slot(chan_, close, {static_cast<uint32_t>(index)});
        call_slot(chan_, draw, {static_cast<uint32_t>(index)});
        call_slot(chan_, set_camera, {static_cast<uint32_t>(index), scratch_});
        call_slot(chan_, set_draw_callback, {static_cast<uint32_t>(index), 0, 0x80123450u});
        set_frustum_of(index, -1, 1, -1, 1, 1, 10);
        // No other module was called: nothing was destroyed, drawn or rebuilt for these indices.
        EXPECT_TRUE(spy_calls().empty());
        // The sphere test answers visible for a bad index, so its caller would draw the object
        // rather than drop it.
        EXPECT_EQ(caller().signed_word(index).single(0).single(-50).single(0).single(1).call_export(chan_, sphere_visible).v0,
                  1u);
    }
    // Channel 0 still has its defaults of ratio 2 and flags 0, although 3 and 0xFF were sent with
    // each index, so none of them reached the one open channel.
    EXPECT_EQ(record(0).u8(ch::clip_ratio), 2);
    EXPECT_EQ(record(0).u8(ch::flags), 0);
}

} // namespace view_channels_test
