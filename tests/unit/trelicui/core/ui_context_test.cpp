/*
 * Checks UI context handles through their public calls: the fatal error each misuse ends in,
 * handle reuse, opening and closing, the map from documents to contexts, and the lock between
 * threads. The context table, the open context and the document map are shared by the whole
 * process, so the test bodies run in child processes that cannot disturb the parent or each other.
 * Misuse cases go through expect_fatal, which names the program, runs the body and looks for the
 * message on both output streams. The other tests pass when their child exits with status 0.
 */
#include "trelicui/ui_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "ui_test_context.h"
#include "trelicui/program_config.h"
#include "uidoc/context.h"

namespace ui_context_test {
namespace {

using trelicui::ContextId;

using ui_test::expect_fatal;

TEST(UiContext, MisusesEndTheProgramWithTheirMessages) {
    struct Case {
        std::function<void()> body;
        // Used twice by expect_fatal: inside a pattern whose brackets are escaped, and as a plain
        // substring. A new message therefore has to read the same both ways, without unescaped
        // pattern characters.
        const char* text;
    };
    const std::vector<Case> cases = {
        {[] {
             ContextId a = trelicui::create_context(nullptr);
             a.open();
             // Opening is not counted or nested: a second open of the same handle on the same
             // thread is as fatal as opening another context.
             a.open();
         },
         "Attempted to open a UI context without closing another UI context"},
        {[] {
             ContextId a = trelicui::create_context(nullptr);
             ContextId b = trelicui::create_context(nullptr);
             a.open();
             // open_if_not_already forgives only the context that is already open. With a open,
             // asking for b ends in the same error as open would.
             b.open_if_not_already();
         },
         "Attempted to open a UI context without closing another UI context"},
        {[] { ContextId{0x00100005u}.open(); }, "Attempted to open an invalid UI context"},
        {[] { trelicui::create_context(nullptr).close(); }, "Attempted to close a UI context without one being open"},
        {[] {
             ContextId a = trelicui::create_context(nullptr);
             ContextId b = trelicui::create_context(nullptr);
             a.open();
             // Both handles are valid here, so the error comes from comparing b with the open
             // context and not from looking b up.
             b.close();
         },
         "Attempted to close a different UI context than the one that's open"},
        {[] { trelicui::destroy_context(ContextId{}); }, "Attempted to destroy an invalid UI element"},
        {[] { trelicui::get_current_context(); }, "Attempted to get the current UI context with no UI context open"},
        {[] { ContextId{}.get_rml_document(); }, "Attempted to get the document of an invalid UI context"},
        {[] { ContextId{}.get_autofocus_element(); }, "Attempted to get the autofocus element of an invalid UI context"},
        {[] { ContextId{}.set_autofocus_element(nullptr); },
         "Attempted to set the autofocus element of an invalid UI context"},
        {[] { trelicui::context_error(21); }, "Unknown UI context error"},
        {[] { trelicui::context_error(20); }, "Internal error in UI context"},
    };
    // Each case gets its own child, because its body ends the process and may leave a context
    // open.
    for (const Case& c : cases) expect_fatal(c.body, c.text);
}

// Calls run_in_child directly, because expect_fatal would set a program name and
// QEV_NO_MESSAGE_BOX, the two things this test has to do without.
TEST(UiContext, FatalReportNeedsNoProgramName) {
    // No display: the box cannot open, and an unset name must not throw on the way.
    const test::ChildResult result = test::run_in_child(
        [] { trelicui::get_current_context(); },
        test::ChildOptions().unset("QEV_NO_MESSAGE_BOX").unset("DISPLAY").unset("WAYLAND_DISPLAY"));
    EXPECT_TRUE(test::exited_with(result, 1, "Attempted to get the current UI context with no UI context open"));
    EXPECT_NE(result.out.find("[ERROR] Fatal error in mod - Attempted to get the current UI context"), std::string::npos)
        << result.describe();
}

TEST(UiContext, DestroyedHandleStaysInvalidAfterItsSlotIsReused) {
    // The whole sequence runs in a child that must end with status 1 on its last statement, so an
    // earlier failure needs a different status to be noticed.
    expect_fatal(
        [] {
            // The handles below are those of an empty table, whatever the parent holds.
            trelicui::destroy_all_contexts();
            const ContextId first = trelicui::create_context(nullptr);
            // A wrong step ends the child with 3, which the expected status catches.
            if (first.slot_map_handle != 0x00100000u) std::_Exit(3);
            trelicui::destroy_context(first);
            // Reading a flag through a destroyed handle gives false instead of a fatal error, so
            // it can be used to probe whether a handle is still good.
            if (ContextId(first).captures_input()) std::_Exit(3);
            std::vector<ContextId> made;
            // None of these 64 pairs may land on slot 0. Each use of a slot raises its generation,
            // so a single hit would leave slot 0 at generation 3 or later in the check below.
            for (int i = 0; i < 64; ++i) {
                made.push_back(trelicui::create_context(nullptr));
                trelicui::destroy_context(made.back());
            }
            const ContextId reused = trelicui::create_context(nullptr);
            if (reused.slot_map_handle != 0x00200000u) std::_Exit(3); // slot 0 again, generation 2
            // Slot 0 is occupied again, but by generation 2. The old handle still carries
            // generation 1 and has to be refused.
            ContextId(first).open();
        },
        "Attempted to open an invalid UI context");
}

TEST(UiContext, OpenCloseAndSuspendOnOneThread) {
    const test::ChildResult result = test::run_in_child([] {
        ContextId a = trelicui::create_context(nullptr);
        ContextId b = trelicui::create_context(nullptr);
        EXPECT_TRUE(a.open_if_not_already());
        // The false return tells the caller that it did not open the context and so should not
        // close it. No second open is recorded: one close below is enough to leave nothing open.
        EXPECT_FALSE(a.open_if_not_already());
        EXPECT_EQ(trelicui::get_current_context(), a);
        // Returns the context it closed, so a caller can suspend whatever is open, work in another
        // context and reopen the first one later. With nothing open it returns the null id instead
        // of failing.
        const ContextId suspended = trelicui::try_close_current_context();
        EXPECT_EQ(suspended, a);
        EXPECT_EQ(trelicui::try_close_current_context(), trelicui::null_context_id);
        // This would be fatal if a were still open, so it also proves that the suspend took
        // effect.
        b.open();
        b.close();
        ContextId(suspended).open();
        a.close();
        // Both capture flags start out true, and they can be read while no context is open.
        EXPECT_TRUE(a.captures_input());
        EXPECT_TRUE(a.captures_mouse());
        a.set_captures_mouse(false);
        EXPECT_FALSE(a.captures_mouse());
        ContextId{}.set_captures_input(false); // ignored
        trelicui::destroy_all_contexts();
        EXPECT_FALSE(a.captures_input());
        // b's mouse flag was never cleared, so false can only come from the handle having become
        // invalid.
        EXPECT_FALSE(b.captures_mouse());
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

TEST(UiContext, DocumentsMapToTheirFirstContext) {
    const test::ChildResult result = test::run_in_child([] {
        uidoc::Context library("test");
        uidoc::Document* document = library.create_document();
        ContextId placeholder_context = trelicui::create_context(nullptr);
        uidoc::Document* placeholder = placeholder_context.get_rml_document();
        EXPECT_NE(placeholder, nullptr);
        EXPECT_EQ(trelicui::create_context(nullptr).get_rml_document(), placeholder) << "one shared placeholder";
        // Contexts made without a document share the placeholder, so it cannot identify one of
        // them and is kept out of the map.
        EXPECT_EQ(trelicui::get_context_from_document(placeholder), trelicui::null_context_id);
        const ContextId first = trelicui::create_context(document);
        // A second context on the same document is allowed, but the map entry stays with the first
        // one.
        const ContextId second = trelicui::create_context(document);
        EXPECT_NE(first, second);
        EXPECT_EQ(ContextId(second).get_rml_document(), document);
        EXPECT_EQ(trelicui::get_context_from_document(document), first);
        trelicui::destroy_context(second);
        EXPECT_EQ(trelicui::get_context_from_document(document), first) << "only its own context's entry goes";
        trelicui::destroy_context(first);
        EXPECT_EQ(trelicui::get_context_from_document(document), trelicui::null_context_id);
        // With the entry gone, the next context created on the document takes it over.
        const ContextId third = trelicui::create_context(document);
        EXPECT_EQ(trelicui::get_context_from_document(document), third);
        trelicui::destroy_all_contexts();
        EXPECT_EQ(trelicui::get_context_from_document(document), trelicui::null_context_id);
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

TEST(UiContext, SecondThreadOpensOnlyAfterTheFirstCloses) {
    const test::ChildResult result = test::run_in_child([] {
        ContextId id = trelicui::create_context(nullptr);
        // The flags are atomic because both threads touch them while only one of them holds the
        // context.
        std::atomic<bool> first_closing{false};
        std::atomic<bool> second_waiting{false};
        id.open();
        std::thread second([&] {
            second_waiting = true;
            ContextId(id).open();
            // Reaching here means the first thread's close released the lock.
            EXPECT_TRUE(first_closing.load());
            ContextId(id).close();
        });
        while (!second_waiting.load()) std::this_thread::yield();
        // Must be set before close. The other way round, the second thread could get the context
        // and read false before this store.
        first_closing = true;
        id.close();
        // The thread uses id and both flags by reference, so it has to finish before this scope
        // ends.
        second.join();
    });
    EXPECT_TRUE(test::exited_with(result, 0));
}

} // namespace
} // namespace ui_context_test
