// The synthetic game image read back the way the port reads it: the runtime's
// import and boot copy, and the game's own chunk routines over the directory and
// the asset files; and the command-line builder against xxhsum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <stdexcept>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "child_process.h"
#include "emulated_ram.h"
#include "game/engine/ui/font_asset.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"
#include "guest_map/main_segment/frame_pacing.h"
#include "guest_map/main_segment/routines.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/controller_setup.h"
#include "game/main_segment/engine_heap_layout.h"
#include "game/main_segment/fault_screen.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/profiling.h"
#include "game/main_segment/scheduler_state.h"
#include "game/sections/program_modules.h"
#include "qev/module_tags.h"
#include "synthetic_rom/battle_model_files.h"
#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/car_model_files.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/front_end_assets.h"
#include "synthetic_rom/font_file.h"
#include "synthetic_rom/glyph_designs.h"
#include "synthetic_rom/hud_assets.h"
#include "synthetic_rom/image_fonts.h"
#include "synthetic_rom/image_module_lists.h"
#include "synthetic_rom/initialised_data.h"
#include "synthetic_rom/lz_encoder.h"
#include "synthetic_rom/rom_header.h"
#include "synthetic_rom/rom_layout.h"
#include "synthetic_rom/terrain_chord_masks.h"
#include "synthetic_rom/terrain_files.h"
#include "synthetic_rom/track_files.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/game_registry.h"
#include "trelic/pi.h"

namespace synthetic_rom_test {
namespace {

namespace sr = synthetic_rom;
namespace init = synthetic_rom::init_data;
namespace layout = synthetic_rom::layout;
namespace ms = game::main_segment;
using sr::four_cc;

const sr::SyntheticImage& image() {
    static const sr::SyntheticImage built = sr::build_synthetic_image();
    return built;
}

uint32_t rom_word(uint32_t offset) {
    return sr::load_be32(image().bytes, offset);
}

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("synthetic_rom_" + std::to_string(random()) + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
TEST(SyntheticRom, HeaderIsAcceptedByATestGameRegisteredWithItsHashAndNameOnly) {
    const std::vector<uint8_t>& bytes = image().bytes;
    ASSERT_EQ(bytes.size(), layout::image_size);
    EXPECT_EQ(rom_word(0x00), 0x80371240u);
    EXPECT_EQ(rom_word(0x08), ms::qzEntryPoint_address);
    EXPECT_EQ(std::string(bytes.begin() + 0x20, bytes.begin() + 0x34), "Vantor Synthetic ROM");

    TempFolder folder;
    const std::filesystem::path previous_config = trelic::get_config_path();
    trelic::register_config_path(folder.path());
    const std::filesystem::path rom = folder.path() / "synthetic.z64";
    std::ofstream(rom, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const std::string suffix = std::to_string(std::random_device{}());
    trelic::GameEntry game;
    game.rom_hash = sr::image_hash(bytes);
    game.internal_name = std::string(sr::header::internal_name);
    game.display_name = "Synthetic test game";
    game.game_id = "synthetic.accepted." + suffix;
    trelic::register_game(game);
    EXPECT_EQ(trelic::select_rom(rom, game.game_id), trelic::ok);
    EXPECT_TRUE(trelic::check_stored_rom(game));

    // Same name, other hash: the header name is what identifies another release.
    trelic::GameEntry other = game;
    other.rom_hash = game.rom_hash ^ 1;
    other.game_id = "synthetic.other." + suffix;
    trelic::register_game(other);
    EXPECT_EQ(trelic::select_rom(rom, other.game_id), trelic::wrong_version);
    trelic::register_config_path(previous_config);
}

TEST(SyntheticRom, InitialisedDataReachesItsGuestAddressesThroughTheBootCopy) {
    test::EmulatedRam ram;
    trelic::set_rom_contents(std::vector<uint8_t>(image().bytes));
    trelic::copy_rom_to_rdram(ram.rdram(), layout::boot_copy_ram, 0x10000000u + layout::boot_copy_rom, layout::boot_copy_size);

    uint32_t previous_end = layout::main_segment_ram;
    for (const init::InitialisedBytes& item : init::initialised_data()) {
        SCOPED_TRACE(testing::Message() << std::hex << item.guest_address << " " << item.meaning);
        EXPECT_GE(item.guest_address, previous_end) << "items overlap or are out of order";
        previous_end = item.guest_address + static_cast<uint32_t>(item.bytes.size());
        EXPECT_EQ(ram.read_bytes(item.guest_address, static_cast<uint32_t>(item.bytes.size())), item.bytes);
    }
    EXPECT_LE(previous_end, layout::main_segment_end_ram);

    EXPECT_EQ(ram.read_u32(ms::boot::main_stack_size), init::main_stack_size);
    EXPECT_EQ((ms::boot::main_stack_base + init::main_stack_size - ms::boot::main_stack_top_gap) % 8, 0u);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ram.read_string(ram.read_u32(ms::halt_screen::text_lines + 4 * k)), init::halt_texts[k]);
    }
    EXPECT_EQ(ram.read_u32(ms::profiling::saved_mask), ms::profiling::nothing_saved);
    EXPECT_EQ(ram.read_u32(ms::profiling::mode), init::profiling_mode);
    EXPECT_EQ(ram.read_u32(ms::scheduler::frameDivider), init::frame_divider);
    EXPECT_EQ(ram.read_u8(ms::heap::fill_byte), init::heap_fill_byte);
    EXPECT_NE(ram.read_u32(ms::qzFirstInit), 0u);
    for (const uint32_t zero_start :
         {ms::qzFaultPending, ms::qzFaultThreadId, ms::fault_screen::walk_depth, ms::scheduler::retraceCount}) {
        EXPECT_EQ(ram.read_u32(zero_start), 0u) << std::hex << zero_start;
    }
    EXPECT_EQ(ram.read_u8(ms::controller_setup::bit_pattern), 0u);
    EXPECT_EQ(ram.read_u16(ms::fault_screen::digit_glyphs + 2 * 0xB), init::hex_glyphs[0xB]);
    EXPECT_EQ(ram.read_u16(ms::fault_screen::text_glyphs + 2 * 3), 0u); // a row break in the fault pattern
    // The scheduler's mode for TV type 1 (NTSC, what the runtime reports).
    const uint32_t ntsc_mode = ms::scheduler::vi_mode_table + ms::scheduler::vi_mode_size * 2;
    EXPECT_EQ(ram.read_u8(ntsc_mode), 2u);
    EXPECT_EQ(ram.read_u32(ntsc_mode + 4), init::vi_mode_control);
    EXPECT_EQ(ram.read_u32(ntsc_mode + 8), 320u);
    EXPECT_EQ(ram.read_f32(ms::game_state::first_float_source), init::globals_6fa0_source);
    EXPECT_EQ(ram.read_f32(ms::game_state::second_float_source), init::globals_080_source);
    EXPECT_GT(ram.read_f32(ms::game_state::settle_margin), 0.0f);
    EXPECT_EQ(ram.read_f64(ms::clock::count_rate), init::counter_rate);
    EXPECT_DOUBLE_EQ(ram.read_f64(ms::clock::seconds_per_period) * init::counter_rate, 4294967296.0);

    for (uint32_t k = 0; k < layout::boot_block_words; ++k) {
        EXPECT_EQ(rom_word(0xFFB000u + 4 * k), init::boot_block_word(k));
    }
}

// The directory and every file are read with the game's routines from a copy of the
// image in RAM (RAM addresses read like ROM offsets, without the DMA machinery).
class SyntheticRomFiles : public ::testing::Test {
protected:
    static constexpr uint32_t mirror = 0x81000000u; // ROM offset x at mirror + x
    static constexpr uint32_t size_out = 0x81800000u;
    static constexpr uint32_t data_out = 0x81800004u;

