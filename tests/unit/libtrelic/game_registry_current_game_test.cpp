/*
 * Checks what the current-game getters report with nothing selected, with a registered game
 * selected and with an id that has no registry entry. The selection is shared state behind
 * current_game_mutex(): the tests hold that mutex while they set or clear it and release it before
 * they call a getter. The id and the mode come from the selection itself, while the entry and the
 * mod game id also depend on the registry.
 */
#include <gtest/gtest.h>

#include "rom_import_support.h"
#include "trelic/current_game.h"

namespace game_registry_current_game_test {
namespace {

using namespace test;

// Leaves no selected game behind for later tests in the same process.
class CurrentGame : public testing::Test {
protected:
    void TearDown() override {
        std::lock_guard lock(trelic::current_game_mutex());
        trelic::clear_current_game_locked();
    }
};

void select(const std::string& game_id, const std::string& mode) {
    std::lock_guard lock(trelic::current_game_mutex());
    trelic::set_current_game_locked(game_id, mode);
}

TEST_F(CurrentGame, NothingSelectedGivesNothing) {
    {
        std::lock_guard lock(trelic::current_game_mutex());
        // TearDown only cleans up after this fixture, so a selection left by other tests in the
        // process is cleared first.
        trelic::clear_current_game_locked();
    }
    EXPECT_EQ(trelic::get_current_game_id(), std::nullopt);
    EXPECT_FALSE(trelic::get_current_game_entry().has_value());
    EXPECT_EQ(trelic::get_current_mod_game_id(), std::nullopt);
}

TEST_F(CurrentGame, SelectedGameAndModeAreReported) {
    trelic::GameEntry entry;
    entry.game_id = unique_game_id("current");
    entry.display_name = "Current";
    entry.mod_game_id = unique_game_id("current_mod");
    trelic::register_game(entry);

    select(entry.game_id, "time-trial");
    EXPECT_EQ(trelic::get_current_game_id(), entry.game_id);
    EXPECT_EQ(trelic::get_current_game_mode_id(), "time-trial");
    EXPECT_EQ(trelic::get_current_mod_game_id(), entry.mod_game_id);
    // Stops the test here if there is no entry, because the next check dereferences the optional.
    ASSERT_TRUE(trelic::get_current_game_entry().has_value());
    EXPECT_EQ(trelic::get_current_game_entry()->display_name, "Current");

    // Selecting the same id again replaces the mode, so "time-trial" must not linger.
    select(entry.game_id, "");
    EXPECT_EQ(trelic::get_current_game_mode_id(), "");

    {
        std::lock_guard lock(trelic::current_game_mutex());
        trelic::clear_current_game_locked();
    }
    EXPECT_EQ(trelic::get_current_game_id(), std::nullopt);
}

TEST_F(CurrentGame, UnregisteredSelectionHasNoEntry) {
    const std::string game_id = unique_game_id("unregistered_current");
    select(game_id, "");
    EXPECT_EQ(trelic::get_current_game_id(), game_id);
    EXPECT_FALSE(trelic::get_current_game_entry().has_value());
    EXPECT_EQ(trelic::get_current_mod_game_id(), std::nullopt);
}

} // namespace
} // namespace game_registry_current_game_test
