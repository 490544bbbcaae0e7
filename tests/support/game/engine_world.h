#pragma once
// A world for the engine's modules: the synthetic image's files of MATH, FVEC, QUAT,
// grph, ISCT, QERY, the texture, light and environment modules (with their deliberately
// unusual constants), of FMTX and the render core, the engine heap, and the game's
// section table with the program's modules; a fixture may add asset types with their
// files. A test names the tags whose module stands in as a spy: a module of the world
// with a spy in every export slot (at the file's stubs), which logs each call and, where
// the test gives one, behaves as the neighbour does. FMTX always stands in; a tag the
// image has no file for is there only as a spy. Modules load through the engine's
// qzModuleAcquire.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_module.h"
#include "game/sections/game_sections.h"
#include "float_matrix_spies.h"
#include "module_spies.h"
#include "module_world.h"
#include "synthetic_rom/test_modules.h"

namespace engine_test {

using game::kit::four_cc;

using test::spies::calls_to;
using test::spies::spy_behaviours;
using test::spies::spy_calls;
using test::spies::spy_loads;
using test::spies::SpyBehaviour;
using test::spies::SpyCall;

/// The module files the world installs, in this order (a tag the synthetic image has no
/// file of is there only as a spy).
constexpr uint32_t world_tags[] = {
    four_cc("MATH"), four_cc("FVEC"), four_cc("QUAT"), four_cc("grph"), four_cc("ISCT"), four_cc("QERY"),
    four_cc("FMTX"), four_cc("GMGR"), four_cc("CBCK"), four_cc("TEXT"), four_cc("QZTX"), four_cc("QZTP"),
    four_cc("TSEQ"), four_cc("QZTS"), four_cc("UENV"), four_cc("QZEN"), four_cc("STAT"), four_cc("CHAN"),
    four_cc("MODL"), four_cc("QZMD"), four_cc("LGHT"), four_cc("QZAN"), four_cc("QZPX"), four_cc("UPFX"),
    four_cc("FXFX"), four_cc("TANM"), four_cc("SORT"), four_cc("IMTX"), four_cc("TERR"), four_cc("QZTR"),
    four_cc("QZCT"), four_cc("QZRW"), four_cc("QZBT"), four_cc("SPRT"), four_cc("DOBJ"), four_cc("JANM"),
    four_cc("isct"), four_cc("misc"), four_cc("filr"), four_cc("VATR"), four_cc("COLR"), four_cc("STRG"),
    four_cc("AEAR"), four_cc("udyn"), four_cc("AMGR"), four_cc("MIDI"), four_cc("EMIT"), four_cc("scrn"),
    four_cc("menu"), four_cc("cbar"), four_cc("ggui"), four_cc("camm"), four_cc("rply"), four_cc("rumb"),
    four_cc("sndm"), four_cc("filu"), four_cc("dled"), four_cc("medt"), four_cc("tedt"), four_cc("QZDS"),
    four_cc("CONT"), four_cc("FONT"), four_cc("QZFT"), four_cc("ugui"), four_cc("DGEO"), four_cc("UDBG"),
    four_cc("GEOM"), four_cc("tdta"), four_cc("QZTT"), four_cc("QZVL"), four_cc("misc"), four_cc("filr"),
    four_cc("scen"), four_cc("lght"), four_cc("smak"), four_cc("batl"), four_cc("lttr"), four_cc("pwup"),
    four_cc("wpon"), four_cc("mp01"), four_cc("mp02"), four_cc("mp03"), four_cc("mp04"), four_cc("mp05"),
    four_cc("mp06"), four_cc("mp07"), four_cc("mp08"), four_cc("mp09"), four_cc("volt"), four_cc("cara"),
    four_cc("tk06"), four_cc("trig"), four_cc("race"), four_cc("aimd"), four_cc("piec"), four_cc("frol"),
    four_cc("logo"), four_cc("intr"), four_cc("plyr"), four_cc("motn"), four_cc("ggui"), four_cc("tk01"),
    four_cc("tk02"), four_cc("tk03"), four_cc("tk05"), four_cc("tk07"), four_cc("envm"), four_cc("esnd"),
    four_cc("caud"), four_cc("rain"), four_cc("flag"), four_cc("vict"), four_cc("skid"), four_cc("spry"),
    four_cc("spar"), four_cc("shad"), four_cc("slct"), four_cc("resu"), four_cc("tk04"), four_cc("expl"),
    four_cc("rumb"), four_cc("spla"), four_cc("piec"), four_cc("aied"), four_cc("airc"), four_cc("ufov"),
    four_cc("ripl"), four_cc("BILL"), four_cc("bubl"), four_cc("glar"), four_cc("game"), four_cc("lev1"),
    four_cc("demo"), four_cc("paus"), four_cc("prof"), four_cc("txtv"), four_cc("ufom")};

class EngineWorld : public module_test::ModuleWorld {
protected:
    /// `spied`: the tags whose program module a spy takes the place of (FMTX always).
    explicit EngineWorld(std::set<uint32_t> spied = {}) : spied_(std::move(spied)) { spied_.insert(four_cc("FMTX")); }

