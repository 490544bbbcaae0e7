// The impulses of a solved contact system turned into the bodies' pending velocity
// changes, each body marked with how it took part; in the world step's mode, every
// sliding contact whose impulse would reverse its sliding switches to sticking and the
// system grows by its tangential row, so that the step solves again.
#include <cmath>

#include "game/engine/dynamics/dynamics_contact_coupling.h"
#include "game/engine/dynamics/dynamics_contact_system.h"
#include "game/engine/math/vectors.h"
#include "qev/translated_function.h"

namespace dynamics_contact_impulses_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;
namespace c = contact;

namespace {

constexpr uint32_t vector_bytes = 12;
constexpr uint16_t received_impulse = 1;
constexpr uint16_t touched_only = 2;
/// A contact's normal speed below this is a rounding: a few millionths of a unit over a step.
constexpr float resting_speed = 1.0e-5f;

class Distribution {
public:
    Distribution(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint16_t mode, uint32_t m, uint32_t flags)
        : rdram_(rdram), ctx_(ctx), w_(w), s_(rdram, w), frame_(ctx, 2 * vector_bytes),
          work_(frame_.reserve(vector_bytes, 4)), spin_(frame_.reserve(vector_bytes, 4)),
          mark_field_(mode == 0 ? body::step_cleared : body::response_mark), m_(m), flags_(flags) {}

    uint32_t count() const { return static_cast<uint32_t>(kit::guest_s32(rdram_, w_ + world::contact_count)); }
    uint32_t entry(uint32_t k) const { return kit::guest_word(rdram_, w_ + world::contacts + 4 * k); }
    uint16_t flag(uint32_t r) const { return kit::guest_u16(rdram_, flags_ + 2 * r); }
    bool separating(uint32_t r) const { return kit::guest_f32(rdram_, r + c::normal_velocity) > 0.0f; }

    /// Returns m plus the rows already sticking.
    uint32_t distribute() {
        uint32_t row = 0;
        uint32_t sticking = 0;
        for (uint32_t k = 0; k < count(); ++k) {
            const uint32_t r = entry(k);
            const uint32_t x = contact_body(rdram_, r);
            const uint32_t y = partner_body(rdram_, r);
            if (separating(r)) {
                mark_touched(x);
                if (y != 0) {
                    mark_touched(y);
                }
                continue;
            }
            const float impulse = s_.b(row);
            if (impulse > 0.0f) {
                const bool sliding = flag(row) == 0;
                // MENDED: the friction impulse opposes the sliding direction t, as its rows are built: along -t.
                const float tangential = sliding ? 0.0f : -s_.b(m_ + sticking);
                mark(x, received_impulse);
                if (sliding) {
                    push(x + body::pending_velocity, r + c::weighted_row, impulse);
                    push(x + body::pending_angular_velocity, r + c::weighted_turn_row, impulse);
                } else {
                    push(x + body::pending_velocity, r + c::weighted_normal, impulse);
                    push(x + body::pending_velocity, r + c::weighted_sliding, tangential);
                    push(x + body::pending_angular_velocity, r + c::weighted_turn_normal, impulse);
                    push(x + body::pending_angular_velocity, r + c::weighted_turn_sliding, tangential);
                }
                if (y != 0) {
                    // The partner takes the opposite impulse.
                    mark(y, received_impulse);
                    if (sliding) {
                        push(y + body::pending_velocity, r + c::other_weighted_row, -impulse);
                        push(y + body::pending_angular_velocity, r + c::other_weighted_turn_row, -impulse);
                    } else {
                        push(y + body::pending_velocity, r + c::other_weighted_normal, -impulse);
                        push(y + body::pending_velocity, r + c::other_weighted_sliding, -tangential);
                        push(y + body::pending_angular_velocity, r + c::other_weighted_turn_normal, -impulse);
                        push(y + body::pending_angular_velocity, r + c::other_weighted_turn_sliding, -tangential);
                    }
                }
            } else if (holds_at_rest(r, y)) {
                // MENDED: a body resting on another meets it at no speed, so its rows take no
                // impulse; the game then marked it as only touching and sent it on to its step's
                // end, a frame's gravity into the body under it, from where it fell through (a
                // box on a gliding box sank from the tenth frame). Resting, it is held where the
                // moment of contact found it, as a body that took an impulse is.
                mark(x, received_impulse);
                mark(y, received_impulse);
            }
            if (flag(row) != 0) {
                ++sticking;
            }
            ++row;
        }
        return m_ + sticking;
    }

    /// Switches the sliding contacts that the impulses would reverse; returns the variables after.
    uint32_t switch_to_sticking(uint32_t total) {
        // QUIRK: sticking looks at the sliding speed, not the friction coefficient: a frictionless contact sticks too.
        const float threshold = module_float(rdram_, state::sticking_speed);
        uint32_t row = 0;
        for (uint32_t k = 0; k < count(); ++k) {
            const uint32_t r = entry(k);
            if (separating(r)) {
                continue;
            }
            if (s_.b(row) > 0.0f && flag(row) == 0) {
                float speed = kit::guest_f32(rdram_, r + c::sliding_speed) +
                              sliding_change(contact_body(rdram_, r), r);
                const uint32_t y = partner_body(rdram_, r);
                if (y != 0) {
                    // MENDED: the game left out the partner's change, so a light partner's could reverse the sliding
                    // and the contact still slid; the sliding is the own body's minus the partner's.
                    speed = speed - sliding_change(y, r + c::other_block);
                }
                if (speed < threshold && total < solver_size) {
                    add_tangential_row(r, row, total);
                    ++total;
                }
            }
            ++row;
        }
        return total;
    }

private:
    float dot(uint32_t a, uint32_t b) const { return vectors(rdram_, ctx_, fvec::slot::dot, {a, b}).f0; }
    float pair(uint32_t a1, uint32_t b1, uint32_t a2, uint32_t b2) const {
        const float first = dot(a1, b1);
        return first + dot(a2, b2);
    }
    float coupling(uint32_t ri, ContactDirection d, uint32_t rj, ContactResponse response) const {
        return contact_coupling(rdram_, ctx_, ri, d, rj, response);
    }

