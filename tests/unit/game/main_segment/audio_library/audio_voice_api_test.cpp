// The synthesizer's voice API against test doubles of the driver routines it calls
// by guest address (update pool, time conversion, voice picker and release) and of
// the envelope mixer that receives the updates: update records with their time,
// type and body, take-over of a physical voice, freeing, and the player list.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/main_segment/audio_library/audio_globals.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "pallix/thread_state.h"
#include "registered_functions.h"

namespace audio_voice_api_test {
namespace {

namespace al = game::audio_library;

// The guest records sit in separate blocks of emulated memory. The tests use at most four of each
// kind, so no block reaches the next: four physical voices of 0xE0 bytes end at 0x80102380, well
// before the client voices at 0x80104000.
constexpr uint32_t synth = 0x80100000u;
constexpr uint32_t pool = 0x80101000u;
constexpr uint32_t pvoices = 0x80102000u;
constexpr uint32_t voices = 0x80104000u;
constexpr uint32_t players = 0x80105000u;
constexpr uint32_t request = 0x80106000u;
constexpr uint32_t mixer_set_param = 0x80700000u; // a test double, not game code

// Synthesizer and physical-voice fields that the driver and the filter chain own.
constexpr uint32_t synth_head = 0x00, synth_param_samples = 0x1C, synth_cur_samples = 0x20, synth_param_list = 0x2C;
// Besides its owner, a physical voice holds a pointer to the filter that takes its updates, the
// envelope mixer embedded in the record itself, and the number of samples by which updates are
// held back.
constexpr uint32_t pv_vvoice = 0x08, pv_channel_knob = 0x0C, pv_envmixer = 0x8C, pv_offset = 0xD8, pv_bytes = 0xE0;

// Differs from the current sample count that SetUp stores (0x00ABCDEF), so an update stamped from
// the wrong clock cannot pass.
constexpr int32_t frame_time = 0x1230; // paramSamples of the frame being built

// Indexes the array by the full record size: pvoice(2) is 0x80102000 + 2 * 0xE0 = 0x801021C0.
uint32_t pvoice(int i) { return pvoices + pv_bytes * static_cast<uint32_t>(i); }
uint32_t voice(int i) { return voices + 0x20u * static_cast<uint32_t>(i); }
uint32_t record(int i) { return pool + al::al_param::size * static_cast<uint32_t>(i); }
uint32_t player(int i) { return players + 0x20u * static_cast<uint32_t>(i); }

// One call to the mixer double. The bytes are copied during the call, so later checks do not
// depend on what happens to the record in guest memory afterwards.
struct Posted {
    uint32_t filter, id, record;
    std::vector<uint8_t> contents; // the record as the mixer saw it
};
struct Conversion {
    uint32_t synth;
    int32_t microseconds;
};
struct Release {
    uint32_t synth, pvoice;
};
// One call to the voice picker. Both the address of its output word and the value found there on
// entry are kept, because the caller has to clear that word first.
struct PickerCall {
    uint32_t synth, out_word, out_word_value;
    int32_t priority;
};

// The doubles are plain functions without state of their own, so they log into these globals and
// the tests read them back. SetUp empties them, which keeps one test or loop pass from seeing the
// calls of another.
std::vector<Posted> posted;
std::vector<Conversion> conversions;
std::vector<Release> released;
std::vector<PickerCall> picker_calls;
// Script for the picker double: the physical voice to hand out, where 0 means none is found, and
// below it the return value, where nonzero means the voice was taken from an owner.
uint32_t picker_voice = 0;
int32_t picker_stolen = 0;

// Returns a reference into guest memory, so the doubles use it both to read and to assign.
uint32_t& word(uint8_t* rdram, uint32_t address) { return trelic::mem_wu(rdram, address); }

// Pops the pool of the synthesizer alGlobals points at, as the driver's pool does.
void alloc_param_double(uint8_t* rdram, trelic_context* ctx) {
    // The pool routine gets no synthesizer argument here. It finds the list through the global
    // pointer, which is why SetUp must store that pointer before any update is made.
    const uint32_t s = word(rdram, al::alGlobals);
    const uint32_t first = word(rdram, s + synth_param_list);
    // An empty pool returns 0 and leaves the list head alone. Otherwise the head moves on to the
    // next record and the popped record is unlinked; its other bytes stay as they were.
    if (first != 0) {
        word(rdram, s + synth_param_list) = word(rdram, first);
        word(rdram, first) = 0;
    }
    game::kit::return_unsigned(ctx, first);
}

// An odd conversion (not a multiple of 16) shows the result is stored as returned.
int32_t converted(int32_t microseconds) { return microseconds / 4 + 3; }

void time_to_samples_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    // Logged so that a test can tell which arguments count as microseconds. 5000 comes back as
    // 5000 / 4 + 3 = 1253 samples and 2200 as 553.
    conversions.push_back({args.word(0), args.signed_word(1)});
    game::kit::return_signed(ctx, converted(args.signed_word(1)));
}

void free_pvoice_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    released.push_back({args.word(0), args.word(1)});
}

