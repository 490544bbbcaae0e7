// ufom's module record, its neighbour, its entry and its shutdown. The entry creates one
// view per player at the start position (which the AI module may move first), lays the
// screen out with their cameras, registers the page closed and prepares the dynamics
// world. The shutdown leaves everything as it stands: the views, their cameras, ufov and
// the AI module.
#include <bit>
#include <iterator>

#include "game/ai/drivers.h"
#include "game/dev_tools/free_camera_mode.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace game::dev_tools::free_camera_mode {

namespace {
static_assert(std::size(exports) == slot::count);
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("ufov"), state::view_module}};
} // namespace

const kit::GuestModule module(kit::four_cc("ufom"), routines(), code_bytes, exports);
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::dev_tools::free_camera_mode

namespace free_camera_mode_module_cpp {

using namespace game::dev_tools::free_camera_mode;
namespace kit = game::kit;
namespace aimd_slot = game::ai::drivers::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scen_slot = game::world::scene::slot;
namespace scene_record = game::world::scene::scene_record;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace ufov = game::dev_tools::free_camera_view;

/// Whether the scene lets the mode bring in the AI driver module.
bool scene_wants_ai(uint8_t* rdram) {
    const uint32_t scene = kit::export_slot(rdram, kit::guest_word(rdram, slot_words::scene), scen_slot::scene_record);
    return kit::GuestRecord(rdram, scene).u8(scene_record::ai_wanted) != 0;
}

TRELIC_FUNC void ufom_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    neighbours.acquire_all(rdram, ctx);
    const int32_t players = kit::guest_s32(rdram, globals::players);
    // MENDED: more players than the four view cells would write the views past them; the
    // mode gives views to the first four.
    const int32_t count = players < 0 ? 0 : (players > static_cast<int32_t>(view_capacity) ? view_capacity : players);
    s.set_u32(state::view_count, static_cast<uint32_t>(count));
    if (kit::guest_word(rdram, globals::opponents) != 0 && scene_wants_ai(rdram)) {
        kit::guest_word(rdram, slot_words::ai_drivers) = kit::acquire_module(rdram, ctx, ai_drivers_tag);
    }
    const uint32_t start = module.address_of(state::start_position);
    if (kit::guest_word(rdram, slot_words::ai_drivers) != 0) {
        kit::call_module_slot(rdram, ctx, slot_words::ai_drivers, aimd_slot::init_drivers, {start, 0, 0});
    }
    kit::GuestStackFrame frame(ctx, 4 * view_capacity);
    const uint32_t cameras = frame.reserve(4 * view_capacity);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t view =
            neighbours
                .call(rdram, ctx, state::view_module, ufov::slot::create_camera, {static_cast<uint32_t>(i), start})
                .v0;
        s.set_u32(state::views + 4 * static_cast<uint32_t>(i), view);
        kit::guest_word(rdram, cameras + 4 * static_cast<uint32_t>(i)) =
            kit::guest_word(rdram, view + ufov::record::camera);
    }
    kit::call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout,
                          {static_cast<uint32_t>(count), cameras});
    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
                          {module.address_of(ufom_buildWindow_offset)});
    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {0});
    const uint32_t world = kit::guest_word(rdram, globals::dynamics_world);
    if (world != 0) {
        kit::call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::world_set_param,
                              {world, 0, std::bit_cast<uint32_t>(1.0f)});
        kit::call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::world_prepare, {world});
    }
}

TRELIC_FUNC void ufom_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // QUIRK: nothing is given back: the views, their cameras, ufov and the AI module stay.
}

} // namespace free_camera_mode_module_cpp
