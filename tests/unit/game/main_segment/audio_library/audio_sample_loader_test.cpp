// The sample loader: construction, wave selection and reset, the raw pull's loads,
// loop wraps and end-of-wave silence, and the ADPCM pull's decode commands.
#include <algorithm>

#include "audio_loader_fixture.h"

namespace audio_sample_loader_test {
namespace {

using namespace audio_loader_test;
using test::AudioCommand;
namespace lf = al::load_filter;

constexpr uint32_t loader = 0x80100000u;
constexpr uint32_t wave = 0x80101000u;
constexpr uint32_t loop_record = 0x80101100u;
constexpr uint32_t book = 0x80101200u;
constexpr uint32_t samples_base = 0x80400000u;
constexpr uint32_t dma_state_value = 0x5EED0001u;

// Drives a loader against recorded DMA. The wave, loop and book records are built by hand, because
// selecting a wave copies their values into the loader.
class AudioSampleLoader : public AudioLoaderFixture {
protected:
    void build_loader() {
        test::call(ram.rdram(), alLoadNew, {loader, dma_new_address, heap});
    }
    // Type 1 at offset 8 marks 16-bit samples, and a loop address of 0 means no loop. A loop
    // record must be filled in before this call, since parameter 5 reads it at once.
    void raw_wave(int32_t len, uint32_t loop) {
        test::RecordWriter(ram, wave).u32(0x00, samples_base).u32(0x04, len).u8(0x08, 1).u32(0x0C, loop);
        test::call(ram.rdram(), alLoadParam, {loader, 5, wave});
    }
    // Type 0 marks ADPCM. The book header gives order 2 and 3 predictors, and its coefficients
    // begin 8 bytes in, which is the address the decode commands load.
    void adpcm_wave(int32_t len, uint32_t loop) {
        test::RecordWriter(ram, wave).u32(0x00, samples_base).u32(0x04, len).u8(0x08, 0).u32(0x0C, loop).u32(
            0x10, book);
        test::RecordWriter(ram, book).u32(0x00, 2).u32(0x04, 3);
        test::call(ram.rdram(), alLoadParam, {loader, 5, wave});
    }
    // Writes the starting output offset afresh, since a pull changes it to point at the first
    // usable sample. Set dma_skew beforehand to choose how misaligned the fetched data is.
    uint32_t pull(int32_t count, uint32_t out = 0x140) {
        ram.write_u16(outp, static_cast<uint16_t>(out));
        const trelic_context ctx = test::call(ram.rdram(), handler_function(),
                                              {loader, outp, static_cast<uint32_t>(count), 0, commands});
        return test::v0(ctx);
    }
    // The pull handler the wave selection put into the record.
    trelic_func_t* handler_function() {
        return ram.read_u32(loader + 0x04) == al::alRaw16Pull_address ? alRaw16Pull : alAdpcmPull;
    }
    uint32_t field(uint32_t offset) const { return ram.read_u32(loader + offset); }
};

TEST_F(AudioSampleLoader, NewBuildsTheFilterWithStatesAndTheDmaRoutine) {
    build_loader();
    EXPECT_EQ(field(0x04), al::alAdpcmPull_address);
    EXPECT_EQ(field(0x08), al::alLoadParam_address);
    EXPECT_EQ(field(0x10), 0u); // filter type: loader
    EXPECT_EQ(field(lf::state), heap_space);
    // The decoder state takes 32 bytes, 16 samples of 2 bytes, and the copy of the loop state
    // follows directly behind it.
    EXPECT_EQ(field(lf::lstate), heap_space + 32);
    EXPECT_EQ(field(lf::dma_state), dma_state_value);
    EXPECT_EQ(field(lf::dma), dma_address);
    EXPECT_EQ(field(lf::first), 1u);
    EXPECT_EQ(field(lf::lastsam), 0u);
    EXPECT_EQ(field(lf::memin), 0u);
}

TEST_F(AudioSampleLoader, WaveSelectionSetsHandlerBookAndLoopAndResetReloadsTheCount) {
    build_loader();
    // Loop record layout: start, end and count, then at 0x0C the 32-byte decoder state for the
    // loop start. Distinct bytes make an incomplete or shifted copy visible.
    test::RecordWriter(ram, loop_record).u32(0x00, 0x20).u32(0x04, 0x50).u32(0x08, 5);
    for (uint32_t i = 0; i < 32; ++i) {
        ram.write_u8(loop_record + 0x0C + i, static_cast<uint8_t>(0xA0 + i));
    }
    adpcm_wave(100, loop_record);
    EXPECT_EQ(field(0x04), al::alAdpcmPull_address);
    // 100 bytes hold 11 frames, 11 x 9 = 99, and the shortened length is written back into the
    // wave record itself.
    EXPECT_EQ(ram.read_u32(wave + 0x04), 99u); // whole 9-byte frames only
    EXPECT_EQ(field(lf::book_size), 96u);      // 16 x order 2 x 3 predictors
    EXPECT_EQ(field(lf::loop_start), 0x20u);
    EXPECT_EQ(field(lf::loop_end), 0x50u);
    EXPECT_EQ(field(lf::loop_count), 5u);
    EXPECT_EQ(ram.read_bytes(field(lf::lstate), 32), ram.read_bytes(loop_record + 0x0C, 32));
    EXPECT_EQ(field(lf::memin), samples_base);

    // Every playback field is spoiled first, so the values after parameter 4 can only come from
    // the reset. It restores the full loop count and rewinds to the start of the wave.
    ram.write_u32(loader + lf::loop_count, 1);
    ram.write_u32(loader + lf::sample, 77);
    ram.write_u32(loader + lf::lastsam, 9);
    ram.write_u32(loader + lf::first, 0);
    ram.write_u32(loader + lf::memin, 0);
    test::call(ram.rdram(), alLoadParam, {loader, 4, 0});
    EXPECT_EQ(field(lf::loop_count), 5u);
    EXPECT_EQ(field(lf::sample), 0u);
    EXPECT_EQ(field(lf::lastsam), 0u);
    EXPECT_EQ(field(lf::first), 1u);
    EXPECT_EQ(field(lf::memin), samples_base);

    // Switching the same loader to a raw wave without a loop must also drop the old loop's end and
    // count. The length stays 100, since raw data has no frames to round to.
    raw_wave(100, 0);
    EXPECT_EQ(field(0x04), al::alRaw16Pull_address);
    EXPECT_EQ(ram.read_u32(wave + 0x04), 100u);
    EXPECT_EQ(field(lf::loop_end), 0u);
    EXPECT_EQ(field(lf::loop_count), 0u);
}

TEST_F(AudioSampleLoader, RawPullLoadsFromTheAlignedAddressAndMovesTheOutputOffset) {
    build_loader();
    raw_wave(1000, 0);
    dma_skew() = 3;
    // 20 samples are 40 bytes. With a skew of 3 the load covers 48 bytes from the aligned address,
    // so the first sample lies 3 bytes into the buffer and the offset becomes 0x143.
    const uint32_t end = pull(20);
    EXPECT_EQ(commands_until(end), (std::vector<AudioCommand>{
                                       {0x08000140u, 0x00000030u}, // SETBUFF in 0x140, ((40 + 3) & ~7) + 8 bytes
                                       {0x04000000u, 0x00400000u}, // LOADBUFF from the aligned address
                                   }));
    EXPECT_EQ(fetches(), (std::vector<DmaFetch>{{samples_base, 40, dma_state_value}}));
    EXPECT_EQ(ram.read_u16(outp), 0x143u);
    EXPECT_EQ(field(lf::sample), 20u);
    // The wave position moves by the bytes requested, not by the padding of the aligned load.
    EXPECT_EQ(field(lf::memin), samples_base + 40);
}

TEST_F(AudioSampleLoader, RawLoopWrapsUntilTheCountRunsOutAndMovesMisalignedSections) {
    build_loader();
    test::RecordWriter(ram, loop_record).u32(0x00, 4).u32(0x04, 10).u32(0x08, 1);
    raw_wave(1000, loop_record);
    dma_skew() = 2;
    // The request splits into 10 samples up to the loop end, 6 for a pass from 4 to 10, and 4 more
    // from the loop start. Each later piece loads at the next 8-byte boundary and is then moved
    // down, so the output has no gaps: 0x142 + 20 = 0x156, then 0x156 + 12 = 0x162.
    const uint32_t end = pull(20);
    EXPECT_EQ(commands_until(end), (std::vector<AudioCommand>{
                                       {0x08000140u, 0x00000018u}, // up to the loop end: 10 samples
                                       {0x04000000u, 0x00400000u},
                                       {0x08000158u, 0x00000010u}, // first loop pass, 6 samples at 0x156 + 2
                                       {0x04000000u, 0x00400008u},
                                       {0x0A00015Au, 0x0156000Cu}, // DMEMMOVE back into place
                                       {0x08000168u, 0x00000010u}, // the last 4 samples at 0x162 + 6
                                       {0x04000000u, 0x00400008u},
                                       {0x0A00016Au, 0x01620008u},
                                   }));
    EXPECT_EQ(fetches(), (std::vector<DmaFetch>{{samples_base, 20, dma_state_value},
                                                {samples_base + 8, 12, dma_state_value},
                                                {samples_base + 8, 8, dma_state_value}}));
    EXPECT_EQ(field(lf::loop_count), 0u);
    // The last piece took 4 samples from loop start 4, leaving sample 8 and therefore byte 16.
    EXPECT_EQ(field(lf::sample), 8u);
    EXPECT_EQ(field(lf::memin), samples_base + 16);

    // With the count used up the wave plays on past the loop end.
    fetches().clear();
    dma_skew() = 0;
    // Samples 8 to 12 cross the loop end at 10, but with a count of 0 they are fetched as one run
    // of 8 bytes.
    pull(4);
    EXPECT_EQ(fetches(), (std::vector<DmaFetch>{{samples_base + 16, 8, dma_state_value}}));
    EXPECT_EQ(field(lf::sample), 12u);
}

TEST_F(AudioSampleLoader, RawLoopEndingExactlyAtTheRequestTakesTheStraightPath) {
    build_loader();
    test::RecordWriter(ram, loop_record).u32(0x00, 0).u32(0x04, 20).u32(0x08, -1);
    raw_wave(1000, loop_record);
    // A wrap needs the request to go beyond the loop end, not merely reach it. The position
    // therefore rests at 20 instead of returning to 0.
    pull(20);
    EXPECT_EQ(fetches(), (std::vector<DmaFetch>{{samples_base, 40, dma_state_value}}));
    EXPECT_EQ(field(lf::sample), 20u);
    EXPECT_EQ(static_cast<int32_t>(field(lf::loop_count)), -1);
    pull(4); // now crossing: forever loops keep their count
    EXPECT_EQ(static_cast<int32_t>(field(lf::loop_count)), -1);
    EXPECT_EQ(field(lf::sample), 4u);
}

TEST_F(AudioSampleLoader, RawPullClearsWhatLiesPastTheEndOfTheWave) {
    build_loader();
    raw_wave(50, 0);
    // Moves only the read position, leaving 10 of the 50 bytes. The sample counter still starts at
    // 0.
    ram.write_u32(loader + lf::memin, samples_base + 40);
    uint32_t end = pull(20);
    EXPECT_EQ(commands_until(end), (std::vector<AudioCommand>{
                                       {0x08000140u, 0x00000010u}, // only the 10 bytes left
                                       {0x04000000u, 0x00400028u},
                                       {0x0200014Au, 30u},         // silence for the other 30
                                   }));
    EXPECT_EQ(fetches(), (std::vector<DmaFetch>{{samples_base + 40, 10, dma_state_value}}));
    // The position advances by the full 40 bytes and so passes the end of the wave, which makes
    // the next pull find nothing left to load.
    EXPECT_EQ(field(lf::memin), samples_base + 80);
    EXPECT_EQ(field(lf::sample), 20u);

    fetches().clear();
    end = pull(20);
    // With no data left a single clear covers the request and no DMA takes place. The byte
    // position still advances, while the sample counter stays where it was.
    EXPECT_EQ(commands_until(end), (std::vector<AudioCommand>{{0x02000140u, 40u}}));
    EXPECT_TRUE(fetches().empty());
    EXPECT_EQ(field(lf::memin), samples_base + 120);
    EXPECT_EQ(field(lf::sample), 20u);
}

TEST_F(AudioSampleLoader, AdpcmPullLoadsTheBookAndDecodesWholeFrames) {
    build_loader();
    adpcm_wave(900, 0);
    dma_skew() = 5;
    // A frame is 9 bytes and 16 samples, so 40 samples need 3 frames: 27 bytes in and 48 samples
    // out.
    uint32_t end = pull(40);
    const uint32_t state = field(lf::state);
    EXPECT_EQ(commands_until(end), (std::vector<AudioCommand>{
                                       {0x0B000060u, (book + 8) & 0x1FFFFFFFu}, // LOADADPCM, 96 bytes
                                       {0x08000000u, 0x00000028u},              // 27 bytes + 5 skew
                                       {0x04000000u, 0x00400000u},
                                       {0x08000005u, 0x01400060u},              // 48 samples to 0x140
                                       {0x01010000u, state & 0x1FFFFFFFu},      // ADPCM, A_INIT
                                   }));
    EXPECT_EQ(fetches(), (std::vector<DmaFetch>{{samples_base, 27, dma_state_value}}));
    // The decoder writes the 16 samples of its previous state first, 32 bytes, so new output
    // begins at 0x140 + 0x20.
    EXPECT_EQ(ram.read_u16(outp), 0x160u);
    // 40 modulo 16: eight samples of the last decoded frame have been handed out, and the other
    // eight wait for the next pull.
    EXPECT_EQ(field(lf::lastsam), 8u);
    EXPECT_EQ(field(lf::sample), 40u);
    EXPECT_EQ(field(lf::memin), samples_base + 27);
    EXPECT_EQ(field(lf::first), 0u);

    // Half a frame is already out: the next pull decodes 2 more frames and skips 8 samples.
    dma_skew() = 0;
    // Eight samples are left over, so 32 more are needed: 2 frames or 18 bytes. The load size is
    // ((18 + 3) & ~7) + 8 = 24.
    end = pull(40);
    const auto next = commands_until(end);
    ASSERT_EQ(next.size(), 5u);
    EXPECT_EQ(next[1], (AudioCommand{0x08000000u, 0x00000018u}));
    EXPECT_EQ(next[3], (AudioCommand{0x08000003u, 0x01400040u})); // memin + 27 is 3 past an 8-byte unit
    EXPECT_EQ(next[4], (AudioCommand{0x01000000u, state & 0x1FFFFFFFu}));
    // The old frame is replayed at 0x140 and its first 8 samples were already used, hence 0x140 +
    // 16.
    EXPECT_EQ(ram.read_u16(outp), 0x150u);
    EXPECT_EQ(field(lf::lastsam), 0u);
}

TEST_F(AudioSampleLoader, AdpcmPullClearsTheSamplesPastTheEnd) {
    build_loader();
    adpcm_wave(27, 0);
    // 64 samples ask for 4 frames but the wave holds 3. The clear starts at 0x140 + 0x20 + 0x60 =
    // 0x1C0, behind the 48 samples that were decoded.
    const uint32_t end = pull(64);
    const auto list = commands_until(end);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[1], (AudioCommand{0x08000000u, 0x00000020u})); // the 27 bytes that exist
    EXPECT_EQ(list[3], (AudioCommand{0x08000000u, 0x01400060u})); // 48 samples decoded
    EXPECT_EQ(list[5], (AudioCommand{0x020001C0u, 32u}));         // the last 16 cleared
    EXPECT_EQ(field(lf::lastsam), 0u);
    // The position counts all 4 requested frames, 36 bytes, although only 27 exist.
    EXPECT_EQ(field(lf::memin), samples_base + 36);
}

TEST_F(AudioSampleLoader, AdpcmLoopDecodesToTheLoopEndThenRestartsFromTheLoopState) {
    build_loader();
    // Loop from sample 20 to 40, twice more; its start state is copied to lstate.
    test::RecordWriter(ram, loop_record).u32(0x00, 20).u32(0x04, 40).u32(0x08, 2);
    for (uint32_t i = 0; i < 32; i += 4) {
        ram.write_u32(loop_record + 0x0C + i, 0xA0A0A000u + i);
    }
    adpcm_wave(900, loop_record);
    EXPECT_EQ(ram.read_u32(field(lf::lstate) + 28), 0xA0A0A01Cu);
    // 40 samples reach the loop end and 20 more come from the loop. Sample 20 is the fifth of
    // frame 1, so 12 samples come from the saved loop state and only 8 need decoding, from the
    // frame at byte 2 x 9 = 18.
    const uint32_t end = pull(60);
    const uint32_t state = field(lf::state) & 0x1FFFFFFFu;
    const uint32_t lstate = field(lf::lstate) & 0x1FFFFFFFu;
    EXPECT_EQ(commands_until(end), (std::vector<AudioCommand>{
                                       {0x0B000060u, (book + 8) & 0x1FFFFFFFu},
                                       // up to the loop end: 40 samples from 3 frames
                                       {0x08000000u, 0x00000020u},
                                       {0x04000000u, 0x00400000u},
                                       {0x08000000u, 0x01400050u},
                                       {0x01010000u, state},
                                       // from the loop start (frame 1, sample 4): 8 samples past
                                       // the loop state's frame, decoded at the next 32-byte
                                       // boundary behind the first run, fetched 2 bytes misaligned
                                       {0x08000000u, 0x00000010u},
                                       {0x04000000u, 0x00400010u},
                                       {0x0F000000u, lstate},
                                       {0x08000002u, 0x01E00010u},
                                       {0x01020000u, state},
                                       // the 20 looped samples moved up behind the first 40
                                       {0x0A0001E8u, 0x01B00028u},
                                   }));
    EXPECT_EQ(fetches(), (std::vector<DmaFetch>{{samples_base, 27, dma_state_value},
                                                {samples_base + 18, 9, dma_state_value}}));
    EXPECT_EQ(ram.read_u16(outp), 0x160u);
    // Sample 40 is 8 samples into frame 2, so the remaining half frame is available if play
    // continues.
    EXPECT_EQ(field(lf::lastsam), 8u);
    EXPECT_EQ(field(lf::sample), 40u);
    EXPECT_EQ(field(lf::memin), samples_base + 27);
    EXPECT_EQ(field(lf::loop_count), 1u);
}

TEST_F(AudioSampleLoader, AdpcmLoopCountRunsDownAndThenTheWavePlaysOn) {
    struct Case {
        int32_t count;
        int32_t count_after;   // after a pull of 60 that crosses the loop end once
        bool loops_again;      // whether the next crossing wraps again
    };
    // A count of -1 repeats forever, 1 allows a single wrap and 3 still has wraps left after the
    // first pull.
    for (const Case& c : {Case{-1, -1, true}, Case{1, 0, false}, Case{3, 2, true}}) {
        SCOPED_TRACE(c.count);
        fetches().clear();
        build_loader();
        test::RecordWriter(ram, loop_record).u32(0x00, 20).u32(0x04, 40).u32(0x08, static_cast<uint32_t>(c.count));
        adpcm_wave(900, loop_record);
        // 40 samples plus the 20 of one pass end exactly on the loop end, so this pull wraps once
        // and the count drops by one at most.
        pull(60);
        EXPECT_EQ(static_cast<int32_t>(field(lf::loop_count)), c.count_after);
        EXPECT_EQ(field(lf::sample), 40u);
        // Sample 40 again lies at the loop end: 16 more samples cross it.
        const uint32_t end = pull(16);
        const auto list = commands_until(end);
        // Opcode 0x0F in the top byte sets the loop state address, and it is emitted only when
        // decoding restarts from the loop start, so finding it shows that a wrap took place.
        const bool wrapped =
            std::find_if(list.begin(), list.end(), [](const AudioCommand& a) { return a.w0 >> 24 == 0x0F; }) !=
            list.end();
        EXPECT_EQ(wrapped, c.loops_again);
        // From sample 40 a wrap gives 20 + 16 = 36, while playing on gives 40 + 16 = 56.
        EXPECT_EQ(field(lf::sample), c.loops_again ? 36u : 56u);
        // Only a positive count goes down; both -1 and 0 stay as they are.
        EXPECT_EQ(static_cast<int32_t>(field(lf::loop_count)),
                  c.count_after > 0 ? c.count_after - 1 : c.count_after);
    }
}

} // namespace
} // namespace audio_sample_loader_test
