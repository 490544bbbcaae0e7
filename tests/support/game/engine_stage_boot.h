#pragma once
// The first steps of every stage that runs the program's own engine modules outside the
// whole program (benchmarks and scenario stages): the sections made from a module list and
// loaded with the main segment, the ROM set, then the engine heap, the DMA queue and the
// asset and module directories started, as the boot does before any module is acquired.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "emulated_ram.h"
#include "game/binding/port_replacements.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace test {

inline std::unique_ptr<game::sections::GameSections>
boot_engine_stage(uint8_t* rdram, std::span<const game::kit::GuestModule* const> modules, std::vector<uint8_t> rom,
                  std::span<const game::sections::ModulePlacedFunction> module_replacements = {}) {
    namespace ms = game::main_segment;
    auto sections = std::make_unique<game::sections::GameSections>(modules, game::binding::bind_port_replacements(),
                                                                   module_replacements);
    trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
    trelic::overlays::register_overlays(sections->sections(), sections->overlays());
    trelic::overlays::init_overlays();
    trelic::overlays::load_overlays(game::sections::main_segment_rom, game::sections::main_segment_address,
                                    game::sections::main_segment_rom_end - game::sections::main_segment_rom);
    trelic::set_rom_contents(std::move(rom));
    call(rdram, qzMemStartup, {});
    pallix::create_message_queue(rdram, ms::boot::dma_queue, ms::boot::dma_messages, 1);
    call(rdram, qzAssetDirInit, {});
    call(rdram, qzModuleDirInit, {});
    return sections;
}

} // namespace test
