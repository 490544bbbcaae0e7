// The game's section table as the program binds it: the boot copy places the boot
// stub and the main segment with every routine, runtime entry point and port
// replacement at its guest address; modules stay out until the loader's hook
// places them.
#include <gtest/gtest.h>

#include "game/binding/port_replacements.h"
#include "emulated_ram.h"
#include "qev/hooks/module_relocation.h"
#include "qev/hooks/pi_word_read.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"
#include "guest_map/main_segment/routines.h"
#include "qev/module_tags.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "trelic/function_lookup.h"
#include "trelic/libultra_entry_table.h"
#include "trelic/runtime_start.h"

// One list of routine names and offsets feeds both macro uses below, so the declarations and the
// module's routine table cannot drift apart. A routine added here also needs a body and, to be
// exported, an entry in the export list.
#define TEST_MODULE_ROUTINES(routine) \
    routine(test_module_entry, 0x00u)     \
    routine(test_module_second, 0x20u)

namespace game_sections_test {

KIT_DECLARE_ROUTINES(TEST_MODULE_ROUTINES)

TRELIC_FUNC void test_module_entry(uint8_t*, trelic_context*) {}
// Both bodies are empty because the tests compare their addresses and never call them.
TRELIC_FUNC void test_module_second(uint8_t*, trelic_context*) {}

namespace {

using game::sections::GameSections;

KIT_MODULE_ROUTINES(test_module_routines, TEST_MODULE_ROUTINES)
constexpr uint32_t test_module_exports[] = {test_module_entry_offset, test_module_second_offset};
// The tag has to be one that find_module_id knows, since the last test dereferences that lookup
// without checking it.
const game::kit::GuestModule test_module(qev::make_module_tag("game"), test_module_routines(), 0x40,
                                         test_module_exports);

// Registration comes first because both the initialisation and the load work on the registered
// tables. Tests that look functions up by guest address call this before the first lookup.
void register_and_boot_copy(GameSections& table) {
    trelic::overlays::register_overlays(table.sections(), table.overlays());
    trelic::overlays::init_overlays();
    // What the runtime's boot copy does: the first MiB of the image from ROM 0x1000.
    trelic::overlays::load_overlays(trelic::boot_rom_offset, game::main_segment::qzEntryPoint_address,
                                    trelic::boot_copy_size);
}

// The table gets an empty module list, so the lookups depend on the main segment and the port
// replacements alone.
TEST(GameSections, BootCopyPlacesEveryMainSegmentFunctionAtItsAddress) {
    GameSections table({}, game::binding::bind_port_replacements());
    register_and_boot_copy(table);

    for (const game::sections::PlacedFunction& placed : table.placed_functions()) {
        SCOPED_TRACE(testing::Message() << std::hex << placed.address);
        EXPECT_EQ(get_function(static_cast<int32_t>(placed.address)), placed.function);
    }
    // A few by the numbers of the game's layout, independent of the names above.
    EXPECT_EQ(get_function(static_cast<int32_t>(0x8000285Cu)), qzMemSet);
    EXPECT_EQ(get_function(static_cast<int32_t>(0x80002F4Cu)), qzMemAlloc);
    // Here and on the next line the guest address must resolve to the port's replacement.
    EXPECT_EQ(get_function(static_cast<int32_t>(0x80003790u)), qev::do_module_relocs_hook);
    EXPECT_EQ(get_function(static_cast<int32_t>(0x800056E0u)), qev::pi_read_io);
    for (const trelic::LibultraEntryPoint& entry : trelic::libultra_entry_points()) {
        EXPECT_EQ(get_function(static_cast<int32_t>(entry.address)), entry.function);
    }
}

// This test reads the section table directly, so it needs neither registration nor a boot copy.
TEST(GameSections, ReplacementsHaveNoGuestSizeAndTranslatedRoutinesStayInsideTheSegment) {
    GameSections table({}, game::binding::bind_port_replacements());
    const trelic::overlays::CodeSectionTable sections = table.sections();
    // The two sections beyond the modules are the boot stub and the main segment, which is at
    // index 1.
    ASSERT_EQ(sections.section_count, qev::module_count + 2);
    const trelic::overlays::CodeSection& main = sections.sections[1];
    for (size_t i = 0; i < main.function_count; ++i) {
        const trelic::overlays::SectionFunction& f = main.functions[i];
        EXPECT_LE(f.offset + f.guest_size, main.size);
        // With a guest size of zero, the bound above only asks that a replacement's offset lies
        // within the segment.
        if (f.host_function == qev::do_module_relocs_hook || f.host_function == qev::pi_read_io) {
            EXPECT_EQ(f.guest_size, 0u);
        }
    }
}

// No module bodies are given to the table, so the evidence is the section address recorded for the
// tag and the relocated word in RAM.
TEST(GameSections, TheModuleHookAtTheRelocationStepRegistersTheModuleThenRunsTheGamesRelocations) {
    namespace ms = game::main_segment;
    GameSections table({}, game::binding::bind_port_replacements());
    register_and_boot_copy(table);
    test::EmulatedRam ram;
    constexpr uint32_t image = 0x80200000u;
    constexpr uint32_t header = 0x80100000u;
    constexpr uint32_t records = 0x80100100u;
    constexpr uint32_t word_relocation = 5u << 22;
    // One code word, at image + 4, that a word record points at: the game's
    // relocator adds the code's load address to it.
    ram.write_u32(image + 4, 0x8);
    test::RecordWriter(ram, header)
        .u32(ms::module_header::section_sizes, 0x10)
        .u32(ms::module_header::reloc_count, 1)
        .u32(ms::module_header::name_tag, qev::make_module_tag("camm"))
        .u32(ms::module_header::relocs, records);
    // The record holds its type in the high bits and the target's offset in halfwords: byte offset
    // 4 is stored as 2. The division binds tighter than the bitwise or.
    ram.write_u32(records, word_relocation | 4 / 2);

    // The call goes through the guest address, so it reaches the bound hook just as translated
    // code would.
    test::call(ram.rdram(), get_function(static_cast<int32_t>(ms::qzDoModuleRelocs_address)), {image, header});

    EXPECT_EQ(section_addresses[qev::module_section_index(*qev::find_module_id(qev::make_module_tag("camm")))], image);
    // The word held 8 and the code was loaded at 0x80200000, so it must now read 0x80200008.
    // Seeing both this and the section address shows that the hook registers the module and still
    // runs the game's own relocation.
    EXPECT_EQ(ram.read_u32(image + 4), image + 8);
}

TEST(GameSections, ModulesArePlacedOnlyByTheirOverlayIdAndMoveWithIt) {
    const uint32_t game_id = *qev::find_module_id(qev::make_module_tag("game"));
    const game::kit::GuestModule* const modules[] = {&test_module};
    GameSections table(modules);
    register_and_boot_copy(table);
    // The overlay id and the section index are different numbers; this table maps the first to the
    // second.
    const uint16_t position = static_cast<uint16_t>(table.overlays().positions[game_id]);
    EXPECT_EQ(position, qev::module_section_index(game_id));

    trelic::overlays::load_overlay_by_id(game_id, 0x80123450u);
    // The second routine is at offset 0x20, so loading at 0x80123450 puts it at 0x80123470.
    EXPECT_EQ(get_function(static_cast<int32_t>(0x80123470u)), test_module_second);
    EXPECT_EQ(section_addresses[qev::module_section_index(game_id)], 0x80123450u);

    // Loading the same id again at another address moves the module, with no unload call in
    // between.
    trelic::overlays::load_overlay_by_id(game_id, 0x80200000u);
    EXPECT_EQ(get_function(static_cast<int32_t>(0x80200000u)), test_module_entry);
    // A lookup by section and offset takes no load address, so it still finds the routine after
    // the move.
    EXPECT_EQ(trelic::overlays::get_function_by_section_offset(position, 0x20), test_module_second);
}

} // namespace
} // namespace game_sections_test

#undef TEST_MODULE_ROUTINES
