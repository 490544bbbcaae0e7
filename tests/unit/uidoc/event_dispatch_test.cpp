// Events: the phase order with stops at each phase, the parameters of mouse and key
// events, hover and active state, clicks, Return as a click, drags and the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixed_font_engine.h"
#include "uidoc/context.h"
#include "uidoc/keywords.h"

namespace event_dispatch_test {
using namespace uidoc;

// Records "<element id>:<phase>:<type>" and stops where told to.
class Recorder : public EventListener {
public:
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void process_event(Event& e) override {
        static const char* phases[] = {"capture", "target", "bubble"};
        log_.push_back(name_ + ":" + phases[static_cast<int>(e.phase())] + ":" + e.type());
        last = e.parameters();
        last_target = e.target();
        if (stop_in == e.phase()) e.stop_propagation();
    }
    std::optional<EventPhase> stop_in;
    EventParameters last;
    Element* last_target = nullptr;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_.set_dimensions({400, 300});
        context_.set_base_style_sheet(StyleSheet::parse(
            "div { display: block; } #outer { height: 200px; } #inner { height: 100px; margin-left: 50px; width: 100px; }"));
        doc_ = context_.create_document();
        doc_->set_inner_markup(R"(<div id="outer"><div id="inner"></div></div>)");
        doc_->show();
        context_.update();
    }
    Element& by_id(const char* id) { return *doc_->element_by_id(id); }
    // The same listener object on every level: capture and bubble listeners each.
    void listen_everywhere(const std::string& type) {
        for (auto& [e, r] : std::vector<std::pair<Element*, Recorder*>>{
                 {doc_, &doc_rec_}, {&by_id("outer"), &outer_rec_}, {&by_id("inner"), &inner_rec_}}) {
            e->add_event_listener(type, r, true);
            e->add_event_listener(type, r, false);
        }
    }

    uidoc_test::FixedFontEngine fonts_;
    Context context_{"test", &fonts_};
    Document* doc_ = nullptr;
    std::vector<std::string> log_;
    Recorder doc_rec_{log_, "body"}, outer_rec_{log_, "outer"}, inner_rec_{log_, "inner"};
};

TEST_F(EventTest, PhaseOrderTableWithStopsAtEachPhase) {
    struct Case {
        const char* stop_at; // which recorder stops
        std::optional<EventPhase> phase;
        bool bubbles;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt, true,
         {"body:capture:x", "outer:capture:x", "inner:target:x", "inner:target:x", "outer:bubble:x", "body:bubble:x"}},
        {"", std::nullopt, false, {"body:capture:x", "outer:capture:x", "inner:target:x", "inner:target:x"}},
        {"body", EventPhase::capture, true, {"body:capture:x"}},
        {"outer", EventPhase::capture, true, {"body:capture:x", "outer:capture:x"}},
        // Both target listeners of the stopping element still run.
        {"inner", EventPhase::target, true, {"body:capture:x", "outer:capture:x", "inner:target:x", "inner:target:x"}},
        {"outer", EventPhase::bubble, true,
         {"body:capture:x", "outer:capture:x", "inner:target:x", "inner:target:x", "outer:bubble:x"}},
    };
    listen_everywhere("x");
    for (const Case& c : cases) {
        log_.clear();
        for (Recorder* r : {&doc_rec_, &outer_rec_, &inner_rec_}) r->stop_in.reset();
        if (std::string(c.stop_at) == "body") doc_rec_.stop_in = c.phase;
        if (std::string(c.stop_at) == "outer") outer_rec_.stop_in = c.phase;
        if (std::string(c.stop_at) == "inner") inner_rec_.stop_in = c.phase;
        const bool completed = by_id("inner").dispatch_event("x", {}, c.bubbles);
        EXPECT_EQ(log_, c.expected) << c.stop_at;
        EXPECT_EQ(completed, c.phase == std::nullopt) << c.stop_at;
    }
    // Another type reaches nobody; a removed listener no longer runs.
    log_.clear();
    by_id("inner").dispatch_event("y", {});
    EXPECT_TRUE(log_.empty());
    for (Recorder* r : {&doc_rec_, &outer_rec_, &inner_rec_}) r->stop_in.reset();
    by_id("outer").remove_event_listener("x", &outer_rec_, true);
    by_id("inner").dispatch_event("x", {}, false);
    EXPECT_EQ(log_, (std::vector<std::string>{"body:capture:x", "inner:target:x", "inner:target:x"}));
}

