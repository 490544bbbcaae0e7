// The car audio's frame and engine voices: what the entry resets and selects, a car's sound
// record with its voices started and turned down, the engine voices' pitch and cross-fade
// volume over the engine speed (one and two players), the restart, the view change, and the
// frames that silence a car (paused, wrecked).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "car_audio_world.h"

namespace car_audio_engine_test {

using namespace car_audio_world;
namespace st = caud::state;

// Drives the car audio module through its export slots and checks what it asks of its spied
// neighbours: the sound manager (sndm), the emitters (emit) and the car module (cara). A test
// loads the audio, makes a car, calls a slot and compares the logged argument words with values
// worked out from the module's own cells. Counts take in everything logged so far, so the log is
// cleared before a call whose own calls are counted. Engine levels are scaled by the view volume,
// which stays 0 until apply_view has run on a car.
class CarAudioEngine : public CarAudioWorld {
protected:
    /// The cross-fade curve of the image at x, linear between its points.
    float curve(float x) {
        // The image holds a point count, then 8 bytes per point: x at +4 + 8k and its value at +8
        // + 8k. The count must be at least 1, because front() and back() are read without a check.
        const uint32_t at = cell(st::engine_cross_fade);
        const int32_t n = static_cast<int32_t>(ram.read_u32(at));
        std::vector<std::pair<float, float>> p;
        for (int32_t k = 0; k < n; ++k) {
            p.emplace_back(float_at(at + 4 + 8 * k), float_at(at + 8 + 8 * k));
        }
        // Outside its points the curve is held flat. The speeds -500 and 12000 rely on this: the
        // low voice looks up 8000 - 12000 = -4000 there and gets the first point's value.
        if (x <= p.front().first) {
            return p.front().second;
        }
        for (size_t k = 1; k < p.size(); ++k) {
            // The first point strictly right of x closes the segment, so its width is above 0 and
            // the division holds even if two points share an x. An x equal to a point gives that
            // point's own value.
            if (x < p[k].first) {
                return p[k - 1].second + (x - p[k - 1].first) / (p[k].first - p[k - 1].first) * (p[k].second - p[k - 1].second);
            }
        }
        return p.back().second;
    }
};

TEST_F(CarAudioEngine, TheEntryResetsTheHandlesSelectsThePresetAndUnbindsTheListeners) {
    // The second pass loads the module afresh, after the first pass has released it, so the track
    // is set before each load.
    for (const int32_t track : {3, 7}) {
        SCOPED_TRACE(track);
        set_track(track);
        spy_calls().clear();
        spy_loads().clear();
        load_car_audio();
        std::vector<uint32_t> resets;
        for (const SpyCall& call : calls_to(sndm_tag, sndm_slot::init_handle)) {
            resets.push_back(call.word(0));
        }
        std::vector<uint32_t> expected;
        // The order counts as well as the set: skid and loop handles alternate by player, the
        // ambient ones follow and the road handle comes last. That makes 8 + 14 + 1 = 23 resets on
        // track 3, and 26 on track 7 with its three extra handles.
        for (uint32_t p = 0; p < 4; ++p) {
            expected.push_back(handle(st::skid_handles, p));
            expected.push_back(handle(st::loop_handles, p));
        }
        for (uint32_t n = 0; n < 14; ++n) {
            expected.push_back(handle(st::ambient_handles, n));
        }
        if (track == 7) {
            expected.push_back(cell(st::zone_handle));
            expected.push_back(handle(st::track7_spare_handles, 0));
            expected.push_back(handle(st::track7_spare_handles, 1));
        }
        expected.push_back(cell(st::road_handle));
        EXPECT_EQ(resets, expected);
        EXPECT_EQ(calls_to(sndm_tag, sndm_slot::set_handle_restart).size(), track == 7 ? 2u : 0u);
        ASSERT_EQ(calls_to(sndm_tag, sndm_slot::select_fx_preset).size(), 1u);
        EXPECT_EQ(calls_to(sndm_tag, sndm_slot::select_fx_preset)[0].word(0), 1u);
        // A listener entry is 8 bytes, a sound record's address and then a signed channel. Address
        // 0 with channel -1 marks it unbound.
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(cells().u32(st::listeners + 8 * k), 0u);
            EXPECT_EQ(cells().s32(st::listeners + 8 * k + 4), -1);
        }
        EXPECT_EQ(spy_loads(), (std::vector<uint32_t>{cara_tag, motn_tag}));
        // Cleared so that the emitter release counted below is the one made by unloading, not by
        // the entry.
        spy_calls().clear();
        release(four_cc("caud"));
        EXPECT_EQ(calls_to(sndm_tag, sndm_slot::release_all_emitters).size(), 1u);
        EXPECT_EQ(get(cara_tag), 0u) << "both neighbours given back";
        EXPECT_EQ(get(motn_tag), 0u);
        spy_loads().clear();
    }
}

