// Segment tests against display objects and terrain placements: a provider lists the
// surfaces the segment crosses, and one candidate becomes the contact, the nearest to
// the start (or, on request, to the end), passing over the models that cars drive
// through; those are noted in the module's touched list. The contact fill that every
// segment and sphere test shares is here too.
#include <bit>

#include "game/engine/collision/collision_test_calls.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace collision_segment_objects_cpp {

using namespace game::engine::collision_queries;
using game::kit::guest_f32;
using game::kit::guest_s32;
using game::kit::guest_word;

/// A provider's answer: the count and its parallel tables (0 where it has none).
struct Candidates {
    // With a count of 0 the selection returns before it reads any of the table addresses below.
    uint32_t count = 0;
    uint32_t ids = 0;
    uint32_t t = 0;
    uint32_t normals = 0;
    // An address of 0 here or in aux1 means the answer has no such table, and select_contact then
    // does not read it.
    uint32_t aux0 = 0;
    uint32_t aux1 = 0;
};

/// Where a provider writes its table addresses.
struct TableOutputs {
    // The constructor takes these in declaration order, five words of 4 bytes, so its Scratch
    // needs 20 bytes and must outlive the provider call and read().
    uint32_t ids, t, normals, aux0, aux1;

    explicit TableOutputs(Scratch& scratch)
        : ids(scratch.word()), t(scratch.word()), normals(scratch.word()), aux0(scratch.word()), aux1(scratch.word()) {}

    // Call this only after the provider has run, since the words hold its table addresses from
    // then on. The flags say whether the query was given the aux outputs; without them the words
    // hold nothing usable and 0 stands in.
    Candidates read(uint8_t* rdram, uint32_t count, bool has_aux0, bool has_aux1) const {
        return {count,
                guest_word(rdram, ids),
                guest_word(rdram, t),
                guest_word(rdram, normals),
                has_aux0 ? guest_word(rdram, aux0) : 0,
                has_aux1 ? guest_word(rdram, aux1) : 0};
    }
};

/// The segment's provider query: start B (t = 0) and end A (t = 1) as floats.
struct Segment {
    Vec3 b;
    Vec3 a;
};

// Takes the end points as guest addresses, not values, and returns the query's v0 as the candidate
// count.
uint32_t local_dobj_query(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t a, const TableOutputs& out,
                          int32_t start) {
    return module
        .call(rdram, ctx, qzIsectLocalDobjQuery_offset,
              {b, a, out.ids, out.t, out.normals, out.aux0, out.aux1, static_cast<uint32_t>(start)})
        .v0;
}

// Mode 0 asks the display-object module and gets no aux tables. Any other mode asks the module's
// own query, which is given both aux outputs.
Candidates object_candidates(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t a, const Segment& s,
                             const TableOutputs& out, int32_t local_mode) {
    if (local_mode == 0) {
        const uint32_t n = neighbours
                               .call(game::kit::GuestCall(rdram, ctx)
                                         .single(s.b.x)
                                         .single(s.b.y)
                                         .single(s.b.z)
                                         .single(s.a.x)
                                         .single(s.a.y)
                                         .single(s.a.z)
                                         .word(out.ids)
                                         .word(out.t)
                                         .word(out.normals),
                                     state::dobj_module, dobj_slot::collide_segment)
                               .v0;
        return out.read(rdram, n, false, false);
    }
    uint32_t n = local_dobj_query(rdram, ctx, b, a, out, -1);
    // Mode 2 queries twice: the first count goes in as the start of the second call, and the
    // second result replaces it. With a first count of 3 the second call gets start 3. The tables
    // are read only after the last call.
    if (local_mode == 2) {
        n = local_dobj_query(rdram, ctx, b, a, out, static_cast<int32_t>(n));
    }
    return out.read(rdram, n, true, true);
}

// The choice of source comes from the segment's own flags here, while the object test takes it
// from the module's mode cell. The terrain id matters only to the terrain module's query; the
// local one is not given it.
Candidates placement_candidates(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t a, const Segment& s,
                                uint32_t flags, uint32_t terrain_id, const TableOutputs& out) {
    if ((flags & segment::local_flag) == 0) {
        const uint32_t n =
            neighbours
                .call(rdram, ctx, state::terr_module, game::engine::terrain::slot::query_segment_placements,
                      {terrain_id, bits(s.b.x), bits(s.b.y), bits(s.b.z), bits(s.a.x), bits(s.a.y), bits(s.a.z),
                       out.ids, out.t, out.normals})
                .v0;
        return out.read(rdram, n, false, false);
    }
    // The 0 among the outputs stands where the aux0 address would go, so read() below is told that
    // only aux1 exists.
    const uint32_t n =
        module.call(rdram, ctx, qzIsectLocalQuery_offset, {2, b, a, out.ids, out.t, out.normals, 0, out.aux1}).v0;
    return out.read(rdram, n, false, true);
}

