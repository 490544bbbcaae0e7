// Bus construction, adding sources, and the aux bus pull over its sources.
#include <gtest/gtest.h>

#include <vector>

#include "audio_command_list.h"
#include "game/main_segment/audio_library/audio_buses.h"
#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "registered_functions.h"

namespace audio_buses_test {
namespace {

namespace al = game::audio_library;
using test::AudioCommand;

constexpr uint32_t bus_address = 0x80210000u;
constexpr uint32_t sources = 0x80211000u;
constexpr uint32_t list = 0x80300000u;

TEST(AudioBuses, ConstructorsSetHandlersTypeAndAnEmptySourceArray) {
    struct Case {
        trelic_func_t* constructor;
        uint32_t pull, param, type;
    };
    const std::vector<Case> cases = {{alMainBusNew, al::alMainBusPull_address, al::alMainBusParam_address, 7},
                                     {alAuxBusNew, al::alAuxBusPull_address, al::alAuxBusParam_address, 6}};
    for (const Case& c : cases) {
        test::EmulatedRam ram;
        // The record starts out as garbage, so the fields expected to be 0 pass only if the
        // constructor really clears them.
        ram.fill(bus_address, 32, 0xEE);
        test::call(ram.rdram(), c.constructor, {bus_address, sources, 5});
        EXPECT_EQ(ram.read_u32(bus_address + al::filter::source), 0u);
        EXPECT_EQ(ram.read_u32(bus_address + al::filter::handler), c.pull);
        EXPECT_EQ(ram.read_u32(bus_address + al::filter::set_param), c.param);
        EXPECT_EQ(ram.read_u32(bus_address + al::filter::type), c.type);
        EXPECT_EQ(ram.read_u32(bus_address + al::bus::source_count), 0u);
        EXPECT_EQ(ram.read_u32(bus_address + al::bus::max_sources), 5u);
        EXPECT_EQ(ram.read_u32(bus_address + al::bus::sources), sources);
    }
}

TEST(AudioBuses, MainBusParamAddsSourcesUpToItsCapacityAndIgnoresOtherIds) {
    test::EmulatedRam ram;
    // The source count is not set here, so the test relies on fresh emulated memory reading as
    // zero.
    test::RecordWriter(ram, bus_address).u32(al::bus::max_sources, 2).u32(al::bus::sources, sources);
    // Twelve bytes cover three slots, one more than the capacity of 2, so a write past the array
    // would show in the third.
    ram.fill(sources, 12, 0xEE);
    // Id 1 must leave the count alone and return 0; id 2 is the one that adds a source.
    EXPECT_EQ(test::v0(test::call(ram.rdram(), alMainBusParam, {bus_address, 1, 0x80400000u})), 0u);
    EXPECT_EQ(ram.read_u32(bus_address + al::bus::source_count), 0u);
    test::call(ram.rdram(), alMainBusParam, {bus_address, 2, 0x80400000u});
    test::call(ram.rdram(), alMainBusParam, {bus_address, 2, 0x80400100u});
    test::call(ram.rdram(), alMainBusParam, {bus_address, 2, 0x80400200u}); // array full
    EXPECT_EQ(ram.read_u32(bus_address + al::bus::source_count), 2u);
    EXPECT_EQ(ram.read_u32(sources), 0x80400000u);
    EXPECT_EQ(ram.read_u32(sources + 4), 0x80400100u);
    EXPECT_EQ(ram.read_u32(sources + 8), 0xEEEEEEEEu);
}

constexpr uint32_t voice_pull = 0x80250000u;

// An envelope mixer stand-in: one command naming itself and what it was asked for.
TRELIC_FUNC void voice_marker_pull(uint8_t* rdram, trelic_context* ctx) {
    // Argument 0 is the source, 2 the sample count and 4 the list position. Returning the slot
    // after its own command lets the next source append there instead of overwriting it.
    const game::kit::Arguments args(rdram, ctx);
    EXPECT_EQ(args.word(1), 0x80260000u);
    EXPECT_EQ(args.signed_word(3), 4321);
    game::kit::return_unsigned(ctx, al::write_command(rdram, args.word(4), args.word(0), args.word(2)));
}

TEST(AudioBuses, AuxBusPullClearsTheAuxBuffersThenPullsEverySourceInOrder) {
    test::EmulatedRam ram;
    test::RegisteredFunctions registered;
    registered.add(voice_pull, voice_marker_pull);
    const uint32_t voices[] = {0x80270000u, 0x80270100u, 0x80270200u};
    for (uint32_t i = 0; i < 3; ++i) {
        // All three sources share one handler, so only the source address in the first word of
        // each command tells them apart.
        ram.write_u32(voices[i] + al::filter::handler, voice_pull);
        ram.write_u32(sources + 4 * i, voices[i]);
    }
    test::RecordWriter(ram, bus_address).u32(al::bus::source_count, 3).u32(al::bus::sources, sources);

    // The two clears must come before any source's command. Their length is in bytes, 150 samples
    // at 2 bytes each, or 300, while the sources receive the plain count of 150.
    const uint32_t next = test::v0(test::call(ram.rdram(), alAuxBusPull, {bus_address, 0x80260000u, 150, 4321, list}));
    EXPECT_EQ(test::read_commands(ram, list, next), (std::vector<AudioCommand>{{0x020006C0u, 300},
                                                                              {0x02000800u, 300},
                                                                              {voices[0], 150},
                                                                              {voices[1], 150},
                                                                              {voices[2], 150}}));
}

} // namespace
} // namespace audio_buses_test
