// The race's cars numbered for their look: 1, 2, 3, 1, 2, 3, ... in the car module's list.
#include "game/car/car.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/attract_demo_calls.h"
#include "qev/translated_function.h"

namespace attract_demo_cars_cpp {

using namespace game::race::attract_demo;
using game::kit::guest_word;
namespace cara_slot = game::car::car::slot;

TRELIC_FUNC void demo_numberCars(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // MENDED: the car module is looked up, not acquired; with none loaded the game called
    // through a null export table. No car is numbered then.
    const uint32_t cars = module.cells(rdram).u32(state::car_module);
    if (cars == 0) {
        return;
    }
    game::kit::GuestStackFrame frame(ctx, 4 * listed_cars_capacity);
    const uint32_t list = frame.reserve(4 * listed_cars_capacity);
    const uint32_t count =
        game::kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::list_cars, {list}).v0;
    for (uint32_t i = 0; i < count && i < listed_cars_capacity; ++i) {
        guest_word(rdram, guest_word(rdram, list + 4 * i) + car_number_word) = i % car_numbers + 1;
    }
}

} // namespace attract_demo_cars_cpp
