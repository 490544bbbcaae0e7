// The worlds: the registry of every world and the list of running ones, a world's life
// (create, prepare, destroy), its two parameters, and its body and object lists.
// Registries and lists are fixed arrays kept in order; a removal moves the later entries
// down one place.
#include "game/engine/dynamics/dynamics_calls.h"
#include "qev/translated_function.h"

namespace dynamics_worlds_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;

namespace {

/// Index of `entry` among the first `count` words at `list`, or -1.
int32_t find_entry(uint8_t* rdram, uint32_t list, uint32_t count, uint32_t entry) {
    // Linear search over guest words, from the front, so the lowest matching index wins. `list` is
    // a guest address, not a field offset. With a count of 0 the loop never runs and the answer is
    // -1.
    for (uint32_t i = 0; i < count; ++i) {
        if (kit::guest_word(rdram, list + 4 * i) == entry) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

/// Moves the words after `at` down one place; the caller lowers the count.
void close_gap(uint8_t* rdram, uint32_t list, uint32_t count, uint32_t at) {
    // Copying upward from `at` keeps the order of the entries that stay. With count 4 and `at` 1,
    // slots 2 and 3 move to slots 1 and 2; slot 3 keeps its old word, which drops out of the list
    // once the caller stores 3. Testing `j + 1 < count` rather than `j < count - 1` avoids an
    // unsigned wrap at count 0.
    for (uint32_t j = at; j + 1 < count; ++j) {
        kit::guest_word(rdram, list + 4 * j) = kit::guest_word(rdram, list + 4 * (j + 1));
    }
}

/// Takes `entry` out of a list whose count is the s32 at `count_field`, if it is there.
void remove_listed(uint8_t* rdram, uint32_t list, uint32_t count_field, uint32_t entry) {
    // `count_field` is the guest address of the count itself, so callers holding a field offset
    // must convert it first.
    const auto count = static_cast<uint32_t>(kit::guest_s32(rdram, count_field));
    const int32_t at = find_entry(rdram, list, count, entry);
    if (at < 0) {
        return;
    }
    close_gap(rdram, list, count, static_cast<uint32_t>(at));
    // A found entry means count was at least 1, so the subtraction can't wrap.
    kit::guest_word(rdram, count_field) = count - 1;
}

// Arguments travel as 32-bit words, so the float goes over as its raw bits and udyn_worldSetParam
// casts them back.
void set_world_param(uint8_t* rdram, trelic_context* ctx, uint32_t world_address, uint32_t param, float value) {
    module.call(rdram, ctx, udyn_worldSetParam_offset, {world_address, param, bits(value)});
}

} // namespace

TRELIC_FUNC void udyn_worldRegistryInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::time_step_pointer, module.call(rdram, ctx, udyn_timeStepAddress_offset, {}).v0);
    // Zeroing the counts is enough to empty both lists: the entries themselves are left as they
    // are, and readers stop at the count.
    s.set_u16(state::world_count, 0);
    s.set_u16(state::active_count, 0);
}

TRELIC_FUNC void udyn_worldCreate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t count = s.u16(state::world_count);
    // MENDED: an eleventh world would land on the active list; it is refused rather than corrupt the registry.
    if (count >= max_worlds) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t w = kit::engine_heap_allocate(rdram, ctx, world::size);
    // The fill has to come before the index is written, or it would wipe it.
    kit::engine_fill_memory(rdram, ctx, w, 0, world::size);
    s.set_u32(state::world_list + 4u * count, w);
    // The index is the count before it is raised, which is the slot the world was just stored in;
    // udyn_worldDestroy keeps the two equal.
    kit::GuestRecord(rdram, w).set_s32(world::index, count);
    s.set_u16(state::world_count, static_cast<uint16_t>(count + 1));
    // The run state is already 0 from the fill, so this call leaves the active list alone.
    set_world_param(rdram, ctx, w, 0, 0.0f);
    set_world_param(rdram, ctx, w, 1, 0.0f);
    kit::return_unsigned(ctx, w);
}

TRELIC_FUNC void udyn_worldDestroy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t w = kit::Arguments(rdram, ctx).word(0);
    // Setting parameter 0 to 0 takes a running world off the active list. It must happen before
    // the free, or that list would keep the address of released memory.
    set_world_param(rdram, ctx, w, 0, 0.0f);
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t count = s.u16(state::world_count);
    const int32_t at = find_entry(rdram, module.address_of(state::world_list), count, w);
    // An address the registry doesn't hold is not freed, and the registry stays as it was.
    if (at < 0) {
        return;
    }
    kit::engine_heap_free(rdram, ctx, w);
    const auto remaining = static_cast<uint16_t>(count - 1);
    s.set_u16(state::world_count, remaining);
    // Each registered world keeps its registry index in its first word.
    for (auto j = static_cast<uint32_t>(at); j < remaining; ++j) {
        // With 4 worlds and `at` 1, `remaining` is 3: the worlds in slots 2 and 3 move to 1 and 2
        // and get those numbers as their new index. Only the surviving worlds are written, not the
        // freed one.
        const uint32_t moved = s.u32(state::world_list + 4 * (j + 1));
        s.set_u32(state::world_list + 4 * j, moved);
        kit::GuestRecord(rdram, moved).set_s32(world::index, static_cast<int32_t>(j));
    }
}

