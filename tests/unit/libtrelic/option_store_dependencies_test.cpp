// Options disabled or hidden by other options' values, the explicit states, notes,
// descriptions, disabled choices and the redraw requests queued for the settings page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "option_store_support.h"
#include "trelic/config/config.h"

namespace option_store_dependencies_test {
namespace {

using namespace trelic::config;
using Kind = OptionUpdateKind;

// Indices follow the order of the add calls in make_graphics_like. An option inserted there shifts
// the later ones, and the expected update lists name options by these numbers.
constexpr size_t res_index = 0;
constexpr size_t ds_index = 1;
constexpr size_t rr_index = 2;
constexpr size_t rr_manual_index = 3;
constexpr size_t locked_index = 4;

// A page shaped like the graphics page: downsampling disabled while the resolution is
// choice 2, the manual rate hidden while the rate option is 0 or 1, and a record that is
// hidden whatever its dependency says.
Config make_graphics_like(bool confirming) {
    Config config("Graphics", "graphics", confirming);
    config.add_enum_option("res_option", "Resolution", "",
                           {{0, "Original", "Original"}, {1, "Original2x", "Original 2x"}, {2, "Auto", "Auto"}}, 0);
    config.add_number_option("ds_option", "Downsampling", "", 1.0, 4.0, 1.0, 0, false, 1.0);
    config.add_enum_option("rr_option", "Refresh rate", "",
                           {{0, "Original", "Original"}, {1, "Display", "Display"}, {2, "Manual", "Manual"}}, 0);
    config.add_number_option("rr_manual_value", "Rate", "", 20.0, 360.0, 1.0, 0, false, 60.0);
    config.add_bool_option("locked", "Locked", "", false, true);
    // Triggers are typed uint32_t because a comparison includes the stored alternative: an enum
    // set to 2.0 does not match uint32_t{2}, as one of the cases below checks.
    config.add_option_disabled_dependency("ds_option", "res_option", {uint32_t{2}});
    config.add_option_hidden_dependency("rr_manual_value", "rr_option", {uint32_t{0}, uint32_t{1}});
    config.add_option_hidden_dependency("locked", "rr_option", {uint32_t{2}});
    return config;
}

// One row of the table test: steps run on a newly built page, then the two states and the whole
// update queue are compared.
struct DependencyCase {
    const char* name;
    bool confirming;
    std::function<void(Config&)> steps;
    bool ds_disabled;
    bool rr_manual_hidden;
    // One entry per touched option, ordered by its first update, with the kinds in the order they
    // were queued. An empty list means that nothing may be queued.
    std::vector<OptionUpdate> updates;
};

const DependencyCase dependency_cases[] = {
    {"declaring evaluates nothing", false, [](Config&) {}, false, false, {}},
    {"evaluating all applies the current values", false, [](Config& c) { c.update_all_option_dependencies(); },
     false, true, {{rr_manual_index, {Kind::Hidden}}}},
    {"a trigger value disables, another value enables again", false,
     [](Config& c) {
         // Choice 2 disables ds_option and choice 1, not a trigger, enables it. Both directions
         // queue the same kind, so whoever reads the queue has to ask is_option_disabled for the
         // new state.
         c.set_option_value("res_option", uint32_t{2});
         c.set_option_value("res_option", uint32_t{1});
     },
     false, false, {{ds_index, {Kind::Disabled, Kind::Disabled}}}},
    {"a trigger value disables", false, [](Config& c) { c.set_option_value("res_option", uint32_t{2}); }, true,
     false, {{ds_index, {Kind::Disabled}}}},
    {"a value of another alternative never triggers", false,
     [](Config& c) { c.set_option_value("res_option", 2.0); }, false, false, {}},
    {"dependencies follow the pending values", true, [](Config& c) { c.set_option_value("res_option", uint32_t{2}); },
     true, false, {{ds_index, {Kind::Disabled}}}},
    {"reverting re-evaluates after queueing a value update for every option", true,
     [](Config& c) {
         // The pending 2 disables ds_option first, which is why its entry leads the list. The
         // revert then queues Value for all five options and evaluates again with both enums at 0:
         // ds_option is enabled and rr_manual_value becomes hidden.
         c.set_option_value("res_option", uint32_t{2});
         c.revert_pending_values();
     },
     false, true,
     {{ds_index, {Kind::Disabled, Kind::Value, Kind::Disabled}},
      {res_index, {Kind::Value}},
      {rr_index, {Kind::Value}},
      {rr_manual_index, {Kind::Value, Kind::Hidden}},
      {locked_index, {Kind::Value}}}},
    {"hidden by each of two trigger values", false,
     [](Config& c) {
         // Declaring evaluated nothing, so rr_manual_value starts out shown although the rate
         // option is 0. Choice 1 hides it, 2 shows it and 0 hides it, which makes three changes.
         // Without the step through 2 the last value would find it hidden already.
         c.set_option_value("rr_option", uint32_t{1});
         c.set_option_value("rr_option", uint32_t{2});
         c.set_option_value("rr_option", uint32_t{0});
     },
     false, true, {{rr_manual_index, {Kind::Hidden, Kind::Hidden, Kind::Hidden}}}},
    {"explicit state and dependency share one set", false,
     [](Config& c) {
         // There is no separate memory of who disabled the option. The return to choice 0
         // therefore enables it, even though the first disabling was explicit.
         c.set_option_disabled("ds_option", true);
         c.set_option_value("res_option", uint32_t{2}); // already disabled: no update
         c.set_option_value("res_option", uint32_t{0});
     },
     false, false, {{ds_index, {Kind::Disabled, Kind::Disabled}}}},
    {"explicit setters queue only real changes", false,
     [](Config& c) {
         // Only the second call changes anything: the option is not hidden yet, then gets hidden
         // by index, is hidden again by name without effect, and ds_option was not disabled in the
         // first place.
         c.set_option_hidden("rr_manual_value", false);
         c.set_option_hidden(rr_manual_index, true);
         c.set_option_hidden("rr_manual_value", true);
         c.set_option_disabled(ds_index, false);
     },
     false, true, {{rr_manual_index, {Kind::Hidden}}}},
};

TEST(OptionStoreDependencies, Cases) {
    for (const DependencyCase& c : dependency_cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own page, so neither states nor queued updates carry over from the row
        // before.
        Config config = make_graphics_like(c.confirming);
        c.steps(config);
        EXPECT_EQ(config.is_option_disabled(ds_index), c.ds_disabled);
        EXPECT_EQ(config.is_option_hidden(rr_manual_index), c.rr_manual_hidden);
        // Full equality covers the order and the repeats, and also fails on an update the row does
        // not list.
        EXPECT_EQ(config.get_updates(), c.updates);
    }
}

TEST(OptionStoreDependencies, AHiddenRecordStaysHidden) {
    Config config = make_graphics_like(false);
    // Hidden from its declaration on, before any dependency has been evaluated.
    EXPECT_TRUE(config.is_option_hidden(locked_index));

    config.set_option_value("rr_option", uint32_t{2}); // the dependency would hide it anyway
    config.set_option_value("rr_option", uint32_t{1}); // and now would show it
    config.set_option_hidden("locked", false);
    config.set_option_hidden(locked_index, true);
    EXPECT_TRUE(config.is_option_hidden(locked_index));
    // The queue is not empty here, since rate choice 1 has hidden rr_manual_value. None of its
    // entries may ask for a redraw of the locked record.
    for (const OptionUpdate& update : config.get_updates()) {
        EXPECT_NE(update.option_index, locked_index);
    }
}

TEST(OptionStoreDependencies, ASecondDeclarationKeepsBothControllersWithTheLatestTriggers) {
    OptionDependencies table;
    // The arguments are the dependent option, its controller and the trigger values.
    table.add_dependency(3, 0, {uint32_t{2}});
    // Option 3 now answers to controllers 0 and 1, but has a single trigger list: {true} replaces
    // {2} for both.
    table.add_dependency(3, 1, {true});
    // With no triggers no value can match, so option 4 is reported with false whatever controller
    // 0 holds.
    table.add_dependency(4, 0, {});

    auto states = table.evaluate_dependents(0, OptionValue(true));
    // Sorted because the order in which dependents are returned is not part of what is checked.
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, (std::vector<std::pair<size_t, bool>>{{3, true}, {4, false}}));
    // The value 2 came from the replaced list, so it no longer sets option 3.
    states = table.evaluate_dependents(0, OptionValue(uint32_t{2}));
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, (std::vector<std::pair<size_t, bool>>{{3, false}, {4, false}}));
    EXPECT_EQ(table.evaluate_dependents(1, OptionValue(true)), (std::vector<std::pair<size_t, bool>>{{3, true}}));
    // Option 9 controls nothing, which gives an empty result and not an error.
    EXPECT_TRUE(table.evaluate_dependents(9, OptionValue(true)).empty());
}