    void SetUp() override {
        const sr::PlacedAsset& last = image().assets.back();
        ram.write_bytes(mirror, std::vector<uint8_t>(image().bytes.begin(), image().bytes.begin() + last.location + last.size));
        call(qzMemStartup, {});
    }

    uint32_t call(trelic_func_t* function, std::initializer_list<uint32_t> args) {
        return test::v0(test::call(ram.rdram(), function, args));
    }

    struct ReadChunk {
        uint32_t tag;
        std::vector<uint8_t> data;
    };

    /// Every chunk of the file at a ROM offset, through qzFileReadChunk (packed chunks unpacked).
    std::vector<ReadChunk> read_file(uint32_t rom_offset, uint32_t expected_form) {
        const uint32_t handle = call(qzFileOpen, {mirror + rom_offset});
        EXPECT_LT(handle, 10u);
        EXPECT_EQ(call(qzFileGetFormType, {handle}), expected_form);
        std::vector<ReadChunk> chunks;
        while (const uint32_t tag = call(qzFileReadChunk, {handle, size_out, data_out, 1})) {
            const uint32_t buffer = ram.read_u32(data_out);
            chunks.push_back({tag, ram.read_bytes(buffer, ram.read_u32(size_out))});
            call(qzMemFree, {buffer});
        }
        call(qzFileClose, {handle});
        return chunks;
    }