    /// The pending change of body `b`'s velocity at a contact point, along its sliding
    /// direction: `block` is the contact's block of vectors in that body's frame.
    float sliding_change(uint32_t b, uint32_t block) const {
        vectors(rdram_, ctx_, fvec::slot::cross, {spin_, b + body::pending_angular_velocity, block + c::lever});
        vectors(rdram_, ctx_, fvec::slot::add, {spin_, spin_, b + body::pending_velocity});
        return dot(spin_, block + c::local_sliding);
    }

    /// A contact with another body in the world step that neither approaches nor parts by
    /// more than a rounding of the velocities.
    bool holds_at_rest(uint32_t r, uint32_t partner) const {
        return mark_field_ == body::step_cleared && partner != 0 &&
               std::fabs(kit::guest_f32(rdram_, r + c::normal_velocity)) < resting_speed;
    }
    void mark(uint32_t b, uint16_t value) const { kit::guest_put_u16(rdram_, b + mark_field_, value); }
    void mark_touched(uint32_t b) const {
        if (kit::guest_u16(rdram_, b + mark_field_) != received_impulse) {
            mark(b, touched_only);
        }
    }
    /// `target` += `response` * `impulse`, through a work vector.
    void push(uint32_t target, uint32_t response, float impulse) const {
        vectors(rdram_, ctx_, fvec::slot::scale, {work_, response, bits(impulse)});
        vectors(rdram_, ctx_, fvec::slot::add, {target, target, work_});
    }

    /// Contact `r`, owning row `row`, becomes sticking with tangential variable `t`.
    void add_tangential_row(uint32_t r, uint32_t row, uint32_t t) const {
        kit::guest_put_u16(rdram_, flags_ + 2 * row, 1);
        const uint32_t partner = partner_body(rdram_, r);
        // MENDED: as the contact rows did, the game coupled only through a body both own or the partner owning
        // row j, with the partners' blocks and a plus; now every body the two share counts, signed by its sides.
        // MENDED: the game took row j's contact (and row q's below) as the j-th list entry, another contact once a
        // separating entry stands before an approaching one; each row is now its own contact's.
        for (uint32_t j = 0; j < m_; ++j) {
            const uint32_t rj = row_contact(rdram_, w_, j);
            s_.set_m(row, j, 0.0f);
            s_.set_m(t, j, 0.0f);
            s_.set_m(j, t, 0.0f);
            if (j != row && repeats_earlier_row(rdram_, w_, rj, j)) {
                s_.set_m(j, row, 0.0f); // a repeated touch's row stays on its own
                continue;
            }
            s_.set_m(row, j, coupling(r, ContactDirection::normal, rj, ContactResponse::normal));
            s_.set_m(t, j, coupling(r, ContactDirection::sliding, rj, ContactResponse::normal));
            // MENDED: row j's column of the friction variable is the transpose of the new row's entry j.
            s_.set_m(j, t, -coupling(r, ContactDirection::sliding, rj, ContactResponse::normal));
            if (j != row) {
                s_.set_m(j, row, s_.m(row, j));
            }
        }
        uint32_t column = m_;
        for (uint32_t q = 0; q < row; ++q) {
            if (flag(q) == 0) {
                continue;
            }
            // The friction impulse acts against t: its responses enter with a minus.
            s_.set_m(t, column, -coupling(r, ContactDirection::sliding, row_contact(rdram_, w_, q), ContactResponse::sliding));
            s_.set_m(column, t, s_.m(t, column));
            ++column;
        }
        float diagonal = -dot(r + c::local_sliding, r + c::weighted_sliding);
        diagonal = diagonal - dot(r + c::lever_sliding, r + c::weighted_turn_sliding);
        if (partner != 0) {
            diagonal = diagonal - pair(r + c::other_lever_sliding, r + c::other_weighted_turn_sliding,
                                       r + c::other_local_sliding, r + c::other_weighted_sliding);
        }
        s_.set_m(t, t, diagonal);
        s_.set_b(t, -kit::guest_f32(rdram_, r + c::sliding_speed));
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t w_;
    ContactSystem s_;
    kit::GuestStackFrame frame_;
    uint32_t work_;
    uint32_t spin_;
    uint32_t mark_field_;
    uint32_t m_;
    uint32_t flags_;
};

} // namespace

TRELIC_FUNC void udyn_applyContactImpulses(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto mode = static_cast<uint16_t>(args.word(1));
    const auto m = static_cast<uint16_t>(args.word(2));
    Distribution distribution(rdram, ctx, args.word(0), mode, m, args.word(3));
    const uint32_t total = distribution.distribute();
    if (mode != 0) {
        kit::return_unsigned(ctx, total);
        return;
    }
    kit::return_unsigned(ctx, distribution.switch_to_sticking(total));
}

} // namespace dynamics_contact_impulses_cpp
