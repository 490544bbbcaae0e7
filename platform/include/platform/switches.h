#pragma once
// Reading the environment switches described in switch_table.h: every switch is
// read through these, by the rule its description gives.
//
// Each call reads the environment afresh. A reader that must see one value for
// the whole run keeps its first answer (most do, in a function-local static);
// a few readers look again on every use, and tests rely on both.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/switch_table.h"

namespace platform::switches {

/// What the text of an integer or decimal switch gives.
struct NumberReading {
    bool set = false;      // the variable exists
    bool accepted = false; // set, a number, and inside the switch's range
    // The accepted value; else the switch's value for an unset or a rejected text
    // (none when the switch has no value of its own for unset).
    std::optional<double> value;
};

/// All switches, in the table's order.
inline std::span<const SwitchInfo> all_switches() { return switch_table; }

/// The switch of that variable name; none for a name that is not a switch.
const SwitchInfo* find_switch(std::string_view name);

/// Whether the variable exists, whatever its value (the empty value included).
bool is_set(Switch id);

/// The variable's text, null when unset; valid until the environment changes.
const char* raw_text(Switch id);

/// On or off, by the rule of a presence or flag switch, for `text` (null: unset).
bool flag_from_text(Switch id, const char* text);

/// The reading of an integer or decimal switch's `text` (null: unset).
NumberReading number_from_text(Switch id, const char* text);

/// The reading of an integer or decimal switch as it is set now. A refused text is
/// reported once per switch and run: one line with the switch, its text, what it
/// accepts and the value used instead.
NumberReading number_from_environment(Switch id);

/// The line that reports a refused number text (without the log's prefix).
std::string refused_number_line(Switch id, const char* text);

/// A presence or flag switch as it is set now.
template <Switch id>
bool on() {
    static_assert(describe_switch(id).kind == Kind::presence || describe_switch(id).kind == Kind::flag,
                  "not an on/off switch");
    return flag_from_text(id, raw_text(id));
}

/// A text or list switch's text as it is set now; null when unset.
template <Switch id>
const char* text() {
    static_assert(describe_switch(id).kind == Kind::text || describe_switch(id).kind == Kind::list,
                  "not a text switch");
    return raw_text(id);
}

/// An integer or decimal switch as it is set now.
template <Switch id>
NumberReading read_number() {
    static_assert(describe_switch(id).kind == Kind::integer || describe_switch(id).kind == Kind::decimal,
                  "not a number switch");
    return number_from_environment(id);
}

/// The value of a number switch that has a value of its own when unset.
template <Switch id>
double number() {
    static_assert(describe_switch(id).unset_value.has_value(), "the switch has no value when unset");
    return *read_number<id>().value;
}

} // namespace platform::switches
