// Geometric push-out of a body sunk into up to three contact planes: the contacts sorted
// by the push each needs, the shortest resolved by a translation, the next by a turn
// about the first contact point, the third by a turn about the axis through the first
// two, so that each step keeps the contacts already resolved in place. And the variant
// for a body that may turn about one axis only: a translation, then the turn that
// brings the second point onto its contact plane, found by meeting the circle the point
// can travel on with that plane. Depths inside the module's dead bands (compared in
// double, as the console did) count as resolved.
#include <cmath>
#include <utility>

#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/math/float_matrices.h"
#include "qev/translated_function.h"

namespace dynamics_push_out_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;

namespace {

constexpr uint32_t vector_bytes = 12;
constexpr uint32_t most_contacts = 3;

/// A depth or length counts when it lies at or beyond either bound of the band.
bool outside_band(uint8_t* rdram, float x, uint32_t lower, uint32_t upper) {
    const double wide = x;
    return wide <= module_double(rdram, lower) || wide >= module_double(rdram, upper);
}

float clamp_unit(float x) {
    if (x > 1.0f) {
        return 1.0f;
    }
    if (x < -1.0f) {
        return -1.0f;
    }
    return x;
}

/// The math the steps ask of FVEC, FMTX and MATH, with the vectors in guest RAM.
class Geometry {
public:
    Geometry(uint8_t* rdram, trelic_context* ctx) : rdram_(rdram), ctx_(ctx) {}

    float dot(uint32_t a, uint32_t b) const { return vectors(rdram_, ctx_, fvec::slot::dot, {a, b}).f0; }
    float length(uint32_t v) const { return vector_length(rdram_, ctx_, v); }
    float length_squared(uint32_t v) const { return vectors(rdram_, ctx_, fvec::slot::length_sq, {v}).f0; }
    void normalise(uint32_t out, uint32_t v) const { vectors(rdram_, ctx_, fvec::slot::normalize, {out, v}); }
    uint32_t normalised(uint32_t out, uint32_t v) const {
        return vectors(rdram_, ctx_, fvec::slot::normalize, {out, v}).v0;
    }
    void cross(uint32_t out, uint32_t a, uint32_t b) const { vectors(rdram_, ctx_, fvec::slot::cross, {out, a, b}); }
    void add(uint32_t out, uint32_t a, uint32_t b) const { vectors(rdram_, ctx_, fvec::slot::add, {out, a, b}); }
    void sub(uint32_t out, uint32_t a, uint32_t b) const { vectors(rdram_, ctx_, fvec::slot::sub, {out, a, b}); }
    void scale(uint32_t out, uint32_t v, float s) const { vectors(rdram_, ctx_, fvec::slot::scale, {out, v, bits(s)}); }
    void copy(uint32_t out, uint32_t v) const { vectors(rdram_, ctx_, fvec::slot::copy, {out, v}); }
    float root(float x) const { return square_root(rdram_, ctx_, x); }

    /// Row vector times the 3 x 3 block of `m` (fmtxRotateVec).
    void turn(uint32_t m, uint32_t out, uint32_t v) const {
        float_matrices(rdram_, ctx_, fmtx::slot::transform_vector, {m, out, v});
    }
    void place(uint32_t m, uint32_t out, uint32_t p) const {
        float_matrices(rdram_, ctx_, fmtx::slot::transform_point, {m, out, p});
    }
    void transpose(uint32_t out, uint32_t m) const { float_matrices(rdram_, ctx_, fmtx::slot::transpose_3x3, {out, m}); }
    void invert_rigid(uint32_t out, uint32_t m) const {
        float_matrices(rdram_, ctx_, fmtx::slot::invert_rigid, {out, m});
    }
    /// Turns pose `m` about the axis (its own coordinates) through its own point `pivot`.
    void rotate_about(uint32_t m, uint32_t pivot, uint32_t axis, float sine, float cosine) const {
        neighbours.call(kit::GuestCall(rdram_, ctx_).word(m).word(pivot).word(axis).single(sine).single(cosine),
                        state::float_matrix_module, fmtx::slot::rotate_pivot_axis);
    }

