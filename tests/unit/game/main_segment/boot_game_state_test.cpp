// The engine's main routine and game states against doubles of every routine and
// module they call: the globals it starts from, the order of a state change (leave,
// full release of the audio modules, settle, engine rebuild, fresh game module), the
// loop's state changes between passes, and the halt screen without a controller.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "boot_test_doubles.h"
#include "emulated_ram.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/game_globals.h"
#include "trelic/exit_flag.h"

namespace boot_game_state_test {
namespace {

namespace ms = game::main_segment;
namespace calls = game::main_segment::engine_calls;
using boot_test::return_word;

// Guest address of the globals record. The tests name its fields by byte offset from here, so
// `globals + 0x0A4` is the current state and `globals + 0x008` the requested one.
constexpr uint32_t globals = ms::game_globals::record;

// Module handles (export tables) and where their slot doubles stand.
constexpr uint32_t controller_handle = 0x80400000u, controller_functions = 0x80500000u;
constexpr uint32_t graphics_handle = 0x80400100u, graphics_functions = 0x80501000u;
constexpr uint32_t font_handle = 0x80400200u, font_functions = 0x80502000u;
// The game module is loaded afresh at every state change; its loads alternate between two places.
constexpr uint32_t game_handles[2] = {0x80400300u, 0x80400400u};
// Runs parallel to `game_handles`: one index picks a load's handle, its slot doubles and its log
// name, gameA or gameB. The log therefore shows which load a call went to.
constexpr uint32_t game_functions[2] = {0x80503000u, 0x80504000u};

// The modules a state change releases fully, with the ids the module directory double gives them.
struct AudioModule {
    // The tag as the doubles print it, quotes included, because expected log lines are built from
    // this text; `tag` is the word the guest code passes.
    const char* logged;
    uint32_t tag;
    int32_t id;
};
// The order matters: `leave_steps` walks this array to build the expected log, so the engine has
// to release the modules in this sequence.
constexpr AudioModule audio_modules[] = {
    {"'MIDI'", ms::four_cc("MIDI"), 11},
    {"'EMIT'", ms::four_cc("EMIT"), 12},
    {"'AMGR'", ms::four_cc("AMGR"), 13},
};

// Gives -1 for a tag outside the table, which the module directory double hands on to the guest as
// 0xFFFFFFFF.
int32_t module_id(uint32_t tag) {
    for (const AudioModule& module : audio_modules) {
        if (module.tag == tag) {
            return module.id;
        }
    }
    return -1;
}

const std::vector<std::string> first_engine_init = {"qzMemStartup()",  "qzSchedInit()",     "qzClockInit()",
                                                    "qzProfReset()",   "qzAssetDirInit()", "qzModuleDirInit()"};
// Once the first initialisation is done, the heap is reset instead of started and the scheduler
// only drops its clients. The clock is left alone, and the profiler reset moves to the end.
const std::vector<std::string> later_engine_init = {"qzSchedClearClients()", "qzMemReset(0)", "qzAssetDirInit()",
                                                    "qzModuleDirInit()", "qzProfReset()"};

// Joins two call sequences. It has to stay in a namespace enclosing the tests, since
// argument-dependent lookup for two vectors of strings does not search this one. Taking `a` by
// value leaves the named sequences unchanged for reuse.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fixture that places a logging double at the address of each engine routine and module slot the
// tests reach, then compares the whole call log. The doubles draw their answers from the fields at
// the end, so a test scripts a run by filling those fields before it calls the engine.
class GameState : public ::testing::Test {
protected:
    void SetUp() override {
        doubles.place(calls::qzMemStartup_address, "qzMemStartup", 0);
        doubles.place(calls::qzMemReset_address, "qzMemReset", 1);
        doubles.place(calls::qzSchedInit_address, "qzSchedInit", 0);
        doubles.place(calls::qzSchedClearClients_address, "qzSchedClearClients", 0);
        doubles.place(calls::qzClockInit_address, "qzClockInit", 0);
        doubles.place(calls::qzProfReset_address, "qzProfReset", 0);
        doubles.place(calls::qzAssetDirInit_address, "qzAssetDirInit", 0);
        doubles.place(calls::qzModuleDirInit_address, "qzModuleDirInit", 0);
        doubles.place(calls::qzAssetAcquire_address, "qzAssetAcquire", 2);
        // Hands out the scripted readings in order, then repeats the last one. A test that scripts
        // none reads a constant 0.0, which is never above the start plus the 0.25 margin, so
        // settling ends at once.
        doubles.place(calls::qzTimerElapsed_address, "qzTimerElapsed", 1, [this](uint8_t*, trelic_context* ctx) {
            if (!timer_readings.empty()) {
                last_reading = timer_readings.front();
                timer_readings.pop_front();
            }
            ctx->f0.d = last_reading;
        });
        doubles.place(calls::qzModuleFindId_address, "qzModuleFindId", 1, [](uint8_t* rdram, trelic_context* ctx) {
            return_word(ctx, static_cast<uint32_t>(module_id(game::kit::Arguments(rdram, ctx).word(0))));
        });
        // The count is looked up by module id, the second argument. An id no test has listed gets
        // a fresh entry of 0, so by default nothing is held and no release is expected.
        doubles.place(calls::qzAssetGetRefCount_address, "qzAssetGetRefCount", 2, [this](uint8_t* rdram, trelic_context* ctx) {
            return_word(ctx, references[static_cast<int32_t>(game::kit::Arguments(rdram, ctx).word(1))]);
        });
        // Release is given the tag while the counts are kept by id, hence the lookup. The guard
        // keeps an unsigned count of 0 from wrapping to a huge value.
        doubles.place(calls::qzModuleRelease_address, "qzModuleRelease", 1, [this](uint8_t* rdram, trelic_context* ctx) {
            const int32_t id = module_id(game::kit::Arguments(rdram, ctx).word(0));
            if (references[id] > 0) {
                references[id] -= 1;
            }
        });
        // Loading the game module runs its entry, which fills the module slots.
        doubles.place(calls::qzModuleAcquire_address, "qzModuleAcquire", 1, [this](uint8_t*, trelic_context* ctx) {
            install_modules();
            // Post-increment makes the first load gameA, the second gameB and the third gameA
            // again (2 % 2 = 0).
            return_word(ctx, game_handles[game_loads++ % 2]);
        });

        // Each pair is a slot number and how many arguments the log prints for it: {2, 1} appears
        // as `CONT.2(0)`, {27, 0} as `CONT.27()`.
        doubles.place_module(ram, controller_handle, controller_functions, "CONT", {{1, 0}, {2, 1}, {27, 0}});
        doubles.place_module(ram, graphics_handle, graphics_functions, "GMGR",
                             {{1, 0}, {8, 0}, {14, 1}, {20, 3}, {22, 4}, {29, 0}});
        doubles.place_module(ram, font_handle, font_functions, "FONT", {{1, 1}, {3, 4}, {6, 1}, {9, 3}, {10, 0}});
        // Both loads export the same slots: 1 updates the game, 2 enters a state and 3 leaves one,
        // the last two taking the state number.
        doubles.place_module(ram, game_handles[0], game_functions[0], "gameA", {{1, 0}, {2, 1}, {3, 1}});
        doubles.place_module(ram, game_handles[1], game_functions[1], "gameB", {{1, 0}, {2, 1}, {3, 1}});

        // A controller is present; the loop runs as long as the reads say so.
        doubles.answer(controller_slot(2), [](uint8_t*, trelic_context* ctx) { return_word(ctx, 1); });
        // An empty queue answers 0, so a test that scripts no reads gets through start-up and
        // leaves the loop at its first check. The reads {1, 1, 1, 0} give three passes.
        doubles.answer(controller_slot(1), [this](uint8_t*, trelic_context* ctx) {
            uint32_t go_on = 0;
            if (!controller_reads.empty()) {
                go_on = controller_reads.front();
                controller_reads.pop_front();
            }
            return_word(ctx, go_on);
        });
        ram.write_u32(ms::qzFirstInit, 1);
        // Must be positive for the two timer reads in `leave_steps` to hold: with equal readings
        // the second is not above the start plus 0.25.
        ram.write_f32(ms::game_state::settle_margin, 0.25f);
    }

