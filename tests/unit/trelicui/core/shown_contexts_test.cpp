// The UI state's documents and shown contexts: the "main" context every document lives
// in, showing and hiding with their error boxes, the capture queries, the caller's open
// context kept across, and where focus goes when the top-most mouse-capturing context
// is hidden.
#include <gtest/gtest.h>

#include <fstream>

#include "child_process.h"
#include "temp_folder.h"
#include "trelicui/document.h"
#include "trelicui/element.h"
#include "trelicui/program_config.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/document.h"

namespace shown_contexts_test {
namespace {

using trelicui::ContextId;
using trelicui::Element;

class ShownContextsTest : public testing::Test {
protected:
    void SetUp() override {
        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        main().set_dimensions({200, 100});
    }
    void TearDown() override {
        trelicui::try_close_current_context();
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
    }
    uidoc::Context& main() { return *trelicui::ui_state()->context; }

    /// A context on a new document of the "main" context with `count` tab stops.
    ContextId make_context(int count, std::vector<Element*>* stops = nullptr) {
        ContextId id = trelicui::create_context(trelicui::create_empty_document());
        id.open();
        for (int i = 0; i < count; ++i) {
            // Focus events reach the root's focus memory.
            Element* e = id.create_element<Element>(id.get_document(), trelicui::event_mask(trelicui::EventType::Focus));
            e->enable_focus();
            e->set_height(10.0f, trelicui::Unit::Px);
            if (stops) stops->push_back(e);
        }
        id.close();
        return id;
    }
    /// Each shown context's updates (the focus memory), then the layout.
    void frame() {
        for (const trelicui::ShownContext& entry : trelicui::ui_state()->shown_contexts) {
            ContextId id = entry.id;
            id.open();
            id.process_updates();
            id.close();
        }
        main().update();
    }
    bool has_focus(Element* e) { return main().focused_element() == e->get_rml_element(); }
};

TEST_F(ShownContextsTest, DocumentsLiveInTheMainContextAndLoadFromFiles) {
    EXPECT_EQ(main().name(), "main");
    uidoc::Document* empty = trelicui::create_empty_document();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->tag(), "body");
    EXPECT_FALSE(empty->is_shown());
    EXPECT_EQ(empty->context(), &main());

    test::TempFolder folder("trelicui-documents-");
    const std::filesystem::path file = folder.path() / "page.rml";
    std::ofstream(file) << R"(<rml><body><div id="inside"></div></body></rml>)";
    uidoc::Document* loaded = trelicui::load_document(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->element_by_id("inside"), nullptr);
    EXPECT_EQ(trelicui::load_document(folder.path() / "missing.rml"), nullptr);
    EXPECT_EQ(main().document_count(), 2);

    trelicui::set_ui_state(nullptr);
    EXPECT_EQ(trelicui::create_empty_document(), nullptr);
    EXPECT_EQ(trelicui::load_document(file), nullptr);
}

TEST_F(ShownContextsTest, WithoutAStateEveryOperationGivesItsEmptyResult) {
    const ContextId id = make_context(1);
    trelicui::show_context(id);
    trelicui::set_ui_state(nullptr); // its documents go with it
    trelicui::show_context(id);
    trelicui::hide_context(id);
    trelicui::hide_all_contexts();
    EXPECT_FALSE(trelicui::is_context_shown(id));
    EXPECT_FALSE(trelicui::is_any_context_shown());
    EXPECT_FALSE(trelicui::is_context_capturing_input());
    EXPECT_FALSE(trelicui::is_context_capturing_mouse());
    trelicui::release_image("anything");
}

// Twice shown: one error box and two entries, which one hide removes; a hide of a context
// not shown has its own box. Both go on as described.
TEST_F(ShownContextsTest, ShowingTwiceLeavesTwoEntriesThatOneHideRemoves) {
    const test::ChildResult result = test::run_in_child(
        [&] {
            trelicui::programconfig::set_program_name("Shown Contexts Test");
            const ContextId a = make_context(1);
            const ContextId b = make_context(1);
            trelicui::show_context(a);
            trelicui::show_context(b);
            std::printf("-- second show\n");
            trelicui::show_context(a);
            const auto& shown = trelicui::ui_state()->shown_contexts;
            ASSERT_EQ(shown.size(), 3u);
            EXPECT_EQ(shown[0].id, a);
            EXPECT_EQ(shown[2].id, a);
            EXPECT_EQ(shown[2].document, ContextId(a).get_rml_document());
            EXPECT_EQ(main().top_document(), ContextId(a).get_rml_document());
            std::printf("-- first hide\n");
            trelicui::hide_context(a);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].id, b);
            EXPECT_FALSE(trelicui::is_context_shown(a));
            EXPECT_FALSE(ContextId(a).get_rml_document()->is_shown());
            std::printf("-- second hide\n");
            trelicui::hide_context(a);
            EXPECT_EQ(shown.size(), 1u);
            EXPECT_FALSE(ContextId(a).get_rml_document()->is_shown());
            trelicui::destroy_all_contexts();
        },
        test::ChildOptions().set("QEV_NO_MESSAGE_BOX", "1"));
    ASSERT_TRUE(test::exited_with(result, 0)) << result.describe();
    EXPECT_EQ(result.out, "-- second show\n"
                          "[ERROR] Attemped to show the same context twice\n"
                          "-- first hide\n"
                          "-- second hide\n"
                          "[ERROR] Attemped to hide a context that isn't shown\n");
}

