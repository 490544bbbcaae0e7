// Lookups that the mod runtime makes: sections by position and ROM address, the
// patch set, manual patch symbols, named exports and named events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "overlays_test_sections.h"
#include "trelic/runtime_start.h"

namespace overlays_registries_test {
namespace {

using namespace overlays_test;
using namespace trelic::overlays;

// Checks the lookup tables kept beside the loaded code: sections by position or ROM address, the
// patch set, exports, events and manual patch symbols. The fixture starts each test with the base
// sections and an empty patch set, and tests that need patches call register_patch_set first.
// Failed lookups answer with a null pointer, false, an empty range, 0xFFFFFFFF or -1 instead of
// ending the process. Exports, events and manual symbols are not cleared by the fixture, so their
// tests use names and addresses of their own.
constexpr uint32_t patch_only = 0x9A7C0020, patch_second = 0x9A7C1010;

// main_shared is also a function of the base main segment, while patch_only exists in the patch
// set alone. The host function map test relies on that difference.
constexpr SectionFunction patch_functions_0[] = {{marked<main_shared>, 0x0, 0x80}, {marked<patch_only>, 0x20, 0x20}};
constexpr SectionFunction patch_functions_1[] = {{marked<patch_second>, 0x10, 0x10}};
constexpr SectionReloc patch_relocs_1[] = {{0x14, 0x0, 0, 4}};
// Both sections claim the same ROM address: the ROM map keeps the first.
constexpr CodeSection patch_sections[] = {
    {0x300000, trelic::patch_data_address, 0x40, patch_functions_0, 2, nullptr, 0, 0},
    {0x300000, trelic::patch_data_address + 0x1000, 0x20, patch_functions_1, 1, patch_relocs_1, 1, 1},
};

class OverlaysRegistries : public ::testing::Test {
protected:
    void SetUp() override { table_.register_and_init(); }

    void register_patch_set() {
        std::vector<uint8_t> bytes = {0x27, 0xBD, 0xFF, 0xE8, 0x03, 0xE0, 0x00, 0x08};
        register_patches(bytes.data(), bytes.size(), patch_sections, 2);
        // Clearing the local bytes makes the data check in PatchSetLookups fail if the registry
        // had kept a pointer to them.
        bytes.assign(bytes.size(), 0); // the registry holds its own copy
    }

    SectionTable table_;
};

TEST_F(OverlaysRegistries, CodeSectionLookupsByPosition) {
    EXPECT_EQ(get_section_ram_address(module_a_position), module_a_link);
    // The table has positions 0 to 4, so 5 is the first one past it and yields the all-ones value.
    EXPECT_EQ(get_section_ram_address(5), 0xFFFFFFFFu);
    load_overlay_by_id(module_a_id, 0x80200000);
    EXPECT_EQ(get_section_ram_address(module_a_position), module_a_link); // the linked address, not the current one

    // Asserted rather than expected, because the next line indexes the second entry.
    ASSERT_EQ(get_section_relocs(module_a_position).size(), 2u);
    EXPECT_EQ(get_section_relocs(module_a_position)[1].kind, 6u);
    EXPECT_TRUE(get_section_relocs(module_b_position).empty());
    EXPECT_TRUE(get_section_relocs(5).empty());

    struct Case {
        uint16_t position;
        uint32_t offset;
        // Doubles as the expected result: a nonzero value is the marker the found function must
        // write, and 0 means both lookups must fail.
        uint32_t marker; // 0: no function expected
    };
    const Case cases[] = {
        {main_position, 0x40, main_shared},
        {main_position, 0x1FFC0, main_last},
        {main_position, 0x44, 0},      // inside a function, not at its start
        {module_a_position, 0x100, 0}, // at the section size
        {5, 0x0, 0},                   // past the code sections
        {0xFFFE, 0x40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " @ 0x" << std::hex << c.offset);
        SectionFunction entry{};
        const bool found = get_func_entry_by_section_offset(c.position, c.offset, entry);
        trelic_func_t* function = get_function_by_section_offset(c.position, c.offset);
        // Both lookups must agree on success before the entry is read or the function is called.
        ASSERT_EQ(found, c.marker != 0);
        ASSERT_EQ(function != nullptr, c.marker != 0);
        if (found) {
            EXPECT_EQ(entry.offset, c.offset);
            EXPECT_EQ(entry.host_function, function);
            trelic_context ctx{};
            function(nullptr, &ctx);
            // Running the function shows that it is the right one, beyond the two lookups
            // returning the same pointer.
            EXPECT_EQ(ctx.r2, c.marker);
        }
    }
}

TEST_F(OverlaysRegistries, FunctionByRomSectionCountsFromTheLinkAddress) {
    EXPECT_EQ(get_function_by_rom_section(0x200000, module_a_link + 0x40), marked<module_a_second>);
    // The address is turned into an offset from the section's link address: 0x80020410 -
    // 0x80000450 = 0x1FFC0, the start of main_last.
    EXPECT_EQ(get_function_by_rom_section(0x1050, 0x80020410), marked<main_last>);
    // Offset 0x10 falls inside the first function; only the exact start of a function matches.
    EXPECT_EQ(get_function_by_rom_section(0x200000, module_a_link + 0x10), nullptr);
    // The ROM address must be the start of a section. 0x200004 lies within module A and still
    // finds nothing.
    EXPECT_EQ(get_function_by_rom_section(0x200004, module_a_link), nullptr);
    EXPECT_EQ(get_rom_section_map().size(), 5u);
}

TEST_F(OverlaysRegistries, PatchSetLookups) {
    register_patch_set();

    const std::vector<uint8_t> expected_data = {0x27, 0xBD, 0xFF, 0xE8, 0x03, 0xE0, 0x00, 0x08};
    const auto data = get_patch_data();
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), expected_data);

