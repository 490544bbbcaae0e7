// The push between a car and the objects its body touches: five points of the car tested
// against the object's box and five of the object against the car's box; where they overlap,
// the normal of the faces crossed (or the line between the two), the depth the points went
// in, and a move of each side that its supports allow and the world geometry does not block.
// Also the world-geometry test of such a move.
#include <cstdlib>

#include "game/engine/collision/collision_query_records.h"
#include "game/engine/objects/models.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_object_push.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_object_push_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace modl_slot = game::engine::models::slot;

namespace {

constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t row_bytes = 16;
constexpr uint32_t position_row = 3 * row_bytes;
constexpr uint32_t up_row = 2 * row_bytes;
constexpr uint32_t vec_bytes = 12;
constexpr uint32_t probe_points = 5; // four body probes and the reference point
// Index of the reference point, and also the bound of the loops that handle the four body probes
// alone.
constexpr uint32_t centre_point = 4;

// udyn's matrices and properties of a body.
constexpr uint32_t pose_matrix = 6;
constexpr uint32_t contact_frame = 22;
constexpr uint32_t contact_to_world = 25;
constexpr uint32_t car_marker_property = 13; // -1 marks a car
constexpr uint32_t player_index_property = 27;
constexpr int32_t car_marker = -1;
/// The player module's table by index has four entries.
constexpr uint32_t player_table_entries = 4;

// MODL's segment-against-box answers.
constexpr uint32_t one_face = 1;
constexpr uint32_t two_faces = 2;
constexpr uint32_t inside = 3;

constexpr uint8_t blink_running = 1;
constexpr uint8_t blink_start_requested = 2;
constexpr uint16_t resting = 0;
constexpr uint16_t moving = 1;
constexpr uint16_t held_on_plane = 2;

// The world-geometry test of a move.
constexpr uint32_t blocking_kinds = 9;
// A hit of this kind is reclassed as passable when its triangle has the passable surface; every
// other kind keeps its own value.
constexpr int32_t terrain_face = 1;
constexpr int32_t passable = 4;
constexpr uint32_t passable_surface = 4;

kit::CallResult fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::float_matrices, slot, words);
}
kit::CallResult udyn(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::dynamics, slot, words);
}
void transform_point(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, uint32_t to, uint32_t point) {
    fmtx(rdram, ctx, fmtx_slot::transform_point, {matrix, to, point});
}
void set_vector(uint8_t* rdram, uint32_t at, float x, float y, float z) {
    kit::guest_put_f32(rdram, at, x);
    kit::guest_put_f32(rdram, at + 4, y);
    kit::guest_put_f32(rdram, at + 8, z);
}
float x_of(uint8_t* rdram, uint32_t v) {
    return kit::guest_f32(rdram, v);
}
float y_of(uint8_t* rdram, uint32_t v) {
    return kit::guest_f32(rdram, v + 4);
}
float z_of(uint8_t* rdram, uint32_t v) {
    return kit::guest_f32(rdram, v + 8);
}

/// The scratch of one object's test, all in the guest frame.
struct Scratch {
    // Every member is a guest address, not a value. The same block serves each object of the list
    // in turn, so whatever must not carry over is set again in push_one.
    uint32_t c22, c25;           // the car's contact matrices
    uint32_t o25, o6, o22, oinv; // the object's, its pose and the pose's inverse
    uint32_t pa, pb;             // the probe points in the object's frame and in the car's
    uint32_t local, world, start, face_normal, normal, push, impulse, turned, slid, other_push;
    uint32_t sphere, segment;
    uint32_t t1, t2, faces; // MODL's outputs: two fractions, two face codes
    uint32_t hold, hold_a, hold_b;
};

struct Pair {
    uint32_t r;
    uint32_t inverse;
    uint32_t box;
    float h;
    // The other car's motion record, or 0 when the body is no car; push_one tests it before
    // touching any field of that record.
    uint32_t other;
    uint32_t s4 = 0; // faces accepted into the normal
    uint32_t s6 = 0; // points found inside
};

