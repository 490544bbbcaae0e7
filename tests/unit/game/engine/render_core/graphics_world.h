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
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/binding/port_replacements.h"
#include "emulated_ram.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/scheduler_state.h"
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

inline std::string tag_name(uint32_t tag) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        name.push_back(static_cast<char>(tag >> shift));
    }
    return name;
}

/// One call that reached a neighbour's export slot.
struct SpyCall {
    std::string module;
    uint32_t slot;
    std::array<uint32_t, 4> a;
    float f12;
};

inline std::vector<SpyCall>& spy_calls() {
    static std::vector<SpyCall> calls;
    return calls;
}

/// What a neighbour's slot does when called (by module name and slot); unset slots return 0.
using SpyBehaviour = std::function<void(uint8_t*, trelic_context*)>;
inline std::map<std::pair<std::string, uint32_t>, SpyBehaviour>& spy_behaviours() {
    static std::map<std::pair<std::string, uint32_t>, SpyBehaviour> behaviours;
    return behaviours;
}

// The neighbours, in this order.
inline constexpr const char* neighbour_names[] = {"TEXT", "LGHT", "GEOM", "IMTX", "FMTX", "MATH"};
constexpr size_t neighbour_count = std::size(neighbour_names);
constexpr uint32_t max_neighbour_slots = 64; // FMTX has 51

/// A neighbour as a module of the program: an entry that registers its export table,
/// and a spy at each slot's stub.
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
    return std::any_of(std::begin(neighbour_names), std::end(neighbour_names),
                       [&](const char* name) { return tag_name(tag) == name; });
}

template <size_t Id>
void neighbour_entry(uint8_t* rdram, trelic_context* ctx) {
    neighbours()[Id].module->register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

template <size_t Id, uint32_t Slot>
void neighbour_spy(uint8_t* rdram, trelic_context* ctx) {
    const std::string name = neighbour_names[Id];
    spy_calls().push_back({name,
                           Slot,
                           {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
                            static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7)},
                           ctx->f12.fl});
    ctx->r2 = 0;
    const auto found = spy_behaviours().find({name, Slot});
    if (found != spy_behaviours().end()) {
        found->second(rdram, ctx);
    }
}

template <size_t Id, uint32_t... Slots>
constexpr std::array<trelic_func_t*, sizeof...(Slots)> spies_of(std::integer_sequence<uint32_t, Slots...>) {
    return {neighbour_spy<Id, Slots>...};
}

template <size_t Id>
void prepare_neighbour(const synthetic_rom::TestModule& file) {
    static constexpr auto spies = spies_of<Id>(std::make_integer_sequence<uint32_t, max_neighbour_slots>());
    Neighbour& n = neighbours()[Id];
    n.routines = {{file.module.header.entry_offset, neighbour_entry<Id>}};
    n.exports.clear();
    for (uint32_t slot = 0; slot < file.export_slots; ++slot) {
        const uint32_t offset = synthetic_rom::export_function_offset(file, slot);
        n.routines.push_back({offset, spies[slot]});
        n.exports.push_back(offset);
    }
    n.module = std::make_unique<game::kit::GuestModule>(file.tag, n.routines, file.module.header.section_sizes[0],
                                                        n.exports);
}

template <size_t... Ids>
void prepare_neighbours(const std::vector<synthetic_rom::TestModule>& files, std::index_sequence<Ids...>) {
    const auto file_of = [&files](size_t id) {
        for (const synthetic_rom::TestModule& f : files) {
            if (tag_name(f.tag) == neighbour_names[id]) {
                return f;
            }
        }
        throw std::runtime_error("the image lacks a neighbour module");
    };
    (prepare_neighbour<Ids>(file_of(Ids)), ...);
}

class GraphicsWorld : public module_test::ModuleWorld {
protected:
    void SetUp() override {
        // Message operations of this thread act on emulated RAM directly, as a game thread's do.
        saved_thread_state_ = pallix::host_thread_state();
        pallix::host_thread_state().is_game_thread = true;
        spy_calls().clear();
        spy_behaviours().clear();
        files_ = synthetic_rom::build_test_modules();
        prepare_neighbours(files_, std::make_index_sequence<neighbour_count>());
        ModuleWorld::SetUp();
        std::vector<module_test::ModuleSlot> slots;
        for (const char* name : {"GMGR", "CBCK", "STAT", "TEXT", "LGHT", "GEOM", "IMTX", "FMTX", "MATH"}) {
            slots.push_back(file_named(name).module.bytes);
        }
        install_world(slots);
        // The scheduler's record, found through its pointer word, with an empty command queue.
        ram.write_u32(ms::scheduler::record_pointer, ms::scheduler::record_address);
        pallix::create_message_queue(rdram(), ms::scheduler::record_address + ms::scheduler::record::cmdQ,
                                     ms::scheduler::record_address + ms::scheduler::record::cmdMessages,
                                     ms::scheduler::queue_slots);
    }

    void TearDown() override {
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
        sections_ = std::make_unique<game::sections::GameSections>(modules_, game::binding::bind_port_replacements(),
                                                                   module_replacements_);
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays(sections_->sections(), sections_->overlays());
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(module_test::main_segment_rom, module_test::main_segment_link,
                                        module_test::main_segment_size);
    }

    const synthetic_rom::TestModule& file_named(const std::string& name) const {
        for (const synthetic_rom::TestModule& f : files_) {
            if (tag_name(f.tag) == name) {
                return f;
            }
        }
        throw std::runtime_error("the image lacks " + name);
    }

    /// The image start of a module loaded into `block`.
    uint32_t image_of(const std::string& name, uint32_t block) const {
        return block + file_named(name).module.header.export_size;
    }

    /// Engine parameter block `key` at `block`.
    void set_parameter(int32_t key, uint32_t block) { ram.write_u32(ms::engine_parameter_word(key), block); }

    std::vector<SpyCall> calls_to(const std::string& module, uint32_t slot) const {
        std::vector<SpyCall> found;
        for (const SpyCall& c : spy_calls()) {
            if (c.module == module && c.slot == slot) {
                found.push_back(c);
            }
        }
        return found;
    }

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
