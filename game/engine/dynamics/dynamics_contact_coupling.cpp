// The couplings of the contact systems: a contact acts on its own body and, against
// another body, on that partner with the opposite sign; its velocity is its own body's
// minus its partner's. So contact i feels contact j's impulse through each body the two
// share, with the product of the two contacts' signs on that body.
#include "game/engine/dynamics/dynamics_contact_coupling.h"

#include <array>
#include <cmath>

#include "game/engine/dynamics/dynamics_contact_system.h"
#include "game/engine/math/vectors.h"

namespace dynamics_contact_coupling_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;
namespace c = contact;

namespace {

/// Two signed directions closer than this on every component are one constraint: a
/// touch recorded by both bodies meets at one point up to the roundings of two sweeps.
constexpr float same_constraint_tolerance = 1.0f / 1024.0f;

/// A body a contact acts on, and where the contact keeps its vectors in that body's frame.
struct Side {
    uint32_t body;
    uint32_t block; // 0, or contact::other_block for the partner
    bool partner;   // the contact's velocity counts this body's with a minus
};

/// The own body's side, then the partner's when the contact is against another body.
struct Sides {
    std::array<Side, 2> side;
    uint32_t count;
};
Sides sides_of(uint8_t* rdram, uint32_t r) {
    Sides s{{Side{contact_body(rdram, r), 0, false}, Side{}}, 1};
    const uint32_t partner = partner_body(rdram, r);
    if (partner != 0) {
        s.side[1] = {partner, c::other_block, true};
        s.count = 2;
    }
    return s;
}

/// The angular and linear parts of a direction or a response, as offsets in a block.
struct Pair {
    uint32_t angular;
    uint32_t linear;
};
Pair offsets(ContactDirection d) {
    return d == ContactDirection::normal ? Pair{c::lever_normal, c::local_normal}
                                         : Pair{c::lever_sliding, c::local_sliding};
}
Pair offsets(ContactResponse r) {
    switch (r) {
    case ContactResponse::sliding_row:
        return {c::weighted_turn_row, c::weighted_row};
    case ContactResponse::normal:
        return {c::weighted_turn_normal, c::weighted_normal};
    case ContactResponse::sliding:
        break;
    }
    return {c::weighted_turn_sliding, c::weighted_sliding};
}

float dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return vectors(rdram, ctx, fvec::slot::dot, {a, b}).f0;
}

/// Whether the vectors at `a` and `b` agree once `b` is negated when `opposite`.
bool same_vector(uint8_t* rdram, uint32_t a, uint32_t b, bool opposite) {
    for (uint32_t k = 0; k < 12; k += 4) {
        const float x = kit::guest_f32(rdram, a + k);
        const float y = kit::guest_f32(rdram, b + k);
        if (!(std::fabs(opposite ? x + y : x - y) <= same_constraint_tolerance)) {
            return false;
        }
    }
    return true;
}

bool same_constraint(uint8_t* rdram, uint32_t r, uint32_t e) {
    const Sides rs = sides_of(rdram, r);
    const Sides es = sides_of(rdram, e);
    if (rs.count != es.count) {
        return false;
    }
    for (uint32_t k = 0; k < rs.count; ++k) {
        const Side& a = rs.side[k];
        bool matched = false;
        for (uint32_t l = 0; l < es.count && !matched; ++l) {
            const Side& b = es.side[l];
            const bool opposite = a.partner != b.partner;
            matched = b.body == a.body &&
                      same_vector(rdram, r + a.block + c::local_normal, e + b.block + c::local_normal, opposite) &&
                      same_vector(rdram, r + a.block + c::lever_normal, e + b.block + c::lever_normal, opposite);
        }
        if (!matched) {
            return false;
        }
    }
    return true;
}

} // namespace

} // namespace dynamics_contact_coupling_cpp

namespace game::engine::dynamics {

float contact_coupling(uint8_t* rdram, trelic_context* ctx, uint32_t ri, ContactDirection direction, uint32_t rj,
                       ContactResponse response) {
    namespace self = dynamics_contact_coupling_cpp;
    const self::Sides is = self::sides_of(rdram, ri);
    const self::Sides js = self::sides_of(rdram, rj);
    const self::Pair d = self::offsets(direction);
    const self::Pair p = self::offsets(response);
    float sum = 0.0f;
    for (uint32_t k = 0; k < is.count; ++k) {
        for (uint32_t l = 0; l < js.count; ++l) {
            const self::Side& a = is.side[k];
            const self::Side& b = js.side[l];
            if (a.body != b.body) {
                continue;
            }
            const float angular = self::dot(rdram, ctx, ri + a.block + d.angular, rj + b.block + p.angular);
            const float term = angular + self::dot(rdram, ctx, ri + a.block + d.linear, rj + b.block + p.linear);
            sum = a.partner == b.partner ? sum + term : sum - term;
        }
    }
    return sum;
}

uint32_t row_contact(uint8_t* rdram, uint32_t w, uint32_t row) {
    uint32_t rows = 0;
    // The list holds at most one entry per row of the system.
    for (uint32_t k = 0; k < solver_size; ++k) {
        const uint32_t r = kit::guest_word(rdram, w + world::contacts + 4 * k);
        if (kit::guest_f32(rdram, r + contact::normal_velocity) > 0.0f) {
            continue; // separating: no row
        }
        if (rows == row) {
            return r;
        }
        ++rows;
    }
    return 0;
}

bool repeats_earlier_row(uint8_t* rdram, uint32_t w, uint32_t r, uint32_t rows) {
    for (uint32_t j = 0; j < rows; ++j) {
        if (dynamics_contact_coupling_cpp::same_constraint(rdram, r, row_contact(rdram, w, j))) {
            return true;
        }
    }
    return false;
}

} // namespace game::engine::dynamics