/// MODL's segment from `from` to `to` against `box`; the fractions and faces go to the scratch.
uint32_t segment_against_box(uint8_t* rdram, trelic_context* ctx, const Scratch& s, uint32_t from, uint32_t to,
                             uint32_t box) {
    kit::GuestCall call(rdram, ctx);
    call.single(x_of(rdram, from)).single(y_of(rdram, from)).single(z_of(rdram, from));
    call.single(x_of(rdram, to)).single(y_of(rdram, to)).single(z_of(rdram, to));
    // The two face codes are 16 bits each and share one guest word, the second lying 2 bytes after
    // the first.
    call.word(box).word(s.t1).word(s.t2).word(s.faces).word(s.faces + 2);
    return call.call_export(kit::guest_word(rdram, neighbours::models), modl_slot::box_intersect_segment).v0;
}
bool in_box(uint8_t* rdram, trelic_context* ctx, uint32_t point, uint32_t box) {
    kit::GuestCall call(rdram, ctx);
    call.single(x_of(rdram, point)).single(y_of(rdram, point)).single(z_of(rdram, point)).word(box);
    return call.call_export(kit::guest_word(rdram, neighbours::models), modl_slot::box_contains_point).v0 != 0;
}

/// The axis row the face code names (its sign the side), into `to`; false for a code that
/// names no face.
bool face_axis(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, int16_t face, uint32_t to) {
    // The size of the code picks the row and its sign the direction: -2 gives a = 2, the row at
    // matrix + 16, then negated.
    const int32_t a = std::abs(static_cast<int32_t>(face));
    // MENDED: a code of 0 (no face found) read the row before the matrix, and the normal
    // from whatever lay there; such a point now adds no normal.
    if (a < 1 || a > 3) {
        return false;
    }
    copy_vector(rdram, ctx, to, matrix + row_bytes * static_cast<uint32_t>(a - 1));
    if (face < 0) {
        scale_vector(rdram, ctx, to, to, -1.0f);
    }
    return true;
}

void accumulate_normal(uint8_t* rdram, trelic_context* ctx, const Scratch& s, Pair& p) {
    // The first normal overwrites whatever the preceding object left in the scratch; later ones
    // add to it. The sum has no unit length until push_one normalises it.
    if (p.s4 == 0) {
        copy_vector(rdram, ctx, s.normal, s.face_normal);
    } else {
        add_vectors(rdram, ctx, s.normal, s.normal, s.face_normal);
    }
    ++p.s4;
}

// Only x and y of the local point are handed over, so the height of a probe has no part in whether
// its face is accepted.
bool faces_normal(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, uint32_t local, uint32_t normal) {
    return kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::quadrant_facing,
                                 {matrix, bits(x_of(rdram, local)), bits(y_of(rdram, local)), normal})
               .v0 != 0;
}
int16_t nearest_side(uint8_t* rdram, trelic_context* ctx, uint32_t box, uint32_t point) {
    // The cast to 16 signed bits keeps the sign of the side, which face_axis needs to choose the
    // direction.
    return static_cast<int16_t>(
        kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::nearest_rect_side, {box, point})
            .v0);
}
int16_t first_face(uint8_t* rdram, const Scratch& s) {
    return kit::guest_s16(rdram, s.faces);
}
void set_first_face(uint8_t* rdram, const Scratch& s, int16_t face) {
    // Overwrites the first code from the segment test, so that face_axis reads a nearest side
    // exactly as it reads a crossed face.
    kit::guest_put_u16(rdram, s.faces, static_cast<uint16_t>(face));
}

uint32_t body_probe(uint32_t r, uint32_t k) {
    // The body's probes come after the first car::wheel_count entries of the probe list, so k runs
    // from 0 to 3.
    return probe_address(r, car::wheel_count + k) + probe_point::a;
}

