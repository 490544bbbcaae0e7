// The arena modules: each arena's export table and what sets it apart (the shutdown that
// gives the battle modules back, mp06's environment object), the battle modules loaded in
// order and published before the next is loaded, the layout loaded once the battle module
// is there (and not at all in game state 10), tdta held for the entry only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/battle/arenas/arena_module.h"
#include "game/battle/battle.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/tracks/volume_tests.h"
#include "game/world/environment_zones.h"

namespace arena_modules_test {
namespace {

using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::spy_loads;
using test::spies::entry_behaviours;
namespace batl = game::battle::battle;
namespace batl_words = game::battle::battle::slot_words;
namespace track_words = game::tracks::track_module::module_words;
namespace tdta_slot = game::tracks::track_data::slot;
namespace volt_slot = game::tracks::volume_tests::slot;
namespace envm_slot = game::world::environment_zones::slot;

// The tag of batl is spelled batl_tag because batl already names the namespace alias above.
const uint32_t lttr = four_cc("lttr"), pwup = four_cc("pwup"), wpon = four_cc("wpon"), batl_tag = four_cc("batl"),
               tdta = four_cc("tdta"), volt = four_cc("volt"), envm = four_cc("envm");

/// The four battle modules with their words, in the order an arena loads them.
const std::vector<std::pair<uint32_t, uint32_t>> battle_modules = {{lttr, batl_words::letter_markers},
                                                                   {pwup, batl_words::power_up_markers},
                                                                   {wpon, batl_words::weapon_objects},
                                                                   {batl_tag, batl_words::battle}};

/// One arena of the family and what sets it apart.
struct Arena {
    // Four characters and the closing zero, so the tag can go to four_cc and std::string as a C
    // string.
    char tag[5];
    uint32_t shutdown, track_hook; // their offsets in the image
    bool gives_back;               // the shutdown releases lttr, pwup and wpon
    bool environment_object;
};

// In the rows that give modules back the hook lies 0x50 bytes after the shutdown (0x124 - 0xD4).
// In the others it follows after 8 bytes (0xDC - 0xD4, and 0x124 - 0x11C for mp06), as their
// shutdown releases nothing.
const Arena arenas[] = {
    {"mp01", 0xD4, 0x124, true, false}, {"mp02", 0xD4, 0x124, true, false}, {"mp03", 0xD4, 0x124, true, false},
    {"mp04", 0xD4, 0x124, true, false}, {"mp05", 0xD4, 0xDC, false, false}, {"mp06", 0x11C, 0x124, false, true},
    {"mp07", 0xD4, 0xDC, false, false}, {"mp08", 0xD4, 0xDC, false, false}, {"mp09", 0xD4, 0xDC, false, false},
};

// The seven tags handed to the base are the modules whose loads and calls the tests read back. The
// arena tags are not among them, since the arenas' own entry and shutdown are what is being
// tested.
class ArenaWorld : public engine_test::EngineWorld {
protected:
    ArenaWorld() : EngineWorld({lttr, pwup, wpon, batl_tag, tdta, volt, envm}) {}

    // The base goes first, because the lines after it already use emulated RAM and load a module.
    // The spies are cleared last, so that loading envm here does not show up in the load list a
    // test compares.
    void SetUp() override {
        EngineWorld::SetUp();
        // An arena does not load envm itself (it is absent from the expected loads), so its block
        // has to be published before mp06 can add a volume to it.
        ram.write_u32(track_words::environment_zones, acquire(envm));
        ram.write_u32(batl::globals::current_game_state, static_cast<uint32_t>(batl::battle_game_state));
        spy_calls().clear();
        spy_loads().clear();
    }

