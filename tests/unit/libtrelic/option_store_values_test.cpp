// Applied and pending values, applying, reverting and the change callbacks they run.
#include <gtest/gtest.h>

#include <functional>

#include "option_store_support.h"
#include "trelic/config/config.h"

namespace option_store_values_test {
namespace {

using namespace trelic::config;
using option_store_test::CallbackCall;

// Drives a small settings page through short scripts of sets, applies and reverts, then checks
// what it holds and which callbacks ran. The table test builds a fresh page per row, runs the
// row's steps and compares applied values, pending values, the pending flag and the full callback
// list. On a confirming page a set reports Temporary and an apply reports Permanent; on a page
// without confirmation the set itself reports Permanent. The remaining tests cover callbacks that
// are replaced, replace themselves or set another option.
constexpr OptionChangeContext Temporary = OptionChangeContext::Temporary;
constexpr OptionChangeContext Permanent = OptionChangeContext::Permanent;

// Schema order a, n, e.
Config make_store(bool confirming, std::vector<CallbackCall>& calls) {
    // The recorded callbacks write to `calls` after this function has returned, so the caller's
    // vector must outlive the returned page.
    Config config("Page", "page", confirming);
    config.add_bool_option("a", "A", "", true);
    // The final 2.0 is the starting value: it appears as the old value in the first recorded
    // change of n, as in {"n", 5.0, 2.0, Permanent}.
    config.add_number_option("n", "N", "", 0.0, 10.0, 0.5, 1, false, 2.0);
    config.add_enum_option("e", "E", "", {{0, "Zero", "0"}, {1, "One", "1"}, {2, "Two", "2"}}, 0);
    option_store_test::record_callbacks(config, {"a", "n", "e"}, calls);
    return config;
}

struct ValueCase {
    const char* name;
    bool confirming;
    std::function<void(Config&)> steps;
    // Compared with get_option_value. Only the options listed in a row are checked, so a row names
    // just those its steps could affect.
    std::vector<std::pair<const char*, OptionValue>> applied;
    std::vector<std::pair<const char*, OptionValue>> pending; // checked on confirming pages
    bool has_pending;
    // The complete expected sequence. Each entry holds the id, the new value, the old value and
    // the context, in that order.
    std::vector<CallbackCall> calls;
};

const ValueCase value_cases[] = {
    {"set without confirmation applies at once", false, [](Config& c) { c.set_option_value("n", 5.0); },
     {{"n", 5.0}, {"a", true}}, {}, false, {{"n", 5.0, 2.0, Permanent}}},
    {"setting the same value again calls nothing", false,
     [](Config& c) {
         // a starts as true, so even the first set in this row is no change and records nothing.
         c.set_option_value("a", true);
         c.set_option_value("n", 5.0);
         c.set_option_value("n", 5.0);
     },
     {{"n", 5.0}}, {}, false, {{"n", 5.0, 2.0, Permanent}}},
    {"set on a confirming page stays pending", true, [](Config& c) { c.set_option_value("e", uint32_t{2}); },
     {{"e", uint32_t{0}}}, {{"e", uint32_t{2}}}, true, {{"e", uint32_t{2}, uint32_t{0}, Temporary}}},
    {"the same pending value again calls nothing", true,
     [](Config& c) {
         c.set_option_value("e", uint32_t{2});
         // The comparison is with the pending 2, not with the applied 0; comparing with the
         // applied value would record a second call here.
         c.set_option_value("e", uint32_t{2});
     },
     {{"e", uint32_t{0}}}, {{"e", uint32_t{2}}}, true, {{"e", uint32_t{2}, uint32_t{0}, Temporary}}},
    {"back to the applied value ends the pending change", true,
     [](Config& c) {
         c.set_option_value("e", uint32_t{2});
         // Still a change from the pending 2, so a Temporary call runs, yet nothing differs from
         // the applied value afterwards and the flag drops to false.
         c.set_option_value("e", uint32_t{0});
     },
     {{"e", uint32_t{0}}}, {{"e", uint32_t{0}}}, false,
     {{"e", uint32_t{2}, uint32_t{0}, Temporary}, {"e", uint32_t{0}, uint32_t{2}, Temporary}}},
    {"one of two changes undone keeps the other pending", true,
     [](Config& c) {
         c.set_option_value("e", uint32_t{2});
         c.set_option_value("a", false);
         // Only a returns to its applied value. The flag must stay true because e still differs, 2
         // against 0.
         c.set_option_value("a", true);
     },
     {{"a", true}}, {{"a", true}, {"e", uint32_t{2}}}, true,
     {{"e", uint32_t{2}, uint32_t{0}, Temporary}, {"a", false, true, Temporary}, {"a", true, false, Temporary}}},
    {"applying one option", true,
     [](Config& c) {
         c.set_option_value("e", uint32_t{2});
         // The Permanent call gives the old value as 0, the applied value being replaced, although
         // the page already showed 2 as pending.
         c.apply_option_value("e");
     },
     {{"e", uint32_t{2}}}, {{"e", uint32_t{2}}}, false,
     {{"e", uint32_t{2}, uint32_t{0}, Temporary}, {"e", uint32_t{2}, uint32_t{0}, Permanent}}},
    {"applying one option leaves the others pending", true,
     [](Config& c) {
         c.set_option_value("e", uint32_t{2});
         c.set_option_value("n", 3.5);
         // n keeps 3.5 pending over an applied 2.0, so the page as a whole still has pending
         // changes.
         c.apply_option_value("e");
     },
     {{"e", uint32_t{2}}, {"n", 2.0}}, {{"n", 3.5}}, true,
     {{"e", uint32_t{2}, uint32_t{0}, Temporary},
      {"n", 3.5, 2.0, Temporary},
      {"e", uint32_t{2}, uint32_t{0}, Permanent}}},
    {"applying an unchanged option calls nothing", true, [](Config& c) { c.apply_option_value("a"); },
     {{"a", true}}, {{"a", true}}, false, {}},
    {"applying without confirmation changes nothing", false,
     [](Config& c) {
         c.set_option_value("n", 4.0);
         // The set above already applied 4.0 and reported it as Permanent, so this step must add
         // no second call.
         c.apply_option_value("n");
     },
     {{"n", 4.0}}, {}, false, {{"n", 4.0, 2.0, Permanent}}},
    {"reverting restores the applied values in schema order", true,
     [](Config& c) {
         c.set_option_value("e", uint32_t{2});
         c.set_option_value("n", 7.5);
         // The steps changed e before n, but the calls come back as n, then e, following the
         // schema. Each one reports the dropped pending value as the old one, 7.5 to 2.0 for n,
         // and the untouched a gets no call.
         c.revert_pending_values();
     },
     {{"e", uint32_t{0}}, {"n", 2.0}}, {{"e", uint32_t{0}}, {"n", 2.0}, {"a", true}}, false,
     {{"e", uint32_t{2}, uint32_t{0}, Temporary},
      {"n", 7.5, 2.0, Temporary},
      {"n", 2.0, 7.5, Temporary},
      {"e", uint32_t{0}, uint32_t{2}, Temporary}}},
    {"reverting without confirmation does nothing", false,
     [](Config& c) {
         c.set_option_value("n", 5.0);
         c.revert_pending_values();
     },
     {{"n", 5.0}}, {}, false, {{"n", 5.0, 2.0, Permanent}}},
    {"a value of another alternative is stored as given", false,
     [](Config& c) { c.set_option_value("n", uint32_t{5}); }, {{"n", uint32_t{5}}}, {}, false,
     {{"n", uint32_t{5}, 2.0, Permanent}}},
};

TEST(OptionStoreValues, Cases) {
    for (const ValueCase& c : value_cases) {
        SCOPED_TRACE(c.name);
        // Declared before the page so that it is destroyed after it, since the page's callbacks
        // refer to it.
        std::vector<CallbackCall> calls;
        Config config = make_store(c.confirming, calls);
        c.steps(config);
        for (const auto& [id, value] : c.applied) {
            EXPECT_EQ(config.get_option_value(id), value) << "applied " << id;
        }
        for (const auto& [id, value] : c.pending) {
            EXPECT_EQ(config.get_temp_option_value(id), value) << "pending " << id;
        }
        EXPECT_EQ(config.has_pending_changes(), c.has_pending);
        // Compares the whole list, so a missing, extra or reordered call fails the row. It comes
        // after the getters, which must not cause calls either.
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(OptionStoreValues, ALaterCallbackReplacesTheEarlierOne) {
    Config config("Page", "page", false);
    config.add_bool_option("a", "A", "", false);
    int first = 0;
    int second = 0;
    config.set_option_change_callback("a", [&](OptionValue, OptionValue, OptionChangeContext) { ++first; });
    config.set_option_change_callback("a", [&](OptionValue, OptionValue, OptionChangeContext) { ++second; });
    config.set_option_value("a", true);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(OptionStoreValues, ACallbackMayReplaceItselfWhileItRuns) {
    Config config("Page", "page", false);
    config.add_bool_option("a", "A", "", false);
    std::vector<std::string> seen;
    config.set_option_change_callback("a", [&](OptionValue, OptionValue, OptionChangeContext) {
        // The size is read before the push, so the first run records "value 0".
        seen.push_back("first, value " + std::to_string(seen.size()));
        // Replaces the callback that is running at this moment. The new one takes effect from the
        // next change on and must not run for the current one.
        config.set_option_change_callback("a",
                                          [&](OptionValue, OptionValue, OptionChangeContext) { seen.push_back("second"); });
    });
    config.set_option_value("a", true);
    // A second real change, true to false, is needed to reach the replacement; setting true again
    // would call nothing.
    config.set_option_value("a", false);
    EXPECT_EQ(seen, (std::vector<std::string>{"first, value 0", "second"}));
}

TEST(OptionStoreValues, CallbacksMayChangeOtherOptions) {
    // A page that keeps two options in step from inside a callback.
    Config config("Page", "page", true);
    config.add_bool_option("a", "A", "", false);
    config.add_bool_option("b", "B", "", false);
    config.set_option_change_callback("a", [&](OptionValue value, OptionValue, OptionChangeContext) {
        // Runs inside the set of a. b has no callback of its own, so the nesting ends there.
        config.set_option_value("b", value);
    });
    config.set_option_value("a", true);
    EXPECT_EQ(config.get_temp_option_value("b"), OptionValue(true));
    EXPECT_TRUE(config.has_pending_changes());
    // Restoring a runs its callback with false, which sets b in the middle of the revert. Both
    // options must still end at their applied values.
    config.revert_pending_values();
    EXPECT_EQ(config.get_temp_option_value("a"), OptionValue(false));
    EXPECT_EQ(config.get_temp_option_value("b"), OptionValue(false));
}

} // namespace
} // namespace option_store_values_test