TEST_F(EventTest, ParametersReadAsNumbersAndText) {
    Event e("t", nullptr, {{"button", 2}, {"mouse_x", 12.75f}, {"value", std::string("abc")}, {"huge", 1e30f}});
    EXPECT_EQ(e.parameter_int("button"), 2);
    EXPECT_EQ(e.parameter_int("mouse_x"), 12);
    EXPECT_FLOAT_EQ(e.parameter_float("button"), 2.0f);
    EXPECT_EQ(e.parameter_string("value"), "abc");
    EXPECT_EQ(e.parameter_string("button"), "2");
    EXPECT_EQ(e.parameter_int("missing", -7), -7);
    EXPECT_EQ(e.parameter_int("value", -1), -1);
    EXPECT_EQ(e.parameter_int("huge", -1), -1); // no integer holds it
}

TEST_F(EventTest, MousePressClickHoverAndActiveWithParameters) {
    for (const char* t : {"mousedown", "mouseup", "click", "mouseover", "mouseout"}) {
        by_id("inner").add_event_listener(t, &inner_rec_);
        by_id("outer").add_event_listener(t, &outer_rec_);
    }
    context_.process_mouse_move(60, 10);
    EXPECT_TRUE(by_id("inner").is_pseudo_class_set("hover"));
    EXPECT_TRUE(by_id("outer").is_pseudo_class_set("hover")); // ancestors hover too
    // Both join the hover chain and get their own mouseover; it bubbles, so the outer
    // element also sees the inner's, at the bubble phase.
    EXPECT_EQ(log_, (std::vector<std::string>{"inner:target:mouseover", "outer:bubble:mouseover",
                                              "outer:target:mouseover"}));

    log_.clear();
    context_.process_mouse_button_down(0, modifier_shift);
    EXPECT_TRUE(by_id("inner").is_pseudo_class_set("active"));
    EXPECT_EQ(std::get<int>(inner_rec_.last.at("button")), 0);
    EXPECT_FLOAT_EQ(std::get<float>(inner_rec_.last.at("mouse_x")), 60.0f);
    EXPECT_EQ(std::get<int>(inner_rec_.last.at("shift_key")), 1);
    context_.process_mouse_button_up(0);
    EXPECT_FALSE(by_id("inner").is_pseudo_class_set("active"));
    EXPECT_EQ(log_, (std::vector<std::string>{"inner:target:mousedown", "outer:bubble:mousedown", "inner:target:mouseup",
                                              "outer:bubble:mouseup", "inner:target:click", "outer:bubble:click"}));

    // Moving onto the outer element only: out of inner (bubbling to outer); outer stays
    // in the chain, so it gets no second mouseover.
    log_.clear();
    context_.process_mouse_move(10, 150);
    EXPECT_FALSE(by_id("inner").is_pseudo_class_set("hover"));
    EXPECT_TRUE(by_id("outer").is_pseudo_class_set("hover"));
    EXPECT_EQ(log_, (std::vector<std::string>{"inner:target:mouseout", "outer:bubble:mouseout"}));

    // Press on one element and release on another: no click.
    log_.clear();
    context_.process_mouse_button_down(0);
    context_.process_mouse_move(60, 10);
    context_.process_mouse_button_up(0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "outer:target:click") +
                  std::count(log_.begin(), log_.end(), "inner:target:click"),
              0);
    // Other buttons press and release but never click.
    log_.clear();
    context_.process_mouse_button_down(1);
    context_.process_mouse_button_up(1);
    EXPECT_EQ(std::get<int>(inner_rec_.last.at("button")), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "inner:target:click"), 0);
}