void picker_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    // The output word is read here, before the assignment below can overwrite it; the log must
    // show what the caller left there.
    picker_calls.push_back({args.word(0), args.word(1), word(rdram, args.word(1)), args.signed_word(2)});
    // With no voice scripted the word is left untouched, so the caller sees its own initial value
    // and has to take that as failure.
    if (picker_voice != 0) {
        word(rdram, args.word(1)) = picker_voice;
    }
    game::kit::return_signed(ctx, picker_stolen);
}

void mixer_set_param_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    Posted p{args.word(0), args.word(1), args.word(2), {}};
    // Copies the whole record byte by byte in guest order, which lets the readers below assemble
    // big-endian fields at any offset.
    for (uint32_t i = 0; i < al::al_param::size; ++i) {
        p.contents.push_back(trelic::mem_bu(rdram, p.record + i));
    }
    posted.push_back(p);
}

// Builds one synthesizer with a small record pool and four physical voices wired to the mixer
// double. A test links client voices with assign, scripts the picker if it allocates, calls the
// API by guest address, then checks the logs and guest memory.
class VoiceApi : public ::testing::Test {
protected:
    // Also called by hand inside loops to start a new case. It resets the logs, the picker script,
    // the pool and the mixer wiring, but not the client voices, players or physical voice offsets,
    // so each case must write those it relies on.
    void SetUp() override {
        posted.clear();
        conversions.clear();
        released.clear();
        picker_calls.clear();
        picker_voice = 0;
        picker_stolen = 0;
        registered_.add(al::__allocParam_address, alloc_param_double);
        registered_.add(al::_timeToSamples_address, time_to_samples_double);
        registered_.add(al::_freePVoice_address, free_pvoice_double);
        registered_.add(al::_allocatePVoice_address, picker_double);
        registered_.add(mixer_set_param, mixer_set_param_double);

        ram.write_u32(al::alGlobals, synth);
        // The two sample counts are far apart on purpose: updates must be stamped from the first,
        // while added players must start at the second.
        test::RecordWriter(ram, synth).u32(synth_param_samples, frame_time).u32(synth_cur_samples, 0x00ABCDEF);
        fill_pool(4);
        for (int i = 0; i < 4; ++i) {
            // The knob points at the mixer inside the same physical voice, and the mixer's word at
            // +0x08 holds the handler address. An update sent through the knob therefore reaches
            // the double with pvoice + 0x8C as its filter argument.
            test::RecordWriter(ram, pvoice(i))
                .u32(pv_channel_knob, pvoice(i) + pv_envmixer)
                .u32(pv_envmixer + 0x08, mixer_set_param);
        }
    }
    // Chains records 0 to count - 1 in address order, so the n-th update of a test is expected in
    // record(n - 1). A count of 0 stores an empty head.
    void fill_pool(int count) {
        ram.write_u32(synth + synth_param_list, count > 0 ? record(0) : 0);
        for (int i = 0; i < count; ++i) {
            ram.fill(record(i), al::al_param::size, 0xCC); // stale contents
            // The link has to be written after the fill, which would otherwise overwrite it. The
            // last record ends the chain with 0.
            ram.write_u32(record(i), i + 1 < count ? record(i + 1) : 0);
        }
    }
    /// Client voice i holds physical voice i, whose updates wait `offset` samples.
    void assign(int i, int32_t offset, int16_t unity = 0) {
        // Both directions of the link are set, because a take-over has to get from the physical
        // voice back to its old owner.
        test::RecordWriter(ram, voice(i)).u32(al::al_voice::pvoice, pvoice(i)).u16(al::al_voice::unity_pitch, unity);
        test::RecordWriter(ram, pvoice(i)).u32(pv_vvoice, voice(i)).u32(pv_offset, offset);
    }
    // After n updates this is record(n), so comparing the head shows exactly how many records were
    // taken.
    uint32_t pool_head() const { return ram.read_u32(synth + synth_param_list); }

