// Property values and shorthands from style-sheet text.
#include <cmath>
#include <cstdio>
#include <mutex>

#include "property_table.h"
#include "text_util.h"
#include "uidoc/keywords.h"
#include "uidoc/style_sheet.h"

namespace uidoc {

namespace {

// One mutex guards both slots below. As function-local statics they are built on first use, so
// they can be set during start-up whatever order the program's globals are built in.
std::mutex& parser_mutex() {
    static std::mutex m;
    return m;
}
// Empty until set_colour_parser fills it; parse_property_value then falls back on
// parse_colour_default.
ColourParser& colour_parser_slot() {
    static ColourParser parser;
    return parser;
}
std::function<void(const std::string&)>& log_slot() {
    static std::function<void(const std::string&)> log;
    return log;
}

struct NamedColour {
    std::string_view name;
    Colour colour;
};
// Names must be in lower case, because the lookup lowers the text and not the table.
constexpr NamedColour basic_colours[] = {
    {"black", {0, 0, 0, 255}},        {"silver", {192, 192, 192, 255}}, {"gray", {128, 128, 128, 255}},
    {"grey", {128, 128, 128, 255}},   {"white", {255, 255, 255, 255}},  {"maroon", {128, 0, 0, 255}},
    {"red", {255, 0, 0, 255}},        {"orange", {255, 165, 0, 255}},   {"purple", {128, 0, 128, 255}},
    {"fuchsia", {255, 0, 255, 255}},  {"green", {0, 128, 0, 255}},      {"lime", {0, 255, 0, 255}},
    {"olive", {128, 128, 0, 255}},    {"yellow", {255, 255, 0, 255}},   {"navy", {0, 0, 128, 255}},
    {"blue", {0, 0, 255, 255}},       {"teal", {0, 128, 128, 255}},     {"aqua", {0, 255, 255, 255}},
    {"transparent", {0, 0, 0, 0}},    {"whitesmoke", {245, 245, 245, 255}},
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The negated test also sends NaN to 0, which a plain comparison would let through to the cast.
// Fractions are cut, not rounded: 127.5 gives 127.
uint8_t clamp_channel(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

// A number without a unit counts as px, so "12" and "12px" read the same. An unknown unit fails
// and leaves out as it was.
bool parse_length_value(std::string_view text, Property& out) {
    float v = 0.0f;
    std::string_view suffix;
    if (!parse_number_prefix(text, v, suffix)) {
        return false;
    }
    const std::string unit = to_lower(suffix);
    if (unit.empty() || unit == "px") {
        out = Property::length(v, Unit::px);
    } else if (unit == "dp") {
        out = Property::length(v, Unit::dp);
    } else if (unit == "%") {
        out = Property::length(v, Unit::percent);
    } else {
        return false;
    }
    return true;
}

// The result is in degrees whatever the unit: "0.5turn" gives 180, and a bare number is taken as
// degrees already. On failure degrees may have been overwritten.
bool parse_angle(std::string_view text, float& degrees) {
    std::string_view suffix;
    if (!parse_number_prefix(text, degrees, suffix)) {
        return false;
    }
    const std::string unit = to_lower(suffix);
    if (unit == "rad") {
        degrees = degrees * 180.0f / 3.14159265358979f;
    } else if (unit == "turn") {
        degrees *= 360.0f;
    } else if (!unit.empty() && unit != "deg") {
        return false;
    }
    return true;
}

// Appends one primitive per function, in the order written. A failure can leave earlier primitives
// in the list, so callers pass a fresh list and drop it when this returns false.
bool parse_transform(std::string_view text, TransformList& out) {
    // Spaces inside parentheses do not split, so "translate(1px, 2px)" stays one piece. A space
    // before the parenthesis does: "scale (2)" becomes two pieces, and the first fails the test
    // for an opening parenthesis.
    std::vector<std::string_view> functions = split_value(text);
    for (std::string_view f : functions) {
        const size_t open = f.find('(');
        if (open == std::string_view::npos || f.back() != ')') {
            return false;
        }
        const std::string name = to_lower(trim(f.substr(0, open)));
        // The two taken off are the parentheses: in "scale(2)" the size is 8 and open is 5, which
        // leaves one character.
        std::vector<std::string_view> args = split_value(f.substr(open + 1, f.size() - open - 2), ',');
        TransformPrimitive p;
        Property a;
        Property b;
        // The index test makes a missing argument a failure and not a read past the end.
        auto length_arg = [&](size_t i, Property& into) { return i < args.size() && parse_length_value(args[i], into); };
        // Accepts plain numbers only; any unit left in the suffix is refused.
        auto number_arg = [&](size_t i, float& into) {
            std::string_view suffix;
            return i < args.size() && parse_number_prefix(args[i], into, suffix) && suffix.empty();
        };
        if (name == "translate" || name == "translatex" || name == "translatey") {
            p.kind = TransformPrimitive::Kind::translate;
            if (name == "translate") {
                if (args.empty() || args.size() > 2 || !length_arg(0, a)) return false;
                b = Property::length(0.0f, Unit::px);
                if (args.size() == 2 && !length_arg(1, b)) return false;
            } else {
                if (args.size() != 1) return false;
                // The references pick the axis, so one reading serves both: for translatey the
                // argument lands in b and a becomes 0px.
                Property& moved = name == "translatex" ? a : b;
                Property& still = name == "translatex" ? b : a;
                if (!length_arg(0, moved)) return false;
                still = Property::length(0.0f, Unit::px);
            }
            p.x = a.number;
            p.x_unit = a.unit;
            p.y = b.number;
            p.y_unit = b.unit;
        } else if (name == "scale" || name == "scalex" || name == "scaley") {
            p.kind = TransformPrimitive::Kind::scale;
            p.x_unit = p.y_unit = Unit::number;
            float x = 1.0f;
            float y = 1.0f;
            if (name == "scale") {
                if (args.empty() || args.size() > 2 || !number_arg(0, x)) return false;
                // Set before the optional second argument is read, so "scale(2)" scales both axes
                // and "scale(2, 3)" replaces y alone.
                y = x;
                if (args.size() == 2 && !number_arg(1, y)) return false;
            } else {
                if (args.size() != 1 || !number_arg(0, name == "scalex" ? x : y)) return false;
            }
            p.x = x;
            p.y = y;
        } else if (name == "rotate" || name == "rotatez") {
            p.kind = TransformPrimitive::Kind::rotate;
            p.x_unit = p.y_unit = Unit::deg;
            // The angle travels in x, where local_transform looks for it.
            if (args.size() != 1 || !parse_angle(args[0], p.x)) return false;
        } else {
            return false;
        }
        out.push_back(p);
    }
    return true;
}

// The position in the property's keyword list is the value that gets stored, so reordering a list
// changes what its words mean. Returns -1 when the word is not there.
int keyword_index(const PropertyInfo& info, std::string_view word) {
    const std::string lower = to_lower(word);
    for (size_t i = 0; i < info.keywords.size(); ++i) {
        if (info.keywords[i] == lower) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Takes off one pair of quotes when both ends match, and keeps any spaces inside them. Text with a
// quote at one end only is returned with that quote.
std::string unquote(std::string_view s) {
    s = trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return std::string(s);
}

void push(std::vector<Declaration>& out, PropertyId id, const Property& p) { out.push_back({id, p}); }

/// Four sides from one to four values: top, right, bottom, left as CSS orders them.
bool four_sides(std::string_view value, const PropertyId (&ids)[4], std::vector<Declaration>& out) {
    std::vector<std::string_view> parts = split_value(value);
    if (parts.empty() || parts.size() > 4) {
        return false;
    }
    // All parts are read before anything is pushed, so a bad third value does not leave two sides
    // set. A part read for one side is reused for others, so the four ids must take the same kind
    // of value.
    Property v[4];
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parse_property_value(ids[i], parts[i], v[i])) {
            return false;
        }
    }
    const size_t n = parts.size();
    const Property& top = v[0];
    const Property& right = n > 1 ? v[1] : v[0];
    const Property& bottom = n > 2 ? v[2] : v[0];
    // Left falls back on right, not on top: "1px 2px 3px" gives 1, 2, 3, 2.
    const Property& left = n > 3 ? v[3] : right;
    push(out, ids[0], top);
    push(out, ids[1], right);
    push(out, ids[2], bottom);
    push(out, ids[3], left);
    return true;
}

// These words are recognised so that border_shorthand can step over them; which one it was is not
// kept.
bool is_border_style_word(std::string_view w) {
    const std::string l = to_lower(w);
    return l == "solid" || l == "none" || l == "dashed" || l == "dotted" || l == "double" || l == "hidden";
}

/// border and border-<side>: a width, a colour, and style words that RCSS ignores.
bool border_shorthand(std::string_view value, std::span<const PropertyId> widths, std::span<const PropertyId> colours,
                      std::vector<Declaration>& out) {
    Property width;
    Property colour;
    bool have_width = false;
    bool have_colour = false;
    for (std::string_view part : split_value(value)) {
        if (is_border_style_word(part)) {
            continue;
        }
        // Width is tried before colour, and each can be filled once. A percentage reads as a
        // length but is no border width, so it goes on to the colour test, as a second width does.
        if (!have_width && parse_length_value(part, width) && width.unit != Unit::percent) {
            have_width = true;
        } else if (!have_colour && parse_property_value(PropertyId::color, part, colour)) {
            have_colour = true;
        } else {
            return false;
        }
    }
    if (!have_width && !have_colour) {
        return false;
    }
    // Only what was given is pushed: "2px solid" sets the widths and leaves the colours to other
    // declarations.
    if (have_width) {
        for (PropertyId id : widths) push(out, id, width);
    }
    if (have_colour) {
        for (PropertyId id : colours) push(out, id, colour);
    }
    return true;
}

// Always ends in all three longhands: "none" gives 0 0 auto, "auto" gives 1 1 auto and "2" gives 2
// 1 0%.
bool flex_shorthand(std::string_view value, std::vector<Declaration>& out) {
    const std::string lower = to_lower(trim(value));
    Property grow = Property::make_number(0.0f);
    Property shrink = Property::make_number(1.0f);
    Property basis = Property::make_keyword(kw::auto_);
    if (lower == "none") {
        shrink = Property::make_number(0.0f);
    } else if (lower == "auto") {
        grow = Property::make_number(1.0f);
    } else {
        // One to three values: grow [shrink] [basis]; a lone number has basis 0.
        std::vector<std::string_view> parts = split_value(value);
        if (parts.empty() || parts.size() > 3) return false;
        int numbers = 0;
        bool have_basis = false;
        for (std::string_view part : parts) {
            float v = 0.0f;
            std::string_view suffix;
            // The first two plain numbers are grow and shrink. A third falls through to the basis,
            // so the last 0 of "1 1 0" is read there as a length. A number after a basis is
            // refused.
            if (numbers < 2 && !have_basis && parse_number_prefix(part, v, suffix) && suffix.empty()) {
                (numbers == 0 ? grow : shrink) = Property::make_number(v);
                ++numbers;
            } else if (!have_basis && parse_property_value(PropertyId::flex_basis, part, basis)) {
                have_basis = true;
            } else {
                return false;
            }
        }
        if (!have_basis && numbers > 0) {
            basis = Property::length(0.0f, Unit::percent);
        }
    }
    push(out, PropertyId::flex_grow, grow);
    push(out, PropertyId::flex_shrink, shrink);
    push(out, PropertyId::flex_basis, basis);
    return true;
}

// One value sets both properties: "4px" as a gap gives 4 and 4, "4px 8px" gives rows 4 and columns
// 8. The first value is copied to the second property without being read again, so the two must
// take the same kind of value.
bool pair_shorthand(std::string_view value, PropertyId first, PropertyId second, std::vector<Declaration>& out) {
    std::vector<std::string_view> parts = split_value(value);
    if (parts.empty() || parts.size() > 2) return false;
    Property a;
    Property b;
    if (!parse_property_value(first, parts[0], a)) return false;
    b = a;
    if (parts.size() == 2 && !parse_property_value(second, parts[1], b)) return false;
    push(out, first, a);
    push(out, second, b);
    return true;
}

} // namespace

void set_style_log(std::function<void(const std::string&)> log) {
    std::lock_guard lock(parser_mutex());
    log_slot() = std::move(log);
}

// Copies the callback under the lock and calls it after letting go. The mutex is not recursive, so
// a callback that set a new log or parsed a colour would otherwise lock itself out. With no
// callback set, the message goes to stderr.
void style_log(const std::string& message) {
    std::function<void(const std::string&)> log;
    {
        std::lock_guard lock(parser_mutex());
        log = log_slot();
    }
    if (log) {
        log(message);
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

// An empty parser brings parse_colour_default back into use.
void set_colour_parser(ColourParser parser) {
    std::lock_guard lock(parser_mutex());
    colour_parser_slot() = std::move(parser);
}

// Reads hash colours, the rgb and rgba forms and the names in the table, and writes out only on
// success.
bool parse_colour_default(std::string_view text, Colour& out) {
    text = trim(text);
    if (text.empty()) {
        return false;
    }
    if (text[0] == '#') {
        const size_t n = text.size() - 1;
        // This also bounds the digit array below, which holds eight.
        if (n != 3 && n != 4 && n != 6 && n != 8) {
            return false;
        }
        int d[8];
        for (size_t i = 0; i < n; ++i) {
            d[i] = hex_digit(text[i + 1]);
            if (d[i] < 0) {
                return false;
            }
        }
        // Alpha starts opaque and is replaced only when the text has a fourth channel.
        uint8_t ch[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < (n <= 4 ? n : n / 2); ++i) {
            // Short forms double each digit, which is the same as multiplying by 17: "#f80" gives
            // 255, 136, 0. Long forms take two digits per channel, so "80" is 8 * 16 + 0 = 128.
            ch[i] = static_cast<uint8_t>(n <= 4 ? d[i] * 17 : d[2 * i] * 16 + d[2 * i + 1]);
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    const std::string lower = to_lower(text);
    if (lower.starts_with("rgb")) {
        const size_t open = lower.find('(');
        const size_t close = lower.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) {
            return false;
        }
        // Positions found in the lowered copy fit the original, because to_lower works byte by
        // byte and keeps the length.
        std::vector<std::string_view> args = split_value(std::string_view(text).substr(open + 1, close - open - 1), ',');
        const bool alpha = lower.size() > 3 && lower[3] == 'a';
        if (args.size() != (alpha ? 4u : 3u)) {
            return false;
        }
        uint8_t ch[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < args.size(); ++i) {
            float v = 0.0f;
            std::string_view suffix;
            if (!parse_number_prefix(args[i], v, suffix) || (!suffix.empty() && suffix != "%")) {
                return false;
            }
            // Channels end up on a scale of 0 to 255. Percentages are scaled alike for all four,
            // while a plain number is scaled only as alpha: 0.5 becomes 127.5 and is stored as
            // 127.
            if (suffix == "%") {
                v *= 2.55f;
            } else if (i == 3) {
                v *= 255.0f;
            }
            ch[i] = clamp_channel(v);
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    for (const NamedColour& c : basic_colours) {
        if (c.name == lower) {
            out = c.colour;
            return true;
        }
    }
    return false;
}

// Reads one value by the kind its property is listed with, and assigns out only on success.
// Shorthands come back here for each part, so a longhand takes the same text either way.
bool parse_property_value(PropertyId id, std::string_view value, Property& out) {
    if (id >= PropertyId::count) {
        return false;
    }
    const PropertyInfo& info = property_info(id);
    value = trim(value);
    const std::string lower = to_lower(value);
    switch (info.kind) {
    case ValueKind::length: return parse_length_value(value, out);
    case ValueKind::length_auto:
        if (lower == "auto") {
            out = Property::make_keyword(kw::auto_);
            return true;
        }
        return parse_length_value(value, out);
    case ValueKind::length_none:
        if (lower == "none") {
            out = Property::make_keyword(0);
            return true;
        }
        return parse_length_value(value, out);
    case ValueKind::number: {
        float v = 0.0f;
        std::string_view suffix;
        if (!parse_number_prefix(value, v, suffix) || !suffix.empty()) return false;
        out = Property::make_number(v);
        return true;
    }
    case ValueKind::colour: {
        // The parser is copied under the lock and run outside it, since it may call style_log,
        // which takes the same mutex.
        ColourParser parser;
        {
            std::lock_guard lock(parser_mutex());
            parser = colour_parser_slot();
        }
        Colour c;
        if (!(parser ? parser(value, c) : parse_colour_default(value, c))) return false;
        out = Property::make_colour(c);
        return true;
    }
    case ValueKind::keywords: {
        const int k = keyword_index(info, value);
        if (k < 0) return false;
        out = Property::make_keyword(k);
        return true;
    }
    case ValueKind::font_weight: {
        if (lower == "normal") {
            // Weights are kept as numbers in the keyword field, so "normal" and "400" store the
            // same thing.
            out = Property::make_keyword(400);
            return true;
        }
        if (lower == "bold") {
            out = Property::make_keyword(700);
            return true;
        }
        float v = 0.0f;
        std::string_view suffix;
        // Weights run from 1 to 1000, and the cast below cuts a fraction: 450.5 is stored as 450.
        if (!parse_number_prefix(value, v, suffix) || !suffix.empty() || v < 1.0f || v > 1000.0f) return false;
        out = Property::make_keyword(static_cast<int>(v));
        return true;
    }
    case ValueKind::line_height: {
        if (lower == "normal") {
            out = Property::make_keyword(0);
            return true;
        }
        float v = 0.0f;
        std::string_view suffix;
        // Tested before the length, which would take a bare number as px: "1.5" has to stay a
        // factor, while "20px" falls through.
        if (parse_number_prefix(value, v, suffix) && suffix.empty()) {
            out = Property::make_number(v); // a factor of the font size
            return true;
        }
        return parse_length_value(value, out);
    }
    case ValueKind::letter_spacing:
        if (lower == "normal") {
            out = Property::length(0.0f, Unit::px);
            return true;
        }
        return parse_length_value(value, out);
    case ValueKind::z_index: {
        if (lower == "auto") {
            out = Property::make_keyword(kw::auto_);
            return true;
        }
        float v = 0.0f;
        std::string_view suffix;
        // Whole numbers only; 1.5 differs from its floor and is refused.
        if (!parse_number_prefix(value, v, suffix) || !suffix.empty() || v != std::floor(v)) return false;
        out = Property::make_number(v);
        return true;
    }
    case ValueKind::nav:
        // Compared before the quotes come off, so a quoted "none" is kept as a string and not as
        // the keyword.
        if (lower == "none" || lower == "auto") {
            out = Property::make_keyword(lower == "none" ? kw::none : kw::auto_on);
            return true;
        }
        if (value.empty()) return false;
        out = Property::make_string(unquote(value));
        return true;
    case ValueKind::string: out = Property::make_string(unquote(value)); return true;
    case ValueKind::transform: {
        if (lower == "none") {
            out = Property{};
            return true;
        }
        TransformList list;
        // The list is local, so primitives read before a bad function are dropped with it.
        if (!parse_transform(value, list) || list.empty()) return false;
        out = Property::make_transform(std::move(list));
        return true;
    }
    }
    return false;
}

// Turns one declaration into longhands appended to out; no shorthand is ever stored. When it
// returns false nothing has been added, because each branch pushes only after all its parts were
// read.
bool parse_declaration(std::string_view name_text, std::string_view value, std::vector<Declaration>& out) {
    using P = PropertyId;
    const std::string name = to_lower(trim(name_text));
    value = trim(value);
    if (value.empty()) {
        return false;
    }
    // These tables must follow the order four_sides uses: top, right, bottom, left. The border
    // widths and colours are also indexed by side further down.
    static constexpr PropertyId margins[4] = {P::margin_top, P::margin_right, P::margin_bottom, P::margin_left};
    static constexpr PropertyId paddings[4] = {P::padding_top, P::padding_right, P::padding_bottom, P::padding_left};
    static constexpr PropertyId widths[4] = {P::border_top_width, P::border_right_width, P::border_bottom_width,
                                             P::border_left_width};
    static constexpr PropertyId colours[4] = {P::border_top_color, P::border_right_color, P::border_bottom_color,
                                              P::border_left_color};
    // Corners run clockwise from the top left, so "4px 8px" gives 4 to the top left and bottom
    // right, and 8 to the other two.
    static constexpr PropertyId radii[4] = {P::border_top_left_radius, P::border_top_right_radius,
                                            P::border_bottom_right_radius, P::border_bottom_left_radius};
    static constexpr PropertyId insets[4] = {P::top, P::right, P::bottom, P::left};
    if (name == "margin") return four_sides(value, margins, out);
    if (name == "padding") return four_sides(value, paddings, out);
    if (name == "border-width") return four_sides(value, widths, out);
    if (name == "border-color") return four_sides(value, colours, out);
    if (name == "border-radius") return four_sides(value, radii, out);
    if (name == "inset") return four_sides(value, insets, out);
    if (name == "border") return border_shorthand(value, widths, colours, out);
    for (int side = 0; side < 4; ++side) {
        static constexpr std::string_view side_names[4] = {"border-top", "border-right", "border-bottom", "border-left"};
        if (name == side_names[side]) {
            // Spans of one element let a single side share the code of the full border; side
            // indexes all three tables, so their orders must agree.
            return border_shorthand(value, std::span(&widths[side], 1), std::span(&colours[side], 1), out);
        }
    }
    if (name == "background") {
        // Only a colour is accepted here; anything else in the value makes the declaration fail.
        Property c;
        if (!parse_property_value(P::background_color, value, c)) return false;
        push(out, P::background_color, c);
        return true;
    }
    if (name == "flex") return flex_shorthand(value, out);
    if (name == "flex-flow") {
        // Both start from their defaults and both are pushed, so "wrap" alone also sets the
        // direction back to its default.
        Property direction = default_value(P::flex_direction);
        Property wrap = default_value(P::flex_wrap);
        for (std::string_view part : split_value(value)) {
            Property p;
            // Words may come in either order, as each is tried as a direction first and then as a
            // wrap.
            if (parse_property_value(P::flex_direction, part, p)) {
                direction = p;
            } else if (parse_property_value(P::flex_wrap, part, p)) {
                wrap = p;
            } else {
                return false;
            }
        }
        push(out, P::flex_direction, direction);
        push(out, P::flex_wrap, wrap);
        return true;
    }
    if (name == "gap") return pair_shorthand(value, P::row_gap, P::column_gap, out);
    if (name == "overflow") return pair_shorthand(value, P::overflow_x, P::overflow_y, out);
    if (name == "border-style") return true; // borders are solid; nothing to keep
    const PropertyId id = property_by_name(name);
    Property p;
    // An unknown name comes back as count, which is tested first so that it is never used to read
    // a value.
    if (id == P::count || !parse_property_value(id, value, p)) {
        return false;
    }
    push(out, id, p);
    return true;
}

} // namespace uidoc
