// The sound manager's handles: stamps, the steal of a lower-priority emitter, the
// restart path, the call orders of the play variants, the setters and getters on
// valid, stale and null handles, and the silencing and fades of a sound id, against
// EMIT's spy.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "child_process.h"
#include "sound_world.h"

namespace engine_test {
namespace sound_manager_handles_test {
namespace {

using namespace sound_world;
namespace slot = sndm::slot;
namespace es = sndm::emit_slot;
namespace field = sndm::emitter;

using Doubles = std::vector<double>;

// Drives the sound manager through its export slots and judges it by three things: what a slot
// returns, the handle and record bytes left in RAM, and the ordered calls that reach EMIT's spy.
// The tests queue emitter numbers in emitters().free, so the outcome of an allocation is known
// beforehand. A handle holds a float stamp and, at offset 4, an emitter byte; it is valid while
// its stamp equals the one in that emitter's record. The spy's call list accumulates, so tests
// clear it right before the step they check.
class SoundHandles : public SoundWorld {};

// Follows the stamp counter through three allocations: a gets 0.0, b gets 1.0 and c gets 2.0. A
// stamp goes into both the handle and the emitter's record, and comparing the two is the whole
// validity test.
TEST_F(SoundHandles, AllocationStampsRecordAndHandleAndSkipsEmitterZero) {
    // The spy hands these out in order, so the first request meets 0 and has to ask again before
    // it gets 5.
    emitters().free = {0, 5, 6};
    const uint32_t a = handle();
    const uint32_t b = handle();
    EXPECT_EQ(allocate(a, 2, 300, 0x14), 5u) << "emitter 0 is asked past";
    EXPECT_EQ(allocate(b, 1, 40), 6u);
    EXPECT_TRUE(emitters().allocated.count(0)) << "emitter 0 stays allocated, never freed";
    EXPECT_EQ(handle_stamp(a), 0.0f);
    EXPECT_EQ(handle_stamp(b), 1.0f);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(sndm::state::stamp_counter))), 2);
    const uint32_t r = record(5);
    EXPECT_EQ(float_at(r + field::stamp), 0.0f);
    EXPECT_EQ(ram.read_u16(r + field::sound_id), 2u);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(r + field::priority)), 300);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(r + field::flags)), 0x14);
    // The pitch at allocation is the sound's rate over the allocation divisor, 33075 / 11025 =
    // 3.0. The record takes it unclamped, although play_at_matrix cuts a requested pitch to 2.0.
    EXPECT_EQ(float_at(r + field::pitch), natural_pitch(2, sndm::state::rate_divisor_allocation));
    EXPECT_EQ(float_at(r + field::pitch), 33075.0f / 11025.0f);
    EXPECT_EQ(float_at(r + field::aux), 1.25f);
    EXPECT_EQ(run(slot::is_handle_valid, {a}).v0, 1u);

    // Released: EMIT frees it, the record keeps its stamp and the handle stays valid.
    run(slot::release_emitter, {5});
    EXPECT_FALSE(emitters().allocated.count(5));
    EXPECT_EQ(run(slot::is_handle_valid, {a}).v0, 1u);
    // Given out again: the old handle goes stale.
    emitters().free = {5};
    const uint32_t c = handle();
    EXPECT_EQ(allocate(c, 3, 1), 5u);
    EXPECT_EQ(handle_stamp(c), 2.0f);
    // Record 5 now carries stamp 2.0 while a still holds 0.0. The emitter number is 5 in both
    // handles, so the stamp alone tells them apart.
    EXPECT_EQ(run(slot::is_handle_valid, {a}).v0, 0u);
    EXPECT_EQ(run(slot::get_handle_sound_id, {a}).v0, 0u) << "stale: 0, not -1";
}

