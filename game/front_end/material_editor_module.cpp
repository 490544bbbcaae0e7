// medt's module record, its neighbours, its entry and its shutdown. The entry empties the
// eight copy slots, sets up the camera rig and the editor's state, shows the rig through
// screen layout 1, builds the GUI and puts the game GUI's menu in the mode in which the
// editor's overlays are drawn. The shutdown gives an edited texture back its own words and
// frees the copies' display objects and the camera; what start-up acquired stays acquired.
#include <iterator>

#include "game/engine/objects/display_objects.h"
#include "game/front_end/display_list_editing.h"
#include "game/front_end/material_editor.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace game::front_end::material_editor {

namespace {
static_assert(std::size(exports) == slot::count);
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("VATR"), state::vertex_attributes},
                                             {kit::four_cc("cara"), state::car_module},
                                             {kit::four_cc("dled"), state::display_list_editing}};
} // namespace

const kit::GuestModule module(kit::four_cc("medt"), routines(), code_bytes, exports);
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::front_end::material_editor

namespace material_editor_module_cpp {

using namespace game::front_end::material_editor;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dled_slot = game::front_end::display_list_editing::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace ggui_menu = game::race::developer_menu::menu_record;
namespace ggui_mode = game::race::developer_menu::menu_mode;
namespace scrn_slot = game::front_end::screen_layout::slot;

/// The screen layout of one full-screen view.
constexpr uint32_t editor_layout = 1;

namespace edit_record = game::front_end::material_editor::texture_edit;
namespace texture_record = game::front_end::material_editor::texture_record;

TRELIC_FUNC void medt_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t i = 0; i < state::copy_count; ++i) {
        s.set_u32(state::copy_objects + 4 * i, no_object);
    }
    const uint32_t rig = module.address_of(state::camera_rig);
    module.call(rdram, ctx, medt_initCameraRig_offset, {rig});
    module.call(rdram, ctx, medt_initState_offset);
    // The rig's first word is its camera, so the rig is a camera list of one.
    kit::call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout, {editor_layout, rig});
    module.call(rdram, ctx, medt_buildMenu_offset);
    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {1});
    const uint32_t gui = kit::guest_word(rdram, slot_words::developer_menu);
    const uint32_t menu_state = kit::guest_word(rdram, gui + 4 * ggui_slot::menu_state);
    kit::guest_word(rdram, menu_state + ggui_menu::mode) = static_cast<uint32_t>(ggui_mode::state_menu);
}

TRELIC_FUNC void medt_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // The texture being edited may point into this module's data (its spare colour
    // blocks): its own image and list go back before the module's memory does.
    const kit::GuestRecord edit = module.record(rdram, state::texture_edit);
    const uint32_t texture = edit.u32(edit_record::texture);
    if (texture != 0) {
        const uint32_t image = edit.u32(edit_record::saved_image);
        if (image != 0) {
            neighbours.call(rdram, ctx, state::display_list_editing, dled_slot::set_texture_image,
                            {edit.u32(edit_record::saved_list), image});
            kit::guest_word(rdram, texture + texture_record::image) = image;
            edit.set_u32(edit_record::saved_image, 0);
        }
        const uint32_t list = edit.u32(edit_record::saved_list);
        if (list != 0) {
            kit::guest_word(rdram, texture + texture_record::display_list) = list;
            edit.set_u32(edit_record::saved_list, 0);
        }
    }
    for (uint32_t i = 0; i < state::copy_count; ++i) {
        const uint32_t object = s.u32(state::copy_objects + 4 * i);
        if (object != no_object) {
            kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::free, {object});
        }
    }
    module.call(rdram, ctx, medt_releaseCamera_offset, {module.address_of(state::camera_rig)});
    // QUIRK: VATR, dled, cara, the start-up assets, the car and the sequence player stay
    // acquired; the game's shutdown gives none of them back.
}

} // namespace material_editor_module_cpp