    test::EmulatedRam ram;
};

std::vector<uint32_t> words_of(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> words;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        words.push_back(sr::load_be32(bytes, at));
    }
    return words;
}

TEST_F(SyntheticRomFiles, DirectoryListsTheTypesInOrderAndItsPackedChunkDecodesWithQzLzDecode) {
    const std::vector<ReadChunk> types = read_file(layout::asset_directory_rom, sr::asset_directory_form_type);
    ASSERT_EQ(types.size(), 15u);
    EXPECT_EQ(types[0].tag, four_cc("QZMO"));
    EXPECT_EQ(types[1].tag, four_cc("QZFT"));
    EXPECT_EQ(types[2].tag, four_cc("QZEN"));
    EXPECT_EQ(types[3].tag, four_cc("QZTR"));
    EXPECT_EQ(types[4].tag, four_cc("QZCT"));
    EXPECT_EQ(types[5].tag, four_cc("QZRW"));
    EXPECT_EQ(types[6].tag, four_cc("QZMB"));
    EXPECT_EQ(types[7].tag, four_cc("QZMS"));
    EXPECT_EQ(types[9].tag, four_cc("QZTT"));
    EXPECT_EQ(types[10].tag, four_cc("QZVL"));
    EXPECT_EQ(types[11].tag, four_cc("QZPX"));
    EXPECT_EQ(types[12].tag, four_cc("QZMD"));
    EXPECT_EQ(types[13].tag, four_cc("QZTX"));
    EXPECT_EQ(types[14].tag, four_cc("QZBT"));
    // The selection screens' textures (the backdrop, the frame's three and the two banners),
    // the water ripples' square, the race HUD's label pictures and its other pictures (the
    // results' bands, the maps' frame and markers, the rev counter's frame and dial tiles, the
    // overview maps, the close-up map's textures), the battle's pictures (its HUD's icons, the gauge, the arenas' maps and
    // those it acquires at its start), no other id.
    const std::vector<uint32_t> textures = words_of(types[13].data);
    const auto battle_picture = [](uint32_t id) {
        return std::any_of(std::begin(sr::hud::battle_pictures), std::end(sr::hud::battle_pictures),
                           [&](const sr::front_end::SolidTexture& t) { return t.id == id; });
    };
    ASSERT_EQ(textures.size(), sr::front_end::texture_id_count);
    for (uint32_t id = 0; id < textures.size(); ++id) {
        const bool given = id == 4 || id == 30 || id == 33 || id == 34 || id == 49 || id == 74 || id == 125 ||
                           id == 45 || id == 46 || (id >= 201 && id <= 203) || (id >= 211 && id <= 213) ||
                           (id >= 221 && id <= 223) || id == 22 || id == 54 || id == 55 || id == 73 ||
                           id == 231 || id == 232 || (id >= 241 && id <= 246) || id == 251 || id == 252 ||
                           id == 1357 || battle_picture(id);
        EXPECT_EQ(textures[id] != sr::absent_asset, given) << id;
    }
    // The models: every id a car type or the battle's tables name, the lamp billboard, the
    // glow and the sparks, no other id.
    const std::vector<uint32_t> models = words_of(types[12].data);
    ASSERT_EQ(models.size(), 321u);
    std::set<uint32_t> model_ids = {sr::car_models::lamp_billboard_id, 300, 301, 302, sr::car_models::plain_body_id,
                                    sr::car_models::glow_id, sr::car_models::spark_id};
    model_ids.insert(sr::car_models::further_body_ids.begin(), sr::car_models::further_body_ids.end());
    const auto add = [&](const auto& list) { model_ids.insert(list.begin(), list.end()); };
    add(sr::battle_models::letter_ids);
    add(sr::battle_models::box_ids);
    add(sr::battle_models::shot_ids);
    add(sr::battle_models::instant_box_ids);
    add(sr::battle_models::marker_ids);
    add(sr::battle_models::goal_marker_ids);
    for (uint32_t id = 0; id < models.size(); ++id) {
        EXPECT_EQ(models[id] != sr::absent_asset, model_ids.count(id) == 1) << id;
    }
    const std::vector<uint32_t> modules = words_of(types[0].data);
    const std::vector<uint32_t> fonts = words_of(types[1].data);
    ASSERT_EQ(modules.size(), sr::module_id_count());
    ASSERT_EQ(fonts.size(), 13u);
    EXPECT_EQ(modules[0], 0u); // the first file of the asset area
    EXPECT_EQ(modules[1], sr::absent_asset);
    EXPECT_EQ(modules[6], sr::absent_asset);
    EXPECT_EQ(modules[19], sr::absent_asset);
    // The menu and text fonts, the menu's shadow, the plain and message fonts, the race HUD's
    // numbers and small texts, the pages' notes and the pak manager's page font.
    for (uint32_t id = 0; id < fonts.size(); ++id) {
        const bool given = id <= 3 || id == 5 || id == 7 || id == 8 || id == 11 || id == 12;
        EXPECT_EQ(fonts[id] != sr::absent_asset, given) << id;
    }
    EXPECT_EQ(modules, image().directory[0].values);
    EXPECT_EQ(fonts, image().directory[1].values);

    // The directory fills its 0x2800 bytes exactly; the packed type chunk, kept
    // packed, decodes with the game's decoder entry.
    const uint32_t handle = call(qzFileOpen, {mirror + layout::asset_directory_rom});
    EXPECT_EQ(call(qzFileGetSize, {handle}), layout::asset_directory_size);
    ASSERT_EQ(call(qzFileReadChunk, {handle, size_out, data_out, game::main_segment::read_chunk_keep_packed}), four_cc("QZMO"));
    EXPECT_EQ(ram.read_u32(size_out), sr::module_id_count() * 4);
    const uint32_t packed = ram.read_u32(data_out);
    EXPECT_EQ(ram.read_u32(packed + 8), sr::lz_magic);
    constexpr uint32_t unpacked = 0x81900000u;
    call(qzLzDecode, {packed + 8, unpacked});
    EXPECT_EQ(ram.read_bytes(unpacked, sr::module_id_count() * 4), types[0].data);
    call(qzFileClose, {handle});
}

TEST_F(SyntheticRomFiles, ModuleFilesCarryRealTagsAndConsistentHeaders) {
    ASSERT_EQ(image().modules.size(), sr::not_translated_modules().size() + game::sections::program_modules().size());
    for (size_t k = 0; k < image().modules.size(); ++k) {
        const sr::TestModule& module = image().modules[k];
        const sr::PlacedAsset& asset = image().assets[k];
        ASSERT_EQ(asset.type, four_cc("QZMO"));
        SCOPED_TRACE(testing::Message() << std::hex << module.tag << " at " << asset.location);
        EXPECT_EQ(asset.location, layout::asset_area_rom + image().directory[0].values[asset.id]);
        EXPECT_EQ(asset.location % layout::asset_file_alignment, 0u);
        EXPECT_TRUE(qev::find_module_id(module.tag).has_value());

        const std::vector<ReadChunk> chunks = read_file(asset.location, four_cc("QZMO"));
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].tag, four_cc("COMM"));
        EXPECT_EQ(chunks[1].tag, four_cc("CODE"));
        EXPECT_EQ(chunks[2].tag, four_cc("RELA"));
        const std::vector<uint32_t> header = words_of(chunks[0].data);
        ASSERT_EQ(header.size(), 9u);
        const uint32_t export_size = header[0], entry = header[1], bss = header[5], relocs = header[6];
        const uint32_t code_size = header[2] + header[3] + header[4];
        EXPECT_GE(export_size, 4 * module.export_slots);
        EXPECT_EQ(export_size % 16, 0u);
        EXPECT_EQ(entry, module.module.symbol_offsets.at("module_entry"));
        EXPECT_LT(entry, header[2]);
        EXPECT_EQ(header[7], module.tag);
        EXPECT_EQ(chunks[1].data.size(), code_size);
        EXPECT_EQ(chunks[2].data.size(), 4 * relocs);
        // The test modules' data uses every relocation kind; the translated modules'
        // files carry their data at the game's offsets instead.
        if (module.module.symbol_offsets.count("export_pointers") != 0) {
            EXPECT_GT(bss, 0u);
            EXPECT_GE(relocs, 2u);
        }

