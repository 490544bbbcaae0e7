#include "platform/switches.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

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
        return end == text ? std::nullopt : std::optional<double>(static_cast<float>(value));
    }
    }
    return std::nullopt;
}

std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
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

// One report per switch and text, however often its readers look: the text last
// reported for each switch.
std::mutex refusal_mutex;
std::array<std::optional<std::string>, std::size(switch_table)> last_refused{};

bool is_plain_flag_value(const char* text) {
    return std::strcmp(text, "0") == 0 || std::strcmp(text, "1") == 0 || text[0] == '\0';
}

// What the switch takes and what its reader does with `text` in its place.
std::pair<std::string, std::string> takes_and_instead(const SwitchInfo& info, const char* text) {
    switch (info.kind) {
    case Kind::integer:
    case Kind::decimal: {
        const char* kind = info.kind == Kind::integer ? "a whole number" : "a number";
        return {std::string(kind) + " " + describe_range(info.range),
                "using " + number_text(*number_from_text(info.id, text).value)};
    }
    case Kind::presence:
    case Kind::flag:
        return {"0 (off) or 1 (on)", flag_from_text(info.id, text) ? "read as on" : "read as off"};
    case Kind::text:
    case Kind::list: return {info.takes, info.instead};
    case Kind::path: break;
    }
    return {"a path", "using it"};
}

} // namespace

bool flag_refuses(Switch id, const char* text) {
    const SwitchInfo& info = describe_switch(id);
    return info.kind == Kind::flag && text != nullptr && !is_plain_flag_value(text) &&
           flag_from_text(id, text) == flag_from_text(id, nullptr);
}

std::string refused_line(Switch id, const char* text) {
    const SwitchInfo& info = describe_switch(id);
    const auto [takes, instead] = takes_and_instead(info, text);
    return std::string(info.name) + "=\"" + text + "\" is not " + takes + "; " + instead;
}

void report_refused(Switch id, const char* text) {
    {
        std::lock_guard lock(refusal_mutex);
        std::optional<std::string>& last = last_refused[static_cast<std::size_t>(id)];
        if (last == text) {
            return;
        }
        last = text;
    }
    log_line(LogChannel::app, "%s", refused_line(id, text).c_str());
}

// MENDED: a flag's text read as unset (QEV_WATCHDOG=true, QEV_HUD_ANCHOR=off) was
// taken without a word; it is reported like a refused number.
bool flag_from_environment(Switch id) {
    const char* text = raw_text(id);
    if (flag_refuses(id, text)) {
        report_refused(id, text);
    }
    return flag_from_text(id, text);
}

NumberReading number_from_environment(Switch id) {
    const char* text = raw_text(id);
    NumberReading reading = number_from_text(id, text);
    if (reading.set && !reading.accepted) {
        report_refused(id, text);
    }
    return reading;
}

void report_refused_switches() {
    for (const SwitchInfo& info : switch_table) {
        if (!is_set(info.id)) {
            continue;
        }
        switch (info.kind) {
        case Kind::presence:
        case Kind::flag: (void)flag_from_environment(info.id); break;
        case Kind::integer:
        case Kind::decimal: (void)number_from_environment(info.id); break;
        // Their readers own the parse: they are checked where they are read.
        case Kind::text:
        case Kind::list:
        case Kind::path: break;
        }
    }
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
    if (!number && info.syntax == NumberSyntax::decimal_or_zero_float) {
        // MENDED: text that is no number was taken as 0 without a word; it still gives
        // atof's 0, and is reported.
        reading.value = 0.0;
    }
    return reading;
}

} // namespace platform::switches
