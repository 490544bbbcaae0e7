#include "sections/program_modules.h"

namespace game::sections {

std::span<const kit::GuestModule* const> program_modules() {
    return {};
}

} // namespace game::sections
