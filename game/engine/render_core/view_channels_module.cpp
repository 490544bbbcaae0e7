// The view channel module's start and stop, and the opening and closing of channels.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace game::engine::view_channels {

namespace {

/// The modules in the order they are acquired and released, with the cell of each handle.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("CBCK"), callbacks_module}, {kit::four_cc("MATH"), math_module},
    {kit::four_cc("FVEC"), vector_module},    {kit::four_cc("FMTX"), matrix_module},
    {kit::four_cc("GMGR"), graphics_module},  {kit::four_cc("STAT"), state_module},
    {kit::four_cc("DGEO"), vertex_module},    {kit::four_cc("GEOM"), geometry_module},
};

} // namespace

// Defined ahead of the neighbours, which are built from it; objects in one source file are
// initialised in the order of their definitions.
const kit::GuestModule module(kit::four_cc("CHAN"), routines(), code_bytes, exports);
const kit::ModuleNeighbours neighbours(module, neighbour_list, {.released = kit::ReleasedHandle::cleared});

// The common index check of the module's routines. Record 2 lies at the table plus 1104 bytes.
// Negative indices and those at or past the count give 0, and with a count of 0 every index does.
// It does not tell whether the channel is open.
uint32_t channel_address(uint8_t* rdram, int32_t index) {
    const kit::GuestRecord data = module.cells(rdram);
    if (index < 0 || index >= data.s32(channel_count)) {
        return 0;
    }
    return data.u32(channel_table) + static_cast<uint32_t>(index) * channel::record_bytes;
}

} // namespace game::engine::view_channels

namespace view_channels_module_cpp {

using namespace game::engine;
using namespace game::engine::view_channels;
using game::kit::engine_fill_memory;
using game::kit::engine_heap_allocate;
using game::kit::engine_heap_free;
using game::kit::engine_parameter_block;
using game::kit::GuestCall;
using game::kit::GuestRecord;

// Publishes the exports, acquires the neighbouring modules and allocates the channel table, with
// its size taken from the engine's parameter block or the default of four.
TRELIC_FUNC void qzChanInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t block = game::kit::Arguments(rdram, ctx).word(0);
    module.register_exports(rdram, ctx, block);
    const GuestRecord data = module.cells(rdram);
    neighbours.acquire_all(rdram, ctx);
    const uint32_t parameters = engine_parameter_block(rdram, ctx, parameter::view_channels);
    // The first word of the block is the channel count; qzChanOpen reads the second as the
    // capacity of each callback list.
    const int32_t count = parameters != 0 ? game::kit::guest_s32(rdram, parameters) : default_channel_count;
    const uint32_t bytes = static_cast<uint32_t>(count) * channel::record_bytes;
    const uint32_t table = engine_heap_allocate(rdram, ctx, bytes);
    // The zero fill is what marks every channel free and leaves its list and callback addresses at
    // 0, values the other routines test for.
    if (table != 0) {
        engine_fill_memory(rdram, ctx, table, 0, bytes);
    }
    data.set_u32(channel_table, table);
    // Without its table the module has no channel to hand out.
    data.set_s32(channel_count, table != 0 ? count : 0);
    data.set_u32(debug_view, 0);
}

TRELIC_FUNC void qzChanShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord data = module.cells(rdram);
    neighbours.release_all(rdram, ctx);
    // The table is a heap block of its own: the module's memory goes with the unload,
    // the table would not.
    engine_heap_free(rdram, ctx, data.u32(channel_table));
    // With the table address and count both zero, channel_address refuses every index after the
    // shutdown.
    data.set_u32(channel_table, 0);
    data.set_s32(channel_count, 0);
}

