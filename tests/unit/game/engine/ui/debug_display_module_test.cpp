// The debug display's start and stop: its entry at 0x318 past the marks, the ten
// neighbours taken in the game's order and given back in it, timer 0 restarted, and the
// module at a new address with its marks and flags cleared and its font the image's
// after a reload.
#include <gtest/gtest.h>

#include <vector>

#include "debug_display_world.h"

namespace engine_test {
namespace debug_display_module_test {
namespace {

namespace udbg = game::engine::debug_display;

constexpr uint32_t udbg_tag = four_cc("UDBG");
// The order matters: it is compared with both the load and the shutdown order, and CBCK has to
// stay last because the reload test drops the final element to get the spied modules.
const std::vector<uint32_t> neighbour_tags = {four_cc("FONT"), four_cc("STRG"), four_cc("AMGR"), four_cc("STAT"),
                                              four_cc("GMGR"), four_cc("GEOM"), four_cc("CONT"), four_cc("FMTX"),
                                              four_cc("CHAN"), four_cc("CBCK")};
// Runs parallel to neighbour_tags: the cell at index k holds the handle of the module whose tag is
// at index k. A change in one list needs the same change in the other.
constexpr uint32_t handle_cells[] = {udbg::state::font_module,     udbg::state::strings_module,
                                     udbg::state::audio_module,    udbg::state::render_state_module,
                                     udbg::state::graphics_module, udbg::state::geometry_module,
                                     udbg::state::controller_module, udbg::state::matrix_module,
                                     udbg::state::channel_module,  udbg::state::callbacks_module};

class DebugDisplayModule : public DebugDisplayWorld {};

TEST_F(DebugDisplayModule, TheEntryPastTheMarksTakesTheTenNeighboursInOrderAndRestartsTimerZero) {
    EXPECT_EQ(file_of(udbg_tag).module.header.entry_offset, udbg::qzDebugEntry_offset);
    // Eighteen marks of 0x2C bytes take 0x318 bytes, which is where the entry begins.
    EXPECT_EQ(udbg::qzDebugEntry_offset, udbg::qzDebugMark17_offset + 0x2C) << "the marks come first, 0x2C apart";
    for (size_t k = 0; k < neighbour_tags.size(); ++k) {
        // The handle the module stored has to be the one the registry gives for that tag; the
        // check after it rules out both being zero.
        EXPECT_EQ(ram.read_u32(cell(handle_cells[k])), get(neighbour_tags[k])) << "neighbour " << k;
        EXPECT_NE(get(neighbour_tags[k]), 0u);
    }
    // The spies among them came in the entry's order (the graphics manager's stand-in takes CBCK itself).
    std::vector<uint32_t> spied_order;
    for (const uint32_t tag : neighbour_tags) {
        if (tag != four_cc("CBCK")) {
            spied_order.push_back(tag);
        }
    }
    EXPECT_EQ(spy_loads(), spied_order);
    EXPECT_EQ(debug_clock().restarts, 1);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(udbg::state::font_id))), 6) << "the image's font";
}

TEST_F(DebugDisplayModule, ShutdownGivesTheNeighboursBackInOrderAndAReloadStartsAfresh) {
    // A mark, the flags and the font are first moved off their starting values, and the assertions
    // confirm it; otherwise a reload that cleared nothing would pass unnoticed.
    debug_clock().now = 0.25;
    routine(udbg::qzDebugMark4_offset, {0});
    debug_slot(udbg::slot::set_flags);
    debug_slot(udbg::slot::set_font, {3});
    ASSERT_EQ(mark(4), 0.25f);
    ASSERT_EQ(flag(7), 1);
    const uint32_t first = udbg_;
    // Drops the calls made while loading and preparing, so what is recorded next comes from the
    // release.
    spy_calls().clear();
    release(udbg_tag);
    std::vector<uint32_t> shut_down;
    for (const SpyCall& call : spy_calls()) {
        // Slot 0 is the one counted as a module's shutdown, and its calls are gathered in the
        // order they came.
        if (call.slot == 0) {
            shut_down.push_back(call.tag);
        }
    }
    const std::vector<uint32_t> spied(neighbour_tags.begin(), neighbour_tags.end() - 1);
    EXPECT_EQ(shut_down, spied) << "released FONT first, CBCK last";
    for (const uint32_t tag : spied) {
        // The debug display was the last holder of these modules, so giving them back unloads them
        // and the lookup finds nothing.
        EXPECT_EQ(get(tag), 0u);
    }

    // Takes up heap space before the reload so that the module lands at another address, which the
    // check against the first address confirms.
    const uint32_t spacer = alloc(0x100);
    udbg_ = acquire(udbg_tag);
    ASSERT_NE(udbg_, 0u);
    EXPECT_NE(udbg_, first);
    // One restart from the first load and one from the reload; the release adds none.
    EXPECT_EQ(debug_clock().restarts, 2);
    for (uint32_t k = 0; k < udbg::mark_count; ++k) {
        EXPECT_EQ(mark(k), 0.0f) << "mark " << k;
    }
    for (uint32_t k = 0; k < udbg::flag_count; ++k) {
        EXPECT_EQ(flag(k), 0) << "flag " << k;
    }
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(udbg::state::font_id))), 6);
    // The spacer is freed only now, as it had to stay in place while the module was loaded again.
    call(qzMemFree, {spacer});
}

TEST_F(DebugDisplayModule, TheSummariesGatherTheirFiguresAndChangeNothing) {
    std::vector<uint32_t> before;
    // Copies every word from the start of the module's data to the end of its bss, so a write to
    // any mark, flag, handle or setting in that range shows in the comparison.
    for (uint32_t at = cell(udbg::state::data_start); at < cell(udbg::state::bss_end); at += 4) {
        before.push_back(ram.read_u32(at));
    }
    const uint32_t free_before = free_total();
    debug_slot(udbg::slot::memory_summary);
    debug_slot(udbg::slot::rom_report);
    std::vector<uint32_t> after;
    for (uint32_t at = cell(udbg::state::data_start); at < cell(udbg::state::bss_end); at += 4) {
        after.push_back(ram.read_u32(at));
    }
    EXPECT_EQ(after, before);
    // An equal total of free memory shows that neither routine leaves an allocation behind.
    EXPECT_EQ(free_total(), free_before);
    EXPECT_TRUE(printed_.empty());
    EXPECT_TRUE(calls_to(four_cc("GEOM")).empty());
}

} // namespace
} // namespace debug_display_module_test
} // namespace engine_test
