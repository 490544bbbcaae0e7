#include "synthetic_rom/synthetic_image.h"

#include <algorithm>
#include <stdexcept>

#include <xxhash.h>

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/font_file.h"
#include "synthetic_rom/initialised_data.h"
#include "synthetic_rom/rom_header.h"
#include "synthetic_rom/rom_layout.h"

namespace synthetic_rom {

namespace {

struct PlannedFile {
    uint32_t type;
    uint32_t id;
    const std::vector<uint8_t>* bytes;
};

void put(std::vector<uint8_t>& image, uint32_t rom_offset, std::span<const uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + rom_offset);
}

void write_initialised_data(std::vector<uint8_t>& image) {
    for (const init_data::InitialisedBytes& item : init_data::initialised_data()) {
        if (item.guest_address < layout::main_segment_ram ||
            item.guest_address + item.bytes.size() > layout::main_segment_end_ram) {
            throw std::runtime_error("initialised data outside the main segment");
        }
        put(image, layout::rom_offset_of(item.guest_address), item.bytes);
    }
}

void write_boot_block(std::vector<uint8_t>& image) {
    for (uint32_t k = 0; k < layout::boot_block_words; ++k) {
        store_be32(image, layout::boot_block_rom + 4 * k, init_data::boot_block_word(k));
    }
}

uint32_t align_asset_offset(uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Ids run from 0 to the highest planned id of the type; those without a file stay absent.
std::vector<uint32_t> directory_values(const std::vector<PlacedAsset>& placed, uint32_t type, uint32_t id_count) {
    std::vector<uint32_t> values(id_count, absent_asset);
    for (const PlacedAsset& asset : placed) {
        if (asset.type == type) {
            values.at(asset.id) = asset.location - layout::asset_area_rom;
        }
    }
    return values;
}

} // namespace

SyntheticImage build_synthetic_image() {
    SyntheticImage image;
    image.bytes.assign(layout::image_size, 0);
    header::write_rom_header(image.bytes);
    write_initialised_data(image.bytes);
    write_boot_block(image.bytes);

    image.modules = build_test_modules();
    const std::vector<uint8_t> font = font::write_font_file();

    // Module ids 1, 6 and 19 and font ids 0 and 2 have no file; the render core's
    // drawing modules follow from id 7, the engine modules beside them from id 12, the
    // math and collision modules from id 20; the texture and 2D modules from id 25.
    const uint32_t module_ids[] = {0, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24,
                                   38, 39};
    if (image.modules.size() != std::size(module_ids)) {
        throw std::runtime_error("every test module needs a module id");
    }
    std::vector<PlannedFile> files;
    for (size_t k = 0; k < image.modules.size(); ++k) {
        files.push_back({module_asset_type, module_ids[k], &image.modules[k].module.bytes});
    }
    files.push_back({font_asset_type, font_asset_id, &font});

    uint32_t next = layout::asset_area_rom;
    for (const PlannedFile& file : files) {
        const auto size = static_cast<uint32_t>(file.bytes->size());
        if (size > layout::asset_area_end - next) {
            throw std::runtime_error("asset files overrun the asset area");
        }
        put(image.bytes, next, *file.bytes);
        image.assets.push_back({file.type, file.id, next, size});
        next = align_asset_offset(next + size, layout::asset_file_alignment);
    }

    image.directory = {{module_asset_type, directory_values(image.assets, module_asset_type, module_id_count), true},
                       {font_asset_type, directory_values(image.assets, font_asset_type, 3), false}};
    put(image.bytes, layout::asset_directory_rom,
        write_asset_directory(image.directory, layout::asset_directory_size));
    return image;
}

std::optional<PlacedAsset> find_asset(const SyntheticImage& image, uint32_t type, uint32_t id) {
    for (const PlacedAsset& asset : image.assets) {
        if (asset.type == type && asset.id == id) {
            return asset;
        }
    }
    return std::nullopt;
}

uint64_t image_hash(std::span<const uint8_t> bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

} // namespace synthetic_rom
