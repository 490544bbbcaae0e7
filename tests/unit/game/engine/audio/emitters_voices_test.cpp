// The emitters' voices against a stand-in sound player: the voice list by score with
// eviction and ties, the voice pass's starts with their call order, confirmation and
// refresh, the start timeout, the retry of a still-sounding state, the looping restart
// and the release of a finished one-shot, the bank's sound states and the reports.
#include <gtest/gtest.h>

#include <vector>

#include "emitter_world.h"
#include "synthetic_rom/music_asset_builder.h"

namespace engine_test {
namespace emitters_voices_test {
namespace {

using namespace emitter_world;
using Bytes = std::vector<uint8_t>;
using Calls = std::vector<PlayerCall>;

// The update scores the emitters and fills the voice list. The voice pass takes that list, starts
// or refreshes voices through the player and resets the list. next_frame has the effect of both,
// so a test that must see the list or a request in between calls update and voice_pass itself.
class EmitterVoices : public EmitterWorld {
protected:
    void SetUp() override {
        EmitterWorld::SetUp();
        full_category_volumes();
        // Cleared last, so that player calls made while the module loads are not in the record the
        // tests compare as a whole.
        neighbours().calls.clear();
    }

    /// Engine parameter 4 with `voices` voices, and the module loaded again with it.
    void with_voices(uint16_t voices) {
        // The configuration must be written before the reload, because the module takes it in
        // while loading. The volumes are set again after it and the record is cleared last, as in
        // SetUp.
        configure(true, 10, voices, 0);
        reload();
        full_category_volumes();
        neighbours().calls.clear();
    }

    // One byte per listed emitter, its handle, highest score first. Only list_length bytes are
    // read, so the result is empty when no emitter was listed. It has to be read before the voice
    // pass, which overwrites the table with 255.
    Bytes voice_list() {
        const int32_t n = static_cast<int32_t>(ram.read_u32(cell(emit::state::list_length)));
        return ram.read_bytes(ram.read_u32(cell(emit::state::voice_list)), static_cast<uint32_t>(n));
    }
    /// The first sound of the loaded bank's instrument `sound`.
    uint32_t bank_sound(uint32_t sound) {
        // Instrument pointers begin at 0x0C of the bank and an instrument's sound pointers at
        // 0x10. For sound 2 the instrument's address is read at bank + 0x14. The index is not
        // checked here, so it must be one the bank holds.
        const uint32_t bank = ram.read_u32(cell(emit::state::bank));
        return ram.read_u32(ram.read_u32(bank + 0x0C + 4 * sound) + 0x10);
    }
    /// The player calls a start of `sound` in slot `id` makes, with the final values of `h`.
    Calls start_calls(uint32_t h, int32_t id, uint32_t sound, Op play = Op::play, uint32_t delay = 0) {
        // A start is seven calls in a fixed order: the slot's old sound is given up, the new one
        // allocated, four parameters set, then play. The parameters are read from the emitter at
        // this moment, so call this after the frame that computed them.
        Calls calls = {{Op::deallocate, id, 0}, {Op::allocate, id, bank_sound(sound)}};
        for (const PlayerCall& c : apply_calls(h, id)) {
            calls.push_back(c);
        }
        calls.push_back({play, id, delay});
        return calls;
    }
    Calls apply_calls(uint32_t h, int32_t id) {
        // The player receives the volume as a sign-extended 16-bit value: 4000 stays 4000, while
        // 40000 would become 0xFFFF9C40.
        return {{Op::volume, id, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(
                                     s32(h, emit::emitter::final_volume))))},
                {Op::pitch, id, ram.read_u32(field(h, emit::emitter::final_pitch))},
                {Op::fx_mix, id, u8(h, emit::emitter::final_fx_mix)},
                {Op::pan, id, u8(h, emit::emitter::final_pan)}};
    }
    int32_t voice_state(uint32_t h) { return s32(h, emit::emitter::voice_state); }
    // Reads 16 while the emitter still asks for a voice, and 0 once the request is met or dropped.
    uint32_t request(uint32_t h) { return emit_call(emit::slot::get_request, {h}).v0; }