TEST_F(CarAudioEngine, ACarSoundRecordStartsItsVoicesTurnedDownAndOnlyOnePlayerHasTheLowVoice) {
    load_car_audio();
    for (const int32_t count : {1, 2}) {
        SCOPED_TRACE(count);
        // The player count has to be set before new_car, since the voices are started while the
        // record is being built.
        set_players(count);
        spy_calls().clear();
        // The numbers are handed out in the order voices are asked for. With one player the low
        // voice asks first, so 4 is what its field in the record must hold.
        voices_ = {4, 5, 6};
        const Car c = new_car(1, 1);
        const game::kit::GuestRecord r(rdram(), c.sound);
        EXPECT_EQ(r.u16(caud::object::road_sound), 28);
        EXPECT_EQ(r.u32(caud::object::engine_sound), c.engine_sounds);
        // Offset 20 is float 5 of the matrix, the second element of its second row, so it lies on
        // the diagonal and is 1 in an identity matrix.
        EXPECT_FLOAT_EQ(float_at(c.sound + caud::object::listener_matrix + 20), 1.0f) << "identity";
        const auto starts = calls_to(sndm_tag, sndm_slot::play_handle_persistent);
        ASSERT_EQ(starts.size(), count == 1 ? 2u : 1u);
        if (count == 1) {
            EXPECT_EQ(starts[0].registers(), (std::array<uint32_t, 4>{handle(st::engine_low_handles, 1), 40, 0x7FFF, bits(1.0f)}));
            EXPECT_EQ(r.u16(caud::object::engine_low_voice), 4);
        } else {
            // 255 stands for no voice. With two players the low voice is not asked for at all, yet
            // its field must still be filled with this mark.
            EXPECT_EQ(r.u16(caud::object::engine_low_voice), 255);
        }
        // The high voice is started last or alone, so back() finds it for both player counts.
        EXPECT_EQ(starts.back().registers(), (std::array<uint32_t, 4>{handle(st::engine_high_handles, 1), 41, 0x7FFF, bits(1.0f)}));
        // The road voice is only prepared here, not started, which is why it is missing from the
        // starts counted above.
        const auto road = calls_to(sndm_tag, sndm_slot::prepare_handle);
        ASSERT_EQ(road.size(), 1u);
        EXPECT_EQ(road[0].registers(), (std::array<uint32_t, 4>{cell(st::road_handle), 28, 25, 0}));
        for (const SpyCall& v : calls_to(sndm_tag, sndm_slot::set_handle_volume)) {
            EXPECT_EQ(v.word(1), bits(0.0001f));
        }
        // One volume call for each voice obtained: low, high and road with one player, high and
        // road with two.
        EXPECT_EQ(calls_to(sndm_tag, sndm_slot::set_handle_volume).size(), count == 1 ? 3u : 2u);
    }
}

TEST_F(CarAudioEngine, AVoiceTheManagerCannotGiveIsRecordedAsNoneAndNotTurnedDown) {
    load_car_audio();
    // 255 is the manager's answer when it has no voice to give. No numbers are scripted in voices_
    // here, so this default answers each request made by new_car.
    default_voice_ = 255;
    const Car c = new_car(0, 0);
    const game::kit::GuestRecord r(rdram(), c.sound);
    EXPECT_EQ(r.u16(caud::object::engine_low_voice), 255);
    EXPECT_EQ(r.u16(caud::object::engine_high_voice), 255);
    EXPECT_EQ(r.u16(caud::object::road_voice), 255);
    EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::set_handle_volume).empty());
}