    // Readers of a posted record's snapshot (big-endian bytes).
    static uint32_t be32(const Posted& p, uint32_t at) {
        // Each byte is widened to 32 bits before the shift, so a top byte of 0x80 or more does not
        // run into a sign bit.
        return (uint32_t{p.contents[at]} << 24) | (uint32_t{p.contents[at + 1]} << 16) |
               (uint32_t{p.contents[at + 2]} << 8) | p.contents[at + 3];
    }
    static uint32_t be16(const Posted& p, uint32_t at) { return (uint32_t{p.contents[at]} << 8) | p.contents[at + 1]; }

    // Checks the part that is common to every update. The delta field holds an absolute sample
    // time here, not a distance from the previous update, and the next link must be 0 so that the
    // record does not drag the rest of the pool along.
    void expect_posted_head(const Posted& p, uint32_t pv, uint32_t expected_record, int32_t delta, int16_t type) {
        EXPECT_EQ(p.filter, pv + pv_envmixer);
        EXPECT_EQ(p.id, static_cast<uint32_t>(al::filter_param::AL_FILTER_ADD_UPDATE));
        EXPECT_EQ(p.record, expected_record);
        EXPECT_EQ(be32(p, al::al_param::next), 0u);
        EXPECT_EQ(static_cast<int32_t>(be32(p, al::al_param::delta)), delta);
        EXPECT_EQ(static_cast<int16_t>(be16(p, al::al_param::type)), type);
    }

    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
};

// Float arguments travel as raw words in the integer argument list, and the stored fields are
// compared as bit patterns, so a value must arrive exactly.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

// One expected value in the body of an update. The width picks the reader, so a neighbouring byte
// or halfword is not mixed into the comparison.
struct Field {
    uint32_t offset;
    int width; // bytes
    uint32_t value;
};

// One API call with the record it must produce. Both the stamping test and the test without
// resources run the same table, so a new kind of update added here is covered by both.
struct UpdateCase {
    const char* name;
    std::function<void(uint8_t*)> call; // on client voice 0
    int16_t type;
    std::vector<Field> body;
    std::vector<int32_t> converted_times; // microseconds handed to the time conversion
};