    double now_ = 0.0;
    void next_frame() { frame(now_ += 1.0 / 60); }
};

TEST_F(EmitterVoices, TheListKeepsTheHighestScoresEvictsTheWeakestAndTiesGoToTheLowerHandle) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, int32_t>> emitters; // volume (x 20000 final), priority
        uint32_t flags;
        Bytes list;
        uint32_t evicted;
        uint32_t evicted_request;
        bool evicted_allocated;
    };
    // The score is the final volume plus the priority. In the first case the three give 10000,
    // 30000 and 20000, so with two voices handles 1 and 2 stay and 0 goes. In the fourth, 1000 +
    // 30000 beats 20000 and 2000. A looping loser keeps its request of 16, a one-shot loses it.
    const Case cases[] = {
        {"10000, 30000, 20000", {{0.5f, 0}, {1.0f, 10000}, {1.0f, 0}}, 0, {1, 2}, 0, 16, true},
        {"a one-shot evicted", {{0.5f, 0}, {1.0f, 10000}, {1.0f, 0}}, emit::flag::one_shot, {1, 2}, 0, 0, true},
        {"and released", {{0.5f, 0}, {1.0f, 10000}, {1.0f, 0}}, emit::flag::one_shot | emit::flag::release_when_done,
         {1, 2}, 0, 0, false},
        {"priority outweighs volume", {{0.05f, 30000}, {1.0f, 0}, {0.1f, 0}}, 0, {0, 1}, 2, 16, true},
        {"equal scores", {{0.6f, 0}, {0.6f, 0}, {0.6f, 0}}, 0, {0, 1}, 2, 16, true},
        {"a newcomer below all", {{1.0f, 0}, {0.9f, 0}, {0.2f, 0}}, emit::flag::one_shot, {0, 1}, 2, 0, true},
    };
    with_voices(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> handles;
        for (const auto& [volume, priority] : c.emitters) {
            handles.push_back(playing_emitter(1, volume, priority, c.flags));
        }
        // Only the update runs here, so the list and the loser's request can be read before the
        // voice pass consumes them.
        update(now_ += 0.02);
        EXPECT_EQ(voice_list(), c.list);
        EXPECT_EQ(request(c.evicted), c.evicted_request);
        EXPECT_EQ(emit_call(emit::slot::is_allocated, {c.evicted}).v0 == 1, c.evicted_allocated);
        emit_call(emit::slot::voice_pass);
        EXPECT_EQ(last_list(), c.list);
        EXPECT_EQ(ram.read_bytes(ram.read_u32(cell(emit::state::voice_list)), 2), (Bytes{255, 255}));
        EXPECT_EQ(ram.read_bytes(ram.read_u32(cell(emit::state::slot_owner)), 2), (Bytes{255, 255}));
        // The cases name emitters by handles 0 to 2, so all three must be freed for the next case
        // to get the same numbers.
        for (const uint32_t h : handles) {
            emit_call(emit::slot::free, {h});
        }
    }

    // A listed emitter losing its place to a stronger one gives its voice back: the
    // looping one asks again and gets a voice once the stronger one is gone.
    const uint32_t weak = playing_emitter(1, 0.3f);
    // Scores of 6000 and 10000: the middle one comes first in the list and takes slot 0, though it
    // was created second.
    const uint32_t middle = playing_emitter(1, 0.5f);
    next_frame();
    ASSERT_EQ(voice_state(weak), emit::voice::starting);
    const uint32_t strong = playing_emitter(1, 1.0f);
    neighbours().calls.clear();
    next_frame();
    EXPECT_EQ(last_list(), (Bytes{static_cast<uint8_t>(strong), static_cast<uint8_t>(middle)}));
    EXPECT_EQ(voice_state(weak), emit::voice::idle);
    // With two voices the slots are 0 and 1, so 3 marks an emitter that holds none. The tests that
    // keep the default configuration see 17 instead.
    EXPECT_EQ(u8(weak, emit::emitter::voice_slot), 3u);
    EXPECT_EQ(request(weak), 16u);
    // The middle one took slot 0 first, so the weak one's voice was slot 1.
    EXPECT_EQ(neighbours().calls.front(), (PlayerCall{Op::stop, 1, 0}));
    EXPECT_EQ(u8(strong, emit::emitter::voice_slot), 1u) << "the slot given back";
    emit_call(emit::slot::free, {strong});
    next_frame();
    EXPECT_EQ(last_list(), (Bytes{static_cast<uint8_t>(middle), static_cast<uint8_t>(weak)}));
    EXPECT_EQ(voice_state(weak), emit::voice::starting);
}

