/*
 * Builds the pane that shows one mod in full and passes the player's two actions on it back to the
 * owner. The constructor creates a fixed header, a scrolling body and a fixed footer once, and
 * set_mod_details later refills those same elements for whichever mod is shown. The pane decides
 * nothing itself: whether the toggle is on, locked or explained arrives as flags from the caller.
 * Presses travel the other way, through the two stored callbacks.
 */
#include "trelicui/mod_details_panel.h"

#include <utility>

#include "trelicui/button.h"
#include "trelicui/container.h"
#include "trelicui/image.h"
#include "trelicui/label.h"
#include "trelicui/theme.h"
#include "trelicui/toggle.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

constexpr float panel_padding = 16.0f;
constexpr float thumbnail_size = 100.0f;
constexpr int large_toggle = 1;
constexpr int configure_button_size = 72;

} // namespace

// Joins the names after a fixed prefix: {"Ann", "Bo"} gives "Authors: Ann, Bo". The space belongs
// to the first name, so an empty list gives "Authors:" with nothing trailing.
std::string mod_authors_text(const std::vector<std::string>& authors) {
    std::string text = "Authors:";
    for (size_t i = 0; i < authors.size(); i++) {
        text += i == 0 ? " " : ", ";
        text += authors[i];
    }
    return text;
}

ModDetailsPanel::ModDetailsPanel(ResourceId id, Element* parent) : Element(id, parent, 0, "div", false) {
    set_flex_grow(1.0f);
    set_flex_shrink(1.0f);
    // The basis asks for twice the parent's size and the shrink factor of 1 gives back what does
    // not fit, so the pane claims a large share beside its siblings.
    set_flex_basis(200.0f, Unit::Percent);
    set_height(100.0f, Unit::Percent);
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Column);
    set_background_color(theme::color::BGOverlay);

    ContextId context = get_current_context();
    const float line = theme::border::width();

    header = context.create_element<Container>(this, FlexDirection::Row, JustifyContent::FlexStart, 0u);
    header->set_flex_grow(0.0f);
    header->set_flex_shrink(0.0f);
    header->set_padding(panel_padding, Unit::Dp);
    header->set_gap(panel_padding, Unit::Dp);
    header->set_background_color(theme::color::BGShadow);
    header->set_border_bottom_width(line, Unit::Dp);
    header->set_border_bottom_color(theme::color::BorderSoft);

    Container* thumbnail_box =
        context.create_element<Container>(header, FlexDirection::Column, JustifyContent::SpaceEvenly, 0u);
    thumbnail_box->set_flex_grow(0.0f);
    thumbnail_box->set_flex_shrink(0.0f);
    thumbnail_image = context.create_element<Image>(thumbnail_box, "");
    thumbnail_image->set_width(thumbnail_size, Unit::Dp);
    thumbnail_image->set_height(thumbnail_size, Unit::Dp);
    thumbnail_image->set_background_color(theme::color::BGOverlay);

    Container* title_box =
        context.create_element<Container>(header, FlexDirection::Column, JustifyContent::SpaceEvenly, 0u);
    // The title takes all the width the thumbnail leaves: it may grow and shrink, while the
    // thumbnail box may do neither and so keeps its size beside a long name.
    title_box->set_flex_grow(1.0f);
    title_box->set_flex_shrink(1.0f);
    title_box->set_flex_basis(100.0f, Unit::Percent);
    title_box->set_text_align(TextAlign::Left);
    name_label = context.create_element<Label>(title_box, LabelStyle::Header);
    version_label = context.create_element<Label>(title_box, LabelStyle::Large);

    // Only this middle part scrolls. Header and footer neither grow nor shrink, so a long
    // description cannot push the toggle out of the pane.
    body = context.create_element<ScrollContainer>(this, ScrollDirection::Vertical);
    body->set_text_align(TextAlign::Left);
    body->set_padding(panel_padding, Unit::Dp);
    authors_label = context.create_element<Label>(body, LabelStyle::Large);
    authors_label->set_margin_bottom(panel_padding, Unit::Dp);
    description_label = context.create_element<Label>(body, LabelStyle::Large);

    footer = context.create_element<Container>(this, FlexDirection::Row, JustifyContent::SpaceAround, 0u);
    footer->set_as_navigation_container(NavigationType::Horizontal);
    footer->set_flex_grow(0.0f);
    footer->set_flex_shrink(0.0f);
    footer->set_padding(panel_padding, Unit::Dp);
    // Takes the place of the SpaceAround given at creation, putting the toggle group at one end
    // and the button at the other.
    footer->set_justify_content(JustifyContent::SpaceBetween);
    footer->set_border_top_width(line, Unit::Dp);
    footer->set_border_top_color(theme::color::BorderSoft);
    footer->set_background_color(theme::color::BGShadow);

    Container* enable_box = context.create_element<Container>(footer, FlexDirection::Row, JustifyContent::FlexStart, 0u);
    enable_box->set_align_items(AlignItems::Center);
    enable_box->set_gap(panel_padding, Unit::Dp);
    enable_toggle = context.create_element<Toggle>(enable_box, large_toggle);
    // The lambda reads on_mod_toggled at the time of the press, so the owner may set or replace
    // the callback after construction; while it is empty the press is ignored.
    enable_toggle->add_checked_callback([this](bool checked) {
        if (on_mod_toggled) on_mod_toggled(checked);
    });
    reason_label = context.create_element<Label>(enable_box, LabelStyle::Small);
    reason_label->set_color(theme::color::Primary);

    configure_button = context.create_element<Button>(footer, "Configure", ButtonStyle::Secondary,
                                                      configure_button_size);
    configure_button->add_pressed_callback([this] {
        if (on_configure_pressed) on_configure_pressed();
    });
}

ModDetailsPanel::~ModDetailsPanel() = default;

void ModDetailsPanel::set_mod_details(const trelic::mods::ModDetails& details, const std::string& thumbnail_name,
                                      bool checked, bool toggle_enabled, bool show_reason, bool configure_enabled,
                                      int reason) {
    mod_details = details;
    thumbnail_image->set_src(thumbnail_name);
    name_label->set_text(details.display_name);
    version_label->set_text(details.version.to_string());
    authors_label->set_text(mod_authors_text(details.authors));
    description_label->set_text(details.description);
    enable_toggle->set_checked(checked);
    // Checked and enabled are independent: true with false shows a switch that is on but locked,
    // as for a mod that another one requires.
    enable_toggle->set_enabled(toggle_enabled);
    configure_button->set_enabled(configure_enabled);
    // The text is written only when the label is shown; a hidden label may keep the previous mod's
    // reason, so showing it elsewhere would need new text too.
    reason_label->set_display(show_reason ? Display::Block : Display::None);
    if (show_reason) {
        // A nonzero reason is looked up as an incompatibility; zero means the toggle is locked by
        // a dependency. With show_reason false, reason is not looked at.
        reason_label->set_text(reason != 0 ? trelic::mods::get_incompatibility_reason_text(reason)
                                           : "A currently enabled mod requires this mod");
    }
}

// Locks the switch without changing its position or the reason label. The lock lasts until the
// next set_mod_details, which sets the enabled state from its own argument.
void ModDetailsPanel::disable_toggle() {
    enable_toggle->set_enabled(false);
}

void ModDetailsPanel::set_mod_toggled_callback(std::function<void(bool)> callback) {
    on_mod_toggled = std::move(callback);
}

void ModDetailsPanel::set_mod_configure_pressed_callback(std::function<void()> callback) {
    on_configure_pressed = std::move(callback);
}

} // namespace trelicui
