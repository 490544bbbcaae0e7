#pragma once
// Routines of the graphics manager module (GMGR) that the port stands in for or
// runs, as offsets from the module's image start: the module loads at a new
// address every time, so the port's replacements go into its code section.
#include <cstdint>

namespace game::engine::graphics_manager {

/// qzGfxGetFrameTime (export slot 13): the port's frame-time filter stands here and runs it.
/// Known only where a loaded game has it; its place is chosen, the viewport set-up keeps the distance.
constexpr uint32_t qzGfxGetFrameTime_image_offset = 0x09F0u; // chosen; loaded 0x80915E24
/// qzGfxSetupViewport: internal; the port's viewport set-up stands here in its place.
/// The frame-time routine's distance to this one is what the port's replacement table patches.
constexpr uint32_t qzGfxSetupViewport_image_offset = 0x13E0u; // chosen; loaded 0x80916814
/// qzGfxGetScreenHeight and qzGfxGetScreenWidth (slots 33 and 34), which the port's set-up runs.
constexpr uint32_t qzGfxGetScreenHeight_image_offset = 0x21B0u; // func_GMGR_004021B0
constexpr uint32_t qzGfxGetScreenWidth_image_offset = 0x21BCu;  // func_GMGR_004021BC

} // namespace game::engine::graphics_manager
