/*
 * Turns typed style calls into entries of one property map. A setter builds a Property (length,
 * number, colour, keyword, string or transform list) and stores it under its id through
 * set_property, while the unset methods erase the entry instead. Setters that cover several sides
 * go through set_each or call the single setters, so only the individual ids are ever written.
 * Display carries extra state: set_display and hide record the last visible value, and show writes
 * it back. The transform setters read the stored list first and merge into it, so translate, scale
 * and rotation share one property.
 */
#include "trelicui/style.h"

#include <utility>

#include "trelicui/element.h"
#include "uidoc/keywords.h"

namespace trelicui {
namespace {

using uidoc::Property;
using uidoc::PropertyId;

// Bound shared by set_display and get_display, which cast the same numbers in opposite directions:
// 0 to 13 are accepted on both sides. Display must keep its enumerators in the order of the
// engine's keywords, or a value would read back as another.
constexpr int display_keyword_count = 14;

// Units outside the table give no unit, which the document engine resolves as it does
// any unitless length.
uidoc::Unit to_document_unit(Unit unit) {
    switch (unit) {
    case Unit::Px: return uidoc::Unit::px;
    case Unit::Dp: return uidoc::Unit::dp;
    case Unit::Percent: return uidoc::Unit::percent;
    }
    return uidoc::Unit::none;
}

Property length(float value, Unit unit) { return Property::length(value, to_document_unit(unit)); }

// An alpha of -1 keeps the alpha the theme gives. Any other value is cut to its low eight bits,
// not clamped: 128 stays 128, while 300 becomes 44.
Color theme_color(theme::color color, int alpha) {
    Color c = theme::get_color(color);
    if (alpha != -1) c.a = static_cast<uint8_t>(alpha & 0xFF);
    return c;
}

PropertyId nav_property(NavDirection direction) {
    switch (direction) {
    case NavDirection::Up: return PropertyId::nav_up;
    case NavDirection::Right: return PropertyId::nav_right;
    case NavDirection::Down: return PropertyId::nav_down;
    case NavDirection::Left: return PropertyId::nav_left;
    }
    // Reached only by a value outside the four directions, which is then treated as Up.
    return PropertyId::nav_up;
}

// An enumerator below `count` is its keyword; others take `fallback`.
template <typename E>
int keyword_or(E value, int count, int fallback) {
    // The unsigned cast lets one comparison reject both ends: with a count of 4, 3 passes, while 4
    // and -1 (a huge number once cast) both give the fallback.
    const uint32_t v = static_cast<uint32_t>(value);
    return v < static_cast<uint32_t>(count) ? static_cast<int>(v) : fallback;
}

} // namespace

// The caller builds the property once and the same value goes under every id. As no shorthand
// entry exists, a single setter called afterwards changes just its own side: set_margin(8) then
// set_margin_left(2) leaves 2 on the left and 8 on the other three.
void Style::set_each(std::initializer_list<PropertyId> ids, const Property& property) {
    for (PropertyId id : ids) set_property(id, property);
}

Style::Style(ResourceId id) : resource_id_(id) {}

Style::~Style() = default;

// Every write to the map in this file passes through here, so work that must follow each change of
// a property has one place to go.
void Style::set_property(PropertyId id, const Property& property) { properties_.set(id, property); }

// Takes the entry out altogether, which is not the same as storing auto or zero: for a missing
// display, for example, get_display answers Block.
void Style::remove_property(PropertyId id) { properties_.erase(id); }

// Navigation, tab index and focus use the keyword auto_on; sizes, margins and the flex basis use
// auto_. The two are separate keywords and must not be swapped.
void Style::set_nav_auto(NavDirection direction) {
    set_property(nav_property(direction), Property::make_keyword(uidoc::kw::auto_on));
}

void Style::set_nav_none(NavDirection direction) {
    set_property(nav_property(direction), Property::make_keyword(uidoc::kw::none));
}

// The id is read now and stored as text, so a target with id "ok" becomes "#ok". The element
// pointer is not kept, and an id changed later is not followed. The target must not be null and
// needs its id before this call.
void Style::set_nav(NavDirection direction, Element* target) {
    set_property(nav_property(direction), Property::make_string("#" + target->get_id()));
}

// The selector is stored as given. Unlike set_nav, nothing is put in front, so the caller writes
// the "#" of an id selector.
void Style::set_nav_manual(NavDirection direction, const std::string& selector) {
    set_property(nav_property(direction), Property::make_string(selector));
}

// The single-length setters from here on differ only in the id they write. The number is not
// scaled or range-checked: 12 with Unit::Dp is stored as 12 dp, and any conversion to pixels is
// left to the document engine.
void Style::set_left(float value, Unit unit) { set_property(PropertyId::left, length(value, unit)); }
void Style::set_top(float value, Unit unit) { set_property(PropertyId::top, length(value, unit)); }
void Style::set_right(float value, Unit unit) { set_property(PropertyId::right, length(value, unit)); }
void Style::set_bottom(float value, Unit unit) { set_property(PropertyId::bottom, length(value, unit)); }
void Style::set_width(float value, Unit unit) { set_property(PropertyId::width, length(value, unit)); }
void Style::set_height(float value, Unit unit) { set_property(PropertyId::height, length(value, unit)); }
void Style::set_min_width(float value, Unit unit) { set_property(PropertyId::min_width, length(value, unit)); }
void Style::set_min_height(float value, Unit unit) { set_property(PropertyId::min_height, length(value, unit)); }
void Style::set_max_width(float value, Unit unit) { set_property(PropertyId::max_width, length(value, unit)); }
void Style::set_max_height(float value, Unit unit) { set_property(PropertyId::max_height, length(value, unit)); }
void Style::set_padding_left(float value, Unit unit) { set_property(PropertyId::padding_left, length(value, unit)); }
void Style::set_padding_top(float value, Unit unit) { set_property(PropertyId::padding_top, length(value, unit)); }
void Style::set_padding_right(float value, Unit unit) { set_property(PropertyId::padding_right, length(value, unit)); }
void Style::set_padding_bottom(float value, Unit unit) {
    set_property(PropertyId::padding_bottom, length(value, unit));
}
void Style::set_margin_left(float value, Unit unit) { set_property(PropertyId::margin_left, length(value, unit)); }
void Style::set_margin_top(float value, Unit unit) { set_property(PropertyId::margin_top, length(value, unit)); }
void Style::set_margin_right(float value, Unit unit) { set_property(PropertyId::margin_right, length(value, unit)); }
void Style::set_margin_bottom(float value, Unit unit) { set_property(PropertyId::margin_bottom, length(value, unit)); }
void Style::set_border_left_width(float value, Unit unit) {
    set_property(PropertyId::border_left_width, length(value, unit));
}
void Style::set_border_top_width(float value, Unit unit) {
    set_property(PropertyId::border_top_width, length(value, unit));
}
void Style::set_border_right_width(float value, Unit unit) {
    set_property(PropertyId::border_right_width, length(value, unit));
}
void Style::set_border_bottom_width(float value, Unit unit) {
    set_property(PropertyId::border_bottom_width, length(value, unit));
}
void Style::set_border_top_left_radius(float value, Unit unit) {
    set_property(PropertyId::border_top_left_radius, length(value, unit));
}
void Style::set_border_top_right_radius(float value, Unit unit) {
    set_property(PropertyId::border_top_right_radius, length(value, unit));
}
void Style::set_border_bottom_left_radius(float value, Unit unit) {
    set_property(PropertyId::border_bottom_left_radius, length(value, unit));
}
void Style::set_border_bottom_right_radius(float value, Unit unit) {
    set_property(PropertyId::border_bottom_right_radius, length(value, unit));
}
void Style::set_flex_basis(float value, Unit unit) { set_property(PropertyId::flex_basis, length(value, unit)); }
void Style::set_font_size(float value, Unit unit) { set_property(PropertyId::font_size, length(value, unit)); }
void Style::set_letter_spacing(float value, Unit unit) {
    set_property(PropertyId::letter_spacing, length(value, unit));
}
void Style::set_line_height(float value, Unit unit) { set_property(PropertyId::line_height, length(value, unit)); }
void Style::set_row_gap(float value, Unit unit) { set_property(PropertyId::row_gap, length(value, unit)); }
void Style::set_column_gap(float value, Unit unit) { set_property(PropertyId::column_gap, length(value, unit)); }

// Writes the four edge offsets themselves, so undoing it takes unset_left, unset_top, unset_right
// and unset_bottom; there is no inset entry to remove.
void Style::set_inset(float value, Unit unit) {
    set_each({PropertyId::top, PropertyId::left, PropertyId::right, PropertyId::bottom}, length(value, unit));
}

void Style::set_padding(float value, Unit unit) {
    set_each({PropertyId::padding_left, PropertyId::padding_top, PropertyId::padding_right, PropertyId::padding_bottom}, length(value, unit));
}

void Style::set_margin(float value, Unit unit) {
    set_each({PropertyId::margin_left, PropertyId::margin_top, PropertyId::margin_right, PropertyId::margin_bottom}, length(value, unit));
}

void Style::set_border_width(float value, Unit unit) {
    set_each({PropertyId::border_top_width, PropertyId::border_bottom_width, PropertyId::border_left_width, PropertyId::border_right_width}, length(value, unit));
}

// Covers the four corners, each with its own id, so a single corner can be changed afterwards
// through its own setter.
void Style::set_border_radius(float value, Unit unit) {
    set_each({PropertyId::border_top_left_radius, PropertyId::border_top_right_radius, PropertyId::border_bottom_left_radius, PropertyId::border_bottom_right_radius}, length(value, unit));
}

void Style::set_gap(float value, Unit unit) {
    set_each({PropertyId::row_gap, PropertyId::column_gap}, length(value, unit));
}

// The auto setters write the same id as the matching length setter, with a keyword in place of a
// length. The two therefore replace each other, and the last call decides.
void Style::set_width_auto() { set_property(PropertyId::width, Property::make_keyword(uidoc::kw::auto_)); }
void Style::set_height_auto() { set_property(PropertyId::height, Property::make_keyword(uidoc::kw::auto_)); }
void Style::set_flex_basis_auto() { set_property(PropertyId::flex_basis, Property::make_keyword(uidoc::kw::auto_)); }
void Style::set_margin_left_auto() {
    set_property(PropertyId::margin_left, Property::make_keyword(uidoc::kw::auto_));
}
void Style::set_margin_top_auto() { set_property(PropertyId::margin_top, Property::make_keyword(uidoc::kw::auto_)); }
void Style::set_margin_right_auto() {
    set_property(PropertyId::margin_right, Property::make_keyword(uidoc::kw::auto_));
}
void Style::set_margin_bottom_auto() {
    set_property(PropertyId::margin_bottom, Property::make_keyword(uidoc::kw::auto_));
}

void Style::set_margin_auto() {
    set_each({PropertyId::margin_left, PropertyId::margin_top, PropertyId::margin_right, PropertyId::margin_bottom},
                Property::make_keyword(uidoc::kw::auto_));
}

// After an unset this style no longer says anything about the property, whereas a length of 0
// would still be an explicit value.
void Style::unset_left() { remove_property(PropertyId::left); }
void Style::unset_top() { remove_property(PropertyId::top); }
void Style::unset_right() { remove_property(PropertyId::right); }
void Style::unset_bottom() { remove_property(PropertyId::bottom); }
// Drops the whole transform list, so translate, scale and rotation go together. The transform
// setters only replace or append, so this is the way to take a primitive out again.
void Style::unset_transform() { remove_property(PropertyId::transform); }

// Stored as a plain number without clamping; keeping an opacity within 0 to 1 is up to the caller.
void Style::set_opacity(float value) { set_property(PropertyId::opacity, Property::make_number(value)); }
void Style::set_flex_grow(float value) { set_property(PropertyId::flex_grow, Property::make_number(value)); }
void Style::set_flex_shrink(float value) { set_property(PropertyId::flex_shrink, Property::make_number(value)); }

// This form also writes the basis, as auto. A basis set earlier is lost, so set_flex_basis has to
// come after this call, or the overload with a basis be used.
void Style::set_flex(float grow, float shrink) {
    set_flex_grow(grow);
    set_flex_shrink(shrink);
    set_flex_basis_auto();
}

void Style::set_flex(float grow, float shrink, float basis, Unit unit) {
    set_flex_grow(grow);
    set_flex_shrink(shrink);
    set_flex_basis(basis, unit);
}

void Style::set_background_color(const Color& color) {
    set_property(PropertyId::background_color, Property::make_colour(color));
}
// The theme overloads look the colour up at the call and store the resulting value, not the theme
// name. If the theme's colours change later, the setter has to be called again for the property to
// follow.
void Style::set_background_color(theme::color color, int alpha) { set_background_color(theme_color(color, alpha)); }
void Style::set_color(const Color& color) { set_property(PropertyId::color, Property::make_colour(color)); }
void Style::set_color(theme::color color, int alpha) { set_color(theme_color(color, alpha)); }
void Style::set_image_color(const Color& color) { set_property(PropertyId::image_color, Property::make_colour(color)); }
void Style::set_image_color(theme::color color, int alpha) { set_image_color(theme_color(color, alpha)); }
void Style::set_border_left_color(const Color& color) {
    set_property(PropertyId::border_left_color, Property::make_colour(color));
}
void Style::set_border_left_color(theme::color color, int alpha) { set_border_left_color(theme_color(color, alpha)); }
void Style::set_border_top_color(const Color& color) {
    set_property(PropertyId::border_top_color, Property::make_colour(color));
}
void Style::set_border_top_color(theme::color color, int alpha) { set_border_top_color(theme_color(color, alpha)); }
void Style::set_border_right_color(const Color& color) {
    set_property(PropertyId::border_right_color, Property::make_colour(color));
}
void Style::set_border_right_color(theme::color color, int alpha) {
    set_border_right_color(theme_color(color, alpha));
}
void Style::set_border_bottom_color(const Color& color) {
    set_property(PropertyId::border_bottom_color, Property::make_colour(color));
}
void Style::set_border_bottom_color(theme::color color, int alpha) {
    set_border_bottom_color(theme_color(color, alpha));
}

// Writes the colour of all four borders; a side that should differ has to be set after this call.
void Style::set_border_color(const Color& color) {
    set_each({PropertyId::border_top_color, PropertyId::border_bottom_color, PropertyId::border_left_color,
                 PropertyId::border_right_color},
                Property::make_colour(color));
}
void Style::set_border_color(theme::color color, int alpha) { set_border_color(theme_color(color, alpha)); }

void Style::set_visibility(Visibility visibility) {
    // A value other than 0 or 1 leaves the stored property as it was. This differs from the
    // setters using keyword_or, which overwrite it with their fallback. The accepted number is the
    // keyword itself, so the enumerator order matters.
    if (static_cast<uint32_t>(visibility) > 1) return;
    set_property(PropertyId::visibility, Property::make_keyword(static_cast<int>(visibility)));
}

// The two positions are mapped by name, so their enumerator numbers need not match the engine's
// keywords. Another value matches no case and changes nothing.
void Style::set_position(Position position) {
    switch (position) {
    case Position::Absolute:
        set_property(PropertyId::position, Property::make_keyword(uidoc::kw::position_absolute));
        break;
    case Position::Relative:
        set_property(PropertyId::position, Property::make_keyword(uidoc::kw::position_relative));
        break;
    }
}

void Style::set_display(Display display) {
    // Enumerators from 14 up are written as block, so the property is set whatever value comes in.
    set_property(PropertyId::display,
                 Property::make_keyword(keyword_or(display, display_keyword_count, uidoc::kw::display_block)));
    // Out-of-range values are remembered as given, so show() falls back to block again.
    if (display != Display::None) remembered_display_ = display;
}

void Style::set_justify_content(JustifyContent justify) {
    // Six keywords, 0 to 5; anything beyond is written as keyword 0, replacing the earlier value.
    set_property(PropertyId::justify_content, Property::make_keyword(keyword_or(justify, 6, 0)));
}

// Mapped by name, so the order of FlexDirection is free to differ from the engine's keyword
// numbers.
void Style::set_flex_direction(FlexDirection direction) {
    int keyword;
    switch (direction) {
    case FlexDirection::Row: keyword = uidoc::kw::row; break;
    case FlexDirection::Column: keyword = uidoc::kw::column; break;
    case FlexDirection::RowReverse: keyword = uidoc::kw::row_reverse; break;
    case FlexDirection::ColumnReverse: keyword = uidoc::kw::column_reverse; break;
    // Leaving here keeps the direction already stored, and ensures that keyword has been assigned
    // whenever the write below is reached.
    default: return;
    }
    set_property(PropertyId::flex_direction, Property::make_keyword(keyword));
}

void Style::set_flex_wrap(FlexWrap wrap) {
    // Accepts 0 to 2 and ignores the rest, so a bad value cannot replace a good one.
    if (static_cast<uint32_t>(wrap) > 2) return;
    set_property(PropertyId::flex_wrap, Property::make_keyword(static_cast<int>(wrap)));
}

void Style::set_align_items(AlignItems align) {
    set_property(PropertyId::align_items, Property::make_keyword(keyword_or(align, 5, 0)));
}

void Style::set_overflow_x(Overflow overflow) {
    set_property(PropertyId::overflow_x, Property::make_keyword(keyword_or(overflow, 4, 0)));
}

void Style::set_overflow_y(Overflow overflow) {
    set_property(PropertyId::overflow_y, Property::make_keyword(keyword_or(overflow, 4, 0)));
}

// The axes are separate properties: a later set_overflow_x or set_overflow_y changes one of them
// and leaves the other.
void Style::set_overflow(Overflow overflow) {
    set_overflow_x(overflow);
    set_overflow_y(overflow);
}

void Style::set_font_style(FontStyle style) {
    if (static_cast<uint32_t>(style) > 1) return;
    set_property(PropertyId::font_style, Property::make_keyword(static_cast<int>(style)));
}

// The weight travels as a keyword whose number is the weight itself: 700 is stored as keyword 700,
// not as a number property. Code reading it back has to look at the keyword field.
void Style::set_font_weight(uint16_t weight) { set_property(PropertyId::font_weight, Property::make_keyword(weight)); }

void Style::set_text_align(TextAlign align) {
    set_property(PropertyId::text_align, Property::make_keyword(keyword_or(align, 4, 0)));
}

void Style::set_white_space(WhiteSpace white_space) {
    set_property(PropertyId::white_space, Property::make_keyword(keyword_or(white_space, 5, 0)));
}

void Style::set_text_transform(TextTransform transform) {
    set_property(PropertyId::text_transform, Property::make_keyword(keyword_or(transform, 4, 0)));
}

void Style::set_drag(Drag drag) { set_property(PropertyId::drag, Property::make_keyword(keyword_or(drag, 5, 0))); }

// Everything except Auto is written as none. For the tab order in tab_order.cpp, none here only
// passes over the element itself; its children are still searched.
void Style::set_tab_index(TabIndex tab_index) {
    set_property(PropertyId::tab_index,
                 Property::make_keyword(tab_index == TabIndex::Auto ? uidoc::kw::auto_on : uidoc::kw::none));
}

void Style::set_tab_index_auto() { set_tab_index(TabIndex::Auto); }
void Style::set_tab_index_none() { set_tab_index(TabIndex::None); }

// Stronger than the tab index: the tab order search skips an element whose focus is none together
// with everything below it.
void Style::set_focusable(bool focusable) {
    set_property(PropertyId::focus, Property::make_keyword(focusable ? uidoc::kw::auto_on : uidoc::kw::none));
}

void Style::set_pointer_events(PointerEvents pointer_events) {
    if (static_cast<uint32_t>(pointer_events) > 1) return;
    set_property(PropertyId::pointer_events, Property::make_keyword(static_cast<int>(pointer_events)));
}

// Other enumerators match no case and keep the stored cursor. In system_interface.cpp the name
// "pointer" selects the hand, and the empty name ends at the arrow.
void Style::set_cursor(Cursor cursor) {
    // The empty string is the default cursor: the property stays set.
    switch (cursor) {
    case Cursor::Default: set_property(PropertyId::cursor, Property::make_string("")); break;
    case Cursor::Pointer: set_property(PropertyId::cursor, Property::make_string("pointer")); break;
    }
}

// The view is copied into a string, so the caller's characters need not outlive the call.
void Style::set_font_family(std::string_view family) {
    set_property(PropertyId::font_family, Property::make_string(std::string(family)));
}

// Writes five properties from one theme entry, so individual font setters must come after it to
// take effect. The entry's style passes the check in set_font_style: a number above 1 leaves the
// previous font style in place.
void Style::set_typography(theme::Typography typography) {
    const theme::TypographyEntry& entry = theme::get_typography(typography);
    set_font_size(entry.font_size, Unit::Dp);
    set_letter_spacing(entry.letter_spacing, Unit::Dp);
    set_line_height(entry.line_height, Unit::Dp);
    set_font_weight(static_cast<uint16_t>(entry.font_weight));
    set_font_style(static_cast<FontStyle>(entry.font_style));
}

// Reads only what was set on this style, not the computed display of an element, so a value coming
// from a style sheet is not seen here. With no entry the answer is Block.
Display Style::get_display() const {
    const auto found = properties_.find(PropertyId::display);
    if (found == properties_.end()) return Display::Block;
    int value;
    if (found->second.unit == uidoc::Unit::keyword) {
        value = found->second.keyword;
    } else if (found->second.unit == uidoc::Unit::number) {
        // A display may also be held as a number; the fraction is cut off, so 2.9 reads as 2.
        value = static_cast<int>(found->second.number);
    } else {
        return Display::None;
    }
    // Mirrors the fallback in set_display: a number outside 0 to 13 reads as Block. The check also
    // keeps the cast from making a Display beyond the keyword range.
    return value >= 0 && value < display_keyword_count ? static_cast<Display>(value) : Display::Block;
}

void Style::hide() {
    const Display display = get_display();
    // A second hide() stops here. Going on would store None as the display to return to, and
    // show() could no longer bring the element back.
    if (display == Display::None) return;
    // The earlier display must be saved before the next line overwrites the entry it was read
    // from.
    remembered_display_ = display;
    set_property(PropertyId::display, Property::make_keyword(uidoc::kw::display_none));
}

// Goes through set_display, so the property is written even when no hide() came before; it then
// gets the display last remembered.
void Style::show() { set_display(remembered_display_); }

namespace {

// Replaces the primitive of the same kind in place, or appends it: each of translate,
// scale and rotate is set independently of the others.
Property merged_transform(const uidoc::PropertyMap& properties, const uidoc::TransformPrimitive& primitive) {
    // A new list is built in the stored order, since the order of transforms affects the result.
    // With translate 10 and rotate 45 stored, a new translate 20 gives translate 20, rotate 45: it
    // keeps its place instead of moving behind the rotation.
    uidoc::TransformList list;
    bool replaced = false;
    const auto found = properties.find(PropertyId::transform);
    // The entry may be missing, hold another kind of value, or carry a null list. Each case counts
    // as no earlier transform, and the null check must precede the dereference in the loop.
    if (found != properties.end() && found->second.unit == uidoc::Unit::transform && found->second.transform) {
        for (const uidoc::TransformPrimitive& existing : *found->second.transform) {
            if (existing.kind == primitive.kind) {
                list.push_back(primitive);
                replaced = true;
            } else {
                list.push_back(existing);
            }
        }
    }
    // The first primitive of its kind goes last, so the order in which translate, scale and
    // rotation are first set becomes their order in the list.
    if (!replaced) list.push_back(primitive);
    return Property::make_transform(std::move(list));
}

} // namespace

// One unit serves both axes; a translation mixing, say, percent and dp cannot be expressed through
// this call.
void Style::set_translate_2d(float x, float y, Unit unit) {
    const uidoc::Unit u = to_document_unit(unit);
    set_property(PropertyId::transform,
                 merged_transform(properties_, {uidoc::TransformPrimitive::Kind::translate, x, y, u, u}));
}

// The values are plain factors, so 1 leaves an axis unchanged. Calling it again replaces the
// earlier scale and does not multiply with it.
void Style::set_scale_2d(float x, float y) {
    set_property(PropertyId::transform, merged_transform(properties_, {uidoc::TransformPrimitive::Kind::scale, x, y,
                                                                      uidoc::Unit::number, uidoc::Unit::number}));
}

// The angle takes the first value; the second is a filler of 0, as the primitive holds two values
// for every kind.
void Style::set_rotation(float degrees) {
    set_property(PropertyId::transform, merged_transform(properties_, {uidoc::TransformPrimitive::Kind::rotate, degrees,
                                                                      0.0f, uidoc::Unit::deg, uidoc::Unit::number}));
}

} // namespace trelicui
