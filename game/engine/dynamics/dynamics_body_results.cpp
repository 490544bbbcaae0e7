// What a step leaves in a body for the game and the collision pass to read: its contact
// records, remembered touches, links, and its run of pairs in the world's pair pool with
// each pair's faces. Every read is guarded by its count; nothing here changes anything.
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/math/vectors.h"
#include "qev/translated_function.h"

namespace dynamics_body_results_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;

namespace {

/// A count of the body at `address`, 0 for body 0.
void return_count(uint8_t* rdram, trelic_context* ctx, uint32_t count_field) {
    // Takes the body from the first argument word itself, so an export that uses this must have
    // the body as its first argument.
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    kit::return_signed(ctx, address == 0 ? 0 : kit::GuestRecord(rdram, address).s32(count_field));
}

/// Whether entry `i` (its low 16 bits) lies below the count at `count_field`.
bool listed(const kit::GuestRecord& b, uint32_t count_field, uint16_t i) {
    // The comparison is signed, so a negative count lists nothing. Callers cut the index to 16
    // bits first: 0x10002 is looked up as entry 2.
    return static_cast<int32_t>(i) < b.s32(count_field);
}

/// The body's pair i in its world: index k of the world's pair pool (16-bit).
uint16_t pair_index(const kit::GuestRecord& b, uint16_t i) {
    // The sum is cut back to 16 bits, so it wraps past 65535 as the pool index does.
    return static_cast<uint16_t>(b.u16(body::pair_first) + i);
}

/// The end (exclusive) of pair k's faces; pair -1 ends at 0.
uint16_t face_end(const kit::GuestRecord& w, int32_t k) {
    // Only ends are stored, and a pair starts where the one before it ends. With ends 3, 3, 7,
    // pair 0 has three faces, pair 1 none and pair 2 four. The signed k lets callers pass k - 1
    // for pair 0.
    return k < 0 ? uint16_t{0} : w.u16(world::pair_face_ends + 2u * static_cast<uint32_t>(k));
}

} // namespace

// Returns the record's address inside the body, or 0 when the index is negative or not below the
// count. The next write-back reuses the same records, so the pointer is good for the current
// contacts only.
TRELIC_FUNC void udyn_getBodyContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const int32_t i = args.signed_word(1);
    const bool present = i >= 0 && i < kit::GuestRecord(rdram, address).s32(body::contact_count);
    kit::return_unsigned(ctx, present ? address + body::contacts + body::contact_bytes * static_cast<uint32_t>(i) : 0);
}

TRELIC_FUNC void udyn_getBodyContactCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    return_count(rdram, ctx, body::contact_count);
}

TRELIC_FUNC void udyn_getBodyTouchCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    return_count(rdram, ctx, body::touch_count);
}

// The outputs are the collider, the element, a 16-bit end point and a three-float direction. None
// is written for body 0 or an index past the count, and nothing is returned to say so; callers
// check the count first.
TRELIC_FUNC void udyn_getBodyTouch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const auto i = static_cast<uint16_t>(args.word(1));
    if (address == 0) {
        return;
    }
    const kit::GuestRecord b(rdram, address);
    if (!listed(b, body::touch_count, i)) {
        return;
    }
    kit::guest_word(rdram, args.word(2)) = b.u32(body::touch_colliders + 4u * i);
    kit::guest_word(rdram, args.word(3)) = b.u32(body::touch_elements + 4u * i);
    kit::guest_put_u16(rdram, args.word(4), b.u16(body::touch_end_points + 2u * i));
    vectors(rdram, ctx, fvec::slot::copy, {args.word(5), address + body::touch_directions + 12u * i});
}

// Pass::write_back resets this count on each run and stops adding at max_links.
TRELIC_FUNC void udyn_getBodyLinkCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    return_count(rdram, ctx, body::link_count);
}

TRELIC_FUNC void udyn_getBodyLink(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const auto i = static_cast<uint16_t>(args.word(1));
    if (address == 0) {
        return;
    }
    const kit::GuestRecord b(rdram, address);
    if (!listed(b, body::link_count, i)) {
        return;
    }
    // A link holds just the address of its hit, unlike a touch, which has its own copy of the
    // direction. Normal, kind and id are read from the hit now, so that record must still hold the
    // same hit.
    const kit::GuestRecord hit(rdram, b.u32(body::link_hits + 4u * i));
    kit::guest_word(rdram, args.word(2)) = b.u32(body::link_colliders + 4u * i);
    kit::guest_word(rdram, args.word(3)) = b.u32(body::link_elements + 4u * i);
    kit::guest_put_u16(rdram, args.word(4), b.u16(body::link_end_points + 2u * i));
    vectors(rdram, ctx, fvec::slot::copy, {args.word(5), hit.field_address(isct::hit::normal)});
    kit::guest_word(rdram, args.word(6)) = hit.u32(isct::hit::kind);
    kit::guest_word(rdram, args.word(7)) = hit.u32(isct::hit::id);
}

TRELIC_FUNC void udyn_getBodyPartEntryCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    kit::return_unsigned(ctx, address == 0 ? 0 : kit::GuestRecord(rdram, address).u16(body::pair_length));
}

TRELIC_FUNC void udyn_getBodyPartEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const auto i = static_cast<uint16_t>(args.word(1));
    const kit::GuestRecord b(rdram, address);
    // Body 0 is tested first, so the pair length is not read from address 0. On a 0 result the
    // three outputs keep their old values.
    if (address == 0 || i >= b.u16(body::pair_length)) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // The body stores the start and length of its run, and the data lies in parallel arrays of the
    // world. With the run starting at 5, entry 2 is index 7 in each of them.
    const uint32_t k = pair_index(b, i);
    const kit::GuestRecord w(rdram, b.u32(body::world));
    kit::guest_word(rdram, args.word(2)) = w.u32(world::pair_objects + 4 * k);
    kit::guest_put_u16(rdram, args.word(3), w.u16(world::pair_kinds + 2 * k));
    kit::guest_word(rdram, args.word(4)) = w.u32(world::pair_records + 4 * k);
    kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void udyn_getBodyPartHitCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // The index is not held to the body's run of pairs.
    const kit::GuestRecord b(rdram, address);
    const uint16_t k = pair_index(b, static_cast<uint16_t>(args.word(1)));
    const kit::GuestRecord w(rdram, b.u32(body::world));
    // The difference of two neighbouring ends. For index 0 the start is 0, so the count is simply
    // the first end.
    kit::return_unsigned(ctx, static_cast<uint16_t>(face_end(w, k) - face_end(w, k - 1)));
}

// Returns the address of face j of the body's pair i inside the world, or 0 when either index is
// past its end or the body is 0.
TRELIC_FUNC void udyn_getBodyPartHit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const auto i = static_cast<uint16_t>(args.word(1));
    const auto j = static_cast<uint16_t>(args.word(2));
    const kit::GuestRecord b(rdram, address);
    if (address == 0 || i >= b.u16(body::pair_length)) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint16_t k = pair_index(b, i);
    const uint32_t w = b.u32(body::world);
    const uint16_t start = face_end(kit::GuestRecord(rdram, w), k - 1);
    const auto faces = static_cast<uint16_t>(face_end(kit::GuestRecord(rdram, w), k) - start);
    // Faces of all pairs share one array, so j counts from the pair's start: with start 3 and end
    // 7, j = 1 gives record 4, and j = 4 gives 0.
    kit::return_unsigned(ctx, j < faces ? w + world::pair_faces + world::face_record_bytes * (uint32_t{start} + j) : 0);
}

} // namespace dynamics_body_results_cpp
