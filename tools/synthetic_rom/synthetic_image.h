#pragma once
// The synthetic game image: the real layout with small contents, for booting the
// port end to end without the game's ROM.
//
//   0x000000  header (rom_header.h)
//   0x001000  boot stub, then the main segment from 0x1050: zero code, with the
//             initialised data of initialised_data.h at guest address - 0x80000400 + 0x1000
//   0x0237D0  asset directory file, 0x2800 bytes: 'QZMO' (packed), 'QZFT', 'QZEN', then
//             the terrain's 'QZTR', 'QZCT' and 'QZRW', then the music's 'QZMB' and 'QZMS',
//             then the emitters' 'QZSX', then the cars' 'QZMD', the 'QZTX' textures and the 'QZBT' pictures
//   0x025FD0  asset files, 16-aligned, in directory order:
//             'QZMO' the modules of build_test_modules in its order, 'game' first
//             at id 0, the others from id 2 (ids 1, 6 and 19 absent);
//             'QZFT' id 1, the pages' text font (image_fonts.h holds them all);
//             'QZEN' id 0, an environment with table fog;
//             'QZTR' ids 0 to 2, 'QZCT' ids 0 to 2, 'QZRW' id 0: the terrains
//             of terrain_files.h;
//             'QZMB' id 0, the instrument bank, and 'QZMS' id 0, the song table, of
//             music_asset_builder.h;
//             'QZSX' id 0, the sound bank: the same instrument bank;
//             'QZMD' ids 108 and 300 to 303, the car models of car_model_files.h;
//             'QZTX' the textures of front_end_assets.h and hud_assets.h;
//             'QZBT' the intro's and the track page's pictures of front_end_pictures.h
//   0xFFB000  boot block, 16 words
//   image size 16 MiB
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "synthetic_rom/asset_directory_writer.h"
#include "synthetic_rom/environment_asset_builder.h"
#include "synthetic_rom/test_modules.h"

namespace synthetic_rom {

constexpr uint32_t module_asset_type = four_cc("QZMO");
constexpr uint32_t font_asset_type = four_cc("QZFT");
constexpr uint32_t font_asset_id = 1;
/// Font ids 0 up to the pak manager's page font (12); those of image_fonts::ids() have a file.
constexpr uint32_t font_id_count = 13;
constexpr uint32_t environment_asset_type = four_cc("QZEN");
constexpr uint32_t environment_asset_id = 0;
/// The image's environment: a clear, table fog and odd colours and values, no backdrop models.
Environment image_environment();
/// The environment of the scenes a player sees through the program (the course, the
/// intro's demos, the first arena): a sky and no fog.
constexpr uint32_t course_environment_id = 10;
Environment course_environment();
/// The cameras' own environments, each loaded by its camera and given a copy of its scene's.
constexpr uint32_t first_camera_environment_id = 4;
constexpr uint32_t camera_environment_count = 4;

/// Module ids the directory lists without a file: loaders meet absent ids too.
constexpr uint32_t module_ids_without_a_file[] = {1, 6, 19};
/// The module ids the directory lists, those without a file included: the image's
/// modules take the others from 0, in the order of build_test_modules.
uint32_t module_id_count();

/// The emitters' sound bank.
constexpr uint32_t sound_bank_asset_type = four_cc("QZSX");
constexpr uint32_t sound_bank_id = 0;

struct PlacedAsset {
    uint32_t type;
    uint32_t id;
    uint32_t location; // ROM offset of the file
    uint32_t size;
};

struct SyntheticImage {
    std::vector<uint8_t> bytes;
    std::vector<DirectoryType> directory; // the types as the directory file lists them
    std::vector<PlacedAsset> assets;      // in ROM order
    std::vector<TestModule> modules;      // in the order of build_test_modules
};

/// Builds the whole image; throws when a piece does not fit its place.
SyntheticImage build_synthetic_image();

/// The asset with this type and id, if the image has a file for it.
std::optional<PlacedAsset> find_asset(const SyntheticImage& image, uint32_t type, uint32_t id);

/// XXH3-64 (seed 0) of the image, the value a game entry registers as its ROM hash.
uint64_t image_hash(std::span<const uint8_t> bytes);

} // namespace synthetic_rom