/// Pass A: the car's points in the object's frame against the object's box.
void car_points_in_object(uint8_t* rdram, trelic_context* ctx, const Scratch& s, Pair& p) {
    const uint32_t r = p.r;
    for (uint32_t k = 0; k < probe_points; ++k) {
        const uint32_t pa = s.pa + vec_bytes * k;
        if (k < centre_point) {
            copy_vector(rdram, ctx, s.local, body_probe(r, k));
            transform_point(rdram, ctx, r + car::transform, s.world, s.local);
        } else {
            // The reference point is the origin of the car's frame; its world place is the car's
            // position, so no transform is needed.
            set_vector(rdram, s.local, 0.0f, 0.0f, 0.0f);
            copy_vector(rdram, ctx, s.world, r + car::position);
        }
        // Written for all five points before the box test, because depth_along later reads the
        // first four whether or not they were inside.
        transform_point(rdram, ctx, s.oinv, pa, s.world);
        if (!in_box(rdram, ctx, pa, p.box)) {
            continue;
        }
        // The start of the segment is the same local point taken through the car's matrix 22, the
        // object's matrix 25 and the inverse of the object's pose. It therefore ends in the same
        // frame as pa, and the two can be tested against one box.
        transform_point(rdram, ctx, s.c22, s.start, s.local);
        transform_point(rdram, ctx, s.o25, s.start, s.start);
        transform_point(rdram, ctx, s.oinv, s.start, s.start);
        const uint32_t crossing = segment_against_box(rdram, ctx, s, s.start, pa, p.box);
        // A segment through two faces is passed over entirely: it adds neither a normal nor a
        // point to the count.
        if (crossing == two_faces) {
            continue;
        }
        if (k < centre_point || crossing == one_face) {
            // A segment wholly inside crossed no face, so the side nearest to its start supplies
            // the code instead.
            if (crossing == inside) {
                set_first_face(rdram, s, nearest_side(rdram, ctx, p.box, s.start));
            }
            // The axis comes from the object's pose, so the normal is in world space and leads
            // from the object towards the car. A body probe must also pass the facing test against
            // the car's own quadrants; the reference point skips it.
            if (face_axis(rdram, ctx, s.o6, first_face(rdram, s), s.face_normal) &&
                (k == centre_point || faces_normal(rdram, ctx, r + car::transform, s.local, s.face_normal))) {
                accumulate_normal(rdram, ctx, s, p);
            }
        }
        // Counted even when no normal was accepted. This is how a pair can overlap with s4 still
        // 0, the case push_one answers with the line between the two.
        ++p.s6;
    }
}

