#pragma once
// The program's translated modules: the section table places each one's routines
// in its module's code section, where the loader's relocation step moves them to
// every load. Each module joins this list as it is translated; it is the one list of
// the program's modules, and the synthetic image builder holds each module it names.
#include <span>

#include "game/kit/guest_module.h"

namespace game::sections {

std::span<const kit::GuestModule* const> program_modules();

} // namespace game::sections
