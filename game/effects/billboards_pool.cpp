// The billboard records: taking the lowest free one with its defaults, freeing it, its
// frame, the variadic property keys (the bounding radius following the centring and the
// scales) and the per-frame reset of the vertex marks. Only an index the pool holds is
// written; the in-use byte is not consulted.
#include "game/effects/billboards.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace billboards_pool_cpp {

using namespace game::effects::billboards;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
using Prototype = kit::ArgumentLayout::Prototype;

// An empty pool has size 0 and so refuses every index. The record accessor does no check itself,
// so the entry points that take an index ask here first.
bool in_pool(uint8_t* rdram, int32_t index) {
    return index >= 0 && index < module.cells(rdram).s32(state::pool_size);
}

float square_root(uint8_t* rdram, trelic_context* ctx, float value) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(value), state::scalar_math, math_slot::sqrt).f0;
}

/// The bounding radius again: to the far corner of the quad from its position.
void update_radius(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& b) {
    // The quad spans x and z only, so the y scale plays no part. It reaches one unit sideways and,
    // unless centred, two units up: scales 2 and 3 give sqrt(4 + 36), about 6.3, when it rises
    // from its position and sqrt(4 + 9), about 3.6, when centred.
    const float sx = b.f32(billboard::scale);
    const float sz = b.f32(billboard::scale + 8);
    const float h = b.u8(billboard::centred) != 0 ? sz : sz * 2.0f;
    b.set_f32(billboard::radius, square_root(rdram, ctx, sx * sx + h * h));
}

// Maps 0..1 to 0..255, truncating: 0.5 gives 127. Values outside the range are not clamped to it:
// 2.0 gives 510, whose low byte is 254, and -1.0 gives 255.
uint8_t colour_byte(double component) {
    return static_cast<uint8_t>(unsigned_truncation(static_cast<float>(component) * 255.0f));
}

// Scans from index 0 for a record not in use and rewrites its fields, as freeing leaves the old
// owner's values behind.
TRELIC_FUNC void qzBillAlloc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t size = s.s32(state::pool_size);
    for (int32_t i = 0; i < size; ++i) {
        const kit::GuestRecord b = billboard_record(rdram, i);
        if (b.u8(billboard::in_use) != 0) {
            continue;
        }
        b.set_u8(billboard::kind, billboard::upright);
        b.set_u8(billboard::in_use, 1);
        b.set_u8(billboard::quad_shown, 1);
        b.set_u8(billboard::active, 1);
        b.set_u8(billboard::centred, 0);
        b.set_u8(billboard::mirror_s, 0);
        b.set_u8(billboard::mirror_t, 0);
        b.set_u16(billboard::sequence, billboard::no_sequence);
        b.set_u16(billboard::texture, billboard::no_texture);
        // The radius that the default shape has: scales of 1 and not centred give 1 * 1 + 2 * 2 =
        // 5 under the root. It has to change along with those defaults.
        b.set_f32(billboard::radius, square_root(rdram, ctx, 5.0f));
        b.set_f32(billboard::rotation, 0.0f);
        for (uint32_t c = 0; c < 3; ++c) {
            b.set_f32(billboard::scale + 4 * c, 1.0f);
        }
        // Copied as a raw word, which carries the float over bit for bit.
        b.set_u32(billboard::distance, s.u32(state::default_distance));
        for (uint32_t c = 0; c < 4; ++c) {
            b.set_u8(billboard::colour + c, 255);
        }
        b.set_u32(billboard::mask, 0);
        // A record freed and taken again within one frame would otherwise draw the previous
        // owner's vertices.
        b.set_u16(billboard::vertex_mark, 0);
        // The position is row 3 of this matrix, so a new billboard also starts at the origin.
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::identity, {b.field_address(billboard::frame)});
        // The hooks have no key in qzBillSet. Clearing them keeps a previous owner's functions
        // from being called for the new one.
        b.set_u32(billboard::before_draw, 0);
        b.set_u32(billboard::after_draw, 0);
        kit::return_signed(ctx, i);
        return;
    }
    kit::return_unsigned(ctx, no_billboard);
}

