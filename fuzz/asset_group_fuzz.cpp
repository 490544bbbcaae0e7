// Asset group files through the 'QZDS' loader. Each 'COMM' chunk of the input is first
// checked as the loader checks it, in guest memory where only the chunk is
// addressable: an accepted list lies whole inside its chunk and ends with a tag of 0,
// and the check reads nothing outside it. Then the input is loaded and freed through
// the module's slots, as the asset directory calls them, in an engine built from the
// game's sections and the synthetic image (only the group and raw-data modules keep
// their files, so any type a list names is either one of those or loads nothing):
// a file is refused exactly when one of its lists runs past its chunk, and a load and
// its free, or a refused load alone, leave the heap, every reference count of the
// directory and every file slot as they were.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "emulated_ram.h"
#include "fuzz_support.h"
#include "game/binding/port_replacements.h"
#include "game/engine/ui/asset_groups.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "game/sections/program_modules.h"
#include "pallix/message_queue.h"
#include "synthetic_rom/asset_directory_writer.h"
#include "synthetic_rom/asset_group_file.h"
#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/rom_layout.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace {

namespace qzds = game::engine::asset_groups;
namespace ms = game::main_segment;
using game::kit::four_cc;

// ---- The list check, alone ----------------------------------------------------------

constexpr uint32_t guarded_end = 0x80400000u;
/// The most of an input that is read.
constexpr size_t max_input = 0x10000u;

/// Reads every byte of an accepted list and checks its shape: groups whole, a tag of 0 last.
void check_accepted_list(uint8_t* rdram, uint32_t data, uint32_t size, uint32_t bytes) {
    FUZZ_CHECK(bytes <= size);
    uint32_t at = 0;
    for (;;) {
        FUZZ_CHECK(at + qzds::list::tag_bytes <= bytes);
        const uint32_t tag = game::kit::guest_be32(rdram, data + at);
        at += qzds::list::tag_bytes;
        if (tag == qzds::list::end_tag) {
            break;
        }
        FUZZ_CHECK(at + qzds::list::count_bytes <= bytes);
        const uint32_t count = game::kit::guest_be16(rdram, data + at);
        at += qzds::list::count_bytes + count * qzds::list::id_bytes;
    }
    FUZZ_CHECK(at == bytes);
}

/// Checks the input's lists; answers whether the loader must accept the file, or nothing
/// when the file has packed chunks (whose lists only the loader sees unpacked).
std::optional<bool> check_lists(std::span<const uint8_t> input) {
    fuzz::GuardedGuestMemory memory;
    uint8_t* rdram = memory.rdram();
    const uint32_t location = memory.place(guarded_end, input);
    ms::ChunkFile file = ms::open_chunk_file(rdram, location, static_cast<uint32_t>(input.size()));
    bool every_list_fits = true;
    bool packed = false;
    for (ms::Chunk c = ms::next_chunk(rdram, file); c.tag != 0; c = ms::next_chunk(rdram, file)) {
        packed = packed || c.tag == four_cc("GZIP");
        if (c.tag != qzds::comm_tag) {
            continue;
        }
        if (const auto bytes = qzds::group_list_bytes(rdram, c.data, c.size)) {
            check_accepted_list(rdram, c.data, c.size, *bytes);
        } else {
            every_list_fits = false;
        }
    }
    // The whole input as one list, too (at an odd address when its length is odd).
    if (const auto bytes = qzds::group_list_bytes(rdram, location, static_cast<uint32_t>(input.size()))) {
        check_accepted_list(rdram, location, static_cast<uint32_t>(input.size()), *bytes);
    }
    if (packed) {
        return std::nullopt;
    }
    return every_list_fits;
}

// ---- The loader in an engine ----------------------------------------------------------

/// The modules that keep their files: every other module tag a list names is absent.
constexpr uint32_t kept_modules[] = {four_cc("QZDS"), four_cc("QZRW")};

class Stage {
public:
    Stage() {
        sections_ = std::make_unique<game::sections::GameSections>(game::sections::program_modules(),
                                                                   game::binding::bind_port_replacements());
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays(sections_->sections(), sections_->overlays());
        trelic::overlays::init_overlays();
        trelic::overlays::load_overlays(game::sections::main_segment_rom, game::sections::main_segment_address,
                                        game::sections::main_segment_rom_end - game::sections::main_segment_rom);
        synthetic_rom::SyntheticImage image = synthetic_rom::build_synthetic_image();
        uint8_t* rdram = ram_.rdram();
        test::call(rdram, qzMemStartup, {});
        // The input's file, and a group the input may name, live in heap blocks the stage
        // keeps: files in RAM, as the file service reads them too.
        input_ = call(qzMemAlloc, {static_cast<uint32_t>(max_input) + 16});
        const std::vector<uint8_t> inner =
            synthetic_rom::asset_group_list_file({{four_cc("QZRW"), {0, 1}}, {four_cc("QZMO"), {0}}});
        const uint32_t inner_file = call(qzMemAlloc, {static_cast<uint32_t>(inner.size())});
        FUZZ_CHECK(input_ != 0 && inner_file != 0);
        for (size_t k = 0; k < inner.size(); ++k) {
            game::kit::guest_put_u8(rdram, inner_file + static_cast<uint32_t>(k), inner[k]);
        }

        for (synthetic_rom::DirectoryType& type : image.directory) {
            if (type.tag == synthetic_rom::module_asset_type) {
                for (size_t id = 0; id < type.values.size(); ++id) {
                    const uint32_t tag = module_tag(image, static_cast<uint32_t>(id));
                    if (std::find(std::begin(kept_modules), std::end(kept_modules), tag) == std::end(kept_modules)) {
                        type.values[id] = ms::no_asset_value;
                    }
                }
            }
        }
        // Directory values count from the asset area: the group's id 0 lands in guest RAM.
        image.directory.push_back(
            {qzds::group_type, {inner_file - synthetic_rom::layout::asset_area_rom, ms::no_asset_value}, false});
        const std::vector<uint8_t> directory =
            synthetic_rom::write_asset_directory(image.directory, synthetic_rom::layout::asset_directory_size);
        std::copy(directory.begin(), directory.end(), image.bytes.begin() + synthetic_rom::layout::asset_directory_rom);
        for (const synthetic_rom::DirectoryType& type : image.directory) {
            types_.push_back({type.tag, static_cast<uint32_t>(type.values.size())});
        }
        trelic::set_rom_contents(std::move(image.bytes));

        pallix::create_message_queue(rdram, ms::boot::dma_queue, ms::boot::dma_messages, 1);
        test::call(rdram, qzAssetDirInit, {});
        test::call(rdram, qzModuleDirInit, {});
        // Held for the whole run, as the directory holds it around each call.
        module_ = call(qzModuleAcquire, {qzds::group_type});
        FUZZ_CHECK(module_ != 0);
    }

