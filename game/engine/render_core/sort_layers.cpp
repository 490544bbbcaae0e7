// The sorter's start and stop, its layers and its attachment to view channels.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::sort_layers {

// Keeps a table of layers, each with its own array of deferred draw calls, and hooks them into the
// callback lists of view channels. Init has to run first, since it stores the handles, the limits
// and the table that the other routines read from the module's cells. Creating a layer and
// attaching a channel may come in either order: the layer table and the channel mask let each
// catch up with the other. Items then collect in a layer until its draw callback runs.
const kit::GuestModule module(kit::four_cc("SORT"), routines(), code_bytes, exports);

} // namespace game::engine::sort_layers

namespace sort_layers_cpp {

using namespace game::engine;
using namespace game::engine::sort_layers;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::kit::acquire_module;
using game::kit::call_module_slot;
using game::kit::engine_heap_allocate;
using game::kit::engine_heap_free;
using game::kit::engine_parameter_block;
using game::kit::four_cc;
using game::kit::release_module;

namespace {

// The table address is read from its cell on each call, so init must have stored it. With 20-byte
// records, index 3 lies 60 bytes in. Callers keep the index below the layer count.
GuestRecord layer_record(uint8_t* rdram, uint32_t index) {
    return {rdram, module.cells(rdram).u32(layer_table) + index * layer::record_bytes};
}

/// A channel's word for `key` through the channels' keyed getter.
uint32_t channel_word(uint8_t* rdram, trelic_context* ctx, int32_t channel, uint32_t key) {
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t word = frame.reserve(4);
    // Zeroed first, so a getter that leaves the word alone yields 0 instead of whatever the stack
    // held.
    game::kit::guest_word(rdram, word) = 0;
    GuestCall(rdram, ctx, game::kit::ArgumentLayout::Prototype::variadic)
        .signed_word(channel)
        .word(key)
        .word(word)
        .word(game::engine::view_channels::key::end)
        .call_export(module.cells(rdram).u32(channels_module), chan_slot::get);
    return game::kit::guest_word(rdram, word);
}

/// Adds the layer's draw callback to a channel list unless it is there at that order.
void add_layer_callback(uint8_t* rdram, trelic_context* ctx, uint32_t list, uint8_t id) {
    const uint32_t callbacks = module.address_of(callbacks_module);
    const uint32_t draw = module.address_of(qzSortDrawLayer_offset);
    // All layers share one draw routine, so the order, which is the layer's id, is what tells
    // their entries in the list apart.
    if (call_module_slot(rdram, ctx, callbacks, cbck_slot::contains, {list, draw, id}).v0 == 1) {
        return;
    }
    call_module_slot(rdram, ctx, callbacks, cbck_slot::add, {list, draw, 0, id});
}

} // namespace

TRELIC_FUNC void qzSortInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);
    cells.set_u32(channels_module, acquire_module(rdram, ctx, four_cc("CHAN")));
    cells.set_u32(callbacks_module, acquire_module(rdram, ctx, four_cc("CBCK")));
    cells.set_u32(graphics_module, acquire_module(rdram, ctx, four_cc("GMGR")));

    const uint32_t parameters = engine_parameter_block(rdram, ctx, parameter::sort_layers);
    int32_t count = parameters != 0 ? game::kit::guest_s32(rdram, parameters) : 0;
    int32_t items = parameters != 0 ? game::kit::guest_s32(rdram, parameters + 4) : 0;
    // A missing block and a zero field both fall back, each field by itself. With no block there
    // are 4 layers of 50 items: an 80-byte table and 800 bytes of items per layer.
    count = count != 0 ? count : default_layer_count;
    items = items != 0 ? items : default_capacity;
    cells.set_s32(layer_count, count);
    cells.set_s32(capacity, items);

    const uint32_t table = engine_heap_allocate(rdram, ctx, static_cast<uint32_t>(count) * layer::record_bytes);
    // Stored before the loop because layer_record finds the table through this cell.
    cells.set_u32(layer_table, table);
    for (int32_t k = 0; k < count; ++k) {
        const GuestRecord record = layer_record(rdram, static_cast<uint32_t>(k));
        record.set_u32(layer::items,
                       engine_heap_allocate(rdram, ctx, static_cast<uint32_t>(items) * item::record_bytes));
        record.set_u8(layer::in_use, 0);
        record.set_u8(layer::order_entry, order_end);
        // The table is not cleared; a layer drawn before the first reset holds nothing.
        record.set_u16(layer::count, 0);
    }
    cells.set_s32(channel_count,
                  static_cast<int32_t>(channel_word(rdram, ctx, 0, game::engine::view_channels::key::count)));

    const uint32_t begin_frame =
        call_module_slot(rdram, ctx, module.address_of(graphics_module), gmgr_slot::get_callback_list,
                  {gmgr_callback_list::begin_frame})
            .v0;
    call_module_slot(rdram, ctx, module.address_of(callbacks_module), cbck_slot::add,
              {begin_frame, module.address_of(qzSortFrameNop_offset), 0, 0});
}

