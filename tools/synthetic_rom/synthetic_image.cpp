/*
 * Assembles the whole synthetic ROM in memory and looks things up in the result.
 * build_synthetic_image first writes the parts with fixed places (header, initialised data, boot
 * block), then plans the asset files as a list of type, id and a pointer to bytes. One loop lays
 * the planned files out one after another and records where each went. The directory is derived
 * from those records, so it has to come last. The planned pointers borrow from local vectors and
 * from image.modules, which must stay alive and unmoved until that loop has copied them.
 */
#include "synthetic_rom/synthetic_image.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include <xxhash.h>

#include "game/sections/program_modules.h"
#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/bitmap_asset_builder.h"
#include "synthetic_rom/battle_model_files.h"
#include "synthetic_rom/car_model_files.h"
#include "synthetic_rom/image_fonts.h"
#include "synthetic_rom/front_end_assets.h"
#include "synthetic_rom/front_end_pictures.h"
#include "synthetic_rom/hud_assets.h"
#include "synthetic_rom/image_module_lists.h"
#include "synthetic_rom/initialised_data.h"
#include "synthetic_rom/music_asset_builder.h"
#include "synthetic_rom/rom_header.h"
#include "synthetic_rom/rom_layout.h"
#include "synthetic_rom/terrain_files.h"
#include "synthetic_rom/texture_asset_builder.h"
#include "synthetic_rom/particle_effect_files.h"
#include "synthetic_rom/track_files.h"

