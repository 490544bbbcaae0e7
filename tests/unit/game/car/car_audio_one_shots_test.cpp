// The car audio's one-shots: the crash pick from the lists with the seeded random value (the
// weight by intensity, the stand-in heavy sound, the pitch from the picked id, the empty entry
// and the refused voice), the object kinds' sounds and their track events, the positional
// one-shot, the event sound, the player loop and its release, and the Doppler factor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "car_audio_world.h"

namespace car_audio_one_shots_test {

using namespace car_audio_world;
namespace st = caud::state;

// Triggers the sounds that are played on an event instead of every frame, calling one slot at a
// time and checking which handle, sound number, volume and pitch reach the sound manager. Random
// picks are made repeatable by scripting the random value, and voice numbers by setting the
// manager's answer, where 255 means refused. Most starts share one pattern: choose the sound,
// derive the pitch from its sample rate and scale the volume by the view volume. The player loop
// also keeps an active byte and a voice number per player, which its start and release must keep
// in step.
class CarAudioOneShots : public CarAudioWorld {
protected:
    void SetUp() override {
        CarAudioWorld::SetUp();
        load_car_audio();
        car_ = new_car(0, 0);
        // Without this the view volume would be 0, and volumes expected as a product with v()
        // would match whatever the other factors were.
        apply_view(car_);
        spy_calls().clear();
    }
    uint32_t collide(int16_t kind, float intensity) {
        // The kind is a signed halfword in a full word. The filler in the upper half, giving
        // 0xABCD0003 for kind 3, shows that the callee reads the low half alone. The cast to
        // uint16_t keeps a negative kind from overwriting it.
        return call_slot(caud_, caud::slot::play_collision, {static_cast<uint32_t>(static_cast<uint16_t>(kind)) | 0xABCD0000u,
                                                             bits(intensity)})
            .v0;
    }
    /// Sound id j of crash list `kind` of a weight.
    int16_t list_id(uint32_t lists, uint32_t kind, uint32_t j) {
        // A list record is 8 bytes, a count in byte 0 and at +4 the address of the sound ids,
        // which are signed halfwords.
        return static_cast<int16_t>(ram.read_u16(ram.read_u32(cell(lists) + 8 * kind + 4) + 2 * j));
    }
    uint32_t list_count(uint32_t lists, uint32_t kind) { return ram.read_u8(cell(lists) + 8 * kind); }
    float v() { return cells().f32(st::view_volume); }
    Car car_{};
};

TEST_F(CarAudioOneShots, ACrashPicksItsSoundFromTheKindsListWithTheSeededRandomValue) {
    struct Case {
        uint32_t kind;
        float intensity;
        float random;
    };
    for (const Case& c : {Case{3, 4.0f, 0.6f}, Case{5, 9.999f, 0.99f}, Case{3, 10.0f, 0.3f}, Case{7, 15.0f, 0.7f},
                          Case{1, 20.0f, 0.55f}, Case{3, 0.1f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.intensity << " " << c.random);
        const bool heavy = c.intensity >= 10.0f;
        const uint32_t lists = heavy ? st::heavy_crash_lists : st::light_crash_lists;
        const uint32_t weight = heavy ? st::heavy_crash : st::light_crash;
        const uint32_t h = cell(heavy ? st::heavy_crash_handle : st::light_crash_handle);
        scripted_random = c.random;
        spy_calls().clear();
        EXPECT_EQ(collide(static_cast<int16_t>(c.kind), c.intensity), 1u);
        const uint32_t n = list_count(lists, c.kind);
        const auto j = static_cast<uint32_t>(static_cast<float>(n) * c.random);
        // The index is the count times the random value, cut to a whole number: with four sounds,
        // 0.6 gives 2.4 and so entry 2. The minimum keeps it on the last entry if the product
        // reaches the count.
        const int16_t id = list_id(lists, c.kind, std::min(j, n - 1));
        // -1 marks an entry without a sound. A case that hit one would play nothing, so the checks
        // below would have no call to look at.
        ASSERT_NE(id, -1);
        const float pitch = std::clamp(static_cast<float>(rate_of(static_cast<uint32_t>(id))) / constant(weight + 8),
                                       constant(weight + 4), 2.0f);
        // The share is full from an intensity of 4 / 3 on, so 4 already gives 1. Only the case
        // with 0.1, which comes to 0.075, can reach the lower limit.
        const float f = std::clamp(c.intensity * 0.75f, constant(weight), 1.0f);
        const auto started = calls_to(sndm_tag, sndm_slot::play_handle);
        ASSERT_EQ(started.size(), 1u);
        // A heavy crash below 20 plays sound 157 in place of the picked id, but its pitch still
        // comes from the picked id's rate.
        const uint32_t sound = heavy && c.intensity < 20.0f ? 157u : static_cast<uint32_t>(id);
        EXPECT_EQ(started[0].registers(), (std::array<uint32_t, 4>{h, sound, heavy ? 4000u : 2500u,
                                                                   bits(v() * f * constant(weight + 12) * volume_factor)}));
        EXPECT_EQ(started[0].word(4), bits(pitch));
        EXPECT_EQ(on_handle(sndm_slot::set_handle_pitch, h)[0].word(1), bits(pitch)) << "set before the stop";
        // Both crash handles are reset first, whichever weight is played. The chosen one is then
        // stopped and reset again before it starts, and the other is not touched further.
        EXPECT_EQ(sound_sequence({sndm_slot::init_handle, sndm_slot::stop_handle, sndm_slot::play_handle}),
                  (std::vector<std::pair<uint32_t, uint32_t>>{{sndm_slot::init_handle, cell(st::light_crash_handle)},
                                                             {sndm_slot::init_handle, cell(st::heavy_crash_handle)},
                                                             {sndm_slot::stop_handle, h},
                                                             {sndm_slot::init_handle, h},
                                                             {sndm_slot::play_handle, h}}));
    }
}

TEST_F(CarAudioOneShots, AnEmptyListEntryPlaysNothingAndARefusedVoiceAnswersZero) {
    scripted_random = 0.5f;
    // An empty entry still answers 1, as a played crash does. 0 is kept for a voice that was
    // refused, so the two silent outcomes can be told apart.
    EXPECT_EQ(collide(4, 12.0f), 1u) << "the heavy list of kind 4 holds only -1";
    EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::play_handle).empty());
    default_voice_ = 255;
    EXPECT_EQ(collide(0, 2.0f), 0u);
}

