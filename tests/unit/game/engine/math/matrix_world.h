#pragma once
// A world for the matrix modules FMTX and IMTX: the engine's heap, module directory
// and loader, the synthetic image's files of FMTX, IMTX and CBCK (and of LGHT and TSEQ,
// which hang on the graphics manager's frame lists too) with the program's
// routines, and stand-ins for the neighbours that are not under test here (GMGR, MATH,
// FVEC): spies that answer as the neighbour does (a MATH or FVEC formula, the graphics
// manager's list cursor and its frame-opening callback list), so that the modules under
// test run whole; a test may replace a slot's behaviour. A fixture that asks for the graphics manager gets the
// program's own GMGR from the image in place of its stand-in, with the scheduler's
// record it submits frames to.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "module_world.h"
#include "neighbour_stand_ins.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/sections/game_sections.h"
#include "pallix/thread_state.h"
#include "synthetic_rom/test_modules.h"

namespace matrix_test {

using game::kit::four_cc;

using test::neighbours::stand_in_cos;
using test::neighbours::stand_in_sin;
using test::spies::calls_to;
using test::spies::spy_behaviours;
using test::spies::spy_calls;
using test::spies::SpyBehaviour;
using test::spies::SpyCall;

namespace math_slot = game::engine::scalar_math::slot;
namespace vector_slot = game::engine::vectors::slot;

using Matrix16 = std::array<float, 16>;
constexpr Matrix16 identity16 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class MatrixWorld : public module_test::ModuleWorld {
protected:
    void SetUp() override;
    void TearDown() override;
    void register_sections() override;
    /// Whether the world loads the program's graphics manager rather than its stand-in.
    virtual bool with_graphics_manager() const { return false; }
    /// Further program modules of the synthetic image that a fixture loads (after the stand-ins).
    virtual std::vector<uint32_t> further_modules() const { return {}; }

    const synthetic_rom::TestModule& module_file(uint32_t tag) const;

    /// An engine parameter block of halves for `key` (a fresh heap block).
    void set_parameter_halves(int32_t key, std::initializer_list<uint16_t> halves);


    uint32_t new_matrix(const Matrix16& m);
    void write_matrix(uint32_t address, const Matrix16& m);
    Matrix16 read_matrix(uint32_t address) const;
    uint32_t new_vector(float x, float y, float z);
    std::array<float, 3> read_vector(uint32_t address) const;

    /// The graphics manager stand-in's display list so far: (w0, w1) pairs.
    std::vector<std::pair<uint32_t, uint32_t>> display_list();
    /// The display list's start and its write pointer's cell.
    uint32_t display_list_start() const;
    uint32_t display_list_cursor_cell() const;
    /// The graphics manager's frame-opening callback list (list 1).
    uint32_t frame_opening_list() const;
    /// Runs the graphics manager's frame-opening callback list, as a frame start does.
    void start_frame();


private:
    std::vector<synthetic_rom::TestModule> files_;
    std::unique_ptr<game::sections::GameSections> sections_;
    pallix::HostThreadState saved_thread_state_;
};

} // namespace matrix_test
