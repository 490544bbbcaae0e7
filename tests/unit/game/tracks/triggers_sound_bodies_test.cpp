// An animated object's sound and rigid bodies on the engine world: the sound sits on the
// object, its pitch is the sound's rate over the image's scale within the image's
// minimum and 2.0, its volume depends on its id (raised, duckable or other), a replay
// holds it quiet and unstarted, a release-when-done handle is forgotten once started;
// bodies attach to free slots up to -1 and follow their parts, reset once after attach.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/front_end/utility.h"
#include "triggers_world.h"

namespace engine_test {
namespace triggers_sound_bodies_test {
namespace {

namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace globals = game::main_segment::game_globals;

// The spies installed here answer from member variables, so a test changes what the module is told
// by assigning a member before it runs a routine. Each test then reads back two things: the calls
// logged by the spies, and the fields of the one trigger object that SetUp creates.
class TriggerSoundAndBodies : public TriggerWorld {
protected:
    void SetUp() override {
        TriggerWorld::SetUp();
        auto& b = spy_behaviours();
        b[{sndm_tag, sndm_slot::get_handle_sound_id}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, sound_id_);
        };
        b[{sndm_tag, sndm_slot::get_handle_flags}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, flags_);
        };
        b[{sndm_tag, sndm_slot::get_sound_rate}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, rate_);
        };
        b[{sndm_tag, sndm_slot::get_volume_scale_a}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, scale_);
        };
        // The height is read while the call is in progress, because the log keeps only the
        // matrix's address and the memory behind it can change before the test looks. Offset 0x38
        // is the third translation component, 0x30 + 2 * 4.
        b[{sndm_tag, sndm_slot::set_handle_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            placed_heights_.push_back(game::kit::guest_f32(rdram, game::kit::Arguments(rdram, ctx).word(1) + 0x38));
        };
        // Bodies get consecutive numbers from 0x80500000, so a value found in a slot tells which
        // creation filled it.
        b[{udyn_tag, udyn_slot::create_object}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, next_body_++);
        };
        sound_ = alloc(8);
        // The object's display object is the first one allocated in this world, so it has handle
        // 40. That is why the next line sets the position of 40, and why the tests below expect 40
        // in calls that name the object.
        obj_ = create(5, 6, placement(0, 0, 0), 1.0f, 3, 0, sound_);
        positions_[40] = {1.0f, 2.0f, 33.0f};
    }
    // Both logs are emptied first, so call counts, last() and placed_heights_ describe this one
    // run and nothing from creation or an earlier update.
    void update_sound() {
        spy_calls().clear();
        placed_heights_.clear();
        routine(trig::trig_updateSound_offset, obj_);
    }
    // Word 1 is the value that follows the handle. At least one call to the slot must be in the
    // log, since back() has no meaning on an empty list.
    float last(uint32_t slot) { return calls_to(sndm_tag, slot).back().single_word(1); }
    // The parts go out as variadic words behind the object. No end mark is added here, so each
    // caller has to put 0xFFFFFFFF into its own list.
    void attach(std::initializer_list<uint32_t> parts) {
        trelic_context ctx = test::make_context();
        game::kit::GuestCall call(rdram(), &ctx, game::kit::GuestCall::Prototype::variadic);
        call.word(obj_);
        for (const uint32_t p : parts) {
            call.word(p);
        }
        call.call_export(table_, trig::slot::attach_bodies);
    }

    uint32_t sound_ = 0;
    uint32_t obj_ = 0;
    uint32_t sound_id_ = 5;
    uint32_t flags_ = 0;
    int32_t rate_ = 640;
    float scale_ = 1.0f;
    uint32_t next_body_ = 0x80500000u;
    std::vector<float> placed_heights_;
};

// Pitch is rate / 640, held between 0.3125 and 2.0: 960 gives 1.5, 100 gives 0.15625 and is raised
// to 0.3125, 5000 gives 7.8125 and is cut to 2.0. For id 5 the volume is 0.6875 times the scale,
// so 0.5 gives 0.34375. Ids 51 and 195 drop to a flat 0.1 when the duck flag is set, whatever the
// scale, while id 21 keeps its scale of 0.625.
TEST_F(TriggerSoundAndBodies, PitchFollowsTheSoundsRateWithinItsBoundsAndVolumeItsId) {
    struct Case {
        uint32_t id;
        int32_t rate;
        int32_t duck;
        float scale, pitch, volume;
    };
    // The image: rate scale 640, lowest pitch 0.3125, other sounds' volume 0.6875.
    const Case cases[] = {
        {5, 640, 0, 1.0f, 1.0f, 0.6875f},  {5, 100, 0, 1.0f, 0.3125f, 0.6875f}, {5, 5000, 0, 0.5f, 2.0f, 0.34375f},
        {51, 960, 1, 0.75f, 1.5f, 0.1f},   {51, 960, 0, 0.75f, 1.5f, 0.75f},    {195, 640, 1, 0.5f, 1.0f, 0.1f},
        {21, 640, 1, 0.625f, 1.0f, 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " rate " << c.rate << " duck " << c.duck);
        sound_id_ = c.id;
        rate_ = c.rate;
        scale_ = c.scale;
        // The flag is a word inside the loaded module, so it has to be written again for each
        // case, or a ducked case would carry over into the next.
        ram.write_u32(trig::module.address_of(trig::state::sound_duck_flag), static_cast<uint32_t>(c.duck));
        update_sound();
        EXPECT_EQ(last(sndm_slot::set_handle_pitch), c.pitch);
        EXPECT_EQ(last(sndm_slot::set_handle_volume), c.volume);
        EXPECT_EQ(calls_to(sndm_tag, sndm_slot::start_handle).size(), 1u);
        // Sound 21 is placed twice in one update: first with the object's own matrix at height 33,
        // then again at 125. The later placement is the one that stands.
        EXPECT_EQ(placed_heights_, c.id == 21 ? (std::vector<float>{33.0f, 125.0f}) : (std::vector<float>{33.0f}))
            << "sound 21 always sits at 125";
    }
}