/// Pass B: the object's points in the car's frame against the car's box.
void object_points_in_car(uint8_t* rdram, trelic_context* ctx, const Scratch& s, Pair& p) {
    const uint32_t r = p.r;
    // The tested car's box is the uncentred corner pair, the same one push_one gives to another
    // car.
    const uint32_t car_box = module.address_of(state::corner_points);
    for (uint32_t k = 0; k < probe_points; ++k) {
        const uint32_t pb = s.pb + vec_bytes * k;
        if (k < centre_point) {
            // The object has no probe list of its own here: the tested car's four body probes,
            // raised by p.h, are placed in the object's frame. For another car p.h stays 0.
            copy_vector(rdram, ctx, s.local, body_probe(r, k));
            kit::guest_put_f32(rdram, s.local + 8, z_of(rdram, s.local) + p.h);
        } else {
            set_vector(rdram, s.local, 0.0f, 0.0f, p.h);
        }
        transform_point(rdram, ctx, s.o6, s.world, s.local);
        transform_point(rdram, ctx, p.inverse, pb, s.world);
        if (!in_box(rdram, ctx, pb, car_box)) {
            continue;
        }
        // Mirror of the first pass: the object's matrix 22, the car's matrix 25, then the inverse
        // of the car's transform, so that the start lies in the same frame as pb.
        transform_point(rdram, ctx, s.o22, s.start, s.local);
        transform_point(rdram, ctx, s.c25, s.start, s.start);
        transform_point(rdram, ctx, p.inverse, s.start, s.start);
        const uint32_t crossing = segment_against_box(rdram, ctx, s, s.start, pb, car_box);
        if (crossing == two_faces) {
            continue;
        }
        // The reference point gives a normal only when it crossed exactly one face; otherwise it
        // just proves the overlap.
        if (k == centre_point && crossing != one_face) {
            ++p.s6;
            continue;
        }
        if (crossing == inside) {
            set_first_face(rdram, s, nearest_side(rdram, ctx, car_box, s.start));
        }
        if (face_axis(rdram, ctx, r + car::transform, first_face(rdram, s), s.face_normal) &&
            (k == centre_point || faces_normal(rdram, ctx, s.o6, s.local, s.face_normal))) {
            // This axis belongs to a face of the car and leads towards the object. Turning it
            // round makes it agree with the normals of the first pass, which lead towards the car;
            // without that the two passes would cancel each other.
            scale_vector(rdram, ctx, s.face_normal, s.face_normal, -1.0f);
            accumulate_normal(rdram, ctx, s, p);
        }
        ++p.s6;
    }
}

/// How far the points went in along the push: the most of 1 - the fraction at which the
/// segment from each point moved back by `impulse` crosses into the box.
float depth_along(uint8_t* rdram, trelic_context* ctx, const Scratch& s, uint32_t points, uint32_t box, uint32_t offset,
                  bool add, float depth) {
    // The reference point is left out: depth comes from the four body probes of each side. The
    // caller passes the depth found so far, so the second call carries on the maximum of the
    // first.
    for (uint32_t b = 0; b < centre_point; ++b) {
        const uint32_t point = points + vec_bytes * b;
        // The car's points move back along the normal and the object's against it, so that both go
        // out of the other's box.
        if (add) {
            add_vectors(rdram, ctx, s.start, point, offset);
        } else {
            subtract_vectors(rdram, ctx, s.start, point, offset);
        }
        const uint32_t crossing = segment_against_box(rdram, ctx, s, s.start, point, box);
        const float t1 = kit::guest_f32(rdram, s.t1);
        const float t2 = kit::guest_f32(rdram, s.t2);
        float x = 0.0f;
        if (crossing == one_face) {
            x = t1;
        } else if (crossing == two_faces) {
            // With two crossings the nearer one to the moved-back end counts: fractions 0.9 and
            // 0.6 give 0.6, hence a depth of 0.4.
            x = t2 < t1 ? t2 : t1;
        } else {
            // A segment that crosses no face, or lies wholly inside, leaves the depth as it was.
            continue;
        }
        const float in = 1.0f - x;
        if (in > depth) {
            depth = in;
        }
    }
    return depth;
}