// The wave table, pitch and times are odd on purpose; arguments carry junk above their width.
const std::vector<UpdateCase>& update_cases() {
    // Expected values show how each argument is narrowed. Volume 0x0001F000 keeps its low 16 bits,
    // 0xF000, and is sign-extended to 0xFFFFF000. Pan 0x1240 and effect mix 0xFFFFFF9A keep one
    // byte and are zero-extended to 0x40 and 0x9A. The start cases expect unity 1, which comes
    // from the client voice and not from an argument.
    static const std::vector<UpdateCase> cases = {
        {"stop", [](uint8_t* r) { test::call(r, alSynStopVoice, {synth, voice(0)}); }, al::update_type::stop_voice, {}, {}},
        {"start",
         [](uint8_t* r) { test::call(r, alSynStartVoice, {synth, voice(0), 0x80345670u}); },
         al::update_type::start_voice,
         {{al::al_param::start_unity, 2, 0x0001}, {al::al_param::start_wave, 4, 0x80345670u}},
         {}},
        {"start with parameters",
         [](uint8_t* r) {
             // Volume 0xFFFF8ABC is stored as 0x8ABC, pan 0x1255 as 0x55 and effect mix 0x0366 as
             // 0x66. Only the final 5000 is a time, and it must be stored as 1253 samples.
             test::call(r, alSynStartVoiceParams,
                        {synth, voice(0), 0x80345670u, bits(1.75f), 0xFFFF8ABCu, 0x1255u, 0x0366u, 5000u});
         },
         al::update_type::start_voice_alt,
         {{al::al_param::start_unity, 2, 0x0001},
          {al::al_param::alt_pitch, 4, bits(1.75f)},
          {al::al_param::alt_volume, 2, 0x8ABC},
          {al::al_param::alt_pan, 1, 0x55},
          {al::al_param::alt_fx_mix, 1, 0x66},
          {al::al_param::alt_samples, 4, static_cast<uint32_t>(converted(5000))},
          {al::al_param::alt_wave, 4, 0x80345670u}},
         {5000}},
        {"pitch",
         [](uint8_t* r) { test::call(r, alSynSetPitch, {synth, voice(0), bits(0.4375f)}); },
         al::update_type::set_pitch,
         {{al::al_param::pitch, 4, bits(0.4375f)}},
         {}},
        {"volume, widened from 16 bits",
         [](uint8_t* r) { test::call(r, alSynSetVol, {synth, voice(0), 0x0001F000u, 2200u}); },
         al::update_type::set_volume,
         {{al::al_param::volume, 4, 0xFFFFF000u}, {al::al_param::volume_ramp, 4, static_cast<uint32_t>(converted(2200))}},
         {2200}},
        {"pan, a byte",
         [](uint8_t* r) { test::call(r, alSynSetPan, {synth, voice(0), 0x1240u}); },
         al::update_type::set_pan,
         {{al::al_param::pan, 4, 0x40}},
         {}},
        {"effect mix, a byte",
         [](uint8_t* r) { test::call(r, alSynSetFXMix, {synth, voice(0), 0xFFFFFF9Au}); },
         al::update_type::set_fx_amount,
         {{al::al_param::fx_mix, 4, 0x9A}},
         {}},
    };
    return cases;
}

TEST_F(VoiceApi, EachUpdateIsStampedAtParamSamplesPlusTheVoiceOffsetWithItsTypeAndBody) {
    // Without an offset the stamp is 0x1230; with the take-over offset of 512 it is 0x1430.
    for (const int32_t offset : {0, al::takeover_offset}) {
        for (const UpdateCase& c : update_cases()) {
            SCOPED_TRACE(::testing::Message() << c.name << ", offset " << offset);
            // A fresh pool for each case makes record(0) the expected record every time and drops
            // the log of the previous update.
            SetUp();
            assign(0, offset, 1);
            c.call(ram.rdram());

            ASSERT_EQ(posted.size(), 1u);
            expect_posted_head(posted[0], pvoice(0), record(0), frame_time + offset, c.type);
            for (const Field& f : c.body) {
                const uint32_t got = f.width == 4 ? be32(posted[0], f.offset)
                                   : f.width == 2 ? be16(posted[0], f.offset)
                                                  : posted[0].contents[f.offset];
                EXPECT_EQ(got, f.value) << "body field at +0x" << std::hex << f.offset;
            }
            // The sizes are asserted before the loop indexes the table. For cases without a time
            // this also proves that no argument was converted.
            ASSERT_EQ(conversions.size(), c.converted_times.size());
            for (size_t i = 0; i < conversions.size(); ++i) {
                EXPECT_EQ(conversions[i].synth, synth);
                EXPECT_EQ(conversions[i].microseconds, c.converted_times[i]);
            }
            // Exactly one record was used, and the client voice keeps its physical voice, even
            // after a stop.
            EXPECT_EQ(pool_head(), record(1));
            EXPECT_EQ(ram.read_u32(voice(0) + al::al_voice::pvoice), pvoice(0));
        }
    }
}

