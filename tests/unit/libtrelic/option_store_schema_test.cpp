// The option store's schema: typed adders and their defaults, lookups and their errors,
// refused records, and the choice-list helpers of enum options.
#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>

#include "option_store_support.h"
#include "trelic/config/config.h"

namespace option_store_schema_test {
namespace {

using namespace trelic::config;

using option_store_test::resolution_choices;

// Checks how an option store builds its records and answers questions about them. Adders append a
// record, note its position under its id and start its value at the default; lookups then go by
// position or by id. Asking for the value of an unknown id gives an empty value, whereas asking
// for its record or registering something on it throws. The later tests cover refused and repeated
// records, the identities of pages and mods, and the search helpers for enum choices.
TEST(OptionStoreSchema, TypedAddersBuildRecordsAndDefaults) {
    for (bool confirming : {false, true}) {
        SCOPED_TRACE(confirming ? "confirming page" : "page without confirmation");
        Config config("Graphics", "graphics", confirming);
        // The order of these five calls fixes the positions 0 to 4 that the checks below use.
        config.add_enum_option("res_option", "Resolution", "How sharp", resolution_choices, 1);
        config.add_number_option("scale", "Scale", "", -2.0, 8.0, 0.5, 1, false, 1.5);
        config.add_percent_option("volume", "Volume", "", 50.0);
        config.add_string_option("name", "Name", "", "driver");
        config.add_bool_option("vsync", "V-sync", "", true, true);

        ASSERT_EQ(config.get_schema().options.size(), 5u);
        const ConfigOption& res = config.get_option(0);
        EXPECT_EQ(res.id, "res_option");
        EXPECT_EQ(res.name, "Resolution");
        EXPECT_EQ(res.description, "How sharp");
        EXPECT_EQ(res.type, ConfigOptionType::Enum);
        // std::get throws if the record holds another kind of data, so this line checks the kind
        // as well as the count.
        EXPECT_EQ(std::get<EnumOptionData>(res.data).options.size(), 3u);
        EXPECT_EQ(std::get<EnumOptionData>(res.data).options[1].name, "Original 2x");

        // A percent option is a number option with preset limits: 0 to 100 in steps of 1, without
        // decimals. The caller gives no more than the default.
        const auto& percent = std::get<NumberOptionData>(config.get_option_by_id("volume").data);
        EXPECT_EQ(percent.min, 0.0);
        EXPECT_EQ(percent.max, 100.0);
        EXPECT_EQ(percent.step, 1.0);
        EXPECT_EQ(percent.precision, 0);
        EXPECT_TRUE(percent.percent);
        EXPECT_EQ(percent.default_value, 50.0);
        EXPECT_EQ(config.get_option_by_id("volume").type, ConfigOptionType::Number);

        // The trailing true in the "vsync" call sets the hidden flag; "name" at position 3 left it
        // out and stays visible.
        EXPECT_TRUE(config.get_option(4).hidden);
        EXPECT_FALSE(config.get_option(3).hidden);
        // The map leads from an id to a position in the options list: "name" was added fourth, so
        // it holds 3.
        EXPECT_EQ(config.get_schema().option_indices.at("name"), 3u);

        const std::vector<std::pair<std::string, OptionValue>> defaults = {
            {"res_option", uint32_t{1}}, {"scale", 1.5}, {"volume", 50.0},
            {"name", std::string("driver")}, {"vsync", true},
        };
        for (const auto& [id, value] : defaults) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(config.has_option(id));
            EXPECT_EQ(config.get_option_value(id), value);
            // The temporary value starts equal to the current one, which is why no change is
            // pending below, on a confirming page too.
            EXPECT_EQ(config.get_temp_option_value(id), value);
        }
        EXPECT_FALSE(config.has_pending_changes());
    }
}

TEST(OptionStoreSchema, UnknownIdsAndIndices) {
    Config config("General", "general", false);
    config.add_bool_option("a", "A", "", true);
    config.add_bool_option("b", "B", "", false);
    config.add_bool_option("c", "C", "", false);

    EXPECT_FALSE(config.has_option("nope"));
    // Value lookups are lenient: an unknown id gives the empty value and no exception, unlike the
    // record lookups below.
    EXPECT_EQ(config.get_option_value("nope"), OptionValue{});
    EXPECT_EQ(config.get_temp_option_value("nope"), OptionValue{});

    try {
        // Three options take the positions 0 to 2, so 3 is the first one past the end.
        config.get_option(3);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Option index out of range: 3");
    }
    try {
        config.get_option_by_id("nope");
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Option ID not found: nope");
    }

    // Setters ignore an id that names no option, and never create one.
    std::vector<option_store_test::CallbackCall> calls;
    // Recording on all three options would reveal an ignored set that reached another option's
    // callback.
    option_store_test::record_callbacks(config, {"a", "b", "c"}, calls);
    config.set_option_value("nope", true);
    config.set_option_value_and_notify("nope", true);
    config.apply_option_value("nope");
    EXPECT_FALSE(config.has_option("nope"));
    EXPECT_EQ(config.get_schema().options.size(), 3u);
    EXPECT_TRUE(calls.empty());
    // Neither adding the options nor the ignored sets leave an entry in the update list.
    EXPECT_TRUE(config.get_updates().empty());

    // Registration by an unknown id is a programming error, reported like get_option_by_id.
    EXPECT_THROW(config.set_option_change_callback("nope", {}), std::out_of_range);
    EXPECT_THROW(config.set_option_note("nope", "x"), std::out_of_range);
    EXPECT_THROW(config.add_option_hidden_dependency("nope", "a", {true}), std::out_of_range);
    // The explicit size_t selects the option by position; 7 is past the three options.
    EXPECT_THROW(config.set_option_disabled(size_t{7}, true), std::out_of_range);
    // The failed registrations must not leave an entry for the id behind, as a map's operator[]
    // would.
    EXPECT_FALSE(config.has_option("nope"));
}

TEST(OptionStoreSchema, RecordWhoseDataDoesNotMatchItsTypeIsRefusedWhole) {
    Config config("General", "general", true);
    // The type says Bool but the data is a number option's, so reading the data as the type
    // demands fails.
    ConfigOption wrong{"x", "X", "", false, ConfigOptionType::Bool, NumberOptionData{0, 1, 1, 0, false, 0}};
    EXPECT_THROW(config.add_option(wrong), std::bad_variant_access);

    ConfigOption unknown_type{"y", "Y", "", false, static_cast<ConfigOptionType>(9), BoolOptionData{true}};
    EXPECT_THROW(config.add_option(unknown_type), std::bad_variant_access);

    // The list and the id lookup are both checked, since a record entered in one of them before
    // the exception would leave the two in disagreement.
    EXPECT_TRUE(config.get_schema().options.empty());
    EXPECT_FALSE(config.has_option("x"));
    EXPECT_FALSE(config.has_option("y"));
}

TEST(OptionStoreSchema, ARepeatedIdNamesTheNewRecord) {
    Config config("General", "general", false);
    config.add_bool_option("a", "Old", "", true);
    // The second record has another type, so the value under "a" has to change from a bool to a
    // string.
    config.add_string_option("a", "New", "", "text");

    // The old record is not removed: position 0 still shows it, while the id now leads to the new
    // one.
    ASSERT_EQ(config.get_schema().options.size(), 2u);
    EXPECT_EQ(config.get_option(0).name, "Old");
    EXPECT_EQ(config.get_option_by_id("a").name, "New");
    EXPECT_EQ(config.get_option_value("a"), OptionValue(std::string("text")));
}

TEST(OptionStoreSchema, PageAndModIdentities) {
    Config page("Graphics", "graphics", true);
    EXPECT_EQ(page.get_name(), "Graphics");
    EXPECT_EQ(page.get_id(), "graphics");
    // The file name is the id with ".json" added; the display name plays no part in it.
    EXPECT_EQ(page.get_file_name(), "graphics.json");
    EXPECT_TRUE(page.requires_confirmation());
    EXPECT_FALSE(page.is_mod_config());
    EXPECT_FALSE(page.is_loaded());

    // A store made without arguments is a mod's. Its id stays empty until set_mod_id, and the file
    // name follows that id.
    Config mod;
    EXPECT_EQ(mod.get_name(), "Mod Config");
    EXPECT_EQ(mod.get_id(), "");
    EXPECT_FALSE(mod.requires_confirmation());
    EXPECT_TRUE(mod.is_mod_config());
    mod.set_mod_id("fast_cars");
    mod.set_mod_version("1.0.0");
    EXPECT_EQ(mod.get_id(), "fast_cars");
    EXPECT_EQ(mod.get_file_name(), "fast_cars.json");
    EXPECT_EQ(mod.get_mod_version(), "1.0.0");

    // Stores live in registries and mod entries, which move them.
    mod.add_bool_option("turbo", "Turbo", "", true);
    // The moved store keeps its values and its id, from which the file name comes. The source is
    // not used again after this line.
    Config moved = std::move(mod);
    EXPECT_EQ(moved.get_option_value("turbo"), OptionValue(true));
    EXPECT_EQ(moved.get_file_name(), "fast_cars.json");
}

TEST(OptionStoreChoices, FindByKeyIgnoresAsciiCase) {
    // Two choices have an empty key on purpose: a search for "" returns the first of them, value
    // 5.
    const std::vector<EnumOption> choices = {{0, "Off", "Off"}, {2, "MSAA2X", "2x"}, {4, "MSAA4X", "4x"},
                                             {5, "", "(none)"}, {6, "", "(second none)"}};
    EXPECT_EQ(find_enum_option(choices, "msaa4x")->value, 4u);
    EXPECT_EQ(find_enum_option(choices, "MsAa2x")->value, 2u);
    // Neither a beginning of a key nor a key with something added matches. A miss is the end
    // iterator, so a caller has to compare with end() before using the result.
    EXPECT_EQ(find_enum_option(choices, "MSAA4"), choices.end());
    EXPECT_EQ(find_enum_option(choices, "MSAA4XX"), choices.end());
    EXPECT_EQ(find_enum_option(choices, "")->value, 5u);
    EXPECT_EQ(find_enum_option_by_value(choices, 2)->key, "MSAA2X");
    EXPECT_EQ(find_enum_option_by_value(choices, 3), choices.end());
    const std::vector<EnumOption> none;
    EXPECT_EQ(find_enum_option(none, ""), none.end());
}

TEST(OptionStoreChoices, NewChoiceNeedsAFreeKeyAndAFreeValue) {
    const std::vector<EnumOption> one = {{0, "A", "A"}};
    struct Case {
        // A pointer lets the rows share the two lists, which therefore have to outlive the table.
        const std::vector<EnumOption>* choices;
        const char* key;
        uint32_t value;
        bool is_new;
    };
    const std::vector<EnumOption> empty;
    // Key and value both have to be free. Beside the choice "A" with value 0, "a" with 7 fails on
    // the key because case is ignored, "b" with 0 fails on the value, and "b" with 1 passes.
    const Case cases[] = {
        {&empty, "A", 0, true},  {&one, "a", 7, false}, {&one, "b", 0, false},
        {&one, "b", 1, true},    {&one, "A", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        EXPECT_EQ(is_new_enum_option(*c.choices, c.key, c.value), c.is_new);
    }
}

} // namespace
} // namespace option_store_schema_test
