#pragma once
// A shown document in its own document context, wrapped in an open UI context, and an
// element that records the events it receives: the fixture of the UI core's tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "trelicui/document.h"
#include "trelicui/element.h"
#include "trelicui/program_config.h"
#include "trelicui/ui_context.h"
#include "uidoc/context.h"

namespace ui_test {

/// A misuse ends the child with status 1, the error line on stderr and the message box
/// as a log line on stdout.
inline void expect_fatal(const std::function<void()>& body, const std::string& text) {
    const test::ChildResult result = test::run_in_child(
        [&] {
            trelicui::programconfig::set_program_name("UI Context Test!");
            body();
        },
        test::ChildOptions().set("QEV_NO_MESSAGE_BOX", "1"));
    EXPECT_TRUE(test::exited_with(result, 1, "\\[trelicui\\] UI context error: " + text)) << text;
    EXPECT_NE(result.out.find("[ERROR] Fatal error in mod - " + text + "."), std::string::npos) << result.describe();
}

class RecordingElement : public trelicui::Element {
public:
    RecordingElement(trelicui::ResourceId id, trelicui::Element* parent, uint32_t mask = 0, std::string tag = "div",
                     bool can_set_text = false)
        : Element(id, parent, mask, std::move(tag), can_set_text) {}
    void process_event(const trelicui::Event& event) override { events.push_back(event); }
    std::string_view get_type_name() const override { return "Recording"; }

    /// The kinds received, in order.
    std::vector<trelicui::EventType> kinds() const {
        std::vector<trelicui::EventType> out;
        for (const trelicui::Event& e : events) out.push_back(e.type);
        return out;
    }
    int count(trelicui::EventType type) const {
        int n = 0;
        for (const trelicui::Event& e : events) n += e.type == type;
        return n;
    }
    std::vector<trelicui::Event> events;
};

class UiContextTest : public testing::Test {
protected:
    void SetUp() override {
        library.set_dimensions({200, 100});
        document->show();
        id.open();
    }
    void TearDown() override {
        trelicui::try_close_current_context();
        // Also resets the context table, so the next test finds it as this one did.
        trelicui::destroy_all_contexts();
    }

    /// An element of `size` px square placed at (x, y) under the parent (the root when null).
    RecordingElement* box(trelicui::Element* parent, uint32_t mask, float x, float y, float size) {
        RecordingElement* e = id.create_element<RecordingElement>(parent ? parent : root(), mask);
        e->set_position(trelicui::Position::Absolute);
        e->set_left(x, trelicui::Unit::Px);
        e->set_top(y, trelicui::Unit::Px);
        e->set_width(size, trelicui::Unit::Px);
        e->set_height(size, trelicui::Unit::Px);
        return e;
    }
    trelicui::Document* root() { return id.get_document(); }
    /// The context's per-frame work with the context open, then the document laid out.
    void frame() {
        id.process_updates();
        library.update();
    }

    uidoc::Context library{"test"};
    uidoc::Document* document = library.create_document();
    trelicui::ContextId id = trelicui::create_context(document);
};

} // namespace ui_test