bool blocked(uint8_t* rdram, trelic_context* ctx, const Scratch& s, uint32_t position, uint32_t move) {
    // The segment record starts at the moved end and finishes at the present position, followed by
    // a word of 1. The position itself is not changed, so a refused move needs no undoing.
    add_vectors(rdram, ctx, s.segment, position, move);
    copy_vector(rdram, ctx, s.segment + vec_bytes, position);
    kit::guest_word(rdram, s.segment + 2 * vec_bytes) = 1;
    return module.call(rdram, ctx, motn_moveBlocked_offset, {s.segment}).v0 != 0;
}
void start_moving(uint8_t* rdram, uint32_t car_motion) {
    const kit::GuestRecord c = car_record(rdram, car_motion);
    // Only a resting car changes state; one in any other state keeps it.
    if (c.u16(car::state) == resting) {
        c.set_u16(car::state, moving);
    }
}
void place_sphere(uint8_t* rdram, trelic_context* ctx, const Scratch& s, uint32_t car_motion, uint32_t pose) {
    // The wheel centre is placed in the world through the given pose, and its reach copied as a
    // raw word behind it, before contacts are gathered for that car's body.
    transform_point(rdram, ctx, pose, s.sphere, car_motion + car::wheel_centre);
    kit::guest_word(rdram, s.sphere + vec_bytes) = kit::guest_word(rdram, car_motion + car::wheel_centre_reach);
    udyn(rdram, ctx, udyn_slot::gather_body_contacts,
         {car_record(rdram, car_motion).u32(car::dynamics_body), s.sphere, 0});
}
/// `position` += the part of `move` across `up`, along the normal's part across it.
void slide(uint8_t* rdram, trelic_context* ctx, const Scratch& s, uint32_t position, uint32_t up, uint32_t move) {
    // Takes the share along `up` out of the normal and makes the rest a unit direction; `up` must
    // itself have unit length. With up (0, 0, 1), normal (0.6, 0, 0.8) and move (0.3, 0, 0.4), the
    // direction is (1, 0, 0) and the position changes by (0.3, 0, 0).
    scale_vector(rdram, ctx, s.slid, up, dot(rdram, ctx, up, s.normal));
    subtract_vectors(rdram, ctx, s.slid, s.normal, s.slid);
    normalise(rdram, ctx, s.slid);
    scale_vector(rdram, ctx, s.slid, s.slid, dot(rdram, ctx, s.slid, move));
    add_vectors(rdram, ctx, position, position, s.slid);
}

