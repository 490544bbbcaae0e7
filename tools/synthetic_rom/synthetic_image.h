#pragma once
// The synthetic game image: the real layout with small contents, for booting the
// port end to end without the game's ROM.
//
//   0x000000  header (rom_header.h)
//   0x001000  boot stub, then the main segment from 0x1050: zero code, with the
//             initialised data of initialised_data.h at guest address - 0x80000400 + 0x1000
//   0x0237D0  asset directory file, 0x2800 bytes: 'QZMO' (packed), 'QZFT', 'QZEN', then
//             the terrain's 'QZTR', 'QZCT' and 'QZRW', then the music's 'QZMB' and 'QZMS',
//             then the emitters' 'QZSX'
//   0x025FD0  asset files, 16-aligned, in directory order:
//             'QZMO' ids 0 game, 2 CONT, 3 FONT, 4 GMGR, 5 QZFT, 7 CHAN, 8 SORT,
//             9 GEOM, 10 DGEO, 11 ULED, 12 CBCK, 13 STAT, 14 TEXT, 15 LGHT,
//             16 IMTX, 17 FMTX, 18 MATH, 20 FVEC, 21 QUAT, 22 grph, 23 ISCT,
//             24 QERY, 25 QZTX, 26 QZTP, 27 TSEQ, 28 QZTS, 29 MODL, 30 QZMD,
//             31 QZAN, 32 TERR, 33 QZTR, 34 QZCT, 35 QZRW, 36 UENV, 37 QZEN,
//             38 SPRT, 39 QZBT, 40 TANM, 41 DOBJ, 42 JANM, 43 isct, 44 VATR, 45 COLR, 46 AEAR, 47 udyn, 48 AMGR,
//             49 MIDI, 50 EMIT, 51 sndm (ids 1, 6 and 19 absent);
//             'QZFT' id 1, the font (ids 0 and 2 absent);
//             'QZEN' id 0, an environment with table fog;
//             'QZTR' ids 0 and 1, 'QZCT' ids 0 to 2, 'QZRW' id 0: the terrains
//             of terrain_files.h;
//             'QZMB' id 0, the instrument bank, and 'QZMS' id 0, the song table, of
//             music_asset_builder.h;
//             'QZSX' id 0, the sound bank: the same instrument bank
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
constexpr uint32_t environment_asset_type = four_cc("QZEN");
constexpr uint32_t environment_asset_id = 0;
/// The image's environment: a clear, table fog and odd colours and values, no backdrop models.
Environment image_environment();

/// The module ids the directory lists, those without a file included.
constexpr uint32_t module_id_count = 52;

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