    float x(uint32_t v) const { return kit::guest_f32(rdram_, v); }
    float y(uint32_t v) const { return kit::guest_f32(rdram_, v + 4); }
    float z(uint32_t v) const { return kit::guest_f32(rdram_, v + 8); }
    void set(uint32_t v, float x, float y, float z) const {
        kit::guest_put_f32(rdram_, v, x);
        kit::guest_put_f32(rdram_, v + 4, y);
        kit::guest_put_f32(rdram_, v + 8, z);
    }

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
};

/// A contact list in guest RAM: four parallel arrays, the push distances descending.
struct ContactList {
    uint8_t* rdram;
    uint32_t pushes;
    uint32_t depths;
    uint32_t points;
    uint32_t normals;

    float push(uint32_t i) const { return kit::guest_f32(rdram, pushes + 4 * i); }
    float depth(uint32_t i) const { return kit::guest_f32(rdram, depths + 4 * i); }
    void set_depth(uint32_t i, float d) const { kit::guest_put_f32(rdram, depths + 4 * i, d); }
    uint32_t point(uint32_t i) const { return kit::guest_word(rdram, points + 4 * i); }
    uint32_t normal(uint32_t i) const { return kit::guest_word(rdram, normals + 4 * i); }

    void store(uint32_t i, uint32_t push_bits, uint32_t depth_bits, uint32_t point_address,
               uint32_t normal_address) const {
        kit::guest_word(rdram, pushes + 4 * i) = push_bits;
        kit::guest_word(rdram, depths + 4 * i) = depth_bits;
        kit::guest_word(rdram, points + 4 * i) = point_address;
        kit::guest_word(rdram, normals + 4 * i) = normal_address;
    }
    void move_up(uint32_t i) const {
        for (const uint32_t array : {pushes, depths, points, normals}) {
            kit::guest_word(rdram, array + 4 * (i + 1)) = kit::guest_word(rdram, array + 4 * i);
        }
    }
};

/// The first step: the translation by the push (into `push`) that resolves contact `a`,
/// along the push direction or, for a single push, along the contact's own normal.
void translate_step(const Geometry& g, uint32_t pose, uint32_t direction, const ContactList& list, uint32_t a,
                    bool single_push, uint32_t push) {
    g.scale(push, single_push ? list.normal(a) : direction, list.push(a));
    const uint32_t position = pose + translation_row;
    g.add(position, position, push);
}

class Pivoting {
public:
    Pivoting(uint8_t* rdram, trelic_context* ctx, uint32_t pose, uint32_t inverse, uint32_t direction,
             const ContactList& list, uint32_t e, bool single_push)
        : rdram_(rdram), g_(rdram, ctx), frame_(ctx, 16 * vector_bytes), pose_(pose), inverse_(inverse),
          d_(direction), list_(list), e_(e), single_(single_push) {}

    uint32_t run(uint32_t first) {
        for (uint32_t k = first; k < e_; ++k) {
            const bool done = k == 0 ? first_step() : k == 1 ? second_step() : third_step();
            if (!done) {
                return 0;
            }
            if (stopped_ || k + 1 >= e_) {
                return 1;
            }
        }
        return 1;
    }

private:
    bool counts(float x) const { return outside_band(rdram_, x, state::push_band_lower, state::push_band_upper); }
    float limit(uint32_t offset) const { return module_float(rdram_, offset); }

    /// The cosine and sine of the arm `u` against the contact plane of `normal`, across
    /// the turn axis (`w` takes the in-plane direction); the cosine is negative for a
    /// negative reach.
    std::pair<float, float> elevation(uint32_t u, uint32_t normal, uint32_t axis, uint32_t w) const {
        g_.cross(w, normal, axis);
        g_.normalise(w, w);
        float x = std::fabs(g_.dot(u, w));
        if (reach_ < 0.0f) {
            x = -x;
        }
        x = clamp_unit(x);
        return {x, g_.root(1.0f - x * x)};
    }

