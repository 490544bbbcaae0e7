// The synthesizer's construction from its configuration record, time conversion, the
// update-record pool, shutdown and the effect entry points.
#include <array>
#include <bit>
#include <tuple>

#include "audio_synth_fixture.h"

namespace audio_synthesizer_test {
namespace {

using namespace audio_synth_test;

// Fixed guest addresses for the records the tests place by hand, 0x100 bytes apart. The heap's own
// storage starts at heap_base and runs for 0x10000 bytes, so blocks allocated from it never
// overlap these records.
constexpr uint32_t synth = 0x80300000u;
constexpr uint32_t config = 0x80300100u;
constexpr uint32_t heap = 0x80300200u;
constexpr uint32_t heap_base = 0x80310000u;
// No function is registered at this address. The tests only follow the word from the configuration
// into the synthesizer record and on to the loader's constructor.
constexpr uint32_t dma_new = 0x80123400u;

using Call3 = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;

// Reduces the recorded calls, in call order, to the address and the first three words, so whatever
// a3 and the stack word happen to hold cannot decide a comparison.
std::vector<Call3> three_argument_calls() {
    std::vector<Call3> out;
    for (const RecordedCall& c : calls()) {
        out.emplace_back(c.address, c.a0, c.a1, c.a2);
    }
    return out;
}

// Adds the configuration needed by the tests that run alSynNew. The other tests write only the few
// fields their routine reads.
class AudioSynthesizer : public AudioSynthFixture {
protected:
    // Call this before alSynNew. It starts a new heap at heap_base, so block addresses can be
    // computed from there, then writes the configuration and dirties the synthesizer record.
    void write_config(int32_t voices, int32_t updates, int32_t rate, uint8_t fx_type) {
        test::call(rdram(), alHeapInit, {heap, heap_base, 0x10000u});
        // The effect type is a single byte at the lowest address of its big-endian word, hence the
        // shift by 24. The two BAD words would show up in the results if construction used those
        // fields.
        test::RecordWriter(ram, config)
            .u32(0x00, 0xBAD0BAD0u) // not read
            .u32(al::synth_config::max_pvoices, static_cast<uint32_t>(voices))
            .u32(al::synth_config::max_updates, static_cast<uint32_t>(updates))
            .u32(0x0C, 0xBAD1BAD1u) // not read
            .u32(al::synth_config::dma_new, dma_new)
            .u32(al::synth_config::heap, heap)
            .u32(al::synth_config::output_rate, static_cast<uint32_t>(rate))
            .u32(al::synth_config::fx_type, static_cast<uint32_t>(fx_type) << 24)
            .u32(al::synth_config::custom_fx, 0x80777770u);
        // With every byte at 0xEE, a field later found to be zero must have been written by
        // alSynNew and cannot have been zero beforehand.
        ram.fill(synth, 0x4C, 0xEE);
    }
};

TEST_F(AudioSynthesizer, NewBuildsTheRecordAndWiresEveryVoiceIntoTheAuxBus) {
    write_config(3, 5, 22047, 0);
    test::call(rdram(), alSynNew, {synth, config});

    // Heap blocks in construction order, each rounded up to 16 bytes.
    const uint32_t save = heap_base, aux = heap_base + 32, aux_sources = heap_base + 112;
    // Offsets add up the rounded sizes: the three aux source pointers take 12 bytes, rounded to
    // 16, so the main bus lands at 112 + 16 = 128.
    const uint32_t main = heap_base + 128, main_sources = heap_base + 160;
    // Three voices of 220 bytes make 660, rounded up to 672, which puts the update records at
    // offset 848. Changing a record size or the allocation order moves every later address here.
    const uint32_t voices = heap_base + 176, updates = heap_base + 176 + 672;

    EXPECT_EQ(word(synth + al::synth::head), 0u);
    EXPECT_EQ(s32(synth + al::synth::param_samples), 0);
    EXPECT_EQ(s32(synth + al::synth::cur_samples), 0);
    EXPECT_EQ(word(synth + al::synth::dma), dma_new);
    EXPECT_EQ(word(synth + al::synth::heap), heap);
    EXPECT_EQ(word(synth + al::synth::main_bus), main);
    EXPECT_EQ(word(synth + al::synth::aux_bus), aux);
    EXPECT_EQ(word(synth + al::synth::output_filter), save);
    EXPECT_EQ(s32(synth + al::synth::num_pvoices), 3);
    EXPECT_EQ(s32(synth + al::synth::max_aux_busses), 1);
    EXPECT_EQ(s32(synth + al::synth::output_rate), 22047);
    EXPECT_EQ(s32(synth + al::synth::max_out_samples), 160);
    for (const uint32_t list : {al::synth::p_alloc_list, al::synth::p_lame_list}) {
        EXPECT_EQ(word(synth + list), 0u);
        EXPECT_EQ(word(synth + list + 4), 0u);
    }

    // The save filter ends the chain and pulls the main bus.
    EXPECT_EQ(word(save + al::filter::source), main);
    EXPECT_EQ(word(save + al::filter::handler), al::alSavePull_address);
    EXPECT_EQ(word(save + al::filter::set_param), al::alSaveParam_address);
    EXPECT_EQ(s32(save + al::filter::type), 3);
    EXPECT_EQ(word(save + al::save_filter::dramout), 0u);
    EXPECT_EQ(s32(save + al::save_filter::first), 1);

    // Voices: each linked at the head of the free list, so the last comes first.
    EXPECT_EQ(list(synth + al::synth::p_free_list),
              (std::vector<uint32_t>{voices + 440, voices + 220, voices}));
    // Order is part of the check: both buses are built and joined before any voice, because each
    // voice is then added to the aux bus.
    std::vector<Call3> expected = {
        {al::alAuxBusNew_address, aux, aux_sources, 3},
        {al::alMainBusNew_address, main, main_sources, 3},
        {al::alMainBusParam_address, main, 2, aux},
    };
    // Each voice embeds its three filters at 0x10, 0x58 and 0x8C. The parameter calls with
    // selector 1 pass the preceding stage, chaining loader to resampler to envelope mixer, while
    // the loader itself gets 0.
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t v = voices + 220 * i;
        EXPECT_EQ(word(v + al::pvoice::vvoice), 0u);
        EXPECT_EQ(word(v + al::pvoice::channel_knob), v + 0x8C);
        // The envelope mixer ends the voice's chain, so its address is what fills the aux bus's
        // source slot, one slot per voice in array order.
        EXPECT_EQ(word(aux_sources + 4 * i), v + 0x8C);
        expected.insert(expected.end(), {
                                            {al::alLoadNew_address, v + 0x10, dma_new, heap},
                                            {al::alLoadParam_address, v + 0x10, 1, 0},
                                            {al::alResampleNew_address, v + 0x58, heap, 0},
                                            {al::alResampleParam_address, v + 0x58, 1, v + 0x10},
                                            {al::alEnvmixerNew_address, v + 0x8C, heap, 0},
                                            {al::alEnvmixerParam_address, v + 0x8C, 1, v + 0x58},
                                        });
    }
    std::vector<Call3> seen = three_argument_calls();
    for (Call3& c : seen) { // the two-argument constructors leave a2 as it happens to be
        if (std::get<0>(c) == al::alResampleNew_address || std::get<0>(c) == al::alEnvmixerNew_address) {
            std::get<3>(c) = 0;
        }
    }
    EXPECT_EQ(seen, expected);
    // The constructor's double set this count to zero, so the 3 comes from adding the voices, and
    // it equals the bus's capacity.
    EXPECT_EQ(s32(aux + al::bus::source_count), 3);

