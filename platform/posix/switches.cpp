#include "platform/switches.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/log.h"

namespace platform::switches {

namespace {

// The number at the start of `text` as the syntax reads it; none when there is none.
std::optional<double> parse_number(NumberSyntax syntax, const char* text) {
    char* end = nullptr;
    errno = 0;
    switch (syntax) {
    case NumberSyntax::leading_integer:
    case NumberSyntax::whole_integer: {
        const long value = std::strtol(text, &end, 10);
        // A number too large to hold is outside every range, not the largest one.
        if (end == text || errno != 0 || (syntax == NumberSyntax::whole_integer && *end != '\0')) {
            return std::nullopt;
        }
        return static_cast<double>(value);
    }
    case NumberSyntax::decimal: {
        const double value = std::strtod(text, &end);
        return end == text ? std::nullopt : std::optional<double>(value);
    }
    case NumberSyntax::decimal_float: {
        const float value = std::strtof(text, &end);
        return end == text ? std::nullopt : std::optional<double>(value);
    }
    case NumberSyntax::decimal_or_zero_float: {
        // atof's reading: a double, narrowed afterwards (not strtof's single rounding).
        const double value = std::strtod(text, &end);
        return end == text ? 0.0 : static_cast<double>(static_cast<float>(value));
    }
    }
    return std::nullopt;
}

std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// "from 1 to 8", "from 0 to below 64", "above 0 up to 8", "above 0 and below 100", "1 or more".
std::string describe_range(const Range& range) {
    if (std::isinf(range.high)) {
        return range.low_included ? number_text(range.low) + " or more" : "above " + number_text(range.low);
    }
    const std::string low = (range.low_included ? "from " : "above ") + number_text(range.low);
    if (range.low_included) {
        return low + (range.high_included ? " to " : " to below ") + number_text(range.high);
    }
    return low + (range.high_included ? " up to " : " and below ") + number_text(range.high);
}

// One report per switch and run, however often its readers look.
std::array<std::atomic<bool>, std::size(switch_table)> refusal_reported{};

} // namespace

std::string refused_number_line(Switch id, const char* text) {
    const SwitchInfo& info = describe_switch(id);
    const char* kind = info.kind == Kind::integer ? "a whole number" : "a number";
    return std::string(info.name) + "=\"" + text + "\" is not " + kind + " " + describe_range(info.range) +
           "; using " + number_text(info.rejected_value);
}

NumberReading number_from_environment(Switch id) {
    const char* text = raw_text(id);
    NumberReading reading = number_from_text(id, text);
    if (reading.set && !reading.accepted &&
        !refusal_reported[static_cast<std::size_t>(id)].exchange(true, std::memory_order_relaxed)) {
        log_line(LogChannel::app, "%s", refused_number_line(id, text).c_str());
    }
    return reading;
}

const SwitchInfo* find_switch(std::string_view name) {
    for (const SwitchInfo& info : switch_table) {
        if (name == info.name) {
            return &info;
        }
    }
    return nullptr;
}

bool is_set(Switch id) { return raw_text(id) != nullptr; }

const char* raw_text(Switch id) { return std::getenv(describe_switch(id).name); }

bool flag_from_text(Switch id, const char* text) {
    const SwitchInfo& info = describe_switch(id);
    if (info.kind != Kind::flag) {
        return text != nullptr;
    }
    switch (info.rule) {
    case FlagRule::not_starting_with_zero: return text != nullptr && text[0] != '0';
    case FlagRule::non_empty_not_starting_with_zero: return text != nullptr && text[0] != '\0' && text[0] != '0';
    case FlagRule::exactly_one: return text != nullptr && std::strcmp(text, "1") == 0;
    case FlagRule::unless_exactly_zero: return text == nullptr || std::strcmp(text, "0") != 0;
    case FlagRule::unset_or_not_starting_with_zero: return text == nullptr || text[0] != '0';
    }
    return false;
}

NumberReading number_from_text(Switch id, const char* text) {
    const SwitchInfo& info = describe_switch(id);
    NumberReading reading;
    reading.set = text != nullptr;
    if (info.kind != Kind::integer && info.kind != Kind::decimal) {
        return reading;
    }
    if (text == nullptr) {
        reading.value = info.unset_value;
        return reading;
    }
    const std::optional<double> number = parse_number(info.syntax, text);
    reading.accepted = number && info.range.contains(*number);
    reading.value = reading.accepted ? *number : info.rejected_value;
    return reading;
}

} // namespace platform::switches
