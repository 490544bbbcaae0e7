// A player's creation: the record's start values, the placement by the start slot's own
// coordinates without a track module and by the track's path with one (height and
// heading replaced only by non-zero slot values), the body linked only in a dynamics
// world, the car object's and camera's keys, the viewport's record and HUD callback,
// the tracker only with the AI module, the car audio and its flag byte.
#include <gtest/gtest.h>

#include <cmath>

#include "player_world.h"

namespace vehicle_test {
namespace player_creation_test {
namespace {

// The fixture creates players against spies and reads the placement and start matrix back from the
// calls they logged. The module is loaded once in SetUp, and tests add the track, the dynamics
// world or the AI module before create() to switch on the matching branch.
class PlayerCreation : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        load();
        // Clearing the log after the load leaves only the calls of the test's own create(), which
        // only_call and the emptiness checks rely on.
        spy_calls().clear();
    }
    // Expects exactly one call to the slot and returns it. With none it returns a blank SpyCall,
    // so the caller's checks fail instead of indexing an empty list. A test that creates two
    // players has to clear the log first if both would make the call.
    SpyCall only_call(uint32_t tag, uint32_t slot) {
        const auto calls = calls_to(tag, slot);
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? SpyCall{} : calls[0];
    }
    // Must run before create(), since the handle in the track word is what selects the path
    // branch. The frame has its forward direction in the second row and its position in the
    // fourth, floats 12 to 14.
    void use_track() {
        const uint32_t track = acquire(four_cc("tdta"));
        ram.write_u32(plyr_words::track, track);
        // The path's frame at the cursor: forward along (0, 1, 1) / sqrt 2, at (40, -12, 7).
        track_frame_ = {0.0f, -0.7071068f, 0.7071068f, 0.0f, 0.0f, 0.7071068f, 0.7071068f, 0.0f,
                        1.0f, 0.0f,        0.0f,       0.0f, 40.0f, -12.0f,    7.0f,       1.0f};
        put_floats(plyr_globals::start_distance, {100.0f});
    }
    /// The placement motn was given: position, heading, speed.
    std::tuple<std::vector<float>, float, float> placement() {
        const SpyCall place = only_call(four_cc("motn"), plyr::motn_slot::place_car);
        EXPECT_EQ(place.word(0), car_);
        // Word 1 is an address, so the position is read from guest memory when this helper runs,
        // not when the call was logged. Heading and speed travel as float bits in the argument
        // words.
        return {floats_at(place.word(1), 3), place.single_word(2), place.single_word(3)};
    }
    std::vector<float> start_matrix() {
        const SpyCall created = only_call(four_cc("motn"), plyr::motn_slot::create_car);
        return floats_at(created.word(1), 16);
    }
};

TEST_F(PlayerCreation, TheRecordStartsZeroedWithItsStartValuesAndTheObjectsItWasGiven) {
    const uint32_t filler = alloc(0x80);
    // The pattern makes a word that creation forgets to clear show up as 0xA5A5A5A5, where fresh
    // memory might have held zero already.
    ram.fill(filler, 0x80, 0xA5);
    call(qzMemFree, {filler}); // the record takes a block that held other bytes
    const uint32_t r = create(2);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(ram.read_u32(cell(plyr_state::player_count)), 1u);
    // The whole record is walked word by word and anything not named in the switch must be 0, so a
    // new start value needs its own case here. The tracker is listed although it is 0, because no
    // AI module is present in this test.
    for (uint32_t offset = 0; offset < plyr_record::bytes; offset += 4) {
        uint32_t expected = 0;
        switch (offset) {
        case plyr_record::motion: expected = car_; break;
        case plyr_record::car: expected = car_object_; break;
        case plyr_record::car_audio: expected = car_audio_; break;
        case plyr_record::camera: expected = camera_; break;
        case plyr_record::tracker: expected = 0; break;
        case plyr_record::index: expected = 2; break;
        case plyr_record::display_object: expected = display_object; break;
        case plyr_record::shift: expected = 1; break;
        case plyr_record::value_60: expected = bits(5.0f); break;
        case plyr_record::terrain_set: expected = 5; break;
        default: break;
        }
        EXPECT_EQ(ram.read_u32(r + offset), expected) << std::hex << offset;
    }
    // The count is kept by the module, not by the index: creating player 0 after player 2 still
    // brings it to 2.
    create(0);
    EXPECT_EQ(ram.read_u32(cell(plyr_state::player_count)), 2u);
}

TEST_F(PlayerCreation, WithoutATrackModuleTheSlotIsPositionAndHeadingAndTheCarStartsAtRest) {
    put_start_slot(1, 12.5f, -30.25f, 4.75f, 1.625f);
    create(1);
    // The start matrix carries the translation but no rotation. The heading of 1.625 goes to the
    // car only through the placement call that is checked further down.
    const std::vector<float> m = start_matrix();
    const std::vector<float> identity_with_translation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 12.5f, -30.25f, 4.75f, 1};
    EXPECT_EQ(m, identity_with_translation);
    const SpyCall created = only_call(four_cc("motn"), plyr::motn_slot::create_car);
    EXPECT_EQ(created.word(2), 0u) << "the car model word";
    EXPECT_EQ(created.word(3), 0u) << "no path word without a track";
    const auto [position, heading, speed] = placement();
    EXPECT_EQ(position, (std::vector<float>{12.5f, -30.25f, 4.75f}));
    EXPECT_EQ(heading, 1.625f);
    EXPECT_EQ(speed, 0.0f);
    EXPECT_TRUE(calls_to(four_cc("tdta")).empty());
}

