// The keyed getter and setter of the view channels and the three setters built on
// them. A list is walked key by key until key 0; a key an operation does not
// handle takes no argument, so the next word is read as the next key.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace view_channels_keys_cpp {

using namespace game::engine;
using namespace game::engine::view_channels;
using game::kit::ArgumentList;
using game::kit::guest_word;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using Prototype = game::kit::ArgumentLayout::Prototype;

namespace {

constexpr uint32_t matrix_words = 16;

// Copies whole words, so singles keep their exact bits.
void copy_words(uint8_t* rdram, uint32_t destination, uint32_t source, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        guest_word(rdram, destination + 4 * i) = guest_word(rdram, source + 4 * i);
    }
}

// Every key other than projection and view yields the camera field, so callers must pass one of
// the three matrix keys, as both switches below do.
uint32_t matrix_field(uint32_t key) {
    switch (key) {
    case key::projection: return channel::projection;
    case key::view: return channel::view;
    default: return channel::camera;
    }
}

// Keeps the two overhead callbacks in the channel's list in step with the module's debug_view
// cell. A channel without a list returns before the cell is written, leaving the setting as it
// was.
void set_debug_view(uint8_t* rdram, trelic_context* ctx, const GuestRecord& channel, uint32_t value) {
    const GuestRecord data = module.cells(rdram);
    const uint32_t list = channel.u32(channel::callbacks);
    if (list == 0) {
        return;
    }
    const uint32_t current = data.u32(debug_view);
    const uint32_t begin = module.address_of(qzChanDebugViewBegin_offset);
    const uint32_t draw = module.address_of(qzChanDebugViewDraw_offset);
    // Only a change between zero and non-zero touches the list: going from 0 to 1 adds both
    // callbacks, going from 1 to 2 just stores the new value. This keeps a repeated request from
    // adding them twice.
    if (current == 0 && value != 0) {
        neighbours.call(rdram, ctx, callbacks_module, cbck_slot::add,
                        {list, begin, 0, static_cast<uint32_t>(order::debug_view_begin)});
        neighbours.call(rdram, ctx, callbacks_module, cbck_slot::add,
                        {list, draw, 0, static_cast<uint32_t>(order::debug_view_draw)});
    } else if (current != 0 && value == 0) {
        neighbours.call(rdram, ctx, callbacks_module, cbck_slot::remove, {list, begin});
        neighbours.call(rdram, ctx, callbacks_module, cbck_slot::remove, {list, draw});
    }
    // Stored last, since the comparison above needs the previous value.
    data.set_u32(debug_view, value);
}

} // namespace

// Each key is followed by the guest addresses that receive its values. An invalid index returns at
// once and leaves the caller's variables untouched, so they need a value beforehand if the index
// may be wrong.
TRELIC_FUNC void qzChanGet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx, Prototype::variadic);
    const uint32_t address = channel_address(rdram, args.signed_word());
    if (address == 0) {
        return;
    }
    const GuestRecord channel(rdram, address);
    for (uint32_t key = args.word(); key != key::end; key = args.word()) {
        switch (key) {
        case key::projection:
        case key::view:
        case key::camera:
            copy_words(rdram, args.word(), channel.field_address(matrix_field(key)), matrix_words);
            break;
        // Takes six separate destination addresses, one per limit, in the order left, right,
        // bottom, top, near, far; the matrices and vectors instead fill one array.
        case key::frustum:
            for (uint32_t i = 0; i < 6; ++i) {
                guest_word(rdram, args.word()) = channel.u32(channel::frustum + 4 * i);
            }
            break;
        case key::rectangle:
            for (const uint32_t field : {channel::x0, channel::x1, channel::y0, channel::y1}) {
                // The stored 16-bit edges are widened, so each destination must be a full word.
                guest_word(rdram, args.word()) = channel.u16(field);
            }
            break;
        case key::callbacks: guest_word(rdram, args.word()) = channel.u32(channel::callbacks); break;
        case key::eye: copy_words(rdram, args.word(), channel.field_address(channel::eye), 3); break;
        case key::forward: copy_words(rdram, args.word(), channel.field_address(channel::forward), 3); break;
        // This key and the next three hand out an address inside the channel record instead of a
        // copy. What the caller sees there changes with the next qzChanUpdateFrustum.
        case key::points_camera: guest_word(rdram, args.word()) = channel.field_address(channel::points_camera); break;
        case key::points_world: guest_word(rdram, args.word()) = channel.field_address(channel::points_world); break;
        case key::normals_camera:
            guest_word(rdram, args.word()) = channel.field_address(channel::normals_camera);
            break;
        case key::normals_world: guest_word(rdram, args.word()) = channel.field_address(channel::normals_world); break;
        // The count belongs to the module, yet the list still has to name a valid channel to get
        // this far.
        case key::count: guest_word(rdram, args.word()) = module.cells(rdram).u32(channel_count); break;
        case key::flags: guest_word(rdram, args.word()) = channel.u8(channel::flags); break;
        // The clip ratio and debug view keys also land here, as they can only be set.
        default: break; // takes nothing
        }
    }
}

