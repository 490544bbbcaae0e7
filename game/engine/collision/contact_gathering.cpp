// Module-wide queries and settings outside the colliders: gathering everything a
// segment crosses (terrain triangles, placements, display objects) into the module's
// result buffers, and installing the object table and the display-object parameter
// sets that the local queries test in place of DOBJ and TERR.
#include <algorithm>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_calls.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/math/guest_floats.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace contact_gathering_cpp {

using namespace game::engine::collision_queries;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::Vec3;
using game::kit::guest_word;
using game::kit::GuestRecord;
namespace terr_slot = game::engine::terrain::slot;

/// The wanted buffers (0 = not wanted) and the entries written so far.
struct Gather {
    // The three flags follow whether the caller's matching output pointer is nonzero. A buffer
    // that is not wanted is left untouched, while n still counts its entries.
    bool ids;
    bool t;
    bool normals;
    // One index serves all three buffers, so entry i of each describes the same contact.
    uint32_t n;
};

/// How many of a provider's `m` entries still fit behind the `n` already written.
/// MENDED: a provider reporting more than the room is cut to it, never written past the buffers.
uint32_t room_for(const Gather& g, int32_t m) {
    // The count is signed: a negative one has to be caught before the cast below, where -1 would
    // become 4294967295 and claim all the remaining room.
    if (m < 1) {
        return 0;
    }
    // Every addition to n is cut here first, so n stays at or below result_capacity and the
    // unsigned subtraction cannot wrap. With five places left, m = 8 gives 5 and m = 3 gives 3.
    return std::min(static_cast<uint32_t>(m), result_capacity - g.n);
}

/// Copies entries 0 .. count - 1 of a provider's tables behind those written.
void copy_entries(uint8_t* rdram, trelic_context* ctx, Gather& g, uint32_t count, uint32_t ids, uint32_t ts,
                  uint32_t normals) {
    // The ids, ts and normals parameters are the addresses of the tables themselves, already read
    // out of the cells the provider filled.
    const GuestRecord s = module.cells(rdram);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t at = g.n + k;
        if (g.ids) {
            // Ids and t values are one word each and normals three, hence the strides of 4 and 12:
            // with n = 3, the first new entry lands at byte 12 of the ids and byte 36 of the
            // normals.
            s.set_u32(state::result_ids + 4 * at, guest_word(rdram, ids + 4 * k));
        }
        if (g.normals) {
            vector_copy(rdram, ctx, module.address_of(state::result_normals + 12 * at), normals + 12 * k);
        }
        if (g.t) {
            // The t value moves as a raw word, so its float bits arrive unchanged.
            s.set_u32(state::result_t + 4 * at, guest_word(rdram, ts + 4 * k));
        }
    }
    // Advanced once, after the loop, because each index above is taken relative to the old n.
    g.n += count;
}

