#pragma once
// A game world for the asset directory: a ROM image with the directory chunk file
// and module files, a fresh engine heap, the main segment's routines at their
// guest addresses, and two small loader modules ('QZTX' and 'QZTP') whose code is
// test doubles. The doubles log what the directory asks of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chunk_file_bytes.h"
#include "emulated_ram.h"
#include "engine_stage_boot.h"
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
#include "pallix/message_queue.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace asset_test {

namespace ms = game::main_segment;
using ms::four_cc;

// ---- ROM image pieces ----------------------------------------------------------

using ChunkContents = test::ChunkBytes;
using test::be32_bytes;

/// The cartridge is read by DMA in even lengths only, so every chunk in these files has an even size.
inline std::vector<uint8_t> chunk_file(uint32_t form_type, const std::vector<ChunkContents>& chunks) {
    for (const ChunkContents& chunk : chunks) {
        EXPECT_EQ(chunk.data.size() % 2, 0u) << "odd chunk sizes cannot be read from ROM";
    }
    return test::chunk_file_bytes(form_type, chunks);
}

/// A 'GZIP' chunk holding `real_tag` with `content` LZ-packed (one pad byte keeps it even).
inline ChunkContents gzip_chunk(uint32_t real_tag, const std::vector<uint8_t>& content) {
    std::vector<uint8_t> data =
        test::gzip_chunk_data(real_tag, static_cast<uint32_t>(content.size()), test::lz_encode(content));
    if (data.size() % 2 != 0) {
        data.push_back(0);
    }
    return {four_cc("GZIP"), data};
}

inline ChunkContents directory_chunk(uint32_t tag, const std::vector<uint32_t>& values) {
    return {tag, be32_bytes(values)};
}

// ---- Loader-module doubles ------------------------------------------------------

enum class Call { entry, shutdown, load, unload };

struct ModuleCall {
    Call call;
    uint32_t module_tag;
    uint32_t argument;
    bool operator==(const ModuleCall&) const = default;
};

inline std::vector<ModuleCall>& module_calls() {
    static std::vector<ModuleCall> calls;
    return calls;
}

/// What each module entry saw: the entry being loaded, and that entry's data once
/// the module had registered its export table.
struct EntrySighting {
    uint32_t loading_entry;
    uint32_t data_after_register;
};

inline std::vector<EntrySighting>& entry_sightings() {
    static std::vector<EntrySighting> sightings;
    return sightings;
}

/// The link table the 'QZTP' double builds: {from, to} pairs.
inline std::vector<std::pair<uint16_t, uint16_t>>& texture_links_to_build() {
    static std::vector<std::pair<uint16_t, uint16_t>> links;
    return links;
}

constexpr uint32_t texture_module_tag = four_cc("QZTX");
constexpr uint32_t links_module_tag = four_cc("QZTP");

// The doubles' code lives in a section of its own at these guest addresses.
constexpr uint32_t doubles_rom = 0x01000000u;
constexpr uint32_t doubles_link = 0x80F00000u;
constexpr uint32_t doubles_size = 0x200;
constexpr uint32_t shutdown_offset = 0x00, load_offset = 0x10, unload_offset = 0x20;
constexpr uint32_t module_export_bytes = 0x10;

constexpr uint32_t module_code_offset(uint32_t tag) {
    return tag == texture_module_tag ? 0x000u : 0x100u;
}

template <uint32_t Tag>
void module_shutdown(uint8_t*, trelic_context*) {
    module_calls().push_back({Call::shutdown, Tag, 0});
}

/// A texture is 8 bytes of heap holding its file's location; a link table is built
/// from texture_links_to_build().
template <uint32_t Tag>
void module_load(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    module_calls().push_back({Call::load, Tag, location});
    uint32_t data;
    if constexpr (Tag == texture_module_tag) {
        data = ms::allocate_from_heap(rdram, ctx, 8);
        game::kit::GuestRecord(rdram, data).set_u32(0, location);
    } else {
        const auto& links = texture_links_to_build();
        const uint32_t n = static_cast<uint32_t>(links.size());
        data = ms::allocate_from_heap(rdram, ctx, 12 + 4 * n);
        const game::kit::GuestRecord table(rdram, data);
        table.set_u16(0, static_cast<uint16_t>(n));
        table.set_u32(4, data + 12);
        table.set_u32(8, data + 12 + 2 * n);
        for (uint32_t k = 0; k < n; ++k) {
            table.set_u16(12 + 2 * k, links[k].first);
            table.set_u16(12 + 2 * n + 2 * k, links[k].second);
        }
    }
    game::kit::return_unsigned(ctx, data);
}