TEST_F(SoundHandles, RatesAndPrioritiesPastAWordConvertAsTheConsoleDoes) {
    // The console's truncation gives 0x7FFFFFFF for NaN and for every value out of range.
    constexpr uint32_t invalid = 0x7FFFFFFF;
    // The rate of sound 2 is patched in the loaded table, reached through the module's own
    // pointer, so that the getter and the allocation below both read the new value.
    const uint32_t rate = ram.read_u32(cell(sndm::state::sound_table_pointer)) + sndm::sound::size * 2 + sndm::sound::rate;
    ram.write_u32(rate, word_of(-3.0e9f));
    EXPECT_EQ(run(slot::get_sound_rate, {2}).v0, invalid);
    emitters().free = {4};
    const uint32_t h = handle();
    ASSERT_EQ(allocate(h, 2, 5), 4u);
    // The divided number is the converted integer, not the raw float: 0x7FFFFFFF turned back into
    // a float rounds up to 2147483648. A rate of -3.0e9 therefore ends as a large positive pitch.
    EXPECT_EQ(float_at(record(4) + field::pitch), 2147483648.0f / constant(sndm::state::rate_divisor_allocation));

    spy_calls().clear();
    // The sign makes no difference: -4.0e9 has to give 0x7FFFFFFF as well, not the most negative
    // integer.
    for (const float priority : {std::numeric_limits<float>::quiet_NaN(), 4.0e9f, -4.0e9f}) {
        run(slot::set_handle_priority, {h, word_of(priority)});
    }
    const std::vector<SpyCall> set = calls_to(emit_tag, es::set_priority);
    ASSERT_EQ(set.size(), 3u);
    for (const SpyCall& call : set) {
        EXPECT_EQ(call.word(1), invalid);
    }
}