TEST_F(VoiceApi, NoUpdateRecordOrNoPhysicalVoiceMeansNothingHappens) {
    for (const UpdateCase& c : update_cases()) {
        SCOPED_TRACE(c.name);
        SetUp();
        // First half: there is a physical voice but the pool is empty. No conversion may be logged
        // either, so the record has to be obtained before any time is converted.
        fill_pool(0);
        assign(0, al::takeover_offset);
        c.call(ram.rdram());
        EXPECT_TRUE(posted.empty());
        EXPECT_TRUE(conversions.empty());
        EXPECT_EQ(ram.read_u32(voice(0) + al::al_voice::pvoice), pvoice(0));

        SetUp();
        // Second half: the pool is full but the voice has no physical voice. SetUp leaves client
        // voices alone, so the link made by assign above must be cleared here.
        ram.write_u32(voice(0) + al::al_voice::pvoice, 0);
        c.call(ram.rdram());
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(pool_head(), record(0)) << "no record is taken for a voice without a physical voice";
    }
}

// ---- allocation ----

void write_request(test::EmulatedRam& ram, int16_t priority, int16_t fx_bus, uint8_t unity) {
    test::RecordWriter(ram, request)
        .u16(al::al_voice_config::priority, static_cast<uint16_t>(priority))
        .u16(al::al_voice_config::fx_bus, static_cast<uint16_t>(fx_bus))
        .u8(al::al_voice_config::unity_pitch, unity);
}

// Fills the fields that allocation must reset with nonzero junk, so that a field left unwritten
// shows up.
void stale_voice(test::EmulatedRam& ram, int i) {
    test::RecordWriter(ram, voice(i))
        .u32(al::al_voice::pvoice, 0xDEADBEEFu)
        .u32(al::al_voice::table, 0x80777770u)
        .u16(al::al_voice::state, 0x55AA);
}

TEST_F(VoiceApi, AllocationFromAFreeListSetsTheVoiceFromTheRequestAndClearsTheOffset) {
    write_request(ram, -2, 3, 0xC8);
    stale_voice(ram, 1);
    ram.write_u32(pvoice(2) + pv_offset, 0x77); // left from an earlier owner
    picker_voice = pvoice(2);
    picker_stolen = 0;

    const trelic_context ctx = test::call(ram.rdram(), alSynAllocVoice, {synth, voice(1), request});

    EXPECT_EQ(test::v0(ctx), 1u);
    ASSERT_EQ(picker_calls.size(), 1u);
    EXPECT_EQ(picker_calls[0].synth, synth);
    // The word must be 0 on entry although the client voice held a stale pointer. If the picker
    // finds nothing it leaves the word alone, and junk there would pass for a voice.
    EXPECT_EQ(picker_calls[0].out_word_value, 0u);
    EXPECT_EQ(picker_calls[0].priority, -2);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(voice(1) + al::al_voice::priority)), -2);
    EXPECT_EQ(ram.read_u16(voice(1) + al::al_voice::fx_bus), 3u);
    // 0xC8 has its top bit set, so a signed widening would give 0xFFC8 instead.
    EXPECT_EQ(ram.read_u16(voice(1) + al::al_voice::unity_pitch), 0x00C8u) << "widened without sign";
    EXPECT_EQ(ram.read_u32(voice(1) + al::al_voice::table), 0u);
    EXPECT_EQ(ram.read_u16(voice(1) + al::al_voice::state), 0u);
    EXPECT_EQ(ram.read_u32(voice(1) + al::al_voice::pvoice), pvoice(2));
    EXPECT_EQ(ram.read_u32(pvoice(2) + pv_vvoice), voice(1));
    EXPECT_EQ(ram.read_u32(pvoice(2) + pv_offset), 0u);
    // A free physical voice has no old sound to fade, so nothing is queued and no record is spent.
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(pool_head(), record(0));
}

