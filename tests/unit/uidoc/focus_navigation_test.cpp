// Focus: focus and blur events, tab order, the navigation properties, documents shown
// with automatic focus, hidden and pulled to the front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixed_font_engine.h"
#include "uidoc/context.h"

namespace focus_navigation_test {
using namespace uidoc;

class Log : public EventListener {
public:
    void process_event(Event& e) override {
        const std::string& id = e.target()->id();
        entries.push_back(e.type() + ":" + (id.empty() ? e.target()->tag() : id));
    }
    std::vector<std::string> entries;
};

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_.set_dimensions({400, 300});
        context_.set_base_style_sheet(StyleSheet::parse(
            "div { display: block; height: 20px; } button { display: block; height: 20px; width: 50px; tab-index: auto; }"
            " .row { display: flex; }"));
    }
    Document* load(const char* markup) {
        Document* d = context_.load_document_from_markup(markup);
        d->show();
        context_.update();
        return d;
    }
    std::string focused_id() const {
        Element* f = context_.focused_element();
        return f ? f->id() : "-";
    }

    uidoc_test::FixedFontEngine fonts_;
    Context context_{"test", &fonts_};
};

TEST_F(FocusTest, AnElementShownSinceTheLastUpdateTakesFocusAtOnce) {
    Document* d = load(R"(<div id="box" style="display: none"><button id="a"/></div><button id="b"/>)");
    Element* box = d->element_by_id("box");
    box->set_property("display", "block");
    EXPECT_TRUE(d->element_by_id("a")->focus());
    EXPECT_EQ(focused_id(), "a");
    // Hidden again before any update: focus cannot go there.
    box->set_property("display", "none");
    EXPECT_TRUE(d->element_by_id("b")->focus());
    EXPECT_FALSE(d->element_by_id("a")->focus());
    EXPECT_EQ(focused_id(), "b");
}

// A container hears focus entering and leaving it at itself, once, though only its
// children can hold it.
TEST_F(FocusTest, ContainersOfTheFocusedElementGetTheirOwnFocusAndBlur) {
    Document* d = load(R"(<div id="row"><button id="a"/><button id="b"/></div><button id="c"/>)");
    Log log;
    struct OwnEvents : EventListener {
        Log& log;
        explicit OwnEvents(Log& log) : log(log) {}
        void process_event(Event& e) override {
            if (e.phase() == EventPhase::target) log.process_event(e);
        }
    } own{log};
    for (const char* id : {"row", "a", "b", "c"}) {
        d->element_by_id(id)->add_event_listener("focus", &own);
        d->element_by_id(id)->add_event_listener("blur", &own);
    }
    EXPECT_TRUE(d->element_by_id("a")->focus());
    EXPECT_TRUE(d->element_by_id("b")->focus());
    EXPECT_TRUE(d->element_by_id("c")->focus());
    EXPECT_FALSE(d->element_by_id("row")->is_pseudo_class_set("focus")); // only the focused element
    EXPECT_EQ(log.entries, (std::vector<std::string>{"focus:a", "focus:row", "blur:a", "focus:b", "blur:b",
                                                     "blur:row", "focus:c"}));
}

TEST_F(FocusTest, FocusAndBlurEventsAndWhatCannotHoldFocus) {
    Document* d = load(R"(<button id="a"/><button id="b"/><button id="hidden" style="display: none"/>
        <button id="off" style="focus: none"/><div id="in-hidden" style="visibility: hidden"><button id="c"/>
        <button id="shown-again" style="visibility: visible"/></div>)");
    Log log;
    d->add_event_listener("focus", &log);
    d->add_event_listener("blur", &log);
    EXPECT_TRUE(d->element_by_id("a")->focus());
    EXPECT_TRUE(d->element_by_id("a")->is_pseudo_class_set("focus"));
    EXPECT_TRUE(d->element_by_id("b")->focus());
    EXPECT_FALSE(d->element_by_id("a")->is_pseudo_class_set("focus"));
    // The document joins the focus chain with the first focus and stays in it.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"focus:a", "focus:body", "blur:a", "focus:b"}));
    log.entries.clear();
    for (const char* id : {"hidden", "off", "c"}) {
        EXPECT_FALSE(d->element_by_id(id)->focus()) << id;
    }
    EXPECT_EQ(focused_id(), "b");
    EXPECT_TRUE(d->element_by_id("shown-again")->focus()); // visible inside a hidden parent
    EXPECT_TRUE(d->element_by_id("b")->focus());
    d->element_by_id("a")->blur(); // not focused: nothing
    EXPECT_EQ(focused_id(), "b");
    d->element_by_id("b")->blur();
    EXPECT_EQ(focused_id(), "-");
    // Hiding the focused element by style drops the focus at the next update.
    d->element_by_id("a")->focus();
    d->element_by_id("a")->set_property("display", "none");
    context_.update();
    EXPECT_EQ(focused_id(), "-");
    EXPECT_FALSE(d->element_by_id("a")->is_pseudo_class_set("focus"));
}