// Clears just the two flags. The active byte goes as well because the view pass and the queries go
// by it; the other fields stay until the record is taken again. Freeing a free record changes
// nothing.
TRELIC_FUNC void qzBillFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = kit::Arguments(rdram, ctx).signed_word(0);
    if (!in_pool(rdram, index)) {
        return;
    }
    const kit::GuestRecord b = billboard_record(rdram, index);
    if (b.u8(billboard::in_use) != 0) {
        b.set_u8(billboard::active, 0);
        b.set_u8(billboard::in_use, 0);
    }
}

TRELIC_FUNC void qzBillSetMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    if (!in_pool(rdram, index)) {
        return;
    }
    // Replaces the whole frame, including row 3, and with it a position set earlier through
    // qzBillSet. The scale is kept apart from the frame, so neither it nor the radius changes.
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::copy,
                    {billboard_record(rdram, index).field_address(billboard::frame), args.word(1)});
}

// Applies the pairs in order as it reads them, so a later key overrides an earlier one and the
// pairs before the end of the list stay in force.
TRELIC_FUNC void qzBillSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    const int32_t index = args.signed_word();
    if (!in_pool(rdram, index)) {
        return;
    }
    const kit::GuestRecord b = billboard_record(rdram, index);
    for (;;) {
        const uint32_t k = args.word();
        // The key is compared unsigned, so a negative one ends the list as well. Reading cannot go
        // on past an unknown key, since the size of its value is not known.
        if (k == key::end || k > static_cast<uint32_t>(key::last)) {
            return;
        }
        switch (static_cast<int32_t>(k)) {
        case key::position:
            for (uint32_t c = 0; c < 3; ++c) {
                // Floats reach a variadic call as doubles, so each is read at that width and
                // narrowed. The write goes into row 3 of the frame and leaves the axes alone.
                b.set_f32(billboard::position + 4 * c, static_cast<float>(args.double_precision()));
            }
            break;
        case key::active: b.set_u8(billboard::active, static_cast<uint8_t>(args.word())); break;
        case key::kind: {
            // The value is taken from the list even when it is out of range; otherwise it would be
            // read as the next key.
            const uint32_t kind = args.word();
            if (kind >= billboard::fixed_frame && kind <= billboard::facing) {
                b.set_u8(billboard::kind, static_cast<uint8_t>(kind));
            }
            break;
        }
        case key::sequence: b.set_u16(billboard::sequence, static_cast<uint16_t>(args.word())); break;
        case key::texture: b.set_u16(billboard::texture, static_cast<uint16_t>(args.word())); break;
        case key::centred:
            b.set_u8(billboard::centred, static_cast<uint8_t>(args.word()));
            // Must follow the write, as the radius is worked out from the record's stored centring
            // and scales.
            update_radius(rdram, ctx, b);
            break;
        case key::scale:
            for (uint32_t c = 0; c < 3; ++c) {
                b.set_f32(billboard::scale + 4 * c, static_cast<float>(args.double_precision()));
            }
            update_radius(rdram, ctx, b);
            break;
        case key::colour:
            // The fourth component is the alpha byte, the same one the alpha key writes.
            for (uint32_t c = 0; c < 4; ++c) {
                b.set_u8(billboard::colour + c, colour_byte(args.double_precision()));
            }
            break;
        case key::mask: b.set_u32(billboard::mask, args.word()); break;
        case key::distance: b.set_f32(billboard::distance, static_cast<float>(args.double_precision())); break;
        case key::rotation: b.set_f32(billboard::rotation, static_cast<float>(args.double_precision())); break;
        case key::alpha: b.set_u8(billboard::alpha, colour_byte(args.double_precision())); break;
        case key::quad_shown: b.set_u8(billboard::quad_shown, static_cast<uint8_t>(args.word())); break;
        case key::mirror_s: b.set_u8(billboard::mirror_s, static_cast<uint8_t>(args.word())); break;
        case key::mirror_t: b.set_u8(billboard::mirror_t, static_cast<uint8_t>(args.word())); break;
        default: return;
        }
    }
}

TRELIC_FUNC void qzBillFrameReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t size = module.cells(rdram).s32(state::pool_size);
    // Covers free records too, which is harmless since taking one clears its mark anyway. Without
    // this pass a draw would take last frame's mark for vertices already written in this one.
    for (int32_t i = 0; i < size; ++i) {
        billboard_record(rdram, i).set_u16(billboard::vertex_mark, 0);
    }
}

} // namespace billboards_pool_cpp