        // Every export slot's function is a return stub where the module says it is.
        for (uint32_t slot = 0; slot < module.export_slots; ++slot) {
            EXPECT_EQ(sr::load_be32(chunks[1].data, sr::export_function_offset(module, slot)), 0x03E00008u);
        }
        // Every relocation patches a place inside its section.
        const uint32_t section_base[4] = {0, header[2] + header[3], header[2], 0};
        const uint32_t section_end[4] = {header[2], code_size, header[2] + header[3], 0};
        for (const uint32_t record : words_of(chunks[2].data)) {
            const uint32_t site = (record >> 26) & 3;
            ASSERT_NE(site, 3u);
            const uint32_t place = section_base[site] + 2 * (record & 0x3FFFFF);
            EXPECT_LE(place + 4, section_end[site]);
            EXPECT_LE(record >> 28, 3u);
        }
    }
    for (const sr::TestModule& module : image().modules) {
        EXPECT_EQ(module.packed_code, module.tag == four_cc("game")) << std::hex << module.tag;
    }
    EXPECT_EQ(image().assets[0].location, layout::asset_area_rom); // directory value 0
}

TEST_F(SyntheticRomFiles, TheTerrainsFilesTheCourseOverItAndTheChordMasksOfItsModule) {
    namespace terrain = sr::terrain;
    const auto file_of = [&](uint32_t type, uint32_t id) {
        const auto asset = sr::find_asset(image(), type, id);
        EXPECT_TRUE(asset.has_value()) << std::hex << type << " " << id;
        return asset ? std::vector<uint8_t>(image().bytes.begin() + asset->location,
                                            image().bytes.begin() + asset->location + asset->size)
                     : std::vector<uint8_t>{};
    };
    EXPECT_EQ(file_of(terrain::terrain_asset_type, 0), terrain::terrain_file(terrain::synthetic_terrain()));
    EXPECT_EQ(file_of(terrain::chunk_asset_type, 1),
              terrain::chunk_file(terrain::synthetic_chunk(terrain::ChunkKind::ramp)));
    EXPECT_EQ(file_of(terrain::raw_asset_type, 0), terrain::companion_file(terrain::synthetic_companion()));
    // The course over it: its track, its volumes and its placement file.
    const sr::track::CourseDescription course = sr::track::synthetic_course();
    EXPECT_EQ(file_of(sr::track::placement_asset_type, sr::track::placement_id),
              sr::track::placement_file(sr::track::course_placement(course)));
    // The raced course holds its three laps and then the first straight and bend again; the
    // run-on track, the lap and the same run-on. Each lap copies the first, section by section.
    const sr::track::TrackLayout lap = sr::track::course_track(course);
    const uint32_t run_on_segments = course.straight_segments + course.bend_segments;
    for (const auto& [id, laps] : {std::pair{sr::track::synthetic_track_id, sr::track::synthetic_track_laps},
                                   std::pair{sr::track::run_on_track_id, 1u}}) {
        SCOPED_TRACE(testing::Message() << "track " << id);
        const sr::track::TrackLayout raced = sr::track::course_race_track(course, laps);
        EXPECT_EQ(file_of(sr::track::track_asset_type, id), sr::track::track_file(raced, true));
        ASSERT_EQ(raced.segments.size(), laps * lap.segments.size() + run_on_segments);
        ASSERT_EQ(raced.sections.size(), laps * lap.sections.size() + 1);
        for (size_t k = 0; k < raced.sections.size() - 1; ++k) {
            const sr::track::Section& first = lap.sections[k % lap.sections.size()];
            EXPECT_EQ(raced.sections[k].first_segment, first.first_segment + k / lap.sections.size() * lap.segments.size());
            EXPECT_EQ(raced.sections[k].segment_count, first.segment_count);
        }
        EXPECT_EQ(raced.sections.back().first_segment, laps * lap.segments.size());
        EXPECT_EQ(raced.sections.back().segment_count, run_on_segments);
        for (size_t k = 0; k < raced.segments.size(); ++k) {
            const sr::track::Segment& again = raced.segments[k];
            const sr::track::Segment& first = lap.segments[k % lap.segments.size()];
            EXPECT_EQ(again.point.x, first.point.x);
            EXPECT_EQ(again.point.y, first.point.y);
            EXPECT_EQ(again.length, first.length);
        }
    }
    // tk03, whose set-up loads the raced course, ends its race on the line after the laps:
    // its race distance lies within the last few hundredths before the run-on.
    const auto tk03 = std::find_if(image().modules.begin(), image().modules.end(),
                                   [](const sr::TestModule& m) { return m.tag == four_cc("tk03"); });
    ASSERT_NE(tk03, image().modules.end());
    float laps_length = 0.0f;
    for (uint32_t k = 0; k < sr::track::synthetic_track_laps; ++k) {
        for (const sr::track::Segment& segment : lap.segments) {
            laps_length += segment.length;
        }
    }
    const float race_distance = std::bit_cast<float>(sr::load_be32(tk03->module.bytes, 64 + 0x167C));
    EXPECT_LT(race_distance, laps_length);
    EXPECT_GT(race_distance, laps_length - 0.1f);
    EXPECT_FALSE(file_of(sr::track::volume_asset_type, sr::track::synthetic_volumes_id).empty());
    for (const sr::track::Vec3 p : sr::track::course_points(course)) {
        EXPECT_TRUE(p.x > 0.0f && p.x < 300.0f && p.y > 0.0f && p.y < 300.0f) << "over the 3 x 3 cells of 100";
    }
    // Every cell names one of the three chunks, row by row.
    const terrain::TerrainLayout blueprint = terrain::synthetic_terrain();
    ASSERT_EQ(blueprint.cells.size(), 9u);
    EXPECT_EQ(blueprint.cells[4].chunk_id, 1u);

    // The terrain module's data holds the chord masks that cell geometry gives.
    const auto terr = std::find_if(image().modules.begin(), image().modules.end(),
                                   [](const sr::TestModule& m) { return m.tag == four_cc("TERR"); });
    ASSERT_NE(terr, image().modules.end());
    const auto table = terrain::chord_mask_table();
    constexpr size_t image_start = 64; // the 'CODE' chunk's data
    for (size_t k = 0; k < table.size(); ++k) {
        const size_t at = image_start + 0xD718 + 2 * k;
        ASSERT_EQ(terr->module.bytes.at(at) << 8 | terr->module.bytes.at(at + 1), table[k]) << k;
    }
    // A few entries by their definition: the whole cell left of a chord running up the
    // right edge, none left of one running down it; a level chord at 8/15 of the height
    // run westwards keeps the rows below it and the row it cuts.
    const auto entry = [&](uint32_t from, uint32_t to) { return table[64 * ((from + 1) % 64) + (to + 63) % 64]; };
    EXPECT_EQ(entry(16, 31), 0xFFFFu);
    EXPECT_EQ(entry(31, 16), 0x0000u);
    EXPECT_EQ(entry(24, 55), 0xFFF0u);
}