    bool first_step() {
        const uint32_t a = e_ - 1;
        const bool moved = counts(list_.depth(a));
        const uint32_t s = frame_.reserve(vector_bytes, 4);
        if (moved) {
            translate_step(g_, pose_, d_, list_, a, single_, s);
        }
        if (e_ == 1 || single_) {
            stopped_ = true;
            return true;
        }
        if (moved) {
            for (uint32_t i = 0; i < e_; ++i) {
                list_.set_depth(i, list_.depth(i) - g_.dot(s, list_.normal(i)));
            }
        }
        return true;
    }

    bool second_step() {
        const uint32_t a = e_ - 2;
        const uint32_t b = e_ - 1;
        const float depth = list_.depth(a);
        const uint32_t q = frame_.reserve(vector_bytes, 4);
        if (counts(depth)) {
            const float divergence = 1.0f - g_.dot(list_.normal(a), list_.normal(b));
            const uint32_t arm = frame_.reserve(vector_bytes, 4);
            const uint32_t u = frame_.reserve(vector_bytes, 4);
            const uint32_t axis = frame_.reserve(vector_bytes, 4);
            const uint32_t w = frame_.reserve(vector_bytes, 4);
            g_.sub(arm, list_.point(a), list_.point(b));
            g_.turn(pose_, arm, arm);
            const float along_normal = g_.dot(arm, list_.normal(a));
            const float arm_length = g_.length(arm);
            g_.scale(u, arm, 1.0f / arm_length);
            g_.cross(axis, u, d_);
            g_.normalise(axis, axis);

            float sine = 0.0f;
            float cosine = 1.0f;
            if (std::fabs(along_normal) <= limit(state::push_arm_alignment)) {
                // The arm lies in the contact plane: the turn lifts the point by its depth.
                rotated_ = true;
                if (counts(arm_length)) {
                    sine = clamp_unit(depth / arm_length);
                    cosine = g_.root(1.0f - sine * sine);
                }
            } else {
                reach_ = divergence <= limit(state::push_second_parallel_low) ? 0.0f : depth / along_normal + 1.0f;
                const auto [x, y] = elevation(u, list_.normal(a), axis, w);
                if (divergence >= limit(state::push_second_parallel_high)) {
                    // The turn whose arm ends at height -v L over the contact plane: the
                    // sine of (elevation - asin v), for an arm below the plane whose end a
                    // positive turn (towards the push) lifts, or one above it whose end it
                    // sinks; for the other two the sine changes sign.
                    const float v = clamp_unit(y * reach_);
                    const float z = g_.root(1.0f - v * v);
                    sine = v * -std::fabs(x) + y * z;
                    // MENDED: the game gave the sine the reach's sign (x negated for a negative reach, z for a
                    // positive one) and then negated it for a negative depth: right only while the point ends on the
                    // side of the pivot its depth moves it to. A later form kept the depth's sign alone, right only
                    // for an arm below the plane (above it for a negative depth): 0.15 in along an arm above ended
                    // 0.38 in. The reach already carries the depth; the sign follows the arm and the swing.
                    const uint32_t swing = frame_.reserve(vector_bytes, 4);
                    g_.cross(swing, axis, u);
                    if ((along_normal > 0.0f) == (g_.dot(swing, list_.normal(a)) > 0.0f)) {
                        sine = -sine;
                    }
                    if (std::fabs(sine) - 1.0f >= limit(state::push_second_margin)) {
                        return false;
                    }
                    rotated_ = true;
                    sine = clamp_unit(sine);
                    cosine = g_.root(1.0f - sine * sine);
                } else {
                    // Planes this near parallel count as one through the pivot: the arm turns
                    // into it, the way the depth says (a sunk point's arm points below it).
                    rotated_ = true;
                    sine = depth < 0.0f ? -y : y;
                    cosine = std::fabs(x);
                }
            }
            g_.turn(inverse_, axis, axis);
            if (e_ == 3) {
                g_.place(pose_, q, list_.point(0));
            }
            g_.rotate_about(pose_, list_.point(b), axis, sine, cosine);
            if (e_ == 2) {
                g_.transpose(inverse_, pose_);
            }
        }
        if (e_ == 2) {
            return true;
        }
        if (rotated_) {
            // The turn about the first point moved the third: its depth follows.
            const uint32_t q2 = frame_.reserve(vector_bytes, 4);
            g_.place(pose_, q2, list_.point(0));
            g_.sub(q2, q2, q);
            list_.set_depth(0, list_.depth(0) - g_.dot(q2, list_.normal(0)));
        }
        return true;
    }

