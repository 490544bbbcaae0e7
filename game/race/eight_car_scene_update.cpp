// The eight-car scene's frame: the views fly, cars 1 to 7 take car 0's model, and the
// first cars up to the active count have property 27 on, the rest off.
#include "game/car/car.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_neighbours.h"
#include "game/race/eight_car_scene.h"
#include "qev/translated_function.h"

namespace eight_car_scene_update_cpp {

using namespace game::race::eight_car_scene;
using game::kit::guest_word;
namespace cara_slot = game::car::car::slot;
namespace ufov_slot = game::dev_tools::free_camera_view::slot;

TRELIC_FUNC void prof_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    // MENDED: as at the entry, no more views than the table holds are flown.
    for (uint32_t i = 0; static_cast<int32_t>(i) < s.s32(state::view_count) && i < view_capacity; ++i) {
        neighbours.call(rdram, ctx, state::view_module, ufov_slot::update, {s.u32(state::views + 4 * i)});
    }
    const uint32_t model = guest_word(rdram, s.u32(state::cars) + car_model_word);
    for (uint32_t k = 1; k < car_count; ++k) {
        guest_word(rdram, s.u32(state::cars + 4 * k) + car_model_word) = model;
    }
    for (uint32_t k = 0; k < car_count; ++k) {
        const uint32_t car = s.u32(state::cars + 4 * k);
        const bool active = static_cast<int32_t>(k) < s.s32(state::active_cars);
        neighbours.call(rdram, ctx, state::car_module, cara_slot::set, {car, active_property, active ? 1u : 0u, 0});
        neighbours.call(rdram, ctx, state::car_module, cara_slot::update, {car});
    }
}

TRELIC_FUNC void prof_idle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace eight_car_scene_update_cpp
