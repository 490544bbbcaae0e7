// tedt's module record, its entry and its shutdown. The entry publishes pwup and lttr in
// their main-data words, starts the editor's state, gives the editor a camera of its own
// as the screen's one view, places the track locator at the track's start when a track is
// loaded, acquires the models of every kind the lists can show, allocates the four lists
// (empty, no display objects), hands ggui the window's page builder and takes paus for the
// replays. The shutdown gives back what the entry acquired and the lists' objects and arrays.
//
// What the entry does when something it relies on is missing (it never uses a 0):
// - pwup or lttr missing: its word stays 0 and its kinds' models are not acquired; the
//   shutdown's release of the tag then finds nothing to drop.
// - paus missing: pauseModule stays 0, and the replay frames skip the pause module's
//   update and drawing.
// - A list's record or handle array not allocated: both of that list's cells stay 0 (the
//   other array goes back to the heap) and the list holds nothing; the other lists work.
//   Nothing is filled or freed through a 0 cell.
// - smak not published: the prop kinds' models are not acquired.
//
// The shutdown also gives back paus and the models the entry acquired (the game kept them
// until the game state's heap went): a holder that loads and unloads the editor repeatedly
// leaves no references behind. The models go first, while pwup, lttr and smak still answer
// which models their kinds use.
#include <iterator>

#include "game/battle/letter_markers.h"
#include "game/battle/power_up_markers.h"
#include "game/car/camera.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace game::dev_tools::track_object_editor {

namespace {
static_assert(std::size(exports) == slot::count);
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("paus"), state::pause_module}};
} // namespace

const kit::GuestModule module(kit::four_cc("tedt"), routines(), code_bytes, exports);
const kit::ModuleNeighbours neighbours(module, neighbour_list, {.released = kit::ReleasedHandle::cleared});

} // namespace game::dev_tools::track_object_editor

namespace track_object_editor_module_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace camm_slot = game::car::camera::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace lttr_slot = game::battle::letter_markers::slot;
namespace pwup_slot = game::battle::power_up_markers::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace smak_slot = game::effects::knockable_objects::slot;
namespace tdta_slot = game::tracks::track_data::slot;

/// One full-screen view.
constexpr uint32_t editor_layout = 1;
/// The camera module's distance the editor views with.
constexpr float view_distance = 10.0f;
constexpr float camera_height = 100.0f;
constexpr uint32_t no_model = static_cast<uint32_t>(-1);

/// The model of a pwup or lttr kind: the first word of its definition; -1 when the module
/// or the definition is missing.
uint32_t kind_model(uint8_t* rdram, trelic_context* ctx, uint32_t module_word, uint32_t get_kind, int32_t kind) {
    if (kit::guest_word(rdram, module_word) == 0) {
        return no_model;
    }
    const uint32_t definition =
        kit::call_module_slot(rdram, ctx, module_word, get_kind, {static_cast<uint32_t>(kind)}).v0;
    return definition == 0 ? no_model : kit::guest_word(rdram, definition);
}

/// The model of a prop kind as smak names it; -1 for none.
uint32_t prop_model(uint8_t* rdram, trelic_context* ctx, int32_t kind) {
    if (kit::guest_word(rdram, slot_words::smoke) == 0) {
        return no_model;
    }
    const auto id = static_cast<int16_t>(
        kit::call_module_slot(rdram, ctx, slot_words::smoke, smak_slot::get_model_id, {static_cast<uint32_t>(kind)})
            .v0);
    return static_cast<uint32_t>(static_cast<int32_t>(id));
}

/// Runs `use` on every model the lists' display objects can show: the marker's, the prop
/// kinds' that have one, the power-up kinds' and the letter kinds'.
template <typename Use>
void for_each_model(uint8_t* rdram, trelic_context* ctx, Use use) {
    use(static_cast<uint32_t>(marker_model));
    for (int32_t kind = 0; kind < prop_kinds; ++kind) {
        const uint32_t id = prop_model(rdram, ctx, kind);
        if (id != no_model) {
            use(id);
        }
    }
    for (int32_t kind = 0; kind < power_up_kinds; ++kind) {
        const uint32_t id = kind_model(rdram, ctx, slot_words::power_ups, pwup_slot::get_kind_info, kind);
        if (id != no_model) {
            use(id);
        }
    }
    for (int32_t kind = 0; kind < letter_kinds; ++kind) {
        const uint32_t id = kind_model(rdram, ctx, slot_words::letters, lttr_slot::get_kind_info, kind);
        if (id != no_model) {
            use(id);
        }
    }
}

/// A list's slots at their start values and its handles -1.
void start_list(uint8_t* rdram, const ObjectList& list) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t records = s.u32(list.records);
    const uint32_t handles = s.u32(list.handles);
    for (uint32_t i = 0; i < list.capacity; ++i) {
        const kit::GuestRecord item(rdram, records + list.record_bytes * i);
        for (uint32_t b = 0; b < list.record_bytes; b += 4) {
            item.set_u32(b, 0);
        }
        if (list.records == state::marker_records) {
            for (uint32_t c = 0; c < 3; ++c) {
                item.set_f32(marker::colour + 4 * c, 1.0f);
            }
            item.set_f32(marker::scale, 1.0f);
        } else if (list.records == state::prop_records) {
            for (uint32_t c = 0; c < 3; ++c) {
                item.set_f32(prop::scale + 4 * c, 1.0f);
            }
        }
        kit::guest_word(rdram, handles + 4 * i) = static_cast<uint32_t>(no_handle);
    }
}

