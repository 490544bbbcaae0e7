#pragma once
// The engine as the terrain's asset fuzz targets run it: the game's sections with the
// program's modules, the synthetic image as ROM, and one asset of the fuzzed type
// whose file is the input, read from guest RAM (the directory points its id there).
// The graphics manager and the render state stand in with empty slots (their starts
// need the scheduler and the lights), and so does the light module, given a file with
// the slots a chunk calls. The terrain module is held for the whole run, as the game
// holds it while terrains come and go (its allocations last for its life).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "fuzz_support.h"
#include "game/binding/port_replacements.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/module_directory.h"
#include "game/engine/render_core/render_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "synthetic_rom/asset_directory_writer.h"
#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/rom_layout.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace fuzz::terrain {

using game::kit::four_cc;

/// Where the input file lies in guest RAM, and the most of it that is read.
constexpr uint32_t input_address = 0x80700000u;
constexpr uint32_t max_input = 0x40000u;

// ---- Stand-ins ------------------------------------------------------------------------

constexpr uint32_t engine_stubs = 0x2C; // an engine module file's: after its entry and nine padding words

inline void answer_zero(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
}

/// A light index for every light asked for (each given back once).
inline void answer_light(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 5;
}

template <uint32_t Tag, uint32_t Slots>
struct StandIn {
    static void entry(uint8_t* rdram, trelic_context* ctx) {
        module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    }
    template <size_t... Slot>
    static constexpr std::array<game::kit::Routine, Slots + 1> routine_list(std::index_sequence<Slot...>) {
        return {game::kit::Routine{0, entry},
                game::kit::Routine{engine_stubs + 8 * static_cast<uint32_t>(Slot),
                                   Slot == 10 && Tag == four_cc("LGHT") ? answer_light : answer_zero}...};
    }
    template <size_t... Slot>
    static constexpr std::array<uint32_t, Slots> export_list(std::index_sequence<Slot...>) {
        return {(engine_stubs + 8 * static_cast<uint32_t>(Slot))...};
    }
    static constexpr auto routines = routine_list(std::make_index_sequence<Slots>());
    static constexpr auto exports = export_list(std::make_index_sequence<Slots>());
    static inline const game::kit::GuestModule module{Tag, routines, engine_stubs + 8 * Slots, exports};
};

constexpr uint32_t light_slots = 12;
using GraphicsStandIn = StandIn<four_cc("GMGR"), game::engine::graphics_manager::slot::count>;
using RenderStateStandIn = StandIn<four_cc("STAT"), game::engine::render_state::slot::count>;
using LightStandIn = StandIn<four_cc("LGHT"), light_slots>;

inline std::vector<const game::kit::GuestModule*> stage_modules() {
    std::vector<const game::kit::GuestModule*> modules;
    for (const game::kit::GuestModule* module : game::sections::program_modules()) {
        const uint32_t tag = module->tag();
        if (tag != four_cc("GMGR") && tag != four_cc("STAT") && tag != four_cc("LGHT")) {
            modules.push_back(module);
        }
    }
    modules.push_back(&GraphicsStandIn::module);
    modules.push_back(&RenderStateStandIn::module);
    modules.push_back(&LightStandIn::module);
    return modules;
}

/// A module file of the light module's tag with room for its slots and nothing in its code.
inline std::vector<uint8_t> light_module_file() {
    std::vector<uint8_t> header;
    const uint32_t code = engine_stubs + 8 * light_slots;
    for (const uint32_t word : {4 * light_slots, 0u, code, 0u, 0u, 0u, 0u, four_cc("LGHT"), 0u}) {
        synthetic_rom::append_be32(header, word);
    }
    return synthetic_rom::write_chunk_file(four_cc("QZMO"), {{four_cc("COMM"), header, false},
                                                             {four_cc("CODE"), std::vector<uint8_t>(code, 0), false}});
}

// ---- The stage ------------------------------------------------------------------------

