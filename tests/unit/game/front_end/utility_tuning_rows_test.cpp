// The tuning-menu builders against a toolkit of spies (ugui's own file, a spy in each of
// its export slots): every call each builder makes, in order, with its words; the
// numeric field's starting value by the record's flags; a choice field's range from its
// table and its variable read once; the returned and written-out records; the toolkit
// found through its main-data word after it moved.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "module_spies.h"
#include "utility_world.h"

namespace front_end_test {
namespace utility_tuning_rows_test {
namespace {

namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
// The same tag serves to acquire the toolkit, to install its answers and to pick its calls out of
// the spy log.
constexpr uint32_t ugui_tag = four_cc("ugui");

/// ugui with a spy in every slot, at the stubs' places inside its own image.
using SpyToolkit = test::spies::StubModule<ugui_tag, ugui_slot::count, test::spies::spy_first_stub, ugui::code_bytes,
                                           test::spies::Spying>;

/// The pool indices the spy toolkit hands out carry junk in their upper half, which the
/// builders drop before they ask for the record.
constexpr uint32_t index_junk = 0x5A5A0000u;

// One toolkit call, recorded or expected. An expected entry may list fewer words than the recorded
// one holds; only the listed words are compared.
struct Words {
    uint32_t slot;
    std::vector<uint32_t> words;
};

// Runs the real builders against the spy toolkit. The fixture owns small pools of four records per
// kind and hands them out by index, so a test can predict every address a builder should pass or
// return.
class TuningRows : public UtilityWorld {
protected:
    // Set in the constructor so that the spy module is already named when the base SetUp runs.
    TuningRows() { replacements_ = {&SpyToolkit::module}; }

    void SetUp() override {
        UtilityWorld::SetUp();
        // Four records per kind is a hard limit: answer() fails the test for an index of 4 or
        // more. A test that builds more rows has to reset the counters.
        items_ = alloc(ugui::button_pool.bytes * 4);
        values_ = alloc(ugui::slider_pool.bytes * 4);
        choices_ = alloc(ugui::curve_editor_pool.bytes * 4);
        // Zeroed so that the flags a builder reads back can only come from its own
        // set_slider_flags call.
        ram.fill(values_, ugui::slider_pool.bytes * 4, 0);
        // The lambda captures this fixture, so it may only be called while the fixture is alive.
        test::spies::neighbour_behaviours()[ugui_tag] = [this](uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
            answer(rdram, ctx, slot);
        };
        publish_toolkit();
        group_ = alloc(ugui::menu_pool.bytes);
        title_ = text("gear ratio");
    }

    // Kept apart from SetUp because a test repeats it after a reload. Both steps are needed:
    // acquiring yields the new table address, and writing the word is what lets the builders reach
    // it.
    void publish_toolkit() {
        toolkit_ = acquire(ugui_tag);
        ASSERT_NE(toolkit_, 0u);
        ram.write_u32(misc::neighbours::gui_toolkit, toolkit_);
    }

    /// The toolkit's answers the builders need: pool indices, records by index, and the
    /// value record's flags kept where the builder reads them back.
    void answer(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
        const game::kit::Arguments args(rdram, ctx);
        // The index is checked whole. If a builder passed 0x5A5A0001 on without dropping the upper
        // half, it would fail the test against 4 instead of quietly landing on record 1.
        const auto record = [&](uint32_t base, uint32_t bytes) {
            const auto index = static_cast<int32_t>(args.word(0));
            EXPECT_GE(index, 0);
            EXPECT_LT(index, 4);
            game::kit::return_unsigned(ctx, base + bytes * static_cast<uint32_t>(index));
        };
        switch (slot) {
        // The counter is advanced after use, so the first two answers are 0x5A5A0000 and
        // 0x5A5A0001, meaning records 0 and 1.
        case ugui_slot::alloc_button: game::kit::return_unsigned(ctx, index_junk | next_item_++); break;
        case ugui_slot::alloc_slider: game::kit::return_unsigned(ctx, index_junk | next_value_++); break;
        case ugui_slot::alloc_curve_editor: game::kit::return_unsigned(ctx, index_junk | next_choice_++); break;
        case ugui_slot::get_button: record(items_, ugui::button_pool.bytes); break;
        case ugui_slot::get_slider: record(values_, ugui::slider_pool.bytes); break;
        case ugui_slot::get_curve_editor: record(choices_, ugui::curve_editor_pool.bytes); break;
        // This setter has a real effect because the builder decides from the stored half-word how
        // to read the variable. Without it every row would be treated as having no flags.
        case ugui_slot::set_slider_flags:
            game::kit::guest_put_u16(rdram, args.word(0) + ugui::slider::flags, static_cast<uint16_t>(args.word(1)));
            break;
        default: break;
        }
    }

