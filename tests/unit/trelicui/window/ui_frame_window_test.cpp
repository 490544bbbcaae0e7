// The UI drawn over the first picture on lavapipe: the renderer runs the UI's init hook
// at set-up (the standing contexts built in their order), its per-present hook after the
// VI pass draws a shown context's boxes over the picture (opaque in the bar and over the
// background, half covering beside it), then the prompt overlay over both with an image
// released and loaded again by name, and the shut-down hook ends the UI state with the
// application. A start without a primary font throws and keeps the running UI. One
// device per process: the run is a child of this binary, with the validation layer
// logging to a file that must stay empty.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "environment_value.h"
#include "first_picture_application.h"
#include "first_picture_check.h"
#include "first_picture_ucode.h"
#include "private_xvfb.h"
#include "renderer/app/platform_services.h"
#include "renderer/app/screenshots.h"
#include "temp_folder.h"
#include "trelicui/document.h"
#include "trelicui/element.h"
#include "trelicui/image.h"
#include "trelicui/launcher_services.h"
#include "trelicui/primary_font.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/theme.h"
#include "trelicui/render_hooks.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "vulkan_validation_log.h"

namespace ui_frame_window_test {
namespace {

namespace fs = std::filesystem;
namespace fp = test::first_picture;

constexpr const char* RunFolderVariable = "UI_FRAME_RUN_FOLDER";
constexpr const char* ShotName = "ui_over_first_picture.png";
constexpr const char* PromptShotName = "prompt_over_first_picture.png";

// Window pixels of the application's 1280 x 720 window: the 320 x 240 picture at three
// times its size, 160 px bars beside it.
struct Box {
    float left, top, size;
    trelicui::Color colour;
};
constexpr Box bar_box{16, 16, 96, {20, 200, 90, 255}};
// Over the background below the textured rectangle (picture pixels 10..30, 210..230).
constexpr Box picture_box{190, 630, 60, {250, 40, 160, 255}};
// Half over the background beside it (picture pixels 60..80, 210..230).
constexpr Box veil_box{340, 630, 60, {255, 255, 255, 128}};
// An image by name in the bar, its pixels queued only after the first frame asked for it.
constexpr Box image_box{16, 160, 64, {30, 60, 250, 255}};
constexpr const char* ImageName = "?game/test/thumb";

// Absolutely placed in window pixels.
void place(trelicui::Element* e, const Box& box) {
    e->set_position(trelicui::Position::Absolute);
    e->set_left(box.left, trelicui::Unit::Px);
    e->set_top(box.top, trelicui::Unit::Px);
    e->set_width(box.size, trelicui::Unit::Px);
    e->set_height(box.size, trelicui::Unit::Px);
}

void add_box(trelicui::ContextId id, const Box& box) {
    trelicui::Element* e = id.create_element<trelicui::Element>(id.get_document(), 0u);
    place(e, box);
    e->set_background_color(box.colour);
}

// The next drawn frame's screenshot; the present thread writes it once the frame's list ran.
void draw_with_screenshot(fp::ApplicationRun& run, const fs::path& shot) {
    Vexo::requestScreenshot(shot.string());
    run.wait_for_present(run.draw_frame());
    for (int attempt = 0; attempt < 500 && !fs::exists(shot); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(shot)) << shot;
}

struct Rgba {
    int r, g, b;
};

Rgba pixel(const stbi_uc* rgba, int width, int x, int y) {
    const stbi_uc* p = rgba + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
}

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.r << "," << got.g << "," << got.b << ", want " << want.r
                                         << "," << want.g << "," << want.b;
}

TEST(UiFrameWindow, TheUiDrawsOverTheFirstPicture) {
    if (test::environment_value(RunFolderVariable) != nullptr) GTEST_SKIP() << "the run itself";
    ASSERT_TRUE(test::shared_xvfb().running());
    test::TempFolder folder("ui-frame-window-");
    const fs::path log = folder.path() / "validation.log";
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(log)) options.set(name, value);
    options.set("DISPLAY", test::shared_xvfb().display())
        .set(RunFolderVariable, folder.path().string())
        .time_limit(std::chrono::minutes(2));
    const test::ChildResult run =
        test::run_command({"/proc/self/exe", "--gtest_filter=UiFrameWindowRun.*"}, options);
    ASSERT_TRUE(test::exited_with(run, 0, "\\[Vexo\\] screenshot -> ")) << run.describe();
    EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
    EXPECT_EQ(test::read_vulkan_validation_log(log), "");

