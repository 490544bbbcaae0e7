// Pair and terrain candidates: the other bodies and the kinematic objects whose spheres
// overlap a sphere, with the faces of their display objects inside it, and the terrain
// polygons inside a sphere; handing a range of the world's pools to the collision module
// as the set its following queries test; and what a contact was made against.
#include <algorithm>

#include "game/engine/collision/collision_query_records.h"
#include "game/engine/collision/intersection.h"
#include "game/engine/dynamics/dynamics_candidate_calls.h"
#include "game/engine/terrain/terrain.h"
#include "qev/translated_function.h"

namespace dynamics_candidates_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace isct = game::engine::collision_queries;

namespace {

/// The fields of a contact record that tell what it was made against.
namespace contact {
constexpr uint32_t hit = 0x00;     // u32: its DynHit
constexpr uint32_t against = 0x0E; // u16: 1 static geometry, 2 a DynKinematic, 3 a DynBody
constexpr uint32_t partner = 0x10; // u32: the DynKinematic or DynBody
} // namespace contact

// The other two values written to `against` are the pair kinds 2 and 3 from the pools header, so
// those constants must keep matching this field's meaning.
constexpr uint16_t against_static = 1;
// A hit's id word packs two numbers: the display object id in the low 24 bits and the node in the
// top 8. The word 0x02000015 gives id 0x15 and node 2.
constexpr uint32_t key_id_mask = 0xFFFFFF;
constexpr uint32_t key_node_shift = 24;

// The first sphere comes as a centre address and a separate radius, because its radius may lie in
// a field away from the centre. The second is four floats in a row: x, y, z, radius. Only a result
// of exactly 1 counts as overlap.
bool spheres_overlap(uint8_t* rdram, trelic_context* ctx, uint32_t centre, float radius, uint32_t sphere) {
    return neighbours
               .call(kit::GuestCall(rdram, ctx)
                         .single(kit::guest_f32(rdram, centre))
                         .single(kit::guest_f32(rdram, centre + 4))
                         .single(kit::guest_f32(rdram, centre + 8))
                         .single(radius)
                         .single(kit::guest_f32(rdram, sphere))
                         .single(kit::guest_f32(rdram, sphere + 4))
                         .single(kit::guest_f32(rdram, sphere + 8))
                         .single(kit::guest_f32(rdram, sphere + 12)),
                     state::intersection_module, game::engine::intersection::slot::sphere_sphere)
               .v0 == 1;
}

/// A passive body found by an active one lists it, once, while it lists fewer than two.
void list_gathering_body(uint8_t* rdram, uint32_t b, uint32_t gathering) {
    const kit::GuestRecord r(rdram, b);
    // `mode` doubles as the length of the list: 0 means nothing listed, 1 means one entry. Any
    // other value, including the 2 reached when the list fills, leaves the body untouched.
    const int32_t mode = r.s32(body::mode);
    if (mode != 0 && mode != 1) {
        return;
    }
    for (int32_t i = 0; i < mode; ++i) {
        if (r.u32(body::listed_bodies + 4u * static_cast<uint32_t>(i)) == gathering) {
            return;
        }
    }
    // The old `mode` is the first free slot. With mode 1 and A listed, a gathering B goes into
    // slot 1 and mode becomes 2; A asking again changes nothing.
    r.set_u32(body::listed_bodies + 4u * static_cast<uint32_t>(mode), gathering);
    r.set_s32(body::mode, mode + 1);
}

} // namespace