TEST(OptionStoreDependencies, NotesDescriptionsAndDisabledChoicesQueueEveryTime) {
    Config config = make_graphics_like(false);
    config.update_all_option_dependencies(); // hides rr_manual_value
    // Drops the Hidden entry of the setup, so the list below starts with the first note.
    config.clear_updates();

    config.set_option_note("ds_option", "Needs a fixed resolution");
    config.set_enum_option_value_disabled("res_option", 2, true);
    config.set_option_note("ds_option", "Needs a fixed resolution");
    config.set_option_description("res_option", "New help");
    config.set_enum_option_value_disabled("res_option", 1, true);
    config.set_enum_option_value_disabled("res_option", 2, false);
    config.set_enum_option_value_disabled("res_option", 2, false);
    // The dependents are evaluated before the option's own Value is queued, so rr_manual_value
    // precedes rr_option in the expected list. Plain set_option_value queues no Value entry, as
    // the table above shows.
    config.set_option_value_and_notify("rr_option", uint32_t{2}); // shows rr_manual_value

    EXPECT_EQ(config.get_option_note(ds_index), "Needs a fixed resolution");
    EXPECT_EQ(config.get_option_note(res_index), "");
    EXPECT_EQ(config.get_option(res_index).description, "New help");
    EXPECT_TRUE(config.is_enum_option_value_disabled(res_index, 1));
    EXPECT_FALSE(config.is_enum_option_value_disabled(res_index, 2));
    // Disabled choices are kept per option: choice 1 is disabled for the resolution, yet the same
    // number stays enabled for the refresh rate.
    EXPECT_FALSE(config.is_enum_option_value_disabled(rr_index, 1));
    EXPECT_FALSE(config.is_option_hidden(rr_manual_index));
    EXPECT_EQ(config.get_option_value("rr_option"), OptionValue(uint32_t{2}));

    // One entry per option, in the order of its first update; repeats kept.
    const std::vector<OptionUpdate> expected = {
        {ds_index, {Kind::Note, Kind::Note}},
        {res_index,
         {Kind::EnumValueDisabled, Kind::Description, Kind::EnumValueDisabled, Kind::EnumValueDisabled,
          Kind::EnumValueDisabled}},
        {rr_manual_index, {Kind::Hidden}},
        {rr_index, {Kind::Value}},
    };
    // For the resolution the calls are disable 2, description, disable 1, enable 2, enable 2. The
    // last one changes nothing and is queued all the same, unlike the hidden and disabled states,
    // which queue real changes only.
    EXPECT_EQ(config.get_updates(), expected);

    config.clear_updates();
    EXPECT_TRUE(config.get_updates().empty());
}

} // namespace
} // namespace option_store_dependencies_test
