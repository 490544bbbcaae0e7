#pragma once
// What each property accepts from style-sheet text, besides its name and default.
#include <span>
#include <string_view>

#include "uidoc/property.h"

namespace uidoc {

enum class ValueKind : uint8_t {
    length,        // px, dp, %, or a bare number as px
    length_auto,   // a length or "auto"
    length_none,   // a length or "none" (max-width, max-height)
    number,
    colour,
    keywords,      // one word of the property's list
    font_weight,   // normal, bold or a number
    line_height,   // normal, a length or a factor of the font size
    letter_spacing,// normal or a length
    z_index,       // auto or a whole number
    nav,           // none, auto or a selector string
    string,
    transform,
};

struct PropertyInfo {
    std::string_view name;
    ValueKind kind;
    bool inherited;
    bool layout;
    std::span<const std::string_view> keywords;
};

const PropertyInfo& property_info(PropertyId id);

} // namespace uidoc
