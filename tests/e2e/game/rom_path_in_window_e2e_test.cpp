// "Load ROM" on a desktop without a file-dialog program: the built VantorTrelic, started
// with a PATH that holds neither zenity nor kdialog (an empty folder), says in its log
// which programs it looked for and asks for the path in its own window. A person clicks
// the entry, sees the question drawn, types the synthetic image's path and presses
// Return; the file then goes through the launcher's import as a chosen file does, and
// since the synthetic image is not this game its message comes back. With no dialog
// program SDL's error box cannot show either (on X it runs zenity), so the message is
// told in the window too, and its OK leads back to the launcher. The question's empty
// field is as tall as it is with the path typed. Every step waits on a
// screenshot or a line of output, never a fixed time.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "missing_tool.h"
#include "person_run.h"
#include "private_xvfb.h"
#include "synthetic_rom/synthetic_image.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace rom_path_in_window_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace person_run;

constexpr const char* looked_for_line =
    "[VantorTrelic] No file dialog program found (looked for zenity, kdialog); asking for the ROM's path in the "
    "window.\n";
/// The question's header: its body is too small a text to find by glyphs.
constexpr const char* question = "Open a ROM File";
constexpr const char* not_this_game_line = "[ERROR] This ROM is not the correct game.\n";
/// The header of the refusal's prompt in the window.
constexpr const char* refused = "ROM Not Loaded";
/// The start of the question the program once asked on a terminal it does not have.
constexpr const char* terminal_question = "Type the path of the file to open";

bool xdotool(const std::string& display, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test::run_command(command, person_run::xdotool_options(display)).exited_with(0);
}

/// Types the text into the program's window through XTEST, as a keyboard would.
bool type_text(const std::string& display, const std::string& text) {
    const std::string id = person_run::program_window_id(display);
    return !id.empty() && xdotool(display, {"windowfocus", id, "type", "--delay", "20", text});
}

/// The question's text field in a shot: its top and bottom border rows, the first two
/// spans of rows below the header that are one plain colour from 20 to 220 px past the
/// header's left (a line of text is never one colour so far).
struct FieldRows {
    int top = 0;
    int bottom = 0;
    int inside() const { return bottom - top - 1; }
};
const unsigned char* pixel(const drawn_text::Picture& shot, int x, int y) {
    return &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
}
std::optional<FieldRows> field_under(const drawn_text::Picture& shot, const Box& header) {
    const int x0 = header.x + 20, x1 = header.x + 220;
    const auto plain_row = [&](int y) {
        const unsigned char* first = pixel(shot, x0, y);
        if (first[0] + first[1] + first[2] <= 150)
            return false;
        for (int x = x0; x <= x1; x += 4) {
            const unsigned char* p = pixel(shot, x, y);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(p[c] - first[c]) > 24)
                    return false;
            }
        }
        return true;
    };
    std::vector<int> starts;
    for (int y = header.y + header.height; y < shot.height && x1 < shot.width; ++y) {
        if (plain_row(y) && !plain_row(y - 1))
            starts.push_back(y);
    }
    if (starts.size() < 2)
        return std::nullopt;
    return FieldRows{starts[0], starts[1]};
}

/// Whether text stands in the field: bright pixels in ten columns or more (the caret is one).
bool field_shows_text(const drawn_text::Picture& shot, const Box& header, const FieldRows& field) {
    int columns = 0;
    for (int x = header.x; x < header.x + 220; ++x) {
        for (int y = field.top + 2; y < field.bottom - 1; ++y) {
            const unsigned char* p = pixel(shot, x, y);
            if (p[0] + p[1] + p[2] > 450) {
                ++columns;
                break;
            }
        }
    }
    return columns >= 10;
}

