// The module relocation hook: a module's translated code follows the module to
// wherever the game's loader put it (found by its name tag), the old addresses
// stop resolving, and the game's own relocation routine runs afterwards.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "environment_value.h"
#include "qev/hooks/module_relocation.h"
#include "guest_map/main_segment/routines.h"
#include "hooks_test_support.h"
#include "platform/switches.h"
#include "qev/module_tags.h"
#include "trelic/function_lookup.h"
#include "trelic/overlays.h"

namespace hooks_module_relocation_test {
namespace {

using hooks_test::relocs_calls;

// ---- The tag table --------------------------------------------------------------

TEST(ModuleTags, TagsAreFourCharactersFirstInTheTopByteAndFindTheirId) {
    const auto tags = qev::module_tags();
    ASSERT_EQ(tags.size(), 133u);
    EXPECT_EQ(tags[0], 0x61696D64u); // "aimd"
    EXPECT_EQ(tags[132], qev::make_module_tag("wpon"));
    // A set drops duplicates, so the sizes agree only when all tags differ.
    EXPECT_EQ(std::set<uint32_t>(tags.begin(), tags.end()).size(), tags.size()) << "a tag names two modules";

    const struct {
        const char* name;
        uint32_t id;
    } spot_checks[] = {{"aimd", 0}, {"lev1", 23}, {"AMGR", 73}, {"udyn", 86}, {"FMTX", 91},
                       {"GMGR", 97}, {"ISCT", 102}, {"isct", 103}, {"QZVL", 129}, {"wpon", 132}};
    for (const auto& check : spot_checks) {
        SCOPED_TRACE(check.name);
        // A const char* has lost its array length. The four characters are copied into a
        // five-element array whose last element stays zero, giving the same shape as a four-letter
        // literal.
        char name[5] = {};
        std::copy_n(check.name, 4, name);
        EXPECT_EQ(qev::find_module_id(qev::make_module_tag(name)), check.id);
    }
    // The comparison is exact: mixed case matches neither ISCT (102) nor isct (103), and a zero
    // tag finds no module rather than id 0.
    EXPECT_EQ(qev::find_module_id(qev::make_module_tag("Isct")), std::nullopt);
    EXPECT_EQ(qev::find_module_id(0), std::nullopt);
    // Two sections precede the modules, so id 97 sits at section index 97 + 2 = 99.
    EXPECT_EQ(qev::module_section_index(97), 99u);
}

// ---- A synthetic section table ---------------------------------------------------

// Every module section holds two functions; ISCT and isct have their own so
// that a mix-up between the two shows.
TRELIC_FUNC void module_entry(uint8_t*, trelic_context*) {}
// The bodies are empty because the tests compare the functions' addresses and do not run them.
TRELIC_FUNC void module_second(uint8_t*, trelic_context*) {}
TRELIC_FUNC void upper_isct_entry(uint8_t*, trelic_context*) {}
TRELIC_FUNC void lower_isct_entry(uint8_t*, trelic_context*) {}
TRELIC_FUNC void main_segment_entry(uint8_t*, trelic_context*) {}

constexpr uint32_t second_function_offset = 0x40;
// Two functions of 0x40 bytes fill the module exactly, the second starting where the first ends.
constexpr uint32_t module_size = 0x80;

const trelic::overlays::SectionFunction main_functions[] = {{main_segment_entry, 0, 8}};
const trelic::overlays::SectionFunction generic_functions[] = {{module_entry, 0, 0x40},
                                                               {module_second, second_function_offset, 0x40}};
const trelic::overlays::SectionFunction upper_isct_functions[] = {{upper_isct_entry, 0, 0x40},
                                                                  {module_second, second_function_offset, 0x40}};
const trelic::overlays::SectionFunction lower_isct_functions[] = {{lower_isct_entry, 0, 0x40},
                                                                  {module_second, second_function_offset, 0x40}};

constexpr uint32_t section_count = qev::module_count + 2;

// Modules stand 0x1000 apart, well over their 0x80 bytes, so none overlap. The last one, id 132,
// links at 0x80484000, below the 0x80500000 and higher addresses the tests load to, so a moved
// module cannot be mistaken for one at its link address.
uint32_t link_address(uint32_t module_id) {
    return 0x80400000u + module_id * 0x1000u;
}

/// Sections as the game's table has them: boot stub, main segment, then the
/// modules in ROM order at position id + 2.
struct SectionTable {
    // Indexed by section position, while positions is indexed by module id. The two differ by the
    // two leading sections, so an index for one must not be used on the other.
    std::array<trelic::overlays::CodeSection, section_count> sections{};
    std::array<uint32_t, qev::module_count> positions{};

