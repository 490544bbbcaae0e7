// The camera module on the engine world: real FMTX, FVEC, MATH and misc beneath it, spies
// for the channel, environment, terrain, scene, replay and car modules at their words of the
// module slot table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine_world.h"
#include "game/car/camera.h"
#include "game/engine/render_core/view_channels.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/world/scene.h"

namespace camera_test {

using namespace engine_test;
namespace camm = game::car::camera;
namespace rec = camm::record;
namespace chan_slot = game::engine::view_channels::slot;

// The camera module runs here on real matrix, vector and mathematics modules, while spies stand in
// for the modules it drives. The fixture writes each neighbour's table address to the word where
// the camera code looks for it, supplies a scene record and numbers the channels as they are
// opened. The tests then call exported slots and compare the camera record in guest memory, or the
// recorded channel calls, with the expected values.
constexpr uint32_t chan_tag = four_cc("CHAN");
constexpr uint32_t scen_tag = four_cc("scen");
constexpr uint32_t spied_tags[] = {chan_tag, four_cc("UENV"), four_cc("TERR"), four_cc("DOBJ"), four_cc("SORT"),
                                   scen_tag, four_cc("rply"), four_cc("cara"), four_cc("UDBG"), four_cc("ggui"), four_cc("GMGR"), four_cc("FXFX")};

class CameraWorld : public EngineWorld {
protected:
    // The tags given to the base class are the modules replaced by spies; those not named stay
    // real.
    CameraWorld() : EngineWorld(std::set<uint32_t>(std::begin(spied_tags), std::end(spied_tags))) {
        use_program_float_matrices();
    }

    // The base world must be up before anything is acquired or allocated. The camera module is
    // taken last, when its neighbours' words, the scene record and the channel numbering are in
    // place.
    void SetUp() override {
        EngineWorld::SetUp();
        // Each pair is a module's tag and the word that is to hold its table. The last four are
        // the real modules, the others are spies.
        const std::pair<uint32_t, uint32_t> words[] = {
            {chan_tag, camm::neighbour_words::channels},     {four_cc("UENV"), camm::neighbour_words::environment},
            {four_cc("TERR"), camm::neighbour_words::terrain}, {four_cc("DOBJ"), camm::neighbour_words::display_objects},
            {four_cc("SORT"), camm::neighbour_words::sort_layers}, {scen_tag, camm::neighbour_words::scene},
            {four_cc("rply"), camm::neighbour_words::replay},  {four_cc("UDBG"), camm::neighbour_words::debug_display},
            {four_cc("ggui"), camm::neighbour_words::developer_menu}, {four_cc("FXFX"), camm::neighbour_words::sprite_effects}, {four_cc("FMTX"), camm::neighbour_words::float_matrices},
            {four_cc("FVEC"), camm::neighbour_words::vectors}, {four_cc("MATH"), camm::neighbour_words::scalar_math},
            {four_cc("misc"), camm::neighbour_words::utility}};
        for (const auto& [tag, word] : words) {
            const uint32_t table = acquire(tag);
            // A zero table means that the module could not be acquired; stopping here keeps a null
            // address out of the word.
            ASSERT_NE(table, 0u);
            ram.write_u32(word, table);
        }
        scene_ = alloc(0x100);
        // The record is cleared word by word, so that the fields a test does not set read as zero.
        for (uint32_t k = 0; k < 0x100; k += 4) {
            ram.write_u32(scene_ + k, 0);
        }
        ram.write_u8(scene_ + camm::foreign::scene_environment, 0xFF);
        // Whatever scene is asked for, the answer is this one record.
        spy_behaviours()[{scen_tag, game::world::scene::slot::scene_record}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, scene_);
        };
        // Channels are numbered 0, 1, 2 in the order of creation and a closed number is not given
        // out again, so a test can tell a camera's channel from when it was made.
        spy_behaviours()[{chan_tag, chan_slot::open}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, next_channel_++);
        };
        module_ = acquire(four_cc("camm"));
        ASSERT_NE(module_, 0u);
    }

    uint32_t create() { return call_slot(module_, camm::slot::create).v0; }
    float f32(uint32_t address) { return float_at(address); }
    // Reads a float at an offset in the module's own data, so that expectations follow the image
    // instead of repeating its numbers.
    float constant(uint32_t offset) { return float_at(camm::module.address_of(offset)); }

    uint32_t module_ = 0;
    uint32_t scene_ = 0;
    int32_t next_channel_ = 0;
};

