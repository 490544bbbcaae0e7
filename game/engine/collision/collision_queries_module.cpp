// The collision-query module's start and stop, its export table, and the creation and
// destruction of colliders and shapes: two dense tables in the module's cells, each
// record knowing its own index.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_calls.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::collision_queries {

const kit::GuestModule module(kit::four_cc("isct"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("FMTX"), state::fmtx_module}, {kit::four_cc("FVEC"), state::fvec_module}, {kit::four_cc("MATH"), state::math_module},
    {kit::four_cc("DOBJ"), state::dobj_module}, {kit::four_cc("TERR"), state::terr_module}, {kit::four_cc("TEXT"), state::text_module},
    {kit::four_cc("ISCT"), state::isct_module}, {kit::four_cc("MODL"), state::modl_module}, {kit::four_cc("QERY"), state::qery_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::collision_queries

namespace collision_queries_module_cpp {

using namespace game::engine::collision_queries;
using game::kit::four_cc;
using game::kit::GuestRecord;

/// One of the two record tables: where its addresses and its u16 count live.
struct Table {
    uint32_t entries;
    uint32_t count;
    uint32_t capacity;
    uint32_t record_bytes;
};
constexpr Table collider_table = {state::colliders, state::collider_count, collider_capacity, collider::size};
constexpr Table shape_table = {state::shapes, state::shape_count, shape_capacity, shape::size};

/// A cleared record entered at the end of the table; 0 when the table is full or the heap has no room.
uint32_t create_record(uint8_t* rdram, trelic_context* ctx, const Table& table) {
    const GuestRecord s = module.cells(rdram);
    const uint16_t n = s.u16(table.count);
    if (n >= table.capacity) {
        return 0;
    }
    const uint32_t record = game::kit::engine_heap_allocate(rdram, ctx, table.record_bytes);
    if (record == 0) {
        return 0;
    }
    game::kit::engine_fill_memory(rdram, ctx, record, 0, table.record_bytes);
    s.set_u32(table.entries + 4 * n, record);
    GuestRecord(rdram, record).set_s32(0, n); // tableIndex, the first word of both records
    s.set_u16(table.count, static_cast<uint16_t>(n + 1));
    return record;
}

/// Frees a record of the table and closes the gap; a record the table lacks is left alone.
void destroy_record(uint8_t* rdram, trelic_context* ctx, const Table& table, uint32_t record) {
    const GuestRecord s = module.cells(rdram);
    const uint32_t n = s.u16(table.count);
    uint32_t i = 0;
    while (i < n && s.u32(table.entries + 4 * i) != record) {
        ++i;
    }
    if (i == n) {
        return;
    }
    game::kit::engine_heap_free(rdram, ctx, record);
    const uint32_t count = n - 1;
    s.set_u16(table.count, static_cast<uint16_t>(count));
    for (uint32_t j = i; j < count; ++j) {
        const uint32_t moved = s.u32(table.entries + 4 * (j + 1));
        s.set_u32(table.entries + 4 * j, moved);
        GuestRecord(rdram, moved).set_s32(0, static_cast<int32_t>(j));
    }
}

TRELIC_FUNC void qzIsectEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord s = module.cells(rdram);
    neighbours.acquire_all(rdram, ctx);
    s.set_u16(state::collider_count, 0);
    s.set_u16(state::shape_count, 0);
}

TRELIC_FUNC void qzIsectShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Colliders and shapes still alive are their callers' to free.
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzIsectColliderCreate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = create_record(rdram, ctx, collider_table);
    if (c != 0) {
        module.call(rdram, ctx, qzIsectColliderSetDobj_offset, {c, no_dobj});
        const uint32_t list = c + collider::hits;
        GuestRecord(rdram, list).set_u32(hit_list::owner, c);
        for (uint32_t k = 0; k < hit_list::capacity; ++k) {
            GuestRecord(rdram, hit_list::entry(list, k)).set_u32(hit::list, list);
        }
    }
    game::kit::return_unsigned(ctx, c);
}

TRELIC_FUNC void qzIsectColliderDestroy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    destroy_record(rdram, ctx, collider_table, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzIsectShapeCreate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, create_record(rdram, ctx, shape_table));
}

TRELIC_FUNC void qzIsectShapeDestroy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    destroy_record(rdram, ctx, shape_table, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzIsectColliderSetDobj(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_u32(collider::dobj_id, args.word(1));
}

} // namespace collision_queries_module_cpp
