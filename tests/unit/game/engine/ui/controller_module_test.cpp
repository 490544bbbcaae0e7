// CONT as the engine loads it: from the synthetic image at a new address each time, its
// slots answering at their routines; the entry setting up the ports present at load with
// their paks; the status queried on the countdown from the module's image and on every
// frame of a console reset; and a reload starting over while the shutdown stops every motor.
#include <gtest/gtest.h>

#include "controller_world.h"
#include "game/kit/module_exports.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace controller_module_test {
namespace {

using namespace controller_world;

class ControllerModule : public ControllerWorld {};

TEST_F(ControllerModule, LoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    pads()[0] = {.present = true, .buttons = 0x8000};
    uint32_t first = 0;
    for (int load = 0; load < 2; ++load) {
        block_ = acquire(four_cc("CONT"));
        ASSERT_NE(block_, 0u);
        EXPECT_NE(block_, first);
        first = block_;
        EXPECT_EQ(cont::module.base(), image());
        ASSERT_EQ(cont::module.exports().size(), file_of(four_cc("CONT")).export_slots);
        for (uint32_t s = 0; s < cont::slot::count; ++s) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block_, s), image() + cont::module.exports()[s]) << s;
        }
        for (const game::kit::Routine& r : cont::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image() + r.position), r.function) << std::hex << r.position;
        }
        update();
        EXPECT_EQ(slot(cont::slot::get_buttons, {0}).v0, 0x8000u);
        EXPECT_EQ(slot(cont::slot::is_pressed, {0, 0x8000}).v0, 1u);
        release(four_cc("CONT"));
        ASSERT_NE(alloc(0x100), 0u); // its old place taken, the next load lies elsewhere
    }
}

TEST_F(ControllerModule, TheEntrySetsUpThePortsPresentAtLoadAndProbesTheirPaks) {
    pads()[0] = {.present = true};
    pads()[2] = {.present = true, .pak = true};
    answers()[init_pak] = {0};      // a working Controller Pak in port 2
    answers()[motor_init] = {11};   // which is no Rumble Pak
    block_ = acquire(four_cc("CONT"));
    ASSERT_NE(block_, 0u);

    EXPECT_EQ(routines_called(), (std::vector<std::string>{"qzContInit", init_pak, motor_init}));
    const PakCall setup = calls_of("qzContInit").at(0);
    EXPECT_EQ(setup.words[0], image() + cont::state::si_queue);
    EXPECT_EQ(setup.words[1], image() + cont::state::status_array);
    EXPECT_EQ(cells().u32(cont::state::si_queue), game::main_segment::controller_setup::si_queue);
    EXPECT_EQ(cells().u32(cont::state::status_array), game::main_segment::controller_setup::status_array);
    // Both probes on port 2's own handle, with the SI queue.
    for (const char* probe : {init_pak, motor_init}) {
        const PakCall call = calls_of(probe).at(0);
        EXPECT_EQ(call.words[0], game::main_segment::controller_setup::si_queue) << probe;
        EXPECT_EQ(call.words[1], handle_of(2)) << probe;
        EXPECT_EQ(call.words[2], 2u) << probe;
    }

    EXPECT_EQ(cells().u8(cont::state::connected_mask), 0b101u);
    EXPECT_EQ(cells().s32(cont::state::highest_port), 2);
    EXPECT_EQ(port(2).u8(cont::port_state::pak_flags), cont::pak_flag::controller_pak);
    EXPECT_EQ(port(2).u16(cont::port_state::pak_status), 1u);
    EXPECT_EQ(port(0).u8(cont::port_state::pak_flags), 0u);
    EXPECT_EQ(port(1).u8(cont::port_state::last_error), 0u); // absent at load: never set up
    EXPECT_EQ(pallix::cont_channel_count(), 4);
    for (uint32_t p : {0u, 1u, 2u, 3u}) {
        EXPECT_EQ(slot(cont::slot::is_present, {p}).v0, p % 2 == 0 && p < 3 ? 1u : 0u) << p;
    }
}