// In each case an owner holds emitter 7 and the free list is used up, so the outcome depends on
// the candidate byte and on comparing the requested priority with the one in the candidate's
// record.
TEST_F(SoundHandles, StealTakesTheCandidateOnlyFromALowerPriority) {
    struct Case {
        const char* name;
        uint8_t candidate;
        int32_t candidate_priority;
        int32_t requested;
        uint32_t result;
        uint8_t handle_after; // 0xAA: untouched
    };
    // A result of 255 has two forms, told apart by the handle byte: without a candidate the handle
    // is not written and keeps 0xAA, while a refusal writes 255 into it. The comparison is strict,
    // so 101 takes the emitter from 100 but 100 does not.
    const Case cases[] = {{"no candidate", 255, 0, 500, 255, 0xAA},
                          {"lower priority: taken", 7, 100, 101, 7, 7},
                          {"equal priority: refused", 7, 100, 100, 255, 255},
                          {"higher priority: refused", 7, 100, 50, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fresh load and the emptied emitter state keep the stamps, priorities and candidate
        // of one case out of the next.
        reload();
        emitters() = {};
        behave_as_emitters();
        emitters().free = {7};
        const uint32_t owner = handle();
        ASSERT_EQ(allocate(owner, 1, c.candidate_priority), 7u);
        ram.write_u8(cell(sndm::state::steal_candidate), c.candidate);
        spy_calls().clear();
        // Laid out by hand instead of with handle(), so that the 0xAA marker shows whether the
        // call wrote the emitter byte.
        const uint32_t h = alloc(8);
        ram.write_u32(h, word_of(-1.0f));
        ram.write_u8(h + 4, 0xAA);
        EXPECT_EQ(allocate(h, 3, c.requested), c.result);
        EXPECT_EQ(handle_emitter(h), c.handle_after);
        EXPECT_EQ(emit_slots(), (std::vector<uint32_t>{es::alloc})) << "a taken emitter is not touched in EMIT";
        // A steal happens in the records: EMIT gets no stop or free, and the owner's handle fails
        // because record 7 now carries a newer stamp.
        EXPECT_EQ(run(slot::is_handle_valid, {owner}).v0, c.result == 7 ? 0u : 1u) << "the owner goes stale";
    }
}

// A release searches the records for the next steal candidate, but only if one is set at that
// moment; 255 stands for none.
TEST_F(SoundHandles, ReleaseRederivesTheStealCandidateFromTheImageLimit) {
    emitters().free = {3, 4, 5};
    const int32_t priorities[] = {400, 300, 301}; // the image's limit is 300.5
    for (uint32_t k = 0; k < 3; ++k) {
        allocate(handle(), 1, priorities[k]);
    }
    // No candidate yet: nothing is searched.
    run(slot::release_emitter, {3});
    EXPECT_EQ(ram.read_u8(cell(sndm::state::steal_candidate)), 255u);
    // A candidate must be set before a release searches again. The 9 itself does not survive,
    // since the result overwrites it.
    ram.write_u8(cell(sndm::state::steal_candidate), 9);
    run(slot::release_emitter, {3});
    // Records 1 and 2 are free with priority 0, below the limit: the first one wins.
    EXPECT_EQ(ram.read_u8(cell(sndm::state::steal_candidate)), 1u);
    // Priority -1 takes a record out of the search, even though -1 is below 300.5. With 1, 2 and 6
    // to 39 out of it, records 3, 4 and 5 remain with 400, 300 and 301; a released record keeps
    // its priority.
    for (uint32_t e = 1; e <= 39; ++e) {
        if (e < 3 || e > 5) {
            ram.write_u32(record(e) + field::priority, static_cast<uint32_t>(-1));
        }
    }
    run(slot::release_emitter, {5});
    EXPECT_EQ(ram.read_u8(cell(sndm::state::steal_candidate)), 4u) << "300 < 300.5; 400 and 301 are not";
    // Now 400, 301 and 301 are left and none is below 300.5, so the search ends without a
    // candidate.
    ram.write_u32(record(4) + field::priority, static_cast<uint32_t>(301));
    run(slot::release_emitter, {5});
    EXPECT_EQ(ram.read_u8(cell(sndm::state::steal_candidate)), 255u);
}

// prepare_handle has two paths. An invalid handle gets an emitter and is loaded from the
// arguments; a valid one keeps its emitter and is loaded again from its record, unless a restart
// is barred.
TEST_F(SoundHandles, PreparationLoadsTheRecordAndRestartsAValidHandleWithItsOwnSound) {
    emitters().free = {8};
    const uint32_t h = handle();
    spy_calls().clear();
    EXPECT_EQ(run(slot::prepare_handle, {h, 2, 700, 0x30}).v0, 8u);
    // The load without es::alloc. A restart must send exactly this, and the first preparation
    // sends the same with the allocation in front.
    const std::vector<uint32_t> load = {es::set_sound, es::set_params, es::set_volume,
                                        es::set_pan,   es::set_pitch,  es::set_priority};
    EXPECT_EQ(emit_slots(), (std::vector<uint32_t>{es::alloc, es::set_sound, es::set_params, es::set_volume,
                                                   es::set_pan, es::set_pitch, es::set_priority}));
    // After the emitter number the list reads as key and value pairs closed by 0: key 5 carries
    // the flags, key 2 the 1000.0 and key 1 the 0.0. The flags therefore sit at index 2, where
    // later checks look for them.
    EXPECT_EQ(emitters().params.back(), (Doubles{8, 5, 0x30, 2, 1000.0, 1, 0.0, 0}));
    EXPECT_EQ(calls_to(emit_tag, es::set_pitch).back().word(1), word_of(33075.0f / 11025.0f));
    EXPECT_EQ(calls_to(emit_tag, es::set_priority).back().word(1), 700u);
    EXPECT_EQ(calls_to(emit_tag, es::set_volume).back().word(1), word_of(1.0f));
    EXPECT_EQ(calls_to(emit_tag, es::set_pan).back().word(1), word_of(0.0f));

    // Playing id 1 on the still-valid handle restarts sound 2 with its priority and flags.
    spy_calls().clear();
    // The id 1, priority 5 and flags 0x08 passed here give way to the record's 2, 700 and 0x30.
    EXPECT_EQ(run(slot::prepare_handle, {h, 1, 5, 0x08}).v0, 8u);
    EXPECT_EQ(emit_slots(), load);
    EXPECT_EQ(calls_to(emit_tag, es::set_sound).back().word(1), 2u);
    EXPECT_EQ(calls_to(emit_tag, es::set_priority).back().word(1), 700u);
    EXPECT_EQ(emitters().params.back()[2], 0x30);

    // No restart: the record's byte cleared, or the id's noRestart (sound 3) set.
    spy_calls().clear();
    // The noRestart check goes by the id passed in, not by the record: the record holds sound 2
    // both times, yet id 1 restarted it and id 3 does not. The emitter is still returned.
    EXPECT_EQ(run(slot::prepare_handle, {h, 3, 5, 0}).v0, 8u);
    EXPECT_TRUE(emit_slots().empty());
    run(slot::set_handle_restart, {h, 0x100});
    EXPECT_EQ(ram.read_u8(record(8) + field::restart), 0u) << "the low byte";
    // Id 1 restarted this handle earlier, so the cleared byte in the record is what holds it back
    // now.
    EXPECT_EQ(run(slot::prepare_handle, {h, 1, 5, 0}).v0, 8u);
    EXPECT_TRUE(emit_slots().empty());

    // Ids past 254 keep the emitter but send nothing; a null handle answers 0.
    emitters().free = {9};
    const uint32_t g = handle();
    // The return value and the handle disagree here: 255 comes back although emitter 9 was taken
    // and is in the handle. A caller must look at the handle to know whether there is something to
    // release.
    EXPECT_EQ(run(slot::prepare_handle, {g, 255, 5, 0}).v0, 255u);
    EXPECT_EQ(handle_emitter(g), 9u);
    EXPECT_EQ(emit_slots(), (std::vector<uint32_t>{es::alloc}));
    EXPECT_EQ(run(slot::prepare_handle, {0, 1, 5, 0}).v0, 0u);
}

// Each variant is the shared preparation followed by its own calls, with es::play as the last one.
// Volume, pitch and pan are clamped before they reach EMIT.
TEST_F(SoundHandles, PlayVariantsCallInTheirOrderWithTheirClampsAndDistances) {
    const uint32_t matrix = alloc(64);
    const uint32_t position = alloc(12);
    struct Case {
        const char* name;
        std::function<uint32_t(uint32_t)> play; // handle -> result
        uint32_t flags;
        std::vector<uint32_t> after_load;
        // Left empty when the variant sends no set_params of its own, so the preparation's list is
        // the only one.
        Doubles distances; // the play's own set_params, after the preparation's
        float volume;
        std::vector<float> pitches; // what reaches EMIT's set_pitch after the load
    };
    // The lower bound set_handle_pitch applies. The pitches in the table lie between it and 2.0,
    // so the clamp in the last check leaves them as written.
    const float lowest_set = 0.19f;
    const Case cases[] = {
        {"handle",
         [&](uint32_t h) {
             // Volume 1.5 is cut to 1.0, and pitch 0.2 is raised to 0.27.
             return run(slot::play_handle, {h, 2, 10, word_of(1.5f), word_of(0.2f)}).v0;
         },
         0x30,
         {es::set_volume, es::set_pitch, es::play},
         {},
         1.0f,
         {0.27f}}, // the slot's own lowest pitch, then slot 34's
        {"at matrix",
         [&](uint32_t h) {
             // Volume -0.5 becomes 0.0, pitch 5.0 becomes 2.0 and pan -3.0 becomes -1.0. The
             // slot's result is not looked at; the lambda answers 0 to fit the signature.
             call_slot(block_, slot::play_at_matrix, {h, 2, 10, word_of(-0.5f), word_of(5.0f), word_of(-3.0f), matrix});
             return 0u;
         },
         0x30,
         {es::set_params, es::set_volume, es::set_pitch, es::set_pan, es::set_position_from_matrix, es::play},
         {2, 1, 1.0, 2, 250.0, 0},
         0.0f,
         {2.0f}},
        {"persistent",
         [&](uint32_t h) {
             // The call passes no pitch. It is derived from the sound's rate over 8000: 11025 /
             // 8000 is about 1.378, inside the bounds 0.41 and 2.0.
             return run(slot::play_handle_persistent, {h, 1, 10, word_of(0.6f)}).v0;
         },
         0,
         {es::set_params, es::set_volume, es::set_pitch, es::play},
         {2, 1, 0.0, 2, 2000.0, 0},
         0.6f,
         {std::clamp(11025.0f / 8000.0f, 0.41f, 2.0f)}},
        {"3D",
         [&](uint32_t h) {
             // The arguments 3.0 and 90.0 come out under keys 1 and 2, with key 2 sent first. The
             // pitch is 22050 / 32000, about 0.689, so the divisor depends on the variant.
             return call_slot(block_, slot::play_handle_3d,
                              {h, 0, 10, word_of(0.4f), word_of(3.0f), word_of(90.0f), position})
                 .v0;
         },
         0x08,
         {es::set_params, es::set_position, es::set_volume, es::set_pitch, es::play},
         {2, 2, 90.0, 1, 3.0, 0},
         0.4f,
         {22050.0f / 32000.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emitters() = {};
        behave_as_emitters();
        emitters().free = {2};
        const uint32_t h = handle();
        spy_calls().clear();
        const uint32_t result = c.play(h);
        // The branch goes by the case's name, so renaming that case means changing this string
        // too.
        if (std::string(c.name) != "at matrix") {
            EXPECT_EQ(result, 2u);
        } else {
            EXPECT_EQ(float_of(calls_to(emit_tag, es::set_pan).back().word(1)), -1.0f) << "pan clamped";
            EXPECT_EQ(calls_to(emit_tag, es::set_position_from_matrix).back().word(1), matrix);
        }
        std::vector<uint32_t> expected = {es::alloc,   es::set_sound, es::set_params,  es::set_volume,
                                          es::set_pan, es::set_pitch, es::set_priority};
        expected.insert(expected.end(), c.after_load.begin(), c.after_load.end());
        EXPECT_EQ(emit_slots(), expected);
        // front() is the preparation's parameter list and back() the variant's own.
        EXPECT_EQ(emitters().params.front()[2], c.flags);
        if (!c.distances.empty()) {
            ASSERT_EQ(emitters().params.size(), 2u);
            EXPECT_EQ(emitters().params.back(), c.distances);
        }
        // The preparation has already sent a volume and a pitch, so only the last call shows what
        // the variant leaves in force.
        EXPECT_EQ(calls_to(emit_tag, es::set_volume).back().word(1), word_of(c.volume));
        const float pitch = float_of(calls_to(emit_tag, es::set_pitch).back().word(1));
        EXPECT_EQ(pitch, std::clamp(c.pitches[0], lowest_set, 2.0f));
    }
}

// Three ways to play without a handle from the caller: a one-shot, a direct play, and a bare
// emitter number that the caller steers and frees.
TEST_F(SoundHandles, OneShotAndBareEmittersCarryNoRecord) {
    emitters().free = {4};
    spy_calls().clear();
    // The last argument is a delay passed on unchanged to play_delayed. The one-shot runs the
    // usual preparation on the module's own scratch handle, then replaces the pitch with the rate
    // over 22050.
    EXPECT_EQ(run(slot::play_one_shot, {1, 20, word_of(0.7f), 250000}).v0, 4u);
    EXPECT_EQ(emit_slots(), (std::vector<uint32_t>{es::alloc, es::set_sound, es::set_params, es::set_volume,
                                                   es::set_pan, es::set_pitch, es::set_priority, es::set_pitch,
                                                   es::set_volume, es::play_delayed}));
    EXPECT_EQ(float_of(calls_to(emit_tag, es::set_pitch).back().word(1)), 11025.0f / 22050.0f);
    EXPECT_EQ(float_of(calls_to(emit_tag, es::set_volume).back().word(1)), 0.7f);
    EXPECT_EQ(calls_to(emit_tag, es::play_delayed).back().word(1), 250000u);
    EXPECT_EQ(ram.read_u8(cell(sndm::state::scratch_handle + 4)), 4u);

    // Direct: the priority goes to EMIT even without an emitter (255, which EMIT ignores).
    spy_calls().clear();
    run(slot::play_direct, {12, 0x7FFF});
    EXPECT_EQ(emit_slots(), (std::vector<uint32_t>{es::alloc, es::set_priority}));
    EXPECT_EQ(calls_to(emit_tag, es::set_priority)[0].word(0), 255u);
    emitters().free = {6};
    spy_calls().clear();
    run(slot::play_direct, {12, 0x7FFF});
    // The priority comes ahead of the sound because the direct path sends it before it checks
    // whether it got an emitter; the remaining calls depend on that check.
    EXPECT_EQ(emit_slots(), (std::vector<uint32_t>{es::alloc, es::set_priority, es::set_sound, es::set_pitch,
                                                   es::set_params, es::set_volume, es::play}));
    EXPECT_EQ(calls_to(emit_tag, es::set_sound).back().word(1), 12u);
    EXPECT_EQ(float_of(calls_to(emit_tag, es::set_pitch).back().word(1)), 1.0f) << "16000 / 16000";
    EXPECT_EQ(float_of(calls_to(emit_tag, es::set_volume).back().word(1)), 0.83f);
    EXPECT_EQ(emitters().params.back(), (Doubles{6, 5, 0x30, 0}));

    emitters().free = {7};
    // Returns the bare emitter number with its volume at 0, which stays so until the caller raises
    // it.
    EXPECT_EQ(run(slot::start_muted, {3}).v0, 7u);
    EXPECT_EQ(emitters().volumes[7], 0.0f);
    spy_calls().clear();
    const uint32_t m = alloc(64);
    // After the emitter come pitch, volume, pan and matrix. Pitch 0.1 is raised to 0.22 and volume
    // 1.5 cut to 1.0. The lower pitch bound depends on the slot: 0.27 in play_handle, 0.23 in
    // scale_handle_pitch and 0.19 in set_handle_pitch.
    run(slot::set_emitter_params, {7, word_of(0.1f), word_of(1.5f), word_of(0.25f), m});
    EXPECT_EQ(emit_slots(),
              (std::vector<uint32_t>{es::set_position_from_matrix, es::set_volume, es::set_pitch, es::set_pan}));
    EXPECT_EQ(float_of(calls_to(emit_tag, es::set_pitch).back().word(1)), 0.22f);
    EXPECT_EQ(float_of(calls_to(emit_tag, es::set_volume).back().word(1)), 1.0f);
    // The answer is 255 whether or not an emitter was freed, so a caller can store it over its old
    // number.
    EXPECT_EQ(run(slot::free_emitter, {7}).v0, 255u);
    EXPECT_FALSE(emitters().allocated.count(7));
    spy_calls().clear();
    EXPECT_EQ(run(slot::free_emitter, {255}).v0, 255u);
    run(slot::set_emitter_params, {255, 0, 0, 0, m});
    EXPECT_TRUE(emit_slots().empty());
    EXPECT_EQ(float_at(record(7) + field::stamp), -1.0f) << "no record";
}

TEST_F(SoundHandles, HandleOperationsActOnlyOnAValidHandle) {
    // Emitter 3 is handed out twice, so both handles name record 3 but only the second one matches
    // its stamp. A setter that skipped the stamp check would change the newer sound.
    emitters().free = {3, 3};
    const uint32_t stale = handle();
    allocate(stale, 1, 5);
    const uint32_t h = handle();
    allocate(h, 2, 5);
    ASSERT_EQ(run(slot::is_handle_valid, {stale}).v0, 0u);
    const uint32_t point = alloc(12);
    spy_calls().clear();
    for (const uint32_t target : {stale, h}) {
        run(slot::set_handle_volume, {target, word_of(0.5f)});
        run(slot::set_handle_pitch, {target, word_of(0.01f)});
        run(slot::set_handle_pan, {target, word_of(7.0f)});
        // Only the low byte of the sound id is used, so 0x1F9 arrives as 0xF9. The priority is
        // truncated, 12.9 to 12.
        run(slot::set_handle_sound, {target, 0x1F9});
        run(slot::set_handle_priority, {target, word_of(12.9f)});
        run(slot::set_handle_position, {target, point});
        run(slot::start_handle, {target});
    }
    EXPECT_EQ(emit_slots(), (std::vector<uint32_t>{es::set_volume, es::set_pitch, es::set_pan, es::set_sound,
                                                   es::set_priority, es::set_position, es::play}))
        << "nothing for the stale handle";
    EXPECT_EQ(float_of(calls_to(emit_tag, es::set_pitch)[0].word(1)), 0.19f);
    EXPECT_EQ(float_of(calls_to(emit_tag, es::set_pan)[0].word(1)), 1.0f);
    EXPECT_EQ(calls_to(emit_tag, es::set_sound)[0].word(1), 0xF9u);
    EXPECT_EQ(calls_to(emit_tag, es::set_priority)[0].word(1), 12u);
    // Placing an emitter by hand clears its follow byte, so that the per-frame update does not
    // move it with the listener.
    EXPECT_EQ(ram.read_u8(record(3) + field::follow), 0u);

    // Scaling writes the record; setting does not.
    run(slot::scale_handle_volume, {h, word_of(0.5f)});
    run(slot::scale_handle_volume, {h, word_of(3.0f)});
    EXPECT_EQ(float_at(record(3) + field::volume), 1.0f);
    run(slot::scale_handle_pitch, {h, word_of(0.01f)});
    EXPECT_EQ(float_at(record(3) + field::pitch), 0.23f);
    // The word is stored bit for bit, with no conversion or clamp.
    run(slot::set_handle_aux, {h, 0x12345678});
    EXPECT_EQ(ram.read_u32(record(3) + field::aux), 0x12345678u);

    struct Getter {
        uint32_t slot;
        float valid;
        float invalid;
    };
    // The getters answer from the record: the pan reads 0.0 although set_handle_pan has just sent
    // 1.0 to EMIT.
    for (const Getter& g : {Getter{slot::get_handle_volume, 1.0f, 0.0f}, Getter{slot::get_handle_pitch, 0.23f, 0.0f},
                            Getter{slot::get_handle_pan, 0.0f, -1.0f}}) {
        EXPECT_EQ(run(g.slot, {h}).f0, g.valid) << g.slot;
        EXPECT_EQ(run(g.slot, {stale}).f0, g.invalid) << g.slot;
    }
    EXPECT_EQ(run(slot::get_handle_sound_id, {h}).v0, 2u);
    // Both 0 and 0xFFFFFFFF count as no handle. They give -1 as sound id, where a stale handle
    // gives 0, and the flags 24 that a reset record holds.
    for (const uint32_t none : {0u, 0xFFFFFFFFu}) {
        EXPECT_EQ(static_cast<int32_t>(run(slot::get_handle_sound_id, {none}).v0), -1);
        EXPECT_EQ(run(slot::get_handle_flags, {none}).v0, 24u);
    }
    EXPECT_EQ(run(slot::get_handle_flags, {stale}).v0, 24u);
    EXPECT_EQ(run(slot::get_handle_flags, {h}).v0, 0x30u);

    // A corrupt emitter byte names no record: nothing is read or written past the table.
    const uint32_t bad = alloc(8);
    ram.write_u32(bad, 0);
    ram.write_u8(bad + 4, 200);
    spy_calls().clear();
    run(slot::set_handle_restart, {bad, 0});
    run(slot::scale_handle_volume, {bad, word_of(0.5f)});
    EXPECT_EQ(run(slot::is_handle_valid, {bad}).v0, 0u);
    EXPECT_TRUE(emit_slots().empty());

    // Stop: a stale handle is left alone; a valid one releases and clears.
    run(slot::stop_handle, {stale});
    EXPECT_EQ(handle_emitter(stale), 3u);
    EXPECT_TRUE(emitters().allocated.count(3));
    run(slot::stop_handle, {h});
    EXPECT_EQ(handle_emitter(h), 255u);
    EXPECT_EQ(handle_stamp(h), -1.0f);
    EXPECT_FALSE(emitters().allocated.count(3));
}

// Loading leaves record 0 as it is, so its stamp stays 0.0 and equals that of a zeroed handle.
// Validity alone therefore does not show that a handle was initialised, and prepare_handle checks
// for it separately.
TEST_F(SoundHandles, ZeroedHandleMatchesRecordZeroButPreparationStopsTheGame) {
    const uint32_t zero = alloc(8);
    ram.write_u32(zero, 0);
    ram.write_u32(zero + 4, 0);
    EXPECT_EQ(run(slot::is_handle_valid, {zero}).v0, 1u) << "record 0 keeps stamp 0.0 from the load";
    // The call ends the process, so it runs in a child, whose exit status 1 and message are then
    // checked.
    EXPECT_TRUE(test::exited_with(test::run_in_child([&] {
                                      run(slot::prepare_handle, {zero, 1, 1, 0});
                                  }),
                                  1, "never initialised"));
    EXPECT_TRUE(test::exited_with(test::run_in_child([&] { run(slot::init_handle, {0}); }), 1, "null sound handle"));
}

TEST_F(SoundHandles, KillAndFadesWalkEveryEmitterOfAListedSound) {
    // Emitter 4 holds sound 3 through the manager, emitter 9 only in EMIT.
    emitters().free = {4};
    const uint32_t h = handle();
    allocate(h, 3, 1);
    emitters().allocated.insert(9);
    emitters().sounds = {{4, 3}, {9, 3}};
    emitters().volumes = {{4, 0.25f}, {9, 0.25f}};
    // The fades and the kill act on sounds named in this list; 3 is in it, while 200 further down
    // is not.
    emitters().active = {{3, 0x7FFF}, {7, 0x1000}};
    spy_calls().clear();
    run(slot::fade_out_sound, {3});
    std::vector<float> steps;
    for (const SpyCall& c : calls_to(emit_tag, es::set_volume)) {
        if (c.word(0) == 4) {
            steps.push_back(float_of(c.word(1)));
        }
    }
    // The expected values repeat the subtraction step by step so that they carry the same float
    // rounding. The last step would fall below zero and is set to 0.
    EXPECT_EQ(steps, (std::vector<float>{0.25f - 0.1f, (0.25f - 0.1f) - 0.1f, 0.0f})) << "0.15, 0.05, then 0";
    EXPECT_FALSE(emitters().allocated.count(4));
    EXPECT_FALSE(emitters().allocated.count(9));
    EXPECT_EQ(calls_to(emit_tag, es::stop).size(), 3u) << "the record's release stops emitter 4 once more";
    emitters().sounds.erase(9); // freed in EMIT

    // Fade in: steps of the image's 0.3 up to the target; a target at or below does nothing.
    emitters().volumes[4] = 0.1f;
    spy_calls().clear();
    run(slot::fade_in_sound, {3, word_of(0.1f)});
    EXPECT_TRUE(calls_to(emit_tag, es::set_volume).empty());
    run(slot::fade_in_sound, {3, word_of(0.5f)});
    // The steps go 0.1, 0.4, 0.7: the fade ends with the first value past the target and is not
    // pulled back to 0.5.
    EXPECT_EQ(emitters().volumes[4], (0.1f + 0.3f) + 0.3f);
    // The volume stays at 1.0 and cannot reach 5.0, so a loop that waited only for the target
    // would not end.
    run(slot::fade_in_sound, {3, word_of(5.0f)}); // beyond what EMIT keeps: the call still returns
    EXPECT_EQ(emitters().volumes[4], 1.0f);

    // Kill: the cue byte is set even when no emitter plays the id.
    run(slot::kill_sound, {200});
    EXPECT_EQ(ram.read_u8(cell(sndm::state::cue_suppressed + 200)), 1u);
    // Free records keep sound 0: killing a listed sound 0 releases the emitters behind them.
    emitters().active = {{0, 1}};
    emitters().allocated = {1, 2};
    spy_calls().clear();
    run(slot::kill_sound, {0});
    EXPECT_TRUE(emitters().allocated.empty());
    // Record 4 still names sound 3 after its release, which leaves 39 - 1 = 38 records with sound
    // 0.
    EXPECT_EQ(calls_to(emit_tag, es::set_volume).size(), 38u) << "records 1..39 but the one playing sound 3";
}

} // namespace
} // namespace sound_manager_handles_test
} // namespace engine_test
