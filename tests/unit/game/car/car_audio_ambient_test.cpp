// The car audio's ambient sources and echo zones: the records the tracks add, a car's own
// ambient sound played once per entry into its volume, the shared sound at its fixed point
// kept up while inside and stopped only by the last of two players to leave, the echo zone's
// preset and send levels by track, and the walk's limits (players 2 and 3, a refused voice,
// sources past the fourth).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "car_audio_world.h"

namespace car_audio_ambient_test {

using namespace car_audio_world;
namespace st = caud::state;
namespace amb = caud::ambient;

// Fixture that drives the ambient walk directly, one car and one frame per call. A test puts a
// trigger and player pair into inside_ to place that player in the volume.
class CarAudioAmbient : public CarAudioWorld {
protected:
    void SetUp() override {
        CarAudioWorld::SetUp();
        load_car_audio();
    }
    uint32_t add(uint32_t trigger, uint32_t sound_on, uint32_t echo, uint32_t sound, float volume) {
        // The sound's upper 24 bits are filled with ones, so a record that kept more than the low
        // byte would not read back as 23. The volume travels as the raw bits of a float.
        return call_slot(caud_, caud::slot::add_ambient_source, {trigger, sound_on, echo, 0xFFFFFF00u | sound, bits(volume)}).v0;
    }
    void ambient(const Car& c) {
        game::kit::GuestCall call = caller();
        call.word(c.context).call(caud::module.address_of(caud::caud_updateAmbientSources_offset));
    }
    // Handles lie 16 bytes apart by source and 8 by player, which leaves room for two players per
    // source: source 2 for player 1 is at 40 bytes. The cell holds the handle's address.
    uint32_t source_handle(uint32_t n, uint32_t p) { return cell(st::ambient_handles + 16 * n + 8 * p); }
    std::vector<SpyCall> queries() { return calls_to(volt_tag, game::tracks::volume_tests::slot::query); }
};

// New records are linked in at the front: the second becomes the head and points to the first,
// whose next stays 0 as the end of the list.
TEST_F(CarAudioAmbient, SourcesGoToTheHeadOfTheListWithTheTracksFields) {
    const uint32_t first = add(0x801000A0u, 1, 0, 23, 0.75f);
    const uint32_t second = add(0x801000B0u, 0, 1, 28, 0.0f);
    EXPECT_EQ(cells().u32(st::ambient_sources), second);
    const game::kit::GuestRecord r(rdram(), first);
    EXPECT_EQ(r.s32(amb::disabled), 0);
    EXPECT_EQ(r.u32(amb::trigger), 0x801000A0u);
    EXPECT_EQ(r.s32(amb::sound_on), 1);
    EXPECT_EQ(r.s32(amb::echo_zone), 0);
    EXPECT_EQ(r.u8(amb::sound_id), 23);
    EXPECT_FLOAT_EQ(r.f32(amb::volume), 0.75f);
    EXPECT_EQ(r.u32(amb::next), 0u);
    EXPECT_EQ(ram.read_u32(second + amb::next), first);
}

// Follows one player through entering, staying, leaving and entering again. The started byte
// carries the state between frames, so the frames must run in this order.
TEST_F(CarAudioAmbient, ACarsOwnSoundPlaysOncePerEntryIntoItsVolume) {
    const uint32_t trigger = 0x80100100u;
    add(trigger, 1, 0, 23, 0.6f);
    const Car c = new_car(1, 1);
    const uint32_t h = source_handle(0, 1);
    const auto frame_at = [&](bool inside) {
        if (inside) {
            inside_.insert({trigger, 1});
        } else {
            inside_.erase({trigger, 1});
        }
        // The log is emptied before each walk, so every count and query below belongs to a single
        // frame.
        spy_calls().clear();
        ambient(c);
        return on_handle(sndm_slot::start_handle, h).size();
    };
    EXPECT_EQ(frame_at(true), 1u);
    // Only the first three registers are pinned down; the fourth is taken from the call itself.
    EXPECT_EQ(queries()[0].registers(), (std::array<uint32_t, 4>{trigger, 2, 1, queries()[0].word(3)}));
    EXPECT_EQ(sound_sequence({sndm_slot::init_handle, sndm_slot::prepare_handle, sndm_slot::set_handle_matrix,
                              sndm_slot::set_handle_volume, sndm_slot::set_handle_pitch, sndm_slot::start_handle}),
              (std::vector<std::pair<uint32_t, uint32_t>>{{sndm_slot::init_handle, h},
                                                         {sndm_slot::prepare_handle, h},
                                                         {sndm_slot::set_handle_matrix, h},
                                                         {sndm_slot::set_handle_volume, h},
                                                         {sndm_slot::set_handle_pitch, h},
                                                         {sndm_slot::start_handle, h}}));
    EXPECT_EQ(on_handle(sndm_slot::prepare_handle, h)[0].registers(), (std::array<uint32_t, 4>{h, 23, 25000, 0x38}));
    // The car's own body matrix is passed, which ties the sound to the car; the shared sound uses
    // a fixed point instead.
    EXPECT_EQ(on_handle(sndm_slot::set_handle_matrix, h)[0].word(1), c.visual + caud::foreign::car_body_matrix);
    EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_volume, h)[0].single_word(1), 0.6f) << "the source's volume alone";
    // The pitch is the sample's rate over the ambient rate, held between the lowest pitch cell and
    // 2. A sample at three times the ambient rate would still play at 2.
    EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_pitch, h)[0].single_word(1),
                    std::clamp(static_cast<float>(rate_of(23)) / constant(st::ambient_rate),
                               constant(st::ambient_lowest_pitch), 2.0f));
    const auto params = calls_to(emit_tag, emit_slot::set_params);
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].word(1), 1u) << "the near distance first";
    // Started bytes run two to a source, one per player, so source 0 for player 1 is byte 1.
    EXPECT_EQ(cells().u8(st::ambient_started + 1), 1);
    EXPECT_EQ(frame_at(true), 0u) << "once per entry";
    EXPECT_EQ(frame_at(false), 0u);
    EXPECT_TRUE(on_handle(sndm_slot::stop_handle, h).empty()) << "leaving does not stop the voice";
    // Clearing the byte is what lets the next entry play the sound again, even though the voice
    // itself was not stopped.
    EXPECT_EQ(cells().u8(st::ambient_started + 1), 0);
    EXPECT_EQ(frame_at(true), 1u) << "entering again plays it again";
}

