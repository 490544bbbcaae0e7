// The small exports other modules look at and steer the drivers with: the camera
// cycling through the racers in race order (which selects the AI car it lands on), the
// selected car driven from outside and its speed, the lookups between driver indices
// and display objects, the body-callback suspension and the behaviour word; the stop
// at the finish; and the routines that do nothing.
#include <bit>
#include <cmath>

#include "game/ai/drivers.h"
#include "game/ai/drivers_calls.h"
#include "game/car/camera.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace drivers_control_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;
namespace camm_slot = game::car::camera::slot;

namespace {

// Attribute keys for the camera's set_attributes slot; aimd_cycleCamera passes a key followed by
// its value and closes the list with a 0.
constexpr uint32_t camera_not_ai_key = 17;
constexpr uint32_t camera_target_key = 11;
constexpr uint32_t camera_position_key = 19;

/// The selected driver's record, or 0 with none selected.
uint32_t selected_driver(uint8_t* rdram) {
    // Read as signed because no selection is stored as a negative index, while index 0 is a real
    // driver.
    const int32_t selected = module.cells(rdram).s32(state::selected_driver);
    return selected < 0 ? 0 : driver_address(static_cast<uint32_t>(selected));
}

} // namespace

TRELIC_FUNC void aimd_emptyExport2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void aimd_noOperation(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void aimd_noOperationWithWord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void aimd_uncalledRoutineA(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void aimd_uncalledRoutineB(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

// Moves the view one racer forward along the order per call. The tail is the front end of the
// list, so from there it wraps to the head: with head A, then B, then tail C, successive calls
// land on A, B, C, A.
TRELIC_FUNC void aimd_cycleCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t own = args.word(0);
    const uint32_t camera = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t last = s.u32(state::camera_node);
    uint32_t node = 0;
    if (last != 0 && last != s.u32(state::order_tail)) {
        node = kit::guest_word(rdram, last + rank_node::ahead);
    }
    // Covers the first call, the wrap from the tail and a node with nothing ahead of it. If the
    // head is 0 as well, the list is empty and the camera and selection stay as they were.
    if (node == 0) {
        node = s.u32(state::order_head);
    }
    if (node == 0) {
        return;
    }
    // Stored even when the node turns out to be a human, so that the next call carries on from
    // here instead of finding the same node again.
    s.set_u32(state::camera_node, node);
    const uint32_t d = kit::guest_word(rdram, node + rank_node::driver);
    uint32_t target = own;
    // The camera receives the address of the track position, not its value. For the human's own
    // car it is reached through two pointers from the first argument.
    uint32_t position = kit::guest_word(rdram, kit::guest_word(rdram, own)) + car_record::human_track_pos;
    int32_t selected = no_driver;
    // A node without a driver record is a human. Whichever human it is, the view falls back to the
    // caller's own car and the selection is cleared, so aimd_driveSelected then returns 0.
    if (d != 0) {
        target = kit::guest_word(rdram, d + driver::car);
        position = d + driver::track_pos;
        selected = kit::guest_s16(rdram, d + driver::index);
    }
    s.set_s32(state::selected_driver, selected);
    slot_call(rdram, ctx, module_words::camera, camm_slot::set_attributes,
              {camera, camera_not_ai_key, selected < 0 ? 1u : 0u, 0});
    slot_call(rdram, ctx, module_words::camera, camm_slot::set_attributes,
              {camera, camera_target_key, target, camera_position_key, position, 0});
}

// Sets the selected car's target speed from two switches: accelerate alone gives top speed, both
// give half of it, half alone gives 0, and neither holds the present speed. With a top speed of 40
// that is 40, 20, 0 and the current value. Returns 1 when a driver was set, 0 with none selected.
TRELIC_FUNC void aimd_driveSelected(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t accelerate = args.word(0);
    const uint32_t half = args.word(1);
    const uint32_t reverse = args.word(2);
    const float steering = std::bit_cast<float>(args.word(3));
    const uint32_t d = selected_driver(rdram);
    if (d == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord r(rdram, d);
    // While this flag is set, aimd_senseDriver plans a path and aimd_driveDriver runs the full
    // model even for a car far from the best human.
    r.set_u16(driver::outside_control, 1);
    r.set_f32(driver::outside_steering, steering);
    float target;
    if (accelerate != 0) {
        target = r.f32(driver::top_speed);
        if (half != 0) {
            target = target * 0.5f;
        }
    } else if (half != 0) {
        target = 0.0f;
    } else {
        target = r.f32(driver::forward_speed);
        // No pedal and a centred wheel hand the car back to its own control, undoing the flag set
        // above. The speed is still written as the target for this call.
        if (steering == 0.0f) {
            r.set_u16(driver::outside_control, 0);
        }
    }
    if (reverse != 0) {
        // The absolute value comes first so that a car already rolling backwards keeps going
        // backwards: a held speed of -5 stays -5 instead of turning into 5.
        target = -std::fabs(target);
    }
    r.set_f32(driver::target_speed, target);
    kit::return_unsigned(ctx, 1);
}

// Writes through the two addresses given. With no driver selected neither is touched, so the
// caller must have filled them beforehand.
TRELIC_FUNC void aimd_getSelectedSpeed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t d = selected_driver(rdram);
    if (d == 0) {
        return;
    }
    kit::guest_put_f32(rdram, args.word(0), kit::guest_f32(rdram, d + driver::forward_speed));
    kit::guest_put_f32(rdram, args.word(1), 0.0f);
}

// Linear search that returns the index of the first active driver owning the display object, or
// no_driver. The reverse lookup is aimd_getDriverObject.
TRELIC_FUNC void aimd_findDriverById(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t object = kit::Arguments(rdram, ctx).word(0);
    for (int32_t i = 0; i < driver_count(rdram); ++i) {
        const kit::GuestRecord r(rdram, driver_address(static_cast<uint32_t>(i)));
        // Inactive records are passed over even if their display object field still matches.
        if (r.s16(driver::active) != 0 && r.u32(driver::display_object) == object) {
            kit::return_signed(ctx, i);
            return;
        }
    }
    kit::return_signed(ctx, no_driver);
}

// Only the low 16 bits of the argument count, taken as signed: 0x10002 looks up driver 2.
TRELIC_FUNC void aimd_getDriverObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int16_t index = static_cast<int16_t>(kit::Arguments(rdram, ctx).word(0));
    // MENDED: a negative index passed the count test and read a record before the array.
    if (index >= 0 && index < driver_count(rdram)) {
        const kit::GuestRecord r(rdram, driver_address(static_cast<uint32_t>(index)));
        if (r.s16(driver::active) != 0) {
            kit::return_unsigned(ctx, r.u32(driver::display_object));
            return;
        }
    }
    // Failure is all ones, not 0, and is the same for an index out of range and for an inactive
    // driver.
    kit::return_signed(ctx, -1);
}

TRELIC_FUNC void aimd_suspendBodyCallbacks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::callbacks_suspended, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void aimd_setBehaviourWord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::behaviour_word, kit::Arguments(rdram, ctx).word(0));
}

// Takes the address of a driver record, not an index. aimd_senseDriver calls it once the car is
// far enough past the finish.
TRELIC_FUNC void aimd_stopDriver(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord r(rdram, kit::Arguments(rdram, ctx).word(0));
    // The flag makes aimd_senseDriver write a target speed of 0 in later frames too, in place of
    // planning or pacing.
    r.set_u8(driver::stopped, 1);
    // Just the target changes; forward_speed is left alone, so the car is not halted on the spot
    // here.
    r.set_f32(driver::target_speed, 0.0f);
    r.set_f32(driver::outside_steering, 0.0f);
}

} // namespace drivers_control_cpp