    // Update records pushed in array order: the pool starts with the last one.
    EXPECT_EQ(list(synth + al::synth::param_list),
              (std::vector<uint32_t>{updates + 112, updates + 84, updates + 56, updates + 28, updates}));
}

TEST_F(AudioSynthesizer, NewWithAnEffectAllocatesItOnBusZeroInsteadOfAddingTheAuxBus) {
    // Zero update records are requested as well, so the pool's head must end up as zero.
    write_config(1, 0, 44100, 200);
    test::call(rdram(), alSynNew, {synth, config});
    std::vector<RecordedCall> fx;
    for (const RecordedCall& c : calls()) {
        // The effect allocator is a double that only records, so a main bus call seen here could
        // only come from alSynNew itself.
        EXPECT_NE(c.address, al::alMainBusParam_address);
        if (c.address == al::alSynAllocFX_address) {
            fx.push_back(c);
        }
    }
    // Stops the test here if the count is wrong, since the lines below index the first element.
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(fx[0].a0, synth);
    EXPECT_EQ(fx[0].a1, 0u);
    EXPECT_EQ(fx[0].a2, config);
    EXPECT_EQ(fx[0].a3, heap);
    EXPECT_EQ(word(synth + al::synth::param_list), 0u);
}

TEST_F(AudioSynthesizer, TimeToSamplesUsesTheDivisorInRamAndAlwaysGivesMultiplesOfSixteen) {
    ram.write_u32(synth + al::synth::output_rate, 32000);
    struct Case {
        double divisor;
        int32_t micros;
        int32_t samples;
    };
    // Expected values follow micros * rate / divisor + 0.5, truncated, with the low four bits
    // cleared. For 1100 at 32000 and 250000 that is 140.8 + 0.5 = 141.3, then 141, then 128.
    // Clearing bits rounds downward, so -140 becomes -144 and not -128.
    const std::array<Case, 5> cases = {{
        {250000.0, 0, 0},
        {250000.0, 1000, 128},   // 128.5 truncates to 128
        {250000.0, 1100, 128},   // 141.3 -> 141 -> 128
        {1000000.0, 1100, 32},   // 35.7 -> 35 -> 32
        {-250000.0, 1100, -144}, // -140.3 truncates toward zero to -140, then the low bits clear
    }};
    for (const Case& c : cases) {
        ram.write_f64(al::time_to_samples_divisor, c.divisor);
        ram.write_f64(al::player_time_divisor, 7.0); // the players' divisor plays no part here
        const trelic_context ctx =
            test::call(rdram(), _timeToSamples, {synth, static_cast<uint32_t>(c.micros)});
        EXPECT_EQ(static_cast<int32_t>(test::v0(ctx)), c.samples) << c.divisor << " " << c.micros;
    }
}

TEST_F(AudioSynthesizer, TheUpdatePoolIsALastInFirstOutListAndAnEmptyPoolGivesZero) {
    // The pool routines take no synthesizer argument and find the pool through this global word,
    // so it must be set before the first call.
    ram.write_u32(al::alGlobals, synth);
    constexpr uint32_t a = 0x80301000u, b = 0x80301020u;
    ram.write_u32(synth + al::synth::param_list, 0);
    EXPECT_EQ(test::v0(test::call(rdram(), __allocParam, {})), 0u);
    EXPECT_EQ(word(synth + al::synth::param_list), 0u);

    // Freeing pushes at the head and links through the record's first word, so after a and then b
    // the list reads b, a.
    test::call(rdram(), __freeParam, {a});
    test::call(rdram(), __freeParam, {b});
    EXPECT_EQ(list(synth + al::synth::param_list), (std::vector<uint32_t>{b, a}));
    EXPECT_EQ(test::v0(test::call(rdram(), __allocParam, {})), b);
    EXPECT_EQ(word(b), 0u); // handed out unlinked
    EXPECT_EQ(test::v0(test::call(rdram(), __allocParam, {})), a);
    EXPECT_EQ(test::v0(test::call(rdram(), __allocParam, {})), 0u);
    ram.write_u32(al::alGlobals, 0);
}

TEST_F(AudioSynthesizer, CloseDropsThePlayersAndClearsTheGlobalWordOnlyWhenOpen) {
    constexpr uint32_t globals = 0x80302000u;
    // A nonzero head makes the two cases distinguishable: it must survive a close while the global
    // word is zero, and be cleared by the close that follows.
    ram.write_u32(globals + al::synth::head, 0x80303000u);
    ram.write_u32(al::alGlobals, 0);
    test::call(rdram(), alClose, {globals});
    EXPECT_EQ(word(globals + al::synth::head), 0x80303000u);

    ram.write_u32(al::alGlobals, globals);
    test::call(rdram(), alClose, {globals});
    EXPECT_EQ(word(globals + al::synth::head), 0u);
    EXPECT_EQ(word(al::alGlobals), 0u);
}

TEST_F(AudioSynthesizer, FxRefIsTheBussEffectOnlyWhenTheMainBusFirstSourceIsAnEffect) {
    constexpr uint32_t main = 0x80304000u, sources = 0x80304100u, first = 0x80304200u, aux = 0x80305000u;
    ram.write_u32(synth + al::synth::main_bus, main);
    ram.write_u32(synth + al::synth::aux_bus, aux);
    ram.write_u32(main + al::bus::sources, sources);
    // The routine reaches the deciding type by way of the main bus, its source array and the first
    // entry, so all three links have to exist in memory.
    ram.write_u32(sources, first);
    const auto fx_ref = [&](uint32_t bus, uint32_t index) {
        return test::v0(test::call(rdram(), alSynGetFXRef, {synth, bus, index}));
    };
    ram.write_u32(first + al::filter::type, 6); // the aux bus itself: no effect
    EXPECT_EQ(fx_ref(0, 0), 0u);
    EXPECT_EQ(fx_ref(3, 2), 0u);
    ram.write_u32(first + al::filter::type, 5);
    // Effects start 0x20 bytes into a bus record. In the next check bus 1 adds 76 bytes and index
    // 2 adds 88, which is 44 per effect.
    EXPECT_EQ(fx_ref(0, 0), aux + 0x20);
    // Bus and index are signed 16-bit and unchecked; the upper halves of the words are ignored.
    EXPECT_EQ(fx_ref(0xABCD0001u, 0x00010002u), aux + 76 + 0x20 + 88);
    // 0xFFFF is -1 as a signed 16-bit number, giving an address one 76-byte bus record below aux.
    EXPECT_EQ(fx_ref(0xFFFFu, 0), aux - 76 + 0x20);
}

// Kept at namespace scope because the handler is registered as a plain function pointer and cannot
// capture a test's locals.
uint32_t fx_param_seen[3];
void fx_param_handler(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    fx_param_seen[0] = args.word(0);
    fx_param_seen[1] = args.word(1);
    fx_param_seen[2] = args.word(2);
    // A distinctive result, so the test can tell that the handler's return value reaches the
    // caller.
    game::kit::return_unsigned(ctx, 0x5A5Au);
}

TEST_F(AudioSynthesizer, SetFxParamForwardsToTheEffectsHandlerWithASignExtendedId) {
    constexpr uint32_t fx = 0x80306000u, handler = 0x80306800u;
    // The handler is called through an address stored in the effect, so a function must be
    // registered there before the call.
    add_double(handler, fx_param_handler);
    ram.write_u32(fx + al::effect::param_handler, handler);
    // The first argument is not a usable synthesizer address, and the handler is expected to
    // receive the effect in its place. The id 0x1234FFFE keeps only its low half, -2, which widens
    // to 0xFFFFFFFE.
    const trelic_context ctx = test::call(rdram(), alSynSetFXParam, {0xDEAD0000u, fx, 0x1234FFFEu, 0x80306100u});
    EXPECT_EQ(fx_param_seen[0], fx);
    EXPECT_EQ(fx_param_seen[1], 0xFFFFFFFEu);
    EXPECT_EQ(fx_param_seen[2], 0x80306100u);
    EXPECT_EQ(test::v0(ctx), 0x5A5Au);
}

} // namespace
} // namespace audio_synthesizer_test
