#include "sections/program_modules.h"

#include "callback_lists/callback_lists.h"
#include "graphics_manager/graphics_manager.h"
#include "render_state/render_state.h"

namespace game::sections {

std::span<const kit::GuestModule* const> program_modules() {
    static const kit::GuestModule* const modules[] = {
        &graphics_manager::module(),
        &callback_lists::module(),
        &render_state::module(),
    };
    return modules;
}

} // namespace game::sections
