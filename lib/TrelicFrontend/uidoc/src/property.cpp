/*
 * Keeps one row for each property: its name, the kind of value it takes, whether it is inherited,
 * whether it affects layout, and the words it accepts if it is a keyword property. Rows are found
 * by using the PropertyId as an index, so the enum and the table have to change together. Names
 * are looked up by searching the rows, and default values are made once from each row's kind and
 * then adjusted for the properties that differ. same_value stands apart from the table and
 * compares two values by their unit.
 */
#include "uidoc/property.h"

#include <array>

#include "property_table.h"
#include "uidoc/keywords.h"

namespace uidoc {

namespace {

using K = ValueKind;
// `none` comes first, so the general default of keyword 0 will not do for display; make_defaults
// sets inline afterwards.
constexpr std::string_view display_words[] = {"none", "block", "inline", "inline-block", "flow-root", "flex",
                                              "inline-flex"};
// The first word is also the initial value, as it is for the other lists whose properties
// make_defaults does not set by name. A different word in front would change that default.
constexpr std::string_view position_words[] = {"static", "relative", "absolute", "fixed"};
constexpr std::string_view direction_words[] = {"row", "row-reverse", "column", "column-reverse"};
constexpr std::string_view wrap_words[] = {"nowrap", "wrap", "wrap-reverse"};
constexpr std::string_view justify_words[] = {"flex-start", "flex-end", "center", "space-between", "space-around",
                                              "space-evenly"};
// The initial value, `stretch`, is last, so align-items gets its default by name.
constexpr std::string_view align_words[] = {"flex-start", "flex-end", "center", "baseline", "stretch"};
// The words of align_words with `auto` in front, so each shared word sits one place later:
// `center` is at 2 there and at 3 here. A position in one list does not fit the other.
constexpr std::string_view align_self_words[] = {"auto", "flex-start", "flex-end", "center", "baseline", "stretch"};
// Both overflow axes use this list.
constexpr std::string_view overflow_words[] = {"visible", "hidden", "auto", "scroll"};
constexpr std::string_view text_align_words[] = {"left", "right", "center", "justify"};
constexpr std::string_view white_space_words[] = {"normal", "pre", "nowrap", "pre-wrap", "pre-line"};
// These belong to text-transform; the transform property has a value kind of its own and no words.
constexpr std::string_view transform_words[] = {"none", "capitalize", "uppercase", "lowercase"};
constexpr std::string_view visibility_words[] = {"visible", "hidden"};
constexpr std::string_view font_style_words[] = {"normal", "italic"};
constexpr std::string_view box_sizing_words[] = {"content-box", "border-box"};
constexpr std::string_view drag_words[] = {"none", "drag", "drag-drop", "block", "clone"};
// Three properties share this list with different defaults: tab-index keeps the first word, while
// focus and pointer-events are set to auto.
constexpr std::string_view none_auto_words[] = {"none", "auto"};

// In PropertyId order.
constexpr PropertyInfo property_table[property_count] = {
    {"left", K::length_auto, false, true, {}},
    {"top", K::length_auto, false, true, {}},
    {"right", K::length_auto, false, true, {}},
    {"bottom", K::length_auto, false, true, {}},
    {"width", K::length_auto, false, true, {}},
    {"height", K::length_auto, false, true, {}},
    {"min-width", K::length, false, true, {}},
    {"min-height", K::length, false, true, {}},
    {"max-width", K::length_none, false, true, {}},
    {"max-height", K::length_none, false, true, {}},
    {"padding-top", K::length, false, true, {}},
    {"padding-right", K::length, false, true, {}},
    {"padding-bottom", K::length, false, true, {}},
    {"padding-left", K::length, false, true, {}},
    {"margin-top", K::length_auto, false, true, {}},
    {"margin-right", K::length_auto, false, true, {}},
    {"margin-bottom", K::length_auto, false, true, {}},
    {"margin-left", K::length_auto, false, true, {}},
    {"border-top-width", K::length, false, true, {}},
    {"border-right-width", K::length, false, true, {}},
    {"border-bottom-width", K::length, false, true, {}},
    {"border-left-width", K::length, false, true, {}},
    {"border-top-left-radius", K::length, false, false, {}},
    {"border-top-right-radius", K::length, false, false, {}},
    {"border-bottom-right-radius", K::length, false, false, {}},
    {"border-bottom-left-radius", K::length, false, false, {}},
    {"border-top-color", K::colour, false, false, {}},
    {"border-right-color", K::colour, false, false, {}},
    {"border-bottom-color", K::colour, false, false, {}},
    {"border-left-color", K::colour, false, false, {}},
    {"flex-basis", K::length_auto, false, true, {}},
    {"flex-grow", K::number, false, true, {}},
    {"flex-shrink", K::number, false, true, {}},
    {"flex-direction", K::keywords, false, true, direction_words},
    {"flex-wrap", K::keywords, false, true, wrap_words},
    {"justify-content", K::keywords, false, true, justify_words},
    {"align-items", K::keywords, false, true, align_words},
    {"align-self", K::keywords, false, true, align_self_words},
    {"row-gap", K::length, false, true, {}},
    {"column-gap", K::length, false, true, {}},
    {"font-family", K::string, true, true, {}},
    {"font-size", K::length, true, true, {}},
    {"font-weight", K::font_weight, true, true, {}},
    {"font-style", K::keywords, true, true, font_style_words},
    {"letter-spacing", K::letter_spacing, true, true, {}},
    {"line-height", K::line_height, true, true, {}},
    {"text-align", K::keywords, true, true, text_align_words},
    {"white-space", K::keywords, true, true, white_space_words},
    {"text-transform", K::keywords, true, true, transform_words},
    {"color", K::colour, true, false, {}},
    {"background-color", K::colour, false, false, {}},
    {"image-color", K::colour, false, false, {}},
    {"opacity", K::number, false, false, {}},
    {"visibility", K::keywords, true, false, visibility_words},
    {"display", K::keywords, false, true, display_words},
    {"position", K::keywords, false, true, position_words},
    {"overflow-x", K::keywords, false, true, overflow_words},
    {"overflow-y", K::keywords, false, true, overflow_words},
    {"box-sizing", K::keywords, false, true, box_sizing_words},
    {"z-index", K::z_index, false, false, {}},
    {"transform", K::transform, false, false, {}},
    {"drag", K::keywords, false, false, drag_words},
    {"tab-index", K::keywords, false, false, none_auto_words},
    {"focus", K::keywords, true, false, none_auto_words},
    {"pointer-events", K::keywords, true, false, none_auto_words},
    {"cursor", K::string, true, false, {}},
    {"nav-up", K::nav, false, false, {}},
    {"nav-right", K::nav, false, false, {}},
    {"nav-down", K::nav, false, false, {}},
    {"nav-left", K::nav, false, false, {}},
};

// Fills in a value by kind first and then overwrites the exceptions, so the assignments by name
// must stay after the loop. A new property needs one only where the default of its kind is wrong
// for it.
std::array<Property, property_count> make_defaults() {
    std::array<Property, property_count> d;
    for (int i = 0; i < property_count; ++i) {
        switch (property_table[i].kind) {
        // z-index starts as a keyword and not as a number, which is how paint_layer knows to place
        // the element by its position alone.
        case K::length_auto:
        case K::length_none:
        case K::z_index:
        case K::keywords:
        case K::nav: d[i] = Property::make_keyword(0); break;
        case K::length:
        case K::letter_spacing: d[i] = Property::length(0.0f, Unit::px); break;
        case K::number: d[i] = Property::make_number(0.0f); break;
        // Opaque black suits text and borders; the background and image colours are replaced
        // below.
        case K::colour: d[i] = Property::make_colour({0, 0, 0, 255}); break;
        case K::string: d[i] = Property::make_string(""); break;
        // For this kind the keyword field carries the weight itself, not a place in a word list.
        case K::font_weight: d[i] = Property::make_keyword(400); break;
        case K::line_height: d[i] = Property::make_keyword(0); break; // normal
        case K::transform: d[i] = Property{}; break;
        }
    }
    auto at = [&](PropertyId id) -> Property& { return d[static_cast<int>(id)]; };
    // Margins accept auto, so the loop gave them keyword 0 like left or width. They have to start
    // at zero length instead, as auto margins would take up free space.
    for (PropertyId m : {PropertyId::margin_top, PropertyId::margin_right, PropertyId::margin_bottom,
                         PropertyId::margin_left}) {
        at(m) = Property::length(0.0f, Unit::px);
    }
    // Items may shrink unless told otherwise, while flex-grow keeps the 0 of its kind.
    at(PropertyId::flex_shrink) = Property::make_number(1.0f);
    // With the 0 of its kind, paint_element would skip every element that sets no opacity.
    at(PropertyId::opacity) = Property::make_number(1.0f);
    at(PropertyId::font_size) = Property::length(16.0f, Unit::px);
    at(PropertyId::align_items) = Property::make_keyword(kw::align_stretch);
    at(PropertyId::display) = Property::make_keyword(kw::display_inline);
    // Alpha 0, so a box without a background lets what lies beneath show.
    at(PropertyId::background_color) = Property::make_colour({0, 0, 0, 0});
    // The painter passes this colour to the image quad, so the black of its kind would be the
    // wrong tint to start from.
    at(PropertyId::image_color) = Property::make_colour({255, 255, 255, 255});
    at(PropertyId::focus) = Property::make_keyword(kw::auto_on);
    at(PropertyId::pointer_events) = Property::make_keyword(kw::auto_on);
    return d;
}

} // namespace

// `id` must be below PropertyId::count, as nothing checks it here; the same holds for
// is_inherited, affects_layout and default_value.
const PropertyInfo& property_info(PropertyId id) { return property_table[static_cast<int>(id)]; }

// Accepts PropertyId::count, which property_by_name returns for an unknown name, and gives an
// empty view for it.
std::string_view property_name(PropertyId id) {
    return id < PropertyId::count ? property_table[static_cast<int>(id)].name : std::string_view{};
}

// Compares names exactly, case included, one row after another. Only single properties have rows:
// `margin-top` is found, while `margin` gives PropertyId::count, which callers must test for
// before using the id as an index.
PropertyId property_by_name(std::string_view name) {
    for (int i = 0; i < property_count; ++i) {
        if (property_table[i].name == name) {
            return static_cast<PropertyId>(i);
        }
    }
    return PropertyId::count;
}

// The two flags are independent: font-size has both, color is inherited without affecting layout,
// and width affects layout without being inherited.
bool is_inherited(PropertyId id) { return property_table[static_cast<int>(id)].inherited; }
bool affects_layout(PropertyId id) { return property_table[static_cast<int>(id)].layout; }

const Property& default_value(PropertyId id) {
    // Built on the first call, and by one thread only even if several arrive together. The
    // references handed out stay valid afterwards, since the array is not changed again.
    static const std::array<Property, property_count> defaults = make_defaults();
    return defaults[static_cast<int>(id)];
}

// Only the field the unit selects is compared, so leftovers in the other fields do not make equal
// values differ.
bool Property::same_value(const Property& o) const {
    // Units are not converted: the same number in two different units counts as a different value.
    if (unit != o.unit) {
        return false;
    }
    switch (unit) {
    case Unit::keyword: return keyword == o.keyword;
    case Unit::colour: return colour == o.colour;
    case Unit::string: return text == o.text;
    case Unit::transform:
        // Two values sharing one transform, or both without one, match by the first test.
        // Otherwise both must be present before their contents are compared.
        return transform == o.transform || (transform && o.transform && *transform == *o.transform);
    case Unit::none: return true;
    // The remaining units are numeric and compared exactly, with no tolerance.
    default: return number == o.number;
    }
}

} // namespace uidoc