TEST(RomPathInWindowEndToEnd, WithoutADialogProgramTheTypedPathIsImportedAndItsRefusalToldInTheWindow) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    const std::string display = test::shared_xvfb().display();
    if (!xdotool(display, {"version"})) {
        SKIP_OR_FAIL_WITHOUT("xdotool is not installed");
    }
    test::TempFolder temp("rom-path-in-window-");
    const fs::path rom = temp.path() / "synthetic image.z64";
    {
        const std::vector<uint8_t> bytes = synthetic_rom::build_synthetic_image().bytes;
        std::ofstream(rom, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    }
    // The program's PATH: a folder of its own, with no dialog program in it.
    const fs::path programs = temp.path() / "programs";
    fs::create_directories(programs);
    const fs::path quit_trigger = temp.path() / "quit-trigger";

    const auto without = [](const std::string& text) {
        return [text](const fs::path& shot) { return !primary_font().find(drawn_text::load_png(shot), text); };
    };
    // The question's field, empty and then with the path typed: an empty field is a line
    // tall already, and typing does not make it grow.
    std::optional<FieldRows> empty_field, typed_field;
    const auto field_in = [](const fs::path& file, bool with_text) {
        const drawn_text::Picture shot = drawn_text::load_png(file);
        const std::optional<Box> header = primary_font().find(shot, question);
        std::optional<FieldRows> field = header ? field_under(shot, *header) : std::nullopt;
        if (field && field_shows_text(shot, *header, *field) != with_text)
            field.reset();
        return field;
    };
    bool clicked = false, typed = false, entered = false, dismissed = false;
    std::vector<Step> steps = {
        {"launcher", {"Load ROM"}, [&](const std::vector<Box>& boxes) { clicked = click(display, boxes[0]); }},
        {"question",
         {question, "Load", "Cancel"},
         [&](const std::vector<Box>&) { typed = type_text(display, rom.string()); },
         [&](const fs::path& file) { return (empty_field = field_in(file, false)).has_value(); }},
        {"typed",
         {question, "Load", "Cancel"},
         [&](const std::vector<Box>&) {
             entered = xdotool(display, {"key", "Return"});
         },
         [&](const fs::path& file) { return (typed_field = field_in(file, true)).has_value(); }},
        {"refusal",
         {refused, "OK"},
         [&](const std::vector<Box>& boxes) { dismissed = click(display, boxes[1]); },
         without(question)},
        {"launcher again", {"Load ROM"}, [](const std::vector<Box>&) {}, without(refused)},
    };
    const size_t step_count = steps.size();
    ShotScript script(temp.path(), std::move(steps));
    const fs::path validation_log = temp.path() / "validation.log";
    test::ChildOptions options = person_environment(temp.path(), validation_log);
    // The error box is left on: it is what fails here.
    options.set("QEV_TEST_QUIT_TRIGGER", quit_trigger.string())
        .set("PATH", programs.string())
        .unset("QEV_NO_MESSAGE_BOX");
    script.add_to(options);
    // The run ends once the import's message is out and its prompt dismissed, or at once
    // when the question went to the terminal instead.
    bool ended = false;
    options.watch([&, shots = std::move(options.watcher)](const test::ChildResult& so_far) {
        shots(so_far);
        const bool answered =
            script.steps_done() == step_count && so_far.out.find(not_this_game_line) != std::string::npos;
        if (!ended && (answered || so_far.err.find(terminal_question) != std::string::npos)) {
            ended = true;
            std::ofstream{quit_trigger};
        }
    });
    const test::ChildResult result = test::run_command({(bin_folder() / "VantorTrelic").string()}, options);

    EXPECT_EQ(script.steps_done(), step_count) << script.last_missing() << "\n" << result.describe();
    EXPECT_TRUE(clicked && typed && entered && dismissed);
    ASSERT_TRUE(empty_field && typed_field);
    EXPECT_EQ(empty_field->inside(), typed_field->inside());
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_NE(result.err.find(looked_for_line), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(terminal_question), std::string::npos) << result.err;
    // The typed file went through the import: its one message, and nothing stored.
    EXPECT_NE(result.out.find(not_this_game_line), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("[ERROR] "), result.out.rfind("[ERROR] ")) << result.out;
    EXPECT_EQ(result.err.find(asset_problem_line), std::string::npos) << result.err;
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace rom_path_in_window_e2e_test