    // Slots stand 0x10 bytes apart in a function table, so slot 2 of the controller is at
    // 0x80500020.
    static uint32_t controller_slot(uint32_t slot) { return controller_functions + 0x10 * slot; }
    static uint32_t graphics_slot(uint32_t slot) { return graphics_functions + 0x10 * slot; }
    static uint32_t font_slot(uint32_t slot) { return font_functions + 0x10 * slot; }
    static uint32_t game_slot(int load, uint32_t slot) { return game_functions[load] + 0x10 * slot; }

    void install_modules() {
        ram.write_u32(ms::module_slots::controller, controller_handle);
        ram.write_u32(ms::module_slots::graphics_manager, graphics_handle);
        ram.write_u32(ms::module_slots::font, font_handle);
    }

    /// The engine as it is while a state runs: modules loaded, first initialisation done.
    void enter_running_state(int32_t state, int load) {
        install_modules();
        ram.write_u32(ms::qzFirstInit, 0);
        ram.write_u32(ms::qzGameModule, game_handles[load]);
        ram.write_u32(globals + 0x0A4, static_cast<uint32_t>(state));
        // Makes the next acquire return the other load: after running on load 0, the coming state
        // change gets gameB.
        game_loads = load + 1;
    }

    void request_state(int32_t state) { ram.write_u32(globals + 0x008, static_cast<uint32_t>(state)); }
    int32_t global_s32(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(globals + offset)); }

