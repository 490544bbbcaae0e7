/*
 * Covers registering games and looking them up, the indices that mod game ids receive, and the
 * stored application folder. The registry and the mod context are shared by the tests of a process
 * and are not emptied between them, so the tests use ids of their own and compare positions and
 * indices relative to each other. Registering a game touches both, each behind its own mutex, and
 * one test pins down how the two locks may overlap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "rom_import_support.h"
#include "trelic/mods/mod_context.h"

namespace game_registry_test {
using namespace test;

namespace {

// Fills in the fields that most tests need. The display name must not be empty, as register_game
// ends the process in that case.
trelic::GameEntry make_entry(const std::string& game_id, const std::string& display_name) {
    trelic::GameEntry entry;
    entry.game_id = game_id;
    entry.display_name = display_name;
    entry.internal_name = test_internal_name;
    return entry;
}

// Takes the mod-context mutex itself, so a test that already holds it calls find_mod_game_index
// directly instead.
std::optional<size_t> mod_game_index(const std::string& mod_game_id) {
    std::lock_guard lock(trelic::mods::mod_context_mutex());
    return trelic::mods::mod_context().find_mod_game_index(mod_game_id);
}

} // namespace

TEST(GameRegistry, SecondRegistrationOfAnIdKeepsTheFirstEntry) {
    const std::string game_id = unique_game_id("twice");
    trelic::GameEntry first = make_entry(game_id, "First");
    first.rom_hash = 0x1111222233334444ull;
    first.save_type = 2;
    first.launcher_data[0] = 7;
    first.launcher_data[1] = 9;
    first.entrypoint_address = 0xFFFFFFFF80000400ull;
    // Differs from the first in name, hash and internal name, so a field taken over from it would
    // show up below.
    trelic::GameEntry second = make_entry(game_id, "Second");
    second.rom_hash = 0x5555ull;
    second.internal_name = "Other";

    trelic::register_game(first);
    trelic::register_game(second);

    const std::optional<trelic::GameEntry> found = trelic::find_game(game_id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->display_name, "First");
    EXPECT_EQ(found->rom_hash, 0x1111222233334444ull);
    EXPECT_EQ(found->internal_name, test_internal_name);
    EXPECT_EQ(found->save_type, 2);
    EXPECT_EQ(found->launcher_data[0], 7u);
    EXPECT_EQ(found->launcher_data[1], 9u);
    EXPECT_EQ(found->entrypoint_address, 0xFFFFFFFF80000400ull);

    // Counts the entries with this id: a total of 2 would mean the repeated registration was
    // appended to the list.
    size_t listed = 0;
    for (const trelic::GameEntry& game : trelic::registered_games()) {
        listed += game.game_id == game_id ? 1 : 0;
    }
    EXPECT_EQ(listed, 1u);
}

TEST(GameRegistry, ListsGamesInRegistrationOrderAndFindsOnlyRegisteredOnes) {
    const std::string earlier = unique_game_id("order_a");
    const std::string later = unique_game_id("order_b");
    EXPECT_FALSE(trelic::find_game(earlier).has_value());
    trelic::register_game(make_entry(earlier, "A"));
    trelic::register_game(make_entry(later, "B"));

    std::vector<std::string> ids;
    for (const trelic::GameEntry& game : trelic::registered_games()) {
        ids.push_back(game.game_id);
    }
    const auto earlier_at = std::find(ids.begin(), ids.end(), earlier);
    const auto later_at = std::find(ids.begin(), ids.end(), later);
    // Both searches must succeed first, since a missing id would yield end() and make the order
    // comparison meaningless.
    ASSERT_NE(earlier_at, ids.end());
    ASSERT_NE(later_at, ids.end());
    EXPECT_LT(earlier_at, later_at);
}

TEST(GameRegistryDeathTest, EmptyDisplayNameEndsTheProcess) {
    const std::string game_id = unique_game_id("nameless");
    // The registration runs in a child process, so its exit does not end the test program. The
    // pattern is matched against what the child writes to stderr.
    EXPECT_EXIT(trelic::register_game(make_entry(game_id, "")), testing::ExitedWithCode(1),
                "Game display name was not set\\..*Function register_game");
    EXPECT_FALSE(trelic::find_game(game_id).has_value());
}

// Each new mod game id takes the next index; a known one keeps its own.
TEST(GameRegistry, ModGameIdsGetConsecutiveIndices) {
    const std::string first_mod_id = unique_game_id("mod_a");
    const std::string second_mod_id = unique_game_id("mod_b");

    trelic::GameEntry first = make_entry(unique_game_id("modded_a"), "A");
    first.mod_game_id = first_mod_id;
    trelic::register_game(first);
    // The starting index depends on what was registered earlier in the process. If this one is 3,
    // the second id must get 4, and registering the first id again must leave them at 3 and 4.
    const std::optional<size_t> first_index = mod_game_index(first_mod_id);
    ASSERT_TRUE(first_index.has_value());

    trelic::GameEntry second = make_entry(unique_game_id("modded_b"), "B");
    second.mod_game_id = second_mod_id;
    trelic::register_game(second);
    EXPECT_EQ(mod_game_index(second_mod_id), *first_index + 1);

    trelic::GameEntry same_mod_id = make_entry(unique_game_id("modded_c"), "C");
    same_mod_id.mod_game_id = first_mod_id;
    trelic::register_game(same_mod_id);
    EXPECT_EQ(mod_game_index(first_mod_id), first_index);
    EXPECT_EQ(mod_game_index(second_mod_id), *first_index + 1);

    EXPECT_FALSE(mod_game_index("").has_value());
}

// register_game never holds the registry mutex while it waits for the mod-context mutex:
// with the mod context held elsewhere, the new entry is already findable.
TEST(GameRegistry, RegistryIsReleasedBeforeModContextIsTaken) {
    trelic::GameEntry entry = make_entry(unique_game_id("lock_order"), "Locks");
    entry.mod_game_id = unique_game_id("lock_order_mod");

    // Taken before the thread starts, so register_game is certain to find the mod context held.
    std::unique_lock mod_lock(trelic::mods::mod_context_mutex());
    std::thread registering([&] { trelic::register_game(entry); });
    // Polled from another thread: a registry mutex held across the wait would block this lookup.
    auto found = std::async(std::launch::async, [&] {
        while (!trelic::find_game(entry.game_id).has_value()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    });
    // The time limit turns a blocked lookup into a failed expectation. The code below still runs
    // then and releases the threads.
    EXPECT_EQ(found.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the registry stayed locked while register_game waited for the mod context";
    // This thread holds the mutex, so the lookup is made directly. The id cannot be there yet,
    // because registration is still waiting to add it.
    EXPECT_FALSE(trelic::mods::mod_context().find_mod_game_index(entry.mod_game_id).has_value());
    // Has to come before the join: the registering thread needs this mutex to finish, and joining
    // it first would wait forever.
    mod_lock.unlock();
    registering.join();
    // Once registration has finished the polling loop finds the entry and ends, even if the time
    // limit had passed.
    found.get();
    EXPECT_TRUE(mod_game_index(entry.mod_game_id).has_value());
}

TEST(ApplicationFolder, ReturnsTheRegisteredPath) {
    // The path is shared by the whole process, so the earlier value is kept and put back for later
    // tests.
    const fs::path previous = trelic::get_config_path();
    trelic::register_config_path("/some/where/VantorTrelic");
    EXPECT_EQ(trelic::get_config_path(), fs::path("/some/where/VantorTrelic"));
    trelic::register_config_path(previous);
}

} // namespace game_registry_test