TEST_F(CarAudioOneShots, ObjectKindsMapToTheirSoundsAndSomeTriggerEventsByTrack) {
    struct Case {
        int32_t kind;
        int32_t track;
        int32_t sound; // -1 none
        std::vector<uint32_t> events;
    };
    // Kind 142 shows that events depend on the track as well: it plays sound 41 on both, but
    // triggers event 15 on track 5 and none on track 3. Kinds 10 and -7 have no sound.
    for (const Case& c : {Case{50, 3, 127, {77, 237}}, Case{142, 5, 41, {15}}, Case{142, 3, 41, {}},
                          Case{136, 9, 39, {52, 57, 135}}, Case{17, 10, 87, {87}}, Case{415, 3, 181, {77}},
                          Case{11, 3, 125, {77}}, Case{10, 9, -1, {}}, Case{-7, 5, -1, {}}, Case{9, 3, 44, {}}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " on track " << c.track);
        set_track(c.track);
        spy_calls().clear();
        call_slot(caud_, caud::slot::play_object_hit, {static_cast<uint32_t>(c.kind)});
        const uint32_t h = cell(st::object_hit_handle);
        // The handle is reset even for a kind that has no sound.
        EXPECT_EQ(on_handle(sndm_slot::init_handle, h).size(), 1u);
        const auto prepared = on_handle(sndm_slot::prepare_handle, h);
        if (c.sound < 0) {
            EXPECT_TRUE(prepared.empty());
            EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::play_handle).empty()) << "no event either";
            continue;
        }
        ASSERT_EQ(prepared.size(), 1u);
        EXPECT_EQ(prepared[0].registers(), (std::array<uint32_t, 4>{h, static_cast<uint32_t>(c.sound), 26000, 0x30}));
        const auto params = calls_to(emit_tag, emit_slot::set_params);
        ASSERT_EQ(params.size(), 1u);
        // The emitter is addressed by the voice number that prepare_handle returned, so the
        // parameters can only be set once the voice is prepared.
        EXPECT_EQ(params[0].word(0), static_cast<uint32_t>(default_voice_));
        EXPECT_EQ(params[0].word(1), 2u) << "the far distance first";
        // The volume constant can raise the factor but not lower it: a value below 1 is replaced
        // by 1.
        const float factor = std::max(1.0f, constant(st::object_hit_volume));
        EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_volume, h)[0].single_word(1), v() * factor * volume_factor);
        EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_pitch, h)[0].single_word(1),
                        std::clamp(static_cast<float>(rate_of(static_cast<uint32_t>(c.sound))) / constant(st::object_hit_rate),
                                   constant(st::object_hit_lowest_pitch), 2.0f));
        std::vector<uint32_t> events;
        // Events play on a handle of their own, in the order listed. They use the second volume
        // factor, and their pitch is the plain rate quotient without the limits the hit sound has.
        for (const SpyCall& e : on_handle(sndm_slot::play_handle, cell(st::event_handle))) {
            events.push_back(e.word(1));
            EXPECT_EQ(e.word(2), 0x7FFFu);
            EXPECT_EQ(e.word(3), bits(second_volume_factor));
            EXPECT_EQ(e.word(4), bits(static_cast<float>(rate_of(e.word(1))) / constant(st::event_rate)));
        }
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(CarAudioOneShots, APositionalOneShotPlaysAtTheObjectOnTheCallersHandle) {
    // The handle belongs to the caller, not to the module, so the same address must be passed
    // again to move or stop the sound.
    const uint32_t h = zeroed(8);
    const uint32_t object = zeroed(0x40);
    put_floats(object + 0x30, {4.5f, -3.25f, 9.0f});
    default_voice_ = 14;
    // The upper half of the sound argument is filled with ones and must be ignored, leaving 66.
    // The return value is the voice number.
    EXPECT_EQ(call_slot(caud_, caud::slot::play_at, {h, 0xFFFF0000u | 66, object, bits(1.25f)}).v0, 14u);
    const auto start = calls_to(sndm_tag, sndm_slot::play_handle_3d);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].registers(), (std::array<uint32_t, 4>{h, 66, 5000, bits(constant(st::positional_volume) * volume_factor)}));
    EXPECT_EQ(start[0].word(4), bits(2.0f));
    EXPECT_EQ(start[0].word(5), bits(50.0f));
    // The seventh argument is the address of the three position floats, which equal those at +0x30
    // of the object.
    EXPECT_EQ(floats_at(start[0].word(6), 3), (std::vector<float>{4.5f, -3.25f, 9.0f}));
    EXPECT_EQ(on_handle(sndm_slot::set_handle_pitch, h)[0].word(1), bits(1.25f));
    call_slot(caud_, caud::slot::move_played, {h, object, bits(0.75f)});
    // Moving hands over the object's own address as the matrix, whose fourth row at +0x30 holds
    // the position.
    EXPECT_EQ(on_handle(sndm_slot::set_handle_matrix, h)[0].word(1), object);
    call_slot(caud_, caud::slot::stop_played, {h});
    EXPECT_EQ(on_handle(sndm_slot::stop_handle, h).size(), 1u);
    default_voice_ = 255;
    spy_calls().clear();
    // A refused start hands 255 back to the caller and sets no pitch, since there is no voice to
    // set it on.
    EXPECT_EQ(call_slot(caud_, caud::slot::play_at, {h, 66, object, bits(1.25f)}).v0, 255u);
    EXPECT_TRUE(on_handle(sndm_slot::set_handle_pitch, h).empty());
}