    /// The calls that close `state` of the game module load `module` before a change.
    std::vector<std::string> leave_steps(int32_t state, const std::string& module) {
        // The graphics manager is called before anything is closed, which is why a test can use
        // this slot to look at memory as it was before the change.
        std::vector<std::string> steps = {"GMGR.29()"};
        if (state != -1) {
            steps.push_back(module + ".3(" + std::to_string(state) + ")");
        }
        // From here `module` is the table entry and hides the string parameter of the same name,
        // so the game module's step has to be built above the loop.
        for (const AudioModule& module : audio_modules) {
            steps.push_back(std::string("qzModuleFindId(") + module.logged + ")");
            steps.push_back("qzAssetGetRefCount('QZMO'," + std::to_string(module.id) + ")");
            // Reads the counts as they stand now. The release double lowers them during the run,
            // so the expected steps must be built before the engine is called.
            for (uint32_t i = 0; i < references[module.id]; ++i) {
                steps.push_back(std::string("qzModuleRelease(") + module.logged + ")");
            }
        }
        // Two reads are the shortest settle: one for the start and one that is already within the
        // margin. Tests that script a longer wait count the reads themselves.
        return steps + std::vector<std::string>{"CONT.27()", "qzSchedClearClients()", "qzTimerElapsed(106)",
                                                "qzTimerElapsed(106)"};
    }

    std::vector<std::string> enter_steps(int32_t state, const std::string& module) {
        return {"qzModuleAcquire('game')", module + ".2(" + std::to_string(state) + ")"};
    }

    // Compares complete logs as one text, so an extra, missing or reordered call fails the test
    // and the message shows both sequences.
    void expect_log(const std::vector<std::string>& expected) {
        EXPECT_EQ(boot_test::join(boot_test::call_log()), boot_test::join(expected));
    }

