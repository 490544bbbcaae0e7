// Markup event attributes turned into named callbacks: the value's name and argument,
// one listener per distinct value, unknown names until registered, the first
// registration kept, and the listeners reached from loaded markup.
#include "trelicui/event_listeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uidoc/context.h"
#include "uidoc/document.h"

namespace event_listeners_test {
namespace {

std::vector<std::string> calls;

void first_callback(const std::string& argument, uidoc::Event& event) {
    calls.push_back("first[" + argument + "]" + event.type());
}

void second_callback(const std::string& argument, uidoc::Event& event) {
    calls.push_back("second[" + argument + "]" + event.type());
}

class EventListenersTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    // What the value's listener reports for a "click", or "none" without a listener.
    std::string fire(const std::string& value) {
        uidoc::EventListener* listener = instancer_.instance_event_listener(value, nullptr);
        if (!listener) return "none";
        uidoc::Event event("click", nullptr, {});
        listener->process_event(event);
        const std::string call = calls.back();
        calls.clear();
        return call;
    }
    trelicui::UiEventListenerInstancer instancer_;
};

TEST_F(EventListenersTest, ValuesNameACallbackAndCarryTheirArgument) {
    trelicui::register_event_callback(instancer_, "go", first_callback);
    trelicui::register_event_callback(instancer_, "go:", second_callback); // a name never matched by "go:..."
    const struct {
        const char* value;
        const char* call;
    } cases[] = {
        {"go", "first[]click"},
        {"go:left", "first[:left]click"},
        {"go:", "first[:]click"},
        {"go:a:b", "first[:a:b]click"}, // the first colon splits
        {"Go", "none"},                 // names are case-sensitive
        {":left", "none"},              // an empty name
        {"", "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(fire(c.value), c.call) << '"' << c.value << '"';
}

TEST_F(EventListenersTest, OneListenerPerValueAndLateNamesStillWork) {
    trelicui::register_event_callback(instancer_, "go", first_callback);
    uidoc::EventListener* left = instancer_.instance_event_listener("go:left", nullptr);
    EXPECT_EQ(instancer_.instance_event_listener("go:left", nullptr), left);
    EXPECT_NE(instancer_.instance_event_listener("go:right", nullptr), left);
    EXPECT_NE(instancer_.instance_event_listener("go", nullptr), left);

    EXPECT_EQ(fire("later:x"), "none");
    trelicui::register_event_callback(instancer_, "later", second_callback);
    EXPECT_EQ(fire("later:x"), "second[:x]click");

    // A second registration of a name keeps the first callback, also for values made later.
    trelicui::register_event_callback(instancer_, "go", second_callback);
    EXPECT_EQ(fire("go:left"), "first[:left]click");
    EXPECT_EQ(fire("go:up"), "first[:up]click");
}

// Loaded markup reaches the callbacks through the context's instancer; two elements with
// the same value share its listener, and clicks bubble from children to it.
TEST_F(EventListenersTest, MarkupAttributesReachTheCallbacks) {
    trelicui::register_event_callback(instancer_, "pick", first_callback);
    uidoc::Context context("main");
    context.set_event_listener_instancer([&](const std::string& value, uidoc::Element* element) {
        return instancer_.instance_event_listener(value, element);
    });
    uidoc::Document* document = context.load_document_from_markup(
        R"(<rml><body><div id="a" onclick="pick:a"><p id="inner"></p></div>
           <div id="b" onclick="pick:a"></div><div id="c" onclick="missing"></div></body></rml>)");
    ASSERT_NE(document, nullptr);
    document->element_by_id("inner")->dispatch_event("click", {});
    document->element_by_id("b")->dispatch_event("click", {});
    document->element_by_id("c")->dispatch_event("click", {});
    EXPECT_EQ(calls, (std::vector<std::string>{"first[:a]click", "first[:a]click"}));
    // Both elements hold the one listener made for the value.
    EXPECT_EQ(instancer_.instance_event_listener("pick:a", nullptr),
              instancer_.instance_event_listener("pick:a", document->element_by_id("b")));
}

} // namespace
} // namespace event_listeners_test