// Works in two passes: overlapping bodies, then overlapping objects, are appended to the pair
// pool, and afterwards each new entry gets its faces. Entries from earlier gathers stay, since
// nothing here resets the pool. Returns how many candidates were added.
TRELIC_FUNC void udyn_gatherPairCandidates(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t w = args.word(0);
    const uint32_t self = args.word(1);
    const uint32_t sphere = args.word(2);
    // Only the low byte of this argument counts. It chooses between a partner's current position
    // with its own radius field and the sphere stored in its record.
    const bool at_current_positions = (args.word(3) & 0xFFu) != 0;
    const uint32_t gathering = args.word(4);
    const kit::GuestRecord r(rdram, w);

    // The own display object is hidden so that the face queries do not find it.
    const uint8_t own_flags = self != no_display_object ? hide_display_object(rdram, ctx, self) : 0;
    const uint16_t first = r.u16(world::pair_count);
    // The pool count is read again on every turn because `add_pair_candidate` raises it. Once it
    // reaches 30 both loops end, so bodies take the room before objects do.
    for (int32_t i = 0; i < r.s32(world::body_count) && r.u16(world::pair_count) < pools::max_pairs; ++i) {
        const uint32_t b = r.u32(world::bodies + 4u * static_cast<uint32_t>(i));
        const kit::GuestRecord other(rdram, b);
        // The gatherer is recognised by its display object, not by its record address.
        if (other.u32(body::display_object) == self) {
            continue;
        }
        const bool overlaps =
            at_current_positions
                ? spheres_overlap(rdram, ctx, b + body::position, other.f32(body::swept_margin), sphere)
                : spheres_overlap(rdram, ctx, b + body::sphere, other.f32(body::sphere_radius), sphere);
        if (overlaps) {
            add_pair_candidate(r, other.u32(body::display_object), b, pools::pair_kind_body);
            list_gathering_body(rdram, b, gathering);
        }
    }
    for (int32_t j = 0; j < r.s32(world::object_count) && r.u16(world::pair_count) < pools::max_pairs; ++j) {
        const uint32_t o = r.u32(world::objects + 4u * static_cast<uint32_t>(j));
        const kit::GuestRecord object(rdram, o);
        const bool overlaps =
            at_current_positions
                ? spheres_overlap(rdram, ctx, o + kinematic::position, object.f32(kinematic::radius), sphere)
                : spheres_overlap(rdram, ctx, o + kinematic::sphere, object.f32(kinematic::sphere + 12), sphere);
        if (overlaps) {
            add_pair_candidate(r, object.u32(kinematic::display_object), o, pools::pair_kind_object);
        }
    }

    const uint16_t added = static_cast<uint16_t>(r.u16(world::pair_count) - first);
    // With `false`, a query that reaches the room left adds no faces, though its candidate stays
    // listed. With 100 of the 120 places used, 19 faces are kept but 20 are dropped.
    const FacePool faces = pair_face_gather(state::pair_gather_face_high_water, false);
    begin_face_queries(rdram, ctx);
    // Each new candidate must get an end index, even with no faces, because the next one's start
    // is read from it. Ends of 12, 12, 20 mean the second candidate is empty and the third owns
    // faces 12 to 19.
    for (uint32_t k = first; k < static_cast<uint32_t>(first + added); ++k) {
        const uint32_t partner = r.u32(world::pair_records + 4u * k);
        // A body's own node only; every node of an object.
        const uint32_t node = r.u16(world::pair_kinds + 2u * k) == pools::pair_kind_body
                                  ? kit::guest_word(rdram, partner + body::node)
                                  : 0xFFFFFFFFu;
        set_face_query_filter(rdram, ctx, r.u32(world::pair_objects + 4u * k), node);
        gather_candidate_faces(rdram, ctx, w, faces, k, sphere);
    }
    end_face_queries(rdram, ctx);
    // The whole saved flags byte goes back, and only after the last face query; any earlier and
    // the gatherer's own faces could be found.
    if (self != no_display_object) {
        set_display_object_flags(rdram, ctx, self, own_flags);
    }
    kit::return_unsigned(ctx, added);
}

// Appends the polygons in the sphere to the world's pool and leaves the collision module set to
// just the new range. Returns the number of polygons added.
TRELIC_FUNC void udyn_gatherTerrainCandidates(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t w = args.word(0);
    const uint32_t terrain = args.word(1);
    const uint32_t sphere = args.word(2);
    const kit::GuestRecord r(rdram, w);
    // Both counts mark where free space begins. With 200 polygons held, the query writes from
    // record 200 on and is told there is room for 20.
    const uint16_t p0 = r.u16(world::terrain_polygon_count);
    const uint16_t r0 = r.u16(world::secondary_count);
    namespace qery = game::engine::query_buffer;

    begin_face_queries(rdram, ctx);
    query_buffers(rdram, ctx, qery::slot::set_record_pool,
                  {w + world::terrain_polygons + pools::polygon_record_bytes * p0,
                   static_cast<uint32_t>(pools::max_terrain_polygons - p0)});
    query_buffers(rdram, ctx, qery::slot::set_context,
                  {w + world::secondary_records + pools::secondary_record_bytes * r0,
                   static_cast<uint32_t>(pools::max_secondary_records - r0)});
    // The query returns its lists through these four cells. Only the first and fourth are read
    // afterwards, as addresses of word lists.
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t first_list = frame.reserve(4);
    const uint32_t second_out = frame.reserve(4);
    const uint32_t third_out = frame.reserve(4);
    const uint32_t fourth_list = frame.reserve(4);
    uint32_t c = neighbours
                     .call(rdram, ctx, state::terrain_module, game::engine::terrain::slot::query_sphere,
                           {terrain, pools::terrain_query_mode, kit::guest_word(rdram, sphere),
                            kit::guest_word(rdram, sphere + 4), kit::guest_word(rdram, sphere + 8),
                            kit::guest_word(rdram, sphere + 12), first_list, second_out, third_out, fourth_list})
                     .v0;
    // MENDED: the query gets the room left and a larger count it reports is held to the pool.
    const uint32_t secondary = r0 + query_buffers(rdram, ctx, qery::slot::get_counter, {}).v0;
    // This count is updated even when no polygon was found. With 18 held and 5 reported, 23 is
    // stored as 20.
    r.set_u16(world::secondary_count,
              static_cast<uint16_t>(std::min<uint32_t>(secondary, pools::max_secondary_records)));
    if (c != 0) {
        c = std::min<uint32_t>(c, pools::max_terrain_polygons - p0);
        // The query wrote the polygon records straight into the pool, so only the two word lists
        // are copied. They start at the same index `p0`, which keeps all three arrays parallel.
        kit::engine_copy_memory(rdram, ctx, w + world::terrain_first_words + 4u * p0,
                                kit::guest_word(rdram, first_list), 4u * c);
        kit::engine_copy_memory(rdram, ctx, w + world::terrain_fourth_words + 4u * p0,
                                kit::guest_word(rdram, fourth_list), 4u * c);
        r.set_u16(world::terrain_polygon_count, static_cast<uint16_t>(p0 + c));
    }
    // This cell receives the pool's total, not the number added by this call.
    module.cells(rdram).set_u32(state::last_terrain_count, r.u16(world::terrain_polygon_count));
    // Detaches the world's pools from the query module so that later queries do not write into
    // them.
    query_buffers(rdram, ctx, qery::slot::set_record_pool, {0, 0});
    query_buffers(rdram, ctx, qery::slot::set_context, {0, 0});
    set_face_query_option(rdram, ctx, 0);
    // `c` is tested after the clamp, so a pool that was already full also takes the empty branch.
    if (c != 0) {
        select_terrain_polygons(rdram, ctx, w, p0, c);
    } else {
        // Selects an empty set in place of whatever range was chosen before.
        collision_queries(rdram, ctx, isct::slot::set_local_table, {0, 0, 0, 0});
    }
    kit::return_unsigned(ctx, c);
}

