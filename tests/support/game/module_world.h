#pragma once
// A game world for the module directory and loader: a ROM image with the asset
// directory and module files, a fresh engine heap, the main segment's routines
// at their guest addresses with the port's module hook at the relocation step's,
// and a section table in the game's shape (boot stub, main segment, then 133
// module sections at id + 2). Three modules have test code in their sections:
// an entry that fills the export table and registers it, a shutdown and two
// further exports, each logging its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "chunk_file_bytes.h"
#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "qev/hooks/game_routines.h"
#include "qev/hooks/module_relocation.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "loader_routines_section.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"
#include "module_toolchain.h"
#include "pallix/message_queue.h"
#include "qev/module_tags.h"
#include "synthetic_rom/module_file.h"
#include "synthetic_rom/test_modules.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace module_test {

namespace ms = game::main_segment;
using ms::four_cc;

// Overlay ids (indices in the game's module tag table) of the modules with test code.
constexpr uint32_t camm_id = 5;  // the assembled module
constexpr uint32_t cont_id = 80;
constexpr uint32_t gmgr_id = 97; // the 0x1240-byte block example
constexpr uint32_t camm_tag = four_cc("camm");
constexpr uint32_t cont_tag = four_cc("CONT");
constexpr uint32_t gmgr_tag = four_cc("GMGR");

// ---- Module code doubles ------------------------------------------------------------

/// Image offsets of a test module's functions.
struct CodeLayout {
    uint32_t entry;
    uint32_t shutdown;
    uint32_t first_export;
    uint32_t second_export;
};

enum class Event { entry, shutdown, first_export, second_export };

struct ModuleEvent {
    Event event;
    uint32_t module_id;
    uint32_t argument; // the entry's a0
    bool operator==(const ModuleEvent&) const = default;
};

inline std::vector<ModuleEvent>& module_events() {
    static std::vector<ModuleEvent> events;
    return events;
}

inline std::map<uint32_t, CodeLayout>& code_layouts() {
    static std::map<uint32_t, CodeLayout> layouts;
    return layouts;
}

/// Runs inside the entry, before the module registers itself (module id, block).
inline std::function<void(uint32_t, uint32_t)>& on_entry() {
    static std::function<void(uint32_t, uint32_t)> callback;
    return callback;
}

/// Where the module's section sits now: the hook moved it to the image.
inline uint32_t code_base(uint32_t module_id) {
    return game::kit::module_base(qev::module_section_index(module_id));
}

template <uint32_t Id>
void test_entry(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t block = game::kit::Arguments(rdram, ctx).word(0);
    module_events().push_back({Event::entry, Id, block});
    if (on_entry()) {
        on_entry()(Id, block);
    }
    const CodeLayout& layout = code_layouts().at(Id);
    const uint32_t image = code_base(Id);
    const std::array<uint32_t, 3> exports = {image + layout.shutdown, image + layout.first_export,
                                             image + layout.second_export};
    game::kit::write_export_table(rdram, block, exports);
    game::kit::GuestCall(rdram, ctx).word(block).call(qzModuleRegister);
}

template <uint32_t Id, Event Kind>
void test_function(uint8_t*, trelic_context*) {
    module_events().push_back({Kind, Id, 0});
}

