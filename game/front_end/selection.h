#pragma once
// The selection screens ('slct'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::front_end::selection {

#define SELECTION_SLOTS(slot) slot(add_channel, 3) /* (channel) */
KIT_UNTRANSLATED_MODULE_SLOTS(SELECTION_SLOTS)

/// The race set-up bytes the selection screens write in main data.
namespace race_setup {
/// The car look the player chose: 1 and 2 force a car type, 3 hides the body shell,
/// 4 to 6 stretch the body; not 0 also turns game mode 2 on.
constexpr uint32_t look_option = 0x8002CC97u;
/// The sound cheat's byte: 0 off, n plays sound n - 1 (the horn's override); the car motion
/// reads the same byte as its handling blend's mode, 0 to 4.
constexpr uint32_t sound_cheat = 0x8002CC9Bu;
/// 2 (outside game mode 2) makes every AI contact with the best human a wreck.
constexpr uint32_t contact_rule_option = 0x8002CC94u;
} // namespace race_setup

} // namespace game::front_end::selection
