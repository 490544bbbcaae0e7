#include "render_core_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_module.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_parameters.h"
#include "game/sections/program_modules.h"
#include "trelic/function_lookup.h"

namespace render_core_test {

namespace render_core_world {

using game::kit::four_cc;
using test::neighbours::StandIn;

/// The neighbours that stand-ins take the place of, in the order of their module files in the world.
constexpr uint32_t stand_in_tags[] = {four_cc("GMGR"), four_cc("CBCK"), four_cc("STAT"),
                                      four_cc("FMTX"), four_cc("FVEC"), four_cc("MATH")};
// Names the same tags as the list above. A tag in that list alone would drop the program's module
// without a replacement, and a module here alone would be loaded beside the program's own.
const game::kit::GuestModule* const stand_in_modules[] = {
    &StandIn<four_cc("GMGR")>::module, &StandIn<four_cc("CBCK")>::module, &StandIn<four_cc("STAT")>::module,
    &StandIn<four_cc("FMTX")>::module, &StandIn<four_cc("FVEC")>::module, &StandIn<four_cc("MATH")>::module};
constexpr uint32_t frame_list_capacity = 10;

// Built on the first call and kept for the whole run, so the references that module_file hands out
// stay valid from one test to the next.
const std::vector<synthetic_rom::TestModule>& image_modules() {
    static const std::vector<synthetic_rom::TestModule> modules = synthetic_rom::build_test_modules();
    return modules;
}

} // namespace render_core_world

std::vector<std::pair<uint32_t, uint32_t>> commands_at(const test::EmulatedRam& ram, uint32_t address, uint32_t count) {
    std::vector<std::pair<uint32_t, uint32_t>> commands;
    for (uint32_t i = 0; i < count; ++i) {
        commands.emplace_back(ram.read_u32(address + 8 * i), ram.read_u32(address + 8 * i + 4));
    }
    return commands;
}

void RenderCoreWorld::SetUp() {
    test::spies::reset_spies();
    test::neighbours::stand_in_graphics_manager(render_core_world::frame_list_capacity);
    test::neighbours::stand_in_callback_lists();
    test::neighbours::stand_in_float_matrices();
    test::neighbours::stand_in_vectors();
    ModuleWorld::SetUp();
    std::vector<module_test::ModuleSlot> files;
    for (const synthetic_rom::TestModule& file : render_core_world::image_modules()) {
        // Files of the image without the drawing-module shape are left out of the world.
        if (file.drawing_module_shape) {
            files.emplace_back(file.module.bytes);
        }
    }
    for (const uint32_t tag : render_core_world::stand_in_tags) {
        files.emplace_back(test::neighbours::stand_in_file(tag));
    }
    install_world(files);
}

void RenderCoreWorld::TearDown() {
    test::spies::reset_spies();
    ModuleWorld::TearDown();
}

void RenderCoreWorld::register_sections() {
    // The filtered list is made once and shared by later tests; the sections themselves are loaded
    // anew on each call.
    static const std::vector<const game::kit::GuestModule*> modules = [] {
        // The stand-ins take the place of the program's modules of their tags.
        std::vector<const game::kit::GuestModule*> list;
        for (const game::kit::GuestModule* module : game::sections::program_modules()) {
            const bool stood_in = std::find(std::begin(render_core_world::stand_in_tags),
                                            std::end(render_core_world::stand_in_tags),
                                            module->tag()) != std::end(render_core_world::stand_in_tags);
            if (!stood_in) {
                list.push_back(module);
            }
        }
        list.insert(list.end(), std::begin(render_core_world::stand_in_modules),
                    std::end(render_core_world::stand_in_modules));
        return list;
    }();
    sections_ = test::load_engine_sections(modules);
}

const synthetic_rom::TestModule& RenderCoreWorld::module_file(uint32_t tag) const {
    return module_test::image_file(render_core_world::image_modules(), tag);
}

void RenderCoreWorld::set_parameter(int32_t key, std::initializer_list<uint32_t> words) {
    const uint32_t block = alloc(4 * static_cast<uint32_t>(words.size()));
    uint32_t at = block;
    for (const uint32_t word : words) {
        ram.write_u32(at, word);
        at += 4;
    }
    // The parameter word receives the block's address, not the values, and is written after the
    // block is filled.
    ram.write_u32(game::main_segment::engine_parameter_word(key), block);
}

uint32_t RenderCoreWorld::graphics_base() const {
    return test::neighbours::graphics_base();
}

std::vector<std::pair<uint32_t, uint32_t>> RenderCoreWorld::display_list() {
    const uint32_t base = graphics_base();
    const uint32_t start = ram.read_u32(base + graphics_stand_in::list_start);
    const uint32_t end = ram.read_u32(base + graphics_stand_in::list_cursor);
    // A command is two words, 8 bytes, so a cursor 24 bytes past the start gives three pairs and a
    // cursor at the start gives none.
    return commands_at(ram, start, (end - start) / 8);
}

void RenderCoreWorld::clear_display_list() {
    const uint32_t base = graphics_base();
    // Moves the cursor back without erasing the old commands, which lie beyond the end that
    // display_list reads to.
    ram.write_u32(base + graphics_stand_in::list_cursor, ram.read_u32(base + graphics_stand_in::list_start));
    spy_calls().clear();
}

} // namespace render_core_test