TEST_F(CarAudioEngine, PitchFollowsTheEngineSpeedInsideTheRangeAndVolumeTheCrossFadeCurve) {
    load_car_audio();
    const Car c = new_car(0, 0);
    set_engine_speed(c, 0.0f);
    apply_view(c);
    // The table has one float per camera preset, so offset 8 is the entry of preset 2. The view
    // change test below uses preset 5 and reads offset 20 in the same way.
    const float v = constant(st::view_volumes + 8);
    ASSERT_FLOAT_EQ(cells().f32(st::view_volume), v);
    const float type = constant(st::engine_volumes + 12);
    const uint32_t low = handle(st::engine_low_handles), high = handle(st::engine_high_handles);
    // The speeds cover both ends of the range, its inside and a value beyond each end. At 4000 the
    // pitches are 0.55 + 0.9 * 0.5 = 1.0 and 0.65 + 1.2 * 0.5 = 1.25; at 12000 the low one would
    // be 1.9 and is held at 1.45.
    for (const float s : {-500.0f, 0.0f, 1000.0f, 4000.0f, 7999.0f, 8000.0f, 12000.0f}) {
        SCOPED_TRACE(s);
        set_engine_speed(c, s);
        spy_calls().clear();
        call_slot(caud_, caud::slot::update, {c.context});
        const float lp = std::clamp(0.55f + (1.45f - 0.55f) * (s / 8000.0f), 0.55f, 1.45f);
        const float hp = std::clamp(0.65f + (1.85f - 0.65f) * (s / 8000.0f), 0.65f, 1.85f);
        ASSERT_EQ(on_handle(sndm_slot::set_handle_pitch, low).size(), 1u);
        EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_pitch, low)[0].single_word(1), lp);
        EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_pitch, high)[0].single_word(1), hp);
        // Both voices read the same curve from opposite ends, which makes the cross-fade: at speed
        // 1000 the high voice looks up 1000 and the low voice 7000.
        const float low_level = v * curve(8000.0f - s), high_level = v * curve(s);
        EXPECT_NEAR(on_handle(sndm_slot::set_handle_volume, low)[0].single_word(1), type * low_level, 1e-6f);
        EXPECT_NEAR(on_handle(sndm_slot::set_handle_volume, high)[0].single_word(1), type * high_level, 1e-6f);
        // The restart decision uses the level before the type factor is applied, and the limit is
        // stored as a double, so the comparison is made in double too. A level equal to the limit
        // still restarts the voice.
        EXPECT_EQ(on_handle(sndm_slot::start_handle, low).size(),
                  static_cast<double>(low_level) <= constant_double(st::engine_low_restart) ? 1u : 0u);
        EXPECT_EQ(on_handle(sndm_slot::start_handle, high).size(),
                  static_cast<double>(high_level) <= constant_double(st::engine_high_restart) ? 1u : 0u);
    }
    // The car was built for one player and still has its low voice. Changing the count now shows
    // that the update reads it each frame instead of relying on the record.
    set_players(2);
    spy_calls().clear();
    call_slot(caud_, caud::slot::update, {c.context});
    EXPECT_TRUE(on_handle(sndm_slot::set_handle_pitch, low).empty()) << "two players: the high voice alone";
    EXPECT_EQ(on_handle(sndm_slot::set_handle_pitch, high).size(), 1u);
}

TEST_F(CarAudioEngine, BeforeAnyViewChangeTheVoicesAreSilentAndAreReplayed) {
    load_car_audio();
    const Car c = new_car(0, 0);
    set_engine_speed(c, 3000.0f);
    call_slot(caud_, caud::slot::update, {c.context});
    // The log still holds the 0.0001 volumes set by new_car, so the update's own call is the last
    // one, not the first.
    EXPECT_EQ(on_handle(sndm_slot::set_handle_volume, handle(st::engine_high_handles)).back().word(1), bits(0.0f));
    // new_car starts the engine voices with play_handle_persistent, so the single start_handle
    // call can only come from the update.
    EXPECT_EQ(on_handle(sndm_slot::start_handle, handle(st::engine_high_handles)).size(), 1u)
        << "a level of 0 is below the restart level";
}

TEST_F(CarAudioEngine, RestartStopsResetsAndStartsBothVoicesAtVolumeZeroLeavingTheRoad) {
    load_car_audio();
    const Car c = new_car(2, 2);
    spy_calls().clear();
    // Scripted after new_car, so that 12 and 13 go to the restarted voices and not to the ones
    // made with the car.
    voices_ = {12, 13};
    call_slot(caud_, caud::slot::apply_engine_sound, {c.context});
    const uint32_t low = handle(st::engine_low_handles, 2), high = handle(st::engine_high_handles, 2);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {sndm_slot::stop_handle, low},  {sndm_slot::init_handle, low},  {sndm_slot::play_handle_persistent, low},
        {sndm_slot::set_handle_volume, low}, {sndm_slot::stop_handle, high}, {sndm_slot::init_handle, high},
        {sndm_slot::play_handle_persistent, high}, {sndm_slot::set_handle_volume, high}};
    // prepare_handle is in the filter though no expected entry has it: a road voice prepared again
    // would show up as an extra call.
    EXPECT_EQ(sound_sequence({sndm_slot::stop_handle, sndm_slot::init_handle, sndm_slot::play_handle_persistent,
                              sndm_slot::set_handle_volume, sndm_slot::prepare_handle}),
              expected);
    for (const SpyCall& call : calls_to(sndm_tag, sndm_slot::set_handle_volume)) {
        // A restart sets exactly 0, unlike the 0.0001 a new car's voices get.
        EXPECT_EQ(call.word(1), bits(0.0f));
    }
    // The record must take over the new numbers, because the view change addresses the emitters by
    // them and would otherwise reach the old voices.
    EXPECT_EQ(ram.read_u16(c.sound + caud::object::engine_low_voice), 12);
    EXPECT_EQ(ram.read_u16(c.sound + caud::object::engine_high_voice), 13);
}

