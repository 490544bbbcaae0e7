#pragma once
// A world for the graphics manager, callback lists and render state modules: the
// synthetic image's module files (GMGR, CBCK and STAT as the program translates them,
// and the neighbours STAT calls, whose export slots hold spies in place of the
// program's own module where it has one), the engine heap, the game's section table
// with the program's modules and the port's replacements, and the scheduler's record
// with its command queue. Modules load through the engine's qzModuleAcquire.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/binding/port_replacements.h"
#include "emulated_ram.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/scheduler_state.h"
#include "module_spies.h"
#include "module_world.h"
#include "pallix/message_queue.h"
#include "pallix/thread_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/program_modules.h"
#include "synthetic_rom/test_modules.h"
#include "trelic/function_lookup.h"

namespace graphics_test {

namespace ms = game::main_segment;
using game::kit::GuestCall;

using game::kit::four_cc;
using test::spies::calls_to;
using test::spies::spy_behaviours;
using test::spies::spy_calls;
using test::spies::SpyBehaviour;
using test::spies::SpyCall;

// The neighbours, in this order.
inline constexpr uint32_t neighbour_tags[] = {four_cc("TEXT"), four_cc("LGHT"), four_cc("GEOM"),
                                              four_cc("IMTX"), four_cc("FMTX"), four_cc("MATH")};
constexpr size_t neighbour_count = std::size(neighbour_tags);

/// A neighbour as a module of the program: an entry that registers its export table,
/// and a spy at each slot's routine of the image's file.
struct Neighbour {
    std::vector<game::kit::Routine> routines;
    std::vector<uint32_t> exports;
    std::unique_ptr<game::kit::GuestModule> module;
};

inline std::array<Neighbour, neighbour_count>& neighbours() {
    static std::array<Neighbour, neighbour_count> all;
    return all;
}

inline bool is_neighbour(uint32_t tag) {
    return std::find(std::begin(neighbour_tags), std::end(neighbour_tags), tag) != std::end(neighbour_tags);
}

template <size_t Id>
void neighbour_entry(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestModule& module = *neighbours()[Id].module;
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    test::spies::spy_entered(rdram, ctx, module);
}

template <size_t Id>
void prepare_neighbour(const synthetic_rom::TestModule& file) {
    const auto& spies = test::spies::slot_spies<neighbour_tags[Id]>();
    Neighbour& n = neighbours()[Id];
    n.routines = {{file.module.header.entry_offset, neighbour_entry<Id>}};
    n.exports.clear();
    for (uint32_t slot = 0; slot < file.export_slots; ++slot) {
        const uint32_t offset = synthetic_rom::export_function_offset(file, slot);
        n.routines.push_back({offset, spies.at(slot)});
        n.exports.push_back(offset);
    }
    n.module = std::make_unique<game::kit::GuestModule>(file.tag, n.routines, file.module.header.section_sizes[0],
                                                        n.exports);
}

template <size_t... Ids>
void prepare_neighbours(const std::vector<synthetic_rom::TestModule>& files, std::index_sequence<Ids...>) {
    (prepare_neighbour<Ids>(module_test::image_file(files, neighbour_tags[Ids])), ...);
}

class GraphicsWorld : public module_test::ModuleWorld {
protected:
    void SetUp() override {
        // Message operations of this thread act on emulated RAM directly, as a game thread's do.
        saved_thread_state_ = pallix::host_thread_state();
        pallix::host_thread_state().is_game_thread = true;
        test::spies::reset_spies();
        files_ = synthetic_rom::build_test_modules();
        prepare_neighbours(files_, std::make_index_sequence<neighbour_count>());
        ModuleWorld::SetUp();
        std::vector<module_test::ModuleSlot> slots;
        for (const uint32_t tag : {four_cc("GMGR"), four_cc("CBCK"), four_cc("STAT"), four_cc("TEXT"), four_cc("LGHT"),
                                   four_cc("GEOM"), four_cc("IMTX"), four_cc("FMTX"), four_cc("MATH")}) {
            slots.push_back(file_of(tag).module.bytes);
        }
        install_world(slots);
        // The scheduler's record, found through its pointer word, with an empty command queue.
        ram.write_u32(ms::scheduler::record_pointer, ms::scheduler::record_address);
        pallix::create_message_queue(rdram(), ms::scheduler::record_address + ms::scheduler::record::cmdQ,
                                     ms::scheduler::record_address + ms::scheduler::record::cmdMessages,
                                     ms::scheduler::queue_slots);
    }

    void TearDown() override {
        test::spies::reset_spies();
        pallix::host_thread_state() = saved_thread_state_;
        ModuleWorld::TearDown();
    }

    void register_sections() override {
        // A neighbour's spies take the place of the program's module of that tag.
        modules_.clear();
        for (const game::kit::GuestModule* module : game::sections::program_modules()) {
            if (!is_neighbour(module->tag())) {
                modules_.push_back(module);
            }
        }
        for (const Neighbour& n : neighbours()) {
            modules_.push_back(n.module.get());
        }
        module_replacements_ = game::binding::bind_module_replacements(modules_);
        sections_ = test::load_engine_sections(modules_, {}, module_replacements_);
    }

    const synthetic_rom::TestModule& file_of(uint32_t tag) const { return module_test::image_file(files_, tag); }

    /// The image start of a module loaded into `block`.
    uint32_t image_of(uint32_t tag, uint32_t block) const {
        return block + file_of(tag).module.header.export_size;
    }

    /// Engine parameter block `key` at `block`.
    void set_parameter(int32_t key, uint32_t block) { ram.write_u32(ms::engine_parameter_word(key), block); }

    std::vector<synthetic_rom::TestModule> files_;

private:
    pallix::HostThreadState saved_thread_state_;
    std::vector<const game::kit::GuestModule*> modules_;
    std::vector<game::sections::ModulePlacedFunction> module_replacements_;
    std::unique_ptr<game::sections::GameSections> sections_;
};

/// Reads a display list as (w0, w1) pairs from `start` up to `end`.
inline std::vector<std::pair<uint32_t, uint32_t>> commands_between(const test::EmulatedRam& ram, uint32_t start,
                                                                   uint32_t end) {
    std::vector<std::pair<uint32_t, uint32_t>> list;
    for (uint32_t at = start; at < end; at += 8) {
        list.push_back({ram.read_u32(at), ram.read_u32(at + 4)});
    }
    return list;
}

using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

} // namespace graphics_test