template <uint32_t Tag>
void module_unload(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t data = game::kit::Arguments(rdram, ctx).word(0);
    module_calls().push_back({Call::unload, Tag, data});
    ms::free_to_heap(rdram, ctx, data);
}

/// The module's entry, as every module's: fill the export table, register it.
template <uint32_t Tag>
void module_entry(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t block = game::kit::Arguments(rdram, ctx).word(0);
    module_calls().push_back({Call::entry, Tag, block});
    const uint32_t code = doubles_link + module_code_offset(Tag);
    const std::array<uint32_t, 3> exports = {code + shutdown_offset, code + load_offset, code + unload_offset};
    game::kit::write_export_table(rdram, block, exports);
    game::kit::GuestCall(rdram, ctx).word(block).call(qzModuleRegister);
    const uint32_t loading = game::kit::GuestRecord(rdram, ms::asset_globals::loading_entry).u32(0);
    entry_sightings().push_back({loading, loading == 0 ? 0 : game::kit::GuestRecord(rdram, loading).u32(4)});
}

/// Stands at the relocation step's address as the port's hook does: makes the
/// module's code callable at its image, here by placing its entry there.
inline void place_module_code(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t image = args.word(0);
    const game::kit::GuestRecord header(rdram, args.word(1));
    const uint32_t entry = image + header.u32(ms::module_header::entry_offset);
    const uint32_t tag = header.u32(ms::module_header::name_tag);
    trelic::overlays::add_loaded_function(entry, tag == texture_module_tag ? module_entry<texture_module_tag>
                                                                           : module_entry<links_module_tag>);
}

/// A module file whose image is `code_bytes` of filler; the entry is at the image start.
inline std::vector<uint8_t> module_file(uint32_t tag) {
    const std::vector<uint32_t> header = {module_export_bytes, 0, 0x20, 0, 0, 0x10, 0, tag, 0};
    return chunk_file(four_cc("MODU"), {{four_cc("COMM"), be32_bytes(header)},
                                        {four_cc("CODE"), std::vector<uint8_t>(0x20, 0x5A)}});
}

// ---- The standard directory ----------------------------------------------------

constexpr uint32_t qzmo = 0, qztx = 1, qztp = 2, empty_type = 3, plain_type = 4, sound_type = 5;
constexpr uint32_t standard_type_count = 6;
constexpr uint32_t empty_tag = four_cc("EMPT");
constexpr uint32_t sound_tag = four_cc("SND ");

/// Directory values per type, in file order; the 'QZTX' chunk is packed.
inline const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& standard_values() {
    static const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> values = {
        {ms::module_asset_tag, {0x000, 0x100, 0xFFFFFFFFu}},
        {ms::texture_asset_tag, {0x1000, 0x1040, 0x1080, 0x10C0, 0x1100, 0xFFFFFFFFu, 0x1180, 0x11C0, 0x0}},
        {ms::texture_links_asset_tag, {0x2000}},
        {empty_tag, {}},
        {ms::plain_value_asset_tag, {0x2800, 0x2900}},
        {sound_tag, {0x3000}},
    };
    return values;
}

inline std::vector<ChunkContents> standard_directory_chunks() {
    std::vector<ChunkContents> chunks;
    for (const auto& [tag, values] : standard_values()) {
        const bool packed = tag == ms::texture_asset_tag;
        chunks.push_back(packed ? gzip_chunk(tag, be32_bytes(values)) : directory_chunk(tag, values));
    }
    return chunks;
}

/// ROM location of a standard asset, as the directory turns its value into one.
inline uint32_t standard_location(uint32_t type_index, uint32_t id) {
    const uint32_t value = standard_values()[type_index].second[id];
    return value == ms::no_asset_value ? 0 : value + ms::asset_files_rom;
}

// ---- The fixture ----------------------------------------------------------------

using test::main_segment_link;
using test::main_segment_rom;
using test::main_segment_size;

constexpr uint32_t out_words = 0x80780000u; // scratch for routines' out-arguments, above the test's heap use

class AssetWorld : public ::testing::Test {
protected:
    void SetUp() override {
        module_calls().clear();
        entry_sightings().clear();
        texture_links_to_build().clear();
        test::start_engine_heap(rdram());
        register_sections();
    }

