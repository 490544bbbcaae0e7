// The marker modules' shared bodies: the record block, first-free spawning, the kind table
// and the tint before each draw.
#include "game/battle/marker_modules.h"

#include "game/battle/battle.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"

namespace game::battle::marker_modules {

namespace {

namespace words = battle::slot_words;
namespace dobj_slot = engine::display_objects::slot;
namespace dobj_key = engine::display_objects::set_key;
namespace dobj_flag = engine::display_objects::flag;
namespace fmtx_slot = engine::float_matrices::slot;
namespace fvec_slot = engine::vectors::slot;
namespace gmgr_slot = engine::graphics_manager::slot;

// These numbers are positions in other modules' export tables. If one of those tables changes its
// order, the build stops here instead of calling a different routine at run time.
static_assert(dobj_slot::set_model == 5 && dobj_slot::set == 7 && dobj_slot::set_joint_matrix == 9);
static_assert(dobj_slot::add_flags == 12 && dobj_slot::clear_flags == 14);
static_assert(dobj_slot::alloc == 15 && dobj_slot::free == 16 && dobj_key::pre_draw == 4);
static_assert(fmtx_slot::identity == 7 && fvec_slot::copy == 7 && gmgr_slot::set_prim_fill_color_f == 15);

constexpr uint32_t matrix_bytes = 64;
// Byte offset 48, so x, y and z land at 48, 52 and 56 of the 64-byte matrix.
constexpr uint32_t translation = 12 * 4; // elements 12, 13, 14 of a row-major 4 x 4
constexpr uint32_t no_display_object = engine::display_objects::no_object;

// Reads the address from the module's cell on every use. It is 0 when the allocation failed, so
// callers test it before touching a record.
uint32_t block(uint8_t* rdram, const MarkerLayout& layout) {
    return layout.module.cells(rdram).u32(layout.block_word);
}

// Does no range check; callers keep i below layout.records. Record 2, for example, starts 72 bytes
// into the block.
kit::GuestRecord record(uint8_t* rdram, uint32_t records, uint32_t i) {
    return {rdram, records + marker_record::bytes * i};
}

kit::CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t word, uint32_t slot,
                     std::initializer_list<uint32_t> arguments = {}) {
    return kit::call_module_slot(rdram, ctx, word, slot, arguments);
}

// Both widths start at offset 0x08. The read has to use the width spawn wrote, because in the byte
// layout the next byte is already the flag.
int32_t kind_of(const kit::GuestRecord& r, const MarkerLayout& layout) {
    return layout.kind_field == KindField::half ? r.s16(marker_record::kind) : r.u8(marker_record::kind);
}

/// The display object's matrix: identity with the position as its translation row.
void place(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t position) {
    // The matrix is built on the guest stack because the routines that fill and read it take guest
    // addresses.
    kit::GuestStackFrame locals(ctx, matrix_bytes);
    const uint32_t m = locals.reserve(matrix_bytes);
    // Identity has to come before the translation is written, since it sets the whole matrix and
    // would wipe the position.
    call(rdram, ctx, words::float_matrices, fmtx_slot::identity, {m});
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_word(rdram, m + translation + 4 * k) = kit::guest_word(rdram, position + 4 * k);
    }
    call(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix, {object, 0, m});
}

} // namespace

void allocate_records(uint8_t* rdram, trelic_context* ctx, const MarkerLayout& layout) {
    const uint32_t records = kit::engine_heap_allocate(rdram, ctx, marker_record::bytes * layout.records);
    // Stored even when it is 0, because the other routines learn from this word that there is no
    // block.
    layout.module.cells(rdram).set_u32(layout.block_word, records);
    // An exhausted heap leaves no block: nothing is written through the null address, and
    // spawn and shutdown find no records.
    if (records == 0) {
        return;
    }
    // Only these two fields get a start value; the rest stay undefined until spawn fills them. The
    // in-use byte lets spawn find a free record, and the -1 keeps free_records from freeing an
    // object for a record that was never used.
    for (uint32_t i = 0; i < layout.records; ++i) {
        const kit::GuestRecord r = record(rdram, records, i);
        r.set_u8(marker_record::in_use, 0);
        r.set_s32(marker_record::object, no_object);
    }
}

