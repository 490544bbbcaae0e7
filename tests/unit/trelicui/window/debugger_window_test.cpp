// The document debugger on lavapipe under the private X server: with the general option
// "debug_mode" on, an F8 press taken off the UI's event queue shows it, the pointer's
// motion picks an element, and the presented frame shows that element's margin, border,
// padding and content boxes where layout put them; the panel lists the element's
// computed values. A second F8 hides it and the frame is the page alone again. One
// device per process: the run is a child of this binary, with the validation layer
// logging to a file that must stay empty.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "environment_value.h"
#include "first_picture_application.h"
#include "first_picture_ucode.h"
#include "private_xvfb.h"
#include "renderer/app/platform_services.h"
#include "renderer/app/screenshots.h"
#include "temp_folder.h"
#include "trelicui/document.h"
#include "trelicui/document_debugger.h"
#include "trelicui/element.h"
#include "trelicui/general_config.h"
#include "trelicui/input_routing.h"
#include "trelicui/launcher_services.h"
#include "trelicui/primary_font.h"
#include "trelicui/program_config.h"
#include "trelicui/render_hooks.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/document.h"
#include "uidoc/element.h"
#include "uidoc/style_inspection.h"
#include "vulkan_validation_log.h"

namespace debugger_window_test {
namespace {

namespace fs = std::filesystem;
namespace fp = test::first_picture;

// This variable hands the temporary folder to the child and tells each test which process it is
// in. The first test runs only when it is unset: it starts this binary again with a filter for the
// second test, then judges the child's exit code, its output and the validation log. The second
// runs only when it is set, and writes page.png, debugger.png and hidden.png into the folder,
// sampling the same points in all three.
constexpr const char* RunFolderVariable = "DEBUGGER_WINDOW_RUN_FOLDER";

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance) {
    // Each channel is held to the limit on its own, and the limit is inclusive: with tolerance 2 a
    // wanted 40 accepts 42 but not 43.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.r << "," << got.g << "," << got.b << ", want " << want.r
                                         << "," << want.g << "," << want.b;
}

// Source-over blending in integers, giving the colour expected where the overlay covers a page
// pixel. Adding 127 before the division rounds to the nearest value: 255 at alpha 128 over 40 is
// 37720 / 255 = 147.9, which yields 148 where plain division would give 147.
Rgb over(Rgb under, uidoc::Colour c) {
    const auto mix = [&](int u, int o) { return (u * (255 - c.a) + o * c.a + 127) / 255; };
    return {mix(under.r, c.r), mix(under.g, c.g), mix(under.b, c.b)};
}

// Owns the decoded pixels from construction to destruction. A file that cannot be decoded leaves
// the pointer null, so loaded() has to be checked before at().
class Screenshot {
public:
    // Asking for 4 channels makes every pixel four bytes whatever the file stores; channels_
    // receives the file's own count and plays no part in the indexing.
    explicit Screenshot(const fs::path& file) { rgba_ = stbi_load(file.string().c_str(), &width_, &height_, &channels_, 4); }
    ~Screenshot() { stbi_image_free(rgba_); }
    bool loaded() const { return rgba_ != nullptr; }
    Rgb at(int x, int y) const {
        // Rows are stored top first without padding, so in an image 100 wide the pixel (3, 2)
        // starts at byte (2 * 100 + 3) * 4 = 812. The coordinates are not checked against the
        // size.
        const stbi_uc* p = rgba_ + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return {p[0], p[1], p[2]};
    }

private:
    stbi_uc* rgba_ = nullptr;
    int width_ = 0, height_ = 0, channels_ = 0;
};

// The request goes in before the frame is drawn, so that this frame can serve it.
void draw_with_screenshot(fp::ApplicationRun& run, const fs::path& shot) {
    Vexo::requestScreenshot(shot.string());
    run.wait_for_present(run.draw_frame());
    // The file may appear later than the present, so it is polled for, up to 500 times 20 ms, or
    // about 10 seconds.
    for (int attempt = 0; attempt < 500 && !fs::exists(shot); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(shot)) << shot;
}

// Zero initialisation leaves the repeat count and modifiers at 0, so this reads as a fresh,
// unmodified press. No release is queued after it.
SDL_Event f8_down() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_F8;
    event.key.keysym.sym = SDLK_F8;
    return event;
}

SDL_Event motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

