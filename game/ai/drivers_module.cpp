// aimd's start and stop: the entry counts the racers, selects the difficulty record,
// scales the contact grip-loss time by the difficulty, acquires the player, car and
// car-motion modules and names the profiling sections; the shutdown leaves all of it
// (the modules and the car model stay acquired) for the engine's reset to take back.
#include <algorithm>
#include <iterator>

#include "game/ai/drivers.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace game::ai::drivers {

namespace {

static_assert(std::size(exports) == slot::count);
static_assert(state::drivers + max_drivers * driver::size == state::rank_nodes);
static_assert(state::rank_nodes + max_racers * rank_node::size == state::order_head);

constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("plyr"), state::player_module},
                                             {kit::four_cc("cara"), state::car_module},
                                             {kit::four_cc("motn"), state::motion_module}};

} // namespace

const kit::GuestModule module(kit::four_cc("aimd"), routines(), code_bytes, exports);
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::ai::drivers

namespace drivers_module_cpp {

using namespace game::ai::drivers;
namespace kit = game::kit;

TRELIC_FUNC void aimd_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t humans = kit::guest_s32(rdram, game_settings::humans);
    s.set_s32(state::human_count, humans);
    // MENDED: with no human and eight requested the count was 8, one driver past the
    // array of seven (and the first profile number below 0); it stops at seven.
    const int32_t wanted = std::min(kit::guest_s32(rdram, game_settings::requested_drivers), 8 - humans);
    s.set_s32(state::driver_count, std::min(wanted, max_drivers));
    s.set_s32(state::debug_switch, kit::guest_s32(rdram, game_settings::debug_marker));

    const int32_t level = kit::guest_s32(rdram, game_settings::difficulty);
    const int32_t track = kit::guest_s32(rdram, game_settings::current_track);
    const uint32_t group = s.u8(state::difficulty_groups + static_cast<uint32_t>(track));
    s.set_u32(state::difficulty_record, module.address_of(state::difficulty_records) + group * tuning::group_size +
                                            static_cast<uint32_t>(level) * tuning::size);
    s.set_f32(state::contact_grip_loss_time,
              s.f32(state::contact_grip_loss_time) * s.f32(state::difficulty_factors + 4 * static_cast<uint32_t>(level)));

    neighbours.acquire_all(rdram, ctx);
    for (uint32_t k = 0; k < std::size(state::profile_names); ++k) {
        s.set_s32(state::profile_slots + 4 * k,
                  kit::engine_profile_add(rdram, ctx, module.address_of(state::profile_names[k])));
    }
}

// The modules and the car model stay acquired: the engine's reset takes them back.
TRELIC_FUNC void aimd_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace drivers_module_cpp