/// The model of a candidate's id lets cars through: it has a pass value below the
/// module's threshold, or the threshold is negative. A model without one is solid.
bool passes_through(uint8_t* rdram, trelic_context* ctx, int32_t kind, uint32_t id) {
    // Only the low 24 bits index the module's objects: an id of 0x05000012 asks for object 0x12.
    // Local candidates go through the same lookup, so their ids must be valid there too.
    const uint32_t index = id & object_index_mask;
    const uint32_t model_id =
        kind == hit_kind::object
            ? neighbours.call(rdram, ctx, state::dobj_module, dobj_slot::get_model, {index}).v0 & 0xFFFFu
            : neighbours.call(rdram, ctx, state::terr_module, game::engine::terrain::slot::get_placement_model, {index})
                      .v0 &
                  0xFFFFu;
    const uint32_t model = game::kit::engine_asset_get(rdram, ctx, game::kit::four_cc("QZMD"), model_id);
    // A model that the asset lookup does not find counts as solid, so the candidate can still
    // become the contact.
    if (model == 0) {
        return false;
    }
    const uint32_t pass_record = guest_word(rdram, model + game::engine::model_records::model::extra);
    if (pass_record == 0) {
        return false;
    }
    // The pass value is the first float of the record. With a threshold of 10, a value of 4 lets
    // cars through and a value of 10 does not; a threshold of -1 lets through every model that has
    // a record.
    const float threshold = module.cells(rdram).f32(state::pass_threshold);
    return threshold < 0.0f || guest_f32(rdram, pass_record) < threshold;
}

/// Notes a passed-through object in the module's touched list, each id once.
/// MENDED: five at most; a sixth id would be written past the list.
void note_touched(uint8_t* rdram, uint32_t id, float t) {
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint16_t count = s.u16(state::touched_count);
    if (count >= touched_capacity) {
        return;
    }
    // Ids are compared as whole words, upper byte included. A repeated id keeps the t of its first
    // note, which is the one the selection reached first.
    for (uint32_t j = 0; j < count; ++j) {
        if (s.u32(state::touched_ids + 4 * j) == id) {
            return;
        }
    }
    s.set_u32(state::touched_ids + 4 * count, id);
    s.set_f32(state::touched_t + 4 * count, t);
    s.set_u16(state::touched_count, static_cast<uint16_t>(count + 1));
}

/// The shared selection and contact of both tests; the result is the number of
/// candidates left when a contact was written, 0 when none.
uint32_t select_contact(uint8_t* rdram, trelic_context* ctx, int32_t kind, const Segment& s, const Candidates& c,
                        bool resolve, uint32_t hit_address) {
    if (c.count == 0) {
        return 0;
    }
    // The default target of 1 looks for the candidate nearest the start. On request the mean
    // decides: t values 0.1, 0.2 and 0.6 average 0.3, below 0.5, so the target becomes 0 and the
    // farthest, 0.6, is preferred. A mean of exactly 0.5 keeps the nearest.
    float target = 1.0f;
    if (resolve) {
        float sum = 0.0f;
        for (uint32_t i = 0; i < c.count; ++i) {
            sum += guest_f32(rdram, c.t + 4 * i);
        }
        if (sum / static_cast<float>(c.count) < 0.5f) {
            target = 0.0f;
        }
    }
    const bool nearest = target == 1.0f;
    const game::kit::GuestRecord s_cells = module.cells(rdram);
    // The value that replaces the t of a rejected candidate. It has to lie outside what the scan
    // accepts, above 1 when looking for the nearest and below 0 when looking for the farthest, or
    // the same candidate could be chosen again.
    const float knockout =
        kind == hit_kind::object
            ? s_cells.f32(nearest ? state::dobj_knockout_nearest : state::dobj_knockout_farthest)
            : s_cells.f32(nearest ? state::placement_knockout_nearest : state::placement_knockout_farthest);
    uint16_t remaining = static_cast<uint16_t>(c.count);
    // Each round rescans the whole table, because the provider's order is not relied on, and ends
    // in a contact, in no candidate, or in one candidate struck out.
    for (;;) {
        float best = target;
        int32_t chosen = -1;
        for (uint32_t i = 0; i < c.count; ++i) {
            const float t = guest_f32(rdram, c.t + 4 * i);
            // Starting from the target also bounds the search: nearest ignores t above 1, farthest
            // ignores t below 0. Equal values go to the later index.
            if (nearest ? t <= best : t >= best) {
                best = t;
                chosen = static_cast<int32_t>(i);
            }
        }
        if (chosen < 0) {
            return 0;
        }
        const uint32_t i = static_cast<uint32_t>(chosen);
        const uint32_t id = guest_word(rdram, c.ids + 4 * i);
        if (passes_through(rdram, ctx, kind, id)) {
            // The touched list gets the true t, so this comes before the knockout overwrites it.
            // The overwrite lands in the provider's own table, which is therefore changed after
            // this call.
            note_touched(rdram, id, best);
            game::kit::guest_put_f32(rdram, c.t + 4 * i, knockout);
            remaining = static_cast<uint16_t>(remaining - 1);
            if (remaining == 0) {
                return 0;
            }
            continue;
        }
        Scratch scratch(rdram, ctx, 12);
        // The point is b + t * (a - b): from x = 2 to x = 10 with t = 0.25 it is 4.
        const uint32_t point = scratch.vector(
            {s.b.x + best * (s.a.x - s.b.x), s.b.y + best * (s.a.y - s.b.y), s.b.z + best * (s.a.z - s.b.z)});
        record_hit(rdram, ctx, hit_address, kind, static_cast<int32_t>(id), best, point, c.normals + 12 * i);
        const game::kit::GuestRecord hit_record(rdram, hit_address);
        // Only an object contact sets aux0 here; with no table it is set to 0, so a reused entry
        // keeps no old value.
        if (kind == hit_kind::object) {
            hit_record.set_s32(hit::aux0, c.aux0 != 0 ? guest_s32(rdram, c.aux0 + 4 * i) : 0);
        }
        hit_record.set_s32(hit::aux1, c.aux1 != 0 ? guest_s32(rdram, c.aux1 + 4 * i) : 0);
        // The count excludes the models passed over: three candidates with the first choice struck
        // out return 2.
        return remaining;
    }
}

