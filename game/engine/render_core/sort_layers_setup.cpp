// The sort layers set up: layers made and ordered, channels attached, items added, options set.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::sort_layers {

// Covers a layer's life between start and drawing: creation, attachment to channels, collecting
// items and options. Creation fills a free record and inserts its index into an order sorted by
// id, which is spread over the records one byte each. Attached channels hold one draw callback per
// layer at the order of its id. The draw routine gets no layer index and counts through the sorted
// order instead, so that order and the callback orders must agree.
kit::GuestRecord layer_record(uint8_t* rdram, uint32_t index) {
    return {rdram, module.cells(rdram).u32(layer_table) + index * layer::record_bytes};
}

uint32_t channel_word(uint8_t* rdram, trelic_context* ctx, int32_t channel, uint32_t key) {
    kit::GuestStackFrame frame(ctx, 4);
    // The getter answers through a guest address, so the word is reserved on the guest stack, and
    // the frame has to last until the word is read back.
    const uint32_t word = frame.reserve(4);
    kit::guest_word(rdram, word) = 0;
    kit::GuestCall call(rdram, ctx, kit::ArgumentLayout::Prototype::variadic);
    call.signed_word(channel).word(key).word(word).word(view_channels::key::end);
    neighbours.call(call, channels_module, chan_slot::get);
    return kit::guest_word(rdram, word);
}

} // namespace game::engine::sort_layers

namespace sort_layers_setup_cpp {

using namespace game::engine;
using namespace game::engine::sort_layers;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

/// Adds the layer's draw callback to a channel list unless it is there at that order.
void add_layer_callback(uint8_t* rdram, trelic_context* ctx, uint32_t list, uint8_t id) {
    const uint32_t draw = module.address_of(qzSortDrawLayer_offset);
    // The id is part of the question because every layer registers the same routine; asking for
    // the routine alone could not tell two layers apart.
    if (neighbours.call(rdram, ctx, callbacks_module, cbck_slot::contains, {list, draw, id}).v0 == 1) {
        return;
    }
    neighbours.call(rdram, ctx, callbacks_module, cbck_slot::add, {list, draw, 0, id});
}

} // namespace

TRELIC_FUNC void qzSortCreateLayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto id = static_cast<uint8_t>(game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);
    const auto count = static_cast<uint32_t>(cells.s32(layer_count));
    uint32_t index = 0;
    for (; index < count; ++index) {
        const GuestRecord record = layer_record(rdram, index);
        if (record.u8(layer::in_use) == 0) {
            break;
        }
        if (record.u8(layer::id) == id) {
            game::kit::return_signed(ctx, -1);
            return;
        }
    }
    // Reached with no free record left, which also covers a layer count of 0, so count - 1 below
    // cannot wrap.
    if (index == count) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    const GuestRecord record = layer_record(rdram, index);
    record.set_u8(layer::in_use, 1);
    record.set_u8(layer::id, id);
    record.set_u32(layer::reserved_a, 0);
    record.set_u32(layer::reserved_b, 0);
    record.set_u8(layer::flags, 0);

    const auto entry = [&](uint32_t k) { return layer_record(rdram, k).u8(layer::order_entry); };
    uint32_t at = 0;
    // Equal ids were refused above, so this passes only smaller ids: with ids 2 and 7 in place, a
    // new 5 stops at position 1.
    while (at < count && entry(at) != order_end && layer_record(rdram, entry(at)).u8(layer::id) <= id) {
        ++at;
    }
    // Opens a gap at that position, moving the last entries first so that none is lost. If 2, 7
    // and 5 have indices 0, 1 and 2, the order 0, 1, 255, 255 ends as 0, 2, 1, 255.
    for (uint32_t k = count - 1; k > at; --k) {
        layer_record(rdram, k).set_u8(layer::order_entry, entry(k - 1));
    }
    if (at < count) {
        layer_record(rdram, at).set_u8(layer::order_entry, static_cast<uint8_t>(index));
    }

    const uint32_t mask = cells.u32(channel_mask);
    const int32_t channels = cells.s32(channel_count);
    for (int32_t c = 0; c < channels && c < attachable_channels; ++c) {
        // Catches up on channels attached earlier; channels attached later pick this layer up from
        // the table.
        if ((mask >> c & 1) != 0) {
            add_layer_callback(rdram, ctx, channel_word(rdram, ctx, c, game::engine::view_channels::key::callbacks),
                               id);
        }
    }
    // The result is the record's index, not the id, and is what adding items and setting options
    // expect.
    game::kit::return_signed(ctx, static_cast<int32_t>(index));
}