TEST_F(VoiceApi, AllocationWithNoVoiceToHaveFailsButStillSetsTheVoiceFromTheRequest) {
    write_request(ram, 7, 1, 1);
    stale_voice(ram, 1);
    // The picker script is still 0 from SetUp, so no voice is found. The stale pointer must be
    // replaced by 0, or later calls would treat the voice as attached.
    const trelic_context ctx = test::call(ram.rdram(), alSynAllocVoice, {synth, voice(1), request});
    EXPECT_EQ(test::v0(ctx), 0u);
    EXPECT_EQ(ram.read_u32(voice(1) + al::al_voice::pvoice), 0u);
    EXPECT_EQ(ram.read_u16(voice(1) + al::al_voice::priority), 7u);
    EXPECT_EQ(ram.read_u32(voice(1) + al::al_voice::table), 0u);
    EXPECT_TRUE(posted.empty());
}

TEST_F(VoiceApi, TakingAVoiceOverFadesTheOldSoundOutAndDelaysTheNewOwner) {
    assign(3, 0); // voice 3 owns physical voice 3
    write_request(ram, 9, 0, 0);
    picker_voice = pvoice(3);
    // Nonzero tells the caller that the physical voice still belongs to someone, which is what
    // starts the fade and the delay.
    picker_stolen = 1;

    const trelic_context ctx = test::call(ram.rdram(), alSynAllocVoice, {synth, voice(1), request});

    EXPECT_EQ(test::v0(ctx), 1u);
    EXPECT_EQ(ram.read_u32(voice(3) + al::al_voice::pvoice), 0u) << "the old owner loses the voice";
    EXPECT_EQ(ram.read_u32(voice(1) + al::al_voice::pvoice), pvoice(3));
    EXPECT_EQ(ram.read_u32(pvoice(3) + pv_vvoice), voice(1));
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(pvoice(3) + pv_offset)), 512);
    ASSERT_EQ(posted.size(), 2u);
    // The fade to volume 0 starts at once and takes 448 samples. The stop follows at 512, so the
    // sound has been silent for 64 samples when it is cut.
    expect_posted_head(posted[0], pvoice(3), record(0), frame_time, al::update_type::set_volume);
    EXPECT_EQ(be32(posted[0], al::al_param::volume), 0u);
    EXPECT_EQ(be32(posted[0], al::al_param::volume_ramp), 448u);
    expect_posted_head(posted[1], pvoice(3), record(1), frame_time + 512, al::update_type::stop_voice);
    EXPECT_TRUE(conversions.empty()) << "the fade length is in samples already";

    // The new owner's own updates wait until the old sound has stopped.
    posted.clear();
    test::call(ram.rdram(), alSynStopVoice, {synth, voice(1)});
    // Two records went into the take-over, so this update is in the third, and it carries the same
    // stamp as the queued stop.
    ASSERT_EQ(posted.size(), 1u);
    expect_posted_head(posted[0], pvoice(3), record(2), frame_time + 512, al::update_type::stop_voice);
}

