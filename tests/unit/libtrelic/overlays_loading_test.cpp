// Placing and removing code sections: what get_function finds afterwards and
// where section_addresses says each section sits.
#include <gtest/gtest.h>

#include <algorithm>

#include "overlays_test_sections.h"

namespace overlays_loading_test {
namespace {

using namespace overlays_test;
using namespace trelic::overlays;

// Loads and unloads sections of a small table and checks the two results that must agree: the
// function found at an address and the section's entry in section_addresses. Loading goes either
// by ROM range, where a section lands at the RAM start plus its distance from the ROM start, or by
// overlay id. Unloading puts the entry back to the link address. Lookups expected to fail end the
// process, so they run inside EXPECT_EXIT, whose child process leaves the test's own state
// untouched.
constexpr uint32_t boot_ram = 0x80000400;

class OverlaysLoading : public ::testing::Test {
protected:
    // Section state is global to the process, so each test starts by registering its own table and
    // resetting placement.
    void SetUp() override { table_.register_and_init(); }

    SectionTable table_;
};

TEST_F(OverlaysLoading, BootCopyPlacesExactlyBootStubAndMainSegment) {
    // Copies ROM [0x1000, 0x101000). The straddler spans 0x100F00 to 0x101100, so its end lies
    // 0x100 past the range and it must be left out as a whole.
    load_overlays(0x1000, boot_ram, 0x100000);

    EXPECT_EQ(marker_at(0x80000400), boot_entry);
    EXPECT_EQ(marker_at(0x80000450), main_first);
    EXPECT_EQ(marker_at(0x80000490), main_shared);
    // The last function of the main segment: 0x80000450 plus offset 0x1FFC0.
    EXPECT_EQ(marker_at(0x80020410), main_last);
    EXPECT_EQ(section_addresses[0], 0x80000400u);
    EXPECT_EQ(section_addresses[1], 0x80000450u);
    // The section that runs past the end of the copied range stays where it was linked.
    EXPECT_EQ(section_addresses[straddler_index], 0x80500000u);
    EXPECT_EQ(section_addresses[module_a_index], module_a_link);

    // Where the straddler's function would sit had it been placed: 0x80000400 + (0x100F00 -
    // 0x1000).
    EXPECT_EXIT(get_function(static_cast<int32_t>(0x80100300)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x80100300\n");
    // The same sum for module A at ROM 0x200000, which lies wholly beyond the copied range.
    EXPECT_EXIT(get_function(static_cast<int32_t>(0x801FF400)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x801FF400\n");
}

TEST_F(OverlaysLoading, LoadRangeEndingAtASectionEndIncludesIt) {
    // [0x200000, 0x210080) holds module A and ends exactly where module B ends.
    load_overlays(0x200000, 0x80200000, 0x10080);

    EXPECT_EQ(marker_at(0x80200040), module_a_second);
    // Module B starts 0x10000 after module A in ROM and keeps that distance in RAM, so its
    // function at offset 0x20 is at 0x80210020.
    EXPECT_EQ(marker_at(0x80210020), module_b_second);
    EXPECT_EQ(section_addresses[module_a_index], 0x80200000u);
    EXPECT_EQ(section_addresses[module_b_index], 0x80210000u);
}

TEST_F(OverlaysLoading, ModuleReloadedElsewhereLeavesNothingAtTheOldAddress) {
    load_overlay_by_id(module_a_id, 0x80200000);
    EXPECT_EQ(marker_at(0x80200040), module_a_second);
    EXPECT_EQ(section_addresses[module_a_index], 0x80200000u);

    unload_overlay_by_id(module_a_id);
    EXPECT_EQ(section_addresses[module_a_index], module_a_link);

    load_overlay_by_id(module_a_id, 0x80300000);
    EXPECT_EQ(marker_at(0x80300000), module_a_first);
    EXPECT_EQ(marker_at(0x80300040), module_a_second);
    EXPECT_EQ(section_addresses[module_a_index], 0x80300000u);

    // The pattern is anchored at both ends, so the message must be the only error output.
    EXPECT_EXIT(get_function(static_cast<int32_t>(0x80200040)), ::testing::ExitedWithCode(1),
                "^Failed to find function at 0x80200040\n$");
}

TEST_F(OverlaysLoading, LoadByIdMovesASectionThatIsStillLoaded) {
    // Once from elsewhere, once from its own link address: in both cases the old
    // entries must go, or a later unload would leave the new ones behind.
    for (const uint32_t first_address : {0x80200000u, module_a_link}) {
        SCOPED_TRACE(first_address);
        // Undoes the placement left by the previous pass, so that both starting addresses are
        // tried from the same state.
        table_.register_and_init();
        load_overlay_by_id(module_a_id, first_address);
        // Loads again with no unload in between; the section must move rather than exist at two
        // addresses.
        load_overlay_by_id(module_a_id, 0x80300000);
        EXPECT_EQ(section_addresses[module_a_index], 0x80300000u);
        // Offset 0x40 is the start of module A's second function. The address differs per pass, so
        // only the fixed part of the message is matched.
        EXPECT_EXIT(get_function(static_cast<int32_t>(first_address + 0x40)), ::testing::ExitedWithCode(1),
                    "Failed to find function");

        unload_overlay_by_id(module_a_id);
        EXPECT_EQ(section_addresses[module_a_index], module_a_link);
        EXPECT_EXIT(get_function(static_cast<int32_t>(0x80300040)), ::testing::ExitedWithCode(1),
                    "Failed to find function at 0x80300040\n");
    }
}

TEST_F(OverlaysLoading, UnloadByIdOfAModuleNotLoadedChangesNothing) {
    load_overlay_by_id(module_b_id, 0x80200000);

    unload_overlay_by_id(module_a_id);
    // Unloading an unknown id is ignored, whereas loading one ends the process.
    unload_overlay_by_id(99); // no such overlay

    EXPECT_EQ(marker_at(0x80200020), module_b_second);
    EXPECT_EQ(section_addresses[module_b_index], 0x80200000u);
    EXPECT_EQ(section_addresses[module_a_index], module_a_link);
}

TEST_F(OverlaysLoading, LoadByIdOfAnUnknownOverlayIsFatal) {
    // The table registers three overlays with ids 0 to 2, so 3 is the first id out of range.
    EXPECT_EXIT(load_overlay_by_id(3, 0x80200000), ::testing::ExitedWithCode(1),
                "Cannot load unknown overlay id 3 at 0x80200000\n");
}

TEST_F(OverlaysLoading, ModReplacementSurvivesUnloadByIdButNotRangeUnload) {
    load_overlay_by_id(module_a_id, 0x80200000);
    add_loaded_function(0x80200040, marked<mod_replacement>);
    // Unloading by id removes the module's own function at 0x80200000 but leaves the replacement
    // registered over 0x80200040.
    unload_overlay_by_id(module_a_id);
    EXPECT_EQ(marker_at(0x80200040), mod_replacement);
    EXPECT_EXIT(get_function(static_cast<int32_t>(0x80200000)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x80200000\n");

    load_overlay_by_id(module_a_id, 0x80200000);
    EXPECT_EQ(marker_at(0x80200040), module_a_second); // a new load overwrites
    add_loaded_function(0x80200040, marked<mod_replacement>);
    EXPECT_EQ(marker_at(0x80200040), mod_replacement); // and so does a later registration
    // The range covers module A exactly. Unlike the unload by id, it also removes the replacement
    // inside it.
    unload_overlays(0x80200000, module_a_size);
    EXPECT_EQ(section_addresses[module_a_index], module_a_link);
    EXPECT_EXIT(get_function(static_cast<int32_t>(0x80200040)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x80200040\n");
}

TEST_F(OverlaysLoading, UnloadRangeRemovesOnlySectionsInsideIt) {
    // Module A at [0x80200000, 0x80200100), module B right after it at [0x80200100, 0x80200180).
    struct Case {
        const char* name;
        // The range is half open, [ram, ram + length), so merely touching a section at either end
        // does not affect it.
        uint32_t ram, length;
        bool a_kept, b_kept;
    };
    const Case cases[] = {
        {"ends where A begins", 0x80100000, 0x100000, true, true},
        {"begins where B ends", 0x80200180, 0x1000, true, true},
        {"exactly A, touching B", 0x80200000, 0x100, false, true},
        {"exactly B, touching A", 0x80200100, 0x80, true, false},
        {"both", 0x80100000, 0x200000, false, false},
        {"empty range inside A", 0x80200040, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table_.register_and_init();
        load_overlay_by_id(module_a_id, 0x80200000);
        load_overlay_by_id(module_b_id, 0x80200100);

        // Exactly A means [0x80200000, 0x80200100), which stops where B begins and leaves B
        // loaded. The zero length range at 0x80200040 lies inside A but covers no byte, so it
        // neither removes A nor counts as a partial unload.
        unload_overlays(c.ram, c.length);

        EXPECT_EQ(section_addresses[module_a_index], c.a_kept ? 0x80200000u : module_a_link);
        EXPECT_EQ(section_addresses[module_b_index], c.b_kept ? 0x80200100u : module_b_link);
        if (c.a_kept) {
            EXPECT_EQ(marker_at(0x80200040), module_a_second);
        }
        if (c.b_kept) {
            EXPECT_EQ(marker_at(0x80200120), module_b_second);
        }
        // A removed section is off the loaded list: unloading it by id touches nothing now.
        if (!c.a_kept) {
            add_loaded_function(0x80200040, marked<mod_replacement>);
            unload_overlay_by_id(module_a_id);
            EXPECT_EQ(marker_at(0x80200040), mod_replacement);
        }
    }
}

TEST_F(OverlaysLoading, PartialUnloadIsFatal) {
    load_overlay_by_id(module_a_id, 0x80200000);
    // Covers [0x80200080, 0x80200180), the upper half of module A. The message reports both the
    // section and the requested range.
    EXPECT_EXIT(unload_overlays(0x80200080, 0x100), ::testing::ExitedWithCode(1),
                "^Cannot partially unload section\n"
                "  rom: 0x00200000 size: 0x00000100 loaded_addr: 0x80200000\n"
                "  unloaded_ram: 0x80200080 unloaded_size : 0x00000100\n$");
    // The opposite overlap: this range ends at 0x80200080 and covers only the lower half.
    EXPECT_EXIT(unload_overlays(0x80100000, 0x100080), ::testing::ExitedWithCode(1),
                "Cannot partially unload section\n");
}

TEST_F(OverlaysLoading, InitSortsTheCallersTableInPlace) {
    auto& sections = table_.sections();
    // The swaps break the ROM order, so the checks below hold only if init_overlays sorts the
    // table again.
    std::swap(sections[module_a_position], sections[module_b_position]);
    std::swap(sections[boot_position], sections[main_position]);

    init_overlays();

    EXPECT_TRUE(std::is_sorted(sections.begin(), sections.end(),
                               [](const CodeSection& a, const CodeSection& b) { return a.rom_offset < b.rom_offset; }));
    EXPECT_EQ(get_rom_section_map().at(0x1000), boot_position);
    EXPECT_EQ(get_rom_section_map().at(0x200000), module_a_position);
    EXPECT_EQ(get_section_ram_address(module_b_position), module_b_link);
    // Id 1 stands for position 3 of the sorted table. In the swapped order that position held
    // module B, and the wrong module would be loaded.
    load_overlay_by_id(module_a_id, 0x80200000);
    EXPECT_EQ(marker_at(0x80200040), module_a_second);
}

TEST_F(OverlaysLoading, InitResetsPlacementInTheSameStorage) {
    const uint32_t* const addresses_before = section_addresses;
    // Puts boot stub and main segment away from their link addresses, so the reset below has
    // something to undo.
    load_overlays(0x1000, 0x80100000, 0x100000);
    load_overlay_by_id(module_a_id, 0x80200000);

    init_overlays();

    // Same storage: translated and mod code may hold this pointer.
    EXPECT_EQ(section_addresses, addresses_before);
    EXPECT_EQ(section_addresses[0], 0x80000400u);
    EXPECT_EQ(section_addresses[1], 0x80000450u);
    EXPECT_EQ(section_addresses[module_a_index], module_a_link);
    EXPECT_EQ(section_addresses[3], 0u); // an index no code section uses
    EXPECT_EXIT(get_function(static_cast<int32_t>(0x80100000)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x80100000\n");
}

TEST_F(OverlaysLoading, InitForgetsSectionsLoadedByAnEarlierStart) {
    load_overlay_by_id(module_a_id, 0x80200000);
    init_overlays();
    load_overlay_by_id(module_b_id, 0x80200100);
    // Module A of the earlier start no longer counts as loaded: a range over it
    // and partly over nothing else must not find a section to cut in half.
    unload_overlays(0x80200080, 0x100);
    EXPECT_EQ(section_addresses[module_b_index], module_b_link);
}

} // namespace
} // namespace overlays_loading_test
