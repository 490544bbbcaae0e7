// volt's start and stop: the entry acquires the car module and starts with no
// trackers; the shutdown leaves the trackers and their volume lists to the engine's
// reset at the next state change, as nothing ever removes one.
#include <iterator>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/tracks/volume_tests.h"
#include "qev/translated_function.h"

namespace game::tracks::volume_tests {

namespace {

static_assert(std::size(exports) == slot::count);

constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("cara"), state::car_module}};

} // namespace

const kit::GuestModule module(kit::four_cc("volt"), routines(), code_bytes, exports);
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::tracks::volume_tests

namespace volume_tests_module_cpp {

using namespace game::tracks::volume_tests;
namespace kit = game::kit;

TRELIC_FUNC void volt_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
    module.cells(rdram).set_u32(state::trackers, 0);
}

TRELIC_FUNC void volt_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace volume_tests_module_cpp
