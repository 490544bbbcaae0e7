/*
 * Stands up the car module on guest memory so that a test can call its routines and then look at
 * the calls it made to its neighbours. Setup fills the slot words the module reads its neighbours
 * from, gives some of the spies answers, and acquires the module last. A test then enters through
 * slot, routine, create_car or set, and reads results from guest records or from the spy log
 * through calls. The spies' answers come from the fixture's counters, flags and maps, so changing
 * one of those members between calls changes what the module sees next.
 */
#pragma once
// A world for the car module: the engine world with cara loaded from the synthetic image
// (its deliberately odd data), the program's FMTX, FVEC and MATH doing the maths, and
// spies for every other module it calls, each published in its word of the main data's
// module slot table (the game module's duty) or acquired by the car module's entry. The
// display objects' spy hands out object numbers and keeps part matrices and models.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/car.h"
#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace car_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace cara = game::car::car;
namespace field = game::car::car::car_record;
namespace cara_state = game::car::car::state;
namespace kit = game::kit;

constexpr uint32_t cara_tag = four_cc("cara");
constexpr uint32_t dobj_tag = four_cc("DOBJ");

class CarWorld : public engine_test::EngineWorld {
protected:
    /// `more`: further tags standing in as spies (an asset type's loader, say).
    explicit CarWorld(std::set<uint32_t> more = {}) : EngineWorld(spied_tags(std::move(more))) {
        use_program_float_matrices();
    }