TRELIC_FUNC void udyn_worldPrepare(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord w(rdram, kit::Arguments(rdram, ctx).word(0));
    w.set_u16(world::prepare_cleared, 0);
    // A second prepare allocates afresh; the earlier buffers stay with the heap.
    w.set_u32(world::solver_vector, kit::engine_heap_allocate(rdram, ctx, world::solver_row_bytes));
    // The matrix is an array of row addresses, one word per row, with each row allocated on its
    // own and zeroed.
    const uint32_t rows = kit::engine_heap_allocate(rdram, ctx, world::solver_row_bytes);
    w.set_u32(world::solver_matrix, rows);
    for (uint32_t i = 0; i < solver_size; ++i) {
        const uint32_t row = kit::engine_heap_allocate(rdram, ctx, world::solver_row_bytes);
        kit::guest_word(rdram, rows + 4 * i) = row;
        kit::engine_fill_memory(rdram, ctx, row, 0, world::solver_row_bytes);
    }
    // From here on udyn_worldSetParam ignores parameter 1 for this world.
    w.set_u16(world::prepared, 1);
}

TRELIC_FUNC void udyn_worldSetParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t param = args.word(1);
    // `param` is unsigned, so a negative number passed in arrives as a large one and is refused
    // too.
    if (address == 0 || param > 1) {
        return;
    }
    const uint16_t value = truncated_u16(std::bit_cast<float>(args.word(2)));
    const kit::GuestRecord w(rdram, address);
    if (param == 1) {
        if (w.u16(world::prepared) == 0) {
            w.set_u16(world::setting, value);
        }
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    const uint16_t old = w.u16(world::run_state);
    const uint16_t active = s.u16(state::active_count);
    // The active list changes on the moves 0 to 1 and 1 to 0. Setting 1 on a world already at 1
    // finds `old` equal to 1 and adds no second entry.
    if (old == 0 && value == 1) {
        s.set_u32(state::active_list + 4u * active, address);
        s.set_u16(state::active_count, static_cast<uint16_t>(active + 1));
    } else if (old == 1 && value == 0) {
        const uint32_t list = module.address_of(state::active_list);
        const int32_t at = find_entry(rdram, list, active, address);
        if (at >= 0) {
            close_gap(rdram, list, active, static_cast<uint32_t>(at));
            s.set_u16(state::active_count, static_cast<uint16_t>(active - 1));
        }
    }
    w.set_u16(world::run_state, value);
}

TRELIC_FUNC void udyn_worldGetParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t param = args.word(1);
    // -1 answers a null world or an unknown parameter; the stored values are u16, so it can't be
    // mistaken for one of them.
    float value = -1.0f;
    if (address != 0 && param <= 1) {
        value =
            static_cast<float>(kit::GuestRecord(rdram, address).u16(param == 0 ? world::run_state : world::setting));
    }
    kit::return_single(ctx, value);
}

TRELIC_FUNC void udyn_worldAddBody(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord w(rdram, args.word(0));
    const uint32_t b = args.word(1);
    const auto count = static_cast<uint32_t>(w.s32(world::body_count));
    // Bodies tested against the whole world (mode -1) stay in front, in their order; a
    // new body goes right after them.
    uint32_t insert_at = count;
    // The scan runs to the end even after the insertion point is known, because a duplicate
    // further on must still cancel the insert before anything moves.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t listed = w.u32(world::bodies + 4 * i);
        if (listed == b) {
            return;
        }
        // `insert_at == count` means no place has been found yet, so the first body whose mode
        // isn't -1 fixes it. If there is none, the new body goes at the end. The new body's own
        // mode isn't looked at.
        if (insert_at == count && kit::GuestRecord(rdram, listed).s32(body::mode) != -1) {
            insert_at = i;
        }
    }
    // Runs from the back so no entry is overwritten before it is copied. With modes -1, -1, 0, 0
    // the new body takes slot 2, and slots 3 and 2 move to 4 and 3 in that order.
    for (uint32_t j = count; j > insert_at; --j) {
        w.set_u32(world::bodies + 4 * j, w.u32(world::bodies + 4 * (j - 1)));
    }
    w.set_u32(world::bodies + 4 * insert_at, b);
    w.set_s32(world::body_count, static_cast<int32_t>(count + 1));
}

TRELIC_FUNC void udyn_worldRemoveBody(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord w(rdram, args.word(0));
    // The removal keeps the order, so the mode -1 bodies stay in front. A body that isn't listed
    // changes nothing.
    remove_listed(rdram, w.field_address(world::bodies), w.field_address(world::body_count), args.word(1));
}

TRELIC_FUNC void udyn_worldAddObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord w(rdram, args.word(0));
    const uint32_t o = args.word(1);
    const auto count = static_cast<uint32_t>(w.s32(world::object_count));
    // A duplicate or a full list leaves the world unchanged, and the caller gets no sign of it.
    // Unlike bodies, objects are simply appended in the order they are added.
    if (find_entry(rdram, w.field_address(world::objects), count, o) >= 0 ||
        count == static_cast<uint32_t>(max_world_objects)) {
        return;
    }
    w.set_u32(world::objects + 4 * count, o);
    w.set_s32(world::object_count, static_cast<int32_t>(count + 1));
}

TRELIC_FUNC void udyn_worldRemoveObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord w(rdram, args.word(0));
    remove_listed(rdram, w.field_address(world::objects), w.field_address(world::object_count), args.word(1));
}

} // namespace dynamics_worlds_cpp