// Selects a range of polygons already in the pool without querying the terrain again. First index
// and count are taken from the low 16 bits of their arguments.
TRELIC_FUNC void udyn_selectTerrainCandidates(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    select_terrain_polygons(rdram, ctx, args.word(0), args.word(1) & 0xFFFFu, args.word(2) & 0xFFFFu);
}

// Turns ranges of candidates into ranges of faces. This works because consecutive candidates'
// faces lie next to each other in their pool, so one start and one end cover them all.
TRELIC_FUNC void udyn_selectCandidateRanges(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t w = args.word(0);
    const uint32_t object_first = args.word(1) & 0xFFFFu;
    const uint32_t object_count = args.word(2) & 0xFFFFu;
    const uint32_t pair_first = args.word(3) & 0xFFFFu;
    const uint32_t pair_count = args.word(4) & 0xFFFFu;
    const uint32_t object_ends = w + world::object_face_ends;
    const uint32_t pair_ends = w + world::pair_face_ends;
    // With ends 10, 10, 25, first 1 and count 2 give faces 10 up to but not including 25. A zero
    // count must not get here, as the last index is first + count - 1.
    if (object_count != 0) {
        select_faces(rdram, ctx, 1, pools::faces_start(rdram, object_ends, object_first),
                     pools::faces_end(rdram, object_ends, object_first + object_count - 1), w + world::object_faces,
                     w + world::object_face_pool);
    }
    if (pair_count != 0) {
        // Beside the objects' set when there is one, else the first.
        select_faces(rdram, ctx, object_count != 0 ? 2 : 1, pools::faces_start(rdram, pair_ends, pair_first),
                     pools::faces_end(rdram, pair_ends, pair_first + pair_count - 1), w + world::pair_faces,
                     w + world::pair_face_pool);
    }
    // With no candidates at all, an empty first set replaces the earlier selection.
    if (object_count == 0 && pair_count == 0) {
        select_faces(rdram, ctx, 1, 0, 0, w + world::object_faces, w + world::object_face_pool);
    }
}

// Finds the world record behind a contact's hit by comparing display object ids. `partner` is
// written only for an object or a body, so it means nothing while `against` is 1.
TRELIC_FUNC void udyn_classifyContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord w(rdram, args.word(0));
    const kit::GuestRecord c(rdram, args.word(1));
    // Set before any test, so each early return and an unmatched id leave the contact as static.
    c.set_u16(contact::against, against_static);
    const kit::GuestRecord hit(rdram, c.u32(contact::hit));
    const int32_t kind = hit.s32(isct::hit::kind);
    if (kind != isct::hit_kind::object && kind != isct::hit_kind::placement) {
        return;
    }
    const uint32_t key = hit.u32(isct::hit::id);
    const uint32_t id = key & key_id_mask;
    const uint32_t node = key >> key_node_shift;
    // Objects must match both id and node, since several may share one display object and differ
    // by node. They are searched before bodies, so an object wins if both match.
    for (int32_t j = 0; j < w.s32(world::object_count); ++j) {
        const uint32_t o = w.u32(world::objects + 4u * static_cast<uint32_t>(j));
        if (kit::guest_word(rdram, o + kinematic::display_object) == id &&
            kit::guest_word(rdram, o + kinematic::node) == node) {
            c.set_u16(contact::against, pools::pair_kind_object);
            c.set_u32(contact::partner, o);
            return;
        }
    }
    // For a body the id alone decides and the node is ignored, so a hit on any node of its display
    // object counts.
    for (int32_t i = 0; i < w.s32(world::body_count); ++i) {
        const uint32_t b = w.u32(world::bodies + 4u * static_cast<uint32_t>(i));
        if (kit::guest_word(rdram, b + body::display_object) == id) {
            c.set_u16(contact::against, pools::pair_kind_body);
            c.set_u32(contact::partner, b);
            return;
        }
    }
}

} // namespace dynamics_candidates_cpp