    // The extra 8 bytes leave room behind the characters for a terminator.
    uint32_t text(const std::string& value) {
        const uint32_t address = alloc(static_cast<uint32_t>(value.size()) + 8);
        ram.write_string(address, value);
        return address;
    }
    uint32_t word_cell(uint32_t value) {
        const uint32_t cell = alloc(8);
        ram.write_u32(cell, value);
        return cell;
    }

    /// The toolkit's calls so far: each slot with the words it was given.
    std::vector<Words> toolkit_calls(size_t words_kept) {
        // words_kept must cover the longest expected word list, since expect_calls indexes the
        // kept words without a bounds check, and must not exceed what a spy call records.
        std::vector<Words> calls;
        for (const SpyCall& call : calls_to(ugui_tag)) {
            calls.push_back({call.slot, {call.words.begin(), call.words.begin() + static_cast<long>(words_kept)}});
        }
        return calls;
    }
    static void expect_calls(const std::vector<Words>& seen, const std::vector<Words>& expected) {
        // A differing count ends the comparison here, which keeps the loop from indexing past the
        // end of seen. It returns from this helper only; the calling test goes on.
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(seen[k].slot, expected[k].slot);
            // Walks the expected words, so an entry written with {} checks just the slot and its
            // place in the order.
            for (size_t w = 0; w < expected[k].words.size(); ++w) {
                EXPECT_EQ(seen[k].words[w], expected[k].words[w]) << "word " << w;
            }
        }
    }

    // These three repeat the address arithmetic of answer(), so an expected address and a
    // handed-out one agree for the same index.
    uint32_t item(uint32_t index) const { return items_ + ugui::button_pool.bytes * index; }
    uint32_t value(uint32_t index) const { return values_ + ugui::slider_pool.bytes * index; }
    uint32_t choice(uint32_t index) const { return choices_ + ugui::curve_editor_pool.bytes * index; }

