#pragma once
// The presentation mode QEV_PRESENT_MODE and QEV_INSTANT_PRESENT ask for, which both
// renderer contexts put in place of their own.
#include <optional>

#include "renderer/common/configuration.h"

namespace trelicui::renderer {

/// `present_mode` is QEV_PRESENT_MODE's text (null: unset): "skip" skips buffering, "early"
/// presents early, any other text is the console's mode. Unset, QEV_INSTANT_PRESENT set
/// presents early; neither set asks for nothing.
std::optional<Vexo::PresentationMode> present_mode_from_switches(const char* present_mode, bool instant_present);

/// The same for the switches as the environment holds them (read once).
std::optional<Vexo::PresentationMode> requested_present_mode();

} // namespace trelicui::renderer