TRELIC_FUNC void qzSortNop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void qzSortFrameNop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void qzSortAttachChannel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t c = game::kit::Arguments(rdram, ctx).signed_word(0);
    const GuestRecord cells = module.cells(rdram);
    // MENDED: one mask bit per channel: a channel past the mask or the channel table is refused.
    if (c < 0 || c >= attachable_channels || c >= cells.s32(channel_count)) {
        return;
    }
    const uint32_t list = channel_word(rdram, ctx, c, game::engine::view_channels::key::callbacks);
    // The reset sets the draw position and the item counts to 0, so it has to run before the layer
    // callbacks that count up from there.
    neighbours.call(rdram, ctx, callbacks_module, cbck_slot::add,
              {list, module.address_of(qzSortReset_offset), 0, static_cast<uint32_t>(reset_order)});
    const auto count = static_cast<uint32_t>(cells.s32(layer_count));
    for (uint32_t k = 0; k < count; ++k) {
        const GuestRecord record = layer_record(rdram, k);
        if (record.u8(layer::in_use) != 0) {
            add_layer_callback(rdram, ctx, list, record.u8(layer::id));
        }
    }
    // Kept so that layers created from now on are added to this channel too.
    cells.set_u32(channel_mask, cells.u32(channel_mask) | (1u << c));
}

TRELIC_FUNC void qzSortAddItem(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    const GuestRecord cells = module.cells(rdram);
    // Callers pass an index from the layer creation; any other stays out of the table.
    if (index < 0 || index >= cells.s32(layer_count)) {
        return;
    }
    const GuestRecord record = layer_record(rdram, static_cast<uint32_t>(index));
    const uint16_t count = record.u16(layer::count);
    if (count >= cells.s32(capacity)) {
        return;
    }
    const GuestRecord item(rdram, record.u32(layer::items) + count * item::record_bytes);
    item.set_u32(item::function, args.word(1));
    item.set_u32(item::user, args.word(2));
    // The key is stored as raw bits and read as a float when the layer is ordered, so callers pass
    // a float's bit pattern.
    item.set_u32(item::key, args.word(3));
    // Without this, a layer already ordered would skip ordering, and the new item would have no
    // valid place in the draw order.
    record.set_u8(layer::flags, record.u8(layer::flags) & ~flag::ordered);
    record.set_u16(layer::count, static_cast<uint16_t>(count + 1));
}

TRELIC_FUNC void qzSortSetLayerOptions(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, game::kit::ArgumentLayout::Prototype::variadic);
    const int32_t index = args.signed_word();
    if (index < 0 || index >= module.cells(rdram).s32(layer_count)) {
        return;
    }
    const GuestRecord record = layer_record(rdram, static_cast<uint32_t>(index));
    for (uint32_t key = args.word(); key != option::end; key = args.word()) {
        if (key == option::submission_order) {
            const uint8_t flags = record.u8(layer::flags);
            // The ordered bit is left as it is, so a layer already put in order keeps that order
            // until the next added item clears the bit.
            record.set_u8(layer::flags, args.word() != 0 ? flags | flag::submission_order
                                                         : flags & ~flag::submission_order);
        }
    }
}

} // namespace sort_layers_setup_cpp