    void SetUp() override;
    void TearDown() override;
    void register_sections() override;
    /// Spy answers that modules' entries read, set once the spies are reset and before a
    /// fixture acquires anything (none by default).
    virtual void behave_before_entries() {}
    /// The program's FMTX in place of its spy (called in a fixture's constructor).
    void use_program_float_matrices() { spied_.erase(four_cc("FMTX")); }
    /// Asset types besides the modules, with their files by id (none by default).
    virtual std::vector<module_test::AssetFiles> asset_types() const { return {}; }

    /// Builds the directories again with the asset types as they are now (before
    /// anything is acquired).
    void reinstall();
    /// Builds the world again, on a fresh heap, with `assets` in the directory beside the
    /// modules (before any module is loaded).
    void install_assets(const std::vector<module_test::AssetFiles>& assets);

    /// The synthetic image's file of a module.
    const synthetic_rom::TestModule& file_of(uint32_t tag) const;
    /// Where a module loaded into `block` starts its image.
    uint32_t image_of(uint32_t tag, uint32_t block) const;
    /// A word of the module file's image (its data as the image carries it).
    uint32_t image_word(uint32_t tag, uint32_t image_offset) const;

    void put_floats(uint32_t address, std::initializer_list<float> values);
    std::vector<float> floats_at(uint32_t address, uint32_t count);
    float float_at(uint32_t address) { return std::bit_cast<float>(ram.read_u32(address)); }

    /// Asset types and files besides the modules, set before SetUp.
    std::vector<module_test::AssetFiles> assets_;
    /// Modules that take the place of the program's module of their tag (routines of a
    /// test's among the real ones), or stand for a module the program has not yet, set
    /// before SetUp.
    std::vector<const game::kit::GuestModule*> replacements_;
    /// Tags the directory leaves out, as a cartridge without those modules would, set before SetUp.
    std::set<uint32_t> left_out_;
    /// Host functions standing in for main-segment routines at their guest addresses, set before SetUp.
    std::vector<game::sections::PlacedFunction> main_segment_stand_ins_;
    /// Host functions standing at offsets of a module's image (in place of routines a
    /// module does not have yet, or of its own), set before SetUp.
    std::vector<game::sections::ModulePlacedFunction> module_stand_ins_;

private:
    std::set<uint32_t> spied_;
    std::vector<synthetic_rom::TestModule> files_;
    std::vector<module_test::ModuleSlot> slots_;
    std::vector<const game::kit::GuestModule*> modules_;
    std::unique_ptr<game::sections::GameSections> sections_;
};

using test::float_matrix_spies::multiply_matrices;
using test::float_matrix_spies::rotation_from_angles;
/// Spies of FMTX's multiply and rotation from angles that do the work.
void behave_as_float_matrices();

inline uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

} // namespace engine_test
