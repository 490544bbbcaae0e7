/*
 * Decides whether the player's switches ask for a particular presentation mode.
 * requested_present_mode reads the switches once and passes them to present_mode_from_switches,
 * which holds the precedence and reads nothing itself. An empty result means no switch asked for a
 * mode, which differs from asking for Console.
 */
#include "trelicui/present_mode_switches.h"

#include <cstring>

#include "platform/switches.h"

namespace trelicui::renderer {

namespace {

using platform::switches::Switch;

Vexo::PresentationMode mode_of_text(const char* text) {
    if (std::strcmp(text, "skip") == 0) return Vexo::PresentationMode::SkipBuffering;
    if (std::strcmp(text, "early") == 0) return Vexo::PresentationMode::PresentEarly;
    return Vexo::PresentationMode::Console;
}

} // namespace

// Text outranks the instant-present flag even when it names no mode: "foo" with the flag on gives
// Console, not PresentEarly.
std::optional<Vexo::PresentationMode> present_mode_from_switches(const char* present_mode, bool instant_present) {
    if (present_mode != nullptr) return mode_of_text(present_mode);
    if (instant_present) return Vexo::PresentationMode::PresentEarly;
    return std::nullopt;
}

std::optional<Vexo::PresentationMode> requested_present_mode() {
    static const std::optional<Vexo::PresentationMode> mode = [] {
        // Any text is taken; one that names no mode is said once, as the console's.
        const std::optional<const char*> text = platform::switches::read_text<Switch::QEV_PRESENT_MODE>(
            [](const char* value) {
                // The names accepted here must match those in mode_of_text. "console" has to be
                // listed although it takes the fallback there, or it would be marked as
                // unrecognised.
                const bool named = std::strcmp(value, "skip") == 0 || std::strcmp(value, "early") == 0 ||
                                   std::strcmp(value, "console") == 0;
                return platform::switches::TextReading<const char*>{value, named};
            });
        return present_mode_from_switches(text.value_or(nullptr),
                                          platform::switches::on<Switch::QEV_INSTANT_PRESENT>());
    }();
    return mode;
}

} // namespace trelicui::renderer
