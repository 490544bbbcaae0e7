#pragma once
// A fresh UI state with a 1920 x 1080 frame (1 px per dp), the launcher built by the UI
// core's own start-up step, and frames run by the UI's per-present hook: the fixture of
// the launcher and game-mode menu tests. The registered games, the callbacks and the
// file dialog are the test's own and given back afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "gfxapi/render_interface.h"
#include "menus/rom_dialog.h"
#include "platform/file_dialog.h"
#include "trelic/game_registry.h"
#include "trelic/game_status.h"
#include "trelicui/launcher_menu.h"
#include "trelicui/launcher_services.h"
#include "trelicui/program_config.h"
#include "trelicui/render_hooks.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/element.h"

namespace launcher_test {

struct FullHdFramebuffer final : pravik::RenderFramebuffer {
    uint32_t getWidth() const override { return 1920; }
    uint32_t getHeight() const override { return 1080; }
};

/// The text a label shows once its queued change has been applied.
inline std::string shown_text(trelicui::Element* label) {
    uidoc::Element* rml = label->get_rml_element();
    return rml->child_count() == 1 && rml->child(0)->is_text() ? rml->child(0)->text() : std::string();
}

class LauncherFixture : public testing::Test {
protected:
    void SetUp() override {
        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        // The frame hook tells the size only when it changed since its last frame.
        main().set_dimensions({1920, 1080});
        trelicui::programconfig::set_program_name("Launcher Test");
        previous_version_ = trelic::get_project_version();
        trelic::set_project_version({0, 4, 2, "-alpha"});
        trelic::forget_registered_games();
        platform::file_dialog::set_backend(&dialogs);
    }
    void TearDown() override {
        trelicui::try_close_current_context();
        trelicui::shutdown_launcher();
        trelicui::register_launcher_init_callback(nullptr);
        trelicui::register_launcher_update_callback(nullptr);
        trelicui::hide_all_contexts();
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
        platform::file_dialog::set_backend(nullptr);
        trelic::forget_registered_games();
        trelic::set_game_status(trelic::GameStatus::None);
        // An empty name reads as unset, as a fresh process has it.
        trelicui::programconfig::set_program_name("");
        trelic::set_project_version(previous_version_);
    }

    static uidoc::Context& main() { return *trelicui::ui_state()->context; }

    /// The UI core's start-up step for the launcher, as its init hook runs it.
    void build_launcher() { trelicui::get_standing_context_builders().launcher(); }

    /// One present: the launcher shown when nothing is, its update, queued work, layout.
    static void frame() {
        FullHdFramebuffer framebuffer;
        trelicui::update_and_draw_ui(nullptr, &framebuffer);
    }

    /// Frames until the ROM dialog's outcome has been delivered (or a minute went by).
    static bool frames_until_import_delivered() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (trelicui::rom_dialog::is_open()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame();
        }
        frame();
        return true;
    }

    /// A key pressed and released in the document context, as the input routing sends it.
    static void key(int key_identifier) {
        std::lock_guard lock(trelicui::ui_state_mutex());
        main().process_key_down(static_cast<uidoc::KeyIdentifier>(key_identifier));
        main().process_key_up(static_cast<uidoc::KeyIdentifier>(key_identifier));
    }

    /// Gives the element focus inside the launcher's context, as a pointer or pad would.
    static void focus(trelicui::Element* element) {
        trelicui::ContextId launcher = trelicui::get_launcher_context();
        launcher.open();
        element->focus();
        launcher.close();
    }

    /// The element holding focus in the launcher's context.
    static trelicui::Element* focused() {
        trelicui::ContextId launcher = trelicui::get_launcher_context();
        launcher.open();
        trelicui::Element* element = launcher.get_focused_element();
        launcher.close();
        return element;
    }

    platform::file_dialog::ScriptedBackend dialogs;
    trelic::Version previous_version_;
};

} // namespace launcher_test
