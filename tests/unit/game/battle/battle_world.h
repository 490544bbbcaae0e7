#pragma once
// A world for the battle module: the engine world with batl loaded from the synthetic image
// (its tables, texts and tuning start values) and every module it calls as a spy, in its
// word of the main data's module slot table or acquired by the entry; the scalar math
// module real, so that its random numbers run. The main data holds a battle of two players
// in the first arena, in the battle's game state.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/effects/particle_effects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace battle_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
using test::spies::entry_behaviours;
namespace batl = game::battle::battle;
namespace batl_state = game::battle::battle::state;
namespace batl_globals = game::battle::battle::globals;
namespace batl_words = game::battle::battle::slot_words;
namespace battle_state = game::battle::battle::battle_state;
namespace battle_player = game::battle::battle::player;

/// A call of one of the battle's own routines that a test stood in for: its offset and a0-a3.
struct RoutineCall {
    uint32_t offset;
    std::array<uint32_t, 4> words;
};
/// The stood-in routines' calls so far, in call order (a test clears it in its set-up).
inline std::vector<RoutineCall>& routine_calls() {
    static std::vector<RoutineCall> calls;
    return calls;
}
inline void log_routine_call(uint32_t offset, uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    routine_calls().push_back({offset, {a.word(0), a.word(1), a.word(2), a.word(3)}});
}
inline std::vector<RoutineCall> calls_of(uint32_t offset) {
    std::vector<RoutineCall> found;
    for (const RoutineCall& c : routine_calls()) {
        if (c.offset == offset) {
            found.push_back(c);
        }
    }
    return found;
}
/// The double a call passed in words `word` and `word + 1`, high word first.
inline double double_at(const SpyCall& call, size_t word) {
    return std::bit_cast<double>((static_cast<uint64_t>(call.word(word)) << 32) | call.word(word + 1));
}

/// The modules the battle finds in their words of the main data's module slot table.
inline std::vector<std::pair<uint32_t, uint32_t>> battle_neighbour_words() {
    return {{four_cc("CONT"), batl_words::controller},     {four_cc("DOBJ"), batl_words::display_objects},
            {four_cc("FVEC"), batl_words::vectors},        {four_cc("FONT"), batl_words::font},
            {four_cc("GMGR"), batl_words::graphics_manager}, {four_cc("MODL"), batl_words::models},
            {four_cc("SPRT"), batl_words::sprites},        {four_cc("STRG"), batl_words::strings},
            {four_cc("MATH"), batl_words::scalar_math},    {four_cc("GEOM"), batl_words::geometry},
            {four_cc("STAT"), batl_words::render_state},   {four_cc("udyn"), batl_words::dynamics},
            {four_cc("ugui"), batl_words::gui_toolkit},    {four_cc("isct"), batl_words::collision},
            {four_cc("UPFX"), batl_words::particle_effects}, {four_cc("ggui"), batl_words::developer_menu},
            {four_cc("sndm"), batl_words::sound_manager},  {four_cc("camm"), batl_words::camera},
            {four_cc("misc"), batl_words::utility},        {four_cc("scrn"), batl_words::screen_layout},
            {four_cc("piec"), batl_words::debris},         {four_cc("caud"), batl_words::car_audio},
            {four_cc("expl"), batl_words::explosions},     {four_cc("pwup"), batl_words::power_up_markers},
            {four_cc("lttr"), batl_words::letter_markers}, {four_cc("rumb"), batl_words::rumble},
            {four_cc("FMTX"), batl_words::float_matrices}, {four_cc("rply"), batl_words::replay}};
}

class BattleWorld : public engine_test::EngineWorld {
public:
    /// Every neighbour but the scalar math module.
    static std::set<uint32_t> spied() {
        std::set<uint32_t> tags = {four_cc("paus"), four_cc("cara"), four_cc("plyr"), four_cc("motn"),
                                   four_cc("VATR")};
        for (const auto& [tag, word] : battle_neighbour_words()) {
            if (tag != four_cc("MATH")) {
                tags.insert(tag);
            }
        }
        return tags;
    }

protected:
    static constexpr int32_t first_arena = batl::first_arena;

    BattleWorld() : BattleWorld(spied()) {}
    /// With other spies, the modules left out of them answering for real.
    explicit BattleWorld(std::set<uint32_t> spies) : EngineWorld(std::move(spies)) {}

    void SetUp() override {
        EngineWorld::SetUp();
        // camm's export 13 and UPFX's export 19 name data words: each spy's entry points
        // that entry at a cell of the spy's own zero-initialised data.
        for (const auto& [tag, slot] :
             {std::pair{four_cc("camm"), game::car::camera::slot::lod_scale_global},
              std::pair{four_cc("UPFX"), game::effects::particle_effects::slot::draw_suppressed}}) {
            entry_behaviours()[tag] = [slot](uint8_t* rdram, trelic_context*, const game::kit::GuestModule& spy) {
                const uint32_t block = spy.base() - 4 * static_cast<uint32_t>(spy.exports().size());
                game::kit::guest_word(rdram, block + 4 * slot) = spy.address_of(spy.code_bytes());
            };
        }
        for (const auto& [tag, word] : battle_neighbour_words()) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u) << tag;
            ram.write_u32(word, handle);
        }
        ram.write_u32(batl_globals::players, 2);
        ram.write_u32(batl_globals::current_track, static_cast<uint32_t>(first_arena));
        ram.write_u32(batl_globals::current_game_state, static_cast<uint32_t>(batl::battle_game_state));
        ram.write_u32(batl_globals::frame_time, std::bit_cast<uint32_t>(1.0f / 30.0f));
    }

    /// Loads the module as an arena does; its entry runs.
    void load() {
        block_ = acquire(batl::module.tag());
        ASSERT_NE(block_, 0u);
        image_ = image_of(batl::module.tag(), block_);
        ram.write_u32(batl_words::battle, block_);
    }
    /// A cell of the module, by image offset.
    uint32_t cell(uint32_t offset) const { return image_ + offset; }
    /// A field of BattleState.
    uint32_t battle(uint32_t offset) const { return cell(batl_state::battle + offset); }
    /// Player record `i` (BattlePlayer), and one of its fields.
    uint32_t player(uint32_t i, uint32_t offset = 0) const {
        return battle(battle_state::players + i * battle_player::bytes + offset);
    }
    game::kit::CallResult battle_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    /// Calls the routine at `offset` of the module's image.
    game::kit::CallResult run(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, image_ + offset, words);
    }
    /// The camera module's data word the battle writes its camera value to (camm export 13).
    uint32_t camera_value_cell() const {
        return ram.read_u32(ram.read_u32(batl_words::camera) + 4 * game::car::camera::slot::lod_scale_global);
    }
    /// The particle-effect module's word the battle saves and gives back (UPFX export 19).
    uint32_t effect_word_cell() const {
        return ram.read_u32(ram.read_u32(batl_words::particle_effects) +
                            4 * game::effects::particle_effects::slot::draw_suppressed);
    }
    /// A word of the module's image as the synthetic file carries it.
    uint32_t data_word(uint32_t offset) const { return image_word(batl::module.tag(), offset); }
    float data_float(uint32_t offset) const { return std::bit_cast<float>(data_word(offset)); }

    uint32_t block_ = 0;
    uint32_t image_ = 0;
};

} // namespace battle_test
