/*
 * Turns colour text into a channel value and installs itself as the document engine's colour
 * parser. Text is sorted by its start: a hash sign means hex digits, "rgb" means a function with
 * arguments, and the rest is looked up in a table of names. That table is filled once, when the
 * first parser object is constructed, so lookups by name depend on construction having come first.
 * The parsers write their output only on success.
 */
#include "trelicui/color_parser.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "uidoc/style_sheet.h"

namespace trelicui {
namespace {

std::unordered_map<std::string, Color>& name_table() {
    static std::unordered_map<std::string, Color> table;
    return table;
}

// Keys must be lower case, because parse_color() lowers its text before the lookup.
void fill_named_colors() {
    auto& table = name_table();
    table.clear();
    // The CSS colours, valued as the document engine's own parser knows them.
    for (const char* name : {"black", "silver", "gray", "grey", "white", "maroon", "red", "orange", "purple",
                             "fuchsia", "green", "lime", "olive", "yellow", "navy", "blue", "teal", "aqua",
                             "transparent", "whitesmoke"}) {
        Color value;
        if (uidoc::parse_colour_default(name, value)) table[name] = value;
    }
    // Theme colours go in last, so one whose lower-case name equals a CSS name replaces it. Each
    // value is a copy taken now.
    for (int i = 0; i < theme::color_count; ++i) {
        const auto index = static_cast<theme::color>(i);
        std::string name(theme::get_color_name(index));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        table[name] = theme::get_color(index);
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The caller has already checked the leading '#'. Lengths count it: 4 and 5 are one digit per
// channel, 7 and 9 are two. Without alpha digits the channel stays 255, so "#f80" gives 255, 136,
// 0, 255.
bool parse_hex(std::string_view text, Color& out) {
    const size_t length = text.size();
    if (length != 4 && length != 5 && length != 7 && length != 9) return false;
    const bool short_form = length <= 5;
    uint8_t channels[4] = {0, 0, 0, 255};
    const size_t count = short_form ? length - 1 : (length - 1) / 2;
    for (size_t i = 0; i < count; ++i) {
        int value;
        if (short_form) {
            const int digit = hex_digit(text[1 + i]);
            if (digit < 0) return false;
            value = digit * 17; // the digit doubled: f -> ff
        } else {
            // Digit pairs start after the '#': for i = 1 in "#ff8000" these are characters 3 and
            // 4, "80", giving 8 * 16 + 0 = 128.
            const int high = hex_digit(text[1 + 2 * i]);
            const int low = hex_digit(text[2 + 2 * i]);
            if (high < 0 || low < 0) return false;
            value = high * 16 + low;
        }
        channels[i] = static_cast<uint8_t>(value);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// The arguments between the first '(' and the last ')', split at commas, with white
// space outside quotes dropped.
std::vector<std::string> split_arguments(std::string_view text, size_t open) {
    const size_t close = text.rfind(')');
    // With no closing parenthesis after the opening one, the arguments run to the end of the text.
    const size_t end = close == std::string_view::npos || close < open ? text.size() : close;
    // Starts with one empty entry, so back() is always valid and "rgb()" yields one argument, not
    // none.
    std::vector<std::string> values(1);
    char quote = 0;
    for (size_t i = open + 1; i < end; ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            values.back() += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            values.back() += c;
        } else if (c == ',') {
            values.emplace_back();
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
            values.back() += c;
        }
    }
    return values;
}

uint8_t clamp_channel(long value) { return static_cast<uint8_t>(std::clamp(value, 0L, 255L)); }

// Truncated toward zero and clamped; done in floating point first, because a channel
// text may hold any number ("1e300%", "nan") and converting those to an integer is
// undefined.
uint8_t clamp_channel(double value) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(value > 0.0)) return 0;
    if (value >= 255.0) return 255;
    return static_cast<uint8_t>(value);
}

// Takes exactly three arguments for rgb and four for rgba. Colour channels are whole numbers from
// 0 to 255 or percentages, and are clamped: "rgb(300, -5, 50%)" gives 255, 0, 127. Text that is
// not a number reads as 0 and is not rejected.
bool parse_rgb(std::string_view text, Color& out) {
    const size_t open = text.find('(');
    if (open == std::string_view::npos) return false;
    std::vector<std::string> values = split_arguments(text, open);
    const bool has_alpha = text.size() > 3 && text[3] == 'a';
    if (!has_alpha) {
        if (values.size() != 3) return false;
        // This passes through the alpha scaling below like any other: 255 * 255 is far above the
        // range and clamps to 255, fully opaque.
        values.emplace_back("255");
    } else if (values.size() != 4) {
        return false;
    }
    uint8_t channels[4];
    for (size_t i = 0; i < 3; ++i) {
        const std::string& value = values[i];
        if (!value.empty() && value.back() == '%')
            channels[i] = clamp_channel(std::strtod(value.c_str(), nullptr) * 2.55);
        else
            channels[i] = clamp_channel(std::strtol(value.c_str(), nullptr, 10));
    }
    const std::string& alpha = values[3];
    const double number = std::strtod(alpha.c_str(), nullptr);
    // Unlike the colour channels, a plain alpha is a fraction of one: "0.5" becomes 127.5 and is
    // cut to 127.
    const double scaled = !alpha.empty() && alpha.back() == '%' ? number * 2.55 : number * 255.0;
    channels[3] = clamp_channel(scaled);
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

} // namespace

const std::unordered_map<std::string, Color>& named_colors() { return name_table(); }

// The once flag is shared by all instances, so later constructions leave the table untouched.
PropertyParserColorHack::PropertyParserColorHack() {
    static std::once_flag filled;
    std::call_once(filled, fill_named_colors);
}

// The prefixes are matched as written, so "RGB(1,2,3)" goes to the name lookup and fails, while
// names match in any case. Surrounding spaces are not trimmed, so " red" is not found.
bool PropertyParserColorHack::parse_color(std::string_view value, Color& out) {
    if (value.empty()) return false;
    if (value.front() == '#') return parse_hex(value, out);
    if (value.substr(0, 3) == "rgb") return parse_rgb(value, out);
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto& table = named_colors();
    const auto found = table.find(lower);
    if (found == table.end()) return false;
    out = found->second;
    return true;
}

// The property is left as it was when the text is not a colour.
bool PropertyParserColorHack::ParseValue(uidoc::Property& property, std::string_view value) const {
    Color color;
    if (!parse_color(value, color)) return false;
    property = uidoc::Property::make_colour(color);
    return true;
}

void register_color_parser() {
    // Built once: its construction fills the names the parser looks up.
    static const PropertyParserColorHack parser;
    static_cast<void>(parser);
    // The lambda captures nothing, since parse_color() is static and reads only the shared table.
    uidoc::set_colour_parser([](std::string_view text, uidoc::Colour& out) {
        return PropertyParserColorHack::parse_color(text, out);
    });
}

} // namespace trelicui
