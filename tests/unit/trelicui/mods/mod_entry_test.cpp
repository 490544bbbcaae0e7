// The mod menu's rows on their own: the view's looks under its style names, the row's
// events reaching its two callbacks, and the spacer's animation on the runtime clock,
// which stops asking for updates once it rests.
#include "trelicui/mod_entry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "../elements/element_test_support.h"
#include "core/context_globals.h"
#include "trelicui/label.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"

namespace mod_entry_test {
namespace {

using element_test_support::local;
using element_test_support::with_alpha;
using trelicui::EventType;
using trelicui::theme::color;
using uidoc::PropertyId;

class ModEntryTest : public ui_test::UiContextTest {
protected:
    trelicui::Color border(trelicui::Element* e) { return local(e, PropertyId::border_top_color).colour; }
    static trelicui::Color theme(color c) { return trelicui::theme::get_color(c); }
    /// Whether the open context has an Update queued for the element.
    static bool update_queued(trelicui::Element* e) {
        return trelicui::detail::open_details()->update_queue.count(e->get_resource_id()) != 0;
    }
};

TEST_F(ModEntryTest, TheViewsLooksFollowItsStyleNamesInRegistrationOrder) {
    trelicui::ModEntryButton* button = id.create_element<trelicui::ModEntryButton>(root(), 3u);
    trelicui::ModEntryView* view = button->get_view();
    EXPECT_EQ(button->get_events_enabled(), 46u);
    EXPECT_EQ(border(view), theme(color::WhiteA5));

    std::vector<uint32_t> selected;
    std::vector<std::pair<uint32_t, trelicui::EventDrag>> drags;
    button->set_mod_selected_callback([&](uint32_t index) { selected.push_back(index); });
    button->set_mod_drag_callback([&](uint32_t index, trelicui::EventDrag drag) { drags.push_back({index, drag}); });

    button->set_selected(true);
    EXPECT_TRUE(button->is_primary_focus());
    EXPECT_EQ(border(view), theme(color::BorderSolid));
    EXPECT_EQ(local(view, PropertyId::color).colour, theme(color::White));
    button->process_event({EventType::Hover, trelicui::EventHover{true}});
    EXPECT_EQ(border(view), theme(color::Text)) << "selected and hovered";
    button->process_event({EventType::Focus, trelicui::EventFocus{true}});
    EXPECT_EQ(border(view), theme(color::SecondaryA80)) << "focus wins, registered last";
    EXPECT_TRUE(update_queued(view)) << "the focus pulse runs";
    button->process_event({EventType::Focus, trelicui::EventFocus{false}});
    EXPECT_EQ(border(view), theme(color::Text));
    EXPECT_EQ(selected, (std::vector<uint32_t>{3, 3})) << "a lost focus reports the row as well";

    button->process_event({EventType::Click, trelicui::EventClick{}});
    EXPECT_EQ(selected.size(), 2u) << "a click selects nothing by itself";
    button->process_event({EventType::Drag, trelicui::EventDrag{4.0f, 9.0f, trelicui::DragPhase::End}});
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].first, 3u);
    EXPECT_EQ(drags[0].second.phase, trelicui::DragPhase::End);
    EXPECT_FLOAT_EQ(drags[0].second.y, 9.0f);

    button->set_mod_enabled(false);
    EXPECT_FLOAT_EQ(local(view, PropertyId::opacity).number, 0.5f);
    button->set_mod_details({.mod_id = "m", .display_name = "Name", .short_description = "Short"});
    frame();
    EXPECT_EQ(view->get_name_label()->get_rml_element()->child(0)->text(), "Name");
    EXPECT_EQ(view->get_description_label()->get_rml_element()->child(0)->text(), "Short");
}

TEST_F(ModEntryTest, ASpacerAnimatesToItsTargetAndThenRests) {
    trelicui::ModEntrySpacer* spacer = id.create_element<trelicui::ModEntrySpacer>(root());
    frame();
    EXPECT_FLOAT_EQ(spacer->get_height(), 0.0f);
    EXPECT_EQ(local(spacer, PropertyId::border_top_color).colour, theme(color::Transparent));

    spacer->set_target_height(128.0f, true);
    EXPECT_TRUE(update_queued(spacer));
    std::vector<float> heights;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (spacer->get_height() != 128.0f && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        frame();
        heights.push_back(spacer->get_height());
    }
    ASSERT_FLOAT_EQ(spacer->get_height(), 128.0f);
    for (size_t i = 1; i < heights.size(); i++) {
        EXPECT_LE(heights[i - 1], heights[i]) << "no overshoot, no step back";
    }
    EXPECT_FLOAT_EQ(local(spacer, PropertyId::height).number, 128.0f);
    EXPECT_FALSE(update_queued(spacer)) << "at rest it asks for nothing";

    spacer->set_target_height(128.005f, true);
    EXPECT_FLOAT_EQ(spacer->get_height(), 128.005f) << "within 0.01: snaps";
    EXPECT_FALSE(update_queued(spacer));
    spacer->set_target_height(0.0f, false);
    EXPECT_FLOAT_EQ(spacer->get_height(), 0.0f);

    spacer->set_highlighted(true);
    EXPECT_EQ(local(spacer, PropertyId::border_top_color).colour, theme(color::PrimaryL));
    EXPECT_EQ(local(spacer, PropertyId::background_color).colour, with_alpha(color::PrimaryL, 63));
    spacer->set_highlighted(false);
    EXPECT_EQ(local(spacer, PropertyId::background_color).colour, theme(color::Transparent));
}

} // namespace
} // namespace mod_entry_test