TEST_F(ShownContextsTest, CaptureQueriesAndHidingAllFollowTheShownList) {
    const ContextId a = make_context(0);
    ContextId b = make_context(0);
    b.set_captures_input(false);
    b.set_captures_mouse(false);
    trelicui::show_context(b);
    EXPECT_TRUE(trelicui::is_any_context_shown());
    EXPECT_FALSE(trelicui::is_context_capturing_input());
    EXPECT_FALSE(trelicui::is_context_capturing_mouse());
    trelicui::show_context(a);
    EXPECT_TRUE(trelicui::is_context_capturing_input());
    EXPECT_TRUE(trelicui::is_context_capturing_mouse());

    trelicui::hide_all_contexts();
    EXPECT_FALSE(trelicui::is_any_context_shown());
    EXPECT_FALSE(ContextId(a).get_rml_document()->is_shown());
    EXPECT_FALSE(b.get_rml_document()->is_shown());
    EXPECT_FALSE(trelicui::is_context_capturing_input());

    // Destroying every context hides them first: the list never names a destroyed one.
    trelicui::show_context(a);
    uidoc::Document* document = ContextId(a).get_rml_document();
    trelicui::destroy_all_contexts();
    EXPECT_FALSE(trelicui::is_any_context_shown());
    EXPECT_FALSE(document->is_shown());

    // So does destroying one shown context; hiding all afterwards finds nothing stale.
    ContextId c = make_context(0);
    const ContextId d = make_context(0);
    trelicui::show_context(c);
    trelicui::show_context(d);
    trelicui::destroy_context(c);
    EXPECT_FALSE(trelicui::is_context_shown(c));
    EXPECT_TRUE(trelicui::is_context_shown(d));
    trelicui::hide_all_contexts();
    EXPECT_FALSE(trelicui::is_any_context_shown());
}

// A thread working in one context may show and hide others: its context is closed
// meanwhile (no context lock held while waiting for the state) and open again after.
TEST_F(ShownContextsTest, TheCallersOpenContextStaysOpen) {
    ContextId mine = make_context(0);
    const ContextId other = make_context(0);
    mine.open();
    trelicui::show_context(other);
    EXPECT_EQ(trelicui::get_current_context(), mine);
    trelicui::hide_context(other);
    EXPECT_EQ(trelicui::get_current_context(), mine);
    mine.close();
}

TEST_F(ShownContextsTest, ControllerModeShowsWithTheAutofocusElement) {
    std::vector<Element*> stops;
    ContextId id = make_context(3, &stops);
    id.set_autofocus_element(stops[1]);
    frame();
    trelicui::ui_state()->mouse_mode = false;
    trelicui::show_context(id);
    EXPECT_TRUE(has_focus(stops[1]));
}

// Hiding the top-most mouse-capturing context gives focus back to the next one's last
// focused element, else to its autofocus element; hiding any other moves nothing.
TEST_F(ShownContextsTest, HidingTheTopMostMouseCapturingContextRefocusesTheNext) {
    trelicui::ui_state()->mouse_mode = true;
    std::vector<Element*> lower_stops, upper_stops, overlay_stops;
    ContextId lower = make_context(3, &lower_stops);
    ContextId upper = make_context(2, &upper_stops);
    ContextId overlay = make_context(1, &overlay_stops);
    overlay.set_captures_mouse(false);
    lower.set_autofocus_element(lower_stops[0]);
    trelicui::show_context(lower);
    frame();
    ASSERT_TRUE(lower_stops[2]->focus());
    frame(); // the lower context records its last focused element
    ASSERT_EQ(lower.get_last_focused_element(), lower_stops[2]);

    trelicui::show_context(upper);
    trelicui::show_context(overlay);
    frame();
    ASSERT_TRUE(upper_stops[1]->focus());
    frame();
    // The overlay does not capture the mouse: hiding it moves no focus.
    trelicui::hide_context(overlay);
    EXPECT_TRUE(has_focus(upper_stops[1]));

    trelicui::hide_context(upper);
    EXPECT_TRUE(has_focus(lower_stops[2]));

    // A last focused element that can no longer hold focus gives way to the autofocus one.
    trelicui::show_context(upper);
    frame();
    lower.open();
    lower_stops[2]->set_enabled(false);
    lower.close();
    frame();
    trelicui::hide_context(upper);
    EXPECT_TRUE(has_focus(lower_stops[0]));

    // Hiding a context below the top-most one leaves the focus where it is.
    trelicui::show_context(upper);
    frame();
    ASSERT_TRUE(upper_stops[0]->focus());
    const ContextId spare = make_context(1);
    trelicui::show_context(spare);
    uidoc::Element* before = main().focused_element();
    ASSERT_NE(before, nullptr);
    trelicui::hide_context(lower);
    EXPECT_EQ(main().focused_element(), before);
}

} // namespace
} // namespace shown_contexts_test