// Takes the first free record, fills in its defaults and returns its index, or -1 when it has none
// to give. It leaves the flags alone, so qzChanDraw skips the channel until flag 0x02 is set, and
// it sets no frustum, which the caller must supply before drawing.
TRELIC_FUNC void qzChanOpen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord data = module.cells(rdram);
    const uint32_t parameters = engine_parameter_block(rdram, ctx, parameter::view_channels);
    const int32_t capacity =
        parameters != 0 ? game::kit::guest_s32(rdram, parameters + 4) : default_list_capacity;
    const int32_t count = data.s32(channel_count);
    for (int32_t index = 0; index < count; ++index) {
        const GuestRecord channel(rdram, channel_address(rdram, index));
        // Only bit 0 tells whether the record is taken.
        if ((channel.u8(channel::in_use) & 1) != 0) {
            continue;
        }
        channel.set_u8(channel::in_use, 1);
        const uint32_t list =
            neighbours.call(rdram, ctx, callbacks_module, cbck_slot::create, {static_cast<uint32_t>(capacity)}).v0;
        if (list == 0) {
            // MENDED: no heap for its list (it would be written at address 0): the channel is handed back.
            channel.set_u8(channel::in_use, 0);
            break;
        }
        channel.set_u32(channel::callbacks, list);
        const uint32_t width = neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_screen_width).v0 & 0xFFFF;
        const uint32_t height = neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_screen_height).v0 & 0xFFFF;
        channel.set_u16(channel::x0, 0);
        // The rectangle's edges are inclusive, hence the minus one: a screen 320 wide gives 0 to
        // 319.
        channel.set_u16(channel::x1, static_cast<uint16_t>(width - 1));
        channel.set_u16(channel::y0, 0);
        channel.set_u16(channel::y1, static_cast<uint16_t>(height - 1));
        channel.set_u8(channel::clip_ratio, 2);
        // Gives the matrices a defined value until the caller sets a camera and a frustum.
        for (const uint32_t field : {channel::view, channel::camera, channel::projection}) {
            neighbours.call(rdram, ctx, matrix_module, fmtx_slot::identity, {channel.field_address(field)});
        }
        const uint32_t set_up = module.address_of(qzChanBeginDraw_offset);
        // The same set-up routine is entered twice, so the state and clip ratio are established
        // again at order 200 for the callbacks that follow it.
        for (const int32_t order : {order::set_up_first, order::set_up_second}) {
            neighbours.call(rdram, ctx, callbacks_module, cbck_slot::add,
                            {list, set_up, 0, static_cast<uint32_t>(order)});
        }
        game::kit::return_signed(ctx, index);
        return;
    }
    // Reached when every channel is in use or when no callback list could be created.
    game::kit::return_signed(ctx, -1);
}

// Frees the record for the next qzChanOpen. Closing an already closed channel is harmless, since
// its list address is 0 by then.
TRELIC_FUNC void qzChanClose(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = channel_address(rdram, game::kit::Arguments(rdram, ctx).signed_word(0));
    if (address == 0) {
        return;
    }
    const GuestRecord channel(rdram, address);
    // Without the drawn flag qzChanDraw returns before it would run the list destroyed below.
    channel.set_u8(channel::flags, 0);
    channel.set_u8(channel::in_use, 0);
    const uint32_t list = channel.u32(channel::callbacks);
    if (list != 0) {
        neighbours.call(rdram, ctx, callbacks_module, cbck_slot::destroy, {list});
        // Zeroing the address prevents a second destroy and makes the debug view key do nothing on
        // a closed channel.
        channel.set_u32(channel::callbacks, 0);
    }
}

// Selector 0 is the callback at order 1 and selector 1 the one at order 255, so they bracket the
// module's own entries, which lie between 25 and 250. A function address of 0 takes the current
// callback out; other selectors are ignored.
TRELIC_FUNC void qzChanSetDrawCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // MENDED: callers are trusted to pass an open channel; an index past the table would write outside it.
    const uint32_t address = channel_address(rdram, args.signed_word(0));
    const int32_t which = args.signed_word(1);
    const uint32_t function = args.word(2);
    if (address == 0 || (which != 0 && which != 1)) {
        return;
    }
    const GuestRecord channel(rdram, address);
    const uint32_t field = which == 0 ? channel::pre_callback : channel::post_callback;
    const int32_t order = which == 0 ? order::pre_callback : order::post_callback;
    const uint32_t list = channel.u32(channel::callbacks);
    if (function != 0) {
        neighbours.call(rdram, ctx, callbacks_module, cbck_slot::add,
                        {list, function, 0, static_cast<uint32_t>(order)});
        // The address is remembered because removal names the entry by its function, and the
        // caller passes only 0 then.
        channel.set_u32(field, function);
    } else if (channel.u32(field) != 0) {
        // Reached only with a remembered callback, so a repeated removal does nothing.
        neighbours.call(rdram, ctx, callbacks_module, cbck_slot::remove, {list, channel.u32(field)});
        channel.set_u32(field, 0);
    }
}

} // namespace view_channels_module_cpp
