// Tab order over a document from markup: the walk the focus rule takes to an autofocus
// element or the first tab stop, and the helpers beside it.
#include <gtest/gtest.h>

#include <string>

#include "trelicui/tab_order.h"
#include "uidoc/context.h"
#include "uidoc/style_sheet.h"

namespace tab_order_test {

class TabOrderTest : public testing::Test {
protected:
    void SetUp() override {
        context.set_dimensions({200, 200});
        context.set_base_style_sheet(uidoc::StyleSheet::parse(
            "button, input { tab-index: auto; } .off { focus: none; } .gone { visibility: hidden; }"));
        document = context.load_document_from_markup(
            "<rml><body>"
            "<div id='group'><button id='a'/><div class='off'><button id='under_off'/></div></div>"
            "<div class='gone'><button id='under_gone'/></div>"
            "<label id='for_b' for='b'>b</label><label id='self' for='self'>s</label>"
            "<label id='wrapping'><span><input id='field'/></span></label><label id='empty_label'>x</label>"
            "<button id='b'/><button id='c'/>"
            "</body></rml>");
        document->show();
        context.update();
    }
    uidoc::Element* by_id(const char* id) { return document->element_by_id(id); }
    std::string name(uidoc::Element* e) { return e == nullptr ? "-" : e == document ? "document" : e->id(); }

    uidoc::Context context{"tab order"};
    uidoc::Document* document = nullptr;
};

TEST_F(TabOrderTest, NextTabStopsForwardAndBackWithWrap) {
    struct Step {
        const char* from;
        bool forward;
        const char* expected;
    };
    const Step steps[] = {
        {"a", true, "field"},   // the focus-none and hidden subtrees are passed over
        {"field", true, "b"},   // out of the label, on among the body's children
        {"c", true, "a"},       // wrap to the first
        {"a", false, "c"},      // wrap to the last
        {"b", false, "field"},  // backward into the nearest earlier subtree
        {"group", true, "a"},   // forward looks into the element's own children first
    };
    for (const Step& step : steps) {
        EXPECT_EQ(name(trelicui::find_next_tab_element(by_id(step.from), step.forward)), step.expected)
            << step.from << (step.forward ? " forward" : " backward");
    }
    EXPECT_EQ(name(trelicui::search_focus_subtree(by_id("group"), false)), "a");
    EXPECT_EQ(name(trelicui::search_focus_subtree(by_id("under_gone")->parent(), true)), "-");
}

TEST_F(TabOrderTest, AutofocusSearchFallsBackToTheFirstStopOrNothing) {
    EXPECT_EQ(name(trelicui::find_autofocus_element(document)), "a") << "no autofocus: the first tab stop";
    by_id("b")->set_attribute("autofocus", "");
    EXPECT_EQ(name(trelicui::find_autofocus_element(document)), "b");
    EXPECT_EQ(name(trelicui::find_autofocus_element(by_id("c"))), "b") << "round the wrap";

    uidoc::Document* bare = context.load_document_from_markup("<rml><body><div id='plain'/></body></rml>");
    bare->show();
    context.update();
    EXPECT_EQ(trelicui::find_autofocus_element(bare), nullptr);
}

TEST_F(TabOrderTest, TabStopStatesAndLabelTargets) {
    EXPECT_EQ(trelicui::get_tab_stop_state(by_id("a")), 0);
    EXPECT_EQ(trelicui::get_tab_stop_state(by_id("group")), 1);
    EXPECT_EQ(trelicui::get_tab_stop_state(by_id("under_off")), 2) << "focus none is inherited";
    EXPECT_EQ(trelicui::get_tab_stop_state(by_id("under_gone")), 2);

    EXPECT_EQ(name(trelicui::get_label_target(by_id("for_b"))), "b");
    EXPECT_EQ(trelicui::get_label_target(by_id("self")), nullptr);
    EXPECT_EQ(name(trelicui::get_label_target(by_id("wrapping"))), "field");
    EXPECT_EQ(trelicui::get_label_target(by_id("empty_label")), nullptr);
    EXPECT_EQ(name(trelicui::get_label_target(by_id("group"))), "group");
}

} // namespace tab_order_test
