// The game booted end to end: the synthetic image imported from the command line
// and started with --game through the port's whole program (qev::run_port) under
// a private Xvfb, each run in a child process of its own. The runtime copies the
// boot code, the boot stub clears the zero-initialised data, the game's threads
// start, the engine enters its first state and loads the stand-in modules, a
// state change rebuilds the heap, a graphics task goes through the scheduler to
// the renderer's thread, and the run ends when the window is closed. Without a
// controller the halt screen is drawn instead. The child writes what it saw to a
// trace file; the checks run here in the parent.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "child_process.h"
#include "environment_value.h"
#include "game/main_segment/scheduler_state.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/initialised_data.h"
#include "synthetic_rom/rom_layout.h"
#include "synthetic_rom/synthetic_image.h"
#include "temp_folder.h"

namespace boot_e2e_test {
namespace {

namespace fs = std::filesystem;
namespace sr = synthetic_rom;
namespace sc = game::main_segment::scheduler;
using nlohmann::json;

constexpr const char* display_variable = "BOOT_E2E_DISPLAY";
constexpr const char* shutdown_line = "\\[QEV_TEST_QUIT_AFTER_MS\\] runtime returned; shutdown completed\n";

const sr::SyntheticImage& image() {
    static const sr::SyntheticImage built = sr::build_synthetic_image();
    return built;
}

const sr::TestModule& image_module(const std::string& name) {
    const uint32_t tag = sr::four_cc_of(name);
    for (const sr::TestModule& module : image().modules) {
        if (module.tag == tag) {
            return module;
        }
    }
    throw std::runtime_error("no module " + name);
}

/// The trace of one run, with the lookups the checks need.
class RunTrace {
public:
    explicit RunTrace(const fs::path& file) {
        std::ifstream in(file);
        if (in.good()) {
            document_ = json::parse(in);
        }
    }
    bool loaded() const { return document_.is_object(); }

    std::vector<json> all(const std::string& event) const {
        std::vector<json> found;
        for (const json& e : document_["events"]) {
            if (e["event"] == event) {
                found.push_back(e);
            }
        }
        return found;
    }
    json one(const std::string& event) const {
        const std::vector<json> found = all(event);
        EXPECT_EQ(found.size(), 1u) << "event " << event;
        return found.empty() ? json::object() : found.front();
    }
    std::vector<json> entries_of(const std::string& module) const {
        std::vector<json> found;
        for (const json& e : all("module_entry")) {
            if (e["module"] == module) {
                found.push_back(e);
            }
        }
        return found;
    }
    uint32_t call_count(const std::string& module, uint32_t slot) const {
        return document_["call_counts"].value(module + "." + std::to_string(slot), 0u);
    }
    /// Position of the first event matching `match` at or after `from`; -1 when none.
    long find(const std::function<bool(const json&)>& match, long from = 0) const {
        const json& events = document_["events"];
        for (long i = from; i < static_cast<long>(events.size()); ++i) {
            if (match(events[i])) {
                return i;
            }
        }
        return -1;
    }
    const json& events() const { return document_["events"]; }

private:
    json document_;
};

std::function<bool(const json&)> is_call(const std::string& module, uint32_t slot) {
    return [module, slot](const json& e) { return e["event"] == "call" && e["module"] == module && e["slot"] == slot; };
}
std::function<bool(const json&)> is_event(const std::string& name) {
    return [name](const json& e) { return e["event"] == name; };
}

class BootEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (!test::shared_xvfb().running()) {
            SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
        }
        setenv(display_variable, test::shared_xvfb().display().c_str(), 1);
    }

    boot_e2e::ProgramRun program_run(uint8_t simulated_controllers) const {
        boot_e2e::Scenario scenario;
        scenario.simulated_controllers = simulated_controllers;
        return {folder_, test::environment_value(display_variable), scenario};
    }
    RunTrace trace() const { return RunTrace(folder_ / boot_e2e::trace_file_name); }

    test::TempFolder temp_{"boot-e2e-"};
    fs::path folder_ = temp_.path();
};