    EXPECT_EQ(get_patch_section_ram_address(1), 0x80802000u);
    // Two patch sections are registered, so index 2 is the first invalid one here and in the
    // checks below.
    EXPECT_EQ(get_patch_section_ram_address(2), 0xFFFFFFFFu);
    EXPECT_EQ(get_patch_section_rom(0), 0x300000u);
    EXPECT_EQ(get_patch_section_rom(2), 0xFFFFFFFFu);
    // Two sections share ROM 0x300000, so the map has a single entry, and it names section 0.
    EXPECT_EQ(get_patch_function_map(), (RomSectionMap{{0x300000, 0}}));

    ASSERT_NE(get_patch_function(0, 1), nullptr);
    EXPECT_EQ(get_patch_function(0, 1)->host_function, marked<patch_only>);
    EXPECT_EQ(get_patch_function(0, 2), nullptr);
    EXPECT_EQ(get_patch_function(2, 0), nullptr);

    SectionFunction entry{};
    EXPECT_TRUE(get_patch_func_entry_by_offset(1, 0x10, entry));
    EXPECT_EQ(entry.host_function, marked<patch_second>);
    // Offset 0x10 starts a function in section 1 but not in section 0, whose functions start at
    // 0x0 and 0x20. The search must stay within the given section.
    EXPECT_FALSE(get_patch_func_entry_by_offset(0, 0x10, entry));
    EXPECT_FALSE(get_patch_func_entry_by_offset(0, 0x40, entry));
    EXPECT_FALSE(get_patch_func_entry_by_offset(2, 0x0, entry));

    ASSERT_EQ(get_patch_section_relocs(1).size(), 1u);
    EXPECT_EQ(get_patch_section_relocs(1)[0].offset, 0x14u);
    EXPECT_TRUE(get_patch_section_relocs(0).empty());
    EXPECT_TRUE(get_patch_section_relocs(2).empty());
}

TEST_F(OverlaysRegistries, PatchFunctionsAreFoundAtTheirAddressesAfterInit) {
    register_patch_set();
    // The fixture's own init ran before the patch set was registered, so it has to run again to
    // place the patch functions.
    init_overlays();

    // Section 0 starts at 0x80801000, and patch_only is at offset 0x20 in it.
    EXPECT_EQ(marker_at(0x80801020), patch_only);
    EXPECT_EQ(marker_at(0x80802010), patch_second);
}

TEST_F(OverlaysRegistries, HostFunctionMapNamesBaseFunctionsInPatchSections) {
    EXPECT_TRUE(make_host_function_map().empty());

    register_patch_set();
    const HostFunctionMap map = make_host_function_map();

    // Of the three patch functions only main_shared also belongs to a base section; the other two
    // must be left out.
    ASSERT_EQ(map.size(), 1u);
    const auto found = map.find(marked<main_shared>);
    ASSERT_NE(found, map.end());
    // Section and index refer to the patch set, where main_shared is function 0 of section 0, not
    // to its place in the main segment.
    EXPECT_EQ(found->second.section, 0);
    EXPECT_EQ(found->second.function_index, 0u);
}

void export_with_mod(uint8_t*, trelic_context* ctx, size_t mod_index) {
    ctx->r2 = mod_index;
}
void other_export_with_mod(uint8_t*, trelic_context* ctx, size_t mod_index) {
    ctx->r3 = mod_index;
}

TEST_F(OverlaysRegistries, BaseExportsKeepTheFirstRegistration) {
    register_base_export("registries_test_export", marked<boot_entry>);
    register_base_export("registries_test_export", marked<main_first>);
    // The same name is used for both kinds of export. They are kept apart, so the plain
    // registration above does not block this one.
    register_base_export_with_mod("registries_test_export", export_with_mod);
    register_base_export_with_mod("registries_test_export", other_export_with_mod);

    EXPECT_EQ(get_base_export("registries_test_export"), marked<boot_entry>);
    EXPECT_EQ(get_base_export_with_mod("registries_test_export"), export_with_mod);
    EXPECT_EQ(get_base_export("registries_test_unknown"), nullptr);
    EXPECT_EQ(get_base_export_with_mod("registries_test_unknown"), nullptr);
}