TEST_F(CarAudioOneShots, ThePlayerLoopStartsOnceAndIsReleasedOnlyByItsOwnVoice) {
    const uint32_t h = handle(st::loop_handles, 1);
    default_voice_ = 31;
    call_slot(caud_, caud::slot::start_player_loop, {1});
    call_slot(caud_, caud::slot::start_player_loop, {1});
    const auto start = calls_to(sndm_tag, sndm_slot::play_handle);
    ASSERT_EQ(start.size(), 1u) << "a second start while active does nothing";
    // The volume is a product of four factors compared bit for bit, so the order of multiplication
    // has to stay the same: float rounding depends on it.
    EXPECT_EQ(start[0].registers(),
              (std::array<uint32_t, 4>{h, 33, 1500,
                                       bits(volume_factor * constant(st::loop_factor_inner) * v() *
                                            constant(st::loop_factor_outer))}));
    EXPECT_EQ(start[0].word(4), bits(1.0f));
    EXPECT_EQ(cells().u8(st::loop_active + 1), 1);
    spy_calls().clear();
    // The arguments are a voice number and a player. Player 1's loop holds voice 31, so 30 matches
    // neither its loop nor its skid and the loop plays on.
    call_slot(caud_, caud::slot::release_loop_voice, {30, 1});
    EXPECT_TRUE(calls_to(sndm_tag).empty()) << "a voice matching neither changes nothing";
    EXPECT_EQ(cells().u8(st::loop_active + 1), 1);
    call_slot(caud_, caud::slot::stop_player_loop, {1});
    // The release turns the voice down, stops it and resets the handle, in this order. Afterwards
    // the active byte is 0 and the voice number 255, so a new start is possible.
    EXPECT_EQ(sound_sequence({sndm_slot::set_handle_volume, sndm_slot::stop_handle, sndm_slot::init_handle}),
              (std::vector<std::pair<uint32_t, uint32_t>>{
                  {sndm_slot::set_handle_volume, h}, {sndm_slot::stop_handle, h}, {sndm_slot::init_handle, h}}));
    EXPECT_EQ(cells().u8(st::loop_active + 1), 0);
    EXPECT_EQ(cells().u8(st::loop_voice + 1), 255);
    default_voice_ = 255;
    call_slot(caud_, caud::slot::start_player_loop, {1});
    EXPECT_EQ(cells().u8(st::loop_active + 1), 0) << "no voice, not active";
}

