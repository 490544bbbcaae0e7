// The read-outs as the program's graphics manager, render state and geometry builder write
// them into the frame's display list: the emitter list's background rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "game/engine/render_core/graphics_manager.h"
#include "game/main_segment/scheduler_state.h"
#include "game/race/developer_menu.h"
#include "game_flow_world.h"
#include "pallix/message_queue.h"
#include "pallix/thread_state.h"
#include "print_tables.h"

namespace game_flow_display_list_test {
namespace {

using namespace race_test;
namespace ms = game::main_segment;
namespace gm = game::engine::graphics_manager;
using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

// Starts from every tag the world would spy on and takes nine out, so that those modules run their
// own code and really write the display list. A tag left in the set stays a recorder and adds no
// commands, so a module the overlay draws through has to be listed here.
std::set<uint32_t> drawing_spies() {
    std::set<uint32_t> tags = spied_tags();
    for (const uint32_t tag : {four_cc("GMGR"), four_cc("STAT"), four_cc("GEOM"), four_cc("DGEO"), four_cc("CBCK"),
                               four_cc("TEXT"), four_cc("LGHT"), four_cc("IMTX"), four_cc("MATH")}) {
        tags.erase(tag);
    }
    return tags;
}

class GameFlowDisplayList : public GameFlowWorld {
protected:
    GameFlowDisplayList() : GameFlowWorld(drawing_spies()) {}
    // The order matters. The thread state is saved before it is changed, the game-thread flag is
    // set before the base set-up runs, and the scheduler's record pointer and command queue are in
    // memory before load() starts the game module.
    void SetUp() override {
        saved_thread_state_ = pallix::host_thread_state();
        pallix::host_thread_state().is_game_thread = true;
        GameFlowWorld::SetUp();
        module_test::write_print_tables(ram);
        ram.write_u32(ms::scheduler::record_pointer, ms::scheduler::record_address);
        pallix::create_message_queue(rdram(), ms::scheduler::record_address + ms::scheduler::record::cmdQ,
                                     ms::scheduler::record_address + ms::scheduler::record::cmdMessages,
                                     ms::scheduler::queue_slots);
        load();
        // The menu's state pointer gets a block of its own, reached through the module in slot 39,
        // so this can only follow load(), which fills that slot.
        const uint32_t menu = alloc(0x100);
        ram.write_u32(slot_word(39) + 4 * game::race::developer_menu::slot::menu_state, menu);
    }
    void TearDown() override {
        // The world is torn down while the thread still counts as the game thread. The saved state
        // goes back last, so later tests in the same process start from what they expect.
        GameFlowWorld::TearDown();
        pallix::host_thread_state() = saved_thread_state_;
    }
    // The address where the next command goes, read from the manager's own state word. Two
    // readings enclose what was written between them.
    uint32_t cursor() {
        return ram.read_u32(image_of(four_cc("GMGR"), get(four_cc("GMGR"))) + gm::state::list_pointer);
    }
    pallix::HostThreadState saved_thread_state_;
};

/// The fill rectangle's command over x 30..150 and y 197 - 9n..215 (y up, 240 lines):
/// the console's 10.2 coordinates, the far corner one past the last pixel.
std::pair<uint32_t, uint32_t> rectangle(uint32_t entries) {
    const uint32_t top = 240 - 215, bottom = 240 - (197 - 9 * entries) + 1;
    return {0xE4000000u | ((151u * 4) << 12) | (bottom * 4), 0x01000000u | ((30u * 4) << 12) | (top * 4)};
}

class EmitterListBackground : public GameFlowDisplayList, public testing::WithParamInterface<uint32_t> {};

TEST_P(EmitterListBackground, ItsExactCommands) {
    const uint32_t entries = GetParam();
    spy_behaviours()[{four_cc("EMIT"), 30}] = [entries](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, entries);
    };
    ram.write_u32(gf_globals::debug_display_mode, 14);
    // The start is read only after this call, so the commands that open the frame stay out of the
    // comparison.
    call_slot(slot_word(12), gm::slot::begin_frame); // as the frame does before its read-outs
    const uint32_t start = cursor();
    routine(gf::game_drawDebugOverlay_offset);
    Commands list;
    // A command is two 32-bit words, hence the step of 8 bytes.
    for (uint32_t at = start; at < cursor(); at += 8) {
        list.emplace_back(ram.read_u32(at), ram.read_u32(at + 4));
    }
    // The whole list is compared, so an extra, missing or moved command fails too. Only the
    // rectangle depends on the number of entries.
    const Commands expected = {// The render state pushed and its flags set and cleared, as the words it sends.
                               {0xE7000000u, 0},
                               {0xE200001Cu, 0x0C1841C8u},
                               {0xE7000000u, 0},
                               {0xE200001Cu, 0x0C184340u},
                               {0xD9F9F9FEu, 0},
                               {0xE7000000u, 0},
                               // The primitive colour: black at 0.4 alpha (102).
                               {0xFA000000u, 0x00000066u},
                               {0xF7000000u, 0},
                               {0xE7000000u, 0},
                               {0xFCFFFFFFu, 0xFFFDF638u},
                               rectangle(entries),
                               {0xE1000000u, 0},
                               {0xF1000000u, 0},
                               // The saved state put back.
                               {0xE7000000u, 0},
                               {0xE200001Cu, 0x0C182048u},
                               {0xD9F9FDFEu, 0},
                               {0xD9FFFFFFu, 0x00000400u}};
    EXPECT_EQ(list, expected) << entries << " entries";
}
// With 0 entries the rectangle is still drawn, 19 lines high (25 to 44). Each entry adds 9 lines.
INSTANTIATE_TEST_SUITE_P(Entries, EmitterListBackground, testing::Values(0u, 2u, 5u));

} // namespace
} // namespace game_flow_display_list_test