    bool third_step() {
        const float depth = list_.depth(0);
        if (!counts(depth)) {
            return true;
        }
        const uint32_t normal = list_.normal(0);
        const float divergence = 1.0f - g_.dot(d_, normal);
        const uint32_t a = frame_.reserve(vector_bytes, 4);
        const uint32_t r = frame_.reserve(vector_bytes, 4);
        const uint32_t foot = frame_.reserve(vector_bytes, 4);
        const uint32_t arm = frame_.reserve(vector_bytes, 4);
        const uint32_t u = frame_.reserve(vector_bytes, 4);
        const uint32_t aw = frame_.reserve(vector_bytes, 4);
        const uint32_t w = frame_.reserve(vector_bytes, 4);
        g_.sub(a, list_.point(1), list_.point(2));
        g_.normalise(a, a);
        g_.sub(r, list_.point(0), list_.point(2));
        g_.scale(foot, a, g_.dot(r, a));
        g_.add(foot, list_.point(2), foot);
        // MENDED: the third turn is formed like the second; the axis lifts the third point out of its plane.
        g_.cross(w, a, r);
        g_.turn(pose_, w, w);
        if (g_.dot(w, normal) < 0.0f) {
            g_.scale(a, a, -1.0f);
        }
        g_.sub(arm, list_.point(0), foot);
        g_.turn(pose_, arm, arm);
        const float along_normal = g_.dot(arm, normal);
        if (divergence > limit(state::push_third_parallel_low)) {
            reach_ = depth / along_normal + 1.0f;
        }
        g_.normalise(u, arm);
        g_.turn(pose_, aw, a);
        const auto [x, y] = elevation(u, normal, aw, w);
        float sine;
        float cosine;
        if (divergence >= limit(state::push_third_parallel_high)) {
            // The same turn as the second step's, about the axis through the foot.
            const float v = clamp_unit(y * reach_);
            const float z = g_.root(1.0f - v * v);
            sine = v * -std::fabs(x) + y * z;
            // MENDED: the game's sine is that of an arm pointing below the plane (y its depth below); an arm pointing
            // above it (the foot deeper still) turned the point the wrong way, deeper in: its sine changes sign. The
            // game then negated it for a negative depth, which the reach already carries: a point 0.15 above its
            // plane ended about 0.3 above it.
            if (along_normal > 0.0f) {
                sine = -sine;
            }
            if (std::fabs(sine) - 1.0f >= limit(state::push_third_margin)) {
                return false;
            }
            sine = clamp_unit(sine);
            cosine = g_.root(1.0f - sine * sine);
        } else {
            // As in the second step: the arm turns into the plane through the foot, the way the depth says.
            sine = depth < 0.0f ? -y : y;
            cosine = std::fabs(x);
        }
        g_.turn(inverse_, aw, aw);
        g_.rotate_about(pose_, foot, aw, sine, cosine);
        g_.transpose(inverse_, pose_);
        return true;
    }

    uint8_t* rdram_;
    Geometry g_;
    kit::GuestStackFrame frame_;
    uint32_t pose_;
    uint32_t inverse_;
    uint32_t d_;
    ContactList list_;
    uint32_t e_;
    bool single_;
    bool rotated_ = false;
    bool stopped_ = false;
    float reach_ = 0.0f;
};

void push_about_axis(uint8_t* rdram, trelic_context* ctx, uint32_t axis, uint32_t pose, uint32_t inverse,
                     uint32_t direction, const ContactList& list, uint16_t e, bool single_push) {
    if (e == 0) {
        return;
    }
    const Geometry g(rdram, ctx);
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes + 10 * vector_bytes);
    const uint32_t s = frame.reserve(vector_bytes, 4);
    const uint32_t a = e - 1u;
    const bool moved =
        outside_band(rdram, list.depth(a), state::axis_push_band_lower, state::axis_push_band_upper);
    if (moved) {
        translate_step(g, pose, direction, list, a, single_push, s);
    }
    if (e == 1 || single_push) {
        return;
    }
    if (moved) {
        list.set_depth(0, list.depth(0) - g.dot(s, list.normal(0)));
    }
    if (!outside_band(rdram, list.depth(e - 2u), state::axis_turn_band_lower, state::axis_turn_band_upper)) {
        return;
    }

