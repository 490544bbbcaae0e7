// Stand-ins for the car and motion modules that the car audio acquires (each image the size of
// its file's code section, which for the car module holds its data too), answering only what
// its frame asks of them: the car module a ground material for any surface id (its zeroed
// state: surface class 0), the motion module the motion state the scripted car's motion record
// holds. The real car module takes effect modules that this program does not have yet, and
// the motion module's step is still to come.
#include "boot_e2e_stand_in.h"
#include "game/car/car.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/module_directory.h"
#include "game/vehicle/car_motion.h"
#include "qev/translated_function.h"

// The modules' routines at their places in the image's module files (export slot k's stub
// at 0x2C + 8 k).
#define CAR_STAND_IN_ROUTINES(routine)         \
    routine(cara_stand_in_entry, 0x000u)       \
    routine(cara_stand_in_shutdown, 0x02Cu)    \
    routine(cara_stand_in_get_surface, 0x084u)
#define MOTION_STAND_IN_ROUTINES(routine)      \
    routine(motn_stand_in_entry, 0x000u)       \
    routine(motn_stand_in_shutdown, 0x02Cu)    \
    routine(motn_stand_in_motion_state, 0x0D4u)

namespace boot_e2e::stand_in {
namespace boot_e2e_car_stand_ins {

KIT_DECLARE_ROUTINES(CAR_STAND_IN_ROUTINES)
KIT_DECLARE_ROUTINES(MOTION_STAND_IN_ROUTINES)

namespace {

KIT_MODULE_ROUTINES(car_routines, CAR_STAND_IN_ROUTINES)
KIT_MODULE_ROUTINES(motion_routines, MOTION_STAND_IN_ROUTINES)
constexpr auto car_exports = stub_exports<game::car::car::slot::count>(cara_stand_in_entry_offset);
constexpr auto motion_exports = stub_exports<game::vehicle::car_motion::slot::count>(motn_stand_in_entry_offset);
static_assert(cara_stand_in_get_surface_offset == car_exports[game::car::car::slot::get_surface]);
static_assert(motn_stand_in_motion_state_offset == motion_exports[game::vehicle::car_motion::slot::motion_state]);

/// The motion record's state word.
constexpr uint32_t motion_state = 0x70C;

} // namespace
} // namespace boot_e2e_car_stand_ins

const game::kit::GuestModule car_stand_in_module(game::main_segment::four_cc("cara"),
                                                 boot_e2e_car_stand_ins::car_routines(), game::car::car::state::data_end,
                                                 boot_e2e_car_stand_ins::car_exports);
const game::kit::GuestModule motion_stand_in_module(game::main_segment::four_cc("motn"),
                                                    boot_e2e_car_stand_ins::motion_routines(),
                                                    game::vehicle::car_motion::code_bytes,
                                                    boot_e2e_car_stand_ins::motion_exports);

namespace boot_e2e_car_stand_ins {

TRELIC_FUNC void cara_stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_entry(rdram, ctx, car_stand_in_module);
}

TRELIC_FUNC void cara_stand_in_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void cara_stand_in_get_surface(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, car_stand_in_module.address_of(game::car::car::state::data_end));
}

TRELIC_FUNC void motn_stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_entry(rdram, ctx, motion_stand_in_module);
}

TRELIC_FUNC void motn_stand_in_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void motn_stand_in_motion_state(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, game::kit::guest_u16(rdram, game::kit::Arguments(rdram, ctx).word(0) + motion_state));
}

} // namespace boot_e2e_car_stand_ins
} // namespace boot_e2e::stand_in

#undef CAR_STAND_IN_ROUTINES
#undef MOTION_STAND_IN_ROUTINES
