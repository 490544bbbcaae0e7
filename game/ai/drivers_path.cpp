// Path following: the target point a near car aims at lies a look-ahead time ahead on
// the road, across it where a weighted blend of steering behaviours wishes (pass the
// nearer neighbour on the side the car is on, move into a close follower's line), the
// lateral offset moving toward that wish at a set rate inside the road's usable width;
// and the steering angle toward the point, within the car-motion module's limit.
#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion.h"
#include "qev/translated_function.h"

namespace drivers_path_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace dobj_slot = game::engine::display_objects::slot;

namespace {

// The behaviour numbers index two tables of floats, the driver's behaviour_gains and the debug
// weights, so number 3 reads the word at byte 12 of each. Entry 0 of the debug weights belongs to
// the base wish.
constexpr uint32_t avoid_behaviour = 1;
constexpr uint32_t block_behaviour = 3;
constexpr float start_blend_seconds = 30.0f;

/// What the behaviours read of a racer: its node's speed, its TrackPos's distance and lateral.
struct Racer {
    // lateral is a share of half the road width, not a length: at a half width of 10, a lateral of
    // 0.3 is an offset of 3. The behaviours multiply it out before they compare it with an offset.
    float speed, distance, lateral;
};

// The node must not be null, since its TrackPos pointer is followed at once; callers test the node
// first.
Racer racer_of(uint8_t* rdram, uint32_t node) {
    const uint32_t pos = kit::guest_word(rdram, node + rank_node::track_pos);
    return {kit::guest_f32(rdram, node + rank_node::speed), kit::guest_f32(rdram, pos + tdta::track_pos::distance),
            kit::guest_f32(rdram, pos + tdta::track_pos::lateral)};
}

/// The behaviours' closing value: speed and distance gained on the other racer.
float closing(const Racer& own, const Racer& other) {
    // This is the lead own would have after one second at the present speeds, negative when it
    // would be behind. With speeds 40 and 30 and distances 100 and 112 it is 10 - 12 = -2.
    return (own.speed - other.speed) + (own.distance - other.distance);
}

float lerp(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

/// A behaviour's arguments, as its routine reads them: (me, other, f32 half width,
/// f32 own offset; stack: f32 base wish, the weight word).
struct BehaviourArguments {
    uint32_t me, other;
    float half_width, own, base;
    uint32_t weight;
};

// The three floats arrive as raw bits in integer words, because aimd_applyBehaviour forwards its
// own argument words untouched. They must be cast bit for bit; a numeric conversion would turn
// them into huge or meaningless values.
BehaviourArguments behaviour_arguments(uint8_t* rdram, trelic_context* ctx) {
    const kit::Arguments args(rdram, ctx);
    return {args.word(0),
            args.word(1),
            std::bit_cast<float>(args.word(2)),
            std::bit_cast<float>(args.word(3)),
            std::bit_cast<float>(args.word(4)),
            args.word(5)};
}

/// The neighbour the avoidance reacts to: the best human in the human form, else the
/// nearer of the two along the track (the one ahead on equal distances).
uint32_t avoided_neighbour(uint8_t* rdram, uint32_t me, uint32_t behind, uint32_t ahead) {
    const kit::GuestRecord s = module.cells(rdram);
    // A nonzero behaviour word overrides both neighbours, whatever their distances.
    if (s.s32(state::behaviour_word) != 0) {
        return s.u32(state::best_human);
    }
    // Absolute gaps are compared: with own at 100, behind at 94 and ahead at 108, the gaps are 6
    // and 8 and the one behind is chosen.
    if (behind != 0 && ahead != 0) {
        const float own = racer_of(rdram, me).distance;
        const float to_behind = std::fabs(racer_of(rdram, behind).distance - own);
        const float to_ahead = std::fabs(racer_of(rdram, ahead).distance - own);
        return to_behind < to_ahead ? behind : ahead;
    }
    // With neither neighbour the result is 0, which aimd_applyBehaviour takes as nothing to react
    // to and returns before any node is read.
    return ahead != 0 ? ahead : behind;
}

} // namespace

// Turns the car's speed into a look-ahead distance, passes it with the two neighbours from the
// rank node to aimd_lookAheadTarget, and lets that write the target point straight into the driver
// record. Without loaded track data the old target stays.
TRELIC_FUNC void aimd_planPath(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    if (!track_data_loaded(rdram)) {
        return;
    }
    const kit::GuestRecord r(rdram, d);
    const float speed = r.f32(driver::forward_speed);
    // The speed has a floor so that a standing or reversing car still aims at a point ahead of it.
    // With a floor of 10 and a look-ahead time of 1.5, a speed of -5 gives 15 rather than -7.5.
    const float distance =
        std::max(module.cells(rdram).f32(state::least_look_ahead_speed), speed) * r.f32(driver::look_ahead_time);
    const uint32_t node = r.u32(driver::rank_node);
    const uint32_t ended = module
                               .call(rdram, ctx, aimd_lookAheadTarget_offset,
                                     {d + driver::target_point, node, bits(distance),
                                      kit::guest_word(rdram, node + rank_node::behind),
                                      kit::guest_word(rdram, node + rank_node::ahead)})
                               .v0;
    // A result of 1 means the road has no further segment to aim along, so the car is brought to a
    // stop by zeroing both its wanted and its present forward speed.
    if (ended == 1) {
        r.set_f32(driver::target_speed, 0.0f);
        r.set_f32(driver::forward_speed, 0.0f);
    }
}

// Works in offsets from the road's centre point along its side vector: the base wish and the two
// behaviours are summed with their weights, averaged, limited in rate and width, and turned into a
// point. Returns 0 when a target was computed and 1 when no segment follows the look-ahead
// position.
TRELIC_FUNC void aimd_lookAheadTarget(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t target = args.word(0);
    const uint32_t me = args.word(1);
    const float distance = std::bit_cast<float>(args.word(2));
    const uint32_t behind = args.word(3);
    const uint32_t ahead = args.word(4);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t d = kit::guest_word(rdram, me + rank_node::driver);
    const kit::GuestRecord r(rdram, d);
    const uint32_t pos = kit::guest_word(rdram, me + rank_node::track_pos);

    kit::GuestStackFrame frame(ctx, tdta::track_pos::size + 16);
    const uint32_t ahead_pos = frame.reserve(tdta::track_pos::size);
    const uint32_t sums = frame.reserve(8);
    const uint32_t next = frame.reserve(4);
    // The look-ahead moves a copy on the stack, so the racer's own TrackPos, which its neighbours
    // also read, keeps its place.
    kit::copy_guest_bytes(rdram, ahead_pos, pos, tdta::track_pos::size);
    update_pos(rdram, ctx, ahead_pos, distance, 0);
    const uint32_t key = kit::guest_word(rdram, ahead_pos + tdta::track_pos::key);
    const uint32_t s0 = segment_of(rdram, ctx, key);
    slot_call(rdram, ctx, module_words::track_data, tdta::slot::next_key, {next, key});
    const uint32_t next_key = kit::guest_word(rdram, next);
    const uint32_t s1 = segment_of(rdram, ctx, next_key);
    // Everything below interpolates between two segments, so both are needed. Where the second is
    // missing the target falls back to the first one's centre point, and the lateral offset is
    // cleared to match.
    if (s1 == 0) {
        r.set_f32(driver::lateral_offset, 0.0f);
        // MENDED: a look-ahead already off the track read the centre point through a null
        // segment; the target then stays where it was.
        if (s0 != 0) {
            store_vec3(rdram, target, load_vec3(rdram, s0 + tdta::segment::point));
        }
        kit::return_unsigned(ctx, 1);
        return;
    }
    // t is how far the look-ahead position lies from segment s0 (0) toward s1 (1); width, base
    // wish, centre point and side vector are all taken at this same t.
    const float t = static_cast<float>(kit::guest_u16(rdram, ahead_pos + tdta::track_pos::fraction)) /
                    s.f32(state::fraction_scale);
    const double width0 = kit::guest_f32(rdram, s0 + tdta::segment::width);
    const double width1 = kit::guest_f32(rdram, s1 + tdta::segment::width);
    // Widths of 20 and 24 at t = 0.25 blend to 21, a half width of 10.5.
    const float half_width = static_cast<float>(0.5 * (width0 * (1.0 - t) + width1 * t));
    const float scalar0 = slot_call(rdram, ctx, module_words::track_data, tdta::slot::key_scalar, {key}).f0;
    const float scalar1 = slot_call(rdram, ctx, module_words::track_data, tdta::slot::key_scalar, {next_key}).f0;
    const float base = lerp(scalar0, scalar1, t);
    const Vec3 point = lerp(load_vec3(rdram, s0 + tdta::segment::point), load_vec3(rdram, s1 + tdta::segment::point), t);
    const Vec3 side = lerp(load_vec3(rdram, s0 + tdta::segment::side), load_vec3(rdram, s1 + tdta::segment::side), t);
    // The car's present lateral share is scaled by the half width at the look-ahead point, not the
    // one beside the car, so that it can be compared with the wishes made for that point.
    const float own = kit::guest_f32(rdram, pos + tdta::track_pos::lateral) * half_width;

    const uint32_t neighbour = avoided_neighbour(rdram, me, behind, ahead);
    // The selected driver's weights are reset each time because aimd_applyBehaviour writes an
    // entry only for a behaviour that has a say; without this an old weight would linger. Entry 0
    // is the base wish's fixed weight of 1.
    if (s.s32(state::selected_driver) == r.s16(driver::index)) {
        s.set_f32(state::debug_weights, 1.0f);
        for (uint32_t b = 1; b < 4; ++b) {
            s.set_f32(state::debug_weights + 4 * b, 0.0f);
        }
    }
    const uint32_t wish_sum = sums;
    const uint32_t weight_sum = sums + 4;
    // The sums live in guest memory because aimd_applyBehaviour adds to them through their
    // addresses. The base wish starts with weight 1, so it stands alone when no behaviour acts;
    // with base 0 and one wish of 4 at weight 3 the mean is 12 / 4 = 3.
    kit::guest_put_f32(rdram, wish_sum, base);
    kit::guest_put_f32(rdram, weight_sum, 1.0f);
    for (const auto& [routine, number, other] :
         {std::tuple{aimd_avoidNeighbour_offset, avoid_behaviour, neighbour},
          std::tuple{aimd_blockFollower_offset, block_behaviour, behind}}) {
        module.call(rdram, ctx, aimd_applyBehaviour_offset,
                    {module.address_of(routine), number, me, other, bits(half_width), bits(own), bits(base), wish_sum,
                     weight_sum});
    }
    const float weights = kit::guest_f32(rdram, weight_sum);
    float wish = kit::guest_f32(rdram, wish_sum);
    if (weights != 0.0f) {
        wish = wish / weights;
    }
    const float countdown = s.f32(state::catch_up_countdown);
    // While the countdown runs, the car is held toward its present offset: at 30 seconds k is 1
    // and the wish is ignored, at 15 the two count equally, and at 0 the wish counts in full. This
    // keeps the field from converging on one line all at once.
    if (countdown > 0.0f) {
        const float k = countdown / start_blend_seconds;
        wish = (1.0f - k) * wish + k * own;
    }
    const float usable = half_width - s.f32(state::road_edge_margin);
    const float rate = s.f32(state::lateral_move_rate);
    float offset = wish;
    // A rate of 0 means no limit: the offset jumps to the wish. Otherwise it moves from the offset
    // stored by the previous call, which is why that field has to persist between calls.
    if (rate != 0.0f) {
        kit::GuestCall call(rdram, ctx);
        offset = slot_call(call.single(wish).single(r.f32(driver::lateral_offset)).single(rate), module_words::utility,
                           misc_slot::approach_by_speed)
                     .f0;
    }
    // QUIRK: the upper limit first, so that a road narrower than twice the margin
    // (usable below 0) leaves the offset at +|usable| whatever the wish.
    if (offset > usable) {
        offset = usable;
    }
    if (offset < -usable) {
        offset = -usable;
    }
    // The limited offset is stored, not the wish, so the next approach starts from where the
    // target really was.
    r.set_f32(driver::lateral_offset, offset);
    store_vec3(rdram, target, {point.x + side.x * offset, point.y + side.y * offset, point.z + side.z * offset});
    kit::return_unsigned(ctx, 0);
}

// Calls one behaviour routine by its address and adds its wish to the running sums. The routine
// returns the wish in f0 and writes its weight through the last argument; both sums grow together
// so that their quotient stays a weighted mean.
TRELIC_FUNC void aimd_applyBehaviour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t routine = args.word(0);
    const uint32_t number = args.word(1);
    const uint32_t me = args.word(2);
    const uint32_t other = args.word(3);
    const uint32_t half_width = args.word(4);
    const uint32_t own = args.word(5);
    const uint32_t base = args.word(6);
    const uint32_t wish_sum = args.word(7);
    const uint32_t weight_sum = args.word(8);
    if (other == 0) {
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t weight_word = frame.reserve(4);
    // The weight is cleared before the call, so a routine that writes nothing, such as
    // aimd_emptyRoutine, counts as having no wish.
    kit::guest_put_f32(rdram, weight_word, 0.0f);
    const float wish =
        kit::GuestCall::call_with_words(rdram, ctx, routine, {me, other, half_width, own, base, weight_word}).f0;
    float weight = kit::guest_f32(rdram, weight_word);
    if (weight == 0.0f) {
        return;
    }
    const uint32_t d = kit::guest_word(rdram, me + rank_node::driver);
    const kit::GuestRecord r(rdram, d);
    // The driver's own gain scales the routine's weight, which is how the same behaviour can be
    // strong in one driver and absent in another.
    weight = weight * kit::guest_f32(rdram, r.u32(driver::behaviour_gains) + 4 * number);
    // While the behaviour word is set or the car is still losing grip, the wish adds nothing to
    // either sum and the base wish prevails. The zero is still recorded below for the selected
    // driver.
    if (s.s32(state::behaviour_word) != 0 || r.f32(driver::grip_loss_timer) > 0.0f) {
        weight = 0.0f;
    }
    if (s.s32(state::selected_driver) == r.s16(driver::index)) {
        s.set_f32(state::debug_weights + 4 * number, weight);
    }
    kit::guest_put_f32(rdram, wish_sum, kit::guest_f32(rdram, wish_sum) + weight * wish);
    kit::guest_put_f32(rdram, weight_sum, kit::guest_f32(rdram, weight_sum) + weight);
}

// Wishes for a place beside the other racer, weighted more the closer the two are along the track
// and across it.
TRELIC_FUNC void aimd_avoidNeighbour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const BehaviourArguments a = behaviour_arguments(rdram, ctx);
    const kit::GuestRecord s = module.cells(rdram);
    const Racer own = racer_of(rdram, a.me);
    const Racer other = racer_of(rdram, a.other);
    const float o = a.half_width * other.lateral;
    float h = closing(own, other);
    const bool h_negative = h < 0.0f;
    const bool gap_negative = own.distance - other.distance < 0.0f;
    // Differing signs mean that one car would pass the other within the second, so the closing
    // value is taken as 0, the most pressing case. A car 5 behind and 8 faster has a gap of -5 and
    // a closing value of +3, and so gets h = 0.
    if (h_negative != gap_negative) {
        h = 0.0f;
    }
    const bool human_form = s.s32(state::behaviour_word) != 0;
    const float apart = std::fabs(a.own - o);
    // Past these limits a factor of the weight below would reach 0 or change sign, so the
    // behaviour withdraws with a weight of 0. The human form skips the test.
    if (!human_form && (apart >= 5.0f || std::fabs(h) >= 20.0f)) {
        kit::guest_put_f32(rdram, a.weight, 0.0f);
        kit::return_single(ctx, 0.0f);
        return;
    }
    const float step = human_form ? 9.0f : 4.5f;
    // With h = 8 and the cars 2 apart across the road, the weight is 12 * 3 = 36 times the gain.
    kit::guest_put_f32(rdram, a.weight,
                       s.f32(state::behaviour_one_gain) * (20.0f - std::fabs(h)) * (5.0f - apart));
    // The car passes on the side it is already on. With the other at 3 and itself at 1, the wish
    // is 3 - 4.5 = -1.5; on equal offsets it takes the positive side.
    kit::return_single(ctx, o > a.own ? o - step : o + step);
}