    const uint32_t p0 = frame.reserve(vector_bytes, 4);
    const uint32_t p1 = frame.reserve(vector_bytes, 4);
    const uint32_t v = frame.reserve(vector_bytes, 4);
    const uint32_t centre = frame.reserve(vector_bytes, 4);
    const uint32_t y = frame.reserve(vector_bytes, 4);
    const uint32_t t = frame.reserve(vector_bytes, 4);
    const uint32_t n = frame.reserve(vector_bytes, 4);
    const uint32_t q = frame.reserve(vector_bytes, 4);
    const uint32_t circle = frame.reserve(matrix_bytes, 8);
    const uint32_t to_circle = frame.reserve(matrix_bytes, 8);
    g.place(pose, p0, list.point(0));
    g.place(pose, p1, list.point(1));
    g.sub(v, p0, p1);
    const float length = g.root(g.length_squared(v));
    const float c = g.dot(v, axis) / length;
    const float radius = g.root((1.0f - c * c) * (length * length));

    // The circle p0 travels on about the axis through p1, and its frame: tangent, radial
    // direction, axis, centre.
    g.scale(centre, axis, length * c);
    g.add(centre, p1, centre);
    g.sub(y, p0, centre);
    g.normalise(y, y);
    g.cross(t, y, axis);
    g.normalise(t, t);
    const kit::GuestRecord m(rdram, circle);
    const uint32_t rows[4] = {t, y, axis, centre};
    for (uint32_t row = 0; row < 4; ++row) {
        m.set_f32(16 * row, g.x(rows[row]));
        m.set_f32(16 * row + 4, g.y(rows[row]));
        m.set_f32(16 * row + 8, g.z(rows[row]));
        m.set_f32(16 * row + 12, row == 3 ? 1.0f : 0.0f);
    }
    g.invert_rigid(to_circle, circle);
    g.turn(to_circle, n, list.normal(0));
    const float nx = g.x(n);
    const float ny = g.y(n);
    if (std::fabs(nx) < module_float(rdram, state::axis_least_normal_x)) {
        return;
    }
    g.place(to_circle, q, p0);
    const float depth = list.depth(0);
    const float slope = ny / nx;
    // MENDED: the depth's x term is added to b; subtracting it missed the plane by twice the depth.
    // The contact plane moved out by the depth, as the line w = b - m u in the circle
    // frame (u radial, w tangential): n.x w + n.y u = (n.x, n.y) . (q + n D).
    const float b = ((g.y(q) + ny * depth) * ny + (g.x(q) + nx * depth) * nx) / nx;
    const float qa = 1.0f + slope * slope;
    const float qb = -2.0f * slope * b;
    const float qc = b * b - radius * radius;
    const float discriminant = qb * qb - 4.0f * qa * qc;
    if (discriminant < 0.0f) {
        return;
    }
    const float root = g.root(discriminant);
    const float plus = (root - qb) / (2.0f * qa);
    const float minus = (-qb - root) / (2.0f * qa);
    const float u = plus > minus ? plus : minus;
    const float w = b - slope * u;
    g.rotate_about(pose, list.point(a), axis, -w / radius, u / radius);
    g.transpose(inverse, pose);
}

} // namespace

