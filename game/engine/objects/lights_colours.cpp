// Colours become the words the microcode takes when they are set, never when drawing:
// every group's slot and ambient words and the fallback's words, for every response
// in use; directions become the signed bytes of the current light buffer.
#include "game/engine/math/vectors.h"
#include "game/engine/objects/lights_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace lights_colours_cpp {

using namespace game::engine::lights;
namespace kit = game::kit;

namespace {

// Linear RGB where 1.0 stands for a full channel. Values may leave 0 to 1 during the arithmetic,
// because qzLightPackColour clamps at the end.
struct Colour {
    float r;
    float g;
    float b;
};

constexpr float full_channel = 255.0f;
// The largest signed byte, so a unit component fits: 1.0 gives 127 and -1.0 gives -127.
constexpr float full_direction = 127.0f;

// Reads three consecutive big-enough floats, so it serves response fields, module cells and a
// caller's vector alike.
Colour colour_at(const kit::GuestRecord& record, uint32_t offset) {
    return {record.f32(offset), record.f32(offset + 4), record.f32(offset + 8)};
}

void put_colour(const kit::GuestRecord& record, uint32_t offset, const Colour& c) {
    record.set_f32(offset, c.r);
    record.set_f32(offset + 4, c.g);
    record.set_f32(offset + 8, c.b);
}

/// The word of a response's directional response times `c`.
uint32_t light_word_of(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, const Colour& c) {
    // Channel by channel, so a response of 0.5 under a light of 0.5 gives 0.25, which packs as 63
    // (63.75 truncated).
    const Colour k = colour_at(r, response::light_response);
    return pack(rdram, ctx, k.r * c.r, k.g * c.g, k.b * c.b);
}

/// The word of a response's ambient base plus its ambient response times `c`.
uint32_t ambient_word_of(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, const Colour& c) {
    // The base is added whatever the ambient colour is, so black ambient still leaves the base. A
    // base of 0.25 with response 0.5 and ambient 0.5 gives 0.5, packed as 127. The sum can pass
    // 1.0 and relies on the clamp in qzLightPackColour.
    const Colour base = colour_at(r, response::ambient_base);
    const Colour k = colour_at(r, response::ambient_response);
    return pack(rdram, ctx, base.r + k.r * c.r, base.g + k.g * c.g, base.b + k.b * c.b);
}

// Tests the sign before comparing, so a -1 from a failed allocation is rejected instead of
// becoming a huge unsigned index.
bool in_range(int32_t value, uint32_t count) {
    return value >= 0 && value < static_cast<int32_t>(count);
}

/// Normalises the vector at `source` through FVEC and writes its bytes (x 127, truncated) at `bytes`.
void store_direction(uint8_t* rdram, trelic_context* ctx, uint32_t bytes, uint32_t source) {
    // The normalised vector goes to scratch space on the guest stack, because the vector routine
    // takes guest addresses for both its result and its source.
    kit::GuestStackFrame frame(ctx, game::engine::vectors::vec::size3);
    const uint32_t unit = frame.reserve(game::engine::vectors::vec::size3);
    neighbours.call(rdram, ctx, state::vector_module, game::engine::vectors::slot::normalize, {unit, source});
    for (uint32_t i = 0; i < 3; ++i) {
        const float component = kit::guest_f32(rdram, unit + 4 * i);
        // Truncation goes toward zero and the cast keeps the two's-complement byte: 0.5 gives 63,
        // and -0.5 gives -63, stored as 0xC1.
        kit::guest_put_u8(rdram, bytes + i, static_cast<uint8_t>(trelic::truncate_to_word(component * full_direction)));
    }
}

} // namespace

// Packs red, green and blue into the top three bytes and leaves the low byte 0. For example (1.0,
// 0.5, 0.0) becomes 255, 127, 0, that is 0xFF7F0000.
TRELIC_FUNC void qzLightPackColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    uint32_t word = 0;
    for (const uint32_t shift : {24u, 16u, 8u}) {
        // Clamped after conversion, before the shift. Without the clamp a channel of 2.0 would
        // give 510, whose ninth bit would spill into the neighbouring channel.
        int32_t channel = trelic::truncate_to_word(args.single() * full_channel);
        if (channel < 0) {
            channel = 0;
        } else if (channel > 255) {
            channel = 255;
        }
        word |= static_cast<uint32_t>(channel) << shift;
    }
    kit::return_unsigned(ctx, word);
}

// Recomputes one slot's word for each response in use. The colour itself is not stored, only its
// products with the responses. A slot or group outside the configured counts leaves the tables
// unchanged.
TRELIC_FUNC void qzLightSetSlotColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const int32_t slot = args.signed_word();
    const int32_t group = args.signed_word();
    // Braces make the three reads happen left to right, which keeps them in r, g, b order; each
    // read moves the argument list on.
    const Colour c{args.single(), args.single(), args.single()};
    const kit::GuestRecord s = module.cells(rdram);
    if (!in_range(slot, s.u8(state::lights_per_group)) || !in_range(group, s.u8(state::group_count))) {
        return;
    }
    for (uint32_t i = 0; i < s.u8(state::response_count); ++i) {
        const kit::GuestRecord r = response_record(rdram, i);
        // Zero references marks a free record, whose colours mean nothing, so its word is left
        // alone.
        if (r.s32(response::references) != 0) {
            const uint32_t word = light_word_of(rdram, ctx, r, c);
            // The table runs by group, then slot, then response. With 7 lights per group and 10
            // responses, group 2, slot 3, response 5 is word (2 * 7 + 3) * 10 + 5 = 175, at byte
            // 700.
            kit::guest_word(
                rdram, group_light_word(rdram, static_cast<uint32_t>(group), static_cast<uint32_t>(slot), i)) = word;
        }
    }
}

