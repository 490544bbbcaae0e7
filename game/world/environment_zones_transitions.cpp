// The transitions: up to ten records, each a circle in the first two axes with start and
// end atmosphere values. A view's probe (its position to the position plus the direction
// times the record's probe length) that crosses a circle takes the values moved toward
// the end values by the share of the probe inside; the first two records crossed are
// blended by their shares.
#include <array>
#include <bit>

#include "game/engine/math/vectors.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/environment_zones.h"
#include "qev/translated_function.h"

namespace environment_zones_transitions_cpp {

using namespace game::world::environment_zones;
namespace kit = game::kit;
namespace fvec_slot = game::engine::vectors::slot;
namespace misc_slot = game::front_end::utility::slot;

/// An atmosphere's seven blended floats, in the record's order from its colour.
using Values = std::array<float, 7>;
// Entry f says where Values[f] goes in the output record, so this order has to match the
// initialiser in values_at. The mode is absent because it is not blended.
constexpr uint32_t blended_fields[7] = {atmosphere::colour,     atmosphere::colour + 4, atmosphere::colour + 8,
                                        atmosphere::range0,     atmosphere::range1,     atmosphere::distance,
                                        atmosphere::extra};

// One crossed record: its values already moved by its own share, and that share kept as its weight
// against a second match.
struct Match {
    Values values;
    float share;
};

// t = 0 gives the start and t = 1 the end: from 100 to 300 with t = 0.25 gives 150. t is not
// clamped here.
float lerp(const kit::GuestRecord& r, uint32_t start, uint32_t end, float t) {
    const float a = r.f32(start);
    return a + t * (r.f32(end) - a);
}

// The ranges and the distance keep their end value 4 bytes after the start, while the colour has
// two separate triples 12 bytes apart. `extra` has no end value and is taken as it is.
Values values_at(const kit::GuestRecord& r, float t) {
    using namespace transition;
    return {lerp(r, colour_start, colour_end, t),
            lerp(r, colour_start + 4, colour_end + 4, t),
            lerp(r, colour_start + 8, colour_end + 8, t),
            lerp(r, range0, range0 + 4, t),
            lerp(r, range1, range1 + 4, t),
            lerp(r, distance, distance + 4, t),
            r.f32(extra)};
}

// The table keeps the record's address, not a copy, so the caller's record has to stay valid while
// it is registered. A full table returns 10 and stores nothing; a null record also leaves the
// table unchanged.
TRELIC_FUNC void envm_addTransition(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t record = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::transition_count);
    if (count < transition_capacity && record != 0) {
        // With a count of 3 the address goes to 0x848 + 12 = 0x854. The count is raised after the
        // word is in place.
        s.set_u32(state::transitions + 4 * static_cast<uint32_t>(count), record);
        s.set_s32(state::transition_count, count + 1);
    }
    kit::return_signed(ctx, count);
}

/// The share of the probe inside record `r`'s circle, or nothing when it misses it or
/// the direction lies outside the record's angle.
bool crossing(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& r, uint32_t position, uint32_t direction,
              uint32_t end, uint32_t share_out) {
    const auto vectors = [&](uint32_t slot, kit::GuestCall& call) {
        return call.call_export(kit::guest_word(rdram, module_words::vectors), slot);
    };
    // The scale call carries a float argument, so it is built with single() instead of going
    // through the word list of call_module_slot.
    kit::GuestCall scale(rdram, ctx);
    scale.word(end).word(direction).single(r.f32(transition::probe_length));
    vectors(fvec_slot::scale, scale);
    // `end` first holds the scaled direction and now becomes the probe's end point: position 10,
    // direction 1 and length 50 give 60 on that axis.
    kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::add, {end, position, end});
    const uint32_t misc = kit::guest_word(rdram, module_words::utility);
    if (r.u8(transition::angle_test) != 0) {
        // The dot product is the cosine only if both the axis and the direction have unit length;
        // nothing here normalises them.
        const float cosine = kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::dot,
                                                   {r.field_address(transition::axis), direction})
                                 .f0;
        const float angle = kit::GuestCall(rdram, ctx).single(cosine).call_export(misc, misc_slot::acos).f0;
        // An angle equal to the largest one still passes.
        if (r.f32(transition::largest_angle) < angle) {
            return false;
        }
    }
    // Only the first two components are passed, so the third has no effect on the crossing, though
    // it does count in the angle test.
    kit::GuestCall circle(rdram, ctx);
    circle.single(kit::guest_f32(rdram, position))
        .single(kit::guest_f32(rdram, position + 4))
        .single(kit::guest_f32(rdram, end))
        .single(kit::guest_f32(rdram, end + 4))
        .single(r.f32(transition::centre))
        .single(r.f32(transition::centre + 4))
        .single(r.f32(transition::radius))
        .word(share_out);
    // The share comes back through guest memory; the caller reads it only after a true result.
    return circle.call_export(misc, misc_slot::segment_in_circle).v0 != 0;
}

// Records are tried in registration order and the search ends at the second match, so later ones
// are not tested. Returns 0 with `out` untouched when nothing is crossed.
TRELIC_FUNC void envm_blendTransitions(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t position = args.word(0);
    const uint32_t direction = args.word(1);
    const uint32_t out = args.word(2);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::transition_count);
    if (count < 1) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::GuestStackFrame frame(ctx, 16);
    // Both cells are scratch space overwritten for each record, which is why the share is copied
    // into `matches` before the next one is tried.
    const uint32_t end = frame.reserve(12);
    const uint32_t share = frame.reserve(4);
    std::array<Match, 2> matches{};
    uint32_t k = 0;
    float sum = 0.0f;
    // k < 2 also keeps the index inside `matches`.
    for (int32_t i = 0; i < count && k < 2; ++i) {
        const kit::GuestRecord r(rdram, s.u32(state::transitions + 4 * static_cast<uint32_t>(i)));
        if (!crossing(rdram, ctx, r, position, direction, end, share)) {
            continue;
        }
        const float t = kit::guest_f32(rdram, share);
        matches[k] = {values_at(r, t), t};
        sum += t;
        // The mode cannot be mixed, so the second match overwrites the first one's. The byte is
        // widened to the output's full word.
        kit::guest_word(rdram, out + atmosphere::mode) = r.u8(transition::mode);
        ++k;
    }
    if (k == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // Shares of 0.6 and 0.2 sum to 0.8 and give weights 0.75 and 0.25. A single match gets full
    // weight, since its share has already been used to move its values.
    const float w0 = k == 1 ? 1.0f : matches[0].share / sum;
    const float w1 = k == 1 ? 0.0f : matches[1].share / sum;
    for (uint32_t f = 0; f < 7; ++f) {
        const float value = k == 1 ? matches[0].values[f] : w0 * matches[0].values[f] + w1 * matches[1].values[f];
        kit::guest_put_f32(rdram, out + blended_fields[f], value);
    }
    kit::return_unsigned(ctx, 1);
}

} // namespace environment_zones_transitions_cpp