TRELIC_FUNC void udyn_insertContactSorted(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto reserved = static_cast<uint16_t>(args.word(0));
    const uint32_t push_bits = args.word(1);
    const uint32_t depth_bits = args.word(2);
    const uint32_t point = args.word(3);
    const uint32_t normal = args.word(4);
    const ContactList list{rdram, args.word(5), args.word(6), args.word(7), args.word(8)};
    const uint32_t count_address = args.word(9);
    const int32_t capacity = static_cast<int32_t>(most_contacts) - reserved;
    const float push = std::bit_cast<float>(push_bits);
    const uint16_t count = kit::guest_u16(rdram, count_address);

    uint32_t k = 0;
    while (k < count && !(list.push(k) < push)) {
        ++k;
    }
    if (k == count) {
        if (static_cast<int32_t>(count) < capacity) {
            list.store(count, push_bits, depth_bits, point, normal);
            kit::guest_put_u16(rdram, count_address, static_cast<uint16_t>(count + 1));
            kit::return_signed(ctx, count);
        } else {
            kit::return_signed(ctx, -1);
        }
        return;
    }
    uint32_t last = count - 1u;
    if (static_cast<int32_t>(count) < capacity) {
        last = count;
        kit::guest_put_u16(rdram, count_address, static_cast<uint16_t>(count + 1));
    }
    for (uint32_t i = last; i > k; --i) {
        list.move_up(i - 1);
    }
    list.store(k, push_bits, depth_bits, point, normal);
    kit::return_signed(ctx, static_cast<int32_t>(k));
}

TRELIC_FUNC void udyn_pushOutPivoting(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto first = static_cast<uint16_t>(args.word(0));
    const uint32_t pose = args.word(1);
    const uint32_t inverse = args.word(2);
    const uint32_t direction = args.word(3);
    const ContactList list{rdram, args.word(4), args.word(5), args.word(6), args.word(7)};
    const auto count = static_cast<uint16_t>(args.word(8));
    const bool single_push = static_cast<uint16_t>(args.word(9)) != 0;
    const uint32_t e = static_cast<uint32_t>(first) + count;
    Pivoting pivoting(rdram, ctx, pose, inverse, direction, list, e, single_push);
    kit::return_unsigned(ctx, pivoting.run(first));
}

TRELIC_FUNC void udyn_pushOutContacts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t pose = args.word(0);
    const uint32_t inverse = args.word(1);
    const uint32_t depths = args.word(2);
    const uint32_t points = args.word(3);
    const uint32_t normals = args.word(4);
    const auto n = static_cast<uint16_t>(args.word(5));
    if (n == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const Geometry g(rdram, ctx);
    kit::GuestStackFrame frame(ctx, vector_bytes + 4 * 4 * most_contacts + 4);
    const uint32_t d = frame.reserve(vector_bytes, 4);
    const ContactList list{rdram, frame.reserve(4 * most_contacts, 4), frame.reserve(4 * most_contacts, 4),
                           frame.reserve(4 * most_contacts, 4), frame.reserve(4 * most_contacts, 4)};
    const uint32_t count = frame.reserve(4, 4);
    kit::guest_put_u16(rdram, count, 0);

    g.set(d, 0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < n; ++i) {
        g.add(d, d, normals + vector_bytes * i);
    }
    if (g.normalised(d, d) == 0) {
        g.set(d, 0.0f, 0.0f, 1.0f);
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t normal = normals + vector_bytes * i;
        const float c = g.dot(d, normal);
        const float depth = kit::guest_f32(rdram, depths + 4 * i);
        const float push = c == 0.0f ? 1.0f : depth / c;
        module.call(rdram, ctx, udyn_insertContactSorted_offset,
                    {0, bits(push), bits(depth), points + vector_bytes * i, normal, list.pushes, list.depths,
                     list.points, list.normals, count});
    }
    const uint32_t done = module
                              .call(rdram, ctx, udyn_pushOutPivoting_offset,
                                    {0, pose, inverse, d, list.pushes, list.depths, list.points, list.normals,
                                     kit::guest_u16(rdram, count), 0})
                              .v0;
    kit::return_unsigned(ctx, done);
}

TRELIC_FUNC void udyn_pushOutAboutAxis(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t axis = args.word(0);
    const uint32_t pose = args.word(1);
    const uint32_t inverse = args.word(2);
    const uint32_t direction = args.word(3);
    const ContactList list{rdram, args.word(4), args.word(5), args.word(6), args.word(7)};
    const auto e = static_cast<uint16_t>(args.word(8));
    const bool single_push = static_cast<uint16_t>(args.word(9)) != 0;
    push_about_axis(rdram, ctx, axis, pose, inverse, direction, list, e, single_push);
    kit::return_unsigned(ctx, 1);
}

} // namespace dynamics_push_out_cpp
