/*
 * Boots the engine's modules into emulated memory for each test, with a spy, a program module or a
 * test's replacement behind each tag. SetUp chooses the file that fills each slot of the world,
 * while register_sections chooses the code that runs for each module. Both consult spied_, so a
 * spy's file and its code are put in together. The chosen slots stay in the fixture, which lets
 * the world be installed again with other assets without choosing afresh.
 */
#include "engine_world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/engine/math/float_matrices.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/sections/program_modules.h"
#include "trelic/function_lookup.h"

namespace engine_test {

namespace engine_world {

constexpr uint32_t world_count = std::size(world_tags);
// Both constants go to SpyModule and to spy_file, so that a spy's code and its file agree on the
// layout.
constexpr uint32_t spy_slots = test::spies::max_slots;
constexpr uint32_t spy_code = 0x400;

// The tags are template arguments, so the table is expanded from an index sequence at compile
// time. A tag listed twice, such as misc, names the same SpyModule type and yields the same
// pointer twice.
template <size_t... Indices>
constexpr std::array<const game::kit::GuestModule*, world_count> all_spies(std::index_sequence<Indices...>) {
    return {&test::spies::SpyModule<world_tags[Indices], spy_slots, spy_code>::module...};
}
const auto spies = all_spies(std::make_index_sequence<world_count>());

const game::kit::GuestModule& spy_module(uint32_t tag) {
    for (uint32_t i = 0; i < world_count; ++i) {
        if (world_tags[i] == tag) {
            return *spies[i];
        }
    }
    // register_sections asks for each tag in spied_, so spying a tag that world_tags lacks ends
    // here.
    throw std::runtime_error("not a tag of the engine world");
}

} // namespace engine_world

// Fills the spies' shared table, so call it after SetUp has reset the spies, for example from
// behave_before_entries.
void behave_as_float_matrices() {
    spy_behaviours()[{four_cc("FMTX"), game::engine::float_matrices::slot::mul}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        multiply_matrices(rdram, args.word(0), args.word(1), args.word(2));
    };
    spy_behaviours()[{four_cc("FMTX"), game::engine::float_matrices::slot::from_angles}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        // The angles arrive as raw argument words and their bits are reinterpreted, not converted:
        // 0x3F800000 becomes 1.0.
        rotation_from_angles(rdram, args.word(0), std::bit_cast<float>(args.word(1)),
                             std::bit_cast<float>(args.word(2)), std::bit_cast<float>(args.word(3)));
    };
}

void EngineWorld::SetUp() {
    test::spies::reset_spies();
    files_ = synthetic_rom::build_test_modules();
    ModuleWorld::SetUp();
    slots_.clear();
    for (const uint32_t tag : world_tags) {
        const bool in_image = std::any_of(files_.begin(), files_.end(), [tag](const auto& f) { return f.tag == tag; });
        // The order of these tests sets the precedence: leaving a tag out wins over spying it, and
        // a spy wins over the image's own file. Each branch adds exactly one slot, empty or not,
        // which keeps slots_ in step with world_tags.
        if (left_out_.count(tag) != 0) {
            slots_.emplace_back(std::nullopt);
        } else if (spied_.count(tag) != 0) {
            slots_.emplace_back(test::spies::spy_file(tag, engine_world::spy_slots, engine_world::spy_code));
        } else if (in_image) {
            slots_.emplace_back(file_of(tag).module.bytes);
        } else {
            slots_.emplace_back(std::nullopt);
        }
    }
    reinstall();
    behave_before_entries();
}

void EngineWorld::reinstall() {
    // Works on a copy, so that repeated calls do not pile the asset_types() entries up in assets_.
    std::vector<module_test::AssetFiles> assets = assets_;
    for (module_test::AssetFiles& type : asset_types()) {
        assets.push_back(std::move(type));
    }
    install_world(slots_, assets);
}

// Installs only the given assets beside the modules; assets_ and asset_types() are not added here.
void EngineWorld::install_assets(const std::vector<module_test::AssetFiles>& assets) {
    call(qzMemStartup, {});
    install_world(slots_, assets);
}

void EngineWorld::TearDown() {
    test::spies::reset_spies();
    ModuleWorld::TearDown();
}

void EngineWorld::register_sections() {
    // A spy, or a test's replacement, takes the place of the program's module of its tag;
    // a replacement for a module the program has not yet joins it.
    modules_.clear();
    for (const game::kit::GuestModule* module : game::sections::program_modules()) {
        // Skipped here because the spy for this tag is appended below; otherwise two modules would
        // carry one tag.
        if (spied_.count(module->tag()) != 0) {
            continue;
        }
        const auto replacement = std::find_if(replacements_.begin(), replacements_.end(),
                                              [module](const auto* r) { return r->tag() == module->tag(); });
        modules_.push_back(replacement != replacements_.end() ? *replacement : module);
    }
    for (const game::kit::GuestModule* replacement : replacements_) {
        const auto programs = game::sections::program_modules();
        if (std::none_of(programs.begin(), programs.end(), [replacement](const auto* m) { return m->tag() == replacement->tag(); })) {
            modules_.push_back(replacement);
        }
    }
    for (const uint32_t tag : spied_) {
        modules_.push_back(&engine_world::spy_module(tag));
    }
    sections_ = test::load_engine_sections(modules_, main_segment_stand_ins_, module_stand_ins_);
}

const synthetic_rom::TestModule& EngineWorld::file_of(uint32_t tag) const {
    return module_test::image_file(files_, tag);
}

// The exports come first in a loaded block and the image follows them: with an export size of
// 0x40, a block at 0x80200000 has its image at 0x80200040.
uint32_t EngineWorld::image_of(uint32_t tag, uint32_t block) const {
    return block + file_of(tag).module.header.export_size;
}

uint32_t EngineWorld::image_word(uint32_t tag, uint32_t image_offset) const {
    const std::vector<uint8_t>& bytes = file_of(tag).module.bytes;
    // The 'CODE' chunk's data starts 64 bytes into the file and holds the image from its start.
    constexpr size_t code_data = 64;
    // Image offset 0x10 is file byte 80. The bytes are joined big-endian, so 12 34 56 78 gives
    // 0x12345678, and at() throws if the word runs past the file.
    const size_t at = code_data + image_offset;
    return (uint32_t{bytes.at(at)} << 24) | (uint32_t{bytes.at(at + 1)} << 16) | (uint32_t{bytes.at(at + 2)} << 8) |
           uint32_t{bytes.at(at + 3)};
}

// Stores consecutive words of raw float bits, so 1.0 is written as 0x3F800000.
void EngineWorld::put_floats(uint32_t address, std::initializer_list<float> values) {
    for (const float value : values) {
        ram.write_u32(address, bits(value));
        address += 4;
    }
}

std::vector<float> EngineWorld::floats_at(uint32_t address, uint32_t count) {
    std::vector<float> values;
    for (uint32_t i = 0; i < count; ++i) {
        values.push_back(float_at(address + 4 * i));
    }
    return values;
}

} // namespace engine_test