    // Also used on modules that were given back, for which it has to yield 0.
    uint32_t references(uint32_t tag) { return ref_count(static_cast<uint32_t>(find_id(tag))); }
};

// Tests on this fixture run once per row of `arenas`. Those on ArenaWorld run once.
class EveryArena : public ArenaWorld, public ::testing::WithParamInterface<Arena> {};

// Follows one arena through its life: acquire runs the entry, slot 1 is called as the track hook,
// and release drops the only reference and so runs the shutdown.
TEST_P(EveryArena, PublishesTheBattleModulesAndHoldsTdtaForTheEntryOnly) {
    const Arena& arena = GetParam();
    const uint32_t tag = four_cc(arena.tag);
    const uint32_t block = acquire(tag);
    ASSERT_NE(block, 0u);
    const uint32_t image = image_of(tag, block);
    // Exports are stored as absolute addresses, the shutdown in word 0 and the track hook in word
    // 1. For mp01 they are image + 0xD4 and image + 0x124.
    EXPECT_EQ(word(block), image + arena.shutdown);
    EXPECT_EQ(word(block + 4), image + arena.track_hook);

    // The comparison is exact, so order and repeats count. mp06 loads volt after tdta, yet still
    // before it asks tdta for the layout.
    std::vector<uint32_t> loads = {lttr, pwup, wpon, batl_tag, tdta};
    if (arena.environment_object) {
        loads.push_back(volt);
    }
    EXPECT_EQ(spy_loads(), loads);
    for (const auto& [module, slot_word] : battle_modules) {
        // Checked apart from the next line because get() gives 0 for a module that is not loaded,
        // and two zeros would compare equal.
        EXPECT_NE(word(slot_word), 0u) << module;
        EXPECT_EQ(word(slot_word), get(module)) << module;
        EXPECT_EQ(references(module), 1u) << module;
    }
    EXPECT_EQ(calls_to(tdta, tdta_slot::load_placement_file).size(), 1u);
    // Slot 0 is the shutdown here as in the arenas, so one call to it means one unload.
    EXPECT_EQ(calls_to(tdta, 0).size(), 1u) << "tdta was unloaded";
    EXPECT_EQ(get(tdta), 0u);
    EXPECT_EQ(word(track_words::track_data), 0u);
    EXPECT_EQ(calls_to(envm, envm_slot::add_volume_kind).size(), arena.environment_object ? 1u : 0u);

    spy_calls().clear();
    call_slot(block, 1);
    EXPECT_TRUE(spy_calls().empty()) << "the track hook does nothing";

    release(tag);
    for (const auto& [module, slot_word] : battle_modules) {
        // The battle module is left out even for mp01 to mp04: no arena's shutdown releases it.
        const bool given_back = arena.gives_back && module != batl_tag;
        EXPECT_EQ(word(slot_word), given_back ? 0u : get(module)) << module;
        EXPECT_EQ(references(module), given_back ? 0u : 1u) << module;
    }
    // The loop would also accept a zero word beside an unloaded module. This rules that out for
    // batl.
    EXPECT_NE(word(batl_words::battle), 0u) << "the battle module keeps its word";
}

// State 10 skips only the placement file. The battle modules are still published, and tdta is
// still loaded and released.
TEST_P(EveryArena, LoadsNoLayoutInState10) {
    // Replaces the battle state from SetUp, and has to come before acquire because the entry reads
    // it.
    ram.write_u32(batl::globals::current_game_state,
                  static_cast<uint32_t>(game::battle::arena_module::no_layout_state));
    ASSERT_NE(acquire(four_cc(GetParam().tag)), 0u);
    EXPECT_TRUE(calls_to(tdta, tdta_slot::load_placement_file).empty());
    for (const auto& [module, slot_word] : battle_modules) {
        EXPECT_NE(word(slot_word), 0u) << module;
    }
    EXPECT_EQ(calls_to(tdta, 0).size(), 1u) << "tdta was loaded and given back";
    EXPECT_EQ(word(track_words::track_data), 0u);
}

// Names each run by its arena, as in Arenas/EveryArena.LoadsNoLayoutInState10/mp06, instead of by
// a row number.
INSTANTIATE_TEST_SUITE_P(Arenas, EveryArena, ::testing::ValuesIn(arenas),
                         [](const ::testing::TestParamInfo<Arena>& info) { return std::string(info.param.tag); });

TEST_F(ArenaWorld, EachModuleIsPublishedBeforeTheNextLoadsAndTheLayoutFindsThemAll) {
    // What each entry, and the layout's load, sees of the words.
    std::vector<std::vector<bool>> seen;
    // One snapshot is five flags: the four battle words in load order, then the track data word.
    const auto look = [this, &seen] {
        std::vector<bool> set;
        for (const auto& [module, slot_word] : battle_modules) {
            set.push_back(word(slot_word) != 0);
        }
        set.push_back(word(track_words::track_data) != 0);
        seen.push_back(set);
    };
    // The hook runs inside the module's entry, before the arena can store the returned block, so a
    // module's own word is still 0 in its snapshot.
    for (const uint32_t tag : {lttr, pwup, wpon, batl_tag}) {
        entry_behaviours()[tag] = [&look](uint8_t*, trelic_context*, const game::kit::GuestModule&) { look(); };
    }
    spy_behaviours()[{tdta, tdta_slot::load_placement_file}] = [&look](uint8_t*, trelic_context*) { look(); };
    ASSERT_NE(acquire(four_cc("mp01")), 0u);
    // Row n has n battle words set. The fifth row comes from the layout's load, when all four and
    // the track data word are there.
    const std::vector<std::vector<bool>> expected = {{false, false, false, false, false},
                                                     {true, false, false, false, false},
                                                     {true, true, false, false, false},
                                                     {true, true, true, false, false},
                                                     {true, true, true, true, true}};
    EXPECT_EQ(seen, expected);
}

TEST_F(ArenaWorld, Mp06AddsOneEnvironmentObjectPerLoadBeforeTheLayout) {
    // Any recognisable value will do: add_volume returns it, and it must come back as the first
    // argument of add_volume_kind.
    constexpr uint32_t instance = 0x80345670u;
    spy_behaviours()[{volt, volt_slot::add_volume}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, instance);
    };
    const uint32_t mp06 = four_cc("mp06");
    // The release at the end of each round makes the second acquire run the entry again, so "one
    // per load" is checked on a repeated load too.
    for (int load = 0; load < 2; ++load) {
        spy_calls().clear();
        ASSERT_NE(acquire(mp06), 0u);
        EXPECT_NE(word(track_words::volume_tests), 0u);
        EXPECT_EQ(word(track_words::volume_tests), get(volt));
        const auto created = calls_to(volt, volt_slot::add_volume);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].word(0), 39u) << "'QZVL' 39";
        const auto added = calls_to(envm, envm_slot::add_volume_kind);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].word(0), instance);
        EXPECT_EQ(added[0].word(1), 1u);
        // The object is there before the layout is read.
        std::vector<uint32_t> order;
        // Keeps only the two calls whose order matters, so other envm or tdta calls do not disturb
        // the comparison.
        for (const auto& call : spy_calls()) {
            if ((call.tag == envm && call.slot == envm_slot::add_volume_kind) ||
                (call.tag == tdta && call.slot == tdta_slot::load_placement_file)) {
                order.push_back(call.tag);
            }
        }
        EXPECT_EQ(order, (std::vector<uint32_t>{envm, tdta}));
        release(mp06);
    }
    // Each of the two loads took a reference to volt and neither release gave one back.
    EXPECT_EQ(references(volt), 2u) << "the empty shutdown keeps volt";
}

} // namespace
} // namespace arena_modules_test
