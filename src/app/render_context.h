#pragma once
// The renderer-context callback of the Gfx thread.
#include <cstdint>
#include <memory>

#include "pallix/renderer_context.h"

namespace qev {

/// Builds the Gfx thread's renderer context for `window`: the display-list renderer's,
/// or the headless context, which draws nothing, when no window was given.
std::unique_ptr<pallix::renderer::RendererContext> create_render_context(uint8_t* rdram,
                                                                         pallix::WindowHandle window,
                                                                         bool developer_mode);

} // namespace qev
