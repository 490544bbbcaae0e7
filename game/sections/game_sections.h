#pragma once
// The game's code-section table in the shape the runtime expects: the boot stub,
// the resident main segment, then one section per module in overlay-id order
// (section index = module id + 2). Modules without translated code have empty
// sections until they are in the program's module list; tests give modules host code
// of their own. Replacements handed in (the program's binding hands the port's) stand
// in the main segment in place of whatever the game has at their addresses.
#include <cstdint>
#include <span>
#include <vector>

#include "game/kit/guest_module.h"
#include "game/sections/main_segment_functions.h"
#include "game/sections/program_modules.h"
#include "trelic/overlays.h"

namespace game::sections {

/// A host function standing at an offset of a module's image in place of the module's code.
struct ModulePlacedFunction {
    uint32_t module_tag;
    uint32_t offset;
    trelic_func_t* function;
};

class GameSections {
public:
    /// Tests give modules host code of their own in place of the program's. Module
    /// replacements stand in the sections of the given modules only.
    explicit GameSections(std::span<const kit::GuestModule* const> modules = program_modules(),
                          std::span<const PlacedFunction> replacements = {},
                          std::span<const ModulePlacedFunction> module_replacements = {});
    GameSections(const GameSections&) = delete;
    GameSections& operator=(const GameSections&) = delete;

    /// The tables to register; they point into this object, which must outlive their use.
    trelic::overlays::CodeSectionTable sections();
    trelic::overlays::OverlayIdTable overlays() const;

    /// The boot stub's and the main segment's functions as placed, in ascending address order.
    const std::vector<PlacedFunction>& placed_functions() const { return placed_; }

private:
    std::vector<PlacedFunction> placed_;
    std::vector<trelic::overlays::SectionFunction> boot_functions_;
    std::vector<trelic::overlays::SectionFunction> main_functions_;
    std::vector<std::vector<trelic::overlays::SectionFunction>> module_functions_;
    std::vector<trelic::overlays::CodeSection> sections_;
    std::vector<uint32_t> positions_;
};

/// A module section's ROM offset: past the end of any cartridge image, so the
/// runtime's DMA never places a module; only the loader's relocation hook does.
constexpr uint32_t module_section_rom(uint32_t module_id) {
    return 0x10000000u + module_id * 0x10u;
}

} // namespace game::sections