TEST_F(VoiceApi, TakeOverQueuesTheFadeAndTheStopOnlyWhileRecordsLast) {
    // The fade is queued first, so a single record buys the fade without the stop, and an empty
    // pool buys neither. The take-over itself must succeed in both cases, with the old owner
    // detached.
    for (const int records : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << records << " records");
        SetUp();
        fill_pool(records);
        assign(3, 0);
        write_request(ram, 9, 0, 0);
        picker_voice = pvoice(3);
        picker_stolen = 1;
        const trelic_context ctx = test::call(ram.rdram(), alSynAllocVoice, {synth, voice(1), request});
        EXPECT_EQ(test::v0(ctx), 1u);
        EXPECT_EQ(ram.read_u32(voice(1) + al::al_voice::pvoice), pvoice(3));
        EXPECT_EQ(ram.read_u32(voice(3) + al::al_voice::pvoice), 0u);
        ASSERT_EQ(posted.size(), static_cast<size_t>(records));
        if (records == 1) {
            expect_posted_head(posted[0], pvoice(3), record(0), frame_time, al::update_type::set_volume);
        }
    }
}

// ---- freeing and priority ----

TEST_F(VoiceApi, FreeingHandsAVoiceWithoutPendingFadeBackAtOnce) {
    // Offset 0 means no fade is running, so the release routine is called directly and no update
    // record is used.
    assign(0, 0);
    test::call(ram.rdram(), alSynFreeVoice, {synth, voice(0)});
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].synth, synth);
    EXPECT_EQ(released[0].pvoice, pvoice(0));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(ram.read_u32(voice(0) + al::al_voice::pvoice), 0u);
    EXPECT_EQ(pool_head(), record(0));
}

TEST_F(VoiceApi, FreeingAVoiceWhoseFadeIsPendingQueuesTheReleaseAfterTheFade) {
    assign(0, al::takeover_offset);
    test::call(ram.rdram(), alSynFreeVoice, {synth, voice(0)});
    EXPECT_TRUE(released.empty());
    ASSERT_EQ(posted.size(), 1u);
    expect_posted_head(posted[0], pvoice(0), record(0), frame_time + 512, al::update_type::free_voice);
    // The record names the physical voice itself, because the client voice's link is already
    // cleared when the update takes effect.
    EXPECT_EQ(be32(posted[0], al::al_param::free_pvoice), pvoice(0));
    EXPECT_EQ(ram.read_u32(voice(0) + al::al_voice::pvoice), 0u);
}

TEST_F(VoiceApi, FreeingWithAPendingFadeAndNoRecordLeavesTheVoiceAttached) {
    fill_pool(0);
    assign(0, al::takeover_offset);
    test::call(ram.rdram(), alSynFreeVoice, {synth, voice(0)});
    EXPECT_TRUE(released.empty());
    EXPECT_TRUE(posted.empty());
    // Neither a direct nor a queued release took place, so the link must stay; clearing it would
    // lose the only reference the client has to the physical voice.
    EXPECT_EQ(ram.read_u32(voice(0) + al::al_voice::pvoice), pvoice(0));

    // A voice without a physical voice has nothing to give back.
    ram.write_u32(voice(1) + al::al_voice::pvoice, 0);
    test::call(ram.rdram(), alSynFreeVoice, {synth, voice(1)});
    EXPECT_TRUE(released.empty());
}

TEST_F(VoiceApi, SetPriorityWritesOnlyThePriority) {
    // Each 32-bit write fills the named halfword and the two bytes after it. A priority store that
    // is wider than 16 bits would damage one of the values checked below.
    test::RecordWriter(ram, voice(0)).u32(al::al_voice::state, 0x11112222u).u32(al::al_voice::fx_bus, 0x33334444u);
    test::call(ram.rdram(), alSynSetPriority, {synth, voice(0), 0xFFFFFFFDu});
    EXPECT_EQ(ram.read_u16(voice(0) + al::al_voice::priority), 0xFFFDu);
    EXPECT_EQ(ram.read_u16(voice(0) + al::al_voice::state), 0x1111u);
    EXPECT_EQ(ram.read_u32(voice(0) + al::al_voice::fx_bus), 0x33334444u);
}

// ---- player list ----

