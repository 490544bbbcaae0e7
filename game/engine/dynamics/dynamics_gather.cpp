// Gathering a body's contact candidates for the step: once its gather sphere has to grow
// to hold the step's motion, everything it could touch (pair partners, static display
// objects, terrain polygons and the terrain's secondary records) is gathered again at the
// ends of the world's pools and the body's ranges follow; otherwise its ranges are handed
// to the collision module again (the pair range gathered anew on request). Also the faces
// of a body's listed partners, the static display objects on a swept sphere's way with
// their faces, and the two accessors of the secondary range.
#include <algorithm>
#include <array>

#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_body_candidates.h"
#include "qev/translated_function.h"

namespace dynamics_gather_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace isct = game::engine::collision_queries;

namespace {

/// A gather on request takes the pair gatherer's regathering form.
constexpr uint32_t regathering = 1;

} // namespace

// Two questions decide the work: whether the sphere grew, and whether the caller asks for a
// regather. Growth makes the old ranges too small, so the pairs are gathered whatever the request
// says; without growth the request alone decides that. The record view reads guest memory on each
// access, so ranges changed by a gather are seen by the reads that follow it.
TRELIC_FUNC void udyn_gatherBodyContacts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t motion = args.word(1);
    // Only the low byte of the argument counts: 0x100 reads as no request, 0x101 as one.
    const bool regather = (args.word(2) & 0xFFu) != 0;
    const kit::GuestRecord r(rdram, b);
    const uint32_t w = r.u32(body::world);

    const uint32_t grew = module.call(rdram, ctx, udyn_sphereMerge_offset, {motion, b + body::sphere}).v0;
    // The static and terrain candidates still cover the motion here, so the terrain range is
    // selected again as it stands. The pairs can be renewed on their own because the partners move
    // too.
    if (grew == 0) {
        module.call(rdram, ctx, udyn_selectTerrainCandidates_offset,
                    {w, r.u16(body::terrain_first), r.u16(body::terrain_length)});
        if (regather) {
            gather_body_pairs(rdram, ctx, b, w, regathering);
        }
    } else if (r.s32(body::mode) != mode_whole_world) {
        gather_body_pairs(rdram, ctx, b, w, regathering);
        clear_body_statics(rdram, b, w);
    } else {
        gather_body_pairs(rdram, ctx, b, w, regathering);
        gather_body_statics(rdram, ctx, b, w);
    }
    // This has to stay behind the branches: the four range words are read at the call, and taken
    // earlier they would describe the candidates from before the gather.
    module.call(
        rdram, ctx, udyn_selectCandidateRanges_offset,
        {w, r.u16(body::object_first), r.u16(body::object_length), r.u16(body::pair_first), r.u16(body::pair_length)});
}

// Works in two passes over the same partners: first one pool entry for each listed body, then the
// faces of each new entry that lie near this body's sphere. The entries stay in the world's pair
// pool after the return, and the caller learns from the result how many were added.
TRELIC_FUNC void udyn_gatherPairHits(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t b = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord r(rdram, b);
    const uint32_t w = r.u32(body::world);
    const kit::GuestRecord pools_of(rdram, w);
    const uint16_t first = pools_of.u16(world::pair_count);
    // In this routine the mode word is the length of the partner list, so zero or a negative value
    // gathers nothing. A full pool ends the loop early and the remaining partners get no entry.
    for (int32_t i = 0; i < r.s32(body::mode); ++i) {
        if (pools_of.u16(world::pair_count) >= pools::max_pairs) {
            break;
        }
        const uint32_t partner = r.u32(body::listed_bodies + 4u * static_cast<uint32_t>(i));
        add_pair_candidate(pools_of, kit::guest_word(rdram, partner + body::display_object), partner,
                           pools::pair_kind_body);
    }
    const uint16_t added = static_cast<uint16_t>(pools_of.u16(world::pair_count) - first);

    const FacePool faces = pair_face_gather(state::pair_face_high_water, true);
    begin_face_queries(rdram, ctx);
    // Entry and partner are matched by position alone: with first = 5 and three partners, entries
    // 5, 6 and 7 belong to listed bodies 0, 1 and 2. The first pass must therefore append exactly
    // one entry per partner, in list order.
    for (uint32_t j = 0; j < added; ++j) {
        const uint32_t k = first + j;
        const uint32_t partner = r.u32(body::listed_bodies + 4u * j);
        set_face_query_filter(rdram, ctx, pools_of.u32(world::pair_objects + 4u * k),
                              kit::guest_word(rdram, partner + body::node));
        gather_candidate_faces(rdram, ctx, w, faces, k, b + body::sphere);
    }
    end_face_queries(rdram, ctx);
    kit::return_unsigned(ctx, added);
}