namespace synthetic_rom {

namespace {

// Borrows its bytes: the vector pointed to must neither move nor change until the file has been
// copied into the image.
struct PlannedFile {
    uint32_t type;
    uint32_t id;
    const std::vector<uint8_t>* bytes;
};

// Overwrites in place and never grows the image, so the caller must make sure that rom_offset plus
// the length stays within it.
void put(std::vector<uint8_t>& image, uint32_t rom_offset, std::span<const uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + rom_offset);
}

void write_initialised_data(std::vector<uint8_t>& image) {
    for (const init_data::InitialisedBytes& item : init_data::initialised_data()) {
        // The ROM offset is computed from the guest address, so an item outside the segment would
        // land on other parts of the image. The end is exclusive: an item may finish exactly at
        // main_segment_end_ram.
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

// Rounds up to a multiple of the alignment: with 16, 35 becomes 48 and 48 stays 48.
uint32_t align_asset_offset(uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Ids run from 0 to the highest planned id of the type; those without a file stay absent.
std::vector<uint32_t> directory_values(const std::vector<PlacedAsset>& placed, uint32_t type, uint32_t id_count) {
    std::vector<uint32_t> values(id_count, absent_asset);
    for (const PlacedAsset& asset : placed) {
        if (asset.type == type) {
            // Locations are absolute ROM offsets, while directory values count from the start of
            // the asset area, so the file placed first has the value 0. The checked access throws
            // when an id does not fit in id_count, rather than dropping the file from the
            // directory. If a type and id were planned twice, the later file would win here.
            values.at(asset.id) = asset.location - layout::asset_area_rom;
        }
    }
    return values;
}

} // namespace

// Counts the ids with a module file and those left without one. build_synthetic_image checks this
// sum against the ids it really hands out.
uint32_t module_id_count() {
    return static_cast<uint32_t>(not_translated_modules().size() + game::sections::program_modules().size() +
                                 std::size(module_ids_without_a_file));
}

// The fractions and whole numbers used here are all exact in a float, so they come through a write
// and a read unchanged.
Environment image_environment() {
    Environment e;
    e.clear_color = {0x21, 0x43, 0x65};
    e.fog_color = {0xB0, 0x7A, 0x31};
    e.color_c = {3, 5, 7};
    e.color_e = {0xF1, 0x0E, 0x80};
    e.table_fog_enabled = 1;
    e.clear_enabled = 1;
    e.fog_start = 0.4375f;
    e.fog_strength = 0.8125f;
    e.float_value = -3.25f;
    e.float_color = {13.0f, 211.0f, 97.0f};
    return e;
}

// Starts from the image's environment, so what is not set here (color_c, color_e, clear_enabled
// and float_color) carries over from it; a change there reaches the courses too.
Environment course_environment() {
    Environment e = image_environment();
    // A camera's copy of it takes the colours through the module's get scale (0.25) and set
    // scale (250): a byte b comes back as 62.5 b, so (1, 2, 3) is a mid blue under which white
    // texts stay legible.
    e.clear_color = {1, 2, 3};
    e.fog_color = {1, 2, 3};
    e.table_fog_enabled = 0;
    e.fog_start = 0.0f;
    e.fog_strength = 0.0f;
    // The scene takes it as its fog's far distance, which the cameras keep as their far plane:
    // the image's environment's -3.25 puts that plane behind the eye, and a view draws nothing.
    e.float_value = 290.5f;
    return e;
}

SyntheticImage build_synthetic_image() {
    SyntheticImage image;
    // Sized to the full cartridge at once, since later writes go to absolute offsets. Gaps between
    // the parts and the padding between files stay 0.
    image.bytes.assign(layout::image_size, 0);
    header::write_rom_header(image.bytes);
    write_initialised_data(image.bytes);
    write_boot_block(image.bytes);

    image.modules = build_test_modules();
    const std::vector<uint8_t> environment = write_environment_file(image_environment());
    const std::vector<uint8_t> course_sky = write_environment_file(course_environment());

    // The modules take the module ids from 0 in their order, past the ids left without a file.
    std::vector<uint32_t> module_ids;
    // Counts ids up until each module has one, skipping those in module_ids_without_a_file. With
    // three modules and id 1 left out, for example, the modules would get 0, 2 and 3.
    for (uint32_t id = 0; module_ids.size() < image.modules.size(); ++id) {
        if (std::find(std::begin(module_ids_without_a_file), std::end(module_ids_without_a_file), id) ==
            std::end(module_ids_without_a_file)) {
            module_ids.push_back(id);
        }
    }
    // Holds only if each id without a file lies below the last module's id. Three modules with id
    // 1 left out end at 3, and 3 + 1 equals the count of 4; with id 7 left out instead they would
    // end at 2, and 2 + 1 falls short of 4. The directory would then be sized for ids that no
    // module was given.
    if (module_ids.back() + 1 != module_id_count()) {
        throw std::runtime_error("the module directory's id count is not the image's");
    }
    std::vector<PlannedFile> files;
    for (size_t k = 0; k < image.modules.size(); ++k) {
        // Points into image.modules, so that list must not be changed from here until the files
        // are placed.
        files.push_back({module_asset_type, module_ids[k], &image.modules[k].module.bytes});
    }
    std::vector<std::vector<uint8_t>> fonts;
    // Without the reserve, a later push_back could reallocate the list and leave the pointers
    // taken from fonts.back() dangling.
    fonts.reserve(image_fonts::ids().size());
    for (const uint32_t id : image_fonts::ids()) {
        fonts.push_back(image_fonts::font_file(id));
        files.push_back({font_asset_type, id, &fonts.back()});
    }
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> textures = front_end::texture_files();
    // Bound by reference, so &bytes is the address of the list's own element. A copy per iteration
    // would be gone before the file is placed; the same goes for the other loops over id and bytes
    // pairs below.
    for (const auto& [id, bytes] : textures) {
        files.push_back({texture_form_type, id, &bytes});
    }
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> labels = hud::label_files();
    for (const auto& [id, bytes] : labels) {
        files.push_back({texture_form_type, id, &bytes});
    }
    files.push_back({environment_asset_type, environment_asset_id, &environment});
    files.push_back({environment_asset_type, course_environment_id, &course_sky});
    // Each camera loads an environment of its own (the first four cameras ids 4 to 7) and
    // takes a copy of its scene's there; a scene without one leaves the camera the course's sky.
    for (uint32_t id = first_camera_environment_id; id < first_camera_environment_id + camera_environment_count; ++id) {
        // The ids share one buffer here, but the placement loop copies it once per planned file,
        // so each id gets its own place in the ROM.
        files.push_back({environment_asset_type, id, &course_sky});
    }
    const std::vector<uint8_t> terrain = terrain::terrain_file(terrain::synthetic_terrain());
    files.push_back({terrain::terrain_asset_type, terrain::synthetic_terrain_id, &terrain});
    const std::vector<uint8_t> large_terrain = terrain::terrain_file(terrain::large_terrain());
    files.push_back({terrain::terrain_asset_type, terrain::large_terrain_id, &large_terrain});
    const std::vector<uint8_t> course_terrain = terrain::terrain_file(terrain::course_terrain());
    files.push_back({terrain::terrain_asset_type, terrain::course_terrain_id, &course_terrain});
    std::vector<std::vector<uint8_t>> chunks;
    for (const terrain::ChunkKind kind : {terrain::ChunkKind::flat, terrain::ChunkKind::ramp, terrain::ChunkKind::wall}) {
        chunks.push_back(terrain::chunk_file(terrain::synthetic_chunk(kind)));
    }
    // Pointers are taken in a second loop, once the list has stopped growing; taken while it was
    // being filled, they could be left dangling by a reallocation. The index becomes the asset id,
    // so flat is 0, ramp 1 and wall 2.
    for (size_t k = 0; k < chunks.size(); ++k) {
        files.push_back({terrain::chunk_asset_type, static_cast<uint32_t>(k), &chunks[k]});
    }
    const std::vector<uint8_t> companion = terrain::companion_file(terrain::synthetic_companion());
    files.push_back({terrain::raw_asset_type, terrain::synthetic_companion_id, &companion});
    const track::CourseDescription course = track::synthetic_course();
    const std::vector<uint8_t> course_track =
        track::track_file(track::course_race_track(course, track::synthetic_track_laps), true);
    files.push_back({track::track_asset_type, track::synthetic_track_id, &course_track});
    const std::vector<uint8_t> run_on_track = track::track_file(track::course_run_on_track(course), true);
    files.push_back({track::track_asset_type, track::run_on_track_id, &run_on_track});
    const std::vector<uint8_t> course_volumes =
        track::volume_file({{track::volumes_tag, track::volumes_chunk(track::course_volumes(course)), false}});
    files.push_back({track::volume_asset_type, track::synthetic_volumes_id, &course_volumes});
    const std::vector<uint8_t> placement = track::placement_file(track::course_placement(course));
    files.push_back({track::placement_asset_type, track::placement_id, &placement});
    const std::vector<uint8_t> arena_placement = track::placement_file(track::arena_placement());
    files.push_back({track::placement_asset_type, track::arena_placement_id, &arena_placement});
    const std::vector<uint8_t> music_bank = music::bank_file();
    const std::vector<uint8_t> sound_bank = music::sound_bank_file();
    files.push_back({music::bank_asset_type, music::bank_id, &music_bank});
    const std::vector<uint8_t> song_table = music::song_table_file();
    files.push_back({music::song_asset_type, music::song_table_id, &song_table});
    const std::vector<uint8_t> smoke_trail = particles::particle_effect_file(particles::smoke_trail());
    files.push_back({particles::particle_asset_type, particles::smoke_trail_id, &smoke_trail});
    std::vector<std::vector<uint8_t>> car_effects;
    // Reserved for the same reason as the fonts: pointers to earlier elements must survive the
    // later push_backs.
    car_effects.reserve(particles::car_effect_count);
    for (uint32_t k = 0; k < particles::car_effect_count; ++k) {
        car_effects.push_back(particles::particle_effect_file(particles::car_effect(particles::first_car_effect_id + k)));
        files.push_back({particles::particle_asset_type, particles::first_car_effect_id + k, &car_effects.back()});
    }
    files.push_back({sound_bank_asset_type, sound_bank_id, &sound_bank});
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> pictures = front_end::picture_files();
    for (const auto& [id, bytes] : pictures) {
        files.push_back({bitmap_form_type, id, &bytes});
    }
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> car_models = car_models::car_model_files();
    for (const auto& [id, bytes] : car_models) {
        files.push_back({car_models::model_asset_type, id, &bytes});
    }
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> battle_models = battle_models::battle_model_files();
    for (const auto& [id, bytes] : battle_models) {
        files.push_back({car_models::model_asset_type, id, &bytes});
    }

    // Files are laid out in the order they were planned, so moving a push_back above shifts the
    // locations of what follows and changes the image's hash, even though each file's bytes stay
    // the same.
    uint32_t next = layout::asset_area_rom;
    for (const PlannedFile& file : files) {
        const auto size = static_cast<uint32_t>(file.bytes->size());
        // Checked before the copy, against the room that is left, so nothing is written past the
        // area. A file may end exactly at asset_area_end.
        if (size > layout::asset_area_end - next) {
            throw std::runtime_error("asset files overrun the asset area");
        }
        put(image.bytes, next, *file.bytes);
        // Records the file's true size, without the padding that the next line adds before the
        // following file.
        image.assets.push_back({file.type, file.id, next, size});
        next = align_asset_offset(next + size, layout::asset_file_alignment);
    }

    // Needs the finished list of placed assets. Each id count must exceed the highest id planned
    // for its type, so a new file with a higher id needs its count raised here, or
    // directory_values throws. Ids in between without a file are marked absent: the particle type
    // has 10 + 5 = 15 entries, of which 0 and 10 to 14 have files and 1 to 9 do not.
    image.directory = {
        {module_asset_type, directory_values(image.assets, module_asset_type, module_id_count()), true},
        {font_asset_type, directory_values(image.assets, font_asset_type, font_id_count), false},
        {environment_asset_type, directory_values(image.assets, environment_asset_type, course_environment_id + 1),
         false},

        {terrain::terrain_asset_type, directory_values(image.assets, terrain::terrain_asset_type, 3), false},
        {terrain::chunk_asset_type, directory_values(image.assets, terrain::chunk_asset_type, 3), false},
        {terrain::raw_asset_type, directory_values(image.assets, terrain::raw_asset_type, 4), false},
        {music::bank_asset_type, directory_values(image.assets, music::bank_asset_type, 1), false},
        {music::song_asset_type, directory_values(image.assets, music::song_asset_type, 1), false},
        {sound_bank_asset_type, directory_values(image.assets, sound_bank_asset_type, 1), false},
        {track::track_asset_type, directory_values(image.assets, track::track_asset_type, 2), false},
        {track::volume_asset_type, directory_values(image.assets, track::volume_asset_type, 1), false},
        {particles::particle_asset_type,
         directory_values(image.assets, particles::particle_asset_type,
                          particles::first_car_effect_id + particles::car_effect_count),
         false},
        {car_models::model_asset_type,
         directory_values(image.assets, car_models::model_asset_type, car_models::id_count), false},
        {texture_form_type, directory_values(image.assets, texture_form_type, front_end::texture_id_count), false},
        {bitmap_form_type, directory_values(image.assets, bitmap_form_type, front_end::picture_id_count), false}};
    // The directory has a place of its own outside the placement loop, which is why it can be
    // written after the files it describes.
    put(image.bytes, layout::asset_directory_rom,
        write_asset_directory(image.directory, layout::asset_directory_size));
    return image;
}

// Searches in placement order and returns a copy of the first match, or nothing when the type and
// id were not placed. The location in it is an absolute ROM offset, unlike the directory's values.
std::optional<PlacedAsset> find_asset(const SyntheticImage& image, uint32_t type, uint32_t id) {
    for (const PlacedAsset& asset : image.assets) {
        if (asset.type == type && asset.id == id) {
            return asset;
        }
    }
    return std::nullopt;
}

// Unseeded 64-bit XXH3, so equal bytes give equal hashes from run to run. It is not a
// cryptographic hash; it serves to tell images apart.
uint64_t image_hash(std::span<const uint8_t> bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

} // namespace synthetic_rom