TEST_F(CarAudioEngine, TheViewChangeTakesThePresetVolumeOntoTheEngineVoicesThroughTheEmitters) {
    load_car_audio();
    // Low, high and road take these numbers in turn. Only the first two may get an emitter volume,
    // so a call on 23 would break the count of two.
    voices_ = {21, 22, 23};
    const Car c = new_car(0, 0);
    ram.write_u32(c.camera + caud::foreign::camera_preset, 5);
    spy_calls().clear();
    apply_view(c);
    const float v = constant(st::view_volumes + 20);
    EXPECT_FLOAT_EQ(cells().f32(st::view_volume), v);
    // Applying the change clears the flag, so it is taken once and not again on every frame.
    EXPECT_EQ(cells().u8(st::view_changed), 0);
    const auto emitted = calls_to(emit_tag, emit_slot::set_volume);
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[0].word(0), 21u);
    EXPECT_EQ(emitted[1].word(0), 22u);
    EXPECT_FLOAT_EQ(emitted[0].single_word(1), constant(st::view_engine_volume) * v * volume_factor);
    // Paused, the flag waits.
    ram.write_u8(cell(st::view_changed), 1);
    // A paused update must leave the flag at 1, otherwise the view change would be used up without
    // its volume being applied.
    set_paused(true);
    call_slot(caud_, caud::slot::update, {c.context});
    EXPECT_EQ(cells().u8(st::view_changed), 1);
}

TEST_F(CarAudioEngine, PausedOrWreckedCarsAreSilencedAndMutedAndTheDetailedUpdateSkipped) {
    load_car_audio();
    const Car c = new_car(1, 1);
    struct Case {
        bool paused;
        uint16_t state;
        bool detailed;
        uint8_t muted;
    };
    // The order matters: states 5 and 7 leave the car muted, so the next case, state 2, also shows
    // that a normal update clears the muted byte again.
    for (const Case& k : {Case{true, 0, false, 1}, Case{false, 5, false, 1}, Case{false, 7, false, 1},
                          Case{false, 2, true, 0}, Case{false, 8, true, 0}}) {
        SCOPED_TRACE(testing::Message() << k.paused << " " << k.state);
        set_paused(k.paused);
        ram.write_u16(c.motion + 0x70C, k.state);
        spy_calls().clear();
        call_slot(caud_, caud::slot::update, {c.context});
        EXPECT_EQ(cells().u8(st::muted + 1), k.muted);
        // The detailed update is recognised by its surface lookups in the car module; a silenced
        // frame makes none.
        EXPECT_EQ(calls_to(cara_tag, game::car::car::slot::get_surface).empty(), !k.detailed);
        const auto silenced = on_handle(sndm_slot::set_handle_volume, cell(st::road_handle));
        // A detailed frame may set a road volume as well, so the value is compared and not just
        // the presence of a call. 0.0001 is the silencing level.
        EXPECT_EQ(!silenced.empty() && silenced[0].word(1) == bits(0.0001f), !k.detailed);
    }
    // The muted byte is looked up by the camera's channel: player 1 on channel 0 plays on.
    ram.write_u16(c.camera, 0);
    ram.write_u16(c.motion + 0x70C, 6);
    spy_calls().clear();
    call_slot(caud_, caud::slot::update, {c.context});
    EXPECT_FALSE(calls_to(cara_tag, game::car::car::slot::get_surface).empty());
}