// With a track the slot's four values change meaning: the first is the lateral offset, the second
// a distance added to the start distance, and the last two are a height and heading that count
// only when they are not zero.
TEST_F(PlayerCreation, WithATrackModuleThePathPlacesTheCarAndNonZeroSlotValuesReplaceHeightAndHeading) {
    use_track();
    ram.write_u16(plyr_globals::car_model, 0x1234);
    struct Case {
        float c, d;
        float z, heading;
    };
    // The forward row (0, 0.707, 0.707) has azimuth pi/2; the heading offset is a quarter turn.
    const float path_heading = std::atan2(0.7071068f, 0.0f) - 1.5707964f;
    // The first row keeps the path's height 7 and its heading, which comes to about 0: pi/2 from
    // the arc tangent less the quarter turn. The second row replaces both, with 2.5 and -0.75.
    const Case cases[] = {{0.0f, 0.0f, 7.0f, path_heading}, {2.5f, -0.75f, 2.5f, -0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        spy_calls().clear();
        put_start_slot(0, -0.25f, 18.5f, c.c, c.d);
        create(0);
        const std::vector<SpyCall> track = calls_to(four_cc("tdta"));
        // The order of the three calls matters: the cursor is initialised, moved to its distance
        // and only then asked for its frame.
        ASSERT_EQ(track.size(), 3u);
        EXPECT_EQ(track[0].slot, plyr::track_slot::init_pos);
        EXPECT_EQ(track[1].slot, plyr::track_slot::update_pos);
        EXPECT_EQ(track[1].word(0), track[0].word(0)) << "one cursor";
        // The distance is the start distance plus the slot's second value, 100 + 18.5.
        EXPECT_EQ(track[1].single_word(1), 118.5f);
        EXPECT_EQ(track[1].word(2), 0u);
        EXPECT_EQ(track[2].slot, plyr::track_slot::track_frame);
        EXPECT_EQ(float_at(track[0].word(0) + 8), -0.25f) << "the slot's lateral offset";
        const std::vector<float> m = start_matrix();
        // A replaced height has to reach both the start matrix and the placement, so it is checked
        // in each; x and y stay those of the path.
        EXPECT_EQ(m[14], c.z);
        const auto [position, heading, speed] = placement();
        EXPECT_EQ(position, (std::vector<float>{40.0f, -12.0f, c.z}));
        EXPECT_EQ(heading, c.heading);
        EXPECT_EQ(speed, 0.0f);
        const SpyCall created = only_call(four_cc("motn"), plyr::motn_slot::create_car);
        EXPECT_EQ(created.word(2), 0x1234u);
        EXPECT_EQ(created.single_word(3), 118.5f) << "the path word: the cursor's distance";
    }
}

TEST_F(PlayerCreation, TheBodyIsLinkedToTheDisplayObjectOnlyInADynamicsWorld) {
    create(0);
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty());
    EXPECT_TRUE(calls_to(four_cc("isct")).empty());
    ram.write_u32(plyr_globals::dynamics_world, 0xD0D0);
    // The log is not cleared before this second player. only_call still finds a single call,
    // because the first one made none to these modules.
    create(0);
    const SpyCall link = only_call(four_cc("isct"), plyr::isct_slot::collider_set_dobj);
    // Words 2 and 3 are compared with themselves, so only the collider and the display object are
    // really checked; the call's remaining registers may hold anything.
    EXPECT_EQ(link.registers(), (std::array<uint32_t, 4>{0xC011, display_object, link.word(2), link.word(3)}));
    EXPECT_EQ(only_call(four_cc("udyn"), plyr::udyn_slot::set_body_display_object).word(1), display_object);
    const SpyCall reach = only_call(four_cc("udyn"), plyr::udyn_slot::set_body_float);
    EXPECT_EQ(reach.word(0), 0xB0D1u);
    EXPECT_EQ(reach.word(1), 9u);
    EXPECT_EQ(reach.single_word(2), 2.625f);
}

