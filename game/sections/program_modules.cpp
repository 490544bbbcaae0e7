#include "sections/program_modules.h"

#include "render_core/frame_vertices.h"
#include "render_core/geometry_builder.h"
#include "render_core/segment_text.h"
#include "render_core/sort_layers.h"
#include "render_core/view_channels.h"

namespace game::sections {

namespace {

const kit::GuestModule* const modules[] = {
    &render_core::view_channels::module,   &render_core::sort_layers::module,
    &render_core::geometry_builder::module, &render_core::frame_vertices::module,
    &render_core::segment_text::module,
};

} // namespace

std::span<const kit::GuestModule* const> program_modules() {
    return modules;
}

} // namespace game::sections
