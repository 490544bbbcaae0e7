// Segments against the object tables callers hand the module in place of DOBJ and
// TERR: each entry a query record holding a triangle, or a box with the matrix that
// brings world points into its frame. The answers go to the module's result buffers,
// in the providers' form: a count and parallel tables of ids, t values, normals and two
// auxiliary words.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_calls.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/collision/intersection.h"
#include "game/engine/math/guest_floats.h"
#include "game/engine/objects/models.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace local_object_query_cpp {

using namespace game::engine::collision_queries;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::Vec3;
using game::kit::GuestRecord;
namespace modl_slot = game::engine::models::slot;
namespace isct_slot = game::engine::intersection::slot;

/// The five result tables' addresses, in the order of the queries' out pointers.
struct ResultOuts {
    // Each member is the guest address of a word that receives a table's address, or 0 when the
    // caller has no use for that table.
    uint32_t ids, t, normals, aux0, aux1;
};

// Gives the caller the addresses of the module's own tables, not copies of the results. A later
// local query writes to the same tables, so a caller has to use or copy its results before the
// next one may overwrite them.
void hand_out_results(uint8_t* rdram, const ResultOuts& outs) {
    const uint32_t cells[] = {state::result_ids, state::result_t, state::result_normals, state::result_aux0,
                              state::result_aux1};
    const uint32_t targets[] = {outs.ids, outs.t, outs.normals, outs.aux0, outs.aux1};
    for (uint32_t k = 0; k < 5; ++k) {
        if (targets[k] != 0) {
            game::kit::guest_word(rdram, targets[k]) = module.address_of(cells[k]);
        }
    }
}

/// Runs the local test of one record; `count` is the guest s32 the test reads and advances.
void local_test(uint8_t* rdram, trelic_context* ctx, uint32_t count, uint32_t record, uint32_t b, uint32_t a,
                uint32_t id_word, uint32_t class_word) {
    module.call(rdram, ctx, qzIsectLocalTest_offset, {count, record, b, a, id_word, class_word});
}

/// One result at index c of every table.
void put_result(uint8_t* rdram, uint32_t c, uint32_t id, float t, int32_t aux0, int32_t aux1) {
    // There is no bounds check here: the caller must already have found c below
    // local_result_capacity. The normal is left to the caller too, since its table takes 12 bytes
    // an entry against 4 in these.
    const GuestRecord s = module.cells(rdram);
    s.set_u32(state::result_ids + 4 * c, id);
    s.set_f32(state::result_t + 4 * c, t);
    s.set_s32(state::result_aux0 + 4 * c, aux0);
    s.set_s32(state::result_aux1 + 4 * c, aux1);
}

// Tests the segment b-a against the record's box and adds one result per crossing, so a single
// record can take two slots. The ends are first brought into the box's frame, while the normals
// are taken from the record's matrix through qzIsectRecordAxis.
void box_test(uint8_t* rdram, trelic_context* ctx, uint32_t count, uint32_t record, uint32_t b, uint32_t a,
              uint32_t id_word, int32_t class_word) {
    game::kit::GuestStackFrame frame(ctx, 40);
    const uint32_t box_b = frame.reserve(12), box_a = frame.reserve(12);
    const uint32_t t0 = frame.reserve(4), t1 = frame.reserve(4);
    const uint32_t face0 = frame.reserve(2, 2), face1 = frame.reserve(2, 2);
    const uint32_t m = record + query_record::matrix;
    transform_point(rdram, ctx, m, box_b, b);
    transform_point(rdram, ctx, m, box_a, a);
    const Vec3 from = load_vec3(rdram, box_b), to = load_vec3(rdram, box_a);
    const auto crossings = static_cast<int32_t>(neighbours
                                                    .call(game::kit::GuestCall(rdram, ctx)
                                                              .single(from.x)
                                                              .single(from.y)
                                                              .word(bits(from.z))
                                                              .word(bits(to.x))
                                                              .word(bits(to.y))
                                                              .word(bits(to.z))
                                                              .word(record)
                                                              .word(t0)
                                                              .word(t1)
                                                              .word(face0)
                                                              .word(face1),
                                                          state::modl_module, modl_slot::box_intersect_segment)
                                                    .v0);
    // 3 = the segment lies inside the box: no crossing to report.
    if (crossings != 1 && crossings != 2) {
        return;
    }
    const GuestRecord r(rdram, record);
    const uint32_t ts[] = {t0, t1};
    const uint32_t faces[] = {face0, face1};
    for (int32_t k = 0; k < crossings; ++k) {
        // Read again for each crossing because the pass before may have advanced it. With one slot
        // free, the first crossing is kept and the second finds c at the capacity and ends the
        // test.
        const auto c = static_cast<uint32_t>(game::kit::guest_s32(rdram, count));
        if (c >= local_result_capacity) {
            return;
        }
        // The triangle bit is cleared in the first auxiliary word, so a reader can tell a box
        // result from a triangle one. The second carries the record's own class word.
        put_result(rdram, c, game::kit::guest_word(rdram, id_word), game::kit::guest_f32(rdram, ts[k]),
                   class_word & ~query_record::triangle_result, r.s32(query_record::class_word));
        module.call(game::kit::GuestCall(rdram, ctx)
                        .word(record)
                        .signed_word(game::kit::guest_s16(rdram, faces[k]))
                        .word(module.address_of(state::result_normals + 12 * c)),
                    qzIsectRecordAxis_offset);
        // Advanced only once all five tables have their entry, so the count covers complete
        // results.
        game::kit::guest_word(rdram, count) = c + 1;
    }
}

