// The Graphics page in the settings window with the real fonts, taller than the window:
// its list of options stays above the Apply strip and the modal's hint strip, scrolls by
// the wheel, and follows the focus as it moves down to the last option.
#include <gtest/gtest.h>

#include "../../libtrelic/option_store_support.h"
#include "../real_assets_fixture.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_option_element.h"
#include "trelicui/config_page_options_menu.h"
#include "trelicui/graphics_config.h"
#include "trelicui/modal.h"
#include "trelicui/radio.h"
#include "uidoc/context.h"

namespace graphics_page_scroll_test {
namespace {

using real_assets::Box;
using real_assets::box_of;

class GraphicsPageScroll : public real_assets::RealAssetsTest {
protected:
    void SetUp() override {
        RealAssetsTest::SetUp();
        trelicui::config::forget_graphics_tab();
        trelicui::config::forget_config_modal();
        // The options the program adds to the page's own, as its install does.
        trelic::config::Config& config = trelicui::config::create_graphics_tab("Graphics");
        const std::vector<trelic::config::EnumOption> three = {{0, "A", "A"}, {1, "B", "B"}, {2, "C", "C"}};
        for (const char* id : {"divot_option", "present_fill_mode", "draw_distance"}) {
            config.add_enum_option(id, id, "", three, 0);
        }
        modal_ = trelicui::TabbedModal::create_in_new_context(trelicui::ModalType::Standard);
        trelicui::ContextId context = modal_->get_context();
        context.open();
        modal_->add_tab(
            "Graphics", "graphics",
            [this](trelicui::ContextId page_context, trelicui::Element* body) {
                page_ = page_context.create_element<trelicui::ConfigPageOptionsMenu>(
                    body, &trelicui::config::get_graphics_config(), true);
            },
            nullptr, nullptr);
        modal_->open();
        context.close();
        frame(context);
        frame(context);
        ASSERT_NE(page_, nullptr);
    }

    void TearDown() override {
        RealAssetsTest::TearDown();
        trelicui::config::forget_graphics_tab();
        trelicui::config::forget_config_modal();
    }

    /// The element that scrolls the options: the rows' parent.
    uidoc::Element* list() { return page_->get_option_rows().front()->get_rml_element()->parent(); }

    /// Where the page's options may show: above the Apply strip, inside the modal's box.
    Box visible_area() {
        const Box box = box_of(modal_->get_box());
        const Box strip = box_of(modal_->get_hint_strip());
        Box area = box;
        area.bottom = std::min(box.bottom, strip.top);
        return area;
    }

    option_store_test::TempAppFolder folder_;
    trelicui::TabbedModal* modal_ = nullptr;
    trelicui::ConfigPageOptionsMenu* page_ = nullptr;
};

TEST_F(GraphicsPageScroll, TheListStopsAboveTheHintStripAndScrollsByWheelAndFocus) {
    trelicui::ContextId context = modal_->get_context();
    uidoc::Element* scroller = list();
    const Box list_box = box_of(page_->get_option_rows().front()->get_parent());
    ASSERT_TRUE(visible_area().contains(list_box)) << "the list " << list_box << " runs past " << visible_area();
    ASSERT_GT(scroller->scroll_height(), scroller->client_height() + 1.0f) << "the page fits: nothing to scroll";

    // The wheel over the list scrolls it.
    ui_context()->process_mouse_move(static_cast<int>(list_box.left + 20), static_cast<int>(list_box.top + 40));
    ui_context()->process_mouse_wheel(1.0f);
    frame(context);
    EXPECT_GT(scroller->scroll_top(), 0.0f);
    ui_context()->process_mouse_wheel(-10.0f);
    frame(context);
    EXPECT_EQ(scroller->scroll_top(), 0.0f);

    // Focus moving down row by row brings each focused row into the list's view.
    for (trelicui::ConfigOptionElement* row : page_->get_option_rows()) {
        auto* choices = dynamic_cast<trelicui::ConfigOptionEnum*>(row);
        if (choices == nullptr || row->get_rml_element()->box().height <= 0.0f) continue;
        trelicui::Radio* radio = choices->get_radio();
        context.open();
        radio->get_options().front()->focus();
        context.close();
        frame(context);
        const Box focused = box_of(radio->get_options().front());
        EXPECT_TRUE(list_box.contains(focused)) << row->get_option_id() << " at " << focused << " outside " << list_box;
    }
    EXPECT_GT(scroller->scroll_top(), 0.0f) << "the last rows were reached without scrolling";
}

} // namespace
} // namespace graphics_page_scroll_test