// Applies the keys one after another, so a later key overrides an earlier one and may build on it.
// An invalid index changes nothing.
TRELIC_FUNC void qzChanSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx, Prototype::variadic);
    const int32_t index = args.signed_word();
    const uint32_t address = channel_address(rdram, index);
    if (address == 0) {
        return;
    }
    const GuestRecord channel(rdram, address);
    for (uint32_t key = args.word(); key != key::end; key = args.word()) {
        switch (key) {
        // The setter takes the sixteen matrix words inline in the list, where the getter takes one
        // address. Nothing is derived from them: a camera stored this way leaves view, eye, points
        // and normals as they were, while qzChanSetCamera refreshes them.
        case key::projection:
        case key::view:
        case key::camera:
            for (uint32_t i = 0; i < matrix_words; ++i) {
                channel.set_u32(matrix_field(key) + 4 * i, args.word());
            }
            break;
        case key::frustum: {
            float values[6];
            for (uint32_t i = 0; i < 6; ++i) {
                // Singles passed through a variadic list arrive as doubles, so they are read as
                // doubles and narrowed again. Reading them as words would put the rest of the list
                // out of step.
                values[i] = static_cast<float>(args.double_precision());
                channel.set_f32(channel::frustum + 4 * i, values[i]);
            }
            GuestCall build(rdram, ctx);
            build.word(channel.field_address(channel::projection));
            for (const float value : values) {
                build.single(value);
            }
            // Setting the frustum rewrites the projection, so a projection key placed earlier in
            // the same list is lost, while one placed later stands.
            neighbours.call(build, matrix_module, fmtx_slot::frustum);
            // All six limits are in the record by now, which the update needs because it reads
            // them from there.
            module.call(GuestCall(rdram, ctx).signed_word(index), qzChanUpdateFrustum_offset);
            break;
        }
        case key::rectangle:
            for (const uint32_t field : {channel::x0, channel::x1, channel::y0, channel::y1}) {
                channel.set_u16(field, static_cast<uint16_t>(args.word()));
            }
            break;
        case key::flags: channel.set_u8(channel::flags, static_cast<uint8_t>(args.word())); break;
        case key::clip_ratio: {
            const uint8_t ratio = static_cast<uint8_t>(args.word());
            // The value is cut to a byte before it is clamped: 9 becomes 6, 0 becomes 1, and 256
            // becomes 0 and then 1. The result is always within the range qzChanBeginDraw accepts.
            channel.set_u8(channel::clip_ratio, ratio == 0 ? 1 : ratio > 6 ? 6 : ratio);
            break;
        }
        case key::debug_view: set_debug_view(rdram, ctx, channel, args.word()); break;
        default: break; // takes nothing
        }
    }
}

// Replaces the whole flags byte through qzChanSet. A caller who wants to change one bit has to
// pass the others too: 0x04 alone keeps the depth buffer but stops the channel from being drawn.
TRELIC_FUNC void qzChanSetFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    module.call(GuestCall(rdram, ctx, Prototype::variadic)
                    .word(args.word(0))
                    .word(key::flags)
                    .word(args.word(1))
                    .word(key::end),
                qzChanSet_offset);
}

// Turns six plain single arguments into a frustum key list, which also rebuilds the projection and
// the derived points and normals.
TRELIC_FUNC void qzChanSetFrustum(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    GuestCall set(rdram, ctx, Prototype::variadic);
    set.word(args.word()).word(key::frustum);
    for (int i = 0; i < 6; ++i) {
        // Widened because qzChanSet reads the frustum values as doubles.
        set.double_precision(static_cast<double>(args.single()));
    }
    module.call(set.word(key::end), qzChanSet_offset);
}

// Passes the edges on in the order x0, x1, y0, y1, both horizontal ones first, which is the order
// the rectangle key stores them in.
TRELIC_FUNC void qzChanSetViewport(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    ArgumentList args(rdram, ctx);
    GuestCall set(rdram, ctx, Prototype::variadic);
    set.word(args.word()).word(key::rectangle);
    for (int i = 0; i < 4; ++i) {
        set.word(args.word());
    }
    // The end key is needed: without it qzChanSet would go on reading whatever follows as further
    // keys.
    module.call(set.word(key::end), qzChanSet_offset);
}

} // namespace view_channels_keys_cpp
