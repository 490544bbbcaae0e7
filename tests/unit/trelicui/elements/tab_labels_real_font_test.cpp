// The settings window's header with the real Lato font: all seven tabs and the quit and
// close buttons, at the program's first window size and narrower ones. Every tab label
// lies whole inside the window's frame and clear of the header's buttons.
#include <gtest/gtest.h>

#include "../real_assets_fixture.h"
#include "trelicui/button.h"
#include "trelicui/config_header_footer.h"
#include "trelicui/label.h"
#include "trelicui/modal.h"
#include "trelicui/tab_set.h"

namespace tab_labels_real_font_test {
namespace {

using real_assets::Box;
using real_assets::box_of;

// Both the header builder and the tab count check read this array, so a name added here is tested
// without further changes. Its order is the order in which the tabs are added.
constexpr const char* settings_tabs[] = {"General", "Graphics", "Sound", "Controls", "Accessories", "Mods", "Cheats"};

// Each window size in the test gets a newly built header in its own context, which the test hides
// and destroys before the next size.
class TabLabelsRealFont : public real_assets::RealAssetsTest {
protected:
    // The configuration modal's header as the program builds it.
    trelicui::TabbedModal* make_settings_header() {
        trelicui::TabbedModal* modal = trelicui::TabbedModal::create_in_new_context(trelicui::ModalType::Standard);
        trelicui::ContextId context = modal->get_context();
        context.open();
        for (const char* name : settings_tabs) modal->add_tab(name, name, nullptr, nullptr, nullptr);
        modal->select_tab(0);
        trelicui::Element* right = modal->get_header()->right;
        buttons_[0] = context.create_element<trelicui::IconButton>(right, "icons/Quit.svg",
                                                                   trelicui::ButtonStyle::Borderless, 56);
        buttons_[1] = context.create_element<trelicui::IconButton>(right, "icons/X.svg",
                                                                   trelicui::ButtonStyle::Borderless, 56);
        modal->open();
        context.close();
        return modal;
    }

    // Refilled by each call of make_settings_header(). The pointers belong to the latest header,
    // so they are to be read before its context is destroyed.
    trelicui::Element* buttons_[2] = {nullptr, nullptr};
};

TEST_F(TabLabelsRealFont, EveryTabLabelShowsWholeInsideTheFrameAndClearOfTheButtons) {
    struct Window {
        int width;
        int height;
    };
    // The program's first window, the same at another height, and narrower ones.
    for (const Window window : {Window{960, 720}, Window{1280, 720}, Window{1920, 1080}, Window{800, 720},
                                Window{640, 720}}) {
        SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
        set_window_size(window.width, window.height);
        trelicui::TabbedModal* modal = make_settings_header();
        frame(modal->get_context());
        frame(modal->get_context());
        const Box frame_box = box_of(modal->get_box());
        // The labels are compared with the frame, not with the window. Without this check a frame
        // wider than the window could hold labels that lie off the screen and still pass.
        ASSERT_LE(frame_box.right, static_cast<float>(window.width));
        const Box header = box_of(modal->get_header());
        // The tab set is expected as the first child of the header's left side. The cast gives
        // null for an element of another type, and the next line stops the test before that null
        // is used.
        const auto* tab_set = dynamic_cast<trelicui::TabSet*>(modal->get_header()->left->get_children().at(0));
        ASSERT_NE(tab_set, nullptr);
        // The loop below checks only the tabs it finds, so a missing tab would go unnoticed
        // without this count.
        ASSERT_EQ(tab_set->get_tabs().size(), std::size(settings_tabs));
        for (trelicui::Element* button : buttons_) {
            EXPECT_TRUE(frame_box.contains(box_of(button))) << "a header button at " << box_of(button);
        }
        for (trelicui::Tab* tab : tab_set->get_tabs()) {
            const Box label = box_of(tab->get_label());
            // A label of no width would lie inside any box around it, so the containment checks
            // mean something only once the width is known to be positive.
            EXPECT_GT(label.right - label.left, 0.0f);
            EXPECT_TRUE(frame_box.contains(label)) << label << " outside the frame " << frame_box;
            EXPECT_TRUE(box_of(tab).contains(label)) << label << " outside its tab " << box_of(tab);
            EXPECT_TRUE(header.contains(box_of(tab))) << box_of(tab) << " outside the header " << header;
            // The label was shown to lie inside its tab above, so a tab clear of both buttons
            // means that its label is clear of them too.
            for (trelicui::Element* button : buttons_) {
                EXPECT_FALSE(box_of(tab).overlaps(box_of(button))) << "a tab under a header button";
            }
        }
        trelicui::hide_all_contexts();
        trelicui::destroy_context(modal->get_context());
    }
}

} // namespace
} // namespace tab_labels_real_font_test