// The ambient counterpart of qzLightSetSlotColour: one word per response in use, at group *
// response count + response. With 10 responses, group 2 owns words 20 to 29.
TRELIC_FUNC void qzLightSetGroupAmbient(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const int32_t group = args.signed_word();
    const Colour c{args.single(), args.single(), args.single()};
    const kit::GuestRecord s = module.cells(rdram);
    if (!in_range(group, s.u8(state::group_count))) {
        return;
    }
    for (uint32_t i = 0; i < s.u8(state::response_count); ++i) {
        const kit::GuestRecord r = response_record(rdram, i);
        if (r.s32(response::references) != 0) {
            const uint32_t word = ambient_word_of(rdram, ctx, r, c);
            kit::guest_word(rdram, group_ambient_word(rdram, static_cast<uint32_t>(group), i)) = word;
        }
    }
}

// Slots are checked against the configured maximum, not the number in use, because qzLightAddSlot
// sets a new slot's direction before counting it.
TRELIC_FUNC void qzLightSetSlotDirection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t slot = args.signed_word(0);
    const int32_t group = args.signed_word(1);
    const uint32_t vector = args.word(2);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t groups = s.u8(state::group_count);
    if (!in_range(slot, s.u8(state::lights_per_group)) || !in_range(group, groups)) {
        return;
    }
    // Only the buffer being written this frame: the other one is the microcode's.
    const uint32_t entry = s.u32(state::current_lights) +
                           (static_cast<uint32_t>(slot) * groups + static_cast<uint32_t>(group)) * light::size;
    // Light structures run by slot, then group, the reverse of the word tables. With 40 groups,
    // slot 3 of group 2 is entry 122, so its direction starts at byte 122 * 16 + 8 = 1960.
    store_direction(rdram, ctx, entry + light::direction, vector);
}

// Takes three guest addresses: direction, light colour, ambient colour. The fallback light is a
// single structure in the module's own cells, outside the buffer pairs, so its direction is
// replaced in place.
TRELIC_FUNC void qzLightSetFallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t direction = args.word(0);
    const uint32_t colour = args.word(1);
    const uint32_t ambient = args.word(2);
    const kit::GuestRecord s = module.cells(rdram);
    store_direction(rdram, ctx, module.address_of(state::fallback_light + light::direction), direction);
    const kit::GuestRecord light_colour(rdram, colour);
    const kit::GuestRecord ambient_colour(rdram, ambient);
    const Colour c = colour_at(light_colour, 0);
    const Colour a = colour_at(ambient_colour, 0);
    // The fallback colours are kept as floats as well as words, unlike group colours, which
    // survive only as words.
    put_colour(s, state::fallback_light_colour, c);
    put_colour(s, state::fallback_ambient_colour, a);
    for (uint32_t i = 0; i < s.u8(state::response_count); ++i) {
        const kit::GuestRecord r = response_record(rdram, i);
        if (r.s32(response::references) != 0) {
            const uint32_t light_word = light_word_of(rdram, ctx, r, c);
            kit::guest_word(rdram, s.u32(state::fallback_light_words) + 4 * i) = light_word;
            const uint32_t ambient_word = ambient_word_of(rdram, ctx, r, a);
            kit::guest_word(rdram, s.u32(state::fallback_ambient_words) + 4 * i) = ambient_word;
        }
    }
}

// Opens one more directional slot in all groups at once, black and with the module's direction for
// added slots. Returns the slot number, or -1 once the configured maximum is in use.
TRELIC_FUNC void qzLightAddSlot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t slot = s.u8(state::slots_in_use);
    if (!(slot < s.u8(state::lights_per_group))) {
        kit::return_signed(ctx, -1);
        return;
    }
    const uint32_t black = 0; // the bits of 0.0f
    const uint32_t direction = module.address_of(state::added_slot_direction);
    // Each group is filled in before the count goes up, so the new slot holds a colour word for
    // each response in use by the time qzLightEmitGroup loads it.
    for (uint32_t g = 0; g < s.u8(state::group_count); ++g) {
        module.call(rdram, ctx, qzLightSetSlotColour_offset, {slot, g, black, black, black});
        module.call(rdram, ctx, qzLightSetSlotDirection_offset, {slot, g, direction});
    }
    s.set_u8(state::slots_in_use, static_cast<uint8_t>(slot + 1));
    kit::return_signed(ctx, static_cast<int32_t>(slot));
}

// Hands out groups in order and takes none back: with 40 configured, callers get 0 to 39 and then
// -1.
TRELIC_FUNC void qzLightAllocGroup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t handed_out = s.u8(state::groups_handed_out);
    if (!(handed_out < s.u8(state::group_count))) {
        kit::return_signed(ctx, -1);
        return;
    }
    s.set_u8(state::groups_handed_out, static_cast<uint8_t>(handed_out + 1));
    kit::return_signed(ctx, static_cast<int32_t>(handed_out));
}

} // namespace lights_colours_cpp
