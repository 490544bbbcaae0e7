// Contexts that make their own document: an empty one based at the assets folder, or
// one loaded from a file; and the shutdown's destruction of all contexts hiding them.
#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"
#include "trelicui/app_paths.h"
#include "trelicui/document.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/document.h"

namespace context_documents_test {
namespace {

using trelicui::ContextId;

// Gives each test a new UI state, so contexts made by one test can't be seen by the next.
class ContextDocuments : public testing::Test {
protected:
    void SetUp() override { trelicui::set_ui_state(std::make_unique<trelicui::UIState>()); }
    void TearDown() override {
        // Runs first because an assertion that fails between open() and close() leaves a context
        // open. The contexts are then destroyed while the UI state still exists, and the state
        // goes last.
        trelicui::try_close_current_context();
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
    }
};

TEST_F(ContextDocuments, AnEmptyContextIsHiddenAndBasedAtTheAssets) {
    const ContextId id = trelicui::create_context();
    // The temporary is a copy naming the same context as id, which stays const. The later copy
    // reaches the same document, so a ContextId acts as a handle.
    uidoc::Document* document = ContextId(id).get_rml_document();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->context(), trelicui::ui_state()->context.get());
    // Creating a context doesn't show it; show_context does that.
    EXPECT_FALSE(document->is_shown());
    EXPECT_EQ(document->base_folder(), trelicui::get_asset_path(""));
    // The mapping also works backwards, from document to context.
    EXPECT_EQ(trelicui::get_context_from_document(document), id);
    EXPECT_EQ(ContextId(id).get_document()->get_rml_element(), document);
}

TEST_F(ContextDocuments, AContextLoadsItsDocumentFromAFile) {
    test::TempFolder folder("trelicui-doc-");
    const std::filesystem::path file = folder.path() / "page.rml";
    std::ofstream(file) << "<rml><body><div id=\"inside\"/></body></rml>";
    ContextId id = trelicui::create_context(file);
    uidoc::Document* document = id.get_rml_document();
    ASSERT_NE(document->element_by_id("inside"), nullptr);
    EXPECT_EQ(document->base_folder(), folder.path()) << "relative paths resolve beside the file";
    EXPECT_EQ(trelicui::get_context_from_document(document), id);
    // Elements are created between open() and close(), with the context's root as parent.
    id.open();
    EXPECT_EQ(id.get_document()->get_rml_element(), document) << "the root wraps the loaded document";
    trelicui::Element* added = id.create_element<trelicui::Element>(id.get_document());
    EXPECT_EQ(added->get_rml_element()->owner_document(), document);
    id.close();

    // A file that can't be loaded doesn't throw here. The id still gives a document to ask about,
    // but the lookup from that document finds no context, so callers can't take a returned id as
    // proof of a load.
    ContextId missing = trelicui::create_context(folder.path() / "missing.rml");
    EXPECT_EQ(trelicui::get_context_from_document(missing.get_rml_document()), trelicui::null_context_id)
        << "a file that does not load leaves the unmapped placeholder";
}

TEST_F(ContextDocuments, DestroyingAllContextsHidesTheShownOnes) {
    const ContextId id = trelicui::create_context();
    uidoc::Document* document = ContextId(id).get_rml_document();
    trelicui::show_context(id);
    ASSERT_TRUE(document->is_shown());
    // TearDown destroys all contexts again afterwards, so the call has to cope with none being
    // left.
    trelicui::destroy_all_contexts();
    EXPECT_FALSE(document->is_shown());
    EXPECT_FALSE(trelicui::is_any_context_shown());
}

} // namespace
} // namespace context_documents_test
