// What a context owns: resource ids, the update and text queues drained by
// process_updates, destruction of children and loose elements, and the misuses that end
// the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "ui_test_context.h"
#include "uidoc/context.h"
#include "uidoc/document.h"

namespace context_resources_test {
namespace {

using trelicui::ContextId;
using trelicui::Element;
using trelicui::EventType;
using trelicui::ResourceId;
using ui_test::RecordingElement;

// Checks which resources a context holds, when queued updates and texts are delivered, and what
// goes away with an element or with its context. The misuse cases are plain tests without the
// fixture, because their bodies end the process they run in. The others work on the fixture's open
// context `id`: they create elements or queue work, call frame() to have it delivered, and then
// read the recorded events or the document tree. A case that opens another context closes `id`
// first.
class ContextResources : public ui_test::UiContextTest {};

// Counts its own destruction, to see what a context destroys.
struct Counted : Element {
    // The base takes the id and parent that create_element puts in front of the caller's own
    // arguments. The counter is borrowed, so it has to outlive the element.
    Counted(ResourceId id, Element* parent, int* destroyed) : Element(id, parent), destroyed(destroyed) {}
    ~Counted() override { ++*destroyed; }
    int* destroyed;
};

struct Wrapper : Element {
    // The parent is accepted only to fit create_element's call and is then dropped; the base is
    // given a document element that already exists.
    Wrapper(ResourceId id, Element*, uidoc::Element* external) : Element(id, external) {}
};

TEST(ContextResourcesMisuse, EndsTheProgramWithTheirMessages) {
    struct Case {
        std::function<void()> body;
        const char* text;
    };
    // Two contexts, the second one open, for the "another context" cases.
    const auto second_open = [] {
        // Only the second context is opened, so a call through the returned handle finds a context
        // open, but not its own.
        ContextId first = trelicui::create_context(nullptr);
        ContextId second = trelicui::create_context(nullptr);
        second.open();
        return first;
    };
    // The bodies that capture by reference use second_open, which stays alive until the loop below
    // has run them all.
    const std::vector<Case> cases = {
        {[] { trelicui::create_context(nullptr).reserve_resource_id(true); },
         "Attempted to create a UI resource with no open UI context"},
        {[&] { second_open().create_style(); },
         "Attempted to create a UI resource in a different UI context than the one that's open"},
        {[] { trelicui::create_context(nullptr).queue_element_update(ResourceId{0x40100001u}); },
         "Attempted to update a UI element with no open UI context"},
        {[] {
             // The right context is open in this case; the unknown id alone leads to the message
             // about a different context.
             ContextId a = trelicui::create_context(nullptr);
             a.open();
             a.queue_element_update(ResourceId{0x40100009u}); // never reserved here
         },
         "Attempted to update a UI element in a different UI context than the one that's open"},
        {[] { trelicui::create_context(nullptr).queue_set_text(nullptr, "x"); },
         "Attempted to set the text of a UI element with no open UI context"},
        {[&] { second_open().queue_set_text(nullptr, "x"); },
         "Attempted to set the text of a UI element in a different UI context than the one that's open"},
        {[] { trelicui::get_resource(ResourceId{0x00100000u}); }, "Attempted to get a UI resource with no open UI context"},
        {[] {
             ContextId a = trelicui::create_context(nullptr);
             a.open();
             trelicui::get_resource(ResourceId{0x00200000u});
         },
         "Failed to get a UI resource from the current open UI context"},
        {[] { trelicui::create_context(nullptr).destroy_resource(ResourceId{0x00100000u}); },
         "Attempted to destroy a UI resource with no open UI context"},
        {[&] { second_open().clear_children(); },
         "Attempted to destroy a UI resource in a different UI context than the one that's open"},
        {[] {
             ContextId a = trelicui::create_context(nullptr);
             a.open();
             // The id is destroyed twice, so the second call names a resource that is already gone
             // although its context is still open.
             const ResourceId id = a.reserve_resource_id(true);
             a.destroy_resource(id);
             a.destroy_resource(id);
         },
         "Attempted to destroy a UI resource that doesn't exist in the current context"},
        {[] { trelicui::create_context(nullptr).process_updates(); }, "Internal error in UI context"},
        {[] {
             ContextId a = trelicui::create_context(nullptr);
             a.open();
             // The element is created while the context is open and is still found through the
             // document wrapper after close(). Only set_text runs without an open context, so a
             // live element alone is not enough for it.
             a.create_element<Element>(a.get_document(), 0u, std::string("p"), true);
             a.close();
             a.get_document()->get_children()[0]->set_text("needs a context");
         },
         "Attempted to get the current UI context with no UI context open"},
    };
    for (const Case& c : cases) ui_test::expect_fatal(c.body, c.text);
}

// A program that exits without the UI's shut-down leaves its live contexts to the end of
// the process: the exit is clean, not a context error from static destruction.
TEST(ContextResourcesMisuse, ExitWithLiveContextsIsClean) {
    // Runs in a child process because std::exit would otherwise end the whole test run.
    const test::ChildResult result = test::run_in_child(
        [] {
            uidoc::Context library("exit");
            ContextId a = trelicui::create_context(library.create_document());
            a.open();
            Element* parent = a.create_element<Element>(a.get_document());
            a.create_element<Element>(parent);
            a.close();
            // std::exit runs the destructors of static objects but not those of locals, so
            // `library` is never destroyed and both elements still exist when the statics are torn
            // down.
            std::exit(0);
        },
        test::ChildOptions().set("QEV_NO_MESSAGE_BOX", "1"));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    // An exit code of 0 would not rule out an error that was merely printed, so the error output
    // is searched as well.
    EXPECT_EQ(result.err.find("UI context error"), std::string::npos) << result.describe();
}

// The low part of the handle counts up across both kinds: root 0x00100000, style 0x00100001,
// element 0x40100002. Elements made by create_element add 0x40000000; the root does not carry that
// bit although its resource is an element.
TEST_F(ContextResources, IdsCarryTheKindBitOnlyForElements) {
    const ResourceId root_id = root()->get_resource_id();
    EXPECT_EQ(root_id.slot_map_handle, 0x00100000u);
    ASSERT_NE(trelicui::get_resource(root_id), nullptr);
    EXPECT_TRUE(trelicui::get_resource(root_id)->is_element()) << "the root id owns a wrapper of the document";
    trelicui::Style* bare = id.create_style();
    EXPECT_EQ(bare->get_resource_id().slot_map_handle, 0x00100001u);
    EXPECT_EQ(trelicui::get_resource(bare->get_resource_id()), bare);
    // The typed lookup gives null for a style instead of a wrongly cast pointer.
    EXPECT_EQ(bare->get_resource_id().as<Element>(), nullptr);
    Element* e = id.create_element<Element>(root());
    EXPECT_EQ(e->get_resource_id().slot_map_handle, 0x40100002u);
    EXPECT_EQ(e->get_resource_id().as<Element>(), e);
    const ResourceId reserved = id.reserve_resource_id(true);
    // A reserved id is known to the context, so the lookup returns null; an id the context never
    // handed out ends the program instead, as in the misuse cases.
    EXPECT_EQ(trelicui::get_resource(reserved), nullptr) << "reserved, not yet filled";
}

TEST_F(ContextResources, UpdatesAreDeliveredOncePerQueueing) {
    // Requeues itself from its Update and sets its text there.
    struct Again : RecordingElement {
        using RecordingElement::RecordingElement;
        // The base records the event first, so events.size() already counts the current one: the
        // first Update sets "1", the third "3". Requeueing from inside the handler must wait for
        // the next pass, or a single pass would never finish.
        void process_event(const trelicui::Event& event) override {
            RecordingElement::process_event(event);
            queue_update();
            set_text(std::to_string(events.size()));
        }
    };
    RecordingElement* e = id.create_element<RecordingElement>(root());
    // The listener mask is 0 here, and Update arrives all the same.
    Again* again = id.create_element<Again>(root(), 0u, "p", true);
    frame();
    EXPECT_EQ(e->kinds(), std::vector<EventType>{EventType::Update}) << "one Update for being added";
    // Queueing the same id twice before a frame adds one Update, taking the total from 1 to 2; the
    // frame after that has nothing queued for it and leaves it at 2.
    id.queue_element_update(e->get_resource_id());
    id.queue_element_update(e->get_resource_id());
    frame();
    EXPECT_EQ(e->count(EventType::Update), 2);
    frame();
    EXPECT_EQ(e->count(EventType::Update), 2);
    EXPECT_EQ(again->count(EventType::Update), 3) << "one per frame, never twice in a pass";
    ASSERT_EQ(again->get_rml_element()->child_count(), 1);
    EXPECT_EQ(again->get_rml_element()->child(0)->text(), "3") << "its text applied in the same pass";

    // Destroyed after queueing: no Update, its text dropped, no error.
    RecordingElement* doomed = id.create_element<RecordingElement>(root(), 0u, "p", true);
    doomed->set_text("late");
    root()->remove_child(doomed->get_resource_id(), true);
    // Nothing is asserted afterwards: getting through this frame with a queued id and text whose
    // element is gone is the check.
    frame();
}

TEST_F(ContextResources, TheRootKeepsFocusMemory) {
    RecordingElement* quiet = box(nullptr, 0, 0, 0, 20); // focusable, but no Focus listener
    quiet->enable_focus();
    const uint32_t focus = trelicui::events(EventType::Focus, EventType::Hover);
    RecordingElement* a = box(nullptr, focus, 30, 0, 20);
    RecordingElement* b = box(nullptr, focus, 60, 0, 20);
    a->enable_focus();
    b->enable_focus();
    RecordingElement* not_a_stop = box(nullptr, focus, 90, 0, 20);
    frame();

    ASSERT_TRUE(quiet->focus());
    frame();
    EXPECT_EQ(root()->last_focused(), nullptr) << "no record without a Focus listener";
    EXPECT_EQ(id.get_focused_element(), quiet);
    // `quiet` has focus but caused no record, so the record is requested by hand; the root then
    // picks up whichever element is focused when its Update runs.
    root()->queue_focus_record(); // the root id's Update reaches the root
    frame();
    EXPECT_EQ(root()->last_focused(), quiet);

    // Both focus changes fall into one frame, so `a` is never recorded.
    ASSERT_TRUE(a->focus());
    ASSERT_TRUE(b->focus());
    frame();
    EXPECT_EQ(root()->last_focused(), b) << "the element focused when the one Update ran";

    // The boxes are 20 wide and start at x 0, 30, 60 and 90: x 35 hits `a`, x 95 hits
    // `not_a_stop`.
    library.process_mouse_move(35, 5);
    EXPECT_EQ(root()->last_hovered(), a);
    library.process_mouse_move(95, 5);
    EXPECT_EQ(root()->last_hovered(), a) << "not a tab stop";
    EXPECT_EQ(not_a_stop->get_navigability(), 0);
    EXPECT_EQ(a->get_navigability(), 1);
    // A disabled tab stop reports 2, not 0, so it can still be told from an element that never had
    // focus enabled.
    a->set_enabled(false);
    EXPECT_EQ(a->get_navigability(), 2);

    // The root holds plain pointers to `a` and `b`; destroying either must clear its record, or
    // the root would keep a dangling pointer.
    root()->remove_child(a->get_resource_id(), true);
    EXPECT_EQ(root()->last_hovered(), nullptr);
    root()->remove_child(b->get_resource_id(), true);
    EXPECT_EQ(root()->last_focused(), nullptr);
}

TEST_F(ContextResources, FocusInAnotherDocumentIsNotThisContexts) {
    RecordingElement* mine = id.create_element<RecordingElement>(root());
    mine->enable_focus();
    id.close();
    uidoc::Document* other_document = library.create_document();
    other_document->show();
    ContextId other = trelicui::create_context(other_document);
    other.open();
    RecordingElement* theirs = other.create_element<RecordingElement>(other.get_document());
    theirs->enable_focus();
    // Because the id strings are equal, looking up the focused element by its string alone would
    // return `mine`, which never had focus.
    ASSERT_EQ(theirs->get_id(), mine->get_id()) << "the first element of every context has the same id";
    library.update();
    ASSERT_TRUE(theirs->focus());
    other.close();
    id.open();
    EXPECT_EQ(id.get_focused_element(), nullptr);
}

TEST_F(ContextResources, DescribesWhoOwnsAnElement) {
    Element* e = id.create_element<Element>(root());
    // The slot is printed in decimal and without the element bit: handle 0x40100001 appears as
    // 1048577.
    EXPECT_EQ(trelicui::describe_element_owner(e),
              "context " + std::to_string(id.slot_map_handle) + " (open), slot " + std::to_string(0x00100001u));
    id.close();
    EXPECT_NE(trelicui::describe_element_owner(e).find(" (not open), slot "), std::string::npos);
    trelicui::destroy_context(id);
    // The element no longer exists, so the pointer can only be compared as an address, not read
    // through.
    EXPECT_EQ(trelicui::describe_element_owner(e), "no context (already destroyed)");
}

TEST_F(ContextResources, DestroyingAContextDestroysEverythingItOwns) {
    int destroyed = 0;
    Counted* parent = id.create_element<Counted>(root(), &destroyed);
    id.create_element<Counted>(parent, &destroyed);
    // Without a parent, but with a child: destroyed with its context still open to it.
    Counted* orphan = id.create_element<Counted>(nullptr, &destroyed);
    // Six Counted elements exist in all: parent and its child, orphan and its child, and two under
    // the wrapper. One is removed early, leaving five for the context to destroy.
    id.create_element<Counted>(orphan, &destroyed);
    uidoc::Element* external = document->append_child(document->create_element("div"));
    Element* wrapper = id.create_element<Wrapper>(nullptr, external);
    id.create_element<Counted>(wrapper, &destroyed);
    Counted* gone_early = id.create_element<Counted>(wrapper, &destroyed);
    wrapper->remove_child(gone_early->get_resource_id(), true);
    EXPECT_EQ(destroyed, 1);
    id.close();
    trelicui::destroy_context(id);
    EXPECT_EQ(destroyed, 6);
    EXPECT_EQ(document->child_count(), 1) << "only the external element stays";
    // The wrapper's remaining child lived inside the external element, and it has to leave the
    // document too although its container stays.
    EXPECT_EQ(external->child_count(), 0);
}

} // namespace
} // namespace context_resources_test
