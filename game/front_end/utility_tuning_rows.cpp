// The tuning-menu builders: each takes an item of the GUI toolkit, titles it, appends it
// to a group and gives it a numeric field, a choice field or a routine run on a press.
// The records are the toolkit's; nothing here keeps state, and no toolkit answer is
// tested (its callers stay within its tables).
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace utility_tuning_rows_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;

kit::CallResult toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                        std::initializer_list<uint32_t> words = {}) {
    return neighbour(rdram, ctx, neighbours::gui_toolkit, slot, words);
}

/// A pool index as the toolkit's getters take it: its low half, sign-extended.
uint32_t narrowed(uint32_t index) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index)));
}

/// A new item of the toolkit, titled and appended to `group`.
uint32_t add_titled_item(uint8_t* rdram, trelic_context* ctx, uint32_t group, uint32_t title) {
    const uint32_t index = toolkit(rdram, ctx, ugui_slot::alloc_button).v0;
    const uint32_t item = toolkit(rdram, ctx, ugui_slot::get_button, {narrowed(index)}).v0;
    toolkit(rdram, ctx, ugui_slot::set_button_label, {item, title});
    toolkit(rdram, ctx, ugui_slot::add_button, {group, item});
    return item;
}

/// The word a numeric field starts from: the variable's, converted when the record's
/// flags say it holds a whole number, else its bits taken as a float as they are.
uint32_t initial_value_bits(uint8_t* rdram, uint32_t value, uint32_t variable) {
    if (variable == 0) {
        return bits(0.0f);
    }
    const uint32_t word = kit::guest_word(rdram, variable);
    const int16_t flags = kit::guest_s16(rdram, value + ugui::slider::flags);
    if ((flags & ugui::slider_flag::integer) != 0) {
        return bits(static_cast<float>(static_cast<int32_t>(word)));
    }
    return word;
}

TRELIC_FUNC void misc_addValueItem(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t group = args.word(0);
    const uint32_t title = args.word(1);
    const uint32_t flags = args.word(2);
    const uint32_t min = args.word(3);
    const uint32_t max = args.word(4);
    const uint32_t variable = args.word(5);
    const uint32_t value_out = args.word(6);

    const uint32_t item = add_titled_item(rdram, ctx, group, title);
    const uint32_t index = toolkit(rdram, ctx, ugui_slot::alloc_slider).v0;
    const uint32_t value = toolkit(rdram, ctx, ugui_slot::get_slider, {narrowed(index)}).v0;
    toolkit(rdram, ctx, ugui_slot::set_slider_flags, {value, narrowed(flags)});
    const uint32_t initial = initial_value_bits(rdram, value, variable);
    toolkit(rdram, ctx, ugui_slot::set_slider_value, {value, min, max, initial, variable});
    toolkit(rdram, ctx, ugui_slot::set_slider_name, {value, title});
    toolkit(rdram, ctx, ugui_slot::attach_slider, {item, value});
    if (value_out != 0) {
        kit::guest_word(rdram, value_out) = value;
    }
    kit::return_unsigned(ctx, item);
}

TRELIC_FUNC void misc_addChoiceItem(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t group = args.word(0);
    const uint32_t title = args.word(1);
    const uint32_t second_text = args.word(2);
    const uint32_t first_text = args.word(3);
    const uint32_t table = args.word(4);
    const uint32_t variable = args.word(5);
    const uint32_t choice_out = args.word(6);
    // Read before anything is built: what the toolkit does to the variable later is its own.
    const uint32_t initial = variable == 0 ? 0 : kit::guest_word(rdram, variable);

    const uint32_t item = add_titled_item(rdram, ctx, group, title);
    const uint32_t index = toolkit(rdram, ctx, ugui_slot::alloc_curve_editor).v0;
    const uint32_t choice = toolkit(rdram, ctx, ugui_slot::get_curve_editor, {narrowed(index)}).v0;
    toolkit(rdram, ctx, ugui_slot::attach_curve_editor, {item, choice});
    toolkit(rdram, ctx, ugui_slot::set_curve_editor_names, {choice, first_text, second_text});
    toolkit(rdram, ctx, ugui_slot::set_curve_editor_options, {choice, choice_option_key, 0, choice_options_end});
    // QUIRK: an empty table's ends are the words after its count and before it, as the game reads them.
    const uint32_t count = kit::guest_word(rdram, table + choice_table::count);
    const uint32_t first = kit::guest_word(rdram, table + choice_table::entries);
    const uint32_t last = kit::guest_word(rdram, table + choice_table::entry_bytes * count - 4);
    toolkit(rdram, ctx, ugui_slot::set_curve_editor_curve, {choice, table, first, last, initial, variable});
    if (choice_out != 0) {
        kit::guest_word(rdram, choice_out) = choice;
    }
    kit::return_unsigned(ctx, item);
}

TRELIC_FUNC void misc_addButtonItem(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t item = add_titled_item(rdram, ctx, args.word(0), args.word(1));
    toolkit(rdram, ctx, ugui_slot::set_button_callback, {item, button_pressed_kind, args.word(2)});
    kit::return_unsigned(ctx, item);
}

} // namespace utility_tuning_rows_cpp