/// The object `j` (its body and whether it is another car) against the car.
void push_one(uint8_t* rdram, trelic_context* ctx, const Scratch& s, uint32_t r, uint32_t inverse, uint32_t body) {
    const kit::GuestRecord cells = module.cells(rdram);
    const kit::GuestRecord c = car_record(rdram, r);
    // Face codes and fractions start afresh for each object, so none is carried over from the one
    // before.
    kit::guest_word(rdram, s.faces) = cells.u32(state::initial_faces);
    kit::guest_word(rdram, s.t1) = cells.u32(state::initial_fractions);
    kit::guest_word(rdram, s.t2) = cells.u32(state::initial_fractions + 4);
    Pair p{r, inverse, 0, 0.0f, 0};

    const auto marker =
        game::engine::truncate_to_word(udyn(rdram, ctx, udyn_slot::get_body_float, {body, car_marker_property}).f0);
    if (marker != car_marker) {
        // A plain object gets the centred box and a raised reference point; `other` stays 0, which
        // marks it as no car in every later test.
        p.box = module.address_of(state::centred_corner_points);
        p.h = constant(rdram, state::obstacle_probe_height);
    } else {
        const float number = udyn(rdram, ctx, udyn_slot::get_body_float, {body, player_index_property}).f0;
        const auto index = static_cast<uint16_t>(game::engine::truncate_to_word(number));
        const uint32_t car_object = kit::guest_word(rdram, c.u32(car::owner) + owner::car_object);
        // A pair of cars is left to the car with the lower index: for cars 0 and 2, car 2 returns
        // here on meeting 0, while car 0 goes on with 2. Without this, both could push for the
        // same contact.
        if (static_cast<int32_t>(index) < kit::guest_s32(rdram, car_object + game::car::car::car_record::table_slot)) {
            return;
        }
        // MENDED: a body with no player index (-1, so 0xFFFF) or one past the player table was
        // looked up all the same, and that car's record read from whatever the table's
        // neighbours held; such a car is passed over.
        if (index >= player_table_entries) {
            return;
        }
        const uint32_t player =
            kit::GuestCall::call_with_words(
                rdram, ctx, kit::export_slot(rdram, cells.u32(state::player_module), plyr_slot::player_of_channel),
                {index})
                .v0;
        if (player == 0) {
            return; // MENDED: an empty table entry was read as a record at address 0.
        }
        p.other = kit::guest_word(rdram, player + owner::car_motion);
        p.box = module.address_of(state::corner_points);
    }
    udyn(rdram, ctx, udyn_slot::get_body_matrix, {body, contact_to_world, s.o25});
    // o6 is a scratch copy of the pose. Later moves change the copy and take effect when it is
    // written back to the body at the end.
    udyn(rdram, ctx, udyn_slot::get_body_matrix, {body, pose_matrix, s.o6});
    udyn(rdram, ctx, udyn_slot::get_body_matrix, {body, contact_frame, s.o22});
    fmtx(rdram, ctx, fmtx_slot::invert_rigid, {s.oinv, s.o6});

    // Both passes add to the same normal and the same two counts, so their order does not affect
    // the outcome of the counts.
    car_points_in_object(rdram, ctx, s, p);
    object_points_in_car(rdram, ctx, s, p);
    // No point of either side inside the other's box means no contact, even though the body was on
    // the touched list.
    if (p.s6 == 0) {
        return;
    }
    // A car still blinking from its last placement asks for a new blink and is not pushed.
    if (c.u8(car::blink_state) == blink_running) {
        // Reached only after an overlap was found, so a blinking car that touches nothing keeps
        // its running blink.
        c.set_u8(car::blink_state, blink_start_requested);
        return;
    }
    // For a plain object this record stands at address 0, so each use of it must stay behind a
    // test of p.other.
    const kit::GuestRecord o(rdram, p.other);
    // Two cars that have both been pushed already have nothing left to give; the return also
    // spares the support tests.
    if (p.other != 0 && c.u16(car::pushed_flag) != 0 && o.u16(car::pushed_flag) != 0) {
        return;
    }

    // Points overlapped but no face was accepted. The direction is then the car's position minus
    // the object's reference point, again leading towards the car.
    if (p.s4 == 0) {
        set_vector(rdram, s.local, 0.0f, 0.0f, p.h);
        transform_point(rdram, ctx, s.o6, s.world, s.local);
        subtract_vectors(rdram, ctx, s.normal, r + car::position, s.world);
    }
    normalise(rdram, ctx, s.normal);
    // A fixed reach of 10 units for measuring: depth_along answers in fractions of this length,
    // and the same 10 turns the fraction back into a distance below.
    scale_vector(rdram, ctx, s.impulse, s.normal, 10.0f);

    // A car already pushed stays without asking for its supports; the call is made only while its
    // flag is clear.
    bool car_stays =
        c.u16(car::pushed_flag) != 0 || module.call(rdram, ctx, motn_supportedAgainst_offset, {r, s.normal}).v0 != 0;
    // Becomes true only for another car. A plain object therefore always takes its move, and
    // neither the support test nor the world test is made for it.
    bool object_stays = false;
    if (p.other != 0) {
        if (o.u16(car::pushed_flag) != 0) {
            object_stays = true;
        } else {
            // The other car would be moved the opposite way, so its supports are asked about the
            // reversed normal.
            scale_vector(rdram, ctx, s.other_push, s.normal, -1.0f);
            object_stays = module.call(rdram, ctx, motn_supportedAgainst_offset, {p.other, s.other_push}).v0 != 0;
        }
    }
    if (car_stays && object_stays) {
        return;
    }

    // Only the direction is turned, without translation, into the frame of the points it is added
    // to: first the object's for pa, then the car's for pb.
    rotate(rdram, ctx, s.oinv, s.turned, s.impulse);
    float depth = depth_along(rdram, ctx, s, s.pa, p.box, s.turned, true, 0.0f);
    rotate(rdram, ctx, inverse, s.turned, s.impulse);
    depth = depth_along(rdram, ctx, s, s.pb, module.address_of(state::corner_points), s.turned, false, depth);
    // With a crossing at fraction 0.97 the depth is 0.03, and the push 0.03 * 10 = 0.3 units along
    // the normal.
    scale_vector(rdram, ctx, s.push, s.normal, depth * 10.0f);

    if (!car_stays) {
        // When both can move each takes half: 0.3 becomes 0.15 for each side.
        if (!object_stays) {
            scale_vector(rdram, ctx, s.push, s.push, 0.5f);
        }
        if (blocked(rdram, ctx, s, r + car::position, s.push)) {
            car_stays = true;
            start_moving(rdram, r);
            // The car cannot take its half, so the object gets the whole again: 0.15 * 2 = 0.3. If
            // the object stays as well there was no halving, and nothing must be doubled.
            if (!object_stays) {
                scale_vector(rdram, ctx, s.push, s.push, 2.0f);
            }
        }
    }
    if (p.other != 0 && !object_stays) {
        // Must follow the car's own test, because a blocked car has by now doubled the push, and
        // the other car has to be tested with the length it will really get.
        scale_vector(rdram, ctx, s.other_push, s.push, -1.0f);
        place_sphere(rdram, ctx, s, p.other, s.o6);
        if (blocked(rdram, ctx, s, s.o6 + position_row, s.other_push)) {
            object_stays = true;
            start_moving(rdram, p.other);
            // The mirror case: the other car is blocked, so its half goes back to this car, unless
            // this one stays too.
            if (!car_stays) {
                scale_vector(rdram, ctx, s.push, s.push, 2.0f);
            }
        }
        // The gather above was made for the other car's body; repeating it with this car leaves
        // the last gather its own again. The car has not been moved yet, so its transform still
        // has the old position.
        place_sphere(rdram, ctx, s, r, r + car::transform);
    }
    if (!car_stays) {
        // A car held on a plane must not leave it, so the part of the push along its up row is
        // dropped; otherwise the whole push is added.
        if (c.u16(car::hold_state) == held_on_plane) {
            slide(rdram, ctx, s, r + car::position, r + car::transform + up_row, s.push);
        } else {
            add_vectors(rdram, ctx, r + car::position, r + car::position, s.push);
        }
        // Seen by the later objects of the list too: with the flag set the car counts as staying,
        // so it takes no second push while the flag is up.
        c.set_u16(car::pushed_flag, 1);
        start_moving(rdram, r);
    }
    if (!object_stays) {
        scale_vector(rdram, ctx, s.normal, s.normal, -1.0f);
        // Reversed after the car has used it, since the object goes the opposite way.
        scale_vector(rdram, ctx, s.push, s.push, -1.0f);
        // The answer alone decides between sliding and a full move; the three outputs are not read
        // afterwards.
        if (udyn(rdram, ctx, udyn_slot::get_body_plane_constraint, {body, s.hold, s.hold_a, s.hold_b}).v0 != 0) {
            slide(rdram, ctx, s, s.o6 + position_row, s.o6 + up_row, s.push);
        } else {
            add_vectors(rdram, ctx, s.o6 + position_row, s.o6 + position_row, s.push);
        }
        // Without this the move would be lost with the scratch. Another car is moved through its
        // body's pose as well; its motion record gets just the flag and the state.
        udyn(rdram, ctx, udyn_slot::set_body_matrix, {body, pose_matrix, s.o6});
        if (p.other != 0) {
            o.set_u16(car::pushed_flag, 1);
            start_moving(rdram, p.other);
        }
    }
}

} // namespace

} // namespace car_motion_object_push_cpp