TEST_F(EventTest, ReturnOnTheFocusedElementClicksUnlessStopped) {
    by_id("inner").set_property("tab-index", "auto");
    context_.update();
    ASSERT_TRUE(by_id("inner").focus());
    by_id("inner").add_event_listener("click", &inner_rec_);
    context_.process_key_down(key_return);
    EXPECT_EQ(log_, (std::vector<std::string>{"inner:target:click"}));
    EXPECT_GT(std::get<float>(inner_rec_.last.at("mouse_x")), 50.0f);
    // A keydown listener that stops the key takes the click away.
    log_.clear();
    inner_rec_.stop_in = EventPhase::target;
    by_id("inner").add_event_listener("keydown", &inner_rec_);
    context_.process_key_down(key_return);
    EXPECT_EQ(log_, (std::vector<std::string>{"inner:target:keydown"}));
    EXPECT_EQ(std::get<int>(inner_rec_.last.at("key_identifier")), 72);
}

TEST_F(EventTest, DragStartDragAndEndWithoutAClick) {
    by_id("inner").set_property("drag", "drag");
    context_.update();
    for (const char* t : {"dragstart", "drag", "dragend", "click"}) by_id("inner").add_event_listener(t, &inner_rec_);
    context_.process_mouse_move(60, 10);
    context_.process_mouse_button_down(0);
    context_.process_mouse_move(70, 12);
    context_.process_mouse_move(80, 14);
    context_.process_mouse_button_up(0);
    EXPECT_EQ(log_, (std::vector<std::string>{"inner:target:dragstart", "inner:target:drag", "inner:target:drag",
                                              "inner:target:dragend"}));
    EXPECT_FLOAT_EQ(std::get<float>(inner_rec_.last.at("mouse_x")), 80.0f);
    // Without movement a press is a click, not a drag.
    log_.clear();
    context_.process_mouse_button_down(0);
    context_.process_mouse_button_up(0);
    EXPECT_EQ(log_, (std::vector<std::string>{"inner:target:click"}));
}

TEST_F(EventTest, WheelScrollsTheNearestScrollingAncestorUnlessStopped) {
    by_id("outer").set_property("overflow-y", "auto");
    by_id("outer").set_property("height", "50px");
    context_.update();
    context_.process_mouse_move(60, 10);
    context_.process_mouse_wheel(0.5f);
    EXPECT_FLOAT_EQ(by_id("outer").scroll_top(), 30.0f);
    context_.process_mouse_wheel(100.0f); // clamped at the end
    EXPECT_FLOAT_EQ(by_id("outer").scroll_top(), 50.0f);
    inner_rec_.stop_in = EventPhase::target;
    by_id("inner").add_event_listener("mousescroll", &inner_rec_);
    context_.process_mouse_wheel(-1.0f);
    EXPECT_FLOAT_EQ(by_id("outer").scroll_top(), 50.0f);
    EXPECT_FLOAT_EQ(std::get<float>(inner_rec_.last.at("wheel_delta")), -1.0f);
}

TEST_F(EventTest, RemovedElementsLeaveNoHoverActiveOrFocus) {
    by_id("inner").set_property("tab-index", "auto");
    context_.update();
    context_.process_mouse_move(60, 10);
    context_.process_mouse_button_down(0);
    ASSERT_EQ(context_.focused_element(), &by_id("inner"));
    std::unique_ptr<Element> gone = by_id("outer").remove_child(&by_id("inner"));
    EXPECT_EQ(context_.focused_element(), nullptr);
    EXPECT_EQ(context_.hover_element(), &by_id("outer"));
    gone.reset();
    context_.process_mouse_button_up(0); // would touch the freed element
    context_.update();
    EXPECT_EQ(context_.hover_element(), &by_id("outer"));
}

} // namespace event_dispatch_test