void triangle_test(uint8_t* rdram, trelic_context* ctx, uint32_t count, uint32_t record, uint32_t b, uint32_t a,
                   uint32_t id_word, int32_t class_word) {
    const auto c = static_cast<uint32_t>(game::kit::guest_s32(rdram, count));
    if (c >= local_result_capacity) {
        return;
    }
    const GuestRecord r(rdram, record);
    const uint32_t normal = record + query_record::normal;
    game::kit::GuestCall call(rdram, ctx);
    // The segment is passed from b to a, so t is measured from b: 0 at b and 1 at a.
    for (const uint32_t point : {b, a, record + query_record::v0, record + query_record::v1, record + query_record::v2}) {
        const Vec3 v = load_vec3(rdram, point);
        call.single(v.x).single(v.y).single(v.z);
    }
    // The t value goes straight into slot c before the hit is accepted. While the count stays put
    // the slot is still free, so the t of a rejected hit is overwritten by the next result.
    const uint32_t hit = neighbours
                             .call(call.word(module.address_of(state::result_t + 4 * c)).word(normal),
                                   state::isct_module, isct_slot::segment_tri)
                             .v0;
    if (hit == 0) {
        return;
    }
    game::kit::GuestStackFrame frame(ctx, 12);
    const uint32_t motion = frame.reserve(12);
    vector_sub(rdram, ctx, motion, a, b);
    // The sign of the motion along the normal tells the side. With normal (0, 0, 1), a motion of
    // (0, 0, -5) gives -5 and is kept, while (0, 0, 5) gives 5 and is dropped if the record is
    // one-sided.
    const float d = vector_dot(rdram, ctx, motion, normal);
    const int32_t class_bits = r.s32(query_record::class_word);
    if (d >= 0.0f && (class_bits & query_record::one_sided) != 0) {
        return; // a one-sided triangle met from behind
    }
    vector_copy(rdram, ctx, module.address_of(state::result_normals + 12 * c), normal);
    const GuestRecord s = module.cells(rdram);
    s.set_u32(state::result_ids + 4 * c, game::kit::guest_word(rdram, id_word));
    s.set_s32(state::result_aux0 + 4 * c, class_word | query_record::triangle_result);
    s.set_s32(state::result_aux1 + 4 * c, class_bits);
    game::kit::guest_word(rdram, count) = c + 1;
}

TRELIC_FUNC void qzIsectLocalTest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t count = args.word(0), record = args.word(1), b = args.word(2), a = args.word(3);
    const uint32_t id_word = args.word(4), class_word = args.word(5);
    // The display-object query passes address 0, so its results carry the triangle bit or nothing
    // in the first auxiliary word.
    const int32_t cw = class_word != 0 ? game::kit::guest_s32(rdram, class_word) : 0;
    if ((GuestRecord(rdram, record).s32(query_record::flags) & query_record::triangle_flag) != 0) {
        triangle_test(rdram, ctx, count, record, b, a, id_word, cw);
    } else {
        box_test(rdram, ctx, count, record, b, a, id_word, cw);
    }
}