namespace game::vehicle::car_motion {

// `inverse` must be the address of a matrix taking world points into the car's frame. One scratch
// block serves the whole list, and the car's two contact matrices are fetched once before the
// loop, while each object's are fetched in push_one.
void push_touched_objects(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t inverse,
                          const TouchedObjects& objects) {
    using namespace car_motion_object_push_cpp;
    // Must match the reserves below: 384 for matrices, 120 for points, 132 for vectors, 16 for the
    // sphere, 28 for the segment and 20 for single words make 700, plus 8 to spare. A new member
    // needs its bytes added here.
    constexpr uint32_t scratch_bytes =
        6 * matrix_bytes + 2 * probe_points * vec_bytes + 11 * vec_bytes + 16 + 28 + 5 * 4;
    kit::GuestStackFrame frame(ctx, scratch_bytes + 8);
    Scratch s{};
    s.c22 = frame.reserve(matrix_bytes, 8);
    s.c25 = frame.reserve(matrix_bytes, 8);
    s.o25 = frame.reserve(matrix_bytes, 8);
    s.o6 = frame.reserve(matrix_bytes, 8);
    s.o22 = frame.reserve(matrix_bytes, 8);
    s.oinv = frame.reserve(matrix_bytes, 8);
    s.pa = frame.reserve(probe_points * vec_bytes);
    s.pb = frame.reserve(probe_points * vec_bytes);
    // Eleven vectors, the 11 of the size above.
    for (uint32_t* v : {&s.local, &s.world, &s.start, &s.face_normal, &s.normal, &s.push, &s.impulse, &s.turned,
                        &s.slid, &s.other_push, &s.hold}) {
        *v = frame.reserve(vec_bytes);
    }
    s.sphere = frame.reserve(16);
    // Two points of 12 bytes and the closing word that blocked() writes at offset 24.
    s.segment = frame.reserve(28);
    s.t1 = frame.reserve(4);
    s.t2 = frame.reserve(4);
    s.faces = frame.reserve(4);
    s.hold_a = frame.reserve(4);
    s.hold_b = frame.reserve(4);

    const uint32_t body = car_record(rdram, r).u32(car::dynamics_body);
    udyn(rdram, ctx, udyn_slot::get_body_matrix, {body, contact_frame, s.c22});
    udyn(rdram, ctx, udyn_slot::get_body_matrix, {body, contact_to_world, s.c25});
    // Order matters: a push made for one object sets flags that the tests of the following ones
    // read.
    for (uint32_t j = 0; j < objects.count; ++j) {
        push_one(rdram, ctx, s, r, inverse, kit::guest_word(rdram, objects.bodies + 4 * j));
    }
}

} // namespace game::vehicle::car_motion