TEST_F(TriggerSoundAndBodies, DuringAReplayTheSoundIsQuietAndNotStartedAndAReleasingHandleIsForgotten) {
    const uint32_t replay = globals::record + globals::paused;
    ram.write_u16(replay, 1);
    update_sound();
    EXPECT_EQ(last(sndm_slot::set_handle_volume), 0.1f);
    EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::start_handle).empty());
    ram.write_u16(replay, 0);
    update_sound();
    EXPECT_EQ(calls_to(sndm_tag, sndm_slot::start_handle).size(), 1u);
    // Without the release flag the object keeps its handle after the start, which is what lets a
    // later update place and tune the same sound again.
    EXPECT_EQ(word(obj_ + trig_fields::sound), sound_);
    // From here the flags spy reports a handle that releases itself when done. The update clears
    // the object's field, so later updates cannot touch a handle that may since have been
    // released.
    flags_ = trig::release_when_done_flag;
    update_sound();
    EXPECT_EQ(word(obj_ + trig_fields::sound), 0u);
    update_sound();
    EXPECT_TRUE(spy_calls().empty()) << "no sound, nothing to do";
}

TEST_F(TriggerSoundAndBodies, BodiesTakeFreeSlotsUpToTheEndMarkAndFollowTheirParts) {
    const uint32_t world = 0x80600000u;
    ram.write_u32(globals::record + globals::dynamics_world, world);
    // The 9 stands behind the end mark and must not produce a body: two creations are expected,
    // and the third slot stays 0.
    attach({3, 4, 0xFFFFFFFFu, 9});
    EXPECT_EQ(word(obj_ + trig_fields::bodies), 0x80500000u);
    EXPECT_EQ(word(obj_ + trig_fields::bodies + 4), 0x80500001u);
    EXPECT_EQ(word(obj_ + trig_fields::bodies + 8), 0u);
    EXPECT_EQ(word(obj_ + trig_fields::body_parts + 4), 4u);
    const auto models = calls_to(udyn_tag, udyn_slot::set_object_model);
    ASSERT_EQ(models.size(), 2u);
    // The second body is tied to display object 40 and part 4. The last register is compared with
    // itself, which leaves it unchecked while the other three are still compared as one array.
    EXPECT_EQ(models[1].registers(), (std::array<uint32_t, 4>{0x80500001u, 40, 4, models[1].word(3)}));
    const auto floats = calls_to(udyn_tag, udyn_slot::set_object_float);
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_EQ(floats[0].word(1), 9u);
    EXPECT_EQ(floats[0].single_word(2), 1.0f);
    const auto worlds = calls_to(udyn_tag, udyn_slot::set_object_world);
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds[0].word(1), world);

    spy_calls().clear();
    // Slots 2 to 4 are still free at this point, yet nothing is created: an occupied slot 0 ends
    // the whole attach, so a second call does not add to the first.
    attach({5, 0xFFFFFFFFu});
    EXPECT_TRUE(calls_to(udyn_tag).empty()) << "slot 0 is taken: nothing more";

    set_frame_time(0.04f);
    // Two frames are needed to see the difference: the first follow after the attach syncs both
    // bodies, the second syncs none, while matrices and velocities are sent in both.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        spy_calls().clear();
        routine(trig::trig_followBodies_offset, obj_);
        const auto parts = calls_to(misc_tag_, misc_slot::collect_part_matrices);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].word(1), 40u);
        EXPECT_EQ(parts[0].word(2), 3u);
        EXPECT_EQ(parts[0].word(3), 1u);
        const auto moved = calls_to(udyn_tag, udyn_slot::set_object_matrix);
        ASSERT_EQ(moved.size(), 2u);
        // The address given to the body is the same one the part matrices were collected into, so
        // the body gets the matrix of its own part from this frame.
        EXPECT_EQ(moved[1].registers(), (std::array<uint32_t, 4>{0x80500001u, 3, parts[1].word(0), moved[1].word(3)}));
        EXPECT_EQ(calls_to(udyn_tag, udyn_slot::sync_object).size(), frame == 0 ? 2u : 0u) << "at rest once";
        const auto velocity = calls_to(udyn_tag, udyn_slot::object_update_velocity);
        ASSERT_EQ(velocity.size(), 2u);
        // The velocity update receives the frame time that set_frame_time put in the globals, here
        // 0.04.
        EXPECT_EQ(velocity[0].single_word(1), 0.04f);
    }
}

// The object has five body slots. With six parts, creation stops at five, and the entry at offset
// 16, index 4, holds part 5, so part 6 is neither stored nor given a body.
TEST_F(TriggerSoundAndBodies, SixPartsFillFiveSlotsAndTheSixthIsNotRead) {
    attach({1, 2, 3, 4, 5, 6, 0xFFFFFFFFu});
    EXPECT_EQ(calls_to(udyn_tag, udyn_slot::create_object).size(), 5u);
    EXPECT_EQ(word(obj_ + trig_fields::body_parts + 16), 5u);
}

} // namespace
} // namespace triggers_sound_bodies_test
} // namespace engine_test