    SectionTable() {
        constexpr uint32_t boot_stub = game::main_segment::qzEntryPoint_address;
        // The boot stub and the main segment are contiguous both in ROM and in RAM: 0x1000 + 0x50
        // = 0x1050, and the same 0x50 is added to the entry address.
        sections[0] = {0x1000, boot_stub, 0x50, main_functions, 1, nullptr, 0, 0};
        sections[1] = {0x1050, boot_stub + 0x50, 0x1000, main_functions, 1, nullptr, 0, 1};
        for (uint32_t id = 0; id < qev::module_count; ++id) {
            const trelic::overlays::SectionFunction* functions = id == 102   ? upper_isct_functions
                                                                 : id == 103 ? lower_isct_functions
                                                                             : generic_functions;
            // Ids 0 to 132 land at positions 2 to 134, which fills the array behind the two
            // sections set above. Id 97, for example, gets ROM address 0x161000, link address
            // 0x80461000 and position 99.
            const uint32_t position = qev::module_section_index(id);
            sections[position] = {0x100000u + id * 0x1000u, link_address(id), module_size, functions, 2, nullptr, 0,
                                  position};
            positions[id] = position;
        }
    }
};

constexpr uint32_t header_address = 0x80130000u;

class ModuleRelocationHook : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration has to come before init_overlays, which works on the registered table. Both
        // run before each test, as do the handing over of the doubles and the clearing of their
        // call record.
        trelic::overlays::register_overlays({table_.sections.data(), section_count, section_count},
                                            {table_.positions.data(), qev::module_count});
        trelic::overlays::init_overlays();
        hooks_test::hand_over_game_doubles();
        relocs_calls() = {};
        hooks_test::on_module_relocs() = nullptr;
    }

    // Cleared here as well as in SetUp because a test's callback may capture its locals by
    // reference, and those are gone once the test body has returned.
    void TearDown() override { hooks_test::on_module_relocs() = nullptr; }

    /// Calls the hook as the game's loader does: a0 = load address, a1 = header.
    void load_module(const char (&name)[5], uint32_t address) {
        // The hook finds the name tag at offset 0x1C of the module header, so the tag must be in
        // RAM before the call. No other header field is written here.
        ram_.write_u32(header_address + 0x1C, qev::make_module_tag(name));
        test::call(ram_.rdram(), qev::do_module_relocs_hook, {address, header_address});
    }

    // section_addresses is indexed by section position, so the module id is converted first.
    static uint32_t section_address(uint32_t module_id) {
        return section_addresses[qev::module_section_index(module_id)];
    }

    // Static, so the arrays whose pointers are registered in SetUp outlive the single fixture
    // object and do not dangle between tests.
    static inline SectionTable table_;
    test::EmulatedRam ram_;
};

// ISCT and isct are neighbours in the table and differ in case alone. Each has its own entry
// function, so a lookup that folded case would return the wrong pointer or move the wrong section.
TEST_F(ModuleRelocationHook, TagsChooseTheirOwnModuleCaseSensitively) {
    load_module("isct", 0x80500000u);
    EXPECT_EQ(get_function(0x80500000), lower_isct_entry);
    EXPECT_EQ(section_address(103), 0x80500000u);
    EXPECT_EQ(section_address(102), link_address(102)) << "ISCT must not move for isct";

    load_module("ISCT", 0x80600000u);
    EXPECT_EQ(get_function(0x80600000), upper_isct_entry);
    EXPECT_EQ(section_address(102), 0x80600000u);
    EXPECT_EQ(get_function(0x80500000), lower_isct_entry) << "loading ISCT moved isct";
}

TEST_F(ModuleRelocationHook, RegistersTheModuleBeforeTheGameRelocatesItWithTheSameRegisters) {
    const uint32_t address = 0x80512340u;
    uint32_t address_seen_by_game = 0;
    // Runs inside the relocation double, so it samples the section address at the moment the
    // game's routine would start. If the hook registered the module afterwards, the sample would
    // still be the link address 0x80461000.
    hooks_test::on_module_relocs() = [&](uint8_t*, trelic_context*) { address_seen_by_game = section_address(97); };

    load_module("GMGR", address);

    EXPECT_EQ(relocs_calls().count, 1);
    EXPECT_EQ(relocs_calls().rdram, ram_.rdram());
    EXPECT_EQ(relocs_calls().load_address, address);
    EXPECT_EQ(relocs_calls().header, header_address);
    EXPECT_EQ(address_seen_by_game, address) << "the game's relocations ran before the code was registered";
    // The functions at the new place are the section's own.
    EXPECT_EQ(get_function(static_cast<int32_t>(address)), trelic::overlays::get_function_by_section_offset(99, 0));
    // The second function moves by the same distance as the first: 0x80512340 + 0x40 = 0x80512380.
    EXPECT_EQ(get_function(static_cast<int32_t>(address + second_function_offset)),
              trelic::overlays::get_function_by_section_offset(99, second_function_offset));
}