namespace event_dispatch_test {

TEST_F(EventTest, SmoothScrollIntoViewArrivesWhereTheInstantOneDoes) {
    by_id("outer").set_property("overflow-y", "auto");
    by_id("outer").set_property("height", "50px");
    by_id("inner").set_property("margin-top", "120px");
    context_.update();
    Element& inner = by_id("inner");
    inner.scroll_into_view(false);
    const float instant = by_id("outer").scroll_top();
    EXPECT_GT(instant, 0.0f);
    by_id("outer").set_scroll_top(0.0f);

    inner.scroll_into_view(true);
    EXPECT_FLOAT_EQ(by_id("outer").scroll_top(), 0.0f); // nothing moves before an update
    std::vector<float> seen;
    for (int i = 0; i < 100 && context_.is_scroll_animating(); ++i) {
        context_.update();
        seen.push_back(by_id("outer").scroll_top());
    }
    ASSERT_GT(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FLOAT_EQ(seen.back(), instant);
    // The wheel takes over from an animation.
    by_id("outer").set_scroll_top(0.0f);
    inner.scroll_into_view(true);
    context_.process_mouse_move(10, 10);
    context_.process_mouse_wheel(0.5f);
    EXPECT_FALSE(context_.is_scroll_animating());
}

} // namespace event_dispatch_test

namespace event_dispatch_test {

// Listeners that destroy elements on the event's path.
class Destroyer : public EventListener {
public:
    Destroyer(Element& parent, Element& victim) : parent_(parent), victim_(victim) {}
    void process_event(Event&) override {
        if (!done_) parent_.remove_child(&victim_).reset();
        done_ = true;
    }

private:
    Element& parent_;
    Element& victim_;
    bool done_ = false;
};

TEST_F(EventTest, ListenersMayDestroyTheTargetOrItsAncestors) {
    // At the outer's capture the inner goes: the event ends there, reported as not completed.
    Element& inner = by_id("inner");
    Destroyer kill_inner(by_id("outer"), inner);
    by_id("outer").add_event_listener("x", &kill_inner, true);
    doc_->add_event_listener("x", &doc_rec_, false);
    EXPECT_FALSE(inner.dispatch_event("x", {}));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(by_id("outer").child_count(), 0);

    // At the target, the target's own parent goes (and the target with it).
    doc_->set_inner_markup(R"(<div id="outer"><div id="inner"></div></div>)");
    context_.update();
    Destroyer kill_outer(*doc_, by_id("outer"));
    by_id("inner").add_event_listener("x", &kill_outer);
    by_id("inner").add_event_listener("x", &inner_rec_); // after the destroyer: never runs
    EXPECT_FALSE(by_id("inner").dispatch_event("x", {}));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(doc_->element_by_id("outer"), nullptr);
}

// Event attributes of markup become the instancer's listeners: set, replaced, removed,
// and left alone by a context without an instancer or a value it refuses.
TEST_F(EventTest, EventAttributesAttachTheInstancersListeners) {
    std::vector<std::string> asked;
    context_.set_event_listener_instancer([&](const std::string& value, Element*) -> EventListener* {
        asked.push_back(value);
        if (value == "first") return &outer_rec_;
        if (value == "second") return &inner_rec_;
        return nullptr;
    });
    doc_->set_inner_markup(R"(<div id="a" onclick="first" onmouseover="unknown"></div>)");
    Element& a = by_id("a");
    EXPECT_EQ(asked, (std::vector<std::string>{"first", "unknown"}));
    a.dispatch_event("click", {});
    a.dispatch_event("mouseover", {});
    EXPECT_EQ(log_, (std::vector<std::string>{"outer:target:click"}));

    log_.clear();
    a.set_attribute("onclick", "second"); // the first listener leaves with its value
    a.dispatch_event("click", {});
    EXPECT_EQ(log_, (std::vector<std::string>{"inner:target:click"}));

    log_.clear();
    a.remove_attribute("onclick");
    a.set_attribute("on", "first"); // no event name: a plain attribute
    a.dispatch_event("click", {});
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(asked.size(), 3u);

    context_.set_event_listener_instancer(nullptr);
    a.set_attribute("onclick", "first");
    a.dispatch_event("click", {});
    EXPECT_TRUE(log_.empty());
}

} // namespace event_dispatch_test