template <uint32_t Id>
std::vector<trelic::overlays::SectionFunction> section_functions() {
    const CodeLayout& layout = code_layouts().at(Id);
    std::vector<trelic::overlays::SectionFunction> functions = {
        {test_entry<Id>, layout.entry, 4},
        {test_function<Id, Event::shutdown>, layout.shutdown, 4},
        {test_function<Id, Event::first_export>, layout.first_export, 4},
        {test_function<Id, Event::second_export>, layout.second_export, 4},
    };
    std::sort(functions.begin(), functions.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    return functions;
}

// ---- Module files -------------------------------------------------------------------

using ChunkContents = test::ChunkBytes;
using test::be32_bytes;

inline std::vector<uint8_t> chunk_file(uint32_t form_type, const std::vector<ChunkContents>& chunks) {
    return test::chunk_file_bytes(form_type, chunks);
}

/// A module header ('COMM' data) with relocs 0.
struct HeaderContents {
    uint32_t export_size;
    uint32_t entry_offset;
    std::array<uint32_t, 3> section_sizes;
    uint32_t bss_size;
    uint32_t reloc_count;
    uint32_t name_tag;

    ChunkContents chunk() const {
        return {four_cc("COMM"), be32_bytes({export_size, entry_offset, section_sizes[0], section_sizes[1],
                                             section_sizes[2], bss_size, reloc_count, name_tag, 0})};
    }
};

/// Image bytes with a recognisable pattern.
inline std::vector<uint8_t> patterned_code(uint32_t size, uint8_t seed) {
    std::vector<uint8_t> code(size);
    for (uint32_t i = 0; i < size; ++i) {
        code[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    }
    return code;
}

// CONT: a small hand-made module; GMGR: exportSize 0x40, 0x1000 bytes of 'CODE' and 0x200 of bss.
constexpr HeaderContents cont_header = {0x10, 0x08, {0x20, 0x10, 0x10}, 0x30, 0, cont_tag};
constexpr CodeLayout cont_layout = {0x08, 0x00, 0x10, 0x2C};
constexpr HeaderContents gmgr_header = {0x40, 0x10, {0x800, 0x500, 0x300}, 0x200, 0, gmgr_tag};
constexpr CodeLayout gmgr_layout = {0x10, 0x20, 0x900, 0xE00};

inline std::vector<uint8_t> cont_file() {
    return chunk_file(four_cc("QZMO"), {cont_header.chunk(), {four_cc("CODE"), patterned_code(0x40, 0x11)}});
}

inline std::vector<uint8_t> gmgr_file() {
    return chunk_file(four_cc("QZMO"), {gmgr_header.chunk(), {four_cc("CODE"), patterned_code(0x1000, 0x5A)}});
}

constexpr uint32_t camm_export_size = 0x20;

/// The assembled module of tests/fixtures/mips/module_relocations.s as the module "camm".
inline synthetic_rom::ModuleFile camm_module(MipsAbi abi = MipsAbi::o32) {
    synthetic_rom::ModuleFileOptions options;
    options.name_tag = camm_tag;
    options.export_size = camm_export_size;
    options.entry_symbol = "module_entry";
    return synthetic_rom::build_module_file(cached_fixture_object("module_relocations.s", abi).bytes, options);
}

inline CodeLayout camm_layout(const synthetic_rom::ModuleFile& module) {
    const auto& symbols = module.symbol_offsets;
    return {symbols.at("module_entry"), symbols.at("module_shutdown"), symbols.at("local_helper"),
            symbols.at("far_function")};
}

/// The synthetic image's file of the module with `tag`; throws when `files` lack it.
inline const synthetic_rom::TestModule& image_file(const std::vector<synthetic_rom::TestModule>& files,
                                                   uint32_t tag) {
    const auto found = std::find_if(files.begin(), files.end(), [tag](const auto& f) { return f.tag == tag; });
    if (found == files.end()) {
        throw std::runtime_error("the synthetic image lacks the module");
    }
    return *found;
}

// ---- The fixture --------------------------------------------------------------------

using test::main_segment_link;
using test::main_segment_rom;
using test::main_segment_size;
constexpr uint32_t section_count = qev::module_count + 2;

/// A 'QZMO' id's file, or none for an id without one.
using ModuleSlot = std::optional<std::vector<uint8_t>>;

/// An asset type of the world's directory and the file of each of its ids.
struct AssetFiles {
    uint32_t tag;
    std::vector<ModuleSlot> files;
};

class ModuleWorld : public ::testing::Test {
protected:
    void SetUp() override {
        module_events().clear();
        on_entry() = nullptr;
        camm_ = camm_module();
        code_layouts()[camm_id] = camm_layout(camm_);
        code_layouts()[cont_id] = cont_layout;
        code_layouts()[gmgr_id] = gmgr_layout;
        test::start_engine_heap(rdram());
        register_sections();
    }

    void TearDown() override { on_entry() = nullptr; }

    virtual void register_sections() {
        // The port's hook runs the game's relocation step, handed over as the program's binding does.
        qev::hand_over_game_routine(qev::GameRoutine::module_relocs, qzDoModuleRelocs);
        main_functions_ = test::loader_section_functions(qev::do_module_relocs_hook);

        module_functions_[camm_id] = section_functions<camm_id>();
        module_functions_[cont_id] = section_functions<cont_id>();
        module_functions_[gmgr_id] = section_functions<gmgr_id>();

        sections_[0] = {0x1000, ms::qzEntryPoint_address, 0x50, nullptr, 0, nullptr, 0, 0};
        sections_[1] = {main_segment_rom, main_segment_link, main_segment_size, main_functions_.data(),
                        main_functions_.size(), nullptr, 0, 1};
        for (uint32_t id = 0; id < qev::module_count; ++id) {
            const uint32_t position = qev::module_section_index(id);
            const auto& functions = module_functions_[id];
            sections_[position] = {0x100000u + id * 0x10000u, 0x80400000u + id * 0x1000u, 0x10000,
                                   functions.empty() ? nullptr : functions.data(), functions.size(), nullptr, 0,
                                   position};
            positions_[id] = position;
        }
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays({sections_.data(), section_count, section_count},
                                            {positions_.data(), qev::module_count});
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(main_segment_rom, main_segment_link, main_segment_size);
    }

    /// A ROM with a directory of a 'QZTX' type without files and the 'QZMO' type
    /// holding `modules` (8-aligned behind each other in the asset area), then the types
    /// of `assets` with their files (an entry for 'QZTX' takes the place of the empty
    /// one); then the asset and module directories are built from it as the engine does.
    void install_world(const std::vector<ModuleSlot>& modules, const std::vector<AssetFiles>& assets = {}) {
        std::vector<uint8_t> files;
        const auto place = [&files](const std::vector<ModuleSlot>& slots) {
            std::vector<uint32_t> values;
            for (const ModuleSlot& file : slots) {
                if (!file) {
                    values.push_back(ms::no_asset_value);
                    continue;
                }
                values.push_back(static_cast<uint32_t>(files.size()));
                files.insert(files.end(), file->begin(), file->end());
                files.resize((files.size() + 7) / 8 * 8, 0);
            }
            return values;
        };
        std::vector<ChunkContents> types;
        const bool own_textures = std::any_of(assets.begin(), assets.end(),
                                              [](const AssetFiles& a) { return a.tag == ms::texture_asset_tag; });
        if (!own_textures) {
            types.push_back({ms::texture_asset_tag, be32_bytes({ms::no_asset_value, ms::no_asset_value})});
        }
        types.push_back({ms::module_asset_tag, be32_bytes(place(modules))});
        for (const AssetFiles& type : assets) {
            types.push_back({type.tag, be32_bytes(place(type.files))});
        }
        const std::vector<uint8_t> directory = chunk_file(four_cc("DIRF"), types);
        trelic::set_rom_contents(test::directory_rom(directory, files));
        test::start_directories(rdram());
    }

    /// Puts a file at the ROM's end (16-aligned) and gives its ROM location, for a
    /// loader called directly with it.
    uint32_t place_in_rom(const std::vector<uint8_t>& file) {
        const std::span<const uint8_t> current = trelic::get_rom();
        std::vector<uint8_t> rom(current.begin(), current.end());
        rom.resize((rom.size() + 15) / 16 * 16, 0);
        const auto location = static_cast<uint32_t>(rom.size());
        rom.insert(rom.end(), file.begin(), file.end());
        rom.resize(rom.size() + 0x100, 0);
        trelic::set_rom_contents(std::move(rom));
        return location;
    }

    /// Ids: 0 CONT, 1 none, 2 camm, 3 GMGR, 4 none.
    void install_standard_world() { install_world({cont_file(), std::nullopt, camm_.bytes, gmgr_file(), std::nullopt}); }

    uint8_t* rdram() { return ram.rdram(); }
    uint32_t call(trelic_func_t* function, std::initializer_list<uint32_t> args) {
        return test::v0(test::call(rdram(), function, args));
    }
    uint32_t acquire(uint32_t tag) { return call(qzModuleAcquire, {tag}); }
    void release(uint32_t tag) { call(qzModuleRelease, {tag}); }
    uint32_t get(uint32_t tag) { return call(qzModuleGet, {tag}); }
    int32_t find_id(uint32_t tag) { return static_cast<int32_t>(call(qzModuleFindId, {tag})); }
    uint32_t ref_count(uint32_t id) { return call(qzAssetGetRefCount, {ms::module_asset_tag, id}); }
    uint32_t free_total() { return call(qzMemFreeTotal, {}); }
    uint32_t word(uint32_t address) { return ram.read_u32(address); }

    /// A call builder on the world's context, for a call that places its own arguments.
    game::kit::GuestCall caller() { return game::kit::GuestCall(rdram(), &ctx_); }
    /// Calls slot `slot` of the module at `handle` with o32 argument words, as a translated caller would.
    game::kit::CallResult call_slot(uint32_t handle, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        return call.call_export(handle, slot);
    }
    /// Heap memory for a test's own guest records.
    uint32_t alloc(uint32_t bytes) { return call(qzMemAlloc, {bytes}); }

    std::vector<ModuleEvent> events_of(Event kind) {
        std::vector<ModuleEvent> found;
        for (const ModuleEvent& event : module_events()) {
            if (event.event == kind) {
                found.push_back(event);
            }
        }
        return found;
    }

    bool every_file_slot_free() {
        for (uint32_t slot = 0; slot < ms::file_slot::count; ++slot) {
            if (word(ms::file_slot::table + ms::file_slot::record_size * slot + ms::file_slot::location) != 0) {
                return false;
            }
        }
        return true;
    }

    test::EmulatedRam ram;
    synthetic_rom::ModuleFile camm_;
    trelic_context ctx_ = test::make_context();

private:
    std::vector<trelic::overlays::SectionFunction> main_functions_;
    std::array<std::vector<trelic::overlays::SectionFunction>, qev::module_count> module_functions_;
    std::array<trelic::overlays::CodeSection, section_count> sections_{};
    std::array<uint32_t, qev::module_count> positions_{};
};

} // namespace module_test
