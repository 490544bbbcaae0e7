// Rows the builders make in the program's GUI toolkit, run as a menu runs them: the
// titles the toolkit keeps, the row in its group with its numeric field attached, a
// value callback seeing the value record once the edited value is in the variable, and
// a button's routine run with the item record when the row is pressed. The toolkit's
// slots whose routines are not written yet hold small stand-ins that do what a caller
// relies on (keep the flags, bind the range and variable, keep the callback).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "utility_world.h"

namespace front_end_test {
namespace utility_tuning_callbacks_test {
namespace {

namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
using game::kit::Arguments;
using game::kit::GuestRecord;
constexpr uint32_t ugui_tag = four_cc("ugui");

void keep_value_callback(uint8_t* rdram, trelic_context* ctx) {
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u32(ugui::slider::on_change, args.word(1));
}

void keep_value_flags(uint8_t* rdram, trelic_context* ctx) {
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u16(ugui::slider::flags, static_cast<uint16_t>(args.word(1)));
}

void bind_value(uint8_t* rdram, trelic_context* ctx) {
    const Arguments args(rdram, ctx);
    const GuestRecord record(rdram, args.word(0));
    const uint32_t variable = args.word(4);
    const bool whole = (record.s16(ugui::slider::flags) & ugui::slider_flag::integer) != 0;
    float value = std::bit_cast<float>(args.word(3));
    if (variable != 0) {
        const uint32_t word = game::kit::guest_word(rdram, variable);
        value = whole ? static_cast<float>(static_cast<int32_t>(word)) : std::bit_cast<float>(word);
    }
    record.set_u32(ugui::slider::min_value, args.word(1));
    record.set_u32(ugui::slider::max_value, args.word(2));
    record.set_u32(ugui::slider::bound_variable, variable);
    record.set_f32(ugui::slider::value, value);
    record.set_f32(ugui::slider::shown_value, value);
}

struct StandIn {
    uint32_t slot;
    trelic_func_t* function;
};
const StandIn stand_ins[] = {{ugui_slot::set_slider_callback, keep_value_callback},
                             {ugui_slot::set_slider_value, bind_value},
                             {ugui_slot::set_slider_flags, keep_value_flags}};

/// What a row's callback saw: its argument and the bound variable's word then.
struct Seen {
    uint32_t argument;
    uint32_t variable_word;
};
std::vector<Seen>& seen() {
    static std::vector<Seen> calls;
    return calls;
}
uint32_t& watched_variable() {
    static uint32_t address = 0;
    return address;
}
void row_callback(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t variable = watched_variable();
    seen().push_back({Arguments(rdram, ctx).word(0), variable == 0 ? 0 : game::kit::guest_word(rdram, variable)});
}

/// Free places in the toolkit's code after its last routine: the stand-ins, then the callback.
uint32_t free_place(size_t k) {
    uint32_t last = 0;
    for (const game::kit::Routine& r : ugui::module.routines()) {
        last = std::max(last, r.position);
    }
    const uint32_t place = ((last + 0x40u) & ~0xFu) + 8u * static_cast<uint32_t>(k);
    EXPECT_LT(place, ugui::code_bytes);
    return place;
}
constexpr size_t callback_place = std::size(stand_ins);

/// The program's toolkit with the stand-ins and the callback at free places of its code.
const std::vector<game::kit::Routine>& toolkit_routines() {
    static const std::vector<game::kit::Routine> routines = [] {
        std::vector<game::kit::Routine> all(ugui::module.routines().begin(), ugui::module.routines().end());
        for (size_t k = 0; k < std::size(stand_ins); ++k) {
            all.push_back({free_place(k), stand_ins[k].function});
        }
        all.push_back({free_place(callback_place), row_callback});
        return all;
    }();
    return routines;
}
const game::kit::GuestModule toolkit_with_stand_ins(ugui_tag, toolkit_routines(), ugui::code_bytes,
                                                    ugui::module.exports());

class TuningCallbacks : public UtilityWorld {
protected:
    TuningCallbacks()
        : UtilityWorld(
              {four_cc("STAT"), four_cc("DGEO"), four_cc("FONT"), four_cc("STRG"), four_cc("CONT"), four_cc("grph")}) {
        replacements_ = {&toolkit_with_stand_ins};
    }

