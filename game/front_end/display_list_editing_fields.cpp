// Commands field by field: a colour command's second word as four floats of 0..1, a
// set-combine command as its sixteen selectors in the RDP's bit layout, and the name of
// a combiner input's selector from the module's tables.
#include <array>
#include <utility>

#include "game/engine/render_core/console_float.h"
#include "game/front_end/display_list_editing.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace display_list_editing_fields_cpp {

using namespace game::front_end::display_list_editing;
namespace kit = game::kit;

/// A colour channel's full value.
constexpr float channel_scale = 255.0f;
constexpr uint32_t channel_mask = 0xFF;

/// Where a selector lies in the set-combine command.
struct Field {
    uint32_t selector; // its index in CombineSelectors
    uint32_t word;     // command::first or command::second
    uint32_t shift;
    uint32_t width;
};

constexpr uint32_t w0 = command::first;
constexpr uint32_t w1 = command::second;
constexpr std::array<Field, selector::count> combine_fields = {{
    {0, w0, 20, 4},  // a0
    {2, w0, 15, 5},  // c0
    {4, w0, 12, 3},  // Aa0
    {6, w0, 9, 3},   // Ac0
    {8, w0, 5, 4},   // a1
    {10, w0, 0, 5},  // c1
    {1, w1, 28, 4},  // b0
    {9, w1, 24, 4},  // b1
    {12, w1, 21, 3}, // Aa1
    {14, w1, 18, 3}, // Ac1
    {3, w1, 15, 3},  // d0
    {5, w1, 12, 3},  // Ab0
    {7, w1, 9, 3},   // Ad0
    {11, w1, 6, 3},  // d1
    {13, w1, 3, 3},  // Ab1
    {15, w1, 0, 3},  // Ad1
}};

constexpr uint32_t mask_of(const Field& field) {
    return (1u << field.width) - 1;
}

/// The values that all mean zero to the combiner fold onto the first of them: a and b
/// above 8, c above 16.
constexpr int32_t colour_ab_zero = 8;
constexpr int32_t colour_c_zero = 16;

uint32_t selector_word(uint32_t selectors, uint32_t index) {
    return selectors + 4 * index;
}

TRELIC_FUNC void dled_encodeColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t at = args.word(0);
    const uint32_t rgba = args.word(1);
    if (at == 0) {
        return;
    }
    uint32_t channels[4];
    for (uint32_t k = 0; k < 4; ++k) {
        channels[k] =
            static_cast<uint32_t>(game::engine::truncate_to_word(kit::guest_f32(rdram, rgba + 4 * k) * channel_scale));
    }
    kit::guest_word(rdram, at + command::first) = args.word(2) << command::opcode_shift;
    // Red needs no mask: its top bits leave the word.
    kit::guest_word(rdram, at + command::second) = channels[0] << 24 | (channels[1] & channel_mask) << 16 |
                                                   (channels[2] & channel_mask) << 8 | (channels[3] & channel_mask);
}

TRELIC_FUNC void dled_decodeColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t at = args.word(0);
    const uint32_t rgba = args.word(1);
    if (at == 0) {
        return;
    }
    const uint32_t second = kit::guest_word(rdram, at + command::second);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t channel = second >> (24 - 8 * k) & channel_mask;
        kit::guest_put_f32(rdram, rgba + 4 * k, static_cast<float>(channel) / channel_scale);
    }
}

TRELIC_FUNC void dled_encodeCombine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t selectors = args.word(0);
    const uint32_t at = args.word(1);
    if (at == 0) {
        return;
    }
    uint32_t words[2] = {opcode::set_combine << command::opcode_shift, 0};
    for (const Field& field : combine_fields) {
        const uint32_t value = kit::guest_word(rdram, selector_word(selectors, field.selector));
        words[field.word / 4] |= (value & mask_of(field)) << field.shift;
    }
    kit::guest_word(rdram, at + command::first) = words[0];
    kit::guest_word(rdram, at + command::second) = words[1];
}

TRELIC_FUNC void dled_decodeCombine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t selectors = args.word(0);
    const uint32_t at = args.word(1);
    if (at != 0) {
        for (const Field& field : combine_fields) {
            const uint32_t word = kit::guest_word(rdram, at + field.word);
            kit::guest_word(rdram, selector_word(selectors, field.selector)) = word >> field.shift & mask_of(field);
        }
    }
    for (const uint32_t cycle : {0u, selector::per_cycle}) {
        const std::pair<uint32_t, int32_t> folds[] = {{selector::colour_a, colour_ab_zero},
                                                      {selector::colour_b, colour_ab_zero},
                                                      {selector::colour_c, colour_c_zero}};
        for (const auto& [index, zero] : folds) {
            const uint32_t word = selector_word(selectors, cycle + index);
            if (kit::guest_s32(rdram, word) > zero) {
                kit::guest_word(rdram, word) = static_cast<uint32_t>(zero);
            }
        }
    }
}

TRELIC_FUNC void dled_combinerInputName(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The cycle (argument 0) names nothing: both cycles take the same inputs.
    const kit::Arguments args(rdram, ctx);
    const bool alpha = args.word(1) != 0;
    const uint32_t input = args.word(2);
    const int32_t value = args.signed_word(3);
    const auto offset = static_cast<uint32_t>(value) * 4;
    uint32_t index_cell = 0;
    if (value > colour_ab_zero) {
        index_cell = state::colour_high_base + offset;
    } else if (alpha) {
        index_cell = state::alpha_inputs + state::alpha_row_bytes * input + offset;
    } else {
        index_cell = state::colour_inputs + state::colour_row_bytes * input + offset;
    }
    // Callers pass selectors as the decoding gives them, which stay inside the tables.
    const kit::GuestRecord s = module.cells(rdram);
    const auto name = static_cast<uint32_t>(s.s32(index_cell));
    kit::return_unsigned(ctx, s.u32(state::input_names + 4 * name));
}

} // namespace display_list_editing_fields_cpp