TEST_F(SyntheticRomFiles, TheCourseTerrainHasAFloorUnderTheWholeCourseAndItsWallOffIt) {
    namespace terrain = sr::terrain;
    const auto asset = sr::find_asset(image(), terrain::terrain_asset_type, terrain::course_terrain_id);
    ASSERT_TRUE(asset.has_value());
    const terrain::TerrainLayout blueprint = terrain::course_terrain();
    EXPECT_EQ(std::vector<uint8_t>(image().bytes.begin() + asset->location,
                                   image().bytes.begin() + asset->location + asset->size),
              terrain::terrain_file(blueprint));
    ASSERT_EQ(blueprint.cells.size(), 9u);
    const auto chunk_under = [&](float x, float y) {
        const auto column = static_cast<uint32_t>(x / 100.0f), row = static_cast<uint32_t>(y / 100.0f);
        return column < 3 && row < 3 ? static_cast<int>(blueprint.cells[row * 3 + column].chunk_id) : -1;
    };
    // Every point of the road, across its whole width, lies over a flat cell.
    const sr::track::CourseDescription course = sr::track::synthetic_course();
    const sr::track::TrackLayout track = sr::track::course_track(course);
    int sampled = 0;
    for (const sr::track::Segment& s : track.segments) {
        for (float along = 0.0f; along <= s.length; along += 1.0f) {
            for (float across = -course.width / 2.0f; across <= course.width / 2.0f; across += 1.0f) {
                const float x = s.point.x + s.forward.x * along + s.side.x * across;
                const float y = s.point.y + s.forward.y * along + s.side.y * across;
                ASSERT_EQ(chunk_under(x, y), static_cast<int>(terrain::ChunkKind::flat)) << x << ", " << y;
                ++sampled;
            }
        }
    }
    EXPECT_GT(sampled, 600 * 16);
    // The one wall stands in the middle cell, across its centre from x 100 to 200, and
    // every wall point is further from the centre line than the bends' inner edge.
    EXPECT_EQ(blueprint.cells[4].chunk_id, static_cast<uint16_t>(terrain::ChunkKind::wall));
    const std::vector<sr::track::Vec3> points = sr::track::course_points(course);
    for (float x = 100.0f; x <= 200.0f; x += 1.0f) {
        for (size_t k = 0; k < points.size(); ++k) {
            const sr::track::Vec3 a = points[k], b = points[(k + 1) % points.size()];
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float t = std::clamp(((x - a.x) * dx + (150.0f - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            EXPECT_GT(std::hypot(x - (a.x + t * dx), 150.0f - (a.y + t * dy)), course.width / 2.0f + 50.0f);
        }
    }
}

/// A font file as the game's loader reads it: its glyphs' characters (the string cut after the
/// last glyph), their bitmap records and their images.
struct ReadFont {
    std::string characters;
    std::vector<uint8_t> records; // 16 bytes a glyph
    std::vector<std::vector<uint8_t>> images;
    uint16_t half(size_t glyph, size_t at) const { return static_cast<uint16_t>(records[16 * glyph + at] << 8 | records[16 * glyph + at + 1]); }
    /// The texels of glyph g's cell, `width` columns from its first, every row of its image.
    std::vector<uint8_t> cell(size_t g, uint32_t width) const {
        const std::vector<uint8_t>& image = images.at(sr::load_be32(records, 16 * g + 8));
        const uint32_t row = half(g, 2), column = half(g, 4);
        std::vector<uint8_t> texels;
        for (size_t at = 0; row != 0 && at + row <= image.size(); at += row) {
            texels.insert(texels.end(), image.begin() + static_cast<std::ptrdiff_t>(at + column),
                          image.begin() + static_cast<std::ptrdiff_t>(at + column + width));
        }
        return texels;
    }
};

class SyntheticRomFonts : public SyntheticRomFiles {
protected:
    ReadFont read_font(uint32_t id) {
        const std::optional<sr::PlacedAsset> placed = sr::find_asset(image(), sr::font_asset_type, id);
        if (!placed) {
            ADD_FAILURE() << "the image has no font " << id;
            return {};
        }
        const std::vector<ReadChunk> chunks = read_file(placed->location, sr::font::form_type);
        ReadFont font;
        for (const ReadChunk& chunk : chunks) {
            if (chunk.tag == four_cc("IMAG")) font.images.push_back(chunk.data);
            if (chunk.tag == four_cc("BITM")) font.records = chunk.data;
            if (chunk.tag == four_cc("STRG")) font.characters.assign(chunk.data.begin(), chunk.data.end());
        }
        font.characters.resize(std::min(font.characters.size(), font.records.size() / 16));
        return font;
    }
};

// Every text the image's pages draw, in the font each draws it in: the new-save and Controller
// Pak pages, the intro's prompt, the title, mode and set-up pages, the car, track, opponents
// and GO pages, and the race's panel, countdown and HUD. Each character has a glyph of its own
// in the font, and any but the space shows ink: no text loses a character to the missing
// glyph's blank or to another glyph's image.
TEST_F(SyntheticRomFonts, EveryTextThePagesDrawHasAGlyphForEachOfItsCharacters) {
    struct Drawn {
        uint32_t font;
        std::vector<std::string> texts;
    };
    const Drawn drawn[] = {
        {sr::front_end::menu_font_id,
         {"CONTINUE", "T010", "T020", "ONE PLAYER", "TWO PLAYERS", "THREE PLAYERS", "TWO PADS", "OPTIONS", "RACE",
          "TIME TRIAL", "BATTLE", "<", ">", "READY L0", "III", "II", "I", "GO", "GO L0"}},
        {sr::image_fonts::text_font_id,
         {"PT120", "ET030", "FT040", "SEQUENCE 0", "PRESS START", "SETUP 0", "HIDDEN 0", "CAR", "TRACK0", "RIVALS 0",
          "GO 0", "TRK:", "TIME>", "<VALE L0", "1   m00  s00"}},
        {sr::hud::number_font.id, {"P1", "L1", "0k"}},
        {sr::hud::small_font.id, {"/1", "/3", "00:00.00", "01:59.99", "GN", "G1", "GR"}},
    };
    for (const Drawn& d : drawn) {
        SCOPED_TRACE("font " + std::to_string(d.font));
        const ReadFont font = read_font(d.font);
        ASSERT_FALSE(font.characters.empty());
        EXPECT_LE(font.images.size(), game::engine::font_asset::font::max_images); // what the loader takes
        for (const std::string& text : d.texts) {
            for (const char c : text) {
                const size_t g = font.characters.find(c);
                if (g == std::string::npos) {
                    ADD_FAILURE() << "no glyph for '" << c << "' of \"" << text << "\"";
                    continue;
                }
                ASSERT_LT(sr::load_be32(font.records, 16 * g + 8), font.images.size()) << c;
                const std::vector<uint8_t> texels = font.cell(g, font.half(g, 0));
                const bool inked = std::any_of(texels.begin(), texels.end(), [](uint8_t t) { return t != 0; });
                EXPECT_EQ(inked, c != ' ') << "'" << c << "' of \"" << text << "\"";
            }
        }
    }
}

// The glyph bitmaps the library gives for each of the image's fonts are the font files the
// image holds, glyph for glyph: character, advance, height, image row and texels.
TEST_F(SyntheticRomFonts, TheImageFontsAreTheGlyphBitmapsTheLibraryGives) {
    std::vector<uint32_t> with_a_file;
    for (uint32_t id = 0; id < sr::font_id_count; ++id) {
        if (sr::find_asset(image(), sr::font_asset_type, id)) with_a_file.push_back(id);
    }
    const std::span<const uint32_t> ids = sr::image_fonts::ids();
    EXPECT_EQ(with_a_file, std::vector<uint32_t>(ids.begin(), ids.end()));
    EXPECT_THROW(sr::image_fonts::glyph_bitmaps(4), std::invalid_argument);
    for (const uint32_t id : ids) {
        SCOPED_TRACE("font " + std::to_string(id));
        const ReadFont font = read_font(id);
        const std::vector<sr::front_end::GlyphBitmap> glyphs = sr::image_fonts::glyph_bitmaps(id);
        ASSERT_EQ(font.characters.size(), glyphs.size());
        for (size_t g = 0; g < glyphs.size(); ++g) {
            SCOPED_TRACE(glyphs[g].character);
            EXPECT_EQ(font.characters[g], glyphs[g].character);
            EXPECT_EQ(static_cast<int16_t>(font.half(g, 0)), glyphs[g].advance);
            EXPECT_EQ(static_cast<int16_t>(font.half(g, 12)), glyphs[g].height);
            EXPECT_EQ(font.cell(g, glyphs[g].row_texels), glyphs[g].texels);
        }
    }
    // The pages' text font: the design two rows below the line's top, 7 wide.
    const std::vector<sr::front_end::GlyphBitmap> text = sr::image_fonts::glyph_bitmaps(sr::image_fonts::text_font_id);
    const sr::front_end::GlyphBitmap& t = text.at(std::string_view(sr::glyph_designs::printable).find('T'));
    EXPECT_EQ(t.character, 'T');
    EXPECT_EQ(t.advance, 7);
    for (uint32_t column = 0; column < 5; ++column) {
        EXPECT_FALSE(t.inks(column, 1)) << column;
        EXPECT_TRUE(t.inks(column, 2)) << column;
        EXPECT_EQ(t.inks(column, 3), column == 2) << column;
    }
}

// The race HUD's fonts hold every character its texts print (the formats' letters, the gear
// characters, the digits and both sets of time separators), each glyph the 5 x 7 design at
// the font's scale, as tall as the line the HUD's rows are laid out by.
TEST_F(SyntheticRomFonts, RaceHudFontsHoldTheCharactersTheHudPrints) {
    constexpr std::string_view printed = "PLk/GSTRN0123456789:.'\"";
    for (const sr::hud::HudFont& hud_font : {sr::hud::number_font, sr::hud::small_font}) {
        SCOPED_TRACE(hud_font.id);
        const sr::PlacedAsset font = *sr::find_asset(image(), sr::font_asset_type, hud_font.id);
        const std::vector<ReadChunk> chunks = read_file(font.location, sr::font::form_type);
        ASSERT_GE(chunks.size(), 3u);
        const ReadChunk& glyphs = chunks[chunks.size() - 2];
        const ReadChunk& string = chunks.back();
        ASSERT_EQ(glyphs.tag, four_cc("BITM"));
        ASSERT_EQ(string.tag, four_cc("STRG"));
        const auto half = [&](size_t at) { return glyphs.data[at] << 8 | glyphs.data[at + 1]; };
        const size_t count = glyphs.data.size() / 16;
        const std::string characters(string.data.begin(), string.data.begin() + static_cast<std::ptrdiff_t>(count));
        EXPECT_EQ(characters[0], ' ');
        for (const char c : printed) {
            const size_t g = characters.find(c);
            ASSERT_NE(g, std::string::npos) << c;
            EXPECT_EQ(half(16 * g), 5 * hud_font.scale + hud_font.spacing) << c;
            EXPECT_EQ(half(16 * g + 12), 7 * hud_font.scale) << c;
        }
        // The '8''s cell: its top row lit over design columns 1 to 3, scaled, on every repeat of the row.
        const std::vector<uint8_t> eight = read_font(hud_font.id).cell(characters.find('8'), 16);
        ASSERT_GE(eight.size(), 16u * 7u * static_cast<size_t>(hud_font.scale));
        for (int repeat = 0; repeat < hud_font.scale; ++repeat) {
            for (int column = 0; column < 16; ++column) {
                const bool lit = column >= hud_font.scale && column < 4 * hud_font.scale;
                EXPECT_EQ(eight[static_cast<size_t>(16 * repeat + column)], lit ? 0xFF : 0x00) << column;
            }
        }
    }
}

TEST_F(SyntheticRomFiles, EnvironmentAssetHoldsItsRecordChunk) {
    const sr::PlacedAsset environment = *sr::find_asset(image(), four_cc("QZEN"), sr::environment_asset_id);
    EXPECT_EQ(environment.location, layout::asset_area_rom + image().directory[2].values[0]);
    const std::vector<ReadChunk> chunks = read_file(environment.location, sr::environment_form_type);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].tag, four_cc("COMM"));
    EXPECT_EQ(chunks[0].data, sr::environment_record_data(sr::image_environment()));
    // The record at its offsets: the fog colour, the table-fog switch, the fog start.
    EXPECT_EQ(chunks[0].data[0x03], 0xB0u);
    EXPECT_EQ(chunks[0].data[0x1D], 1u);
    EXPECT_EQ(sr::load_be32(chunks[0].data, 0x3C), std::bit_cast<uint32_t>(0.4375f));
}

TEST(SyntheticRom, ChunkWriterKeepsEveryChunkEvenAndPadsToTheExactSize) {
    EXPECT_THROW(sr::write_chunk_file(four_cc("TEST"), {{four_cc("DATA"), {1, 2, 3}, false}}), sr::ChunkFileError);
    // A packed chunk whose stream has an odd length gets one byte of padding.
    const std::vector<uint8_t> file = sr::write_chunk_file(four_cc("TEST"), {{four_cc("DATA"), {1, 2, 3}, true}});
    const std::vector<sr::ChunkView> chunks = sr::list_chunks(file);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].tag, sr::gzip_tag);
    EXPECT_EQ(chunks[0].size % 2, 0u);

    std::vector<uint8_t> padded = file;
    sr::pad_chunk_file(padded, file.size() + 8);
    EXPECT_EQ(padded.size(), file.size() + 8);
    EXPECT_EQ(sr::load_be32(padded, 4), padded.size() - 8);
    EXPECT_EQ(sr::list_chunks(padded).back().tag, sr::pad_tag);
    std::vector<uint8_t> too_tight = file;
    EXPECT_THROW(sr::pad_chunk_file(too_tight, file.size() + 6), sr::ChunkFileError);
}

