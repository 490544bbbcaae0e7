// STAT's drawing services: look-at records for reflection and highlights (with the
// float-matrix module's view and inverse in its export slots), the two-pass depth
// volume and the clipped screen rectangle.
#include <gtest/gtest.h>

#include <bit>

#include "game/main_segment/asset_directory.h"
#include "registered_functions.h"
#include "graphics_world.h"
#include "game/engine/render_core/render_state.h"

namespace graphics_test {
namespace render_state_drawing_test {
namespace {

namespace st = game::engine::render_state;
namespace gm = game::engine::graphics_manager;

// Guest address of the matrix passed to set_reflection; the tests fill in just its translation,
// through place_object.
constexpr uint32_t object_matrix = 0x80621000u;

/// The camera as FMTX slot 14 hands it back: identity rotation, position `eye`.
std::array<float, 3> camera_position{};

void write_camera(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t destination = static_cast<uint32_t>(ctx->r4);
    // Elements 0, 5, 10 and 15 of the 4 x 4 matrix are its diagonal, so this writes the identity.
    for (uint32_t i = 0; i < 16; ++i) {
        game::kit::guest_put_f32(rdram, destination + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    }
    // Overwrites elements 12 to 14, the translation row at byte 0x30; element 15 keeps its 1.
    for (uint32_t i = 0; i < 3; ++i) {
        game::kit::guest_put_f32(rdram, destination + 0x30 + 4 * i, camera_position[i]);
    }
}

// Loads STAT and GMGR side by side: calls go to STAT, and the commands it appends are found
// through GMGR's list pointer. The camera comes from the FMTX spy, so a test steers it by setting
// camera_position before it calls.
class RenderStateDrawing : public GraphicsWorld {
protected:
    void SetUp() override {
        GraphicsWorld::SetUp();
        handle_ = acquire(st::module.tag());
        ASSERT_NE(handle_, 0u);
        image_ = image_of(four_cc("STAT"), handle_);
        graphics_ = acquire(gm::module.tag());
        graphics_image_ = image_of(four_cc("GMGR"), graphics_);
        spy_behaviours()[{four_cc("FMTX"), 14}] = write_camera;
        // The camera lives outside the fixture, where the spy's plain function can reach it, so a
        // position left by an earlier test has to be cleared here.
        camera_position = {0.0f, 0.0f, 0.0f};
        // Ten units down the negative z axis from the camera, which makes right +x and up +y with
        // the identity rotation.
        place_object(0.0f, 0.0f, -10.0f);
    }

    uint32_t cursor() const { return ram.read_u32(graphics_image_ + gm::state::list_pointer); }
    uint32_t cell(uint32_t offset) const { return ram.read_u32(image_ + offset); }
    // Reads the list pointer before and after the action, so a result holds that action's commands
    // and none from loading or earlier calls.
    Commands appended_by(const std::function<void()>& action) {
        const uint32_t start = cursor();
        action();
        return commands_between(ram, start, cursor());
    }
    void place_object(float x, float y, float z) {
        ram.write_f32(object_matrix + 0x30, x);
        ram.write_f32(object_matrix + 0x34, y);
        ram.write_f32(object_matrix + 0x38, z);
    }
    // Mode 1 gives the three reflection commands; mode 0 puts two tile-size commands for the
    // highlight ahead of them.
    Commands reflect(uint32_t mode) {
        return appended_by([&] { call_slot(handle_, st::slot::set_reflection, {object_matrix, mode}); });
    }
    void set_light(uint32_t index, float x, float y, float z) {
        // The slot takes its arguments as words, so the floats travel as their bit patterns; a
        // plain conversion would turn 0.6 into 0.
        call_slot(handle_, st::slot::set_hilite_light,
                  {index, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z)});
    }
    std::vector<uint8_t> look_at(uint32_t index) {
        // The frame parity picks one of two buffer pointers, 4 bytes apart, and each record in the
        // buffer takes 32 bytes: two lights of 16. A light's direction starts at its byte 8, so
        // bytes 8 to 10 hold right and bytes 24 to 26 hold up.
        return ram.read_bytes(cell(st::state::look_at_buffers + 4 * cell(st::state::frame_parity)) + 32 * index, 32);
    }

    uint32_t handle_ = 0, image_ = 0, graphics_ = 0, graphics_image_ = 0;
};

TEST_F(RenderStateDrawing, AReflectionLooksFromTheCameraAtTheObject) {
    const Commands commands = reflect(1);
    const uint32_t record = cell(st::state::look_at_buffers + 4 * cell(st::state::frame_parity));
    // The pipe sync comes first, then one command for each light of the record, the second
    // pointing 16 bytes in.
    EXPECT_EQ(commands, (Commands{{0xE7000000u, 0}, {0xDC08000Au, record}, {0xDC08030Au, record + 16}}));
    // Right (1, 0, 0) as 127 in light 0; up (0, 1, 0) in light 1, whose colours are 0, 0x80, 0.
    const std::vector<uint8_t> l = look_at(0);
    EXPECT_EQ(std::vector<uint8_t>(l.begin(), l.begin() + 11),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(l.begin() + 16, l.begin() + 27),
              (std::vector<uint8_t>{0, 0x80, 0, 0, 0, 0x80, 0, 0, 0, 127, 0}));
    ASSERT_EQ(calls_to(four_cc("FMTX"), 30).size(), 1u);
    // Slot 14's second argument must be the address that slot 30 was given, so the matrix inverted
    // is the one just copied.
    EXPECT_EQ(calls_to(four_cc("FMTX"), 14)[0].word(1), calls_to(four_cc("FMTX"), 30)[0].word(0)) << "the inverse of the view copy";
    EXPECT_EQ(cell(st::state::look_at_used), 1u);
}

TEST_F(RenderStateDrawing, AnObjectAtTheCameraGivesZeroDirectionsWithoutDividingByZero) {
    // Camera and object coincide, so the look vector has length zero and can't be normalised; both
    // directions, bytes 8 to 10 and 24 to 26, must come out as zero.
    camera_position = {1.0f, 2.0f, 3.0f};
    place_object(1.0f, 2.0f, 3.0f);
    reflect(1);
    const std::vector<uint8_t> l = look_at(0);
    for (const uint32_t i : {8u, 9u, 10u, 24u, 25u, 26u}) {
        EXPECT_EQ(l[i], 0) << i;
    }
}

TEST_F(RenderStateDrawing, DirectionComponentsOfOneAndMinusOneBecome127AndMinus128) {
    // Looking along +z from the origin: right is (-1, 0, 0), up (0, 1, 0).
    constexpr uint32_t record = 0x80625000u;
    // After the record come three vectors: the eye (0, 0, 0), the point looked at (0, 0, 10) and
    // the up vector (0, 1, 0). The function is called at its own address rather than through an
    // export slot.
    GuestCall(rdram(), &ctx_)
        .word(record)
        .single(0.0f)
        .single(0.0f)
        .single(0.0f)
        .single(0.0f)
        .single(0.0f)
        .single(10.0f)
        .single(0.0f)
        .single(1.0f)
        .single(0.0f)
        .call(st::module.address_of(st::qzStateLookAtReflect_offset));
    // A signed byte holds -128, stored as 0x80, but not +128, so +1 stops at 127 (0x7F) instead of
    // wrapping round to the opposite direction.
    EXPECT_EQ(ram.read_bytes(record + 8, 3), (std::vector<uint8_t>{0x80, 0, 0}));
    EXPECT_EQ(ram.read_bytes(record + 24, 3), (std::vector<uint8_t>{0, 0x7F, 0}));
}

TEST_F(RenderStateDrawing, ThirtyReflectionsAFrameWriteAndTheThirtyFirstDoesNot) {
    // Thirty is the look-at capacity the module loads with. Each accepted call appends a sync and
    // two light commands; the next one must leave the list untouched rather than write past the
    // buffer.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(reflect(1).size(), 3u) << i;
    }
    EXPECT_TRUE(reflect(1).empty());
}

TEST_F(RenderStateDrawing, AHighlightSetsBothTileOriginsFromTheLightsAndTheModulesThresholds) {
    // Light 1 opposite the look vector: h = 0, below the threshold, the default origin
    // (64, 64). Light 2 tilted: |h| = 1.897 is above the second threshold (1.8125).
    place_object(0.0f, 0.0f, 0.0f);
    set_light(0, 0.0f, 0.0f, -1.0f);
    // The look vector is (0, 0, 1), so h = (0.6, 0, 1.8) and its length is the square root of 0.36
    // + 3.24 = 3.6, about 1.897.
    set_light(1, 0.6f, 0.0f, 0.8f);
    set_light(2, 9.0f, 9.0f, 9.0f); // ignored
    const Commands commands = reflect(0);
    const uint32_t record = cell(st::state::look_at_buffers + 4 * cell(st::state::frame_parity));
    const uint32_t hilite = cell(st::state::hilite_buffers + 4 * cell(st::state::frame_parity));
    EXPECT_EQ(ram.read_u32(hilite), 64u);
    EXPECT_EQ(ram.read_u32(hilite + 4), 64u);
    // The unit h has x = 0.6 / 1.897 = 0.316, and 128 + 64 x 0.316 = 148.2 gives 148; its y is 0,
    // which leaves 128.
    EXPECT_EQ(ram.read_u32(hilite + 8), 148u);
    EXPECT_EQ(ram.read_u32(hilite + 12), 128u);
    // Tile sizes are in quarter texels, so a 32-texel tile ends 31 x 4 = 124 after its origin: 64
    // + 124 = 188, 148 + 124 = 272 and 128 + 124 = 252. The bit 0x01000000 in the second word
    // selects tile 1.
    EXPECT_EQ(commands, (Commands{{0xF2000000u | (64u << 12) | 64u, (188u << 12) | 188u},
                                  {0xF2000000u | (148u << 12) | 128u, 0x01000000u | (272u << 12) | 252u},
                                  {0xE7000000u, 0},
                                  {0xDC08000Au, record},
                                  {0xDC08030Au, record + 16}}));
    // With the default capacity of one, the frame's second highlight writes nothing;
    // reflections go on.
    EXPECT_TRUE(reflect(0).empty());
    EXPECT_EQ(reflect(1).size(), 3u);
}

TEST_F(RenderStateDrawing, BothHighlightLightsAlongTheNegatedLookGiveTheDefaultOrigins) {
    place_object(0.0f, 0.0f, 0.0f);
    set_light(0, 0.0f, 0.0f, -1.0f);
    // Twice as long as the first light: added to the look vector (0, 0, 1) it gives a length of 1,
    // still below 1.8125, so the second tile takes the default origin too.
    set_light(1, 0.0f, 0.0f, -2.0f);
    const Commands commands = reflect(0);
    ASSERT_EQ(commands.size(), 5u);
    // The same encoding as in the test before, written out: 0x040 is 64 and 0x0BC is 188, in both
    // x and y.
    EXPECT_EQ(commands[0], (std::pair{0xF2040040u, 0x000BC0BCu}));
    EXPECT_EQ(commands[1], (std::pair{0xF2040040u, 0x010BC0BCu}));
}

TEST_F(RenderStateDrawing, AVolumeDrawsBackFacesIntoTheDepthBufferThenFrontFaces) {
    test::RecordWriter(ram, 0x80622000u).u32(st::record::word, 0x12345678).u32(st::record::list, 0x80623000u);
    // The colour-image command carries a physical address, so the segment bits are masked off the
    // draw buffer's pointer before the comparison.
    const uint32_t drawn = call_slot(graphics_, gm::slot::get_draw_buffer).v0 & 0x1FFFFFFFu;
    // The record's list is called twice. Before the first call the geometry mode gains 0x200,
    // which culls front faces, and the colour image is pointed at the depth buffer; before the
    // second the draw buffer is back, 0x200 is cleared and 0x400 culls back faces. The syncs ahead
    // of each colour-image change let earlier drawing finish.
    EXPECT_EQ(appended_by([&] { call_slot(handle_, st::slot::draw_volume, {0x80622000u}); }),
              (Commands{{0xD9FDFBFFu, 0},           {0xD9FFFFFFu, 0x205},       {0xE7000000u, 0},
                        {0xE3000A01u, 0x00100000u}, {0xE3000F00u, 0},           {0xFCFFFFFFu, 0xFFFFFC38u},
                        {0xE2001E01u, 0},           {0xE7000000u, 0},           {0xE200001Cu, 0x0C184A50u},
                        {0xFF10013Fu, 0x003DA800u}, {0xDE000000u, 0x80623000u}, {0xE7000000u, 0},
                        {0xFF10013Fu, drawn},       {0xFCFFFFFFu, 0xFFFE7838u}, {0xE200001Cu, 0x0C184A50u},
                        {0xD9FFFDFFu, 0},           {0xD9FFFFFFu, 0x400},       {0xDE000000u, 0x80623000u},
                        {0xE3000A01u, 0x00100000u}, {0xFCFFFFFFu, 0xFFFE7838u}}));
    // The low 12 bits read 0xFFF, no texture, and not the 0x678 of the record's own word, so a
    // later textured record differs from the current word and loads its texture.
    EXPECT_EQ(cell(st::state::current_word) & 0xFFF, 0xFFFu);
}

// ---- Rectangles ---------------------------------------------------------------------------

constexpr uint32_t texture_asset = 0x80624000u;
uint32_t asked_texture = 0;

TRELIC_FUNC void texture_lookup(uint8_t*, trelic_context* ctx) {
    // Kept so that a test can check which index was asked for, apart from what the lookup
    // answered.
    asked_texture = static_cast<uint32_t>(ctx->r5);
    // Answers for the texture tag with index 0x2A and gives null for the rest. The address has its
    // top bit set, so it is sign-extended as a 32-bit value in a 64-bit guest register must be.
    ctx->r2 = static_cast<uint32_t>(ctx->r4) == game::main_segment::texture_asset_tag && ctx->r5 == 0x2A
                  ? trelic::sign_extend_word(texture_asset)
                  : 0;
}

class Rectangles : public RenderStateDrawing {
protected:
    // Both x edges come before both y edges, and likewise S before T. The edges are inclusive
    // pixels and y counts upwards from the bottom of a 240-line screen.
    Commands rect(int32_t x0, int32_t x1, int32_t y0, int32_t y1, float s0, float s1, float t0, float t1) {
        return appended_by([&] {
            GuestCall(rdram(), &ctx_)
                .signed_word(x0)
                .signed_word(x1)
                .signed_word(y0)
                .signed_word(y1)
                .single(s0)
                .single(s1)
                .single(t0)
                .single(t1)
                .call_export(handle_, st::slot::draw_rect);
        });
    }
    void use_texture(uint32_t flags) {
        // A 32 x 32 texture with the given flags. The current word's low 12 bits are set to 0x2A,
        // the index texture_lookup answers to.
        test::RecordWriter(ram, texture_asset).u32(0x14, flags).u16(0x1C, 32).u16(0x1E, 32);
        ram.write_u32(image_ + st::state::current_word, 0x0000002A);
    }
    test::RegisteredFunctions lookups_;
};

TEST_F(Rectangles, EmptyOrInvertedRectanglesWriteNothing) {
    ram.write_u32(image_ + st::state::current_word, 0x00000FFF);
    // Equal x edges count as empty, and so does an upper y edge below the lower one.
    EXPECT_TRUE(rect(10, 10, 0, 5, 0, 1, 0, 1).empty());
    EXPECT_TRUE(rect(10, 20, 5, 4, 0, 1, 0, 1).empty());
}

TEST_F(Rectangles, AnUntexturedRectangleIsFilledWithThePrimitiveColour) {
    // Both indices mean that there is no texture, so the lookup isn't needed here.
    for (const uint32_t none : {0xFFFu, 0xFFEu}) {
        ram.write_u32(image_ + st::state::current_word, none);
        // Coordinates are in quarter pixels. The right edge is (30 + 1) x 4 = 124 and the left 10
        // x 4 = 40; with y flipped, the bottom is (241 - 20) x 4 = 884 and the top (240 - 40) x 4
        // = 800. The texture start and steps stay zero.
        EXPECT_EQ(rect(10, 30, 20, 40, 0, 1, 0, 1),
                  (Commands{{0xE7000000u, 0},
                            {0xFCFFFFFFu, 0xFFFDF638u},
                            {0xE4000000u | (124u << 12) | 884u, 0x01000000u | (40u << 12) | 800u},
                            {0xE1000000u, 0},
                            {0xF1000000u, 0}}));
    }
}

TEST_F(Rectangles, ATexturedRectangleMapsTheTextureAndClipsAtTheLeftAndTopEdges) {
    lookups_.add(game::main_segment::qzAssetGet_address, texture_lookup);
    use_texture(0);
    // S starts at 32 and steps by 1024, one texel a pixel in 5.10 fixed point. T starts at 1024,
    // 32 texels in 10.5, and steps by 0xFC00, which is -1024, because screen rows run against the
    // rectangle's y.
    EXPECT_EQ(rect(0, 31, 0, 31, 0.0f, 1.0f, 0.0f, 1.0f),
              (Commands{{0xE7000000u, 0},
                        {0xFC1197FFu, 0xFFFFFE38u},
                        {0xE3000C00u, 0},
                        {0xE4000000u | (128u << 12) | 964u, 0x01000000u | (0u << 12) | 836u},
                        {0xE1000000u, (32u << 16) | 1024u},
                        {0xF1000000u, (1024u << 16) | 0xFC00u}}));
    EXPECT_EQ(asked_texture, 0x2Au);

    // Eight pixels past the left edge: the S start moves right by 8 texels (256 in 10.5).
    const Commands clipped = rect(-8, 23, 0, 31, 0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(clipped.size(), 6u);
    // The left edge itself is clamped to 0, since the command's 12-bit field has no room for a
    // negative position.
    EXPECT_EQ((clipped[3].second >> 12) & 0xFFF, 0u);
    EXPECT_EQ(clipped[4].second >> 16, 32u + 256u);

    // 21 rows past the top edge: T starts (-84 x -1024) >> 7 = 672 lower, at 352.
    const Commands above = rect(0, 31, 230, 261, 0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(above.size(), 6u);
    EXPECT_EQ(above[3].second & 0xFFF, 0u);
    EXPECT_EQ(above[4].second & 0xFFFF, 352u);

    // A texture whose flags keep the combiner: no combiner command.
    use_texture(0x1000);
    const Commands kept = rect(0, 31, 0, 31, 0.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(kept.size(), 5u);
    // The texture-perspective command moves up to index 1, right behind the sync, where the
    // combiner command stood.
    EXPECT_EQ(kept[1], (std::pair{0xE3000C00u, 0u}));
}

TEST_F(Rectangles, ATextureIndexWithoutALoadedTextureDrawsNothing) {
    lookups_.add(game::main_segment::qzAssetGet_address, texture_lookup);
    // Index 7 is a real index, unlike 0xFFF, but texture_lookup answers null for it, so the
    // rectangle is dropped and not filled with the primitive colour.
    ram.write_u32(image_ + st::state::current_word, 0x00000007);
    EXPECT_TRUE(rect(0, 31, 0, 31, 0.0f, 1.0f, 0.0f, 1.0f).empty());
}

} // namespace
} // namespace render_state_drawing_test
} // namespace graphics_test
