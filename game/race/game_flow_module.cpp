// The game module's start: its export table, the film-roll request, the profiling
// sections the frame times, the words of the game globals a state starts from, the frame
// divider, the engine set-up, and the terrain's sector setting. Its shutdown does nothing.
#include <cstdint>

#include "game/engine/terrain/terrain.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/scheduler.h"
#include "game/race/game_flow.h"
#include "qev/translated_function.h"

namespace game::race::game_flow {

const kit::GuestModule module(kit::four_cc("game"), routines(), code_bytes, exports);

// The modules of the state live in the main data's slot table and go with the heap at the
// next state change; only the film roll is taken and given back by the module itself.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("frol"), state::film_roll_module}};
const kit::ModuleNeighbours neighbours(module, neighbour_list, {.released = kit::ReleasedHandle::cleared});

} // namespace game::race::game_flow

namespace game_flow_module_cpp {

using namespace game::race::game_flow;
using game::kit::guest_word;
namespace terr_slot = game::engine::terrain::slot;

/// The profiling sections in the order they are registered: the name's cell and the handle's.
struct ProfiledSection {
    uint32_t name;
    uint32_t handle;
};
constexpr ProfiledSection profiled_sections[] = {
    {0x1F30, section::frame},       {0x1F38, section::idle},        {0x1F40, section::update_phase},
    {0x1F48, section::draw_phase},  {0x1F50, section::frame_begin}, {0x1F5C, section::frame_end},
    {0x1F64, section::screen_draw}, {0x1F70, section::state_draw},  {0x1F7C, section::overlays},
    {0x1F88, section::sound},       {0x1F90, section::menu_update}, {0x1F9C, section::effects},
    {0x1FA8, section::state_update}};

TRELIC_FUNC void game_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::film_roll_request, -1);
    for (const ProfiledSection& profiled : profiled_sections) {
        s.set_s32(profiled.handle, game::kit::engine_profile_add(rdram, ctx, module.address_of(profiled.name)));
    }

    game::kit::guest_put_u16(rdram, globals::paused, 0);
    game::kit::guest_put_f32(rdram, globals::cleared_at_setup, 0.0f);
    const bool fresh_start =
        game::kit::guest_s16(rdram, globals::replay) == 0 && guest_word(rdram, globals::setup_word_0c) == 0;
    guest_word(rdram, globals::setup_word_54) = fresh_start ? 1 : 0;

    const uint32_t divider_index = guest_word(rdram, globals::divider_index);
    game::kit::GuestCall(rdram, ctx)
        .word(s.u32(state::frame_dividers + 4 * divider_index))
        .call(game::main_segment::qzSetFrameDivider_address);
    module.call(rdram, ctx, game_setupEngine_offset);
    game::kit::call_module_slot(rdram, ctx, slot_words::terrain, terr_slot::set_sector_culling, {0});
}

TRELIC_FUNC void game_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace game_flow_module_cpp
