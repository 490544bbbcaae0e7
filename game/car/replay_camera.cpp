// The replay's camera director: a fixed camera spot that sees the car, else a camera that
// runs along the track beside it, else the chase view, chosen afresh each frame with a
// 30-frame hold between the track camera and the chase view. The track modules place the
// spots and the zones where the chase view is kept; a debug menu tunes the track camera.
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/car/camera.h"
#include "game/car/replay.h"
#include "game/engine/math/curves.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace replay_camera_cpp {

using namespace game::car::replay;
namespace kit = game::kit;
namespace fvec_slot = game::engine::vectors::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace camm_slot = game::car::camera::slot;
namespace tdta_slot = game::tracks::track_data::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;

// Builds a camera matrix for the replay in guest stack memory and hands it to the camera module,
// or returns 0 to leave the view to the chase camera. rply_updateCamera drives it: zones are asked
// first, then spots, then the track camera, and the mode byte and countdown in the module's cells
// carry the choice from frame to frame. Row 1 of the matrix is the viewing direction and row 3 the
// position; each placing path fills these two, and the shared tail derives rows 0 and 2 from them.
// The spot and zone lists are filled beforehand by the add routines and searched newest first.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t row0 = 0, row1 = 16, row2 = 32, row3 = 48;
constexpr int32_t mode_spot = 0, mode_track = 1, mode_chase = 2;
// The countdown drops at the start of each update. Set to 30 in one frame, it reads 29 in the next
// and reaches 0 in the thirtieth, which is the first that may choose again.
constexpr int32_t hold_frames = 30;
constexpr float chase_sideways = 2.0f;
constexpr uint32_t slider_flags = 17;

// Module slots are called with plain words, so a float travels as its bit pattern: 1.0f becomes
// 0x3F800000, not the integer 1.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

kit::CallResult vectors(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbour_words::vectors, slot, words);
}

kit::CallResult camera(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbour_words::camera, slot, words);
}

// Puts a new spot at the head of the list, so it is tried before all earlier ones. The direction
// is stored as given, and rply_findCameraSpot uses its dot product as a cosine, so the caller has
// to pass a unit vector.
TRELIC_FUNC void rply_addCameraSpot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    // Each single() takes the next argument. Separate declarators are evaluated left to right,
    // whereas the same calls written as arguments of one function would have no fixed order.
    const float x = args.single(), y = args.single(), z = args.single(), radius = args.single();
    const float dx = args.single(), dy = args.single(), dz = args.single(), max_angle = args.single();
    const uint32_t spot_record = kit::engine_heap_allocate(rdram, ctx, spot::size);
    // MENDED: an exhausted heap gave address 0, and the spot was written there.
    if (spot_record == 0) {
        return;
    }
    const kit::GuestRecord r(rdram, spot_record);
    vectors(rdram, ctx, fvec_slot::set, {spot_record + spot::position, bits(x), bits(y), bits(z)});
    vectors(rdram, ctx, fvec_slot::set, {spot_record + spot::direction, bits(dx), bits(dy), bits(dz)});
    r.set_f32(spot::max_angle, max_angle);
    // Squared once here so that the search can compare squared lengths: a radius of 20 is kept as
    // 400.
    r.set_f32(spot::radius_sq, radius * radius);
    const kit::GuestRecord s = module.cells(rdram);
    // The old head must be saved in the new record before the head is overwritten, or the rest of
    // the list would be lost.
    r.set_u32(spot::next, s.u32(state::spot_list));
    s.set_u32(state::spot_list, spot_record);
}

// Builds the zone list the same way as the spot list. As rply_inCameraZone asks only whether some
// zone holds the car, the order of this list has no effect on its answer.
TRELIC_FUNC void rply_addCameraZone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float x = args.single(), y = args.single(), z = args.single(), radius = args.single();
    const uint32_t zone_record = kit::engine_heap_allocate(rdram, ctx, zone::size);
    // MENDED: an exhausted heap gave address 0, and the zone was written there.
    if (zone_record == 0) {
        return;
    }
    const kit::GuestRecord r(rdram, zone_record);
    vectors(rdram, ctx, fvec_slot::set, {zone_record + zone::position, bits(x), bits(y), bits(z)});
    r.set_f32(zone::radius_sq, radius * radius);
    const kit::GuestRecord s = module.cells(rdram);
    r.set_u32(zone::next, s.u32(state::zone_list));
    s.set_u32(state::zone_list, zone_record);
}

