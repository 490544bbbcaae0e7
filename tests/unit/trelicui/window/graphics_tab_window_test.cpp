// The graphics configuration's page on lavapipe, driven by a game pad: the options page
// over the "graphics" store in a tabbed modal that the renderer's present hook draws,
// a virtual pad choosing "Original 2x" and applying it, the values reaching graphics.json
// and the runtime, and the next frame rendered at the new size. The configuration modal
// of the menus is not used here: the options page stands in a modal of its own. One
// device per process: the run is a child of this binary, with the validation layer
// logging to a file that must stay empty.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "../../libtrelic/option_store_support.h"
#include "../../port/input/virtual_pad_support.h"
#include "child_process.h"
#include "environment_value.h"
#include "first_picture_application.h"
#include "first_picture_ucode.h"
#include "pallix/gfx.h"
#include "pallix/graphics_config.h"
#include "private_xvfb.h"
#include "renderer/workloads/shared_resources.h"
#include "temp_folder.h"
#include "ui_pad_events.h"
#include "trelic/game_registry.h"
#include "trelicinput/game_input.h"
#include "trelicinput/input_profiles.h"
#include "trelicinput/player_assignment.h"
#include "trelicui/config_option_element.h"
#include "trelicui/config_page_options_menu.h"
#include "trelicui/graphics_config.h"
#include "trelicui/graphics_mapping.h"
#include "trelicui/input_routing.h"
#include "trelicui/launcher_services.h"
#include "trelicui/modal.h"
#include "trelicui/primary_font.h"
#include "trelicui/radio.h"
#include "trelicui/render_hooks.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "vulkan_validation_log.h"

namespace graphics_tab_window_test {
namespace {

namespace fs = std::filesystem;
namespace fp = test::first_picture;
using trelicinput::GameInput;
using trelicinput::InputField;
using trelicinput::InputType;

constexpr const char* RunFolderVariable = "GRAPHICS_TAB_RUN_FOLDER";

TEST(GraphicsTabWindow, APadChosenResolutionReachesTheFileAndTheNextFrame) {
    if (test::environment_value(RunFolderVariable) != nullptr) GTEST_SKIP() << "the run itself";
    ASSERT_TRUE(test::shared_xvfb().running());
    test::TempFolder folder("graphics-tab-window-");
    const fs::path log = folder.path() / "validation.log";
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(log)) options.set(name, value);
    options.set("DISPLAY", test::shared_xvfb().display())
        .set(RunFolderVariable, folder.path().string())
        .time_limit(std::chrono::minutes(2));
    const test::ChildResult run =
        test::run_command({"/proc/self/exe", "--gtest_filter=GraphicsTabWindowRun.*"}, options);
    ASSERT_TRUE(test::exited_with(run, 0, "")) << run.describe();
    EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
    EXPECT_EQ(test::read_vulkan_validation_log(log), "");
}

// The run, in a child process that the test above starts.
class GraphicsTabWindowRun : public virtual_pad::VirtualPads {
protected:
    void SetUp() override {
        if (test::environment_value(RunFolderVariable) == nullptr) GTEST_SKIP() << "runs only as a child";
        VirtualPads::SetUp();
        pad_ = attach(0, 0);
        ASSERT_NE(pad_, nullptr);
        trelicinput::create_single_player_profiles();
        trelicinput::set_single_player_mode(true);
        const int profile = trelicinput::get_player_profile_index(0, trelicinput::InputDevice::Controller);
        ASSERT_GE(profile, 0);
        for (uint32_t input = 0; input < trelicinput::game_input_count; ++input) {
            trelicinput::clear_input_binding(profile, trelicinput::game_input_at(input));
        }
        const auto button = [](SDL_GameControllerButton b) {
            return InputField{static_cast<uint32_t>(InputType::ControllerButton), static_cast<int32_t>(b)};
        };
        trelicinput::set_input_binding(profile, GameInput::ACCEPT_MENU, 0, button(SDL_CONTROLLER_BUTTON_A));
        trelicinput::set_input_binding(profile, GameInput::APPLY_MENU, 0, button(SDL_CONTROLLER_BUTTON_Y));
    }

    // SDL drops pad events while the program has windows and none of them has the
    // keyboard focus (the UI turns background events off each frame): the renderer's
    // window takes it, and the test waits until it has arrived.
    bool focus_renderer_window() {
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 16 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
        if (window == nullptr) return false;
        const Uint64 deadline = SDL_GetTicks64() + 20000;
        SDL_SetWindowInputFocus(window);
        SDL_Event event;
        while (SDL_GetKeyboardFocus() != window && SDL_GetTicks64() < deadline) {
            if (SDL_WaitEventTimeout(&event, 100) == 1 && event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                SDL_SetWindowInputFocus(window);
            }
        }
        return SDL_GetKeyboardFocus() == window;
    }

    // What the Gfx thread does with the runtime's queued configurations.
    void serve_configuration_changes(Vexo::Application& app) {
        pallix::GfxAction action;
        while (pallix::take_gfx_action(action, 0)) {
            if (!std::holds_alternative<pallix::UpdateConfigAction>(action)) continue;
            const pallix::renderer::GraphicsConfig requested = pallix::renderer::get_graphics_config();
            const trelicui::renderer::ConfigUpdate update = trelicui::renderer::plan_config_update(in_effect_, requested);
            if (!update.changed) continue;
            trelicui::renderer::apply_graphics_config(requested, app.userConfig);
            app.updateUserConfig(update.discardFramebuffers);
            in_effect_ = requested;
        }
    }

