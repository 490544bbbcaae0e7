// The audio frame (players run early, output pulled in slices), the output chain's
// pulls and parameters, and the physical voices' lists.
#include <array>

#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "audio_synth_fixture.h"

namespace audio_frame_test {
namespace {

using namespace audio_synth_test;

constexpr uint32_t synth = 0x80400000u;
constexpr uint32_t output_filter = 0x80400100u;
constexpr uint32_t pull_address = 0x80401000u;
constexpr uint32_t param_address = 0x80401010u;
constexpr uint32_t player_handler_address = 0x80401020u;
constexpr uint32_t cmd_list = 0x80410000u;
constexpr uint32_t cmd_len = 0x80400F00u;
constexpr uint32_t out_buf = 0x80420000u;
// The one command word written by the filter double, so its place in a list shows where the source
// was pulled.
constexpr uint32_t marker = 0x5A000000u;

// The arguments of one pull, plus the halfword outp pointed to at that moment, which has to be
// caught during the call because the caller may change it later.
struct Pull {
    uint32_t filter, outp;
    int32_t count, offset;
    uint32_t cmd;
    int16_t outp_value;
};
std::vector<Pull>& pulls() {
    static std::vector<Pull> seen;
    return seen;
}

// A filter double: records the pull and appends one marker command carrying the count.
void pull_double(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t cmd = args.word(4);
    pulls().push_back({args.word(0), args.word(1), args.signed_word(2), args.signed_word(3), cmd,
                       trelic::mem_h(rdram, args.word(1))});
    // Returns the address after the command it wrote. The caller goes on writing there, which is
    // what lets a test check the whole list in order.
    game::kit::return_unsigned(ctx, game::audio_library::write_command(rdram, cmd, marker, args.word(2)));
}

// param_samples is copied inside the callback, since the frame moves it on for each player it
// runs.
struct PlayerCall {
    uint32_t player;
    int32_t param_samples;
};
std::vector<PlayerCall>& player_calls() {
    static std::vector<PlayerCall> seen;
    return seen;
}
// What every player callback returns: the microseconds until it wants to run again. SetUp does not
// reset it, so a test whose players come due sets it first.
int32_t player_micros = 0;

void player_double(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t player = game::kit::Arguments(rdram, ctx).word(0);
    player_calls().push_back({player, trelic::mem_w(rdram, synth + al::synth::param_samples)});
    game::kit::return_signed(ctx, player_micros);
}

class AudioFrame : public AudioSynthFixture {
protected:
    void SetUp() override {
        AudioSynthFixture::SetUp();
        pulls().clear();
        player_calls().clear();
        add_double(pull_address, pull_double);
        // Parameter calls to the output filter go into calls(), apart from the pulls, so the two
        // sequences are checked separately.
        add_double(param_address, record_call<param_address>);
        add_double(player_handler_address, player_double);
        // alAudioFrame has no synthesizer argument and finds the record through this pointer,
        // which TearDown sets back to 0.
        ram.write_u32(al::alGlobals, synth);
        // The current sample, 1001, is deliberately no multiple of 16, so the rounding of player
        // times can be seen.
        test::RecordWriter(ram, synth)
            .u32(al::synth::head, 0)
            .u32(al::synth::cur_samples, 1001)
            .u32(al::synth::output_rate, 32000)
            .u32(al::synth::output_filter, output_filter)
            .u32(al::synth::max_out_samples, 160);
        test::RecordWriter(ram, output_filter).u32(al::filter::handler, pull_address).u32(al::filter::set_param,
                                                                                         param_address);
        // An unusual divisor: 1000 microseconds at 32000 Hz are 128 samples, not 32.
        ram.write_f64(al::player_time_divisor, 250000.0);
        ram.write_f64(al::time_to_samples_divisor, 3.0); // the other conversion plays no part in a frame
        // The fill lets a test tell a command list that was never touched from one that holds
        // zeros.
        ram.fill(cmd_list, 0x100, 0xAA);
    }
    void TearDown() override {
        ram.write_u32(al::alGlobals, 0);
        AudioSynthFixture::TearDown();
    }
    /// Players chained in the given order, due `ahead` samples after curSamples.
    std::vector<uint32_t> add_players(std::initializer_list<int32_t> ahead) {
        std::vector<uint32_t> players;
        // Starts at the head field instead of at a player, so the first store links the head and
        // the later ones link a player.
        uint32_t previous = synth + al::synth::head;
        uint32_t address = 0x80402000u;
        for (const int32_t a : ahead) {
            // samples_left is an absolute sample time, not a distance. client_data holds the
            // player's own address, so the argument seen by the callback identifies the player.
            test::RecordWriter(ram, address)
                .u32(al::al_player::next, 0)
                .u32(al::al_player::client_data, address)
                .u32(al::al_player::handler, player_handler_address)
                .u32(al::al_player::samples_left, 1001u + static_cast<uint32_t>(a));
            // This store goes to the start of the previous record, so it relies on next being a
            // player's first word.
            ram.write_u32(previous, address);
            players.push_back(address);
            previous = address;
            address += 0x20;
        }
        return players;
    }
    // Returns the end of the command list; the number of commands, at 8 bytes each, is stored at
    // cmd_len.
    uint32_t frame(int32_t out_len) {
        return test::v0(test::call(rdram(), alAudioFrame, {cmd_list, cmd_len, out_buf, static_cast<uint32_t>(out_len)}));
    }
};

TEST_F(AudioFrame, WithoutPlayersNothingIsWrittenAndTheCountIsZero) {
    for (const int32_t out_len : {0, 184, 1000}) {
        // A nonzero start value, so the 0 checked below must have been stored by the call. Without
        // players even the sample clock stands still, whatever the requested length.
        ram.write_u32(cmd_len, 0xFFFFu);
        EXPECT_EQ(frame(out_len), cmd_list);
        EXPECT_EQ(word(cmd_len), 0u);
        EXPECT_EQ(word(cmd_list), 0xAAAAAAAAu);
        EXPECT_TRUE(pulls().empty());
        EXPECT_EQ(s32(synth + al::synth::cur_samples), 1001);
    }
}

TEST_F(AudioFrame, OutputIsPulledInSlicesEachOpenedBySegmentAndItsOwnOutputAddress) {
    struct Case {
        int32_t max_out, out_len;
        std::vector<int32_t> slices;
    };
    const std::array<Case, 3> cases = {{
        {160, 200, {160, 40}},
        {160, 370, {160, 160, 50}},
        {64, 150, {64, 64, 22}}, // the slice limit is the record's, not a constant
    }};
    // One player far beyond every frame here: it is never called, but without it the frame would
    // build nothing.
    add_players({100000});
    for (const Case& c : cases) {
        pulls().clear();
        calls().clear();
        // Each frame moves the clock on by its length, so it is set back for the offsets below to
        // start at 1001 again.
        ram.write_u32(synth + al::synth::cur_samples, 1001);
        ram.write_u32(synth + al::synth::max_out_samples, static_cast<uint32_t>(c.max_out));
        const uint32_t end = frame(c.out_len);

        // Two commands per slice, the segment command and the marker, so each slice takes 16 bytes
        // of the list.
        const uint32_t commands = static_cast<uint32_t>(2 * c.slices.size());
        EXPECT_EQ(end, cmd_list + 8 * commands);
        EXPECT_EQ(word(cmd_len), commands);
        ASSERT_EQ(pulls().size(), c.slices.size());
        ASSERT_EQ(calls().size(), c.slices.size());
        int32_t done = 0;
        for (size_t i = 0; i < c.slices.size(); ++i) {
            const uint32_t at = cmd_list + 16 * static_cast<uint32_t>(i);
            EXPECT_EQ(word(at), 0x07000000u);
            EXPECT_EQ(word(at + 4), 0u);
            EXPECT_EQ(word(at + 8), marker);
            // a3 and stack0 are compared with themselves, so only the filter, the parameter 6 and
            // the address count. A sample takes 4 bytes of output, so the second slice after 160
            // samples starts 640 bytes in.
            EXPECT_EQ(calls()[i], (RecordedCall{param_address, output_filter, 6,
                                                out_buf + 4 * static_cast<uint32_t>(done), calls()[i].a3,
                                                calls()[i].stack0}));
            EXPECT_EQ(pulls()[i].filter, output_filter);
            EXPECT_EQ(pulls()[i].count, c.slices[i]);
            // The offset is the absolute sample time of the slice, while the output address above
            // counts from the start of the frame.
            EXPECT_EQ(pulls()[i].offset, 1001 + done);
            EXPECT_EQ(pulls()[i].cmd, at + 8);
            EXPECT_EQ(pulls()[i].outp, pulls()[0].outp); // one variable for the frame
            EXPECT_EQ(pulls()[0].outp_value, 0);
            // Advanced only after the checks, so done is the number of samples before this slice.
            done += c.slices[i];
        }
        EXPECT_EQ(s32(synth + al::synth::cur_samples), 1001 + c.out_len);
    }
}

TEST_F(AudioFrame, PlayersDueInsideTheFrameRunFirstInTimeOrderAtSixteenAlignedTimes) {
    // Head first; the first and third are due together, the second exactly at the frame's end.
    const std::vector<uint32_t> players = add_players({37, 200, 37});
    player_micros = 100000; // 12800 samples later: beyond the frame
    frame(200);
    ASSERT_EQ(player_calls().size(), 2u);
    EXPECT_EQ(player_calls()[0].player, players[0]);
    EXPECT_EQ(player_calls()[1].player, players[2]);
    EXPECT_EQ(player_calls()[0].param_samples, 1024); // 1038 rounded down
    // The next due time is counted from the exact 1038, not from the rounded 1024, so rounding
    // does not add up over many callbacks.
    EXPECT_EQ(s32(players[0] + al::al_player::samples_left), 1038 + 12800);
    // paramSamples is left at the next due time, rounded down: 1201 -> 1200.
    EXPECT_EQ(s32(synth + al::synth::param_samples), 1200);
    EXPECT_EQ(word(cmd_len), 4u); // the callbacks ran before the audio was built
}

TEST_F(AudioFrame, APlayerOneSampleInsideTheFrameRunsAndOneWithCloseEventsRunsRepeatedly) {
    // Due at 1200, the last sample before the frame's end at 1201.
    const std::vector<uint32_t> players = add_players({199});
    player_micros = 100000;
    frame(200);
    EXPECT_EQ(player_calls().size(), 1u);

    player_calls().clear();
    // The first frame moved the clock to 1201 and the player's time far ahead, so both are put
    // back; the player is now due at once.
    ram.write_u32(synth + al::synth::cur_samples, 1001);
    ram.write_u32(players[0] + al::al_player::samples_left, 1001);
    player_micros = 1000; // 128 samples with the divisor in RAM
    frame(300);
    ASSERT_EQ(player_calls().size(), 3u); // at 1001, 1129 and 1257; 1385 is past the frame
    // Rounded down to a multiple of 16: 1129 becomes 1120.
    EXPECT_EQ(player_calls()[1].param_samples, 1129 & ~15);
    EXPECT_EQ(s32(players[0] + al::al_player::samples_left), 1385);
}

// No player due within 0x7FFFFFFF samples: none is called and the frame is still built.
TEST_F(AudioFrame, APlayerDueAsFarAheadAsRepresentableIsNeverChosen) {
    // 1001 + 0x7FFFFFFF wraps past the signed range, so the stored time is negative when read as
    // signed. The distance to the clock is still 0x7FFFFFFF, and it is this distance that must not
    // be chosen.
    add_players({0x7FFFFFFF});
    player_micros = 1000;
    frame(32);
    EXPECT_TRUE(player_calls().empty());
    EXPECT_EQ(word(cmd_len), 2u);
}

TEST_F(AudioFrame, VoicesRetiredDuringTheFrameAreFreeAtItsEnd) {
    // Needed so that the frame does its work at all; the player itself is not due.
    add_players({100000});
    constexpr uint32_t kept = 0x80403000u, first = 0x80403100u, second = 0x80403200u;
    link(kept, synth + al::synth::p_free_list);
    // Each retired voice goes to the front of its list, so the second comes first. The frame moves
    // them front to front, which turns the order round again and puts both ahead of the voice that
    // was already free.
    test::call(rdram(), _freePVoice, {synth, first});
    test::call(rdram(), _freePVoice, {synth, second});
    EXPECT_EQ(list(synth + al::synth::p_lame_list), (std::vector<uint32_t>{second, first}));
    frame(16);
    EXPECT_EQ(word(synth + al::synth::p_lame_list), 0u);
    EXPECT_EQ(list(synth + al::synth::p_free_list), (std::vector<uint32_t>{first, second, kept}));
}

// ---- physical voices ----

class PhysicalVoices : public AudioSynthFixture {
protected:
    static constexpr uint32_t voices = 0x80500000u;
    static constexpr uint32_t owners = 0x80510000u;
    static constexpr uint32_t out = 0x80520000u;
    // Voice records lie 220 bytes apart.
    uint32_t voice(uint32_t i) const { return voices + 220 * i; }
    /// Allocated voices in list order with their owners' priorities.
    void allocate(std::initializer_list<int16_t> priorities) {
        uint32_t i = static_cast<uint32_t>(priorities.size());
        // Links from the last voice to the first, since each one goes in at the front; voice(0)
        // with the first priority ends up at the head.
        for (auto it = std::rbegin(priorities); it != std::rend(priorities); ++it) {
            --i;
            const uint32_t owner = owners + 0x20 * i;
            ram.write_u16(owner + al::al_voice::priority, static_cast<uint16_t>(*it));
            // The priority is kept in the owner, not in the physical voice, so the search has to
            // follow this pointer.
            ram.write_u32(voice(i) + al::pvoice::vvoice, owner);
            ram.write_u32(voice(i) + al::pvoice::offset, 0);
            link(voice(i), synth + al::synth::p_alloc_list);
        }
    }
    trelic_context take(int16_t priority) {
        // A mark that stays in place when no voice is found. It is needed because the result is 0
        // both for a voice from a list and for a failure; only a stolen voice gives 1.
        ram.write_u32(out, 0xC0FFEEu);
        // The priority is widened with its sign before it becomes an argument word.
        return test::call(rdram(), _allocatePVoice, {synth, out, static_cast<uint32_t>(static_cast<int32_t>(priority))});
    }
    void SetUp() override {
        AudioSynthFixture::SetUp();
        // All list heads start out empty, so each test links exactly the voices it needs.
        ram.fill(synth, 0x4C, 0);
    }
};

TEST_F(PhysicalVoices, TakingPrefersTheRetiredListThenTheFreeListAndMovesTheVoiceToAllocated) {
    link(voice(0), synth + al::synth::p_free_list);
    link(voice(1), synth + al::synth::p_lame_list);
    // The retired voice is taken although a free one is there too. Each taken voice goes to the
    // front of the allocated list, so the second one leads it.
    trelic_context ctx = take(0);
    EXPECT_EQ(test::v0(ctx), 0u);
    EXPECT_EQ(word(out), voice(1));
    ctx = take(0);
    EXPECT_EQ(word(out), voice(0));
    EXPECT_EQ(list(synth + al::synth::p_alloc_list), (std::vector<uint32_t>{voice(0), voice(1)}));
    EXPECT_EQ(word(synth + al::synth::p_free_list), 0u);
    EXPECT_EQ(word(synth + al::synth::p_lame_list), 0u);
}

TEST_F(PhysicalVoices, StealingTakesTheLastVoiceOfTheLowestPriorityNotAboveTheRequest) {
    // A request of 3 may take either voice of priority 2 but not the one of 5; of the two equals
    // the later one is chosen. A stolen voice keeps its place in the list.
    allocate({5, 2, 2});
    trelic_context ctx = take(3);
    EXPECT_EQ(test::v0(ctx), 1u);
    EXPECT_EQ(word(out), voice(2));
    EXPECT_EQ(list(synth + al::synth::p_alloc_list), (std::vector<uint32_t>{voice(0), voice(1), voice(2)}));

    // Every owner has a priority above 1, so nothing is taken and the mark stays.
    ctx = take(1);
    EXPECT_EQ(test::v0(ctx), 0u);
    EXPECT_EQ(word(out), 0xC0FFEEu);

    // A voice already fading out for a new owner is passed over.
    ram.write_u32(voice(2) + al::pvoice::offset, 512);
    ctx = take(3);
    EXPECT_EQ(word(out), voice(1));
    // With both voices of priority 2 passed over, only the one of 5 is left, and it is above the
    // request.
    ram.write_u32(voice(1) + al::pvoice::offset, 512);
    ctx = take(3);
    EXPECT_EQ(test::v0(ctx), 0u);
    EXPECT_EQ(word(out), 0xC0FFEEu);
}

// ---- output chain ----

class OutputChain : public AudioSynthFixture {
protected:
    // One address serves as the save filter or as a bus, depending on the test.
    static constexpr uint32_t chain_filter = 0x80600000u;
    static constexpr uint32_t source_filter = 0x80600100u;
    static constexpr uint32_t sources = 0x80600200u;
    static constexpr uint32_t outp = 0x80600300u;
    static constexpr uint32_t cmd = 0x80610000u;
    void SetUp() override {
        AudioSynthFixture::SetUp();
        pulls().clear();
        add_double(pull_address, pull_double);
        // Three sources 0x20 bytes apart with the same handler; the filter address in the log
        // tells them apart.
        for (uint32_t i = 0; i < 3; ++i) {
            ram.write_u32(source_filter + 0x20 * i + al::filter::handler, pull_address);
        }
    }
    // Reads the list as pairs of words from one address up to, but not including, the other.
    std::vector<std::pair<uint32_t, uint32_t>> commands(uint32_t from, uint32_t to) const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (uint32_t at = from; at < to; at += 8) {
            out.emplace_back(word(at), word(at + 4));
        }
        return out;
    }
};

TEST_F(OutputChain, SaveFilterKeepsOnlySourceAndOutputAddressParameters) {
    test::call(rdram(), alSaveNew, {chain_filter});
    // 0x10001 has the low halfword of the source parameter, 1, so it shows that the id is compared
    // as a whole word.
    for (const uint32_t id : {0u, 2u, 3u, 4u, 5u, 7u, 9u, 16u, 0x10001u}) {
        const trelic_context ctx = test::call(rdram(), alSaveParam, {chain_filter, id, 0x80ABCDE0u});
        EXPECT_EQ(test::v0(ctx), 0u);
    }
    EXPECT_EQ(word(chain_filter + al::filter::source), 0u);
    EXPECT_EQ(word(chain_filter + al::save_filter::dramout), 0u);
    test::call(rdram(), alSaveParam, {chain_filter, 1, source_filter});
    test::call(rdram(), alSaveParam, {chain_filter, 6, 0x80123450u});
    EXPECT_EQ(word(chain_filter + al::filter::source), source_filter);
    EXPECT_EQ(word(chain_filter + al::save_filter::dramout), 0x80123450u);
}

TEST_F(OutputChain, SavePullPullsTheMainBusThenInterleavesAndSaves) {
    test::call(rdram(), alSaveNew, {chain_filter});
    test::call(rdram(), alSaveParam, {chain_filter, 1, source_filter});
    test::call(rdram(), alSaveParam, {chain_filter, 6, 0x80123450u});
    // 150 samples make 300 bytes per channel. After the two channels at 0x440 and 0x580 are
    // interleaved, the length is set again to 600 bytes before the save. The source is pulled
    // first, because it fills those buffers.
    const uint32_t end = test::v0(test::call(rdram(), alSavePull, {chain_filter, outp, 150, 4242, cmd}));
    ASSERT_EQ(pulls().size(), 1u);
    EXPECT_EQ(pulls()[0].filter, source_filter);
    EXPECT_EQ(pulls()[0].count, 150);
    EXPECT_EQ(pulls()[0].offset, 4242);
    EXPECT_EQ(pulls()[0].outp, outp);
    EXPECT_EQ(commands(cmd, end), (std::vector<std::pair<uint32_t, uint32_t>>{
                                      {marker, 150},
                                      {0x08000000u, 300},
                                      {0x0D000000u, 0x04400580u},
                                      {0x08000000u, 600},
                                      {0x06000000u, 0x80123450u},
                                  }));
}

TEST_F(OutputChain, MainBusClearsThenMixesTheAuxBuffersInAfterEverySource) {
    constexpr uint32_t bus = chain_filter;
    ram.write_u32(bus + al::bus::source_count, 2);
    ram.write_u32(bus + al::bus::sources, sources);
    // The bus reaches its sources through this array of pointers and pulls them in array order.
    ram.write_u32(sources, source_filter);
    ram.write_u32(sources + 4, source_filter + 0x20);
    const uint32_t end = test::v0(test::call(rdram(), alMainBusPull, {bus, outp, 40, 7, cmd}));
    ASSERT_EQ(pulls().size(), 2u);
    EXPECT_EQ(pulls()[1].filter, source_filter + 0x20);
    EXPECT_EQ(pulls()[1].offset, 7);
    // For 40 samples the length is 80 bytes. Each mix adds an auxiliary buffer to its main one,
    // 0x6C0 to 0x440 on the left and 0x800 to 0x580 on the right, at the largest Q15 gain, 0x7FFF.
    const std::pair<uint32_t, uint32_t> setbuff{0x08000000u, 80}, mix_left{0x0C007FFFu, 0x06C00440u},
        mix_right{0x0C007FFFu, 0x08000580u};
    // The main buffers are cleared once, before the first source; a clear between sources would
    // wipe what the earlier ones had added.
    EXPECT_EQ(commands(cmd, end), (std::vector<std::pair<uint32_t, uint32_t>>{
                                      {0x02000440u, 80}, {0x02000580u, 80},
                                      {marker, 40}, setbuff, mix_left, mix_right,
                                      {marker, 40}, setbuff, mix_left, mix_right,
                                  }));
}

TEST_F(OutputChain, AuxBusAddsSourcesUpToItsCapacityAndIgnoresOtherIds) {
    constexpr uint32_t bus = chain_filter;
    test::RecordWriter(ram, bus).u32(al::bus::source_count, 0).u32(al::bus::max_sources, 2).u32(al::bus::sources,
                                                                                                 sources);
    // This word comes right after the two pointers the array has room for, so a third store would
    // overwrite it.
    ram.write_u32(sources + 8, 0x77777777u); // the next heap block
    for (const uint32_t id : {1u, 3u, 6u}) {
        EXPECT_EQ(test::v0(test::call(rdram(), alAuxBusParam, {bus, id, 0x80999990u})), 0u);
    }
    EXPECT_EQ(s32(bus + al::bus::source_count), 0);
    // Three sources are offered to a bus with room for two: the first two are stored in order, and
    // the third changes neither the count nor the array.
    for (uint32_t i = 0; i < 3; ++i) {
        test::call(rdram(), alAuxBusParam, {bus, 2, 0x80600400u + i});
    }
    EXPECT_EQ(s32(bus + al::bus::source_count), 2);
    EXPECT_EQ(word(sources), 0x80600400u);
    EXPECT_EQ(word(sources + 4), 0x80600401u);
    EXPECT_EQ(word(sources + 8), 0x77777777u);
}

} // namespace
} // namespace audio_frame_test