std::vector<uint32_t> player_list(const test::EmulatedRam& ram) {
    std::vector<uint32_t> list;
    // The length limit ends the walk if a faulty link makes the list circular, so the test fails
    // instead of hanging.
    for (uint32_t p = ram.read_u32(synth + synth_head); p != 0 && list.size() < 16;
         p = ram.read_u32(p + al::al_player::next)) {
        list.push_back(p);
    }
    return list;
}

TEST_F(VoiceApi, AddedPlayersRunNewestFirstAndAreDueAtTheCurrentSampleTime) {
    constexpr int32_t caller_mask = 0x5A5;
    // An arbitrary nonzero mask: code that simply enabled everything or left interrupts off after
    // the list change would not give this value back.
    pallix::host_thread_state().interrupt_mask = caller_mask;
    for (int i = 0; i < 3; ++i) {
        // A stale value, so the due time checked below can only come from the call. It must equal
        // the current sample count, not the frame's parameter time.
        ram.write_u32(player(i) + al::al_player::samples_left, 0xFFFFFFFFu);
        test::call(ram.rdram(), alSynAddPlayer, {synth, player(i)});
    }
    EXPECT_EQ(player_list(ram), (std::vector<uint32_t>{player(2), player(1), player(0)}));
    EXPECT_EQ(ram.read_u32(player(0) + al::al_player::next), 0u);
    EXPECT_EQ(ram.read_u32(player(1) + al::al_player::samples_left), 0x00ABCDEFu);
    EXPECT_EQ(pallix::host_thread_state().interrupt_mask, caller_mask) << "the caller's mask is restored";
}

TEST_F(VoiceApi, RemovingAPlayerRelinksTheListAndClearsItsNext) {
    struct Case {
        const char* name;
        int removed;
        std::vector<int> left;
    };
    // Players are added as 0, 1, 2 and each goes to the front, so the list before removal reads 2,
    // 1, 0 and the newest player is the head.
    const std::vector<Case> cases = {
        {"the head: its successor becomes the head", 2, {1, 0}},
        {"a middle player", 1, {2, 0}},
        {"the last player", 0, {2, 1}},
        {"a player not in the list", 3, {2, 1, 0}},
    };
    constexpr int32_t caller_mask = 0x0F3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the head is enough to restart, because adding a player rewrites its own next
        // link.
        ram.write_u32(synth + synth_head, 0);
        for (int i = 0; i < 3; ++i) {
            test::call(ram.rdram(), alSynAddPlayer, {synth, player(i)});
        }
        ram.write_u32(player(3) + al::al_player::next, player(1)); // a stray link that must survive
        pallix::host_thread_state().interrupt_mask = caller_mask;

        test::call(ram.rdram(), alSynRemovePlayer, {synth, player(c.removed)});

        std::vector<uint32_t> expected;
        for (int i : c.left) {
            expected.push_back(player(i));
        }
        EXPECT_EQ(player_list(ram), expected);
        // A removed player must not keep a link into the list. Player 3 was never on it, so its
        // link to player 1 has to stay as written.
        EXPECT_EQ(ram.read_u32(player(c.removed) + al::al_player::next), c.removed == 3 ? player(1) : 0u);
        EXPECT_EQ(pallix::host_thread_state().interrupt_mask, caller_mask);
    }
}

TEST_F(VoiceApi, RemovingFromAnEmptyListChangesNothing) {
    ram.write_u32(synth + synth_head, 0);
    // With an empty list there is no match, so even the next link of the player passed in must not
    // be cleared.
    ram.write_u32(player(0) + al::al_player::next, player(1));
    test::call(ram.rdram(), alSynRemovePlayer, {synth, player(0)});
    EXPECT_EQ(ram.read_u32(synth + synth_head), 0u);
    EXPECT_EQ(ram.read_u32(player(0) + al::al_player::next), player(1));
}

} // namespace
} // namespace audio_voice_api_test
