#pragma once
// Reading the environment switches described in switch_table.h: every switch is
// read through these, by the rule its description gives, and every text a switch
// refuses is reported the same way, once per switch and text:
//     [VantorTrelic] NAME="text" is not <what it takes>; <what is done instead>
//
// Each call reads the environment afresh. A reader that must see one value for
// the whole run keeps its first answer (most do, in a function-local static);
// a few readers look again on every use, and tests rely on both.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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

/// What a text or list switch's reader takes from a text: the value it uses (its
/// own fallback when it takes nothing), and whether it took all of the text.
template <typename T>
struct TextReading {
    T value;
    bool whole = true;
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

/// Whether a flag switch refuses `text`: its rule reads it as it reads unset, and
/// it is none of the plain values 0, 1 and empty (a presence switch refuses nothing).
bool flag_refuses(Switch id, const char* text);

/// The reading of an integer or decimal switch's `text` (null: unset).
NumberReading number_from_text(Switch id, const char* text);

/// The line that reports a refused text of that switch (without the log's prefix).
std::string refused_line(Switch id, const char* text);

/// Writes refused_line to the program's log, once for each switch and text.
void report_refused(Switch id, const char* text);

/// A presence or flag switch as it is set now; a refused text is reported.
bool flag_from_environment(Switch id);

/// Reads every set presence, flag and number switch once, so that a refused text is
/// said at start-up, not only when (or if) its reader first runs.
void report_refused_switches();

/// An integer or decimal switch as it is set now; a refused text is reported.
NumberReading number_from_environment(Switch id);

/// A presence or flag switch as it is set now.
template <Switch id>
bool on() {
    static_assert(describe_switch(id).kind == Kind::presence || describe_switch(id).kind == Kind::flag,
                  "not an on/off switch");
    return flag_from_environment(id);
}

/// A path switch's text as it is set now; null when unset. Text and list switches
/// are read through read_text, with the parser that decides what they refuse.
template <Switch id>
const char* text() {
    static_assert(describe_switch(id).kind == Kind::path, "not a path switch: read it with read_text");
    return raw_text(id);
}

/// A text or list switch as it is set now, through its reader's `parse`, which takes
/// the (non-null) text and gives a TextReading; none when unset. A text not taken
/// whole is reported.
template <Switch id, typename Parse>
auto read_text(Parse&& parse) -> std::optional<decltype(parse("").value)> {
    static_assert(describe_switch(id).kind == Kind::text || describe_switch(id).kind == Kind::list,
                  "not a text or list switch");
    const char* text = raw_text(id);
    if (text == nullptr) {
        return std::nullopt;
    }
    auto reading = parse(text);
    // MENDED: text and list readers took what they could and dropped the rest without a word.
    if (!reading.whole) {
        report_refused(id, text);
    }
    return std::move(reading.value);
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