// The segment query cannot tell static objects from moving ones, so the routine hides the moving
// ones, queries, gathers faces and then puts the flags back. Everything between hiding and
// restoring must run through to the end, as an early return would leave display objects hidden.
TRELIC_FUNC void udyn_gatherObjectHits(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t w = args.word(0);
    const uint32_t from = args.word(1);
    const uint32_t to = args.word(2);
    const uint32_t self = args.word(3);
    // The radius arrives as the bit pattern of a float in an integer argument, so it is
    // reinterpreted, not converted.
    const float radius = std::bit_cast<float>(args.word(4));
    const uint32_t sphere = args.word(5);
    const kit::GuestRecord r(rdram, w);

    // Every display object of a body or a moving object is hidden, so that only the static
    // ones are found; the bytes as they were, to be put back in the same order.
    const uint8_t own_flags = self != no_display_object ? hide_display_object(rdram, ctx, self) : 0;
    // MENDED: the saved bytes keep to the world's lists (10 bodies, 20 objects) whatever its counts say.
    const uint32_t bodies = std::min<uint32_t>(static_cast<uint32_t>(std::max(r.s32(world::body_count), 0)),
                                               static_cast<uint32_t>(max_world_bodies));
    std::array<uint8_t, max_world_bodies> body_flags{};
    for (uint32_t i = 0; i < bodies; ++i) {
        const uint32_t d = kit::guest_word(rdram, r.u32(world::bodies + 4u * i) + body::display_object);
        // The caller's own object is already hidden at this point. Hiding it again would save the
        // hidden state as if it were the original one.
        if (d != no_display_object && d != self) {
            body_flags[i] = hide_display_object(rdram, ctx, d);
        }
    }
    // The count is brought into the range of the saved array: -1 becomes 0 and 25 becomes 20.
    const uint32_t objects = std::min<uint32_t>(static_cast<uint32_t>(std::max(r.s32(world::object_count), 0)),
                                                static_cast<uint32_t>(max_world_objects));
    const auto object_display = [&](uint32_t j) {
        return kit::guest_word(rdram, r.u32(world::objects + 4u * j) + kinematic::display_object);
    };
    // Several moving objects may share one display object, and only the first of them may save its
    // flags, since a second save would record the hidden state. With display objects 7, 9, 7 the
    // answers are true, true, false. An object without a display object gives false as well.
    const auto first_with_its_display_object = [&](uint32_t j) {
        for (uint32_t earlier = 0; earlier < j; ++earlier) {
            if (object_display(earlier) == object_display(j)) {
                return false;
            }
        }
        return object_display(j) != no_display_object;
    };
    std::array<uint8_t, max_world_objects> object_flags{};
    for (uint32_t j = 0; j < objects; ++j) {
        if (first_with_its_display_object(j)) {
            object_flags[j] = hide_display_object(rdram, ctx, object_display(j));
        }
    }

    // The query returns the number of objects found and writes the address of their list into this
    // one guest word, so the word is read only after the call.
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list_out = frame.reserve(4);
    const uint32_t found = neighbours
                               .call(kit::GuestCall(rdram, ctx)
                                         .single(kit::guest_f32(rdram, from))
                                         .single(kit::guest_f32(rdram, from + 4))
                                         .single(kit::guest_f32(rdram, from + 8))
                                         .single(kit::guest_f32(rdram, to))
                                         .single(kit::guest_f32(rdram, to + 4))
                                         .single(kit::guest_f32(rdram, to + 8))
                                         .single(radius)
                                         .word(list_out),
                                     state::display_object_module, game::engine::display_objects::slot::query_segment)
                               .v0;
    const uint16_t first = r.u16(world::object_pool_count);
    const uint32_t list = kit::guest_word(rdram, list_out);
    // The pool count is read anew on each turn because the body raises it. With two places left
    // and five objects found, two are added and the last three dropped.
    for (uint32_t i = 0; i < found && r.u16(world::object_pool_count) < pools::max_objects; ++i) {
        const uint16_t k = r.u16(world::object_pool_count);
        r.set_u32(world::object_pool + 4u * k, kit::guest_word(rdram, list + 4u * i));
        r.set_u16(world::object_pool_count, static_cast<uint16_t>(k + 1));
    }
    const uint16_t added = static_cast<uint16_t>(r.u16(world::object_pool_count) - first);

    begin_face_queries(rdram, ctx);
    // The faces are gathered only for entries appended by this call; those below first belong to
    // earlier gathers.
    for (uint32_t k = first; k < static_cast<uint32_t>(first + added); ++k) {
        set_face_query_filter(rdram, ctx, r.u32(world::object_pool + 4u * k), 0xFFFFFFFFu);
        gather_candidate_faces(rdram, ctx, w, object_face_gather, k, sphere);
    }
    end_face_queries(rdram, ctx);

    if (self != no_display_object) {
        set_display_object_flags(rdram, ctx, self, own_flags);
    }
    // The restoring loops read the lists again and repeat the tests used for hiding, so each saved
    // byte finds its object by index. Nothing in between may add, remove or reorder bodies or
    // objects.
    for (uint32_t i = 0; i < bodies; ++i) {
        const uint32_t d = kit::guest_word(rdram, r.u32(world::bodies + 4u * i) + body::display_object);
        if (d != no_display_object && d != self) {
            set_display_object_flags(rdram, ctx, d, body_flags[i]);
        }
    }
    for (uint32_t j = 0; j < objects; ++j) {
        if (first_with_its_display_object(j)) {
            set_display_object_flags(rdram, ctx, object_display(j), object_flags[j]);
        }
    }
    kit::return_unsigned(ctx, added);
}

TRELIC_FUNC void udyn_getSecondaryCandidateCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::guest_u16(rdram, kit::Arguments(rdram, ctx).word(0) + body::secondary_length));
}

// The range is stored as an index, so the address is the world's record array plus that many
// records: index 3 lies three record sizes past its start. An address comes back for an empty
// range too, so the count has to be asked first.
TRELIC_FUNC void udyn_getFirstSecondaryCandidate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord r(rdram, kit::Arguments(rdram, ctx).word(0));
    kit::return_unsigned(ctx, r.u32(body::world) + world::secondary_records +
                                  pools::secondary_record_bytes * r.u16(body::secondary_first));
}

} // namespace dynamics_gather_cpp
