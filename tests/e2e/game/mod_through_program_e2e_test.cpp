// A mod through the whole program: a code mod built from MIPS assembly lies in the mods
// folder, enabled in mods.json, and the program started on the synthetic image loads it at
// the game start. The mod replaces the game's boot stub with one that clears the
// zero-initialised data as the game's does, leaves its mark in the word below it and calls
// the game's boot routine on the boot stack (a mod's code may call game functions but not
// jump into them): the trace shows the mark where the sentinel stood, and everything else
// the boot traces is as in a run without the mod. Under a private Xvfb with the Vulkan
// validation layer on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "game/main_segment/boot.h"
#include "game/sections/main_segment_functions.h"
#include "json_file.h"
#include "missing_tool.h"
#include "mod_builder.h"
#include "private_xvfb.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace mod_through_program_e2e_test {
namespace {

namespace fs = std::filesystem;
namespace boot = game::main_segment::boot;
using nlohmann::json;

constexpr uint32_t mod_mark = 0x4D4F4421u;

test::ModSource boot_mark_source() {
    test::ModSource source;
    source.assembly = R"(
.text
.type mark_boot_stub, @function
mark_boot_stub:
    li $t0, )" + std::to_string(boot::zero_data_start) +
                      R"(
    li $t1, )" + std::to_string(boot::zero_data_end) +
                      R"(
clear:
    sw $zero, 0($t0)
    sw $zero, 4($t0)
    addiu $t0, $t0, 8
    bne $t0, $t1, clear
    nop
    li $t2, )" + std::to_string(mod_mark) +
                      R"(
    li $t3, )" + std::to_string(boot_e2e::kept_sentinel) +
                      R"(
    sw $t2, 0($t3)
    move $s0, $ra
    li $sp, )" + std::to_string(boot::boot_stack_top) +
                      R"(
    jal game_boot
    nop
    move $ra, $s0
    jr $ra
    nop
.size mark_boot_stub, .-mark_boot_stub
)";
    source.game_functions = {{"game_boot", game::sections::main_segment_rom, game::sections::main_segment_address,
                              game::main_segment::qzBoot_address}};
    source.replacements = {{"mark_boot_stub", game::sections::boot_stub_rom, game::sections::boot_stub_address, 0}};
    return source;
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct BootRun {
    test::ChildResult result;
    json trace;
    std::string validation_messages;
};

/// One run of the program on the synthetic image in `folder`, with the mod in its mods folder
/// and enabled when `with_mod`.
BootRun run_boot(const fs::path& folder, bool with_mod) {
    if (with_mod) {
        const fs::path app_folder = folder / "VantorTrelic";
        const fs::path mod = app_folder / "mods" / "boot_mark";
        const test::BuiltMod built = test::build_mod(boot_mark_source(), folder / "mod_build");
        fs::create_directories(mod);
        std::ofstream(mod / "mod.json") << R"({"game_id": ")" << boot_e2e::mod_game_id
                                        << R"(", "id": "boot_mark", "display_name": "Boot mark", "version": "1.0.0",
            "authors": ["test"], "minimum_trelic_version": "0.0.0"})";
        write_bytes(mod / "mod_binary.bin", built.binary);
        write_bytes(mod / "mod_syms.bin", built.syms);
        std::ofstream(app_folder / "mods.json")
            << R"({"enabled_mods": ["boot_mark"], "mod_order": ["boot_mark"], "latest_game_mode": ""})";
    }
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::Scenario scenario;
    scenario.simulated_controllers = 0x1;
    const boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), scenario};
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    BootRun boot;
    boot.result = boot_e2e::run_program_in_child(run, options);
    boot.trace = test::read_json(folder / boot_e2e::trace_file_name);
    boot.validation_messages = test::read_vulkan_validation_log(validation_log);
    return boot;
}

TEST(ModThroughProgramEndToEnd, AModInTheModsFolderReplacesTheBootStubAndTheBootGoesOn) {
    if (!std::filesystem::exists("/usr/bin/mips-linux-gnu-as") ||
        !std::filesystem::exists("/usr/bin/mips-linux-gnu-ld")) {
        SKIP_OR_FAIL_WITHOUT("the MIPS cross toolchain (binutils-mips-linux-gnu)");
    }
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder modded_folder("mod-through-program-e2e-");
    test::TempFolder plain_folder("mod-through-program-e2e-plain-");
    const BootRun modded = run_boot(modded_folder.path(), true);
    const BootRun plain = run_boot(plain_folder.path(), false);
    for (const BootRun* boot : {&modded, &plain}) {
        EXPECT_TRUE(test::exited_with(boot->result, 0));
        ASSERT_TRUE(boot->trace.is_object()) << boot->result.describe();
        EXPECT_EQ(boot->validation_messages, "");
    }
    EXPECT_NE(modded.result.out.find("Loading mod boot_mark\n"), std::string::npos) << modded.result.describe();
    EXPECT_EQ(plain.result.out.find("Loading mod"), std::string::npos);

    std::vector<json> idle = boot_e2e::events_named(modded.trace, "idle_thread_started");
    ASSERT_EQ(idle.size(), 1u) << modded.result.describe();
    for (json& word : idle[0]["sentinels"]) {
        const uint32_t address = word["address"];
        // The mod's stub cleared what the game's clears and marked the word the game keeps.
        const uint32_t expected = address == boot_e2e::kept_sentinel ? mod_mark : 0u;
        EXPECT_EQ(word["value"].get<uint32_t>(), expected) << std::hex << address;
        if (address == boot_e2e::kept_sentinel) {
            word["value"] = boot_e2e::sentinel_value; // as the game's own stub leaves it
        }
    }
    // Everything else the boot did is as in the run without the mod: the boot block from ROM,
    // the threads, the states entered and left, the modules loaded.
    EXPECT_EQ(idle, boot_e2e::events_named(plain.trace, "idle_thread_started"));
    for (const char* event : {"sentinels_placed", "main_thread_started", "start_up_observed", "state_entered",
                              "state_left", "module_entry", "module_slots", "program_returned"}) {
        const std::vector<json> in_plain = boot_e2e::events_named(plain.trace, event);
        EXPECT_FALSE(in_plain.empty()) << event;
        EXPECT_EQ(boot_e2e::events_named(modded.trace, event), in_plain) << event;
    }
    const std::vector<json> entered = boot_e2e::events_named(modded.trace, "state_entered");
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[0]["state"], 14);
    EXPECT_EQ(entered[1]["state"], 7);
}

} // namespace
} // namespace mod_through_program_e2e_test
