// medt's module record; its entry, exports and start-up follow.
#include <iterator>

#include "game/front_end/material_editor.h"
#include "game/kit/four_cc.h"

namespace game::front_end::material_editor {

namespace {
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("medt"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("VATR"), state::vertex_attributes},
                                             {kit::four_cc("cara"), state::car_module},
                                             {kit::four_cc("dled"), state::display_list_editing}};
} // namespace
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::front_end::material_editor