    // The answers are installed before the car module is acquired, so a call its entry makes
    // already gets them. A fixture that derives from this one has to run this SetUp before it
    // creates a car.
    void SetUp() override {
        EngineWorld::SetUp();
        namespace w = cara::module_words;
        // The tags skid, spry, spar and shad are spied but have no word here: they are the ones
        // the module's own entry acquires.
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("CHAN"), w::channels},         {four_cc("CBCK"), w::callback_lists},
            {dobj_tag, w::display_objects},         {four_cc("FMTX"), w::float_matrices},
            {four_cc("FVEC"), w::vectors},          {four_cc("GMGR"), w::graphics_manager},
            {four_cc("TERR"), w::terrain},          {four_cc("TEXT"), w::texture_binding},
            {four_cc("MATH"), w::scalar_math},      {four_cc("GEOM"), w::geometry},
            {four_cc("STAT"), w::render_state},     {four_cc("TANM"), w::texture_scrolling},
            {four_cc("LGHT"), w::lights},           {four_cc("ugui"), w::gui_toolkit},
            {four_cc("UPFX"), w::particle_effects}, {four_cc("camm"), w::cameras},
            {four_cc("misc"), w::utility},          {four_cc("scen"), w::scene},
            {four_cc("lght"), w::scene_lights},     {four_cc("caud"), w::car_audio}};
        for (const auto& [tag, word] : published) {
            ram.write_u32(word, acquire(tag));
        }
        auto& b = spy_behaviours();
        b[{dobj_tag, cara::dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, next_object_++);
        };
        // Only the low 16 bits of the model word are kept, so a word of 0x1005A is stored as 0x5A,
        // which is 90.
        b[{dobj_tag, cara::dobj_slot::set_model}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            models_[a.word(0)] = a.word(1) & 0xFFFFu;
        };
        // An object that was never given a model answers 0, because the map lookup inserts a zero
        // entry.
        b[{dobj_tag, cara::dobj_slot::get_model}] = [this](uint8_t* rdram, trelic_context* ctx) {
            kit::return_unsigned(ctx, models_[kit::Arguments(rdram, ctx).word(0)]);
        };
        b[{dobj_tag, cara::dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Matrices are kept per pair of object and joint, as 16 consecutive floats copied out
            // of guest memory, so a later change to the caller's buffer does not reach the stored
            // one.
            auto& m = parts_[{a.word(0), a.word(1)}];
            for (uint32_t k = 0; k < 16; ++k) {
                m[k] = kit::guest_f32(rdram, a.word(2) + 4 * k);
            }
        };
        b[{dobj_tag, cara::dobj_slot::get_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto found = parts_.find({a.word(0), a.word(1)});
            for (uint32_t k = 0; k < 16; ++k) {
                // A joint that was never set reads as the identity: k % 5 is 0 for elements 0, 5,
                // 10 and 15, the diagonal of a 4 by 4 matrix.
                kit::guest_put_f32(rdram, a.word(2) + 4 * k,
                                   found != parts_.end() ? found->second[k] : (k % 5 == 0 ? 1.0f : 0.0f));
            }
        };
        b[{four_cc("LGHT"), cara::lght_slot::alloc_group}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_signed(ctx, 7);
        };
        b[{four_cc("UPFX"), cara::upfx_slot::start}] = [this](uint8_t*, trelic_context* ctx) {
            // Each start uses up one free instance. With free_instances_ at 1 the first start
            // answers 100 and the next answers -1, the refusal.
            kit::return_signed(ctx, free_instances_ > 0 ? (--free_instances_, next_instance_++) : -1);
        };
        // Skid and spray trails draw on one counter, so no two trails of either kind share a
        // handle. A 0 means refused, which is why the counter starts well above it.
        b[{four_cc("skid"), cara::skid_slot::start}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, skid_free_ ? next_trail_++ : 0);
        };
        b[{four_cc("spry"), cara::spry_slot::start}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, spray_free_ ? next_trail_++ : 0);
        };
        // A failed assertion here is fatal in SetUp, so gtest does not go on to run the test body
        // with a zero module.
        module_ = acquire(cara_tag);
        ASSERT_NE(module_, 0u);
    }

    uint32_t cell_address(uint32_t offset) const { return cara::module.address_of(offset); }
    kit::GuestRecord cells() { return cara::module.cells(rdram()); }
    kit::GuestRecord car(uint32_t address) { return {rdram(), address}; }
    uint32_t slot(uint32_t s, std::initializer_list<uint32_t> words = {}) { return call_slot(module_, s, words).v0; }
    /// A routine of the module that is no export, by its offset.
    kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, cara::module.address_of(offset), words);
    }
    uint32_t create_car(uint32_t owner = 0, uint32_t body = 90, uint32_t view = 0) {
        return slot(cara::slot::create_car, {owner, body, view});
    }
    /// cara_set with the words after the car as given.
    void set(uint32_t c, std::initializer_list<uint32_t> words) {
        // Nothing is added after the given words, so a closing 0 has to be part of the caller's
        // list.
        kit::GuestCall call = caller();
        call.word(c);
        for (const uint32_t w : words) {
            call.word(w);
        }
        call.call_export(module_, cara::slot::set);
    }
    std::vector<SpyCall> calls(uint32_t tag, uint32_t s) { return calls_to(tag, s); }

    // Static because it runs in the constructor's initialiser list, before the base class exists.
    // The set drops duplicates, so a tag in `more` that is already listed here does no harm.
    static std::set<uint32_t> spied_tags(std::set<uint32_t> more) {
        more.insert({four_cc("CHAN"), four_cc("CBCK"), dobj_tag, four_cc("GMGR"), four_cc("TERR"), four_cc("TEXT"),
                     four_cc("GEOM"), four_cc("STAT"), four_cc("TANM"), four_cc("LGHT"), four_cc("ugui"),
                     four_cc("UPFX"), four_cc("camm"), four_cc("misc"), four_cc("scen"), four_cc("lght"),
                     four_cc("caud"), four_cc("skid"), four_cc("spry"), four_cc("spar"), four_cc("shad")});
        return more;
    }

    uint32_t module_ = 0;
    uint32_t next_object_ = 40;
    int32_t next_instance_ = 100;
    int32_t free_instances_ = 1000;
    uint32_t next_trail_ = 0x500;
    bool skid_free_ = true;
    bool spray_free_ = true;
    std::map<uint32_t, uint32_t> models_;
    std::map<std::pair<uint32_t, uint32_t>, std::array<float, 16>> parts_;
};

} // namespace car_test
