#pragma once
// A world for the game module: the engine world with game loaded from the synthetic
// image (its odd tables and patterned parameter records in its data) and every module it
// takes or calls standing in as a spy under its tag. The profiler's routines, the frame
// divider, the asset acquisition and the settle timer stand in at their main-segment
// addresses and log what they are given.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/profiling.h"
#include "game/main_segment/scheduler.h"
#include "game/race/game_flow.h"
#include "synthetic_rom/image_module_lists.h"
#include "synthetic_rom/module_file.h"
#include "synthetic_rom/test_module_objects.h"

namespace race_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::spy_loads;
using engine_test::SpyCall;
namespace gf = game::race::game_flow;
namespace gf_state = game::race::game_flow::state;
namespace gf_globals = game::race::game_flow::globals;
namespace gf_words = game::race::game_flow::slot_words;

/// What the main-segment stand-ins saw, in call order ("start 3", "stop 3", "add <name>", ...).
struct FlowMainSegment {
    std::vector<std::string> log;
    std::vector<uint32_t> dividers;
    std::vector<std::pair<uint32_t, uint32_t>> assets;
    // The handle the next added routine gets: the first add answers 5, the second 6. A start or
    // stop logged with one of these numbers can be traced back to its add.
    int32_t next_handle = 5;
};

// One instance serves the whole test program, so what one test records stays until SetUp assigns a
// fresh value.
inline FlowMainSegment& flow_main_segment() {
    static FlowMainSegment calls;
    return calls;
}

inline std::string guest_text(uint8_t* rdram, uint32_t address) {
    std::string text;
    // Reads up to the zero byte with no limit on length, so the address must point at terminated
    // text. A zero as the first byte gives an empty string.
    for (char c; (c = static_cast<char>(game::kit::guest_u8(rdram, address))) != 0; ++address) {
        text += c;
    }
    return text;
}
// The handle is read as signed, so a handle of -1 is logged as "start -1" and not as 4294967295.
inline void flow_prof_start(uint8_t* rdram, trelic_context* ctx) {
    flow_main_segment().log.push_back("start " + std::to_string(game::kit::Arguments(rdram, ctx).signed_word(0)));
}
inline void flow_prof_stop(uint8_t* rdram, trelic_context* ctx) {
    flow_main_segment().log.push_back("stop " + std::to_string(game::kit::Arguments(rdram, ctx).signed_word(0)));
}
inline void flow_prof_reset(uint8_t*, trelic_context*) {
    flow_main_segment().log.push_back("reset");
}
inline void flow_prof_add(uint8_t* rdram, trelic_context* ctx) {
    flow_main_segment().log.push_back("add " + guest_text(rdram, game::kit::Arguments(rdram, ctx).word(0)));
    game::kit::return_signed(ctx, flow_main_segment().next_handle++);
}
inline void flow_set_divider(uint8_t* rdram, trelic_context* ctx) {
    flow_main_segment().dividers.push_back(game::kit::Arguments(rdram, ctx).word(0));
}
inline void flow_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    // Both argument words are kept as a pair, in call order, before the answer of 0 is put in the
    // context.
    flow_main_segment().assets.emplace_back(args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, 0);
}
// Leaves the context as it was, so a caller that looked for a result would find whatever its
// registers already held.
inline void flow_nothing(uint8_t*, trelic_context*) {}
// No time ever passes on this timer: each reading is 0.0, however often it is asked.
inline void flow_timer_elapsed(uint8_t*, trelic_context* ctx) {
    game::kit::return_double(ctx, 0.0);
}