TEST_F(ControllerModule, TheStatusIsQueriedOnTheImagesCountdownThenEveryThirtyFirstFrame) {
    // The image's first countdown is deliberately short: its value shows it is read.
    EXPECT_EQ(image_word(four_cc("CONT"), cont::state::status_countdown), 7u);
    pads()[0] = {.present = true};
    load();
    const int at_load = status_queries();
    std::vector<int> query_frames;
    for (int frame = 1; frame <= 70; ++frame) {
        const int before = status_queries();
        EXPECT_EQ(update(), 1u);
        if (status_queries() != before) {
            query_frames.push_back(frame);
        }
    }
    EXPECT_EQ(at_load, 2); // the set-up's initialisation, then the entry's own query
    EXPECT_EQ(query_frames, (std::vector<int>{8, 39, 70}));
    EXPECT_EQ(cells().s32(cont::state::status_countdown), cont::status_query_interval);
}

TEST_F(ControllerModule, WhileTheConsoleResetsEveryFrameQueriesAndResetsTheMotors) {
    pads()[0] = {.present = true, .pak = true};
    answers()[init_pak] = {1};  // no Controller Pak,
    answers()[motor_init] = {0}; // a Rumble Pak
    load();
    ASSERT_EQ(port(0).u8(cont::port_state::pak_flags), cont::pak_flag::rumble_pak);
    set_resetting(true);
    for (int frame = 0; frame < 3; ++frame) {
        const int before = status_queries();
        controller_world::calls().clear();
        update();
        EXPECT_EQ(status_queries(), before + 1) << frame;
        // Port 0's reset: the pak and motor set up again, four motor-off writes.
        EXPECT_EQ(routines_called(), (std::vector<std::string>{init_pak, motor_init, motor_access, motor_access,
                                                               motor_access, motor_access}))
            << frame;
    }
    EXPECT_EQ(slot(cont::slot::rumble_start, {0}).v0, 0u); // refused while resetting
}

TEST_F(ControllerModule, AReloadStartsOverAndTheShutdownStopsEveryMotor) {
    pads()[0] = {.present = true, .pak = true, .buttons = 0x1000};
    pads()[1] = {.present = true};
    answers()[init_pak] = {1};
    answers()[motor_init] = {0};
    load();
    update();
    slot(cont::slot::set_connect_callback, {connect_callback_address});
    slot(cont::slot::set_pak_callback, {pak_callback_address});
    slot(cont::slot::set_pak_ids, {0x3431, 0x4E56524A});
    for (int frame = 0; frame < 5; ++frame) {
        update();
    }
    ASSERT_EQ(port(0).u16(cont::port_state::buttons), 0x1000u);

    controller_world::calls().clear();
    release(four_cc("CONT"));
    // Only port 0 has a Rumble Pak: its pak set up again and its motor stopped four times.
    EXPECT_EQ(routines_called(), (std::vector<std::string>{init_pak, motor_init, motor_access, motor_access,
                                                           motor_access, motor_access}));
    for (const PakCall& call : calls_of(motor_access)) {
        EXPECT_EQ(call.words[1], 0u);
    }

    ASSERT_NE(alloc(0x100), 0u); // its old place taken, the next load lies elsewhere
    pads()[0] = {.present = true};
    const uint32_t again = acquire(four_cc("CONT"));
    ASSERT_NE(again, 0u);
    block_ = again;
    EXPECT_EQ(cells().s32(cont::state::status_countdown), 7);
    EXPECT_EQ(cells().u32(cont::state::connect_callback), 0u);
    EXPECT_EQ(cells().u32(cont::state::pak_callback), 0u);
    EXPECT_EQ(cells().u16(cont::state::company_code), 0u);
    EXPECT_EQ(cells().u32(cont::state::game_code), 0u);
    EXPECT_EQ(cells().s32(cont::state::highest_port), 1);
    EXPECT_EQ(port(0).u16(cont::port_state::buttons), 0u);
    EXPECT_EQ(port(0).u8(cont::port_state::pak_flags), 0u);
}

} // namespace
} // namespace controller_module_test
} // namespace engine_test