TEST(SyntheticRom, CommandLineBuilderPrintsTheXxh3OfTheFileItWrites) {
    const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "make_synthetic_rom";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is built with the tests";
    TempFolder folder;
    const std::filesystem::path rom = folder.path() / "out.z64";
    const test::ChildResult printed = test::run_command({tool.string(), rom.string()});
    ASSERT_TRUE(test::exited_with(printed, 0));

    char expected[17];
    std::snprintf(expected, sizeof(expected), "%016llx", static_cast<unsigned long long>(sr::image_hash(image().bytes)));
    EXPECT_EQ(printed.out, std::string(expected) + "\n");

    const test::ChildResult oracle = test::run_command({"xxhsum", "-H3", rom.string()});
    ASSERT_TRUE(test::exited_with(oracle, 0)) << "xxhsum comes with tools/install-deps.sh";
    EXPECT_EQ(oracle.out, "XXH3 (" + rom.string() + ") = " + expected + "\n");

    EXPECT_EQ(std::filesystem::file_size(rom), layout::image_size);
    EXPECT_TRUE(test::died(test::run_command({tool.string()})));
}

// Options are never taken for the name of the file to write: --help prints the
// usage, anything else that looks like an option is refused with it.
TEST(SyntheticRom, CommandLineBuilderPrintsItsUsageAndWritesNothingForOptions) {
    const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "make_synthetic_rom";
    const struct {
        std::vector<std::string> arguments;
        int status;
        bool usage_on_output; // else on the error stream
    } cases[] = {
        {{"--help"}, 0, true},
        {{"-h"}, 0, true},
        {{"out.z64", "--help"}, 0, true},
        {{"--verbose", "out.z64"}, 2, false},
        {{"-"}, 2, false},
        {{"--forc", "out.z64"}, 2, false},
        {{"one.z64", "two.z64"}, 2, false},
        {{}, 2, false},
    };
    for (const auto& c : cases) {
        std::string description;
        for (const std::string& argument : c.arguments) {
            description += argument + " ";
        }
        SCOPED_TRACE(description);
        TempFolder work; // the working folder: whatever the tool writes lands here
        std::vector<std::string> argv = {tool.string()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const test::ChildResult result = test::run_command(argv, test::ChildOptions().working_folder(work.path()));
        EXPECT_TRUE(result.exited_with(c.status)) << result.describe();
        const std::string& usage_stream = c.usage_on_output ? result.out : result.err;
        EXPECT_TRUE(usage_stream.starts_with("usage: make_synthetic_rom [--force] <out.z64>\n")) << usage_stream;
        EXPECT_EQ(c.usage_on_output ? result.err : result.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(work.path())) << "a file was written";
    }
}

TEST(SyntheticRom, CommandLineBuilderReplacesAnExistingFileOnlyWhenForcedAndPrintsTheHashOfItsOwnImage) {
    const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "make_synthetic_rom";
    TempFolder folder;
    const std::filesystem::path rom = folder.path() / "mine.z64";
    std::ofstream(rom) << "the user's file";

    const test::ChildResult kept = test::run_command({tool.string(), rom.string()});
    EXPECT_TRUE(kept.exited_with(1)) << kept.describe();
    EXPECT_EQ(kept.err, "make_synthetic_rom: " + rom.string() + " exists; pass --force to replace it\n");
    EXPECT_EQ(kept.out, "");
    EXPECT_EQ(read_text(rom), "the user's file");

    const test::ChildResult forced = test::run_command({tool.string(), "--force", rom.string()});
    EXPECT_TRUE(forced.exited_with(0)) << forced.describe();
    EXPECT_EQ(forced.err, "");
    EXPECT_EQ(std::filesystem::file_size(rom), layout::image_size);
    char hash[17];
    std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(sr::image_hash(image().bytes)));
    EXPECT_EQ(forced.out, std::string(hash) + "\n");

    // Run again over the image it wrote, it leaves the file alone and prints the hash all the same.
    const auto written = std::filesystem::last_write_time(rom);
    const test::ChildResult again = test::run_command({tool.string(), rom.string()});
    EXPECT_TRUE(again.exited_with(0)) << again.describe();
    EXPECT_EQ(again.out, std::string(hash) + "\n");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(std::filesystem::last_write_time(rom), written);

    // A path it cannot write says why and leaves nothing.
    const test::ChildResult refused = test::run_command({tool.string(), (rom / "inside.z64").string()});
    EXPECT_TRUE(refused.exited_with(1)) << refused.describe();
    EXPECT_EQ(refused.err, "make_synthetic_rom: cannot write " + (rom / "inside.z64").string() + " (Not a directory)\n");
}

} // namespace
} // namespace synthetic_rom_test
