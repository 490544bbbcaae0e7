#pragma once
// Routines of the graphics manager module (GMGR) that the port stands in for or
// runs, as offsets from the module's image start: the module loads at a new
// address every time, so the port's replacements go into its code section.
#include <cstdint>

namespace game::graphics_manager {

/// qzGfxGetFrameTime (export slot 13): the port's frame-time filter stands here and runs it.
constexpr uint32_t qzGfxGetFrameTime_image_offset = 0x09F0u;
/// qzGfxSetupViewport: internal; the port's viewport set-up stands here in its place.
constexpr uint32_t qzGfxSetupViewport_image_offset = 0x1920u;
/// qzGfxGetScreenHeight and qzGfxGetScreenWidth (slots 33 and 34), which the port's set-up runs.
constexpr uint32_t qzGfxGetScreenHeight_image_offset = 0x1860u;
constexpr uint32_t qzGfxGetScreenWidth_image_offset = 0x1870u;

} // namespace game::graphics_manager
