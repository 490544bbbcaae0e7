#pragma once
// Style properties: ids, units and values as elements and style sheets hold them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uidoc/render_interface.h"

namespace uidoc {

enum class PropertyId : uint8_t {
    left, top, right, bottom,
    width, height, min_width, min_height, max_width, max_height,
    padding_top, padding_right, padding_bottom, padding_left,
    margin_top, margin_right, margin_bottom, margin_left,
    border_top_width, border_right_width, border_bottom_width, border_left_width,
    border_top_left_radius, border_top_right_radius, border_bottom_right_radius, border_bottom_left_radius,
    border_top_color, border_right_color, border_bottom_color, border_left_color,
    flex_basis, flex_grow, flex_shrink, flex_direction, flex_wrap, justify_content, align_items, align_self,
    row_gap, column_gap,
    font_family, font_size, font_weight, font_style, letter_spacing, line_height,
    text_align, white_space, text_transform, color,
    background_color, image_color, opacity, visibility, display, position, overflow_x, overflow_y,
    box_sizing, z_index, transform,
    drag, tab_index, focus, pointer_events, cursor, nav_up, nav_right, nav_down, nav_left,
    count
};
inline constexpr int property_count = static_cast<int>(PropertyId::count);

enum class Unit : uint8_t { none, number, px, dp, percent, deg, keyword, colour, string, transform };

/// One step of a transform: translate and scale take x and y, rotate its angle in x (deg).
struct TransformPrimitive {
    enum class Kind : uint8_t { translate, scale, rotate };
    Kind kind = Kind::translate;
    float x = 0.0f;
    float y = 0.0f;
    Unit x_unit = Unit::px;
    Unit y_unit = Unit::px;
    friend bool operator==(const TransformPrimitive&, const TransformPrimitive&) = default;
};
using TransformList = std::vector<TransformPrimitive>;

/// A value with its unit; keywords are the index of the keyword in its property's list
/// (see keywords.h), "auto" of lengths is keyword 0.
struct Property {
    Unit unit = Unit::none;
    float number = 0.0f;
    int keyword = 0;
    Colour colour{0, 0, 0, 0};
    std::string text;
    std::shared_ptr<const TransformList> transform;
    int specificity = -1;

    static Property length(float value, Unit unit) { return make_number(value, unit); }
    static Property make_number(float value, Unit unit = Unit::number) {
        Property p;
        p.unit = unit;
        p.number = value;
        return p;
    }
    static Property make_keyword(int keyword) {
        Property p;
        p.unit = Unit::keyword;
        p.keyword = keyword;
        return p;
    }
    static Property make_colour(Colour c) {
        Property p;
        p.unit = Unit::colour;
        p.colour = c;
        return p;
    }
    static Property make_string(std::string s) {
        Property p;
        p.unit = Unit::string;
        p.text = std::move(s);
        return p;
    }
    static Property make_transform(TransformList list) {
        Property p;
        p.unit = Unit::transform;
        p.transform = std::make_shared<const TransformList>(std::move(list));
        return p;
    }

    bool is_keyword(int k) const { return unit == Unit::keyword && keyword == k; }
    /// Same value and unit (the specificity is not compared).
    bool same_value(const Property& o) const;
};

/// The property's style-sheet name ("margin-left"), and back; count when unknown.
std::string_view property_name(PropertyId id);
PropertyId property_by_name(std::string_view name);
bool is_inherited(PropertyId id);
/// Changes to these only repaint: layout is kept.
bool affects_layout(PropertyId id);
const Property& default_value(PropertyId id);

} // namespace uidoc