TEST_F(PlayerCreation, TheCarObjectAndTheCameraGetTheirKeysAndTheCarObjectIsReset) {
    uint32_t stack_words[4] = {};
    // The property list is 24 words long: the car object, eleven key and value pairs and a closing
    // 0. The log keeps the first 20, so this behaviour copies the other four while the call's
    // stack frame is still live.
    spy_behaviours()[{four_cc("cara"), plyr::cara_slot::set}] = [&stack_words](uint8_t* rdram,
                                                                                        trelic_context* ctx) {
        for (uint32_t k = 0; k < 4; ++k) { // the words past the log's sixteen
            // Argument word n lies at the stack pointer plus 4n, the first four being the register
            // words. For k = 0 that is 16 + 64 = 80, word 20, the first one the log does not hold.
            stack_words[k] = game::kit::guest_word(rdram, static_cast<uint32_t>(ctx->r29) + 16 + 4 * (16 + k));
        }
    };
    create(3);
    const SpyCall properties = only_call(four_cc("cara"), plyr::cara_slot::set);
    const std::vector<uint32_t> words(properties.words.begin(), properties.words.end());
    // Keys 1 to 7 each get the value 1. From key 11 on the values are addresses inside the motion
    // record, so the car object is given the places to read and not copies.
    const std::vector<uint32_t> expected = {car_object_, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1, 11,
                                            car_ + motion::wheels, 12, car_ + motion::gear, 13};
    EXPECT_EQ(words, expected);
    EXPECT_EQ((std::vector<uint32_t>(stack_words, stack_words + 4)),
              (std::vector<uint32_t>{car_, 15, car_ + motion::transform, 0}));
    EXPECT_EQ(ram.read_u32(car_object_ + 0x408), 1u);
    EXPECT_EQ(ram.read_u32(car_object_ + 0x404), 0u);
    EXPECT_EQ(only_call(four_cc("cara"), plyr::cara_slot::update).word(0), car_object_);
    const SpyCall created = only_call(four_cc("cara"), plyr::cara_slot::create_car);
    EXPECT_EQ(created.word(1), display_object);
    EXPECT_EQ(created.word(2), camera_);

    const SpyCall camera = only_call(four_cc("camm"), plyr::camm_slot::set_attributes);
    // Only the 14 words up to and including the closing 0 are compared; what the log holds after
    // them is not part of the list.
    const std::vector<uint32_t> camera_words(camera.words.begin(), camera.words.begin() + 14);
    EXPECT_EQ(camera_words, (std::vector<uint32_t>{camera_, 11, car_object_, 19, car_ + motion::track_progress, 12, 3, 15,
                                                   1, 16, 1, 17, 1, 0}));
}

