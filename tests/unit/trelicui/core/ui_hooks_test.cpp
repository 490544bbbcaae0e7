// The UI's per-present frame without a device: the launcher shown by itself before a game
// starts, the launcher's update, each shown context's queued updates, the dp
// ratio from the framebuffer's height and the context's size told only when it changes.
#include "trelicui/render_hooks.h"

#include <gtest/gtest.h>

#include "child_process.h"
#include "gfxapi/render_interface.h"
#include "trelic/game_status.h"
#include "trelicui/document.h"
#include "trelicui/element.h"
#include "trelicui/launcher_menu.h"
#include "trelicui/launcher_services.h"
#include "trelicui/program_config.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/document.h"

namespace ui_hooks_test {
namespace {

using trelicui::ContextId;

// Reports a size and nothing else. Together with the null first argument of update_and_draw_ui it
// lets a frame run without a graphics device.
struct SizedFramebuffer final : pravik::RenderFramebuffer {
    SizedFramebuffer(uint32_t w, uint32_t h) : width(w), height(h) {}
    uint32_t getWidth() const override { return width; }
    uint32_t getHeight() const override { return height; }
    uint32_t width;
    uint32_t height;
};

// Gives each test a fresh UI state and afterwards clears the process-wide pieces a test may have
// set: launcher, callbacks, contexts and state.
class UiHooksTest : public testing::Test {
protected:
    void SetUp() override { trelicui::set_ui_state(std::make_unique<trelicui::UIState>()); }
    // The state is dropped last, after the launcher and the contexts that were made while it was
    // in place.
    void TearDown() override {
        trelicui::shutdown_launcher();
        trelicui::register_launcher_init_callback(nullptr);
        trelicui::register_launcher_update_callback(nullptr);
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
    }
    // Dereferences the current UI state, so it may be called only while one is set.
    uidoc::Context& main() { return *trelicui::ui_state()->context; }
    ContextId make_context() { return trelicui::create_context(trelicui::create_empty_document()); }
    // A new framebuffer object is built for each frame, so a change of size has to be recognised
    // from the numbers and not from the object.
    void frame(uint32_t width, uint32_t height) {
        SizedFramebuffer framebuffer(width, height);
        trelicui::update_and_draw_ui(nullptr, &framebuffer);
    }
};

// Before a game starts the launcher comes back in every frame that finds nothing shown;
// its update runs with its context open.
TEST_F(UiHooksTest, TheLauncherShowsItselfUntilAGameStarts) {
    // Runs in a child because the game status becomes Started near the end and would otherwise
    // carry over into later tests.
    const test::ChildResult result = test::run_in_child([&] {
        trelicui::programconfig::set_program_name("UI Hooks Test");
        trelicui::register_launcher_init_callback([](trelicui::LauncherMenu*) {});
        trelicui::init_launcher();
        ContextId launcher = trelicui::get_launcher_context();
        int calls = 0;
        trelicui::register_launcher_update_callback([&](trelicui::LauncherMenu* menu) {
            ++calls;
            EXPECT_EQ(trelicui::get_current_context(), launcher);
            EXPECT_EQ(menu, trelicui::get_launcher_menu());
        });
        // Nothing is shown yet, so this single frame has to show the launcher and also run its
        // update: calls goes from 0 to 1.
        frame(64, 32);
        EXPECT_TRUE(trelicui::is_context_shown(launcher));
        EXPECT_EQ(calls, 1);

        // With another context shown, the frame neither brings the launcher back nor updates it,
        // so calls stays at 1.
        ContextId other = make_context();
        trelicui::hide_context(launcher);
        trelicui::show_context(other);
        frame(64, 32);
        EXPECT_FALSE(trelicui::is_context_shown(launcher)) << "something else is shown";
        EXPECT_EQ(calls, 1);

        // The list is empty again, which brought the launcher up in the first frame. The started
        // game is the only difference.
        trelicui::hide_context(other);
        trelic::set_game_status(trelic::GameStatus::Started);
        frame(64, 32);
        EXPECT_FALSE(trelicui::is_any_context_shown()) << "a started game keeps the list empty";
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

TEST_F(UiHooksTest, AFrameRunsQueuedUpdatesAndSizesTheMainContext) {
    ContextId id = make_context();
    id.open();
    // The last argument allows the element to hold text, which the queued change below depends on.
    trelicui::Element* box = id.create_element<trelicui::Element>(id.get_document(), 0u, "div", true);
    id.queue_set_text(box, "ready");
    // Closed before the frame, because a frame opens contexts itself and opening one while another
    // is open is fatal.
    id.close();
    trelicui::show_context(id);
    // Queuing alone changes nothing. The text child appears only when a frame processes the
    // context's updates.
    ASSERT_EQ(box->get_rml_element()->child_count(), 0);

    frame(960, 540);
    ASSERT_EQ(box->get_rml_element()->child_count(), 1) << "the text change of the context's update";
    EXPECT_EQ(box->get_rml_element()->child(0)->text(), "ready");
    // The ratio is the framebuffer's height over 1080: 540 gives 0.5 and the later 1080 gives 1.0.
    EXPECT_EQ(main().dp_ratio(), 0.5f);
    EXPECT_EQ(main().dimensions().x, 960);
    EXPECT_EQ(main().dimensions().y, 540);

    // The size is told on frames where it changed only.
    main().set_dimensions({10, 10});
    // The 10 by 10 set by hand acts as a marker. A frame of the same 960 by 540 leaves it alone,
    // and the next one with a new size overwrites it.
    frame(960, 540);
    EXPECT_EQ(main().dimensions().x, 10);
    frame(1920, 1080);
    EXPECT_EQ(main().dimensions().x, 1920);
    EXPECT_EQ(main().dp_ratio(), 1.0f);
}

TEST_F(UiHooksTest, AFrameWithoutStateOrShownContextsDoesNothing) {
    const test::ChildResult result = test::run_in_child([&] {
        // A started game keeps the frame from bringing up the launcher, so the list of shown
        // contexts stays empty.
        trelic::set_game_status(trelic::GameStatus::Started);
        main().set_dimensions({5, 5});
        frame(100, 100);
        EXPECT_EQ(main().dimensions().x, 5) << "nothing shown: nothing laid out or drawn";
        trelicui::set_ui_state(nullptr);
        // Without a state there is nothing left to inspect, and main() can no longer be called.
        // The check is that the child still exits with status 0.
        frame(100, 100);
    });
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
}

} // namespace
} // namespace ui_hooks_test