// Two cars take turns in each frame. Every walk that finds its player outside raises a common
// count, and the sound is stopped only when that count reaches the number of players.
TEST_F(CarAudioAmbient, TheSharedSoundIsKeptUpInsideAndStoppedByTheLastOfTwoPlayersToLeave) {
    set_players(2);
    const uint32_t trigger = 0x80100200u;
    add(trigger, 1, 0, amb::shared_sound, 0.8f);
    const Car a = new_car(0, 0), b = new_car(1, 1);
    inside_ = {{trigger, 0}, {trigger, 1}};
    for (int frame = 0; frame < 2; ++frame) {
        spy_calls().clear();
        ambient(a);
        ambient(b);
        for (const uint32_t p : {0u, 1u}) {
            const uint32_t h = source_handle(0, p);
            EXPECT_EQ(on_handle(sndm_slot::start_handle, h).size(), 1u) << "set up again every frame";
            EXPECT_TRUE(on_handle(sndm_slot::init_handle, h).empty()) << "the shared sound keeps its handle";
            EXPECT_EQ(on_handle(sndm_slot::prepare_handle, h)[0].word(3), 0x18u);
            EXPECT_EQ(on_handle(sndm_slot::set_handle_restart, h)[0].word(1), 0u);
            // Byte 0x30 of the matrix is its translation row, compared with the fixed position
            // that the cell points to. Both players therefore hear the sound from the same place.
            EXPECT_EQ(floats_at(on_handle(sndm_slot::set_handle_matrix, h)[0].word(1) + 0x30, 3),
                      floats_at(cell(st::shared_ambient_position), 3));
            EXPECT_EQ(on_handle(sndm_slot::set_handle_pitch, h)[0].word(1), bits(1.0f));
        }
        // The started byte stays 0 for this sound, which is why the second frame sets it up again.
        EXPECT_EQ(cells().u8(st::ambient_started), 0);
    }
    // Car 0 leaves: one of two outside, nothing stops.
    inside_ = {{trigger, 1}};
    spy_calls().clear();
    ambient(a);
    ambient(b);
    EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::stop_handle).empty());
    // Both out: the second car's count reaches the players and stops its own handle only.
    inside_.clear();
    // The 1 counted in the previous frame must not carry over. Car a raises the count to 1, and
    // car b brings it to 2 and causes the stop. With a leftover 1, car a would have stopped its
    // own handle first.
    spy_calls().clear();
    ambient(a);
    ambient(b);
    const auto stops = calls_to(sndm_tag, sndm_slot::stop_handle);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].word(0), source_handle(0, 1));
    EXPECT_EQ(cells().u8(st::shared_outside_count), 2);
}