TRELIC_FUNC void tedt_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::guest_word(rdram, slot_words::power_ups) = kit::acquire_module(rdram, ctx, kit::four_cc("pwup"));
    kit::guest_word(rdram, slot_words::letters) = kit::acquire_module(rdram, ctx, kit::four_cc("lttr"));

    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord e = module.record(rdram, state::editor);
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity,
                          {e.field_address(editor::camera_matrix)});
    e.set_f32(editor::marker_param_2, 0.0f);
    e.set_f32(editor::marker_scale, 1.0f);
    e.set_f32(editor::marker_param_1, 0.0f);
    e.set_s32(editor::mode, mode::markers);
    e.set_s32(editor::selected, -1);
    e.set_s32(editor::item_count, 0);
    for (const ObjectList& list : lists) {
        e.set_u8(list.count, 0);
    }
    for (const uint32_t field : {editor::marker_flag, editor::prop_kind, editor::power_up_kind, editor::letter_kind,
                                 editor::camera_mode, editor::controller}) {
        e.set_s32(field, 0);
    }
    // Position x and y, yaw, pitch, the reserved word after them, the track camera's two
    // offsets and the reserved word after those.
    for (const uint32_t field : {0x00u, 0x04u, 0x0Cu, 0x10u, 0x14u, 0x18u, 0x1Cu, 0x20u}) {
        e.set_f32(field, 0.0f);
    }
    e.set_f32(editor::marker_red, 1.0f);
    e.set_f32(editor::marker_green, 1.0f);
    e.set_f32(editor::marker_blue, 1.0f);
    e.set_f32(editor::position + 8, camera_height);
    e.set_f32(editor::marker_param_0, 0.0f);

    e.set_u32(editor::camera, kit::call_module_slot(rdram, ctx, slot_words::camera, camm_slot::create).v0);
    // The camera's word is a camera list of one.
    kit::call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout,
                          {editor_layout, e.field_address(editor::camera)});
    if (kit::guest_word(rdram, slot_words::track_data) != 0) {
        kit::call_module_slot(rdram, ctx, slot_words::track_data, tdta_slot::init_pos,
                              {e.field_address(editor::track_locator)});
    }
    const uint32_t distance =
        kit::export_slot(rdram, kit::guest_word(rdram, slot_words::camera), camm_slot::lod_scale_global);
    if (distance != 0) {
        kit::guest_put_f32(rdram, distance, view_distance);
    }

    for_each_model(rdram, ctx, [&](uint32_t id) { kit::engine_asset_acquire(rdram, ctx, model_type, id); });

    for (const ObjectList& list : lists) {
        s.set_u32(list.records, kit::engine_heap_allocate(rdram, ctx, list.capacity * list.record_bytes));
        s.set_u32(list.handles, kit::engine_heap_allocate(rdram, ctx, list.capacity * 4));
    }
    for (const ObjectList& list : lists) {
        if (s.u32(list.records) == 0 || s.u32(list.handles) == 0) {
            kit::engine_heap_free(rdram, ctx, s.u32(list.records));
            kit::engine_heap_free(rdram, ctx, s.u32(list.handles));
            s.set_u32(list.records, 0);
            s.set_u32(list.handles, 0);
            continue;
        }
        start_list(rdram, list);
    }

    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
                          {module.address_of(tedt_buildGui_offset)});
    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {0});
    neighbours.acquire(rdram, ctx, state::pause_module);
}

TRELIC_FUNC void tedt_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for_each_model(rdram, ctx, [&](uint32_t id) { kit::engine_asset_release(rdram, ctx, model_type, id); });
    kit::release_module(rdram, ctx, kit::four_cc("pwup"));
    kit::guest_word(rdram, slot_words::power_ups) = 0;
    kit::release_module(rdram, ctx, kit::four_cc("lttr"));
    kit::guest_word(rdram, slot_words::letters) = 0;

    const kit::GuestRecord s = module.cells(rdram);
    for (const ObjectList& list : lists) {
        const uint32_t handles = s.u32(list.handles);
        if (handles == 0) {
            continue;
        }
        for (uint32_t i = 0; i < list.capacity; ++i) {
            const uint32_t handle = kit::guest_word(rdram, handles + 4 * i);
            if (static_cast<int32_t>(handle) != no_handle) {
                kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::free, {handle});
            }
        }
        kit::engine_heap_free(rdram, ctx, s.u32(list.records));
        kit::engine_heap_free(rdram, ctx, handles);
    }
    if (neighbours.handle(rdram, state::pause_module) != 0) {
        neighbours.release(rdram, ctx, state::pause_module);
    }
}

} // namespace track_object_editor_module_cpp
