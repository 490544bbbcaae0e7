// The controls tab through the whole program: while the game runs and polls its
// controllers, two virtual pads are plugged in; in the settings' controls tab (four
// players, so the player cards show) "Assign players" is pressed, each pad joins by a
// button press and "Confirm" is pressed; "Edit Profile" on player 2, A's first binding
// button pressed and Y pressed on player 2's pad during the scan; "Save new template";
// the settings closed. controls.json then differs from the copy the tab wrote before the
// pads came and anything was edited only by the two pads with their profiles (player 2's
// with the new binding) and the template, and the game's next poll reads Y on player 2's
// pad as A. The run is a child process under a private Xvfb with the validation layer
// loaded; the child's player writes what it saw to the trace, checked here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "boot_e2e_controls_play.h"
#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "json_file.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "temp_folder.h"
#include "trelicinput/game_input.h"
#include "vulkan_validation_log.h"

namespace controls_page_e2e_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using boot_e2e::events_named;

constexpr uint16_t n64_a = 0x8000;
constexpr uint16_t n64_b = 0x4000;
constexpr const char* saved_text = "Template saved. The current profile is still selected for editing.";

using test::read_json;

/// The profiles of a controls.json by key.
std::map<std::string, json> profiles_by_key(const json& controls) {
    std::map<std::string, json> profiles;
    for (const json& profile : controls.value("profiles", json::array())) {
        profiles[profile.value("key", "")] = profile;
    }
    return profiles;
}

json binding(trelicinput::InputType type, int32_t id) {
    return {{"input_type", static_cast<uint32_t>(type)}, {"input_id", id}};
}