    // The height of the frame drawn next, from the scale its targets were made at.
    uint32_t draw_frame_height(fp::ApplicationRun& run) {
        run.wait_for_present(run.draw_frame());
        Vexo::SharedResources& shared = *run.application().sharedResources;
        std::lock_guard lock(shared.configurationMutex);
        return static_cast<uint32_t>(240.0f * shared.resolutionScaleY + 0.5f);
    }

    // A press and release of a pad button, each reaching the UI with a presented frame.
    void press(fp::ApplicationRun& run, SDL_GameControllerButton button) {
        for (const bool down : {true, false}) {
            set_button(pad_, button, down);
            ASSERT_TRUE(ui_pad_events::forward_pad_events(button, down)) << "no event for pad button " << button;
            run.wait_for_present(run.draw_frame());
        }
    }

    // Read between frames, while no present runs.
    trelicui::Element* focused() {
        trelicui::ContextId context = modal_->get_context();
        context.open();
        trelicui::Element* element = context.get_focused_element();
        context.close();
        return element;
    }

    SDL_GameController* pad_ = nullptr;
    trelicui::TabbedModal* modal_ = nullptr;
    trelicui::ConfigPageOptionsMenu* page_ = nullptr;
    pallix::renderer::GraphicsConfig in_effect_;
};

TEST_F(GraphicsTabWindowRun, ChoosesOriginal2xWithThePadAndAppliesIt) {
    const fs::path folder = test::environment_value(RunFolderVariable);
    trelic::register_config_path(folder);
    trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
    trelicui::register_render_hooks();
    trelicui::set_standing_context_builders({.launcher = nullptr}); // no launcher over the page
    fp::register_ucode();
    fp::ApplicationRun run(1);
    ASSERT_EQ(run.setup(), Vexo::Application::SetupResult::Success);
    EXPECT_TRUE(test::vulkan_validation_layer_loaded());
    Vexo::Application& app = run.application();
    ASSERT_TRUE(focus_renderer_window()) << "the renderer's window never took the focus";

    // The first frame, at the run's own 1x, lets the renderer learn the swap chain's height.
    EXPECT_EQ(draw_frame_height(run), 240u);
    // The store's first load writes graphics.json and hands the defaults (Auto) to the runtime.
    trelic::config::Config& config = trelicui::config::create_graphics_tab("Graphics");
    ASSERT_TRUE(config.load_config());
    serve_configuration_changes(app);
    EXPECT_EQ(draw_frame_height(run), 720u) << "Auto: the window's 720 rows at a whole scale";

    // No frame is being drawn while the modal is built.
    {
        modal_ = trelicui::TabbedModal::create_in_new_context(trelicui::ModalType::Standard);
        trelicui::ContextId context = modal_->get_context();
        context.open();
        modal_->add_tab(
            "Graphics", "graphics",
            [this](trelicui::ContextId page_context, trelicui::Element* body) {
                page_ = page_context.create_element<trelicui::ConfigPageOptionsMenu>(
                    body, &trelicui::config::get_graphics_config(), true);
            },
            nullptr, nullptr);
        modal_->open();
        context.close();
    }
    run.wait_for_present(run.draw_frame());
    run.wait_for_present(run.draw_frame());
    ASSERT_NE(page_, nullptr);
    ASSERT_EQ(page_->get_option_rows().size(), config.get_schema().options.size());
    EXPECT_EQ(page_->get_option_rows().at(1)->get_option_id(), "res_option");

    // Down from the tab row reaches the resolution's selected choice (Auto); left is "Original 2x".
    press(run, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(run, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    trelicui::Element* choice = focused();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->get_type_name(), "LabelRadioOption");
    press(run, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(config.get_temp_option_value("res_option"), trelic::config::OptionValue(uint32_t{1}));
    EXPECT_EQ(config.get_option_value("res_option"), trelic::config::OptionValue(uint32_t{2}));
    EXPECT_EQ(config.get_option_note(2), "") << "downsampling Off at Original 2x has no note";
    EXPECT_FALSE(config.is_option_disabled(2)) << "downsampling is available again";
    serve_configuration_changes(app);
    EXPECT_EQ(draw_frame_height(run), 720u) << "a pending choice changes nothing yet";

    press(run, SDL_CONTROLLER_BUTTON_Y); // Apply
    EXPECT_FALSE(config.has_pending_changes());
    const auto file = option_store_test::read_text(folder / "graphics.json");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(nlohmann::json::parse(*file)["res_option"], "Original2x");
    EXPECT_EQ(pallix::renderer::get_graphics_config().res_option, pallix::renderer::Resolution::Original2x);
    serve_configuration_changes(app);
    EXPECT_EQ(draw_frame_height(run), 480u) << "Original 2x: 480 rows";

    trelicui::hide_all_contexts();
    trelicui::destroy_context(modal_->get_context());
    run.end();
    Vexo::setRenderHooks(nullptr, nullptr, nullptr);
    trelicui::config::forget_graphics_tab();
}

} // namespace
} // namespace graphics_tab_window_test