class Stage {
public:
    /// `fuzzed_type`'s id 0 is the input.
    explicit Stage(uint32_t fuzzed_type) : type_(fuzzed_type) {
        sections_ = std::make_unique<game::sections::GameSections>(stage_modules(),
                                                                   game::binding::bind_port_replacements());
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays(sections_->sections(), sections_->overlays());
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(game::sections::main_segment_rom, game::sections::main_segment_address,
                                        game::sections::main_segment_rom_end - game::sections::main_segment_rom);
        synthetic_rom::SyntheticImage image = synthetic_rom::build_synthetic_image();
        // The light module's file goes at the end of the asset area.
        const std::vector<uint8_t> light = light_module_file();
        const uint32_t light_location = synthetic_rom::layout::asset_area_end - 0x1000;
        std::copy(light.begin(), light.end(), image.bytes.begin() + light_location);
        for (synthetic_rom::DirectoryType& directory_type : image.directory) {
            if (directory_type.tag == synthetic_rom::module_asset_type) {
                for (size_t id = 0; id < directory_type.values.size(); ++id) {
                    const auto module = find_module(image, static_cast<uint32_t>(id));
                    if (module == four_cc("LGHT")) {
                        directory_type.values[id] = light_location - synthetic_rom::layout::asset_area_rom;
                    }
                }
            }
            if (directory_type.tag == type_) {
                // Directory values count from the asset area: this one lands in guest RAM.
                directory_type.values.at(0) = input_address - synthetic_rom::layout::asset_area_rom;
            }
        }
        const std::vector<uint8_t> directory =
            synthetic_rom::write_asset_directory(image.directory, synthetic_rom::layout::asset_directory_size);
        std::copy(directory.begin(), directory.end(), image.bytes.begin() + synthetic_rom::layout::asset_directory_rom);
        trelic::set_rom_contents(std::move(image.bytes));

        uint8_t* rdram = ram_.rdram();
        test::call(rdram, qzMemStartup, {});
        pallix::create_message_queue(rdram, game::main_segment::boot::dma_queue, game::main_segment::boot::dma_messages,
                                     1);
        test::call(rdram, qzAssetDirInit, {});
        test::call(rdram, qzModuleDirInit, {});
        game::kit::guest_word(rdram, game::main_segment::rawDataSwitch) = 1;
        FUZZ_CHECK(call(qzModuleAcquire, {four_cc("TERR")}) != 0);
    }

    uint8_t* rdram() { return ram_.rdram(); }
    uint32_t call(trelic_func_t* routine, std::initializer_list<uint32_t> args) {
        return test::v0(test::call(ram_.rdram(), routine, args));
    }

    /// Puts the input where the directory points, acquires it, lets `check` look at the
    /// data (when the load gave any), releases it and checks that the heap is as it was.
    template <typename Check>
    void run(std::span<const uint8_t> input, Check&& check) {
        const size_t size = std::min<size_t>(input.size(), max_input);
        for (size_t k = 0; k < size; ++k) {
            game::kit::guest_put_u8(rdram(), input_address + static_cast<uint32_t>(k), input[k]);
        }
        // The file service reads a file as far as its FORM size says (a ROM file ends
        // with the ROM): the input's own claim is held to the input.
        if (size >= 8) {
            const uint32_t claimed = game::kit::guest_be32(rdram(), input_address + 4);
            const auto readable = static_cast<uint32_t>(size - 8);
            if (claimed > readable) {
                for (uint32_t k = 0; k < 4; ++k) {
                    game::kit::guest_put_u8(rdram(), input_address + 4 + k, static_cast<uint8_t>(readable >> (24 - 8 * k)));
                }
            }
        }
        // The bytes after the input read as zeros, as a fresh file's surroundings would.
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_u8(rdram(), input_address + static_cast<uint32_t>(size) + k, 0);
        }
        const uint32_t free_before = call(qzMemFreeTotal, {});
        const uint32_t data = call(qzAssetAcquire, {type_, 0});
        if (data != 0) {
            check(rdram(), data);
        }
        call(qzAssetRelease, {type_, 0});
        FUZZ_CHECK(call(qzMemFreeTotal, {}) == free_before);
    }

private:
    static uint32_t find_module(const synthetic_rom::SyntheticImage& image, uint32_t id) {
        for (const synthetic_rom::PlacedAsset& asset : image.assets) {
            if (asset.type == synthetic_rom::module_asset_type && asset.id == id) {
                return synthetic_rom::load_be32(image.bytes, asset.location + 12 + 8 + 28);
            }
        }
        return 0;
    }

    uint32_t type_;
    test::EmulatedRam ram_;
    std::unique_ptr<game::sections::GameSections> sections_;
};

} // namespace fuzz::terrain