/// Every module the set-up takes, in order, and the state modules the tests' state table names.
inline std::vector<uint32_t> taken_tags() {
    // The order is part of the data, and so is the case of the letters: ISCT and isct, or LGHT and
    // lght, are different modules. The fifteen tags beginning with QZ have no entry in
    // owned_slot_modules; the other tags here each have one.
    return {four_cc("AEAR"), four_cc("EMIT"), four_cc("MIDI"), four_cc("AMGR"), four_cc("UDBG"), four_cc("CHAN"),
            four_cc("SORT"), four_cc("TERR"), four_cc("CONT"), four_cc("DOBJ"), four_cc("UENV"), four_cc("FMTX"),
            four_cc("FONT"), four_cc("FVEC"), four_cc("GMGR"), four_cc("IMTX"), four_cc("MODL"), four_cc("SPRT"),
            four_cc("STRG"), four_cc("TEXT"), four_cc("JANM"), four_cc("ISCT"), four_cc("MATH"), four_cc("DGEO"),
            four_cc("GEOM"), four_cc("TSEQ"), four_cc("FXFX"), four_cc("STAT"), four_cc("TANM"), four_cc("CBCK"),
            four_cc("LGHT"), four_cc("udyn"), four_cc("QUAT"), four_cc("QERY"), four_cc("grph"), four_cc("isct"),
            four_cc("UPFX"), four_cc("QZTP"), four_cc("QZTX"), four_cc("QZMD"), four_cc("QZTR"), four_cc("QZCT"),
            four_cc("QZAN"), four_cc("QZDS"), four_cc("QZBT"), four_cc("QZFT"), four_cc("QZRW"), four_cc("QZEN"),
            four_cc("QZTS"), four_cc("QZPX"), four_cc("QZTT"), four_cc("QZVL"), four_cc("sndm"), four_cc("caud"),
            four_cc("esnd"), four_cc("ggui"), four_cc("misc"), four_cc("camm"), four_cc("scen"), four_cc("scrn"),
            four_cc("lght"), four_cc("rply"), four_cc("piec"), four_cc("smak"), four_cc("envm"), four_cc("ripl"),
            four_cc("spla"), four_cc("expl"), four_cc("rumb")};
}

/// The slots the set-up fills, each with the module it holds.
inline std::vector<std::pair<uint32_t, uint32_t>> owned_slot_modules() {
    // The first number is the slot index, not the position in the list. Slots 22, 35, 47 to 50, 53
    // to 55, 61 and 63 to 67 are left out, so from the 23rd entry on the two differ: position 22
    // holds slot 23.
    return {{0, four_cc("AMGR")},  {1, four_cc("CHAN")},  {2, four_cc("CBCK")},  {3, four_cc("MIDI")},
            {4, four_cc("CONT")},  {5, four_cc("DOBJ")},  {6, four_cc("AEAR")},  {7, four_cc("EMIT")},
            {8, four_cc("UENV")},  {9, four_cc("FMTX")},  {10, four_cc("FONT")}, {11, four_cc("FVEC")},
            {12, four_cc("GMGR")}, {13, four_cc("IMTX")}, {14, four_cc("MODL")}, {15, four_cc("SPRT")},
            {16, four_cc("STRG")}, {17, four_cc("TERR")}, {18, four_cc("TEXT")}, {19, four_cc("JANM")},
            {20, four_cc("ISCT")}, {21, four_cc("MATH")}, {23, four_cc("GEOM")}, {24, four_cc("DGEO")},
            {25, four_cc("TSEQ")}, {26, four_cc("FXFX")}, {27, four_cc("STAT")}, {28, four_cc("TANM")},
            {29, four_cc("SORT")}, {30, four_cc("LGHT")}, {31, four_cc("udyn")}, {32, four_cc("UDBG")},
            {33, four_cc("QUAT")}, {34, four_cc("QERY")}, {36, four_cc("grph")}, {37, four_cc("isct")},
            {38, four_cc("UPFX")}, {39, four_cc("ggui")}, {40, four_cc("sndm")}, {41, four_cc("camm")},
            {42, four_cc("misc")}, {43, four_cc("scen")}, {44, four_cc("scrn")}, {45, four_cc("lght")},
            {46, four_cc("rply")}, {51, four_cc("smak")}, {52, four_cc("piec")}, {56, four_cc("envm")},
            {57, four_cc("ripl")}, {58, four_cc("spla")}, {59, four_cc("caud")}, {60, four_cc("esnd")},
            {62, four_cc("expl")}, {68, four_cc("rumb")}};
}

// Adds nine modules that taken_tags does not name. The result is a set, which sorts the tags and
// loses the order of taking, so an order check has to start from taken_tags.
inline std::set<uint32_t> spied_tags() {
    std::vector<uint32_t> tags = taken_tags();
    for (const uint32_t tag : {four_cc("slct"), four_cc("race"), four_cc("demo"), four_cc("intr"), four_cc("frol"),
                               four_cc("volt"), four_cc("flag"), four_cc("rain"), four_cc("skid")}) {
        tags.push_back(tag);
    }
    return {tags.begin(), tags.end()};
}