TEST_F(FocusTest, TabOrderSkipsWhatCannotHoldFocusAndWraps) {
    load(R"(<button id="a"/><div><button id="b"/><button id="skip" style="display: none"/></div>
        <div id="not-a-stop"/><button id="no-tab" style="tab-index: none"/><button id="c"/>)");
    struct Step {
        int modifiers;
        const char* expected;
    };
    const Step steps[] = {{0, "a"}, {0, "b"}, {0, "c"}, {0, "a"}, {modifier_shift, "c"}, {modifier_shift, "b"}};
    for (const Step& s : steps) {
        context_.process_key_down(key_tab, s.modifiers);
        EXPECT_EQ(focused_id(), s.expected);
    }
}

TEST_F(FocusTest, NavigationPropertiesTable) {
    // A column of three, then a row of two below it.
    Document* d = load(R"(<button id="top" style="nav-down: auto; nav-up: auto"/>
        <button id="mid" style="nav-down: auto; nav-up: auto; nav-right: #right"/>
        <button id="bottom" style="nav-down: auto; nav-up: auto; nav-left: none"/>
        <div class="row"><button id="left" style="nav-right: auto; nav-left: auto; nav-up: auto"/>
        <button id="right" style="nav-left: auto; nav-right: auto"/></div>)");
    struct Case {
        const char* from;
        KeyIdentifier key;
        const char* expected;
    };
    const Case cases[] = {
        {"top", key_down, "mid"},      {"mid", key_down, "bottom"},  {"bottom", key_down, "left"},
        {"left", key_down, "left"},    // no nav-down: stays
        {"bottom", key_up, "mid"},     {"top", key_up, "left"},      // vertical wrap to the far end
        {"left", key_right, "right"},  {"right", key_right, "right"}, // no horizontal wrap
        {"right", key_left, "left"},   {"mid", key_right, "right"},  // "#id" target
        {"bottom", key_left, "bottom"}, // none
        {"left", key_up, "bottom"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(d->element_by_id(c.from)->focus()) << c.from;
        context_.process_key_down(c.key);
        EXPECT_EQ(focused_id(), c.expected) << c.from << " key " << c.key;
    }
}

TEST_F(FocusTest, ShowWithAutomaticFocusHideAndPullToFront) {
    Document* back = load(R"(<button id="b1"/>)");
    Document* front = context_.load_document_from_markup(
        R"(<button id="f1"/><button id="f2" autofocus/><button id="f3" autofocus/>)");
    front->show(Document::FocusOnShow::automatic);
    EXPECT_EQ(focused_id(), "f2");
    EXPECT_EQ(context_.top_document(), front);
    // Focusing in the other document pulls it to the front.
    back->element_by_id("b1")->focus();
    EXPECT_EQ(context_.top_document(), back);
    EXPECT_EQ(context_.document(context_.document_count() - 1), back);
    // Without an autofocus element the first tab stop takes the focus.
    Document* plain = context_.load_document_from_markup(R"(<div/><button id="p1"/><button id="p2"/>)");
    plain->show(Document::FocusOnShow::automatic);
    EXPECT_EQ(focused_id(), "p1");
    plain->hide();
    EXPECT_EQ(focused_id(), "-");
    EXPECT_EQ(context_.top_document(), back);
    // A hidden document's elements cannot take focus; closing forgets its focus.
    EXPECT_FALSE(plain->element_by_id("p2")->focus());
    front->element_by_id("f1")->focus();
    context_.close_document(front);
    EXPECT_EQ(focused_id(), "-");
}

} // namespace focus_navigation_test
