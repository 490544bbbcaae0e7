#pragma once
// The one-time move of the bindings kept in input.json (per port and per named
// profile) into controls.json's profiles, on the first run after the older format.
#include <cstdint>

#include "qev/input/input_config.h"
#include "trelicinput/game_input.h"

namespace qev::frontend {

/// Copies the 18 gameplay bindings into slot 0 of the profile's inputs, converting
/// those of the profile's device kind; the rest become empty. The menu inputs stay.
void copy_legacy_bindings(int32_t profile, trelicinput::InputDevice device, const input_config::Bindings& bindings);

/// Makes the imported profiles and remembered controllers from the stored input
/// configuration and writes controls.json; a failed write is reported on standard error.
void import_legacy_bindings();

} // namespace qev::frontend