TEST(ControlsPageEndToEnd, TwoPadsAssignedABindingRecordedAndATemplateSavedReachTheFileAndTheGame) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("controls-page-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.first_picture = true;
    run.scenario.pad_polls = true;
    run.controls_play = true;

    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, options);
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();

    const json trace = read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    EXPECT_TRUE(events_named(trace, "player_unfinished").empty()) << trace.dump(1);
    EXPECT_TRUE(events_named(trace, "player_failed").empty()) << trace.dump(1);
    ASSERT_EQ(events_named(trace, "player_finished").size(), 1u) << trace.dump(1) << result.describe();

    // Four players: the page opened on the player cards.
    const std::vector<json> shown = events_named(trace, "controls_page_shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["multiplayer"], true);
    EXPECT_EQ(shown[0]["editing"], false);
    EXPECT_EQ(shown[0]["cards"], 4);

    // Each pad joined at its press, in press order, and the confirmed table is what the game plays with.
    const std::vector<json> joined = events_named(trace, "pad_joined");
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0]["players"], json({"first pad", "", "", ""}));
    EXPECT_EQ(joined[1]["players"], json({"first pad", "second pad", "", ""}));
    const std::vector<json> plugged = events_named(trace, "pads_plugged");
    ASSERT_EQ(plugged.size(), 1u);
    const std::string first_profile = plugged[0]["profiles"][0];
    const std::string second_profile = plugged[0]["profiles"][1];
    EXPECT_NE(first_profile, second_profile) << "each pad has a profile of its own";
    const std::vector<json> confirmed = events_named(trace, "assignment_confirmed");
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0]["players"], json({"first pad", "second pad", "", ""}));
    EXPECT_EQ(confirmed[0]["profiles"], json({first_profile, second_profile}));

    // Player 2's own profile was edited, and A's first binding became Y.
    const std::vector<json> editing = events_named(trace, "editing_player");
    ASSERT_EQ(editing.size(), 1u);
    EXPECT_EQ(editing[0]["player"], 1);
    EXPECT_EQ(editing[0]["profile"], second_profile);
    const std::vector<json> recorded = events_named(trace, "binding_recorded");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0]["input_type"], static_cast<uint32_t>(trelicinput::InputType::ControllerButton));
    EXPECT_EQ(recorded[0]["input_id"], SDL_CONTROLLER_BUTTON_Y);

    const std::vector<json> saved = events_named(trace, "template_saved");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["status"], saved_text);
    EXPECT_EQ(saved[0]["name"], "Gamepad template 1");
    EXPECT_EQ(saved[0]["editing"], second_profile) << "the edited profile stays selected";
    const std::string template_key = saved[0]["template"];

    // Idle, the page built nothing again.
    const std::vector<json> idle = events_named(trace, "idle_frames");
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_GE(idle[0]["frames"].get<int>(), boot_e2e::idle_frame_count);
    EXPECT_EQ(idle[0]["renders"], 0);

    // controls.json: against the copy from before the edits, exactly the two pads with
    // their profiles, player 2's new binding and the template; nothing else.
    const json before = read_json(folder / boot_e2e::controls_before_file_name);
    const json after = read_json(folder / "VantorTrelic" / "controls.json");
    ASSERT_TRUE(before.is_object()) << before.dump();
    ASSERT_TRUE(after.is_object()) << after.dump();
    EXPECT_EQ(after["version"], before["version"]);
    std::map<std::string, json> old_profiles = profiles_by_key(before);
    std::map<std::string, json> new_profiles = profiles_by_key(after);
    ASSERT_EQ(new_profiles.count(first_profile), 1u);
    ASSERT_EQ(new_profiles.count(second_profile), 1u);
    ASSERT_EQ(new_profiles.count(template_key), 1u);
    std::set<std::string> added;
    for (const auto& [key, profile] : new_profiles) {
        if (old_profiles.count(key) == 0) {
            added.insert(key);
        } else {
            EXPECT_EQ(profile, old_profiles[key]) << key << " changed";
        }
    }
    EXPECT_EQ(added, (std::set<std::string>{first_profile, second_profile, template_key}));
    EXPECT_EQ(new_profiles.size(), old_profiles.size() + 3) << "no profile went";

    // The first pad's profile holds the defaults; the second's differs from it in A's first binding only.
    const json& first = new_profiles[first_profile];
    const json& second = new_profiles[second_profile];
    EXPECT_EQ(first["device"], second["device"]);
    EXPECT_EQ(first["custom"], false);
    EXPECT_EQ(second["custom"], false);
    json expected_mappings = first["mappings"];
    expected_mappings["A"][0] = binding(trelicinput::InputType::ControllerButton, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(second["mappings"], expected_mappings);
    EXPECT_NE(first["mappings"]["A"][0], expected_mappings["A"][0]);
    // The template: a custom profile of the pads' kind with player 2's bindings, new binding included.
    const json& saved_template = new_profiles[template_key];
    EXPECT_EQ(saved_template["name"], "Gamepad template 1");
    EXPECT_EQ(saved_template["custom"], true);
    EXPECT_EQ(saved_template["device"], second["device"]);
    EXPECT_EQ(saved_template["mappings"], second["mappings"]);

    // The remembered controllers: the earlier ones unchanged, and the two pads with their profiles.
    const json old_controllers = before.value("controllers", json::array());
    const json new_controllers = after.value("controllers", json::array());
    ASSERT_EQ(new_controllers.size(), old_controllers.size() + 2) << after.dump(1);
    for (size_t k = 0; k < old_controllers.size(); ++k) {
        EXPECT_EQ(new_controllers[k], old_controllers[k]);
    }
    std::multiset<std::string> pad_profiles;
    for (size_t k = old_controllers.size(); k < new_controllers.size(); ++k) {
        pad_profiles.insert(new_controllers[k].value("profile", ""));
    }
    EXPECT_EQ(pad_profiles, (std::multiset<std::string>{first_profile, second_profile}));
    json rest_before = before;
    json rest_after = after;
    for (json* document : {&rest_before, &rest_after}) {
        document->erase("profiles");
        document->erase("controllers");
    }
    EXPECT_EQ(rest_after, rest_before);

    // The game's next polls after the settings closed: Y with B held on player 2's pad
    // reads A and B on port 2; on player 1's pad, B alone on port 1.
    const std::vector<json> polls = events_named(trace, "game_poll");
    ASSERT_EQ(polls.size(), 2u);
    EXPECT_EQ(polls[0]["pad"], "second pad");
    EXPECT_EQ(polls[0]["port"], 1);
    EXPECT_EQ(polls[0]["buttons"], n64_a | n64_b);
    EXPECT_EQ(polls[1]["pad"], "first pad");
    EXPECT_EQ(polls[1]["port"], 0);
    EXPECT_EQ(polls[1]["buttons"], n64_b);

    const std::vector<json> returned = events_named(trace, "program_returned");
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0]["status"], 0);
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace controls_page_e2e_test
