#pragma once
// The prompt overlay built in a fresh UI state's "main" context, and the present
// thread's frame over the shown contexts: the fixture of the tests that answer prompts.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "trelicui/prompt_overlay.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"

namespace ui_test {

class PromptOverlayFixture : public testing::Test {
protected:
    void SetUp() override {
        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        main().set_dimensions({200, 100});
        trelicui::init_prompt_context();
        prompt = trelicui::get_prompt_elements();
    }
    void TearDown() override {
        trelicui::try_close_current_context();
        trelicui::hide_all_contexts();
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
    }
    static uidoc::Context& main() { return *trelicui::ui_state()->context; }

    /// The present thread's frame: each shown context's queued work, then the layout.
    static void frame() {
        std::lock_guard lock(trelicui::ui_state_mutex());
        const std::vector<trelicui::ShownContext> shown_now = trelicui::ui_state()->shown_contexts;
        for (const trelicui::ShownContext& entry : shown_now) {
            trelicui::ContextId id = entry.id;
            id.open();
            id.process_updates();
            id.close();
        }
        main().update();
    }

    trelicui::PromptElements prompt;
};

} // namespace ui_test