    /// `accepted`: whether the load must take the file, when that is known.
    void run(std::span<const uint8_t> input, std::optional<bool> accepted) {
        uint8_t* rdram = ram_.rdram();
        const size_t size = input.size();
        for (size_t k = 0; k < size; ++k) {
            game::kit::guest_put_u8(rdram, input_ + static_cast<uint32_t>(k), input[k]);
        }
        // The file service reads a file as far as its FORM size says: the input's claim is held to the input.
        if (size >= 8 && game::kit::guest_be32(rdram, input_ + 4) > size - 8) {
            store_be32(input_ + 4, static_cast<uint32_t>(size - 8));
        }
        // The bytes after the input read as zeros, as a fresh file's surroundings would.
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_u8(rdram, input_ + static_cast<uint32_t>(size) + k, 0);
        }

        const uint32_t heap = call(qzMemFreeTotal, {});
        const std::vector<uint32_t> counts = all_references();
        const uint32_t data = slot(qzds::slot::load, input_);
        FUZZ_CHECK(every_file_slot_free());
        FUZZ_CHECK(!accepted || *accepted == (data != 0));
        if (data == 0) {
            FUZZ_CHECK(all_references() == counts);
            FUZZ_CHECK(call(qzMemFreeTotal, {}) == heap);
            return;
        }
        FUZZ_CHECK(data == input_);
        slot(qzds::slot::unload, data);
        FUZZ_CHECK(every_file_slot_free());
        FUZZ_CHECK(all_references() == counts);
        FUZZ_CHECK(call(qzMemFreeTotal, {}) == heap);
    }

private:
    struct TypeSpan {
        uint32_t tag;
        uint32_t ids;
    };

    uint32_t call(trelic_func_t* routine, std::initializer_list<uint32_t> args) {
        return test::v0(test::call(ram_.rdram(), routine, args));
    }
    uint32_t slot(uint32_t number, uint32_t argument) {
        return test::v0(
            test::call(ram_.rdram(), LOOKUP_FUNC(game::kit::export_slot(ram_.rdram(), module_, number)), {argument}));
    }
    void store_be32(uint32_t address, uint32_t value) {
        for (uint32_t k = 0; k < 4; ++k) {
            game::kit::guest_put_u8(ram_.rdram(), address + k, static_cast<uint8_t>(value >> (24 - 8 * k)));
        }
    }

    std::vector<uint32_t> all_references() {
        std::vector<uint32_t> counts;
        for (const TypeSpan& type : types_) {
            for (uint32_t id = 0; id < type.ids; ++id) {
                counts.push_back(call(qzAssetGetRefCount, {type.tag, id}));
            }
        }
        return counts;
    }

    bool every_file_slot_free() {
        for (uint32_t k = 0; k < ms::file_slot::count; ++k) {
            const uint32_t record = ms::file_slot::table + ms::file_slot::record_size * k;
            if (game::kit::guest_word(ram_.rdram(), record + ms::file_slot::location) != 0) {
                return false;
            }
        }
        return true;
    }

    static uint32_t module_tag(const synthetic_rom::SyntheticImage& image, uint32_t id) {
        for (const synthetic_rom::PlacedAsset& asset : image.assets) {
            if (asset.type == synthetic_rom::module_asset_type && asset.id == id) {
                // The module header's name tag: FORM header, 'COMM' chunk header, seven words in.
                return synthetic_rom::load_be32(image.bytes, asset.location + 12 + 8 + 28);
            }
        }
        return 0;
    }

    test::EmulatedRam ram_;
    std::unique_ptr<game::sections::GameSections> sections_;
    std::vector<TypeSpan> types_;
    uint32_t input_ = 0;
    uint32_t module_ = 0;
};

Stage& stage() {
    static Stage* const world = new Stage();
    return *world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, std::min(size, max_input));
    const std::optional<bool> accepted = check_lists(input);
    stage().run(input, accepted);
    return 0;
}