TEST_F(EmitterVoices, APassStartsConfirmsAndRefreshesVoicesInTheirOrder) {
    const uint32_t a = playing_emitter(2, 0.75f);
    // 0.75 gives 15000 and 0.4 gives 8000, so `a` is served first and gets slot 0, `b` slot 1.
    const uint32_t b = playing_emitter(1, 0.4f);
    set_float(emit::slot::set_pan, b, -0.5f);
    emit_call(emit::slot::play_delayed, {b, 40000});
    next_frame();
    Calls want = start_calls(a, 0, 2);
    for (const PlayerCall& c : start_calls(b, 1, 1, Op::play_at, 40000)) {
        want.push_back(c);
    }
    EXPECT_EQ(neighbours().calls, want);
    EXPECT_EQ(neighbours().sounds[0], bank_sound(2)) << "slot 0 keeps state 0";
    for (const uint32_t h : {a, b}) {
        EXPECT_EQ(voice_state(h), emit::voice::starting);
        EXPECT_EQ(request(h), 0u);
    }
    EXPECT_EQ(u8(a, emit::emitter::voice_slot), 0u);
    EXPECT_EQ(u8(b, emit::emitter::voice_slot), 1u);
    EXPECT_EQ(last_list(), (Bytes{static_cast<uint8_t>(a), static_cast<uint8_t>(b)}));

    // Confirmed once the player reports a voice playing; no request until then.
    neighbours().state[1] = al::AL_PLAYING;
    neighbours().calls.clear();
    next_frame();
    // The pass that confirms `b` sends it no parameters yet; the refresh begins with the pass
    // after. `a` is still unconfirmed, so its wait counter goes up by one.
    EXPECT_TRUE(neighbours().calls.empty());
    EXPECT_EQ(voice_state(a), emit::voice::starting);
    EXPECT_EQ(u8(a, emit::emitter::wait_counter), 1u);
    EXPECT_EQ(voice_state(b), emit::voice::playing);
    EXPECT_EQ(u8(b, emit::emitter::wait_counter), 0u);
    // A playing voice gets its parameters every pass.
    set_float(emit::slot::set_volume, b, 0.2f);
    next_frame();
    EXPECT_EQ(neighbours().calls, apply_calls(b, 1));
    // 0.2 x 20000. Only `b` is refreshed, since `a` is still starting, and its pan of -0.5 arrives
    // as 32 in the fourth call.
    EXPECT_EQ(neighbours().calls[0].value, 4000u);
    EXPECT_EQ(neighbours().calls[3].value, 32u);

    // The reports: the last pass's sounds and volumes, or only their number.
    const uint32_t sounds = alloc(16);
    const uint32_t volumes = alloc(16);
    // Both arrays follow the order of the list, and a voice still starting counts too: `a` reports
    // 15000 before `b` with its new 4000.
    EXPECT_EQ(emit_call(emit::slot::get_active_voices, {sounds, volumes}).v0, 2u);
    EXPECT_EQ(ram.read_u32(sounds), 2u);
    EXPECT_EQ(ram.read_u32(sounds + 4), 1u);
    EXPECT_EQ(ram.read_u32(volumes), 15000u);
    EXPECT_EQ(ram.read_u32(volumes + 4), 4000u);
    EXPECT_EQ(emit_call(emit::slot::get_active_voices, {0, 0}).v0, 2u);
    EXPECT_EQ(emit_call(emit::slot::get_sound_count).v0, synthetic_rom::music::bank_instruments().size());

    // Stopping a playing voice silences it first; a voice still starting is only stopped.
    neighbours().calls.clear();
    emit_call(emit::slot::stop, {b});
    emit_call(emit::slot::stop, {a});
    EXPECT_EQ(neighbours().calls, (Calls{{Op::volume, 1, 0}, {Op::stop, 1, 0}, {Op::stop, 0, 0}}));
    EXPECT_EQ(u8(a, emit::emitter::voice_slot), 17u);
}