// Walks the list until one zone's squared radius exceeds the squared distance to the point, then
// returns 1. A point exactly on the edge is outside, and an empty list gives 0.
TRELIC_FUNC void rply_inCameraZone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t p = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t d = frame.reserve(12);
    for (uint32_t z = module.cells(rdram).u32(state::zone_list); z != 0; z = kit::guest_word(rdram, z + zone::next)) {
        vectors(rdram, ctx, fvec_slot::sub, {d, p, z + zone::position});
        const float s = vectors(rdram, ctx, fvec_slot::length_sq, {d}).f0;
        if (kit::guest_f32(rdram, z + zone::radius_sq) > s) {
            kit::return_unsigned(ctx, 1);
            return;
        }
    }
    kit::return_unsigned(ctx, 0);
}

// Returns the first spot in the list, not the nearest, whose radius and cone both hold the point.
// The two outputs, the unit line from spot to point and its length, are written on a hit alone; on
// a miss the caller's memory keeps what it had.
TRELIC_FUNC void rply_findCameraSpot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t p = args.word(0);
    const uint32_t out_direction = args.word(1);
    const uint32_t out_distance = args.word(2);
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t d = frame.reserve(12);
    const kit::GuestRecord v(rdram, d);
    for (uint32_t sp = module.cells(rdram).u32(state::spot_list); sp != 0;
         sp = kit::guest_word(rdram, sp + spot::next)) {
        vectors(rdram, ctx, fvec_slot::sub, {d, p, sp + spot::position});
        const float s = vectors(rdram, ctx, fvec_slot::length_sq, {d}).f0;
        // The cheap squared test comes first, so the root and the arc cosine are computed only for
        // spots within range. Written as a negated "greater than", it also rejects a NaN distance.
        if (!(kit::guest_f32(rdram, sp + spot::radius_sq) > s)) {
            continue;
        }
        kit::GuestCall root(rdram, ctx);
        root.single(s);
        const float dist = root.call_export(kit::guest_word(rdram, neighbour_words::scalar_math),
                                            game::engine::scalar_math::slot::sqrt)
                               .f0;
        // QUIRK: a car exactly at the spot keeps the zero line, whose angle is acos(0).
        if (dist > 0.0f) {
            for (uint32_t k = 0; k < 12; k += 4) {
                v.set_f32(k, v.f32(k) / dist);
            }
        }
        const float cosine = vectors(rdram, ctx, fvec_slot::dot, {sp + spot::direction, d}).f0;
        kit::GuestCall acos(rdram, ctx);
        acos.single(cosine);
        const float angle = acos.call_export(kit::guest_word(rdram, neighbour_words::utility), misc_slot::acos).f0;
        // The limit is measured from the cone's axis to its side, so the full opening is twice
        // max_angle.
        if (kit::guest_f32(rdram, sp + spot::max_angle) > angle) {
            vectors(rdram, ctx, fvec_slot::copy, {out_direction, d});
            kit::guest_put_f32(rdram, out_distance, dist);
            kit::return_unsigned(ctx, sp);
            return;
        }
    }
    kit::return_unsigned(ctx, 0);
}

/// Places row 3 of `m` on the track camera: trackDistance brought to the cursor, then the
/// lead along the track on a copy, raised by the height; row 1 looks at the car.
void place_track_camera(uint8_t* rdram, trelic_context* ctx, uint32_t m, uint32_t car_position) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t cursor = module.address_of(state::camera_cursor);
    // The cursor is moved by a difference, not set outright: with the cursor at 100 and
    // track_distance at 130, it is advanced by 30.
    const float gap = s.f32(state::track_distance) - kit::guest_f32(rdram, cursor + foreign::cursor_distance);
    kit::call_module_slot(rdram, ctx, neighbour_words::track_data, tdta_slot::update_pos, {cursor, bits(gap), 0});
    kit::GuestStackFrame frame(ctx, foreign::cursor_bytes + 8);
    const uint32_t local = frame.reserve(foreign::cursor_bytes);
    const uint32_t scratch = frame.reserve(8);
    // The lead goes on the copy so that the stored cursor stays at track_distance, and the next
    // frame's gap covers just the change in that distance.
    kit::copy_guest_bytes(rdram, local, cursor, foreign::cursor_bytes);
    kit::call_module_slot(rdram, ctx, neighbour_words::track_data, tdta_slot::update_pos,
                          {local, s.u32(state::camera_lead), 0});
    kit::call_module_slot(rdram, ctx, neighbour_words::track_data, tdta_slot::cursor_to_world,
                          {scratch, local, m + row3, 0});
    // Must follow cursor_to_world, which writes the position, and precede the subtraction below,
    // so that the camera looks at the car from its raised place.
    kit::guest_put_f32(rdram, m + row3 + 8, kit::guest_f32(rdram, m + row3 + 8) + s.f32(state::camera_height));
    vectors(rdram, ctx, fvec_slot::sub, {m + row1, car_position, m + row3});
    vectors(rdram, ctx, fvec_slot::normalize, {m + row1, m + row1});
}