    test::EmulatedRam ram;
    boot_test::GuestDoubles doubles;
    std::map<int32_t, uint32_t> references;
    std::deque<double> timer_readings;
    double last_reading = 0.0;
    std::deque<uint32_t> controller_reads;
    int game_loads = 0;
};

// ---- Engine initialisation and the state change -----------------------------------

TEST_F(GameState, EngineInitStartsEverythingOnceThenRebuildsFromAnEmptyHeap) {
    ram.write_u32(ms::qzFirstInit, 0x00010000u); // any non-zero word counts
    test::call(ram.rdram(), qzEngineInit, {});
    expect_log(first_engine_init);
    EXPECT_EQ(ram.read_u32(ms::qzFirstInit), 0u);

    // The log keeps growing across calls, so it is emptied to leave only the second
    // initialisation. The first call has already zeroed `qzFirstInit`, which is what selects the
    // later sequence.
    boot_test::call_log().clear();
    test::call(ram.rdram(), qzEngineInit, {});
    expect_log(later_engine_init);
}

TEST_F(GameState, FirstStateChangeSkipsTheLeaveStepsAndClearsThePerStateSlots) {
    // Slots the change clears, and neighbours it must leave alone.
    for (uint32_t slot : ms::module_slots::per_state) {
        // The 0xDEAD upper half makes every mark non-zero, and the lower half of the address tells
        // the slots apart, so a slot that was not cleared can be recognised by its value.
        ram.write_u32(slot, 0xDEAD0000u | (slot & 0xFFFF));
    }
    const uint32_t neighbours[] = {0x80025C90u, 0x80025CA0u, 0x80025CA4u, 0x80025CA8u,
                                   0x80025CB8u, 0x80025CC8u, 0x80025CD0u, 0x80025CECu};
    for (uint32_t word : neighbours) {
        ram.write_u32(word, 0x5A5A0000u | (word & 0xFFFF));
    }
    ram.write_u32(globals + 0x0A4, 0xFFFFFFFFu);
    // A request already pending must not win: the change goes to the argument, 14, and wipes the 5
    // to -1.
    request_state(5);

    test::call(ram.rdram(), qzSetGameState, {14});

    expect_log(first_engine_init + enter_steps(14, "gameA"));
    EXPECT_EQ(global_s32(0x0A4), 14);
    EXPECT_EQ(global_s32(0x008), -1);
    EXPECT_EQ(ram.read_u32(ms::qzGameModule), game_handles[0]);
    for (uint32_t slot : ms::module_slots::per_state) {
        EXPECT_EQ(ram.read_u32(slot), 0u) << std::hex << slot;
    }
    for (uint32_t word : neighbours) {
        EXPECT_EQ(ram.read_u32(word), 0x5A5A0000u | (word & 0xFFFF)) << std::hex << word;
    }
}

TEST_F(GameState, LaterChangeLeavesTheStateAndReleasesTheAudioModulesAsOftenAsTheyAreHeld) {
    enter_running_state(7, 0);
    references = {{11, 3}, {12, 0}, {13, 1}}; // MIDI held three times, EMIT not at all, AMGR once
    timer_readings = {10.0, 10.0};
    // Built before the call, while MIDI still counts 3 and AMGR 1. EMIT, at 0, is still looked up
    // and counted but gets no release.
    const std::vector<std::string> leave = leave_steps(7, "gameA");

    test::call(ram.rdram(), qzSetGameState, {9});

    expect_log(leave + later_engine_init + enter_steps(9, "gameB"));
    EXPECT_EQ(references[11], 0u);
    EXPECT_EQ(references[13], 0u);
    EXPECT_EQ(global_s32(0x0A4), 9);
    EXPECT_EQ(ram.read_u32(ms::qzGameModule), game_handles[1]);
}

TEST_F(GameState, SettleRereadsTimer106WhileItIsAboveTheSingleRoundedStartPlusTheMargin) {
    const struct {
        float margin;
        std::deque<double> readings;
        int expected_reads;
    } cases[] = {
        {0.25f, {10.0, 10.1}, 2},            // a positive margin never enters the loop
        {-0.25f, {10.0, 10.3, 9.9, 9.6}, 4}, // read again until at or below 9.75
        {0.0f, {0.7, 0.7, 0.6}, 3},          // 0.7 rounds down in single precision: 0.7 is above it
        {0.0f, {0.3, 0.3}, 2},               // 0.3 rounds up: not above it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.margin);
        // The margin 0.0 occurs twice, so the first reading is traced as well to tell those cases
        // apart.
        SCOPED_TRACE(c.readings.front());
        // No state is current: the game module is not asked to leave one.
        enter_running_state(-1, 0);
        ram.write_f32(ms::game_state::settle_margin, c.margin);
        timer_readings = c.readings;
        boot_test::call_log().clear();

        test::call(ram.rdram(), qzSetGameState, {3});

        const auto& log = boot_test::call_log();
        // The count includes the read that sets the start. With 10.0 and a margin of -0.25, the
        // readings 10.3 and 9.9 are above 9.75 and 9.6 ends the wait: four reads.
        EXPECT_EQ(std::count(log.begin(), log.end(), "qzTimerElapsed(106)"), c.expected_reads);
        EXPECT_EQ(std::count(log.begin(), log.end(), "gameA.3(-1)"), 0);
        EXPECT_EQ(log.back(), "gameB.2(3)");
    }
}

// ---- The main routine -------------------------------------------------------------

TEST_F(GameState, MainInitialisesEveryTabledGlobalAndNothingElse) {
    // Sixteen bytes beyond the initialised part are checked too, so a write running past its end
    // shows up.
    constexpr uint32_t checked = ms::game_globals::initialised_bytes + 16;
    constexpr uint8_t untouched = 0xA5;
    ram.fill(globals, checked, untouched);
    ram.write_u32(ms::game_state::first_float_source, 0xC2F6E979u); // -123.456f
    ram.write_u32(ms::game_state::second_float_source, 0x3F9DF3B6u); // 1.234f
    // A graphics manager left loaded lets the record be seen as the main routine
    // hands it to the first state change.
    install_modules();
    std::vector<uint8_t> seen;
    // Taken at the first step of leaving, before the state change has written the current and
    // requested state into the record.
    doubles.answer(graphics_slot(29), [&](uint8_t*, trelic_context*) { seen = ram.read_bytes(globals, checked); });

    test::call(ram.rdram(), qzMain, {});

    std::vector<uint8_t> expected(checked, untouched);
    // Stores the value big-endian, as the guest sees it: 0x3639 in two bytes becomes 0x36, 0x39.
    // Offsets not covered by a `put` keep the fill byte and so must not be written by the main
    // routine.
    const auto put = [&](uint32_t offset, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            expected[offset + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
        }
    };
    const auto words = [&](uint32_t offset, std::initializer_list<uint32_t> values) {
        for (uint32_t value : values) {
            put(offset, value, 4);
            offset += 4;
        }
    };
    // The list stops short of +0x008: the main routine leaves the requested state alone, and only
    // the state change sets it to -1.
    words(0x000, {0, 500});
    words(0x00C, {0, 0, 0, 8, 8, 8, 1, 7});
    words(0x030, {0x43960000u}); // 300.0f
    words(0x044, {5, 3, 0, 0});
    words(0x058, {0, 0, 1, 1, 1});
    words(0x07C, {0, 0x3F9DF3B6u});
    put(0x084, 1, 2);
    put(0x086, 0, 2);
    words(0x094, {0});
    put(0x09C, 0, 2);
    // The second word, at +0x0A4, is -1 for no current state, so the first change asks no game
    // module to leave one.
    words(0x0A0, {0, 0xFFFFFFFFu, 1, 0, 0});
    words(0x0B8, {0, 1, 1, 1, 0, 1});
    // Four six-byte entries: a halfword cycling 1, 2, 3, 1, a halfword index and a byte of 1. The
    // sixth byte is padding that must stay untouched.
    for (uint32_t i = 0; i < 4; ++i) {
        put(0x138 + 6 * i, i % 3 + 1, 2);
        put(0x138 + 6 * i + 2, i, 2);
        put(0x138 + 6 * i + 4, 1, 1);
    }
    // Each name is fifteen spaces and a terminating zero.
    for (uint32_t name : {0x150u, 0x6EB0u}) {
        words(name, {0x20202020u, 0x20202020u, 0x20202020u, 0x20202000u});
    }
    put(0x160, 0, 1);
    words(0x170, {0, 0});
    words(0x178, {0x00010101u, 0x01010000u, 0, 3});
    words(0x18C, {1});
    words(0x6E9C, {0});
    put(0x6EAA, 0, 1);
    words(0x6EAC, {0});
    words(0x6EC0, {0, 0, 0, 0});
    words(0x6F74, {1, 25, 50, 75, 100});
    words(0x6FA0, {0xC2F6E979u});
    words(0x6FB0, {ms::game_state::first_data_pointer, ms::game_state::second_data_pointer});
    put(0x6FB8, 0x3639, 2);
    words(0x6FBC, {0x4E4E5345u});
    words(0x7050, {0, 0, 0, 0});
    put(0x7060, 1, 1);
    words(0x7064, std::initializer_list<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    // Has to be an ASSERT: if the graphics double never ran, `seen` is empty and the loop below
    // would read outside it.
    ASSERT_EQ(seen.size(), expected.size()) << "the state change did not run";
    for (uint32_t offset = 0; offset < checked; ++offset) {
        EXPECT_EQ(seen[offset], expected[offset]) << "at +0x" << std::hex << offset;
    }
    // No state was current yet: nothing was left.
    EXPECT_EQ(std::count(boot_test::call_log().begin(), boot_test::call_log().end(), "gameA.3(-1)"), 0);
}

TEST_F(GameState, TheFirstStateIsFollowedByTheGammaSwitchAndClearsBeforeTheLoop) {
    // The first state's entry sets the gamma switch and leaves words the engine clears.
    doubles.answer(game_slot(0, 2), [this](uint8_t*, trelic_context*) {
        ram.write_u32(globals + 0x058, 1);
        // The main routine zeroed these words before the first state, so dirtying them here proves
        // that it clears them a second time afterwards.
        ram.fill(globals + 0x7064, 0x40, 0x77);
        for (uint32_t offset : {0x0B8u, 0x0BCu, 0x18Cu}) {
            ram.write_u32(globals + offset, 0x77777777u);
        }
    });

    test::call(ram.rdram(), qzMain, {});

    // `GMGR.14(1)` carries the value written by the state's entry, so the switch is read after the
    // change. The single `CONT.1()` answers 0, and no game update follows.
    expect_log(first_engine_init + enter_steps(14, "gameA") +
               std::vector<std::string>{"CONT.2(0)", "GMGR.14(1)", "CONT.1()"});
    for (uint32_t offset = 0x7064; offset < 0x70A4; offset += 4) {
        EXPECT_EQ(ram.read_u32(globals + offset), 0u) << std::hex << offset;
    }
    for (uint32_t offset : {0x0B8u, 0x0BCu, 0x18Cu}) {
        EXPECT_EQ(ram.read_u32(globals + offset), 0u) << std::hex << offset;
    }
    EXPECT_EQ(global_s32(0x0A4), 14);
    EXPECT_EQ(global_s32(0x008), -1);
}

TEST_F(GameState, ARequestedStateTakesEffectAfterThePassAndTheLoopEndsWhenTheControllerSaysStop) {
    controller_reads = {1, 1, 1, 0};
    // Only the first load's update is scripted. After the change gameB updates instead, so state 9
    // is requested once.
    doubles.answer(game_slot(0, 1), [this](uint8_t*, trelic_context*) { request_state(9); });
    const std::vector<std::string> start =
        first_engine_init + enter_steps(14, "gameA") + std::vector<std::string>{"CONT.2(0)", "GMGR.14(0)"};
    const std::vector<std::string> change = leave_steps(14, "gameA") + later_engine_init + enter_steps(9, "gameB");

    // Through the main thread's entry, which returns when the main routine does.
    test::call(ram.rdram(), qzMainThread, {0x80022C98u});

    expect_log(start + std::vector<std::string>{"CONT.1()", "gameA.1()"} + change +
               std::vector<std::string>{"CONT.1()", "gameB.1()", "CONT.1()", "gameB.1()", "CONT.1()"});
    EXPECT_EQ(global_s32(0x0A4), 9);
    EXPECT_EQ(global_s32(0x008), -1);
}

TEST_F(GameState, AFaultDuringState7ReentersItRightAfterThatPassGameUpdate) {
    controller_reads = {1, 1, 1, 0};
    // Pass 1 asks for state 7; in pass 2 a thread faults while state 7 updates.
    doubles.answer(game_slot(0, 1), [this](uint8_t*, trelic_context*) {
        // The third load is gameA again, now running state 7. Without this check its update would
        // request another change.
        if (global_s32(0x0A4) == 14) {
            request_state(7);
        }
    });
    doubles.answer(game_slot(1, 1), [this](uint8_t*, trelic_context*) {
        if (global_s32(0x0A4) == 7 && ram.read_u32(ms::qzFaultThreadId) == 0) {
            ram.write_u32(ms::qzFaultPending, 1);
            ram.write_u32(ms::qzFaultThreadId, 4);
        }
    });

    test::call(ram.rdram(), qzMain, {});

    // Loads alternate, so state 7 is entered on gameB and entered again on gameA, although the
    // state number stays the same.
    const auto into_state_7 = leave_steps(14, "gameA") + later_engine_init + enter_steps(7, "gameB");
    const auto state_7_again = leave_steps(7, "gameB") + later_engine_init + enter_steps(7, "gameA");
    expect_log(first_engine_init + enter_steps(14, "gameA") +
               std::vector<std::string>{"CONT.2(0)", "GMGR.14(0)", "CONT.1()", "gameA.1()"} + into_state_7 +
               std::vector<std::string>{"CONT.1()", "gameB.1()"} + state_7_again +
               std::vector<std::string>{"CONT.1()", "gameA.1()", "CONT.1()"});
    EXPECT_EQ(ram.read_u32(ms::qzFaultPending), 0u);
    EXPECT_EQ(ram.read_u32(ms::qzFaultThreadId), 0u);
    EXPECT_EQ(global_s32(0x0A4), 7);
}

// ---- No controller ----------------------------------------------------------------

/// The halt screen draws until the program quits; the exit flag never goes back, so
/// the scenario runs in a process of its own and reports through its exit status.
class HaltScreen : public GameState {
protected:
    [[noreturn]] void run_without_controller() {
        doubles.answer(controller_slot(2), [](uint8_t*, trelic_context* ctx) { return_word(ctx, 0); });
        // The addresses serve only to tell the lines apart: no text is stored there, and the width
        // double matches on the pointer.
        const uint32_t texts[4] = {0x80123400u, 0x80123480u, 0x80123500u, 0x80123580u};
        const int32_t widths[4] = {100, 37, -37, 0};
        for (int k = 0; k < 4; ++k) {
            ram.write_u32(ms::halt_screen::text_lines + 4 * k, texts[k]);
        }
        doubles.answer(font_slot(6), [&](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
            for (int k = 0; k < 4; ++k) {
                if (texts[k] == text) {
                    return_word(ctx, static_cast<uint32_t>(widths[k]));
                }
            }
        });
        int frames = 0;
        // Slot 8 is the last call of a frame, so asking to quit on its second call leaves exactly
        // two complete frames in the log.
        doubles.answer(graphics_slot(8), [&](uint8_t*, trelic_context*) {
            if (++frames == 2) {
                trelic::request_exit();
            }
        });

        test::call(ram.rdram(), qzMain, {});

        std::vector<std::string> frame = {"FONT.1(5)", "FONT.3(0,100,200,255)", "GMGR.1()", "GMGR.22(0,319,0,239)",
                                          "GMGR.20(0,0,0)"};
        // An even, an odd, a negative odd and a zero width: 37 / 2 = 18 gives 142, and -37 / 2 =
        // -18 gives 178, where rounding down would give 179.
        const int32_t xs[4] = {110, 142, 178, 160}; // 160 - width / 2, halved toward zero
        for (int k = 0; k < 4; ++k) {
            frame.push_back("FONT.6(" + boot_test::describe(texts[k]) + ")");
            // Lines go down by 20 from 150: 150, 130, 110, 90.
            frame.push_back("FONT.9(" + std::to_string(xs[k]) + "," + std::to_string(150 - 20 * k) + "," +
                            boot_test::describe(texts[k]) + ")");
        }
        frame.push_back("FONT.10()");
        frame.push_back("GMGR.8()");
        const std::vector<std::string> expected = first_engine_init + enter_steps(14, "gameA") +
                                                  std::vector<std::string>{"CONT.2(0)", "qzAssetAcquire('QZFT',1)"} +
                                                  frame + frame;
        // Compared by hand because this runs in the child process, where only the exit status
        // reaches the parent. The logs go to stderr to explain a failure.
        const std::string actual = boot_test::join(boot_test::call_log());
        if (actual != boot_test::join(expected)) {
            std::fprintf(stderr, "calls:\n%s\nexpected:\n%s\n", actual.c_str(), boot_test::join(expected).c_str());
            _exit(1);
        }
        _exit(0);
    }
};

TEST_F(HaltScreen, WithoutAControllerItDrawsCentredLinesUntilTheProgramQuits) {
    // This style starts the test program afresh for the child instead of only forking it, so the
    // scenario does not depend on threads the parent may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_without_controller(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace boot_game_state_test
