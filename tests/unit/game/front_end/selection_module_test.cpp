// The selection module's frame as the loader sees it: its exports at the image offsets of the
// game wherever it is loaded, its menu module taken by the entry, and the ledger of its
// routines with the load-time check of its handler table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>
#include <utility>

#include "game/front_end/selection_ledger.h"
#include "game/front_end/selection_ledger_check.h"
#include "selection_world.h"

namespace selection_module_test {

using namespace selection_test;

class SelectionModule : public SelectionWorld {};

TEST_F(SelectionModule, ItsExportsStandAtTheGamesOffsetsWhereverItIsLoaded) {
    // Listed in slot order. The block holds four-byte addresses, so slot 2 is read at byte 8 and
    // must equal the image address plus 0x3DC.
    constexpr uint32_t expected[] = {0xDC, 0xE4, 0x3DC, 0x1570};
    std::set<uint32_t> images;
    for (int load_number = 0; load_number < 2; ++load_number) {
        // Something else on the heap first moves the second load.
        if (load_number == 1) {
            // The block is not freed before the load, so it still occupies its place on the heap
            // when the image is allocated.
            game::kit::engine_heap_allocate(rdram(), &ctx_, 0x4000);
        }
        load();
        images.insert(image_);
        for (uint32_t slot = 0; slot < slct::slot::count; ++slot) {
            EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image_ + expected[slot]) << "slot " << slot;
        }
        // The module keeps the address it got for the menu module on entry; it must be the one the
        // loader hands out now.
        EXPECT_EQ(ram.read_u32(cell(slct_state::menu_module)), get(four_cc("menu")));
        release(slct::module.tag());
        // If the module were still present, the next round would not be testing a fresh load at a
        // new address.
        ASSERT_EQ(get(slct::module.tag()), 0u);
    }
    EXPECT_EQ(images.size(), 2u) << "the second load stands at another address";
}

TEST(SelectionLedger, TheRoutineTableIsTheLedgersTranslatedPart) {
    const auto& ledger = game::front_end::selection::ledger;
    // Strictly rising offsets rule out duplicates as well as disorder. Starting at 1 gives each
    // entry a predecessor to compare with.
    for (size_t k = 1; k < ledger.size(); ++k) {
        EXPECT_LT(ledger[k - 1].offset, ledger[k].offset) << ledger[k].name << " is out of order or twice";
    }
    for (const auto& routine : ledger) {
        // MIPS instructions are four bytes long, so a routine can begin only at a multiple of
        // four.
        EXPECT_EQ(routine.offset % 4, 0u) << routine.name;
        EXPECT_LT(routine.offset, slct::code_bytes) << routine.name;
    }
    for (const game::kit::Routine& routine : slct::routines()) {
        // The search runs from the routine table to the ledger only; a ledger entry with no
        // routine in the table would not fail here.
        const auto found = std::find_if(ledger.begin(), ledger.end(),
                                        [&](const auto& entry) { return entry.offset == routine.position; });
        EXPECT_NE(found, ledger.end()) << "a translated routine at 0x" << std::hex << routine.position
                                       << " the ledger lacks";
    }
}

TEST(SelectionLedger, TheRoutineTableNamesEachRoutineAsTheLedgerDoes) {
// Applied to each row of the routine list, it turns the name into text and pairs it with its
// offset. The trailing comma separates the array elements.
#define SELECTION_LEDGER_TEST_NAMED(name, offset) std::pair<std::string_view, uint32_t>{#name, offset},
    constexpr std::pair<std::string_view, uint32_t> table[] = {SELECTION_ROUTINES(SELECTION_LEDGER_TEST_NAMED)};
#undef SELECTION_LEDGER_TEST_NAMED
    const auto& ledger = game::front_end::selection::ledger;
    for (const auto& [name, offset] : table) {
        const auto found = std::find_if(ledger.begin(), ledger.end(),
                                        [&](const auto& entry) { return entry.offset == offset; });
        ASSERT_NE(found, ledger.end()) << name;
        // The routine may go by the ledger's main name or by one of its other names, which are
        // kept in a single string separated by spaces.
        std::set<std::string_view> names = {found->name};
        std::string_view rest = found->other_names;
        while (!rest.empty()) {
            // With "a b" the first round takes "a" and leaves "b"; the second finds no space,
            // takes the remainder and ends the loop. An empty string adds no name.
            const size_t space = rest.find(' ');
            names.insert(rest.substr(0, space));
            rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        }
        EXPECT_TRUE(names.contains(name)) << name << " stands at 0x" << std::hex << offset << " where the ledger has "
                                          << found->name << " (" << found->other_names << ")";
    }
}

TEST_F(SelectionModule, TheLoadTimeCheckListsHandlersWithoutATranslatedRoutine) {
    load();
    EXPECT_TRUE(slct::handlers_without_routines(rdram()).empty()) << "the synthetic image's table is all translated";

    // Every routine of the module is translated: what is left to catch is an entry naming the
    // middle of a routine, or a word of the module's data.
    ram.write_u32(cell(slct_state::page_handlers + 4 * 17), cell(0xE8));
    ram.write_u32(cell(slct_state::page_handlers + 4 * 203), cell(slct_state::page_handlers));
    const auto missing = slct::handlers_without_routines(rdram());
    ASSERT_EQ(missing.size(), 2u);
    // The results come in table order and give the full guest address, whereas the printed report
    // below gives offsets into the image.
    EXPECT_EQ(missing[0].index, 17u);
    EXPECT_EQ(missing[0].address, cell(0xE8));
    EXPECT_EQ(missing[1].index, 203u);

    testing::internal::CaptureStderr();
    slct::report_handlers_without_routines(rdram());
    // The fixed text and at most eight hexadecimal digits come to a little over 100 characters, so
    // the message fits without being cut.
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "selection: 2 handler table entries name no translated routine (index: offset): 17: 0xE8 203: 0x%X\n",
                  slct_state::page_handlers);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

} // namespace selection_module_test
