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

/// The refresh rate of the display showing the game window (display 0 without one);
/// 0 when SDL does not know it.
uint32_t display_refresh_rate();

} // namespace qev
