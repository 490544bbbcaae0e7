#pragma once
// A world for the render core's drawing modules: the engine's heap, module directory
// and loader with the port's relocation hook, the synthetic image's files of the
// translated drawing modules (CHAN, SORT, GEOM, DGEO, ULED) with their own code, and
// stand-ins for the neighbours they call (GMGR, CBCK, STAT, FMTX, FVEC, MATH), in
// place of the program's own modules of those tags.
// A stand-in is a module file of this world with a spy in every export slot: each
// call through the neighbour's export table is logged with its argument words; a
// few slots also behave as the neighbour does (callback lists, matrices, vectors,
// the display-list cursor), so that the modules under test can run whole.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "module_world.h"
#include "game/kit/four_cc.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/sections/game_sections.h"
#include "synthetic_rom/test_modules.h"

namespace render_core_test {

using game::kit::four_cc;

/// One call that reached a stand-in's export slot.
struct SpyCall {
    uint32_t tag;
    uint32_t slot;
    std::array<uint32_t, 10> words; // a0-a3, then the caller's stack words from sp + 16
    float f12;
    float f14;
    std::array<float, 16> matrix; // FMTX calls that take a matrix in a0: its elements at the call

    uint32_t word(size_t n) const { return words.at(n); }
    float single_word(size_t n) const;
};

std::vector<SpyCall>& spy_log();

/// The stand-ins' module tags, in the order of their module files in the world.
constexpr uint32_t stand_in_tags[] = {four_cc("GMGR"), four_cc("CBCK"), four_cc("STAT"),
                                      four_cc("FMTX"), four_cc("FVEC"), four_cc("MATH")};

/// The graphics manager stand-in's cells, at offsets from its image start.
namespace graphics_stand_in {
constexpr uint32_t list_cursor = 0x200;    // u32: the display-list write pointer
constexpr uint32_t list_start = 0x204;     // u32: where its display list begins
constexpr uint32_t begin_frame_list = 0x208; // u32: callback list 1
constexpr uint32_t screen_height = 0x20C;  // u16
constexpr uint32_t screen_width = 0x20E;   // u16
} // namespace graphics_stand_in

/// The calls in the log to one module (and slot, unless `slot` is ~0).
std::vector<SpyCall> calls_to(uint32_t tag, uint32_t slot = ~0u);

class RenderCoreWorld : public module_test::ModuleWorld {
protected:
    void SetUp() override;
    void TearDown() override;
    void register_sections() override;

    /// The translated module's file in the synthetic image.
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