/// Each entry copied the relocated slot addresses: slot k is the image's stub k.
void expect_export_tables_point_into_the_image(const RunTrace& run, const std::string& module) {
    const sr::TestModule& file = image_module(module);
    for (const json& entry : run.entries_of(module)) {
        const uint32_t image_start = entry["image"];
        EXPECT_EQ(entry["block"].get<uint32_t>() + file.module.header.export_size, image_start) << module;
        ASSERT_EQ(entry["exports"].size(), file.export_slots) << module;
        for (uint32_t slot = 0; slot < file.export_slots; ++slot) {
            EXPECT_EQ(entry["exports"][slot].get<uint32_t>(), image_start + sr::export_function_offset(file, slot))
                << module << " slot " << slot;
        }
    }
}

TEST_F(BootEndToEnd, BootsEntersTheFirstStateChangesStateDrawsAFrameAndQuitsCleanly) {
    const boot_e2e::ProgramRun run = program_run(0x1);
    EXPECT_TRUE(test::exited_with(boot_e2e::run_program_in_child(run), 0,
                                  std::string("\\[frontend\\] create_render_context: ok.*") + shutdown_line));
    const RunTrace t = trace();
    ASSERT_TRUE(t.loaded());

    // The boot copy filled the zero-initialised area with ROM bytes (the asset
    // directory follows the main segment); the boot stub cleared exactly that area.
    const json placed = t.one("sentinels_placed");
    for (const json& word : placed["boot_copied"]) {
        const uint32_t address = word["address"];
        EXPECT_EQ(word["value"].get<uint32_t>(), sr::load_be32(image().bytes, sr::layout::rom_offset_of(address)))
            << std::hex << address;
    }
    EXPECT_NE(placed["boot_copied"][0]["value"].get<uint32_t>(), 0u);
    const json idle = t.one("idle_thread_started");
    for (const json& word : idle["sentinels"]) {
        const uint32_t address = word["address"];
        const uint32_t expected = address == boot_e2e::kept_sentinel ? boot_e2e::sentinel_value : 0u;
        EXPECT_EQ(word["value"].get<uint32_t>(), expected) << std::hex << address;
    }

    // The boot block came from ROM 0xFFB000 through the PI word read, and the idle
    // thread handed it on to the main thread.
    ASSERT_EQ(idle["boot_block"].size(), sr::layout::boot_block_words);
    for (uint32_t k = 0; k < sr::layout::boot_block_words; ++k) {
        EXPECT_EQ(idle["boot_block"][k].get<uint32_t>(), sr::init_data::boot_block_word(k)) << "word " << k;
    }
    EXPECT_EQ(t.one("main_thread_started")["argument"], idle["argument"]);

    // The threads as the first pass of the first state finds them.
    const json start_up = t.one("start_up_observed");
    const std::pair<const char*, std::pair<int, int>> threads[] = {
        {"idle", {1, 0}}, {"fault", {0, 250}}, {"main", {6, 10}}, {"scheduler", {4, 127}}};
    for (const auto& [name, expected] : threads) {
        const json& thread = start_up["threads"][name];
        EXPECT_EQ(thread["id"], expected.first) << name;
        EXPECT_EQ(thread["priority"], expected.second) << name;
        EXPECT_EQ(thread["started"], 1) << name;
    }
    EXPECT_EQ(start_up["running_thread_id"], 6);
    EXPECT_EQ(start_up["current_game_state"], 14);
    EXPECT_EQ(start_up["boot_values"], json({1, 0xB0000000u, 0, 0x00800000u}));

    // States 14 then 7, each entered through a freshly loaded game module whose slots run.
    const std::vector<json> entered = t.all("state_entered");
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[0]["state"], 14);
    EXPECT_EQ(entered[1]["state"], 7);
    const std::vector<json> game_loads = t.entries_of("game");
    ASSERT_EQ(game_loads.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(entered[i]["handle"], game_loads[i]["block"]);
        EXPECT_EQ(entered[i]["image"], game_loads[i]["image"]);
    }
    // The game module is the first block after the rebuilt directories, so it comes
    // back where it was; it is a fresh load all the same: its state starts over.
    EXPECT_EQ(t.one("state_left")["passes"], 2);
    const long entered_7 = t.find(is_event("state_entered"), t.find(is_event("state_entered")) + 1);
    const long first_pass_of_7 = t.find(is_call("game", 1), entered_7);
    ASSERT_GE(first_pass_of_7, 0);
    EXPECT_EQ(t.events()[first_pass_of_7]["args"], json({1}));
    for (const char* module : {"game", "CONT", "FONT", "GMGR"}) {
        EXPECT_EQ(t.entries_of(module).size(), 2u) << module;
        expect_export_tables_point_into_the_image(t, module);
    }
    const std::vector<json> slots = t.all("module_slots");
    ASSERT_EQ(slots.size(), 2u);
    // The graphics state takes its own memory first, so these land elsewhere.
    for (const char* module : {"CONT", "FONT", "GMGR"}) {
        EXPECT_NE(slots[0][module], 0) << module;
        EXPECT_NE(slots[0][module], slots[1][module]) << module << " did not move";
    }
    EXPECT_GE(t.call_count("game", 1), 3u); // two passes in state 14, at least one in 7
    EXPECT_EQ(t.call_count("GMGR", 14), 1u);
    EXPECT_EQ(t.events()[t.find(is_call("GMGR", 14))]["args"], json({0})); // the gamma switch, off
    for (const json& setup : t.all("controller_setup")) {
        EXPECT_EQ(setup["connected"].get<uint32_t>() & 1u, 1u);
    }

    // Leaving state 14: graphics manager, the game module's leave, the pak reset; the
    // heap was rebuilt, so the first state's marker is gone.
    const long requested = t.find(is_event("state_change_requested"));
    const long gmgr_leave = t.find(is_call("GMGR", 29), requested);
    const long game_leave = t.find(is_event("state_left"), gmgr_leave);
    const long paks = t.find(is_call("CONT", 27), game_leave);
    const long second_entry = t.find(is_event("state_entered"), paks);
    EXPECT_TRUE(requested >= 0 && gmgr_leave > requested && game_leave > gmgr_leave && paks > game_leave &&
                second_entry > paks)
        << requested << " " << gmgr_leave << " " << game_leave << " " << paks << " " << second_entry;
    EXPECT_EQ(t.one("state_left")["state"], 14);
    EXPECT_EQ(t.call_count("GMGR", 29), 1u);
    EXPECT_EQ(t.call_count("CONT", 27), 1u);
    EXPECT_EQ(t.one("marker_left")["markers_in_heap"], 1);
    EXPECT_EQ(t.one("heap_after_change")["markers_in_heap"], 0);

    // The graphics task: queued to the scheduler, started, its SP part done while the
    // RDP part was still outstanding, then DP done, then complete; the Gfx thread
    // reached stage 0 (before send_dl) and then stage 1 (after it).
    const json sent = t.one("graphics_task_sent");
    EXPECT_EQ(sent["send_result"], 0);
    EXPECT_EQ(sent["command_queue"], sc::record_address + sc::record::cmdQ);
    const std::vector<json> stages = t.all("display_list_stage");
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0]["message"], 0xD1500000u);
    EXPECT_EQ(stages[1]["message"], 0xD1500001u);
    const json done = t.one("graphics_task_done");
    EXPECT_EQ(done["message"], 0x60D0DE01u);
    std::vector<uint32_t> list_b;
    uint32_t sp_done_state = 0;
    for (const json& event : done["event_log"]["b"]) {
        list_b.push_back(event["value"]);
        if (event["value"] == 0x2B) {
            sp_done_state = event["state"];
        }
    }
    EXPECT_EQ(list_b, (std::vector<uint32_t>{0x2A, 0x2B, 0x30}));
    EXPECT_EQ(sp_done_state, 0x00670000u) << "RSP idle, RDP still busy when SP done was handled";
    ASSERT_FALSE(done["event_log"]["a"].empty());
    EXPECT_EQ(done["event_log"]["a"][0]["value"], 0x32);

    // The frame's end swapped the task's framebuffer in, and the video shows it.
    const json shown = t.one("framebuffer_shown");
    EXPECT_EQ(shown["framebuffer"], sent["framebuffer"]);
    EXPECT_GE(shown["pass"], done["pass"]);

    // The session ends: the controller module says stop, qzMain returns, the window closes.
    EXPECT_EQ(t.call_count("CONT", 3), 1u);
    EXPECT_GE(t.find(is_event("main_returned")), 0);
    EXPECT_EQ(t.one("window_closed")["reason"], "qzMain returned");
    const json end = t.one("program_returned");
    EXPECT_EQ(end["status"], 0);
    EXPECT_EQ(end["game_started"], true);
}