TEST_F(OverlaysRegistries, BaseExportsByAddressUseThePatchFunctionThere) {
    register_patch_set();
    // The array is passed without a count; the entry with a null name ends it.
    const BaseExportAddress exports[] = {
        {"registries_test_patch_only", 0x80801020},
        {"registries_test_patch_second", 0x80802010},
        {"registries_test_no_function", 0x80801010},
        {nullptr, 0},
    };
    register_base_exports(exports);

    EXPECT_EQ(get_base_export("registries_test_patch_only"), marked<patch_only>);
    EXPECT_EQ(get_base_export("registries_test_patch_second"), marked<patch_second>);
    // 0x80801010 lies in patch section 0, but no function starts there. The name is left
    // unregistered, and the process goes on.
    EXPECT_EQ(get_base_export("registries_test_no_function"), nullptr);
}

constexpr trelic_func_t* manual_symbol_a = marked<0x5A7B0100>;
constexpr trelic_func_t* manual_symbol_b = marked<0x5A7BFFFC>;

TEST_F(OverlaysRegistries, ManualPatchSymbolsAnswerPosition0xFFFE) {
    EXPECT_EQ(get_function_by_section_offset(0xFFFE, 0x8F000010), nullptr);

    const ManualPatchSymbol symbols[] = {{0x8F000100, manual_symbol_a}, {0x8FFFFFFC, manual_symbol_b}, {0, nullptr}};
    // Registered symbols outlast the test. When it is repeated in the same process the lookup
    // already succeeds, and registering the same addresses again is avoided.
    if (get_function_by_section_offset(0xFFFE, 0x8F000100) == nullptr) { // once per process
        register_manual_patch_symbols(symbols);
    }

    EXPECT_EQ(get_function_by_section_offset(0xFFFE, 0x8F000100), manual_symbol_a);
    EXPECT_EQ(get_function_by_section_offset(0xFFFE, 0x8FFFFFFC), manual_symbol_b);
    EXPECT_EQ(get_function_by_section_offset(0xFFFE, 0x8F000104), nullptr);
    // Only position 0xFFFE leads to the manual symbols. The neighbouring 0xFFFD is treated as an
    // ordinary position past the table.
    EXPECT_EQ(get_function_by_section_offset(0xFFFD, 0x8F000100), nullptr);
}

TEST_F(OverlaysRegistries, DuplicateManualPatchSymbolIsFatal) {
    // The two entries share an address but name different functions. Registration happens in the
    // child process of EXPECT_EXIT, so 0x8F000200 is not left behind in the test process.
    const ManualPatchSymbol duplicates[] = {{0x8F000200, manual_symbol_a}, {0x8F000200, manual_symbol_b}, {0, nullptr}};
    // Standard output joins standard error so its line is checked too.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            register_manual_patch_symbols(duplicates);
        },
        ::testing::ExitedWithCode(1),
        "^Duplicate manual patch symbol address: 8F000200\n"
        "Duplicate manual patch symbol address \\(syms\\.ld\\)!\n"
        "Exiting with exit status '1'\\. Function trelic::overlays::register_manual_patch_symbols, at file "
        ".*patch_sections\\.cpp:[0-9]+\n$");
}

TEST_F(OverlaysRegistries, BaseEventsTakeDenseIndicesInOrder) {
    static int run = 0; // fresh names under --gtest_repeat
    const std::string a = "registries_test_event_a" + std::to_string(run);
    const std::string b = "registries_test_event_b" + std::to_string(run);
    const std::string c = "registries_test_event_c" + std::to_string(run);
    ++run;
    // Events registered earlier in the process remain, so the expected indices are counted from
    // here rather than from 0.
    const size_t before = num_base_events();
    const char* const names[] = {a.c_str(), b.c_str(), a.c_str(), c.c_str(), nullptr};

    register_base_events(names);

    // Four names are passed but a occurs twice, so the count grows by three.
    EXPECT_EQ(num_base_events(), before + 3);
    EXPECT_EQ(get_base_event_index(a), static_cast<int32_t>(before));
    EXPECT_EQ(get_base_event_index(b), static_cast<int32_t>(before + 1));
    // c is fourth in the list yet takes the third index, because the repeated a uses none.
    // Counting list positions would give before + 3, which is outside the valid range.
    EXPECT_EQ(get_base_event_index(c), static_cast<int32_t>(before + 2)); // below the count despite the repeat
    EXPECT_EQ(get_base_event_index("registries_test_event_unknown"), -1);
}

} // namespace
} // namespace overlays_registries_test