    void TearDown() override {
        // No guest address of this world stays callable for the tests that follow.
        trelic::overlays::register_overlays({nullptr, 0, 0}, {nullptr, 0});
        trelic::overlays::init_overlays();
    }

    void register_sections() {
        main_functions_ = test::loader_section_functions(place_module_code);

        doubles_ = {{
            {module_shutdown<texture_module_tag>, module_code_offset(texture_module_tag) + shutdown_offset, 4},
            {module_load<texture_module_tag>, module_code_offset(texture_module_tag) + load_offset, 4},
            {module_unload<texture_module_tag>, module_code_offset(texture_module_tag) + unload_offset, 4},
            {module_shutdown<links_module_tag>, module_code_offset(links_module_tag) + shutdown_offset, 4},
            {module_load<links_module_tag>, module_code_offset(links_module_tag) + load_offset, 4},
            {module_unload<links_module_tag>, module_code_offset(links_module_tag) + unload_offset, 4},
        }};
        sections_ = {{
            {main_segment_rom, main_segment_link, main_segment_size, main_functions_.data(), main_functions_.size(),
             nullptr, 0, 0},
            {doubles_rom, doubles_link, doubles_size, doubles_.data(), doubles_.size(), nullptr, 0, 1},
        }};
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays({sections_.data(), sections_.size(), sections_.size()}, {nullptr, 0});
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(main_segment_rom, main_segment_link, main_segment_size);
        trelic::overlays::load_overlays(doubles_rom, doubles_link, doubles_size);
    }

    /// Installs a ROM image with `directory` at the directory's offset and each
    /// {offset from the asset area, file} behind it.
    void install_rom(const std::vector<uint8_t>& directory,
                     const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& files = {}) {
        std::vector<uint8_t> rom(ms::asset_directory_rom, 0);
        for (size_t i = 0x1000; i < rom.size(); ++i) {
            rom[i] = static_cast<uint8_t>(i * 13); // main segment stand-in
        }
        rom.insert(rom.end(), directory.begin(), directory.end());
        rom.resize(std::max<size_t>(rom.size(), ms::asset_files_rom), 0);
        for (const auto& [offset, file] : files) {
            const size_t at = ms::asset_files_rom + offset;
            rom.resize(std::max(rom.size(), at + file.size()), 0);
            std::copy(file.begin(), file.end(), rom.begin() + static_cast<long>(at));
        }
        rom.resize(rom.size() + 0x100, 0);
        trelic::set_rom_contents(std::move(rom));
    }

    /// The directory most tests use, in ROM with the two loader modules' files, and built.
    void install_standard_directory() {
        install_rom(chunk_file(four_cc("DIRF"), standard_directory_chunks()),
                    {{0x000, module_file(texture_module_tag)}, {0x100, module_file(links_module_tag)}});
        call(qzAssetDirInit, {});
    }

    /// The standard directory and the module directory over it.
    void install_standard_world() {
        install_standard_directory();
        call(qzModuleDirInit, {});
    }

    uint8_t* rdram() { return ram.rdram(); }
    uint32_t call(trelic_func_t* function, std::initializer_list<uint32_t> args) {
        return test::v0(test::call(rdram(), function, args));
    }
    int32_t call_signed(trelic_func_t* function, std::initializer_list<uint32_t> args) {
        return static_cast<int32_t>(call(function, args));
    }
    uint32_t word(uint32_t address) { return ram.read_u32(address); }
    uint32_t free_total() { return call(qzMemFreeTotal, {}); }

    uint32_t types() { return word(ms::asset_globals::types); }
    int16_t type_count() { return static_cast<int16_t>(ram.read_u16(ms::asset_globals::type_count)); }
    game::kit::GuestRecord type_record(uint32_t index) {
        return game::kit::GuestRecord(rdram(), types() + ms::asset_type::record_size * index);
    }
    game::kit::GuestRecord entry(uint32_t type_index, uint32_t id) {
        const uint32_t entries = type_record(type_index).u32(ms::asset_type::entries);
        return game::kit::GuestRecord(rdram(), entries + ms::asset_entry::record_size * id);
    }

    test::EmulatedRam ram;

private:
    // The runtime keeps pointers to these; they outlive every test.
    static inline std::vector<trelic::overlays::SectionFunction> main_functions_;
    static inline std::array<trelic::overlays::SectionFunction, 6> doubles_{};
    static inline std::array<trelic::overlays::CodeSection, 2> sections_{};
};

} // namespace asset_test