// Tests the records of the local table whose class shares a bit with the mask: mask 6 admits class
// 4 and passes over class 1, and mask 0 admits none. Returns the number of results.
TRELIC_FUNC void qzIsectLocalQuery(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t mask = args.signed_word(0);
    const uint32_t b = args.word(1), a = args.word(2);
    const ResultOuts outs = {args.word(3), args.word(4), args.word(5), args.word(6), args.word(7)};
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t count = frame.reserve(4);
    game::kit::guest_word(rdram, count) = 0;
    const GuestRecord table(rdram, module.address_of(state::local_table));
    // The count is read afresh after every record.
    for (uint32_t j = 0; static_cast<int32_t>(j) < table.s32(local_table::count); ++j) {
        // Classes, ids and records run in parallel: entry j lies 4 * j bytes into the first two
        // and query_record::size * j into the third.
        const uint32_t class_word = table.u32(local_table::classes) + 4 * j;
        if ((game::kit::guest_s32(rdram, class_word) & mask) != 0) {
            local_test(rdram, ctx, count, table.u32(local_table::records) + query_record::size * j, b, a,
                       table.u32(local_table::ids) + 4 * j, class_word);
        }
    }
    const int32_t c = game::kit::guest_s32(rdram, count);
    // Without results the caller's out words keep what they held, so the returned count has to be
    // looked at first.
    if (c != 0) {
        hand_out_results(rdram, outs);
    }
    game::kit::return_signed(ctx, c);
}

// Searches the caller's list one entry at a time for a masked object index. With a count of 0
// nothing is read from the list.
bool excluded(uint8_t* rdram, uint32_t index) {
    const GuestRecord s = module.cells(rdram);
    const int32_t n = s.s32(state::exclusion_count);
    const uint32_t list = s.u32(state::exclusions);
    for (int32_t k = 0; k < n; ++k) {
        if (game::kit::guest_word(rdram, list + 4 * static_cast<uint32_t>(k)) == index) {
            return true;
        }
    }
    return false;
}

TRELIC_FUNC void qzIsectLocalDobjQuery(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0), a = args.word(1);
    const ResultOuts outs = {args.word(2), args.word(3), args.word(4), args.word(5), args.word(6)};
    const int32_t start = args.signed_word(7);
    // -1: set 1, counting from 0; otherwise set 2, after the first `start` results.
    const GuestRecord set(rdram, module.address_of(start == -1 ? state::dobj_set_1 : state::dobj_set_2));
    game::kit::GuestStackFrame frame(ctx, 4);
    const uint32_t count = frame.reserve(4);
    // With start 3 and two new hits, slots 3 and 4 are filled and 5 is returned. The count
    // includes the earlier results, so the tables are handed out even when nothing new was hit.
    game::kit::guest_word(rdram, count) = static_cast<uint32_t>(start == -1 ? 0 : start);
    const uint16_t last = set.u16(dobj_set::last);
    // The end is exclusive. A skipped entry still advances j, which keeps the words and the
    // records in step.
    for (uint16_t j = set.u16(dobj_set::first); j < last; ++j) {
        const uint32_t word = set.u32(dobj_set::words) + 4u * j;
        const int32_t w = game::kit::guest_s32(rdram, word);
        const uint32_t index = static_cast<uint32_t>(w) & object_index_mask;
        // The empty marker is a value of the whole word, so it is compared with w and not with the
        // masked index.
        if (w == dobj_set::empty || excluded(rdram, index)) {
            continue;
        }
        if ((dobj_state(rdram, ctx, index) & 1) != 0) {
            // The id reported is the whole word, with any bits outside object_index_mask, because
            // the test is given the word's address and not the index.
            local_test(rdram, ctx, count, set.u32(dobj_set::records) + query_record::size * j, b, a, word, 0);
        }
    }
    const int32_t c = game::kit::guest_s32(rdram, count);
    if (c != 0) {
        hand_out_results(rdram, outs);
    }
    game::kit::return_signed(ctx, c);
}

// Writes a box face's unit normal to out. The code is the matrix column counted from 1, with the
// sign giving the direction: 2 yields column 1 as it stands and -2 the same column negated.
TRELIC_FUNC void qzIsectRecordAxis(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t m = args.word(0) + query_record::matrix;
    // Only the low 16 bits count, so 0xFFFE and 0xFFFFFFFE both mean -2.
    const auto axis = static_cast<int16_t>(args.word(1));
    const uint32_t out = args.word(2);
    const auto column = [&](uint32_t c, float sign) {
        for (uint32_t r = 0; r < 3; ++r) {
            // Rows are four floats wide, so column 1 is read at byte offsets 4, 20 and 36.
            game::kit::guest_put_f32(rdram, out + 4 * r, sign * game::kit::guest_f32(rdram, m + 4 * (4 * r + c)));
        }
    };
    switch (axis) {
    case -3:
    case -2:
    case -1:
        column(static_cast<uint32_t>(-axis - 1), -1.0f);
        break;
    case 1:
    case 2:
    case 3:
        column(static_cast<uint32_t>(axis - 1), 1.0f);
        break;
    default: // 0 and codes outside the table leave out as it is
        break;
    }
    // A matrix that carries scale has columns of other lengths, hence the normalising step.
    vector_normalize(rdram, ctx, out, out);
}

} // namespace local_object_query_cpp
