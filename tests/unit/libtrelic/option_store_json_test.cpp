// The JSON forms of option values: what each type writes, how leniently each reads
// (falling back to the option's default), per-option conversion hooks, and the page and
// mod documents.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "option_store_support.h"
#include "trelic/config/config.h"
#include "trelic/game_registry.h"

namespace option_store_json_test {
namespace {

using namespace trelic::config;
using nlohmann::json;

using option_store_test::resolution_choices;

// Checks the conversion between option values and JSON in both directions. Write rows add one
// option "x" to a new store, set and apply a value and compare the compact document; read rows
// pass parsed JSON to value_from_json on one shared store and compare the value returned. Readers
// and writers registered on an option take the place of the usual conversion. The last test covers
// the header a mod's document has around the same values. The range of 1e12 either way used here
// contains 3e9, so saturation in those rows comes from the 32-bit limit and not from the option's
// bounds.
void add_number(Config& c, int32_t precision) {
    c.add_number_option("x", "X", "", -1e12, 1e12, 1.0, precision, false, 0.0);
}

struct WriteCase {
    const char* name;
    // Has to register its option under the id "x", since the test sets and applies the value by
    // that id.
    std::function<void(Config&)> add;
    std::optional<OptionValue> value; // nothing: the default stays
    const char* expected;             // the compact document
};

// An enum is stored by key, so value 1 gives "Original2x", while 9 matches no choice and the
// option is left out of the document. With precision 0 a number is written as a 32-bit integer:
// 2.7 gives 2, 3e9 gives 2147483647 and NaN gives 0. A plain cast of the last two would be
// undefined in C++, so these rows pin a defined result.
const WriteCase write_cases[] = {
    {"enum as its choice's key", [](Config& c) { c.add_enum_option("x", "X", "", resolution_choices, 0); },
     uint32_t{1}, R"({"x":"Original2x"})"},
    {"enum default", [](Config& c) { c.add_enum_option("x", "X", "", resolution_choices, 2); }, std::nullopt,
     R"({"x":"Auto"})"},
    {"enum value no choice holds is left out",
     [](Config& c) { c.add_enum_option("x", "X", "", resolution_choices, 0); }, uint32_t{9}, R"({})"},
    {"enum value held twice writes the first key",
     [](Config& c) { c.add_enum_option("x", "X", "", {{1, "First", ""}, {1, "Second", ""}}, 1); }, std::nullopt,
     R"({"x":"First"})"},
    {"number with precision", [](Config& c) { add_number(c, 1); }, 2.5, R"({"x":2.5})"},
    {"whole number in a number with precision", [](Config& c) { add_number(c, 2); }, 3.0, R"({"x":3.0})"},
    {"precision 0 truncates toward zero", [](Config& c) { add_number(c, 0); }, 2.7, R"({"x":2})"},
    {"precision 0, negative", [](Config& c) { add_number(c, 0); }, -2.7, R"({"x":-2})"},
    {"precision 0 beyond 32 bits saturates", [](Config& c) { add_number(c, 0); }, 3e9, R"({"x":2147483647})"},
    {"precision 0 below 32 bits saturates", [](Config& c) { add_number(c, 0); }, -3e9, R"({"x":-2147483648})"},
    {"precision 0 of NaN is 0", [](Config& c) { add_number(c, 0); }, std::numeric_limits<double>::quiet_NaN(),
     R"({"x":0})"},
    {"string", [](Config& c) { c.add_string_option("x", "X", "", ""); }, std::string("h\xc3\xa9llo \"q\""),
     "{\"x\":\"h\xc3\xa9llo \\\"q\\\"\"}"},
    {"bool", [](Config& c) { c.add_bool_option("x", "X", "", true); }, false, R"({"x":false})"},
    {"registered writer",
     [](Config& c) {
         c.add_enum_option("x", "X", "", {{1, "1x", ""}, {4, "4x", ""}}, 1);
         // The writer replaces the choice's key: value 4 is written as the number 4, not as "4x".
         c.set_option_json_writer("x", [](const OptionValue& v) { return json(std::get<uint32_t>(v)); });
     },
     uint32_t{4}, R"({"x":4})"},
};

TEST(OptionStoreJson, WrittenForms) {
    for (const WriteCase& c : write_cases) {
        SCOPED_TRACE(c.name);
        // Both kinds of store have to give the same document once a value has been set and
        // applied.
        for (bool confirming : {false, true}) {
            Config config("Page", "page", confirming);
            c.add(config);
            // Without a value nothing is set, so the row shows how the option's default is
            // written.
            if (c.value) {
                config.set_option_value("x", *c.value);
                config.apply_option_value("x");
            }
            EXPECT_EQ(config.values_to_json().dump(), c.expected);
            // For a page the full document equals the bare values; a mod's has a header, as the
            // last test shows.
            EXPECT_EQ(config.to_json().dump(), c.expected);
        }
    }
}

TEST(OptionStoreJson, AValueOfAnotherAlternativeCannotBeWritten) {
    Config config("Page", "page", false);
    config.add_number_option("n", "N", "", 0, 10, 1, 0, false, 1);
    // A number option holds a double. Setting a uint32_t is accepted without an error here, and
    // the mismatch comes out when the document is built.
    config.set_option_value("n", uint32_t{3});
    EXPECT_THROW(config.values_to_json(), std::bad_variant_access);
}

// One store holding an option of each kind read below.
Config make_reading_store() {
    Config config("Page", "page", false);
    // The default is 2 and not the first choice, so a fallback cannot be mistaken for a zero or
    // for "Off".
    config.add_enum_option("e", "E", "", {{0, "Off", ""}, {2, "MSAA2X", ""}, {4, "MSAA4X", ""}}, 2);
    // The default 2.7 lies off the 0.5 step and differs from both bounds, so a fallback stands
    // apart from a value clamped to 0 or 10.
    config.add_number_option("n", "N", "", 0.0, 10.0, 0.5, 1, false, 2.7);
    config.add_string_option("s", "S", "", "dflt");
    // The default is true, which separates two outcomes: JSON 1, 0 and null fall back to true,
    // whereas a string that is not a word for true, such as "1", reads as false.
    config.add_bool_option("b", "B", "", true);
    // The graphics page's downsampling reader: integers give their low 32 bits, floats
    // truncate, booleans give 0 or 1, anything else fails.
    config.add_enum_option("d", "D", "", {{1, "1x", ""}, {2, "2x", ""}, {4, "4x", ""}}, 1);
    config.set_option_json_reader("d", [](const json& j) -> OptionValue {
        // Holds for signed and unsigned integers alike. 4294967298 is 2^32 + 2, so its low 32 bits
        // give 2.
        if (j.is_number_integer()) {
            return static_cast<uint32_t>(j.get<uint64_t>());
        }
        if (j.is_number_float()) {
            return static_cast<uint32_t>(j.get<double>());
        }
        if (j.is_boolean()) {
            return j.get<bool>() ? uint32_t{1} : uint32_t{0};
        }
        // The exception does not reach the caller of value_from_json: the row that feeds "2" as a
        // string expects the default, 1.
        throw std::runtime_error("not a number");
    });
    // A reader that reports failure by giving no value.
    config.add_enum_option("r", "R", "", {{0, "Zero", ""}, {7, "Seven", ""}}, 0);
    config.set_option_json_reader("r", [](const json& j) -> OptionValue {
        // The empty OptionValue counts as a failure too, so a string read for "r" gives its
        // default, 0.
        return j.is_number() ? OptionValue(uint32_t{7}) : OptionValue();
    });
    return config;
}

struct ReadCase {
    const char* option;
    const char* json_text;
    OptionValue expected;
};

// Numbers are clamped to the range, so 12.0 gives 10 and -3 gives 0, but they are not rounded to
// step or precision: 2.55 stays 2.55. What a registered reader returns is not matched against the
// choices, so "d" keeps 3 although no choice holds it.
const ReadCase read_cases[] = {
    {"e", R"("msaa4x")", uint32_t{4}},
    {"e", R"("MSAA2X")", uint32_t{2}},
    {"e", R"("Off")", uint32_t{0}},
    {"e", R"("nope")", uint32_t{2}},
    {"e", R"("")", uint32_t{2}},
    {"e", "4", uint32_t{2}},
    {"e", "null", uint32_t{2}},
    {"n", "12.0", 10.0},
    {"n", "-3", 0.0},
    {"n", "5", 5.0},
    {"n", "18446744073709551615", 10.0},
    {"n", "2.55", 2.55},
    {"n", "0", 0.0},
    {"n", R"("5")", 2.7},
    {"n", "true", 2.7},
    {"n", "null", 2.7},
    {"n", "[1]", 2.7},
    {"s", R"("x")", std::string("x")},
    {"s", R"("")", std::string("")},
    {"s", "5", std::string("dflt")},
    {"s", "null", std::string("dflt")},
    {"b", "true", true},
    {"b", "false", false},
    {"b", R"("YES")", true},
    {"b", R"("On")", true},
    {"b", R"("tRuE")", true},
    {"b", R"("no")", false},
    {"b", R"("1")", false},
    {"b", R"("")", false},
    {"b", "1", true},
    {"b", "0", true},
    {"b", "null", true},
    {"d", "3", uint32_t{3}},
    {"d", "4294967298", uint32_t{2}},
    {"d", "2.9", uint32_t{2}},
    {"d", "false", uint32_t{0}},
    {"d", R"("2")", uint32_t{1}},
    {"d", "null", uint32_t{1}},
    {"r", "5", uint32_t{7}},
    {"r", R"("x")", uint32_t{0}},
};

TEST(OptionStoreJson, ReadForms) {
    const Config config = make_reading_store();
    for (const ReadCase& c : read_cases) {
        SCOPED_TRACE(std::string(c.option) + " from " + c.json_text);
        // The result is returned and not stored in the const store, so the order of the rows does
        // not matter.
        EXPECT_EQ(config.value_from_json(json::parse(c.json_text), config.get_option_by_id(c.option)), c.expected);
    }
}

TEST(OptionStoreJson, ReadingOddValuesAndRecords) {
    const Config config = make_reading_store();
    const ConfigOption& number = config.get_option_by_id("n");
    // JSON text has no form for infinity or NaN, so these values are built directly. They give the
    // default 2.7, where clamping would have turned infinity into 10.
    EXPECT_EQ(config.value_from_json(json(std::numeric_limits<double>::infinity()), number), OptionValue(2.7));
    EXPECT_EQ(config.value_from_json(json(-std::numeric_limits<double>::infinity()), number), OptionValue(2.7));
    EXPECT_EQ(config.value_from_json(json(std::nan("")), number), OptionValue(2.7));

    // A record built by hand with the type number 9. The result is the empty value, not the true
    // that its data holds as default.
    ConfigOption unknown{"u", "U", "", false, static_cast<ConfigOptionType>(9), BoolOptionData{true}};
    EXPECT_EQ(config.value_from_json(json(true), unknown), OptionValue{});
}

TEST(OptionStoreJson, ParseBoolWord) {
    for (const char* word : {"true", "TRUE", "on", "oN", "yes", "Yes"}) {
        EXPECT_TRUE(parse_bool_word(word)) << word;
    }
    // The whole word has to match: nothing is trimmed, so "yes " and " true" fail, and neither a
    // beginning such as "t" nor a longer word such as "truee" counts.
    for (const char* word : {"", "1", "y", "t", "false", "off", "no", "yes ", " true", "truee"}) {
        EXPECT_FALSE(parse_bool_word(word)) << word;
    }
}

TEST(OptionStoreJson, ModDocumentHasAHeaderAroundTheValues) {
    // The version is set for the whole program, not for one store, and has to be in place before
    // to_json puts it into the header.
    trelic::set_project_version({0, 4, 2, "-alpha"});
    Config mod;
    mod.set_mod_id("m");
    mod.set_mod_version("1.0.0");
    mod.add_bool_option("turbo", "Turbo", "", true);
    // A percent option has precision 0, so 75.5 is stored as 75.
    mod.add_percent_option("grip", "Grip", "", 75.5);

    // Keys are sorted at both levels, so "grip" comes before "turbo" although it was added second.
    EXPECT_EQ(mod.to_json().dump(4), R"({
    "mod_id": "m",
    "mod_version": "1.0.0",
    "storage": {
        "grip": 75,
        "turbo": true
    },
    "trelic_version": "0.4.2-alpha"
})");
    EXPECT_EQ(mod.values_to_json().dump(), R"({"grip":75,"turbo":true})");
}

} // namespace
} // namespace option_store_json_test