TEST_F(CameraWorld, CreationGivesTheFirstFourCamerasTheirOwnEnvironmentAndDestroyFreesTheChannel) {
    std::vector<int32_t> ids;
    std::vector<uint32_t> cams;
    for (int k = 0; k < 5; ++k) {
        cams.push_back(create());
        ids.push_back(static_cast<int32_t>(ram.read_u32(cams.back() + rec::env_id)));
    }
    // The first four cameras get the environments 4 to 7, and the fifth gets -1, having none of
    // its own.
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 5, 6, 7, -1}));
    const uint32_t cam = cams[0];
    // The preset index starts at -1, meaning no preset has been chosen yet.
    EXPECT_EQ(ram.read_u32(cam + rec::preset_index), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(f32(cam + rec::far_plane), 300.0f);
    EXPECT_FLOAT_EQ(f32(cam + rec::fov_degrees), constant(camm::state::default_fov_degrees));
    EXPECT_FLOAT_EQ(f32(cam + rec::fov_x), constant(camm::state::fov_by_option));
    // The camera table has one address for each channel, four bytes apart, so the entry at 4
    // belongs to channel 1.
    EXPECT_EQ(ram.read_u32(camm::module.address_of(camm::state::camera_table) + 4), cams[1]);
    call_slot(module_, camm::slot::destroy, {cams[4]});
    EXPECT_EQ(ram.read_u16(cams[4] + rec::channel), 0xFFFFu);
    // The fifth camera was given channel 4, and that number must reach the channel module although
    // the record's own copy is replaced by 0xFFFF.
    EXPECT_EQ(calls_to(chan_tag, chan_slot::close).back().word(0), 4u);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(create() + rec::env_id)), -1); // the count says four live cameras
}

TEST_F(CameraWorld, ProjectionOfAFullScreenViewDerivesTheHorizontalAngle) {
    const uint32_t cam = create();
    game::kit::GuestCall call = caller();
    // The camera comes first, then tag and value pairs up to the zero tag. The double starts at
    // word 12, already aligned to 8 bytes, so no padding comes before it.
    call.word(cam).word(camm::attribute::view_x0).word(0).word(camm::attribute::view_x1).word(320);
    call.word(camm::attribute::view_y0).word(0).word(camm::attribute::view_y1).word(240);
    call.word(camm::attribute::fov_mode).word(0).word(camm::attribute::fov_y).double_precision(1.0).word(0);
    call.call_export(module_, camm::slot::set_attributes);
    // The new values wait behind the dirty flag until the projection is applied.
    EXPECT_EQ(ram.read_u32(cam + rec::proj_dirty), 1u);
    call_slot(module_, camm::slot::apply_projection, {cam});
    // The module's own tangent and arc tangent (the image's misc and MATH constants are uneven).
    const auto misc = [this](uint32_t slot, float x) {
        // A guest call serves one call, so each use builds its own; the argument goes in as a
        // single and the result comes back in f0.
        game::kit::GuestCall c = caller();
        c.single(x);
        return c.call_export(ram.read_u32(camm::neighbour_words::utility), slot).f0;
    };
    namespace misc_slot = game::front_end::utility::slot;
    const float half_y = misc(misc_slot::tan, 0.5f);
    // Half the vertical angle of 1.0 gives the tangent, and dividing by 240 / 320 = 0.75 widens it
    // to the horizontal one.
    const float fov_x = 2.0f * misc(misc_slot::atan, half_y / 0.75f);
    EXPECT_FLOAT_EQ(f32(cam + rec::fov_x), fov_x);
    EXPECT_EQ(ram.read_u32(cam + rec::proj_dirty), 0u);
    EXPECT_FLOAT_EQ(f32(cam + rec::frustum + 12), half_y);
    // The first frustum value is the negative tangent of half the horizontal angle, and the one at
    // 12 is the positive vertical tangent.
    EXPECT_FLOAT_EQ(f32(cam + rec::frustum), -misc(misc_slot::tan, fov_x * 0.5f));
}

TEST_F(CameraWorld, ShakeRequestsByKindAndAmount) {
    struct Case {
        uint32_t kind;
        double amount;
        float expected_amount;
        int32_t frames;
    };
    for (const Case& c : {Case{3, -7.5, 0.5f, 12}, Case{2, 45.0, 1.0f, 7}, Case{2, 15.0, 0.5f, 7}}) {
        // Each case needs a new camera, because a stronger shake already in the record would be
        // kept over a weaker request.
        const uint32_t cam = create();
        game::kit::GuestCall call = caller();
        // The kind is word 2, so the double skips word 3 and starts at word 4.
        call.word(cam).word(camm::attribute::shake).word(c.kind).double_precision(c.amount).word(0);
        call.call_export(module_, camm::slot::set_attributes);
        EXPECT_FLOAT_EQ(f32(cam + rec::shake_amount), c.expected_amount) << c.kind << " " << c.amount;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cam + rec::shake_frames)), c.frames);
        EXPECT_EQ(ram.read_u8(cam + rec::shake_kind), c.kind);
    }
}

TEST_F(CameraWorld, AListEndsAtATagOfTwentyInItsLowHalf) {
    const uint32_t cam = create();
    // The low half, 0x14, is 20: the list ends before the 77 is looked at as a value.
    call_slot(module_, camm::slot::set_attributes, {cam, 0x00010014u, 77, 0});
    // With the same high half but 2 in the low half, the tag is the left edge of the view.
    call_slot(module_, camm::slot::set_attributes, {cam, 0x00010002u, 77, 0});
    EXPECT_EQ(ram.read_u16(cam + rec::view_x0), 77u);
}

} // namespace camera_test
