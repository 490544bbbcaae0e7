// The query buffer's start and stop: its tables are allocated at the entry, with the
// capacity from the module's data, and freed at shutdown.
#include "game/engine/collision/query_buffer.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::query_buffer {

const kit::GuestModule module(kit::four_cc("QERY"), routines(), code_bytes, exports);

} // namespace game::engine::query_buffer

namespace query_buffer_module_cpp {

using namespace game::engine::query_buffer;

/// The tables in the order they are allocated and freed, with each entry's size.
struct Table {
    uint32_t cell;
    uint32_t entry_bytes;
};
constexpr Table tables[] = {
    {state::ids, 4},
    {state::keys, 4},
    {state::vectors, vector_bytes},
    {state::flags, 4},
    {state::records, record_bytes},
};

TRELIC_FUNC void qzQueryEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord cells = module.cells(rdram);
    const auto capacity = static_cast<uint32_t>(cells.s32(state::capacity));
    // An exhausted heap is not looked for: the game sizes the buffer to fit.
    for (const Table& table : tables) {
        cells.set_u32(table.cell, game::kit::engine_heap_allocate(rdram, ctx, table.entry_bytes * capacity));
    }
    cells.set_u32(state::caller_pool, 0);
    cells.set_s32(state::caller_pool_count, 0);
    cells.set_u32(state::context_word, 0);
    cells.set_u16(state::context_index, 0);
}

TRELIC_FUNC void qzQueryShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord cells = module.cells(rdram);
    // The cells keep their stale addresses.
    for (const Table& table : tables) {
        game::kit::engine_heap_free(rdram, ctx, cells.u32(table.cell));
    }
}

} // namespace query_buffer_module_cpp
