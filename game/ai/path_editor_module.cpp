// The path editor's start and stop: the entry gives each player a free camera and an
// orbit view of the line's first segment, hands the cameras to the screen, draws the
// line into each camera's channel and offers its developer menu; the shutdown leaves
// the cameras, the drawing and the free-camera module as they are, as the game does.
#include "game/ai/path_editor.h"

#include <algorithm>
#include <bit>

#include "game/dev_tools/free_camera_view.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace game::ai::path_editor {

const kit::GuestModule module(kit::four_cc("aied"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("ufov"), state::free_camera_module}};
} // namespace
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::ai::path_editor

namespace path_editor_module_cpp {

using namespace game::ai::path_editor;
namespace kit = game::kit;
namespace ufov = game::dev_tools::free_camera_view;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace tdta_slot = game::tracks::track_data::slot;

TRELIC_FUNC void aied_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    neighbours.acquire_all(rdram, ctx);
    const kit::GuestRecord e = module.record(rdram, state::edit);
    const int32_t players = kit::guest_s32(rdram, game_settings::players);
    // MENDED: a player count above four would have written past the four views; the
    // editor has a view for each of the first four players.
    const int32_t views = std::clamp(players, 0, static_cast<int32_t>(max_views));
    e.set_s32(edit::view_count, views);
    kit::GuestStackFrame frame(ctx, 4 * max_views);
    const uint32_t cameras = frame.reserve(4 * max_views);
    for (int32_t i = 0; i < views; ++i) {
        const auto p = static_cast<uint32_t>(i);
        const uint32_t free = neighbours
                                  .call(rdram, ctx, state::free_camera_module, ufov::slot::create_camera,
                                        {p, module.address_of(state::start_position)})
                                  .v0;
        e.set_u32(edit::free_cameras + 4 * p, free);
        const kit::GuestRecord v(rdram, e.address() + edit::views + view::size * p);
        v.set_s32(view::port, i);
        for (uint32_t k = 0; k < 12; k += 4) {
            v.set_u32(view::focus + k, kit::guest_word(rdram, free + ufov::record::position + k));
        }
        v.set_f32(view::distance, tuning::orbit_distance);
        v.set_f32(view::yaw, 0.0f);
        v.set_f32(view::pitch, 0.0f);
        const uint32_t camera = kit::guest_word(rdram, free + ufov::record::camera);
        v.set_u32(view::camera, camera);
        kit::guest_word(rdram, cameras + 4 * p) = camera;
        const auto channel = static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, camera)));
        module.call(rdram, ctx, aied_registerDrawCallback_offset, {channel});
    }
    kit::call_module_slot(rdram, ctx, module_words::screen, scrn_slot::set_layout,
                          {static_cast<uint32_t>(views), cameras});
    const auto segments =
        static_cast<int32_t>(kit::call_module_slot(rdram, ctx, module_words::track_data, tdta_slot::segment_total).v0);
    e.set_s32(edit::segment_count, segments);
    e.set_s32(edit::span, segments < 5 ? segments : tuning::widest_span_at_entry);
    e.set_f32(edit::adjustment, 0.0f);
    e.set_f32(edit::adjustment_gain, tuning::adjustment_gain);
    e.set_f32(edit::segment_speed, tuning::segment_speed);
    e.set_f32(edit::view_distance, tuning::view_distance);
    e.set_f32(edit::selected, tuning::first_segment);
    kit::call_module_slot(rdram, ctx, module_words::developer_menu, ggui_slot::set_tuning_callback,
                          {module.address_of(aied_buildDebugMenu_offset)});
    kit::call_module_slot(rdram, ctx, module_words::developer_menu, ggui_slot::set_menu_visible, {0});
}

TRELIC_FUNC void aied_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace path_editor_module_cpp
