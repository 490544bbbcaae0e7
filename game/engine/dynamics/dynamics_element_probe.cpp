// The probe of a resting end point: does it still touch? First along its own motion of
// the step, then along a short line from it against a given direction.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "qev/translated_function.h"

namespace dynamics_element_probe_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;

namespace {

constexpr uint32_t vector_bytes = 12;

} // namespace

TRELIC_FUNC void udyn_colliderProbe(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    const uint32_t k = args.word(1);
    const uint32_t h = args.word(2);
    const uint32_t out = args.word(3);
    const uint32_t e = static_cast<uint16_t>(args.word(4)) == 0 ? 0u : 1u;
    const uint32_t direction = args.word(5);
    const float reach = std::bit_cast<float>(args.word(6));
    const kit::GuestRecord r(rdram, c);
    const uint32_t object = r.u32(collider::collision_object);
    const uint32_t shape = kit::guest_word(rdram, object + isct::collider::shape);
    const uint32_t cur = isct::shape::world_of(shape, k) + isct::shape::world_end + vector_bytes * e;
    const uint32_t prev = collider::previous_end_point(c, k, e);
    const uint32_t mask = kit::guest_u8(rdram, object + isct::collider::test_mask);
    const uint32_t terrain = kit::guest_word(rdram, object + isct::collider::terrain_id);
    const uint32_t hidden = kit::guest_word(rdram, r.u32(collider::body) + body::display_object);

    kit::GuestStackFrame frame(ctx, segment::size + vector_bytes);
    const uint32_t seg = frame.reserve(segment::size, 4);
    const uint32_t work = frame.reserve(vector_bytes, 4);
    const auto query = [&] {
        return collision_queries(rdram, ctx, isct::slot::segment_nearest_within, {seg, mask, terrain, hidden, h}).v0 !=
               0;
    };

    // The motion of the step. Its word is 0 as on the line: the queries read it.
    vectors(rdram, ctx, fvec::slot::copy, {seg + segment::end, cur});
    vectors(rdram, ctx, fvec::slot::copy, {seg + segment::start, prev});
    kit::guest_word(rdram, seg + segment::word) = 0;
    if (query()) {
        // The part of the motion beyond the hit, along the normal.
        vectors(rdram, ctx, fvec::slot::sub, {work, cur, prev});
        const float along = vectors(rdram, ctx, fvec::slot::dot, {work, h + hit::normal}).f0;
        kit::guest_put_f32(rdram, out, (1.0f - kit::guest_f32(rdram, h + hit::fraction)) * along);
        kit::return_signed(ctx, 1);
        return;
    }

    // The line from the end point over twice the reach against the direction.
    const float line = reach * 2.0f;
    vectors(rdram, ctx, fvec::slot::scale, {work, direction, bits(line)});
    vectors(rdram, ctx, fvec::slot::sub, {seg + segment::end, cur, work});
    vectors(rdram, ctx, fvec::slot::copy, {seg + segment::start, cur});
    kit::guest_word(rdram, seg + segment::word) = 0;
    if (!query()) {
        kit::return_signed(ctx, 0);
        return;
    }
    const float distance = line * kit::guest_f32(rdram, h + hit::fraction);
    kit::guest_put_f32(rdram, out, distance);
    const float tolerance = kit::guest_f32(rdram, module.address_of(state::probe_tolerance));
    kit::return_signed(ctx, distance < reach + tolerance ? 1 : 0);
}

} // namespace dynamics_element_probe_cpp