/// Chooses between the track camera and the chase view; false when the chase view is kept.
bool follow_along_track(uint8_t* rdram, trelic_context* ctx, uint32_t cam, uint32_t m, uint32_t car_position) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t cursor = kit::guest_word(rdram, cam + foreign::camera_track_cursor);
    const int32_t mode = s.u8(state::camera_mode);
    int32_t choice = mode;
    // A running countdown keeps the current mode even if the car crosses the sideways limit.
    // Coming from a spot there is nothing to hold, so the choice is made at once. A car exactly
    // 2.0 to the side still gets the track camera.
    if (s.s32(state::camera_countdown) == 0 || mode == mode_spot) {
        choice = std::fabs(kit::guest_f32(rdram, cursor + foreign::cursor_sideways)) > chase_sideways ? mode_chase
                                                                                                      : mode_track;
    }
    if (choice == mode_chase) {
        // The camera module is told of the chase view just on the change into it; on later frames
        // this path returns without touching anything.
        if (mode != mode_chase) {
            s.set_u8(state::camera_mode, mode_chase);
            s.set_s32(state::camera_countdown, hold_frames);
            camera(rdram, ctx, camm_slot::set_view, {cam, static_cast<uint32_t>(-1)});
        }
        return false;
    }
    const float car_distance = kit::guest_f32(rdram, cursor + foreign::cursor_distance);
    // While the track camera is running, its distance is eased towards the car's by
    // approach_by_rate. The rate is handed over as the raw word of its f32 cell.
    if (mode == mode_track) {
        kit::GuestCall approach(rdram, ctx);
        approach.single(car_distance).single(s.f32(state::track_distance)).word(s.u32(state::camera_rate));
        s.set_f32(
            state::track_distance,
            approach.call_export(kit::guest_word(rdram, neighbour_words::utility), misc_slot::approach_by_rate).f0);
    } else {
        s.set_u8(state::camera_mode, mode_track);
        s.set_s32(state::camera_countdown, hold_frames);
        // On entry the distance jumps to the car's, because the stored value dates from the last
        // time this camera ran and easing from there would sweep along the track.
        s.set_f32(state::track_distance, car_distance);
        // Undoes the near scale that a spot may have set from the zoom curve.
        camera(rdram, ctx, camm_slot::set_near_scale, {cam, bits(1.0f)});
    }
    place_track_camera(rdram, ctx, m, car_position);
    return true;
}

/// The camera at a spot: its position, its distance clamped to the camera's detach range,
/// the near scale from the zoom curve at that distance.
void place_at_spot(uint8_t* rdram, trelic_context* ctx, uint32_t cam, uint32_t m, uint32_t found, float distance) {
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord c(rdram, cam);
    s.set_u8(state::camera_mode, mode_spot);
    // With no hold left over, the track camera or chase view can be picked in the very frame the
    // spot loses the car.
    s.set_s32(state::camera_countdown, 0);
    vectors(rdram, ctx, fvec_slot::copy, {m + row3, found + spot::position});
    // With a range of 10 to 60, a car 5 away gives 10 and one 80 away gives 60. If the range were
    // reversed, the maximum would win.
    const float detach =
        std::min(std::max(distance, c.f32(foreign::camera_detach_min)), c.f32(foreign::camera_detach_max));
    c.set_f32(foreign::camera_detach_dist, detach);
    const float near = kit::call_module_slot(rdram, ctx, neighbour_words::curves, game::engine::curves::slot::eval,
                                             {cam + foreign::camera_zoom_curve, bits(detach)})
                           .f0;
    camera(rdram, ctx, camm_slot::set_near_scale, {cam, bits(near)});
}