TEST_F(PlayerCreation, TheRecordIsKeptForItsViewportWhoseCallbackListGetsTheOverlayDrawer) {
    const uint32_t r = create(0);
    EXPECT_EQ(ram.read_u32(cell(plyr_state::players_by_channel + 4 * camera_channel)), r);
    // Entry 0 staying empty shows that the record is filed under the camera's channel and not
    // under the player's index, which is 0 here.
    EXPECT_EQ(ram.read_u32(cell(plyr_state::players_by_channel)), 0u);
    const SpyCall channel = only_call(four_cc("CHAN"), plyr::chan_slot::get);
    EXPECT_EQ(channel.word(0), static_cast<uint32_t>(camera_channel));
    EXPECT_EQ(channel.word(1), 6u);
    EXPECT_EQ(channel.word(3), 0u);
    const SpyCall insert = only_call(four_cc("CBCK"), plyr::cbck_slot::add);
    // The drawer is registered by its address in the loaded module, so it is worked out from
    // image() and not from a fixed number.
    EXPECT_EQ(insert.registers(), (std::array<uint32_t, 4>{callback_list_, image() + plyr::plyr_drawViewportOverlays_offset, 0, 220}));
}

TEST_F(PlayerCreation, AViewportChannelBeyondTheTableIsNotWrittenOverTheProfilingSlots) {
    ram.write_u16(camera_, 4);
    // Read before create() so the comparison does not depend on what the slot starts with. Index 4
    // would address the word 16 bytes past the start of the table.
    const uint32_t profile = ram.read_u32(cell(plyr_state::profile_slot_0));
    create(0);
    EXPECT_EQ(ram.read_u32(cell(plyr_state::profile_slot_0)), profile);
}

TEST_F(PlayerCreation, ATrackerOnlyWithTheAiModuleAndTheCarAudioWithItsFlag) {
    uint32_t r = create(1);
    EXPECT_EQ(ram.read_u32(r + plyr_record::tracker), 0u);
    EXPECT_TRUE(calls_to(four_cc("aimd")).empty());
    ram.write_u32(plyr_words::ai_drivers, acquire(four_cc("aimd")));
    put_floats(car_ + motion::speed, {3.25f});
    r = create(1);
    EXPECT_EQ(ram.read_u32(r + plyr_record::tracker), tracker_);
    const SpyCall tracker = only_call(four_cc("aimd"), plyr::aimd_slot::add_racer);
    // The speed is the first argument and a float, so it travels in f12 and takes the place of the
    // first register word; the other arguments therefore start at word 1.
    EXPECT_EQ(tracker.f12, 3.25f);
    EXPECT_EQ(tracker.word(1), car_ + motion::track_progress);
    EXPECT_EQ(tracker.word(2), car_object_);
    const auto audio = calls_to(four_cc("caud"), plyr::caud_slot::create);
    // The log spans both creations, one without the AI module and one with it, so two calls show
    // that the car audio does not depend on it. The second is the one examined.
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[1].word(0), cell(plyr_state::engine_sounds));
    EXPECT_EQ(audio[1].word(1), 1u);
    EXPECT_EQ(ram.read_u8(audio_flag_), 1u);
}

} // namespace
} // namespace player_creation_test
} // namespace vehicle_test