    const std::string shot = (folder.path() / ShotName).string();
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load(shot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(rgba, nullptr) << shot;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    const auto centre = [](const Box& box) {
        return std::pair<int, int>{static_cast<int>(box.left + box.size / 2), static_cast<int>(box.top + box.size / 2)};
    };
    for (const Box* box : {&bar_box, &picture_box}) {
        const auto [x, y] = centre(*box);
        EXPECT_TRUE(near(pixel(rgba, w, x, y), {box->colour.r, box->colour.g, box->colour.b}, 0)) << x << "," << y;
    }
    // Straight alpha over the picture's background.
    const auto [vx, vy] = centre(veil_box);
    const Rgba background{fp::background.r, fp::background.g, fp::background.b};
    const auto blend = [](int under, int over) { return (under * 127 + over * 128) / 255; };
    EXPECT_TRUE(near(pixel(rgba, w, vx, vy), {blend(background.r, 255), blend(background.g, 255), blend(background.b, 255)}, 3));
    // Beside the boxes the picture is untouched.
    EXPECT_TRUE(near(pixel(rgba, w, vx + 60, vy), background, fp::colour_tolerance));
    const auto [ix, iy] = centre(image_box);
    EXPECT_TRUE(near(pixel(rgba, w, ix, iy), {0, 0, 0}, 0)) << "a name not queued yet shows nothing";
    stbi_image_free(rgba);
    // Every probe of the picture (none lies under a box).
    EXPECT_TRUE(fp::screenshot_shows_first_picture(shot));

    // The prompt: its backdrop dims the whole window, the other context's boxes included,
    // and its box sits in the middle of it.
    const std::string prompt_shot = (folder.path() / PromptShotName).string();
    rgba = stbi_load(prompt_shot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(rgba, nullptr) << prompt_shot;
    const trelicui::Color dim = trelicui::theme::get_color(trelicui::theme::color::BGOverlay);
    const trelicui::Color modal = trelicui::theme::get_color(trelicui::theme::color::ModalOverlay);
    const auto over = [](Rgba under, trelicui::Color c) {
        const auto mix = [&](int u, int o) { return (u * (255 - c.a) + o * c.a + 127) / 255; };
        return Rgba{mix(under.r, c.r), mix(under.g, c.g), mix(under.b, c.b)};
    };
    const Rgba dimmed_background = over(background, dim);
    // Picture pixel (46, 230): background outside every box.
    EXPECT_TRUE(near(pixel(rgba, w, 300, 690), dimmed_background, 3)) << "the backdrop over the picture";
    const auto [bx, by] = centre(bar_box);
    EXPECT_TRUE(near(pixel(rgba, w, bx, by), over({bar_box.colour.r, bar_box.colour.g, bar_box.colour.b}, dim), 3))
        << "the backdrop over the other context";
    EXPECT_TRUE(near(pixel(rgba, w, ix, iy), over({image_box.colour.r, image_box.colour.g, image_box.colour.b}, dim), 3))
        << "the released image loaded again with its queued pixels";
    // Picture pixel (90, 120), background, lies in the prompt's box at the window's middle row.
    EXPECT_TRUE(near(pixel(rgba, w, 430, 360), over(dimmed_background, modal), 3)) << "the prompt's box";
    stbi_image_free(rgba);
}

// The run, in a child process that the test above starts.
TEST(UiFrameWindowRun, DrawsAShownContextAndTakesTheScreenshot) {
    const char* folder = test::environment_value(RunFolderVariable);
    if (folder == nullptr) GTEST_SKIP() << "runs only as a child of UiFrameWindow";
    trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
    trelicui::register_render_hooks();
    // The standing contexts come in their order, the prompt overlay after the launcher.
    static std::vector<std::string> built;
    trelicui::set_standing_context_builders(
        {[] { built.push_back(trelicui::get_prompt_elements().context == trelicui::null_context_id ? "launcher" : "late"); },
         [] { built.push_back(trelicui::get_prompt_elements().context != trelicui::null_context_id ? "players" : "early"); },
         [] { built.push_back("modal"); }});
    fp::register_ucode();
    fp::ApplicationRun run(1);
    ASSERT_EQ(run.setup(), Vexo::Application::SetupResult::Success);
    EXPECT_TRUE(test::vulkan_validation_layer_loaded());
    trelicui::UIState* state = trelicui::ui_state();
    ASSERT_NE(state, nullptr) << "the init hook ran at set-up";
    EXPECT_EQ(built, (std::vector<std::string>{"launcher", "players", "modal"}));

    trelicui::ContextId id = trelicui::create_context(trelicui::create_empty_document());
    id.open();
    for (const Box& box : {bar_box, picture_box, veil_box}) add_box(id, box);
    place(id.create_element<trelicui::Image>(id.get_document(), ImageName), image_box);
    id.close();
    trelicui::show_context(id);

    draw_with_screenshot(run, fs::path(folder) / ShotName);
    EXPECT_EQ(state->context->dimensions().x, 1280) << "sized from the swap-chain framebuffer";
    EXPECT_FLOAT_EQ(state->context->dp_ratio(), 720.0f / 1080.0f);

    // The image's pixels arrive; releasing the name makes the document load it again.
    const std::vector<char> pixels = {30, 60, static_cast<char>(250), static_cast<char>(255),
                                      30, 60, static_cast<char>(250), static_cast<char>(255),
                                      30, 60, static_cast<char>(250), static_cast<char>(255),
                                      30, 60, static_cast<char>(250), static_cast<char>(255)};
    trelicui::queue_image_from_bytes_rgba(ImageName, pixels, 2, 2);
    trelicui::release_image(ImageName);
    // The prompt overlay the init hook built, over the picture and the other context.
    trelicui::open_notification("Installing Mods", "Please Wait");
    draw_with_screenshot(run, fs::path(folder) / PromptShotName);

    // No present is running now: a start without a primary font fails and keeps this UI.
    trelicui::register_primary_font("", "");
    Vexo::Application& app = run.application();
    try {
        trelicui::init_ui(app.renderInterface.get(), app.device.get());
        ADD_FAILURE() << "a start without a primary font went through";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No primary font was registered with trelicui::register_primary_font");
    }
    EXPECT_EQ(trelicui::ui_state(), state);

    run.end();
    EXPECT_EQ(trelicui::ui_state(), nullptr) << "the shut-down hook ended the UI";
    Vexo::setRenderHooks(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace ui_frame_window_test