TEST(DebuggerWindow, F8ShowsTheDebuggerOverThePicture) {
    if (test::environment_value(RunFolderVariable) != nullptr) GTEST_SKIP() << "the run itself";
    ASSERT_TRUE(test::shared_xvfb().running());
    test::TempFolder folder("debugger-window-");
    const fs::path log = folder.path() / "validation.log";
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(log)) options.set(name, value);
    options.set("DISPLAY", test::shared_xvfb().display())
        .set(RunFolderVariable, folder.path().string())
        .time_limit(std::chrono::minutes(2));
    const test::ChildResult run =
        test::run_command({"/proc/self/exe", "--gtest_filter=DebuggerWindowRun.*"}, options);
    // The pattern names the last screenshot the child takes, so a child that stopped before the
    // hiding step does not match.
    ASSERT_TRUE(test::exited_with(run, 0, "\\[Vexo\\] screenshot -> .*hidden\\.png")) << run.describe();
    // A skipped test also exits with 0, so the exit code alone does not show that the child's test
    // ran.
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
    EXPECT_EQ(test::read_vulkan_validation_log(log), "");
}

// The run, in a child process that the test above starts.
TEST(DebuggerWindowRun, ShowsPicksDrawsAndHides) {
    const char* folder = test::environment_value(RunFolderVariable);
    if (folder == nullptr) GTEST_SKIP() << "runs only as a child of DebuggerWindow";
    trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
    trelicui::register_render_hooks();
    trelicui::set_standing_context_builders({});
    trelicui::programconfig::set_program_name("Debugger Window Test");
    trelicui::programconfig::set_program_id("debugger-window-test");
    trelicui::config::create_general_tab({}, "General");
    trelicui::config::get_general_config().set_option_value("debug_mode", true);
    fp::register_ucode();
    fp::ApplicationRun run(1);
    ASSERT_EQ(run.setup(), Vexo::Application::SetupResult::Success);
    EXPECT_TRUE(test::vulkan_validation_layer_loaded());
    trelicui::UIState* state = trelicui::ui_state();
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->debugger, nullptr) << "initialised with the UI";
    EXPECT_FALSE(state->debugger->visible()) << "hidden until toggled";

    // A card in the window's left bar (over black), clear of the panel on the right.
    trelicui::ContextId id = trelicui::create_context(trelicui::create_empty_document());
    id.open();
    trelicui::Element* card = id.create_element<trelicui::Element>(id.get_document(), 0u);
    card->set_position(trelicui::Position::Absolute);
    // With the 8 px margin added, the border box starts at 20 + 8 = 28 across and 40 + 8 = 48
    // down, the values checked after layout.
    card->set_left(20, trelicui::Unit::Px);
    card->set_top(40, trelicui::Unit::Px);
    card->set_width(60, trelicui::Unit::Px);
    card->set_height(50, trelicui::Unit::Px);
    card->set_margin(8, trelicui::Unit::Px);
    card->set_border_width(5, trelicui::Unit::Px);
    card->set_border_color({255, 255, 255, 255});
    card->set_padding(7, trelicui::Unit::Px);
    card->set_background_color({40, 40, 40, 255});
    id.close();
    trelicui::show_context(id);

    const fs::path page_shot = fs::path(folder) / "page.png";
    // The point lies on the card, which covers 28 to 88 across and 48 to 98 down, so a visible
    // debugger would have had something to pick.
    trelicui::queue_event(motion(70, 80)); // hidden: not taken
    draw_with_screenshot(run, page_shot);
    EXPECT_EQ(state->debugger->panel(), nullptr);

    // F8 is queued ahead of the motion so that the debugger is already showing when the motion is
    // handled; the one frame drawn next has to show the result of both.
    trelicui::queue_event(f8_down());
    trelicui::queue_event(motion(75, 85));
    const fs::path shot = fs::path(folder) / "debugger.png";
    draw_with_screenshot(run, shot);
    uidoc::Element* element = card->get_rml_element();
    {
        std::lock_guard lock(trelicui::ui_state_mutex());
        ASSERT_TRUE(state->debugger->visible()) << "F8 in debug mode shows it";
        ASSERT_EQ(state->debugger->picked(), element);
    }

    // The laid-out box, and the pixels of each of its rings over the picture.
    const float left = element->absolute_left();
    const float top = element->absolute_top();
    const uidoc::LayoutBox& box = element->box();
    EXPECT_EQ(left, 28.0f);
    EXPECT_EQ(top, 48.0f);
    // The UI's sheets size boxes by their border box.
    EXPECT_EQ(box.width, 60.0f);
    EXPECT_EQ(box.height, 50.0f);
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    const Rgb fill{40, 40, 40};
    // The cast drops the fraction, turning layout positions into whole pixels.
    const auto at = [&](float x, float y) { return std::pair<int, int>{static_cast<int>(x), static_cast<int>(y)}; };
    // One sampling point with the page's own colour there and the overlay colour expected on top.
    // The same table serves the shots before, during and after the debugger is shown.
    struct Probe {
        std::pair<int, int> point;
        Rgb page;
        uidoc::Colour overlay;
        const char* where;
    };
    using Colours = trelicui::BoxOverlayColours;
    // The content box starts inside both rings: 28 + 5 + 7 = 40 across and 48 + 5 + 7 = 60 down.
    const float content_left = left + box.border.left + box.padding.left;
    const float content_top = top + box.border.top + box.padding.top;
    // The points come to (21, 41), (30, 73), (36, 73) and (41, 61), each inside a single ring. The
    // margin lies over the black bar, while padding and content both lie over the card's
    // background.
    const Probe probes[] = {
        {at(left - box.margin.left + 1, top - box.margin.top + 1), black, Colours::margin, "margin"},
        {at(left + 2, top + box.height / 2), white, Colours::border, "border"},
        {at(left + box.border.left + 3, top + box.height / 2), fill, Colours::padding, "padding"},
        {at(content_left + 1, content_top + 1), fill, Colours::content, "content"},
    };
    Screenshot page(page_shot);
    Screenshot debugged(shot);
    ASSERT_TRUE(page.loaded() && debugged.loaded());
    for (const Probe& p : probes) {
        const auto [x, y] = p.point;
        EXPECT_TRUE(near(page.at(x, y), p.page, 2)) << p.where << " without the debugger";
        // The wider tolerance leaves room for the renderer's blend to round differently from
        // over().
        EXPECT_TRUE(near(debugged.at(x, y), over(p.page, p.overlay), 3)) << p.where;
    }
    // This is x = 28 - 8 - 2 = 18, two pixels left of the margin's edge at 20, where no overlay
    // may reach.
    const auto [ox, oy] = at(left - box.margin.left - 2, top);
    EXPECT_TRUE(near(debugged.at(ox, oy), black, 2)) << "outside the margin";

    // The panel's lines give the element's computed values.
    std::vector<std::string> lines;
    {
        std::lock_guard lock(trelicui::ui_state_mutex());
        uidoc::Element* section = state->debugger->panel()->element_by_id("debugger-properties");
        ASSERT_NE(section, nullptr);
        // Each row's text sits in its first child; the strings are collected so that the lines can
        // be matched in any order.
        for (int i = 0; i < section->child_count(); ++i) lines.push_back(section->child(i)->child(0)->text());
        for (const uidoc::PropertyId property : {uidoc::PropertyId::width, uidoc::PropertyId::padding_top,
                                                 uidoc::PropertyId::margin_left, uidoc::PropertyId::border_top_width,
                                                 uidoc::PropertyId::background_color}) {
            // The expected text is built from the element's computed value, not from the numbers
            // set above. The "(inline)" ending, after two spaces, goes with values set on the
            // element itself.
            const std::string line = std::string(uidoc::property_name(property)) + ": " +
                                     uidoc::property_value_text(property, element->computed(property)) + "  (inline)";
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
    }

    // A second F8 hides it: the frame is the page again.
    trelicui::queue_event(f8_down());
    const fs::path hidden_shot = fs::path(folder) / "hidden.png";
    draw_with_screenshot(run, hidden_shot);
    EXPECT_FALSE(state->debugger->visible());
    Screenshot hidden(hidden_shot);
    for (const Probe& p : probes) {
        const auto [x, y] = p.point;
        EXPECT_TRUE(near(hidden.at(x, y), p.page, 2)) << p.where << " after hiding";
    }

    // Ending the run takes the UI state down with it, so state, card and element must not be used
    // past here.
    run.end();
    EXPECT_EQ(trelicui::ui_state(), nullptr);
    Vexo::setRenderHooks(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace debugger_window_test