// Gives no result, so a caller cannot tell a refused marker from a placed one. Each early return
// comes before the record is written, which leaves it free for a later spawn.
void spawn(uint8_t* rdram, trelic_context* ctx, const MarkerLayout& layout) {
    const kit::Arguments args(rdram, ctx);
    const int32_t kind = args.signed_word(0);
    const uint32_t position = args.word(1);
    // The tint before each draw indexes the kind table without a test of its own and relies on
    // this one. With six kinds, 5 passes while 6 and -1 are refused.
    if (kind < 0 || kind >= layout.kind_count) {
        return;
    }
    const uint32_t records = block(rdram, layout);
    if (records == 0) {
        return;
    }
    uint32_t i = 0;
    // The index is tested before the record is read, so a full block ends the search without
    // reading past its last record.
    while (i < layout.records && record(rdram, records, i).u8(marker_record::in_use) != 0) {
        ++i;
    }
    // Records come back only with the module, so one load places at most `records` markers.
    if (i == layout.records) {
        return;
    }
    const kit::GuestRecord r = record(rdram, records, i);
    const uint32_t object = call(rdram, ctx, words::display_objects, dobj_slot::alloc).v0;
    if (static_cast<int32_t>(object) < 0 || object == no_display_object) {
        return;
    }
    // Shutdown finds objects through this word alone, so it is set as soon as the object exists.
    r.set_u32(marker_record::object, object);
    const kit::GuestRecord kinds = layout.module.record(rdram, layout.kinds);
    // The model id comes from the kind's 20-byte entry; kind 3 reads it 60 bytes into the table.
    call(rdram, ctx, words::display_objects, dobj_slot::set_model,
         {object, kinds.u32(marker_kind::bytes * static_cast<uint32_t>(kind) + marker_kind::model)});
    // Ties the callback to this record: its address is what set_marker_colour later reads as its
    // first argument. The record must therefore stay at this address for as long as the object can
    // be drawn. The end key closes the list.
    call(rdram, ctx, words::display_objects, dobj_slot::set,
         {object, static_cast<uint32_t>(dobj_key::pre_draw), layout.module.address_of(layout.pre_draw_offset),
          r.address(), static_cast<uint32_t>(dobj_key::end)});
    call(rdram, ctx, words::display_objects, dobj_slot::add_flags, {object, dobj_flag::drawable});
    call(rdram, ctx, words::display_objects, dobj_slot::clear_flags, {object, dobj_flag::queried});
    place(rdram, ctx, object, position);

    r.set_u8(marker_record::in_use, 1);
    // The width has to match the one kind_of reads for this layout. The range test above ensures
    // that the kind fits either one.
    if (layout.kind_field == KindField::half) {
        r.set_u16(marker_record::kind, static_cast<uint16_t>(kind));
    } else {
        r.set_u8(marker_record::kind, static_cast<uint8_t>(kind));
    }
    r.set_u8(layout.flag, 1);
    r.set_f32(marker_record::cleared_first, 0.0f);
    // Both branches fill the same three floats of the record; the layout only chooses whether the
    // vectors module or a plain word copy does it.
    if (layout.copies_position_with_vectors) {
        call(rdram, ctx, words::vectors, fvec_slot::copy, {r.field_address(marker_record::position), position});
    } else {
        for (uint32_t k = 0; k < 3; ++k) {
            r.set_u32(marker_record::position + 4 * k, kit::guest_word(rdram, position + 4 * k));
        }
    }
    r.set_f32(marker_record::cleared_second, 0.0f);
    r.set_f32(marker_record::alpha, 1.0f);
}

uint32_t kind_info(const MarkerLayout& layout, int32_t kind) {
    // Spawn refuses a bad kind, but here it falls back to entry 0, so the address returned lies
    // inside the table for any input. For lttr, kind 2 gives offset 0x0480 + 40 = 0x04A8, and kind
    // 6 gives 0x0480.
    const uint32_t entry = kind >= 0 && kind < layout.kind_count ? static_cast<uint32_t>(kind) : 0;
    return layout.module.address_of(layout.kinds + marker_kind::bytes * entry);
}

void set_marker_colour(uint8_t* rdram, trelic_context* ctx, const MarkerLayout& layout) {
    const kit::GuestRecord r(rdram, kit::Arguments(rdram, ctx).word(0));
    // No range test: only spawn writes the kind, and it takes only the table's kinds.
    const kit::GuestRecord entry =
        layout.module.record(rdram, layout.kinds + marker_kind::bytes * static_cast<uint32_t>(kind_of(r, layout)));
    // Colour comes from the kind's shared table entry and alpha from the marker's own record, so a
    // change of alpha affects one marker and a change in the table affects all of that kind.
    kit::GuestCall(rdram, ctx)
        .single(entry.f32(marker_kind::red))
        .single(entry.f32(marker_kind::green))
        .single(entry.f32(marker_kind::blue))
        .single(r.f32(marker_record::alpha))
        .call_export(kit::guest_word(rdram, words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
}

void free_records(uint8_t* rdram, trelic_context* ctx, const MarkerLayout& layout) {
    const uint32_t records = block(rdram, layout);
    if (records != 0) {
        // Every record that holds an object, whatever its in-use byte says.
        for (uint32_t i = 0; i < layout.records; ++i) {
            const int32_t object = record(rdram, records, i).s32(marker_record::object);
            // Object 0 is a valid handle, so the test is for negative values and not for zero.
            if (object >= 0) {
                call(rdram, ctx, words::display_objects, dobj_slot::free, {static_cast<uint32_t>(object)});
            }
        }
    }
    // Freed last, because the loop above reads the object handles out of this block.
    kit::engine_heap_free(rdram, ctx, records);
}

} // namespace game::battle::marker_modules
