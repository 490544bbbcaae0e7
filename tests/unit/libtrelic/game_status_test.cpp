// The game status: waited on by the Game Start Thread, left only by a start or by
// a quit before any start. Process-wide, so each case runs in a process of its own.
#include <atomic>
#include <chrono>
#include <thread>

#include "gfx_event_scenario.h"
#include "trelic/game_status.h"

namespace game_status_test {
namespace {

using namespace std::chrono_literals;
using trelic::GameStatus;

class GameStatusTest : public test::EventThreadsTest {};

TEST_F(GameStatusTest, WaitersWakeOnAStartOrAQuitBeforeAnyStart) {
    for (const bool quit : {false, true}) {
        auto scenario = [quit](test::ScenarioChecks& c) {
            c.check(!trelic::is_game_started() && trelic::get_game_status() == GameStatus::None, "no game at first");
            std::atomic<int> woken_with{-1};
            std::thread waiter([&] { woken_with = static_cast<int>(trelic::wait_for_game_status()); });
            std::this_thread::sleep_for(50ms);
            c.check(woken_with == -1, "the waiter waits while no game started");
            if (quit) {
                trelic::mark_quit_before_start();
            } else {
                trelic::set_game_status(GameStatus::Started);
            }
            waiter.join();
            const GameStatus expected = quit ? GameStatus::QuitBeforeStart : GameStatus::Started;
            c.check(woken_with == static_cast<int>(expected), "woken with the new status");
            c.check(trelic::is_game_started(), "counts as started either way");

            // A quit after a start leaves the status alone; a failed boot goes back to none.
            trelic::set_game_status(GameStatus::Started);
            trelic::mark_quit_before_start();
            c.check(trelic::get_game_status() == GameStatus::Started, "a quit after a start keeps Started");
            trelic::set_game_status(GameStatus::None);
            c.check(!trelic::is_game_started(), "back to no game");
        };
        EXPECT_SCENARIO(scenario) << (quit ? "quit" : "start");
    }
}

} // namespace
} // namespace game_status_test
