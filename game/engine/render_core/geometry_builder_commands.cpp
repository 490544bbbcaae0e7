// The geometry builder's command writer and the shared start and end of its vertex
// primitives.
#include "game/engine/render_core/geometry_builder.h"

#include "game/engine/render_core/engine_exports.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::geometry_builder {

namespace {

// Appends display-list commands through a pointer word in emulated memory and brackets every
// vertex primitive with a begin and an end. qzGeomBegin chooses between the caller's list and the
// module's pool and fills the info record; its result, 0 for the pool, decides whether the writer
// gets a limit and whether qzGeomEnd closes the list. The pointer word is the shared state: each
// command is written where it points and moves it on.
constexpr uint32_t physical_mask = 0x7FFFFFFFu;
constexpr uint32_t command_bytes = 8;

/// The end of the pool's room for commands, keeping the last one for the end of the
/// list; 1 (nothing fits) when the pool could not be allocated.
uint32_t pool_limit(uint8_t* rdram) {
    const kit::GuestRecord data = module.cells(rdram);
    const uint32_t start = data.u32(pool_start);
    // 0 would not do here, because the writer takes a limit of 0 as no limit at all.
    if (start == 0) {
        return 1;
    }
    // With 1000 commands the limit is start + 7992: 999 commands fit, and the one at start + 7992
    // is left to qzGeomEnd, whose own limit is the full start + 8000.
    return start + (data.u32(pool_size) - 1) * command_bytes;
}

} // namespace

// A refused command leaves the pointer where it was. All commands are 8 bytes, so every later one
// from this writer is refused too, and the list is cut at one point without gaps.
void CommandWriter::put(uint32_t w0, uint32_t w1) {
    const uint32_t at = kit::guest_word(rdram_, list_pointer_);
    if (limit_ != 0 && at + command_bytes > limit_) {
        return;
    }
    kit::guest_word(rdram_, at) = w0;
    kit::guest_word(rdram_, at + 4) = w1;
    kit::guest_word(rdram_, list_pointer_) = at + command_bytes;
}

// The command holds the slot after the last one loaded, not the first: 14 vertices from slot 1
// give an end of 15. The mask drops the top address bit, turning 0x80200000 into 0x00200000.
void CommandWriter::vertices(uint32_t count, uint32_t first_slot, uint32_t address) {
    put(command::vertex | rcp::f3dex2::VertexCount.place(count) | rcp::f3dex2::VertexEnd.place(first_slot + count),
        address & physical_mask);
}

PrimitiveStart begin_primitive(uint8_t* rdram, trelic_context* ctx, int32_t count, uint32_t vertices, uint32_t info,
                               uint32_t list_pointer) {
    // Must run before the first command is written, since for a pool list it is this call that
    // fills the pointer word.
    const uint32_t result =
        module.call(rdram, ctx, qzGeomBegin_offset, {static_cast<uint32_t>(count), vertices, info, list_pointer}).v0;
    return {CommandWriter(rdram, list_pointer, result == 0 ? pool_limit(rdram) : 0), result};
}

void end_primitive(uint8_t* rdram, trelic_context* ctx, uint32_t begin_result, uint32_t list_pointer) {
    module.call(rdram, ctx, qzGeomEnd_offset, {begin_result, list_pointer});
}

} // namespace game::engine::geometry_builder

namespace geometry_builder_commands_cpp {

using namespace game::engine;
using namespace game::engine::geometry_builder;
using game::kit::GuestRecord;

TRELIC_FUNC void qzGeomBegin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t count = args.signed_word(0);
    const uint32_t vertices = args.word(1);
    const GuestRecord info_record(rdram, args.word(2));
    const uint32_t list_pointer = args.word(3);
    // Tested before the word is overwritten below, as a zero word is the only sign that the caller
    // wants the pool.
    const bool pool = game::kit::guest_word(rdram, list_pointer) == 0;
    if (pool) {
        game::kit::guest_word(rdram, list_pointer) = module.cells(rdram).u32(pool_current);
    }
    info_record.set_u32(info::vertices, vertices);
    info_record.set_u32(info::kind, info_kind);
    // Read again after the replacement, so a pool list's start is kept here. The caller's pointer
    // word moves past the commands as they are written.
    info_record.set_u32(info::commands, game::kit::guest_word(rdram, list_pointer));
    info_record.set_u16(info::marker, 0xFFFF);
    info_record.set_u16(info::count, static_cast<uint16_t>(count));
    // Cleared because qzGeomDrawStrip adds to both fields batch by batch; fans and grids leave
    // them at 0.
    info_record.set_u16(info::loaded, 0);
    info_record.set_u16(info::triangles, 0);
    game::kit::return_signed(ctx, pool ? 0 : 1);
}

TRELIC_FUNC void qzGeomEnd(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // The list is the caller's own: it gets no end command here, so that more can be appended to
    // it.
    if (args.word(0) != 0) {
        return;
    }
    const uint32_t list_pointer = args.word(1);
    const GuestRecord data = module.cells(rdram);
    const uint32_t start = data.u32(pool_start);
    if (start == 0) {
        return; // no pool: nothing was written
    }
    // The writer kept the last command's room, so the end always fits.
    CommandWriter(rdram, list_pointer, start + data.u32(pool_size) * 8).put(command::end_list, 0);
    // The next pool list starts right behind this one's end command.
    data.set_u32(pool_current, game::kit::guest_word(rdram, list_pointer));
}

} // namespace geometry_builder_commands_cpp