// Returns 1 when it has set the view matrix and 0 when the chase view applies. A zone outranks a
// spot, and a spot outranks the hold, since the countdown is first consulted in
// follow_along_track.
TRELIC_FUNC void rply_updateCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t cam = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // Runs on every call, whichever camera is in use, and stops at 0.
    s.set_s32(state::camera_countdown, std::max(s.s32(state::camera_countdown) - 1, 0));
    kit::GuestStackFrame frame(ctx, matrix_bytes + 8);
    const uint32_t m = frame.reserve(matrix_bytes, 8);
    const uint32_t distance = frame.reserve(4);
    // The identity has to come before the search, which writes its direction into row 1. Its row
    // 2, (0, 0, 1), survives until the tail below and serves there as the provisional up vector.
    kit::call_module_slot(rdram, ctx, neighbour_words::float_matrices, game::engine::float_matrices::slot::identity,
                          {m});
    const uint32_t car = kit::guest_word(rdram, cam + foreign::camera_target);
    const uint32_t car_position = car + foreign::car_position;
    // The zero test comes first and ends the check, so without track data the zones are not
    // searched, and neither the spots nor the track module's cursor routines are reached further
    // down.
    const bool chase_forced = kit::guest_word(rdram, neighbour_words::track_data) == 0 ||
                              module.call(rdram, ctx, rply_inCameraZone_offset, {car_position}).v0 != 0;
    if (chase_forced) {
        if (s.u8(state::camera_mode) != mode_chase) {
            s.set_u8(state::camera_mode, mode_chase);
            // No hold is set here, so a car leaving the zone can get the track camera straight
            // away.
            s.set_s32(state::camera_countdown, 0);
            camera(rdram, ctx, camm_slot::set_view, {cam, static_cast<uint32_t>(-1)});
        }
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t found = module.call(rdram, ctx, rply_findCameraSpot_offset, {car_position, m + row1, distance}).v0;
    if (found != 0) {
        place_at_spot(rdram, ctx, cam, m, found, kit::guest_f32(rdram, distance));
    } else if (!follow_along_track(rdram, ctx, cam, m, car_position)) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // Set only when the director has placed the camera; both chase paths have returned before
    // this.
    kit::guest_word(rdram, car + foreign::car_shown_in_own_view) = 1;
    // Row 0 comes from the viewing direction and the provisional up, then row 2 is rebuilt from
    // rows 0 and 1. The order matters: afterwards all three are at right angles, though the camera
    // may be looking up or down.
    vectors(rdram, ctx, fvec_slot::cross, {m + row0, m + row1, m + row2});
    vectors(rdram, ctx, fvec_slot::normalize, {m + row0, m + row0});
    vectors(rdram, ctx, fvec_slot::cross, {m + row2, m + row0, m + row1});
    vectors(rdram, ctx, fvec_slot::normalize, {m + row2, m + row2});
    camera(rdram, ctx, camm_slot::set_view_matrix, {cam, m});
    kit::return_unsigned(ctx, 1);
}

// Adds one menu with three sliders to the given strip. Each slider receives the address of a live
// cell, which place_track_camera and follow_along_track read anew on every frame they run, so a
// changed value needs no further step to take effect.
TRELIC_FUNC void rply_addCameraMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t strip = kit::Arguments(rdram, ctx).word(0);
    const auto gui = [&](uint32_t slot, std::initializer_list<uint32_t> words) {
        return kit::call_module_slot(rdram, ctx, neighbour_words::gui_toolkit, slot, words).v0;
    };
    const uint32_t id = gui(ugui_slot::alloc_menu, {strip});
    const uint32_t menu = gui(ugui_slot::get_menu, {id});
    gui(ugui_slot::set_menu_name, {menu, module.address_of(state::camera_menu_name)});
    gui(ugui_slot::add_menu, {strip, menu});
    // The table holds image offsets, turned into addresses in the loop. The lead may be negative,
    // which puts the camera at a smaller track distance than the one it follows.
    const struct {
        uint32_t label;
        uint32_t variable;
        float minimum;
        float maximum;
    } sliders[] = {
        {state::rate_label, state::camera_rate, 0.0f, 100.0f},
        {state::lead_label, state::camera_lead, -50.0f, 50.0f},
        {state::height_label, state::camera_height, -50.0f, 50.0f},
    };
    for (const auto& slider : sliders) {
        kit::call_module_slot(rdram, ctx, neighbour_words::utility, misc_slot::add_value_item,
                              {menu, module.address_of(slider.label), slider_flags, bits(slider.minimum),
                               bits(slider.maximum), module.address_of(slider.variable), 0});
    }
}

} // namespace replay_camera_cpp