TEST_F(CarAudioAmbient, AnEchoZoneSelectsThePresetAndSetsTheSendLevelsByTrack) {
    const uint32_t trigger = 0x80100300u;
    add(trigger, 1, 1, amb::no_sound, 1.0f);
    // These voices, together with the 6 and 8 planted below, are the five that the sends must
    // reach. A handle whose byte 4 is 255 has no voice and gets no send.
    voices_ = {3, 4, 5};
    const Car c = new_car(0, 0);
    ram.write_u8(cell(st::light_crash_handle) + 4, 255);
    ram.write_u8(cell(st::heavy_crash_handle) + 4, 6);
    ram.write_u8(handle(st::loop_handles) + 4, 255);
    ram.write_u8(cell(st::object_hit_handle) + 4, 8);
    struct Case {
        int32_t track;
        float level; // negative: none set
    };
    // Tracks 7, 8 and 10 have a send level; track 4 still selects the preset but sets no level.
    // Each case ends outside the zone, so the next one starts with the echo off.
    for (const Case& k : {Case{7, 0.3f}, Case{8, 0.2f}, Case{10, 0.2f}, Case{4, -1.0f}}) {
        SCOPED_TRACE(k.track);
        set_track(k.track);
        inside_ = {{trigger, 0}};
        spy_calls().clear();
        ambient(c);
        ambient(c);
        EXPECT_EQ(calls_to(sndm_tag, sndm_slot::select_fx_preset).size(), 1u) << "once, while the word is set";
        EXPECT_EQ(cells().s32(st::echo_selected), 1);
        EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::prepare_handle).empty()) << "sound 28 never plays";
        const auto sends = calls_to(emit_tag, emit_slot::set_fx_mix);
        if (k.level < 0) {
            EXPECT_TRUE(sends.empty());
        } else {
            // Two walks with five voices each: the levels are sent every frame inside the zone,
            // while the preset is selected only on the first.
            ASSERT_EQ(sends.size(), 10u);
            std::vector<uint32_t> order;
            for (size_t i = 0; i < 5; ++i) {
                order.push_back(sends[i].word(0));
                EXPECT_FLOAT_EQ(sends[i].single_word(1), k.level);
            }
            EXPECT_EQ(order, (std::vector<uint32_t>{3, 4, 5, 6, 8}));
        }
        inside_.clear();
        spy_calls().clear();
        ambient(c);
        EXPECT_EQ(cells().s32(st::echo_selected), 0);
        const auto off = calls_to(emit_tag, emit_slot::set_fx_mix);
        // Leaving sends 0 to all five voices on every track, even on track 4, where entering sent
        // nothing.
        ASSERT_EQ(off.size(), 5u);
        EXPECT_EQ(off[0].word(1), bits(0.0f));
    }
    set_players(2);
    inside_ = {{trigger, 0}};
    spy_calls().clear();
    ambient(c);
    EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::select_fx_preset).empty()) << "two players: no echo";
    EXPECT_TRUE(calls_to(emit_tag, emit_slot::set_fx_mix).empty());
}

// Six sources are added, and the newest is walked first, so positions 0 to 3 hold triggers 5, 4, 3
// and 2. Triggers 1 and 0 are never asked about.
TEST_F(CarAudioAmbient, TheWalkSkipsPlayersTwoAndThreeStopsAtARefusedVoiceAndAtTheFourthSource) {
    std::vector<uint32_t> triggers;
    for (uint32_t k = 0; k < 6; ++k) {
        triggers.push_back(0x80100400u + 16 * k);
        add(triggers.back(), 1, 0, 30 + k, 0.5f);
    }
    const Car far_player = new_car(2, 2);
    ambient(far_player);
    EXPECT_TRUE(queries().empty());
    const Car c = new_car(0, 0);
    spy_calls().clear();
    ambient(c);
    ASSERT_EQ(queries().size(), 4u) << "the oldest two sources lie past the started bytes";
    EXPECT_EQ(queries()[0].word(0), triggers[5]);
    EXPECT_EQ(queries()[3].word(0), triggers[2]);
    for (const uint32_t t : triggers) {
        inside_.insert({t, 0});
    }
    // The first source gets voice 7 and the second gets 255, a refusal. The walk stops there,
    // leaving the third and fourth sources unasked in this frame.
    voices_ = {7, 255};
    spy_calls().clear();
    ambient(c);
    EXPECT_EQ(queries().size(), 2u) << "the refused voice ends the frame's walk";
    EXPECT_EQ(cells().u8(st::ambient_started), 1);
    // Byte 2 is source 1 for player 0. It stays 0 after the refusal, so that source is tried again
    // in the next frame.
    EXPECT_EQ(cells().u8(st::ambient_started + 2), 0);
    spy_calls().clear();
    ambient(c);
    // Source 0 is already marked as started, so only positions 1, 2 and 3 start now.
    EXPECT_EQ(calls_to(sndm_tag, sndm_slot::start_handle).size(), 3u) << "the rest next frame";
    // A disabled source is skipped but still counted.
    ram.write_u32(cells().u32(st::ambient_sources), 1);
    spy_calls().clear();
    ambient(c);
    // The disabled head still takes up one of the four positions. Triggers 4, 3 and 2 are asked
    // about, and trigger 1 does not move up into the free place.
    EXPECT_EQ(queries().size(), 3u);
}

} // namespace car_audio_ambient_test
