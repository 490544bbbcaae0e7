#pragma once
// The steps of booting the program's own engine modules outside the whole program, which
// every engine stage takes (benchmarks, scenario stages and the test worlds): the
// sections made from a module list and loaded with the main segment; the engine heap and
// the DMA queue started; the asset and module directories built from the ROM, as the
// boot does before any module is acquired. `boot_engine_stage` takes them all in order.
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

/// The game's section table of `modules`, with the port's replacements and
/// `main_segment_stand_ins` in the main segment and `module_replacements` at offsets of
/// the modules' images, registered and the main segment loaded. The table must outlive
/// the stage.
inline std::unique_ptr<game::sections::GameSections>
load_engine_sections(std::span<const game::kit::GuestModule* const> modules,
                     std::span<const game::sections::PlacedFunction> main_segment_stand_ins = {},
                     std::span<const game::sections::ModulePlacedFunction> module_replacements = {}) {
    std::vector<game::sections::PlacedFunction> replacements = game::binding::bind_port_replacements();
    replacements.insert(replacements.end(), main_segment_stand_ins.begin(), main_segment_stand_ins.end());
    auto sections = std::make_unique<game::sections::GameSections>(modules, replacements, module_replacements);
    trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
    trelic::overlays::register_overlays(sections->sections(), sections->overlays());
    trelic::overlays::init_overlays();
    trelic::overlays::load_overlays(game::sections::main_segment_rom, game::sections::main_segment_address,
                                    game::sections::main_segment_rom_end - game::sections::main_segment_rom);
    return sections;
}

/// A stage's ROM: the asset directory chunk file where the boot reads it, the asset files
/// from where the directory's offsets count, and a margin after them.
inline std::vector<uint8_t> directory_rom(const std::vector<uint8_t>& directory, const std::vector<uint8_t>& files) {
    namespace ms = game::main_segment;
    std::vector<uint8_t> rom(ms::asset_directory_rom, 0);
    rom.insert(rom.end(), directory.begin(), directory.end());
    rom.resize(ms::asset_files_rom, 0);
    rom.insert(rom.end(), files.begin(), files.end());
    rom.resize(rom.size() + 0x100, 0);
    return rom;
}

/// A fresh engine heap and the DMA queue the loaders wait on.
inline void start_engine_heap(uint8_t* rdram) {
    namespace ms = game::main_segment;
    call(rdram, qzMemStartup, {});
    pallix::create_message_queue(rdram, ms::boot::dma_queue, ms::boot::dma_messages, 1);
}

/// The asset and module directories built from the ROM set now.
inline void start_directories(uint8_t* rdram) {
    call(rdram, qzAssetDirInit, {});
    call(rdram, qzModuleDirInit, {});
}

inline std::unique_ptr<game::sections::GameSections>
boot_engine_stage(uint8_t* rdram, std::span<const game::kit::GuestModule* const> modules, std::vector<uint8_t> rom,
                  std::span<const game::sections::ModulePlacedFunction> module_replacements = {}) {
    auto sections = load_engine_sections(modules, {}, module_replacements);
    trelic::set_rom_contents(std::move(rom));
    start_engine_heap(rdram);
    start_directories(rdram);
    return sections;
}

} // namespace test