TRELIC_FUNC void qzSortShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    const int32_t count = cells.s32(layer_count);
    // The item arrays are freed before the table, since their addresses are held in its records.
    for (int32_t k = 0; k < count; ++k) {
        engine_heap_free(rdram, ctx, layer_record(rdram, static_cast<uint32_t>(k)).u32(layer::items));
    }
    engine_heap_free(rdram, ctx, cells.u32(layer_table));
    release_module(rdram, ctx, four_cc("CHAN"));
    cells.set_u32(channels_module, 0);
    release_module(rdram, ctx, four_cc("CBCK"));
    cells.set_u32(callbacks_module, 0);
    release_module(rdram, ctx, four_cc("GMGR"));
    cells.set_u32(graphics_module, 0);
}

TRELIC_FUNC void qzSortCreateLayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto id = static_cast<uint8_t>(game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);
    const auto count = static_cast<uint32_t>(cells.s32(layer_count));
    uint32_t index = 0;
    // Records are taken in index order and only init marks one free, so those in use form a
    // prefix. The first free record therefore also ends the search for a duplicate id. A duplicate
    // id or a full table returns -1.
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

    // The order_entry byte of record k belongs to position k of the sorted order, not to layer k.
    // It holds the index of the layer drawn at that position.
    const auto entry = [&](uint32_t k) { return layer_record(rdram, k).u8(layer::order_entry); };
    uint32_t at = 0;
    // Stops at the first position whose layer has a larger id, or at the end mark. With id 5 at
    // index 0 and id 2 just placed at index 1, it stops at position 0.
    while (at < count && entry(at) != order_end && layer_record(rdram, entry(at)).u8(layer::id) <= id) {
        ++at;
    }
    // Works from the end down so that no entry is overwritten before it is copied. In a table of
    // four, entries 0, 255, 255, 255 become 1, 0, 255, 255 once index 1 is written at position 0.
    for (uint32_t k = count - 1; k > at; --k) {
        layer_record(rdram, k).set_u8(layer::order_entry, entry(k - 1));
    }
    if (at < count) {
        layer_record(rdram, at).set_u8(layer::order_entry, static_cast<uint8_t>(index));
    }

    const uint32_t mask = cells.u32(channel_mask);
    const int32_t channels = cells.s32(channel_count);
    for (int32_t c = 0; c < channels && c < attachable_channels; ++c) {
        // The shift binds tighter than the mask, so this tests bit c. Channels attached before
        // this layer existed get its callback here.
        if ((mask >> c & 1) != 0) {
            add_layer_callback(rdram, ctx, channel_word(rdram, ctx, c, game::engine::view_channels::key::callbacks),
                               id);
        }
    }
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
    call_module_slot(rdram, ctx, module.address_of(callbacks_module), cbck_slot::add,
              {list, module.address_of(qzSortReset_offset), 0, static_cast<uint32_t>(reset_order)});
    const auto count = static_cast<uint32_t>(cells.s32(layer_count));
    for (uint32_t k = 0; k < count; ++k) {
        const GuestRecord record = layer_record(rdram, k);
        if (record.u8(layer::in_use) != 0) {
            add_layer_callback(rdram, ctx, list, record.u8(layer::id));
        }
    }
    // Bit c tells later layer creations to join this channel's list; channel 3 sets 0x8.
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
    // A full layer drops the item without telling the caller: with a capacity of 50, a count of 49
    // still accepts one and a count of 50 does not.
    if (count >= cells.s32(capacity)) {
        return;
    }
    const GuestRecord item(rdram, record.u32(layer::items) + count * item::record_bytes);
    item.set_u32(item::function, args.word(1));
    item.set_u32(item::user, args.word(2));
    item.set_u32(item::key, args.word(3));
    // A new item makes any earlier order stale; with the bit cleared, the next draw orders the
    // layer again.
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
    // Reads a key and its value in turn until a zero key: the words 1, 1, 0 turn submission order
    // on, and 1, 0, 0 turn it off.
    for (uint32_t key = args.word(); key != option::end; key = args.word()) {
        if (key == option::submission_order) {
            const uint8_t flags = record.u8(layer::flags);
            record.set_u8(layer::flags, args.word() != 0 ? flags | flag::submission_order
                                                         : flags & ~flag::submission_order);
        }
    }
}

} // namespace sort_layers_cpp