TEST_F(CarAudioEngine, SilencingTurnsTheVoicesDownAndStopsAnActiveSkidAndLoopByVoiceNumber) {
    load_car_audio();
    const Car c = new_car(2, 2);
    const game::kit::GuestRecord s = cells();
    for (const int32_t count : {1, 3}) {
        SCOPED_TRACE(count);
        set_players(count);
        // The skid voice number is written in both passes but the active byte only in the first,
        // which shows that the byte decides whether a voice is stopped.
        s.set_u8(caud::state::skid_active + 2, count == 1 ? 1 : 0);
        s.set_u8(caud::state::skid_voice + 2, 27);
        s.set_u8(caud::state::loop_active + 2, 1);
        s.set_u8(caud::state::loop_voice + 2, 28);
        spy_calls().clear();
        call_slot(caud_, caud::slot::silence_car, {c.sound, 2});
        std::vector<uint32_t> turned_down;
        for (const SpyCall& v : calls_to(sndm_tag, sndm_slot::set_handle_volume)) {
            EXPECT_EQ(v.word(1), bits(0.0001f));
            turned_down.push_back(v.word(0));
        }
        // Silencing goes road, high, low, and the low voice is touched only when there is one
        // player, so the pass with three expects two entries.
        std::vector<uint32_t> expected = {cell(st::road_handle), handle(st::engine_high_handles, 2)};
        if (count == 1) {
            expected.push_back(handle(st::engine_low_handles, 2));
            EXPECT_FLOAT_EQ(on_handle(sndm_slot::set_handle_pitch, expected.back())[0].single_word(1), 0.55f)
                << "the low voice back to its lowest pitch";
        }
        EXPECT_EQ(turned_down, expected);
        std::vector<uint32_t> stopped;
        // Skid and loop are stopped through release_emitter, which takes the voice number, while
        // the engine and road voices are turned down through their handles.
        for (const SpyCall& v : calls_to(sndm_tag, sndm_slot::release_emitter)) {
            stopped.push_back(v.word(0));
        }
        EXPECT_EQ(stopped, count == 1 ? (std::vector<uint32_t>{27, 28}) : (std::vector<uint32_t>{28}));
        EXPECT_EQ(s.u8(caud::state::muted + 2), 1);
        EXPECT_EQ(s.u8(caud::state::loop_active + 2), 1) << "the bytes are left as they are";
        call_slot(caud_, caud::slot::unmute_car, {2});
        EXPECT_EQ(s.u8(caud::state::muted + 2), 0);
    }
    set_track(9);
    EXPECT_EQ(call_slot(caud_, caud::slot::current_track).v0, 9u);
}

TEST_F(CarAudioEngine, ListenersFollowTheirViewsAndUnboundEntriesAreLeftAlone) {
    load_car_audio();
    const Car a = new_car(0, 0), b = new_car(1, 1);
    call_slot(caud_, caud::slot::bind_listener, {a.context, 0});
    call_slot(caud_, caud::slot::bind_listener, {b.context, 4}); // out of range: nothing
    // The table has four entries of 8 bytes, so offset 24 is the last one. It must stay unbound
    // after a bind to index 4.
    EXPECT_EQ(cells().u32(st::listeners + 32 - 8), 0u);
    // Offset 48 is float 12, the start of the matrix's fourth row. The same element is looked for
    // in the listener matrix after the update.
    set_f32(a.camera + caud::foreign::camera_view_matrix + 48, 77.5f);
    const uint32_t stray = zeroed(0x268);
    // 0xFFFF read as a signed halfword is -1, the channel of an unbound entry. A match on the
    // channel alone would therefore find such an entry, whose record address is 0.
    ram.write_u16(stray, 0xFFFF); // a camera without a channel
    views_ = {a.camera, stray};
    call_slot(caud_, caud::slot::update, {a.context});
    EXPECT_FLOAT_EQ(float_at(a.sound + caud::object::listener_matrix + 48), 77.5f);
    EXPECT_EQ(ram.read_u32(0x80000010u), 0u) << "no matrix written through an unbound entry";
    // A fifth view has no listener entry. Past the table lie the car module's handle and the
    // view volume (0 before any view change), which would read as a record and channel 0.
    const uint32_t fifth = zeroed(0x268);
    // The stray cameras fill views 1 to 3 so that the zeroed one, on channel 0, lands at index 4,
    // just past the table. The test must not call apply_view, or the view volume there would no
    // longer read as channel 0.
    views_ = {a.camera, stray, stray, stray, fifth};
    const uint32_t car_exports = cells().u32(st::cara_exports);
    // 64 bytes are 16 floats, one whole matrix. The snapshot covers the place where a matrix would
    // land if the exports address were taken for a sound record.
    const std::vector<uint8_t> exports_before = ram.read_bytes(car_exports + 0x10, 64);
    call_slot(caud_, caud::slot::update, {a.context});
    EXPECT_EQ(ram.read_bytes(car_exports + 0x10, 64), exports_before) << "the car module's exports untouched";
}

} // namespace car_audio_engine_test