// Appends triangles, then placements, then display objects, as the mask asks, and returns the
// total. Entries stay in provider order and are not sorted by t across providers. Each call starts
// again at entry 0 of the module's buffers, so a caller must use or copy one result before
// gathering the next.
TRELIC_FUNC void qzIsectGatherContacts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t p = args.word(0), q = args.word(1);
    const uint32_t mask = args.word(2), hidden = args.word(3), terrain_id = args.word(4);
    const uint32_t ids_out = args.word(5), t_out = args.word(6), normals_out = args.word(7);
    Gather g = {ids_out != 0, t_out != 0, normals_out != 0, 0};
    const Vec3 from = load_vec3(rdram, p), to = load_vec3(rdram, q);
    game::kit::GuestStackFrame frame(ctx, 12);
    // Each is a one-word cell in guest RAM where a provider leaves the address of its table. The
    // cells are reused by the next provider, so its predecessor's entries have to be copied out
    // first.
    const uint32_t ids = frame.reserve(4), ts = frame.reserve(4), normals = frame.reserve(4);

    if ((mask & test_bit::triangles) != 0) {
        // The terrain id takes the first argument place, so the coordinates are passed as the raw
        // bits of their floats.
        const auto m = static_cast<int32_t>(neighbours
                                                .call(rdram, ctx, state::terr_module, terr_slot::query_segment_pieces,
                                                      {terrain_id, bits(from.x), bits(from.y), bits(from.z), bits(to.x),
                                                       bits(to.y), bits(to.z), ids, ts})
                                                .v0);
        const uint32_t count = room_for(g, m);
        const GuestRecord s = module.cells(rdram);
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t at = g.n + k;
            // Two reads: the cell gives the table's address, then the table gives the entry. For k
            // = 2 that is the word 8 bytes into the table.
            const uint32_t id = guest_word(rdram, guest_word(rdram, ids) + 4 * k);
            if (g.ids) {
                s.set_u32(state::result_ids + 4 * at, id);
            }
            if (g.t) {
                s.set_u32(state::result_t + 4 * at, guest_word(rdram, guest_word(rdram, ts) + 4 * k));
            }
            if (g.normals) {
                // This query hands back no normals table, so each triangle's normal is requested
                // separately, straight into its place in the result buffer, and only if the caller
                // wants normals.
                neighbours.call(rdram, ctx, state::terr_module, terr_slot::surface_normal,
                                {terrain_id, id, module.address_of(state::result_normals + 12 * at)});
            }
        }
        g.n += count;
    }
    if ((mask & test_bit::placements) != 0) {
        const auto m =
            static_cast<int32_t>(neighbours
                                     .call(rdram, ctx, state::terr_module, terr_slot::query_segment_placements,
                                           {terrain_id, bits(from.x), bits(from.y), bits(from.z), bits(to.x),
                                            bits(to.y), bits(to.z), ids, ts, normals})
                                     .v0);
        // Placements come with all three tables, so the shared copy does the work. A count below 1
        // copies nothing.
        copy_entries(rdram, ctx, g, room_for(g, m), guest_word(rdram, ids), guest_word(rdram, ts),
                     guest_word(rdram, normals));
    }
    if ((mask & test_bit::objects) != 0) {
        uint8_t saved = 0;
        if (hidden != no_dobj) {
            // The whole state byte is kept, and bit 0 is cleared only for the length of the query.
            // Subtracting 1 from an odd value leaves the other bits alone: 5 becomes 4. An even
            // value needs no change.
            saved = dobj_state(rdram, ctx, hidden);
            if ((saved & 1) != 0) {
                set_dobj_state(rdram, ctx, hidden, static_cast<uint8_t>(saved - 1));
            }
        }
        // The two leading floats go as singles and the rest as raw words, as in the MIPS o32
        // convention, where only the first two float arguments can travel in float registers.
        const auto m = static_cast<int32_t>(neighbours
                                                .call(game::kit::GuestCall(rdram, ctx)
                                                          .single(from.x)
                                                          .single(from.y)
                                                          .word(bits(from.z))
                                                          .word(bits(to.x))
                                                          .word(bits(to.y))
                                                          .word(bits(to.z))
                                                          .word(ids)
                                                          .word(ts)
                                                          .word(normals),
                                                      state::dobj_module, dobj_slot::collide_segment)
                                                .v0);
        if (hidden != no_dobj) {
            // Written back before the results are copied, with no return in between, so the object
            // does not keep the temporary state.
            set_dobj_state(rdram, ctx, hidden, saved);
        }
        copy_entries(rdram, ctx, g, room_for(g, m), guest_word(rdram, ids), guest_word(rdram, ts),
                     guest_word(rdram, normals));
    }
    if (ids_out != 0) {
        // The caller receives the address of the module's buffer, not a copy, and receives it even
        // when the count is 0.
        guest_word(rdram, ids_out) = module.address_of(state::result_ids);
    }
    if (t_out != 0) {
        guest_word(rdram, t_out) = module.address_of(state::result_t);
    }
    if (normals_out != 0) {
        guest_word(rdram, normals_out) = module.address_of(state::result_normals);
    }
    game::kit::return_signed(ctx, static_cast<int32_t>(g.n));
}

TRELIC_FUNC void qzIsectSetLocalTable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Only the four words are stored. The arrays they point to stay where the caller put them and
    // must remain valid while the table is installed.
    const GuestRecord table(rdram, module.address_of(state::local_table));
    table.set_u32(local_table::count, args.word(0));
    table.set_u32(local_table::records, args.word(1));
    table.set_u32(local_table::ids, args.word(2));
    table.set_u32(local_table::classes, args.word(3));
}

TRELIC_FUNC void qzIsectSetLocalMode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord s = module.cells(rdram);
    const int32_t mode = args.signed_word(0);
    // Mode 2 is a switch: set 2 beside set 1, or set 1 alone again.
    if (mode == 2) {
        // From 1 the request gives 2, from 2 it gives 1, and from any other stored mode, such as
        // 0, it gives 1.
        s.set_s32(state::local_mode, s.s32(state::local_mode) == 1 ? 2 : 1);
    } else {
        s.set_s32(state::local_mode, mode);
    }
    uint32_t set = 0;
    // The stored mode picks the set, not the argument: a request for 2 while 2 is stored falls
    // back to 1, and the parameters then go into set 1.
    switch (s.s32(state::local_mode)) {
    case 1:
        set = state::dobj_set_1;
        break;
    case 2:
        set = state::dobj_set_2;
        break;
    default:
        // Any other mode is stored, but both sets keep their old contents and the remaining
        // arguments are ignored.
        return;
    }
    const GuestRecord r(rdram, module.address_of(set));
    // The bounds are kept as 16 bits, so higher bits of the argument are dropped: 0x12345 is
    // stored as 0x2345.
    r.set_u16(dobj_set::first, static_cast<uint16_t>(args.word(1)));
    r.set_u16(dobj_set::last, static_cast<uint16_t>(args.word(2)));
    r.set_u32(dobj_set::records, args.word(3));
    r.set_u32(dobj_set::words, args.word(4));
}

} // namespace contact_gathering_cpp