// Fills only the fields that every test shares. Item, item kind, spread, aux words and owning list
// stay as they were, so the caller sets those it needs.
TRELIC_FUNC void qzIsectHitRecord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t hit_address = args.word(0);
    const game::kit::GuestRecord e(rdram, hit_address);
    e.set_u32(hit::kind, args.word(1));
    e.set_u32(hit::id, args.word(2));
    // The parameter arrives as the float's bit pattern and is stored unchanged, with no
    // conversion.
    e.set_u32(hit::t, args.word(3));
    vector_copy(rdram, ctx, hit_address + hit::point, args.word(4));
    vector_copy(rdram, ctx, hit_address + hit::normal, args.word(5));
    // Clearing this marks the contact as not yet finished, whatever the entry held before.
    e.set_u16(hit::finished, 0);
}

TRELIC_FUNC void qzIsectSegmentObjects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t a = args.word(1);
    const uint32_t hit_address = args.word(3);
    // Only the low 16 bits of the argument count as the request.
    const bool resolve = (args.word(4) & 0xFFFFu) != 0;
    // Reset before the query, so a test that finds nothing also leaves the touched list empty.
    module.cells(rdram).set_u16(state::touched_count, 0);

    // The values serve the module calls that take floats and the contact point; the local query
    // uses the addresses b and a instead.
    const Segment s{load_vec3(rdram, b), load_vec3(rdram, a)};
    Scratch scratch(rdram, ctx, 20);
    const TableOutputs out(scratch);
    const Candidates c = object_candidates(rdram, ctx, b, a, s, out, module.cells(rdram).s32(state::local_mode));
    game::kit::return_unsigned(ctx, select_contact(rdram, ctx, hit_kind::object, s, c, resolve, hit_address));
}

TRELIC_FUNC void qzIsectSegmentPlacements(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t a = args.word(1);
    const uint32_t flags = args.word(2);
    const uint32_t terrain_id = args.word(3);
    const uint32_t hit_address = args.word(4);
    const bool resolve = (args.word(5) & 0xFFFFu) != 0;
    module.cells(rdram).set_u16(state::touched_count, 0);

    const Segment s{load_vec3(rdram, b), load_vec3(rdram, a)};
    Scratch scratch(rdram, ctx, 20);
    const TableOutputs out(scratch);
    // The scratch words behind out must still be alive here, since the table addresses are read
    // from them after the query.
    const Candidates c = placement_candidates(rdram, ctx, b, a, s, flags, terrain_id, out);
    game::kit::return_unsigned(ctx, select_contact(rdram, ctx, hit_kind::placement, s, c, resolve, hit_address));
}

} // namespace collision_segment_objects_cpp