class GameFlowWorld : public engine_test::EngineWorld {
protected:
    // What slot 70 of udyn answers once SetUp has run; a test can look for this value wherever the
    // module passes the answer on.
    static constexpr uint32_t dynamics_world = 0x80123450u;

    explicit GameFlowWorld(std::set<uint32_t> spied = spied_tags()) : EngineWorld(std::move(spied)) {
        main_segment_stand_ins_ = {{game::main_segment::qzProfStart_address, flow_prof_start, true},
                                   {game::main_segment::qzProfStop_address, flow_prof_stop, true},
                                   {game::main_segment::qzProfReset_address, flow_prof_reset, true},
                                   {game::main_segment::qzProfAdd_address, flow_prof_add, true},
                                   {game::main_segment::qzSetFrameDivider_address, flow_set_divider, true},
                                   {game::main_segment::qzAssetAcquire_address, flow_asset_acquire, true},
                                   {game::main_segment::qzTimerElapsed_address, flow_timer_elapsed, true},
                                   // No scheduler runs in the world.
                                   {game::main_segment::engine_calls::qzSchedClearClients_address, flow_nothing, true}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        // Clears the log, the dividers and the assets of the test before, and starts the handles
        // at 5 again.
        flow_main_segment() = {};
        spy_behaviours()[{four_cc("udyn"), 70}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, dynamics_world);
        };
        // These words have to stand before load, because the module's entry runs during it. A test
        // that wants another state or number of players writes it between SetUp and load.
        ram.write_u32(gf_globals::current_game_state, static_cast<uint32_t>(gf::race_state));
        ram.write_u32(gf_globals::players, 1);
    }

    /// Loads the game module, which runs its entry (the set-up of the state).
    void load() {
        block_ = acquire(gf::module.tag());
        // A failed assertion leaves load but not the test that called it, so block_ would stay 0
        // there and the image helpers would have no loaded block to work from.
        ASSERT_NE(block_, 0u);
    }
    uint32_t image() const { return image_of(gf::module.tag(), block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    /// A word of the module file's image as assembled (the image carries the file packed).
    static uint32_t file_word(uint32_t offset) {
        // Built on the first call and kept for later ones. If no embedded object carries the game
        // module's tag the vector is empty, and the at() calls below throw std::out_of_range.
        static const std::vector<uint8_t> bytes = [] {
            for (const synthetic_rom::EmbeddedObject& object : synthetic_rom::test_module_objects()) {
                if (synthetic_rom::stand_in_tag(object.bytes) == gf::module.tag()) {
                    synthetic_rom::ModuleFileOptions options;
                    options.name_tag = gf::module.tag();
                    options.entry_symbol = "module_entry";
                    options.export_size = 32;
                    return synthetic_rom::build_module_file(object.bytes, options).bytes;
                }
            }
            return std::vector<uint8_t>{};
        }();
        constexpr size_t code_data = 64; // the 'CODE' chunk's data holds the image from its start
        const size_t at = code_data + offset;
        // Joins four bytes with the highest first. Offset 0x10 reads bytes 80 to 83 of the file,
        // and 12 34 56 78 there gives 0x12345678.
        return (uint32_t{bytes.at(at)} << 24) | (uint32_t{bytes.at(at + 1)} << 16) | (uint32_t{bytes.at(at + 2)} << 8) |
               uint32_t{bytes.at(at + 3)};
    }
    game::kit::CallResult game_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    // Calls by offset into the image instead of through a slot, which also reaches routines that
    // have no slot. It needs the loaded image, as the address is counted from its start.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, image() + offset, words);
    }
    /// The spied module a slot word holds now.
    uint32_t slot_word(uint32_t index) { return ram.read_u32(gf_words::slot_word(index)); }

    /// The tag and slot of each spy call, for order checks.
    static std::vector<std::pair<uint32_t, uint32_t>> tags_and_slots(const std::vector<SpyCall>& calls) {
        // Keeps the order of the calls and drops their arguments, so two calls of one slot with
        // different words look alike here.
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SpyCall& c : calls) {
            out.emplace_back(c.tag, c.slot);
        }
        return out;
    }

    uint32_t block_ = 0;
};

} // namespace race_test