TEST_F(CarAudioOneShots, TheDopplerFactorIsOneInsideTheRadiusAndAtRest) {
    const uint32_t object = zeroed(0x40), velocity = zeroed(12);
    put_floats(car_.motion + caud::foreign::motion_position, {10.0f, 0.0f, 0.0f});
    // The object is 30 units from the car along y, so the radii 10, 30.5 and 30 used below put it
    // outside, inside and exactly on the edge.
    put_floats(object + 0x30, {10.0f, 30.0f, 0.0f});
    const auto factor = [&](float radius) {
        game::kit::GuestCall call = caller();
        call.word(car_.motion).word(object).word(velocity).word(bits(radius));
        return call.call_export(caud_, caud::slot::doppler_factor).f0;
    };
    // The object is outside this radius, so the 1 comes from the zero velocities and not from the
    // distance check.
    EXPECT_EQ(factor(10.0f), 1.0f) << "at rest";
    put_floats(velocity, {0.0f, -20.0f, 0.0f});
    EXPECT_EQ(factor(30.5f), 1.0f) << "inside the radius";
    put_floats(car_.motion + caud::foreign::motion_velocity, {0.0f, 5.0f, 0.0f});
    const float c = constant(st::doppler_speed);
    // The relative speed along the line from car to object: the object comes at -20 and the car
    // drives towards it at 5, which makes -25. The factor is then (c + 25) / (c - 25), above 1 for
    // a closing pair.
    const float w = -20.0f - 5.0f;
    EXPECT_FLOAT_EQ(factor(30.0f), (c - w) / (w + c)) << "on the radius counts as outside";
}

} // namespace car_audio_one_shots_test