namespace car_motion_object_push_cpp {

// Takes the address of a segment record and answers 1 when the hit found blocks the move, 0 when
// there is no hit or the hit is passable. It changes nothing in the cars, so callers may use it to
// try a move first.
TRELIC_FUNC void motn_moveBlocked(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t segment = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, game::engine::collision_queries::hit::size);
    const uint32_t hit = frame.reserve(game::engine::collision_queries::hit::size);
    // The scene's export word holds its record's address.
    const uint32_t scene = kit::export_slot(rdram, kit::guest_word(rdram, neighbours::scene), scen_slot::scene_record);
    const uint32_t terrain = kit::guest_u8(rdram, scene + game::world::scene::scene_record::terrain_id);
    const uint32_t found = kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::segment_nearest,
                                                 {segment, blocking_kinds, 0, terrain, hit})
                               .v0;
    if (found == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    int32_t kind = kit::guest_s32(rdram, hit + game::engine::collision_queries::hit::kind);
    // The triangle's surface is asked about for terrain hits alone, with the hit's id as the
    // triangle; for other kinds that query is skipped.
    if (kind == terrain_face &&
        kit::call_module_slot(
            rdram, ctx, neighbours::collision_queries, isct_slot::tri_has_texture_kind,
            {terrain, kit::guest_word(rdram, hit + game::engine::collision_queries::hit::id), passable_surface})
                .v0 != 0) {
        kind = passable;
    }
    // Kind 4 lets the move through whether the query reported it or the line above set it; any
    // other kind blocks.
    kit::return_unsigned(ctx, kind != passable ? 1 : 0);
}

} // namespace car_motion_object_push_cpp