// Loading the same tag twice must move the one section, not add a second placement. Both functions
// are looked up at both addresses, since dropping just the entry function's old address would
// leave 0x80500040 resolving.
TEST_F(ModuleRelocationHook, ReloadingElsewhereLeavesNothingAtTheOldAddress) {
    const uint32_t first = 0x80500000u;
    const uint32_t second = 0x80580000u;
    load_module("camm", first);
    load_module("camm", second);

    EXPECT_EQ(get_function(static_cast<int32_t>(second)), module_entry);
    EXPECT_EQ(get_function(static_cast<int32_t>(second + second_function_offset)), module_second);
    EXPECT_EQ(section_address(5), second);
    EXPECT_EQ(relocs_calls().count, 2);
    // A stale entry would send the game into a module that is no longer there.
    EXPECT_EXIT(get_function(static_cast<int32_t>(first)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x80500000");
    // A failed lookup ends the process with status 1, so each one is checked in a child by its
    // exit status and message.
    EXPECT_EXIT(get_function(static_cast<int32_t>(first + second_function_offset)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x80500040");
}

TEST_F(ModuleRelocationHook, UnknownTagIsReportedAndLeftUnregisteredButStillRelocated) {
    const uint32_t address = 0x80700000u;
    // The tag holds a control character, which the report passes through as it is and also spells
    // out in hex: 7A 71 01 21. The escape ends at '!', which is no hex digit, so the literal still
    // has four characters.
    const std::string err = hooks_test::captured_stderr([&] { load_module("zq\x01!", address); });

    EXPECT_EQ(err, "[VantorTrelic] WARN: unknown module nameTag 'zq\x01!' (0x7A710121) @ 0x80700000 — not registered\n");
    // An unknown module still gets its data relocated; just the code registration is skipped.
    EXPECT_EQ(relocs_calls().count, 1);
    EXPECT_EXIT(get_function(static_cast<int32_t>(address)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x80700000");
}

// ---- QEV_DEBUG_OVERLAYS -------------------------------------------------------------

void debug_overlays_case(const char* value, const std::string& expected) {
    // Must come before the first hook call in this process, since the hook does not read the
    // switch again later.
    hooks_test::set_switch("QEV_DEBUG_OVERLAYS", value);
    hooks_test::hand_over_game_doubles();
    // This case runs outside the fixture, so it builds and registers its own table, which has to
    // stay alive until the hook has run.
    SectionTable table;
    trelic::overlays::register_overlays({table.sections.data(), section_count, section_count},
                                        {table.positions.data(), qev::module_count});
    trelic::overlays::init_overlays();
    test::EmulatedRam ram;
    ram.write_u32(header_address + 0x1C, qev::make_module_tag("GMGR"));
    const std::string err = hooks_test::captured_stderr(
        [&] { test::call(ram.rdram(), qev::do_module_relocs_hook, {0x80523450u, header_address}); });
    // A mismatch is counted, not thrown; finish_child turns the count into the exit status that
    // the parent checks.
    CHILD_CHECK_EQ(err, expected);
}

// The hook reads the switch once a run, and a forked child keeps the answer the
// tests before it got: each value is tried in a new copy of this program, which runs
// only this test with the switch set and the expected report in this variable.
constexpr const char* debug_overlays_expected_variable = "MODULE_RELOCATION_DEBUG_OVERLAYS_EXPECTED";

// One test plays two roles. Without the expected-report variable it is the parent and starts one
// child per case; with it, it is the child, runs a single case and leaves through finish_child, so
// it never reaches the loop below.
TEST(ModuleRelocationSwitch, DebugOverlaysReportsEveryPlacementWhateverItsValue) {
    if (const char* expected = test::environment_value(debug_overlays_expected_variable)) {
        debug_overlays_case(platform::switches::raw_text(platform::switches::Switch::QEV_DEBUG_OVERLAYS), expected);
        hooks_test::finish_child();
    }
    // Presence decides, not content: the empty value and "0" both turn the report on, and only an
    // unset switch keeps it silent.
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {{nullptr, ""},
                 {"", "[VantorTrelic] overlay 'GMGR' (id 97) -> 0x80523450\n"},
                 {"0", "[VantorTrelic] overlay 'GMGR' (id 97) -> 0x80523450\n"}};
    for (const auto& switch_case : cases) {
        SCOPED_TRACE(switch_case.value == nullptr ? "unset" : switch_case.value);
        test::ChildOptions options;
        // For the unset case the expected text is empty, yet the variable must still count as
        // present. Otherwise the child would take the parent's path and start children of its own.
        options.set(debug_overlays_expected_variable, switch_case.expected);
        if (switch_case.value == nullptr) {
            // Removed explicitly, because a switch set in the parent's environment could otherwise
            // reach the child and make this case report.
            options.unset("QEV_DEBUG_OVERLAYS");
        } else {
            options.set("QEV_DEBUG_OVERLAYS", switch_case.value);
        }
        // /proc/self/exe is the running test program. The filter repeats this test's suite and
        // name and must be changed together with them, or the child would not run the case.
        EXPECT_TRUE(test::exited_with(
            test::run_command({std::filesystem::read_symlink("/proc/self/exe").string(),
                               "--gtest_filter=ModuleRelocationSwitch.DebugOverlaysReportsEveryPlacementWhateverItsValue"},
                              options),
            0));
    }
}

} // namespace
} // namespace hooks_module_relocation_test