// With the program's own modules the game module sets up the engine and every module of
// its slot table and enters the first state, the front end: the selection module, which
// opens a fresh save on its new-save page. A pad in port 0 keeps the halt screen away; the
// run ends when a screenshot shows the page, and nothing the program lacks was called.
TEST_F(BootEndToEnd, TheProgramsOwnModulesRunToTheFrontEndAndShowItsFirstPage) {
    boot_e2e::ProgramRun run = program_run(0x1);
    run.scenario.whole_program = true;
    run.selection_pad = true;
    boot_e2e::selection_pages::ScriptedRun script(folder_, {{"new_save", boot_e2e::selection_pages::new_save_page, ""}});
    test::ChildOptions options;
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0, std::string("\\[QEV_TEST_QUIT_TRIGGER\\] queued SDL_QUIT\n.*") +
                                                  shutdown_line))
        << result.describe();
    EXPECT_EQ(script.steps_done(), 1u) << "the last shot: " << script.last_differences();
    EXPECT_EQ(result.err.find("Failed to find function"), std::string::npos);
}

TEST_F(BootEndToEnd, WithoutAControllerTheHaltScreenDrawsTheImagesLinesCentred) {
    // The keyboard counts as player 1's device unless a stored layout takes it away:
    // this one leaves every port without a device.
    fs::create_directories(folder_ / "VantorTrelic");
    std::ofstream(folder_ / "VantorTrelic" / "player_layout.json")
        << R"({"ports": [{"keyboard": false, "guid": "", "uid": ""}, {"keyboard": false, "guid": "", "uid": ""},)"
        << R"( {"keyboard": false, "guid": "", "uid": ""}, {"keyboard": false, "guid": "", "uid": ""}], "version": 1})";
    const boot_e2e::ProgramRun run = program_run(0x0);
    EXPECT_TRUE(test::exited_with(boot_e2e::run_program_in_child(run), 0, shutdown_line));
    const RunTrace t = trace();
    ASSERT_TRUE(t.loaded());

    EXPECT_EQ(t.one("controller_setup")["connected"], 0);
    EXPECT_EQ(t.call_count("CONT", 2), 1u);
    EXPECT_EQ(t.call_count("game", 1), 0u) << "the main loop must not start";

    // The font asset, loaded through the 'QZFT' module, which is held only for the load.
    const std::optional<sr::PlacedAsset> font = sr::find_asset(image(), sr::font_asset_type, sr::font_asset_id);
    ASSERT_TRUE(font.has_value());
    const long loaded = t.find(is_event("font_loaded"));
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(t.events()[loaded]["location"], font->location);
    EXPECT_EQ(t.call_count("QZFT", 0), 1u);
    EXPECT_EQ(t.call_count("QZFT", 2), 0u);

    // Two frames, call by call: set-up, four centred lines from the image's text
    // pointers, the batch end and the frame end.
    long at = loaded;
    const auto next_call = [&](const std::string& module, uint32_t slot, const std::vector<int64_t>& args) {
        at = t.find([](const json& e) { return e["event"] == "call"; }, at + 1);
        ASSERT_GE(at, 0) << module << " " << slot;
        const json& call = t.events()[at];
        EXPECT_EQ(call["module"], module) << "event " << at;
        EXPECT_EQ(call["slot"], slot) << "event " << at;
        EXPECT_EQ(call["args"].get<std::vector<int64_t>>(), args) << module << " " << slot;
    };
    std::vector<json> measured = t.all("text_measured");
    ASSERT_GE(measured.size(), 8u);
    next_call("QZFT", 0, {}); // the font loader is held only for the load
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        next_call("FONT", 1, {5});
        next_call("FONT", 3, {0, 100, 200, 255});
        next_call("GMGR", 1, {});
        next_call("GMGR", 22, {0, 319, 0, 239});
        next_call("GMGR", 20, {0, 0, 0});
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t text = sr::init_data::halt_text_addresses[k];
            const json& width = measured[4 * frame + k];
            EXPECT_EQ(width["address"], text);
            EXPECT_EQ(width["text"], std::string(sr::init_data::halt_texts[k]));
            const int32_t w = width["width"];
            next_call("FONT", 6, {text});
            next_call("FONT", 9, {160 - w / 2, 150 - 20 * static_cast<int64_t>(k), text});
        }
        next_call("FONT", 10, {});
        next_call("GMGR", 8, {});
    }
    EXPECT_GE(t.call_count("GMGR", 8), 3u);
    EXPECT_EQ(t.one("window_closed")["reason"], "the halt screen was drawn 3 times");
    EXPECT_EQ(t.one("program_returned")["status"], 0);
}

} // namespace
} // namespace boot_e2e_test
