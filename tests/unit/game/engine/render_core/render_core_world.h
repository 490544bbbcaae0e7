#pragma once
// A world for the render core's drawing modules: the engine's heap, module directory
// and loader with the port's relocation hook, the synthetic image's files of the
// drawing modules (CHAN, SORT, GEOM, DGEO, ULED) with their own code, and
// stand-ins for the neighbours they call (GMGR, CBCK, STAT, FMTX, FVEC, MATH), in
// place of the program's own modules of those tags.
// A stand-in is a spy module: each call through the neighbour's export table is logged
// with its argument words; a few slots also behave as the neighbour does (callback
// lists, matrices, vectors, the display-list cursor), so that the modules under test
// can run whole.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "module_world.h"
#include "neighbour_stand_ins.h"
#include "game/kit/four_cc.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/sections/game_sections.h"
#include "synthetic_rom/test_modules.h"

namespace render_core_test {

using game::kit::four_cc;

using test::spies::calls_to;
using test::spies::spy_calls;
using test::spies::SpyCall;

/// The graphics manager stand-in's cells, at offsets from its image start.
namespace graphics_stand_in = test::neighbours::graphics_cells;

class RenderCoreWorld : public module_test::ModuleWorld {
protected:
    void SetUp() override;
    void TearDown() override;
    void register_sections() override;

    /// A module's file in the synthetic image.
    const synthetic_rom::TestModule& module_file(uint32_t tag) const;

    /// An engine parameter block of words for `key` (a fresh heap block).
    void set_parameter(int32_t key, std::initializer_list<uint32_t> words);

    /// Where the graphics manager stand-in's image lies (once a module acquired it).
    uint32_t graphics_base() const;
    /// The commands written into the stand-in's display list so far: (w0, w1) pairs.
    std::vector<std::pair<uint32_t, uint32_t>> display_list();
    /// Empties the stand-in's display list and the spy log.
    void clear_display_list();

private:
    std::vector<synthetic_rom::TestModule> files_;
    std::unique_ptr<game::sections::GameSections> sections_;
};

/// (w0, w1) pairs of `count` commands at `address`.
std::vector<std::pair<uint32_t, uint32_t>> commands_at(const test::EmulatedRam& ram, uint32_t address, uint32_t count);

} // namespace render_core_test