TEST_F(EmitterVoices, AStartNeverConfirmedTimesOutAfterFiveUpdates) {
    for (const uint32_t flags : {0u, emit::flag::one_shot}) {
        SCOPED_TRACE(flags);
        const uint32_t h = playing_emitter(2, 0.5f, 0, flags);
        next_frame();
        // The first frame starts the voice with the counter at 0. Four more frames raise it to 4
        // without a change of state, and the fifth update after the start gives up.
        for (uint8_t n = 1; n < 5; ++n) {
            next_frame();
            EXPECT_EQ(voice_state(h), emit::voice::starting);
            EXPECT_EQ(u8(h, emit::emitter::wait_counter), n);
        }
        neighbours().calls.clear();
        // Without the voice pass the renewed request can still be seen; a pass could start the
        // sound again at once. The list is empty because the new request comes too late for this
        // update.
        update(now_ += 1.0 / 60);
        EXPECT_EQ(voice_state(h), emit::voice::idle);
        EXPECT_EQ(neighbours().calls, (Calls{{Op::stop, 0, 0}}));
        EXPECT_EQ(request(h), flags == 0 ? 16u : 0u) << "a looping one asks again";
        EXPECT_TRUE(voice_list().empty());
        emit_call(emit::slot::voice_pass);
        emit_call(emit::slot::free, {h});
    }
}

TEST_F(EmitterVoices, AStillSoundingStateIsStoppedAndTheStartRetried) {
    // The slot's state must be set before the frame, as the pass looks at it before it allocates
    // anything: the only call made is the stop.
    neighbours().state[0] = al::AL_STOPPING;
    const uint32_t h = playing_emitter(2, 0.5f);
    next_frame();
    EXPECT_EQ(neighbours().calls, (Calls{{Op::stop, 0, 0}}));
    EXPECT_EQ(voice_state(h), emit::voice::retry);
    EXPECT_EQ(request(h), 16u);
    neighbours().state[0] = al::AL_STOPPED;
    neighbours().calls.clear();
    next_frame();
    EXPECT_EQ(neighbours().calls, start_calls(h, 0, 2));
    EXPECT_EQ(voice_state(h), emit::voice::starting);
}

TEST_F(EmitterVoices, ALoopingSoundRestartsInTheFrameItEndsAndAFinishedOneShotIsReleased) {
    const uint32_t loop = playing_emitter(1, 0.5f);
    // Both score 10000, so the lower handle goes first: the loop has slot 0 and the one-shot slot
    // 1, which the player states below rely on.
    const uint32_t once = playing_emitter(2, 0.5f, 0, emit::flag::one_shot | emit::flag::release_when_done);
    next_frame();
    neighbours().state[0] = al::AL_PLAYING;
    neighbours().state[1] = al::AL_PLAYING;
    next_frame();
    ASSERT_EQ(voice_state(loop), emit::voice::playing);
    ASSERT_EQ(voice_state(once), emit::voice::playing);

    neighbours().state[0] = al::AL_STOPPED;
    neighbours().state[1] = al::AL_STOPPED;
    neighbours().calls.clear();
    // One frame does the whole turn: the update sees the ended voice and lists the loop again, and
    // the pass makes a full start in the same slot. The one-shot is not listed, and its handle is
    // freed.
    next_frame();
    EXPECT_EQ(last_list(), Bytes{static_cast<uint8_t>(loop)});
    EXPECT_EQ(neighbours().calls, start_calls(loop, 0, 1));
    EXPECT_EQ(voice_state(loop), emit::voice::starting);
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {once}).v0, 0u);
    EXPECT_EQ(u8(once, emit::emitter::sound), 255u);
}

TEST_F(EmitterVoices, ASoundTheBankLacksIsNotStarted) {
    // Sound 200 is past the bank's three instruments; without a bank no sound can start.
    const uint32_t h = playing_emitter(200, 0.5f, 0, emit::flag::release_when_done);
    // The same missing sound without release_when_done: the request is dropped just the same, but
    // the emitter stays idle without a voice and can still be read.
    const uint32_t kept = playing_emitter(200, 0.5f);
    next_frame();
    EXPECT_TRUE(neighbours().calls.empty());
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {h}).v0, 0u);
    EXPECT_EQ(request(kept), 0u);
    EXPECT_EQ(voice_state(kept), emit::voice::idle);
    EXPECT_EQ(u8(kept, emit::emitter::voice_slot), 17u);

    reload(false);
    full_category_volumes();
    EXPECT_EQ(emit_call(emit::slot::get_sound_count).v0, 0u);
    const uint32_t unbanked = playing_emitter(1, 0.5f);
    next_frame();
    EXPECT_TRUE(neighbours().calls.empty());
    EXPECT_EQ(voice_state(unbanked), emit::voice::idle);
}

} // namespace
} // namespace emitters_voices_test
} // namespace engine_test