    uint32_t toolkit_ = 0;
    uint32_t items_ = 0;
    uint32_t values_ = 0;
    uint32_t choices_ = 0;
    uint32_t group_ = 0;
    uint32_t title_ = 0;
    // The counters run separately per kind: a button row uses up an item but no value or choice
    // record.
    uint32_t next_item_ = 0;
    uint32_t next_value_ = 0;
    uint32_t next_choice_ = 0;
};

TEST_F(TuningRows, AValueRowIsBuiltInTheToolkitsOrderAndAnswersItsItem) {
    const uint32_t variable = word_cell(7);
    // Starts with a recognisable junk word, so the check below proves that the builder wrote the
    // record's address.
    const uint32_t value_out = word_cell(0xDEADBEEFu);
    const uint32_t min = bits(-2.5f);
    const uint32_t max = bits(40.0f);
    const uint32_t row = misc_call(misc_slot::add_value_item, {group_, title_, 0x12, min, max, variable, value_out}).v0;

    EXPECT_EQ(row, item(0));
    EXPECT_EQ(ram.read_u32(value_out), value(0));
    // The order matters as well as the words: the flags go in before the value is bound, because
    // they decide how the variable is read. Here 0x12 has the integer bit, so the stored word 7 is
    // passed on as 7.0f.
    expect_calls(toolkit_calls(5), {
                                       {ugui_slot::alloc_button, {}},
                                       {ugui_slot::get_button, {0}},
                                       {ugui_slot::set_button_label, {item(0), title_}},
                                       {ugui_slot::add_button, {group_, item(0)}},
                                       {ugui_slot::alloc_slider, {}},
                                       {ugui_slot::get_slider, {0}},
                                       {ugui_slot::set_slider_flags, {value(0), 0x12}},
                                       {ugui_slot::set_slider_value, {value(0), min, max, bits(7.0f), variable}},
                                       {ugui_slot::set_slider_name, {value(0), title_}},
                                       {ugui_slot::attach_slider, {item(0), value(0)}},
                                   });
    // The variable is the toolkit's to write; the builder only read it.
    EXPECT_EQ(ram.read_u32(variable), 7u);
}

TEST_F(TuningRows, AValueFieldStartsFromItsVariableAsTheFlagsItKeptSay) {
    struct Case {
        const char* name;
        uint32_t flags; // as the caller passes them
        bool has_variable;
        uint32_t variable;   // the word it holds
        uint32_t kept_flags; // as the toolkit is given them
        uint32_t initial;
    };
    // The flags are cut to 16 bits and then sign-extended: 0x00008002 becomes 0xFFFF8002, its bit
    // 0x2 is still set, and the word for -3 turns into -3.0f. For 0x00020010 the cut leaves
    // 0x0010, so the bits of 1.5f pass through unconverted.
    const Case cases[] = {
        {"whole number 7", 0x0012, true, 7, 0x0012, bits(7.0f)},
        {"float 0.25, not converted", 0x0011, true, bits(0.25f), 0x0011, bits(0.25f)},
        {"flags narrowed to their low half", 0x00010002, true, 7, 0x0002, bits(7.0f)},
        {"a float row takes a whole number's bits as they are", 0x0011, true, 7, 0x0011, 7u},
        {"the high flag bit spreads, the integer bit still counts", 0x00008002, true, static_cast<uint32_t>(-3),
         0xFFFF8002u, bits(-3.0f)},
        {"the integer bit above the low half is dropped", 0x00020010, true, bits(1.5f), 0x0010, bits(1.5f)},
        {"no variable starts at 0.0", 0x0012, false, 0, 0x0012, bits(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must see only its own calls, or the size checks of 1 would fail from the
        // second case on.
        test::spies::spy_calls().clear();
        const uint32_t variable = c.has_variable ? word_cell(c.variable) : 0;
        // There are more cases than pool records, so every case starts again at record 0.
        next_item_ = next_value_ = 0;
        misc_call(misc_slot::add_value_item, {group_, title_, c.flags, bits(0.0f), bits(9.0f), variable, 0});
        const std::vector<SpyCall> flags = calls_to(ugui_tag, ugui_slot::set_slider_flags);
        const std::vector<SpyCall> bind = calls_to(ugui_tag, ugui_slot::set_slider_value);
        ASSERT_EQ(flags.size(), 1u);
        ASSERT_EQ(bind.size(), 1u);
        EXPECT_EQ(flags[0].word(1), c.kept_flags);
        EXPECT_EQ(bind[0].word(3), c.initial);
        // The variable's address is passed on in every case, including 0 when the row has none.
        EXPECT_EQ(bind[0].word(4), variable);
    }
}

TEST_F(TuningRows, AChoiceRowRangesOverItsTableAndReadsItsVariableFirst) {
    const uint32_t first_text = text("off");
    const uint32_t second_text = text("on");
    struct Case {
        const char* name;
        std::vector<int32_t> values;
        bool has_variable;
        // The expected range is the first and last table value, in table order, so lowest may be
        // greater than highest, as with 5 and 1.
        int32_t lowest;
        int32_t highest;
    };
    const Case cases[] = {
        {"three entries", {10, 20, 30}, true, 10, 30},
        {"one entry is both ends", {42}, true, 42, 42},
        {"ends are the first and last entries, not the extremes", {5, -8, 99, 1}, false, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::spies::spy_calls().clear();
        next_item_ = next_choice_ = 0;
        // The table is a count word followed by 8-byte entries, each a value and a second word;
        // three entries take 4 + 24 = 28 bytes.
        const uint32_t table = alloc(4 + 8 * static_cast<uint32_t>(c.values.size()));
        ram.write_u32(table, static_cast<uint32_t>(c.values.size()));
        for (size_t k = 0; k < c.values.size(); ++k) {
            ram.write_u32(table + 4 + 8 * static_cast<uint32_t>(k), static_cast<uint32_t>(c.values[k]));
            // The second words get distinctive values, so a range taken from the wrong half of an
            // entry would not match.
            ram.write_u32(table + 8 + 8 * static_cast<uint32_t>(k), 0xC0FFEE00u + static_cast<uint32_t>(k));
        }
        const uint32_t variable = c.has_variable ? word_cell(20) : 0;
        if (variable != 0) {
            // Whatever changes the variable once the row is being built does not count.
            spy_behaviours()[{ugui_tag, ugui_slot::alloc_button}] = [this, variable](uint8_t*, trelic_context* ctx) {
                ram.write_u32(variable, 77);
                // The replacement still has to answer with an index, because the builder asks for
                // that record next.
                game::kit::return_unsigned(ctx, index_junk | next_item_++);
            };
        }
        const uint32_t choice_out = word_cell(0);
        // The builder takes the two texts in the opposite order from the toolkit: second_text is
        // passed first here, yet set_curve_editor_names is expected to get first_text first.
        const uint32_t row = misc_call(misc_slot::add_choice_item,
                                       {group_, title_, second_text, first_text, table, variable, choice_out})
                                 .v0;
        // Drops the lambda before the next case, which may have no variable and must not run with
        // this one's address.
        spy_behaviours().clear();

        EXPECT_EQ(row, item(0));
        EXPECT_EQ(ram.read_u32(choice_out), choice(0));
        // The starting value must be 20, read before alloc_button changed the variable to 77.
        // Without a variable, both the starting value and the address are 0.
        expect_calls(toolkit_calls(6), {
                                           {ugui_slot::alloc_button, {}},
                                           {ugui_slot::get_button, {0}},
                                           {ugui_slot::set_button_label, {item(0), title_}},
                                           {ugui_slot::add_button, {group_, item(0)}},
                                           {ugui_slot::alloc_curve_editor, {}},
                                           {ugui_slot::get_curve_editor, {0}},
                                           {ugui_slot::attach_curve_editor, {item(0), choice(0)}},
                                           {ugui_slot::set_curve_editor_names, {choice(0), first_text, second_text}},
                                           {ugui_slot::set_curve_editor_options, {choice(0), 1, 0, 0}},
                                           {ugui_slot::set_curve_editor_curve,
                                            {choice(0), table, static_cast<uint32_t>(c.lowest),
                                             static_cast<uint32_t>(c.highest), c.has_variable ? 20u : 0u, variable}},
                                       });
    }
}

TEST_F(TuningRows, AButtonRowGivesItsRoutineAsThePressCallback) {
    // Only passed along as a word: the spy records the callback and does not run it, so no routine
    // has to exist there.
    const uint32_t routine = 0x80123450u;
    const uint32_t row = misc_call(misc_slot::add_button_item, {group_, title_, routine}).v0;
    EXPECT_EQ(row, item(0));
    expect_calls(toolkit_calls(3), {
                                       {ugui_slot::alloc_button, {}},
                                       {ugui_slot::get_button, {0}},
                                       {ugui_slot::set_button_label, {item(0), title_}},
                                       {ugui_slot::add_button, {group_, item(0)}},
                                       {ugui_slot::set_button_callback, {item(0), 3, routine}},
                                   });
}

TEST_F(TuningRows, RowsOfAPageTakeSuccessiveRecordsAndNullOutputsStayUnwritten) {
    // One entry is enough: the count 1, the value 3 and a second word that is left unset.
    const uint32_t table = alloc(12);
    ram.write_u32(table, 1);
    ram.write_u32(table + 4, 3);
    // The last argument is a null output address; the row must still be built and its item
    // returned.
    EXPECT_EQ(misc_call(misc_slot::add_value_item, {group_, title_, 0x11, 0, bits(1.0f), 0, 0}).v0, item(0));
    EXPECT_EQ(misc_call(misc_slot::add_button_item, {group_, title_, 0x80100000u}).v0, item(1));
    EXPECT_EQ(misc_call(misc_slot::add_choice_item, {group_, title_, title_, title_, table, 0, 0}).v0, item(2));
    const uint32_t value_out = word_cell(0);
    EXPECT_EQ(misc_call(misc_slot::add_value_item, {group_, title_, 0x11, 0, bits(1.0f), 0, value_out}).v0, item(3));
    // This is the fourth item but only the second value row, so its value record has index 1.
    EXPECT_EQ(ram.read_u32(value_out), value(1));
    const std::vector<SpyCall> added = calls_to(ugui_tag, ugui_slot::add_button);
    ASSERT_EQ(added.size(), 4u);
    // Every row joins the same group, in the order in which it was built.
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(added[k].word(0), group_);
        EXPECT_EQ(added[k].word(1), item(k));
    }
}

TEST_F(TuningRows, TheToolkitIsFoundThroughItsMainDataWordAfterItMoved) {
    misc_call(misc_slot::add_button_item, {group_, title_, 0x80100000u});
    const uint32_t first = toolkit_;
    // The toolkit is released before the spacer is allocated, so that the spacer can take the
    // freed block and push the next load to another address.
    release(ugui_tag);
    const uint32_t spacer = alloc(ugui::state::bss_end + 4 * ugui_slot::count);
    publish_toolkit();
    // Without a real move the rest would prove nothing, so the test stops here if the address is
    // unchanged.
    ASSERT_NE(toolkit_, first);
    test::spies::spy_calls().clear();
    misc_call(misc_slot::add_button_item, {group_, title_, 0x80100000u});
    // Five is the full call sequence of one button row; the log was cleared just before, so all of
    // them reached the toolkit at its new address.
    EXPECT_EQ(calls_to(ugui_tag).size(), 5u);
    call(qzMemFree, {spacer});
}

} // namespace
} // namespace utility_tuning_rows_test
} // namespace front_end_test