// Wishes for the follower's own offset while the closing value shows a moderate lead. Within 1 of
// that offset the car already blocks and asks for nothing. At a closing value of 30 the weight is
// 40 times the gain, fading to 0 at 70; at 20 or less the follower is left to the avoidance.
TRELIC_FUNC void aimd_blockFollower(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const BehaviourArguments a = behaviour_arguments(rdram, ctx);
    const Racer own = racer_of(rdram, a.me);
    const Racer other = racer_of(rdram, a.other);
    const float o = a.half_width * other.lateral;
    const float c = closing(own, other);
    if (std::fabs(a.own - o) > 1.0f && c > 20.0f && c < 70.0f) {
        kit::guest_put_f32(rdram, a.weight, module.cells(rdram).f32(state::behaviour_three_gain) * (70.0f - c));
        kit::return_single(ctx, o);
        return;
    }
    kit::guest_put_f32(rdram, a.weight, 0.0f);
    kit::return_single(ctx, 0.0f);
}

TRELIC_FUNC void aimd_emptyRoutine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

// Gets the angle between the car's nose and the target from their cross product, limits it for the
// speed, stores it as the steering angle and then runs the driving model step, which therefore
// starts with the new angle in the record.
TRELIC_FUNC void aimd_steerToTarget(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, d);
    const bool selected = s.s32(state::selected_driver) == r.s16(driver::index);
    kit::GuestStackFrame frame(ctx, 64 + 24);
    if (s.s32(state::debug_switch) != 0 && selected) {
        const uint32_t marker = frame.reserve(64);
        mtx_identity(rdram, ctx, marker);
        // A driver record begins with its matrix, so driver::position is also the offset of the
        // translation in this plain marker matrix.
        store_vec3(rdram, marker + driver::position, load_vec3(rdram, d + driver::target_point));
        slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix,
                  {s.u32(state::target_marker), 0, marker});
    }
    const uint32_t direction = frame.reserve(12);
    const uint32_t turn = frame.reserve(12);
    vec_sub(rdram, ctx, direction, d + driver::target_point, d + driver::position);
    vec_normalize(rdram, ctx, direction, direction);
    // For unit vectors the cross product's length is the sine of the angle between them, and its
    // component along the car's up axis gives that sine a sign for left or right. The direction is
    // normalized above for this reason.
    vec_cross(rdram, ctx, turn, direction, d + driver::forward);
    const float sine = vec_dot(rdram, ctx, turn, d + driver::up);
    float angle = misc_call(rdram, ctx, misc_slot::asin, sine);
    const float speed = r.f32(driver::forward_speed);
    // A reversing car has to point its tail at the target, so the angle is turned round and then
    // folded back into range before the limit is applied.
    if (speed < 0.0f) {
        angle = angle + s.f32(state::reverse_half_turn);
    }
    angle = misc_call(rdram, ctx, misc_slot::fold_angle, angle);
    kit::GuestCall limit_call(rdram, ctx);
    const float limit =
        neighbours.call(limit_call.single(speed).word(0), state::motion_module, motn_slot::steer_limit).f0;
    if (angle < -limit) {
        angle = -limit;
    }
    if (angle > limit) {
        angle = limit;
    }
    r.set_f32(driver::steering_angle, s.f32(state::steering_gain) * angle);
    const float outside = r.f32(driver::outside_steering);
    // Outside steering replaces the computed angle only when it is nonzero; at 0 the car keeps
    // following its path even under outside control. It has its own gain and does not pass through
    // the limit above.
    if (r.s16(driver::outside_control) != 0 && outside != 0.0f) {
        r.set_f32(driver::steering_angle, outside * s.f32(state::outside_steering_gain));
    }
    call_own(rdram, ctx, aimd_stepDrivingModel_offset, d);
}

} // namespace drivers_path_cpp