    void SetUp() override {
        seen().clear();
        watched_variable() = 0;
        UtilityWorld::SetUp();
        spy_behaviours()[{four_cc("GMGR"), ugui::gmgr_slot::get_frame_time}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, 0.5f);
        };
        toolkit_ = acquire(ugui_tag);
        ASSERT_NE(toolkit_, 0u);
        ram.write_u32(misc::neighbours::gui_toolkit, toolkit_);
        // The toolkit's entry registers its own list; the stand-ins go into the slots it leaves empty.
        for (size_t k = 0; k < std::size(stand_ins); ++k) {
            const uint32_t word = toolkit_ + 4 * stand_ins[k].slot;
            if (ram.read_u32(word) == 0) {
                ram.write_u32(word, image_of(ugui_tag, toolkit_) + free_place(k));
            }
        }
        const uint32_t menu = gui(ugui_slot::alloc_menu).v0;
        group_ = gui(ugui_slot::get_menu, {menu}).v0;
        title_ = alloc(32);
        ram.write_string(title_, "gear ratio, rear");
    }
    void TearDown() override {
        UtilityWorld::TearDown();
        seen().clear();
        watched_variable() = 0;
    }

    game::kit::CallResult gui(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(toolkit_, slot, words);
    }
    uint32_t callback() const { return image_of(ugui_tag, toolkit_) + free_place(callback_place); }
    std::string bytes_at(uint32_t address, uint32_t count) {
        std::string s;
        for (uint32_t i = 0; i < count; ++i) {
            s.push_back(static_cast<char>(ram.read_u8(address + i)));
        }
        return s;
    }

    uint32_t toolkit_ = 0;
    uint32_t group_ = 0;
    uint32_t title_ = 0;
};

TEST_F(TuningCallbacks, AValueRowStandsInItsGroupAndItsCallbackSeesTheStoredValue) {
    const uint32_t variable = alloc(8);
    ram.write_u32(variable, bits(2.0f));
    const uint32_t value_out = alloc(8);
    const uint32_t row = misc_call(misc_slot::add_value_item, {group_, title_, ugui::slider_flag::continuous,
                                                               bits(0.0f), bits(10.0f), variable, value_out})
                             .v0;
    const uint32_t value = ram.read_u32(value_out);

    EXPECT_EQ(bytes_at(row + ugui::button::label, ugui::button::label_bytes), "GEAR RATIO, ");
    EXPECT_EQ(ram.read_string(value + ugui::slider::name), "GEAR RATIO, REAR");
    EXPECT_EQ(ram.read_u32(group_ + ugui::menu::buttons), row);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(group_ + ugui::menu::button_count)), 1);
    EXPECT_EQ(ram.read_u32(row + ugui::button::slider), value);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(value + ugui::slider::flags)), ugui::slider_flag::continuous);
    EXPECT_EQ(float_at(value + ugui::slider::value), 2.0f);
    EXPECT_EQ(ram.read_u32(value + ugui::slider::bound_variable), variable);

    // The caller opens the field and gives its callback; a frame at full stick moves
    // the value by 0.5 s x 1 x 0.5 x half the range of 10.
    gui(ugui_slot::set_slider_state, {value, static_cast<uint32_t>(ugui::editor_state::open)});
    gui(ugui_slot::set_slider_callback, {value, callback()});
    watched_variable() = variable;
    gui(ugui_slot::update_slider, {value, 0, bits(1.0f)});
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].argument, value);
    EXPECT_EQ(seen()[0].variable_word, bits(3.25f));
}

TEST_F(TuningCallbacks, AButtonRowRunsItsRoutineWithTheItemWhenPressed) {
    const uint32_t row = misc_call(misc_slot::add_button_item, {group_, title_, callback()}).v0;
    EXPECT_EQ(ram.read_u32(group_ + ugui::menu::buttons), row);
    EXPECT_EQ(ram.read_u32(row + ugui::button::on_select), callback());
    const int16_t x = static_cast<int16_t>(ram.read_u16(row + ugui::button::x0));
    const int16_t y = static_cast<int16_t>(ram.read_u16(row + ugui::button::y0));

    // Hovering runs nothing; the press runs the routine once, with the row's item.
    gui(ugui_slot::update_button, {row, 0, static_cast<uint32_t>(x + 1), static_cast<uint32_t>(y + 1), 0, 0});
    EXPECT_TRUE(seen().empty());
    gui(ugui_slot::update_button, {row, 0, static_cast<uint32_t>(x + 1), static_cast<uint32_t>(y + 1), 1, 0});
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].argument, row);
}

} // namespace
} // namespace utility_tuning_callbacks_test
} // namespace front_end_test
