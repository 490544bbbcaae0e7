#pragma once
// A world for the film-roll transition: the engine world with frol loaded from the
// synthetic image (its odd factors in its data) and GMGR, sndm and MATH as spies in
// their words of the main data's module slot table. The graphics manager's spy answers
// the two framebuffers a test sets; the swap hold and the video interface's two calls
// stand in at their main-segment addresses and log into the one spy log (tag 0, the
// address as the slot), so that the frames read in one order.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "engine_world.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/film_roll.h"
#include "game/front_end/film_roll_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/scheduler.h"

namespace front_end_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace frol = game::front_end::film_roll;
namespace frol_slot = game::front_end::film_roll::slot;
namespace frol_state = game::front_end::film_roll::state;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;

/// A main-segment call in the spy log.
constexpr uint32_t main_segment_tag = 0;

template <uint32_t Address>
void logged_main_segment_call(uint8_t* rdram, trelic_context* ctx) {
    SpyCall call{main_segment_tag, Address, {}, 0.0f, 0.0f, 0.0, 0.0, {}};
    call.words[0] = game::kit::Arguments(rdram, ctx).word(0);
    spy_calls().push_back(call);
}

class FilmRollWorld : public engine_test::EngineWorld {
protected:
    FilmRollWorld() : EngineWorld({four_cc("GMGR"), four_cc("sndm"), four_cc("MATH")}) {
        main_segment_stand_ins_ = {
            {game::main_segment::qzSchedHoldSwap_address, logged_main_segment_call<hold_swap_address>, true},
            {frol::osViSwapBuffer_address, logged_main_segment_call<swap_address>, true},
            {frol::osViBlack_address, logged_main_segment_call<black_address>, true}};
    }
    static constexpr uint32_t hold_swap_address = game::main_segment::qzSchedHoldSwap_address;
    static constexpr uint32_t swap_address = frol::osViSwapBuffer_address;
    static constexpr uint32_t black_address = frol::osViBlack_address;

    void SetUp() override {
        EngineWorld::SetUp();
        for (const auto& [tag, word] : {std::pair{four_cc("GMGR"), frol::neighbours::graphics_manager},
                                        std::pair{four_cc("sndm"), frol::neighbours::sound_manager},
                                        std::pair{four_cc("MATH"), frol::neighbours::scalar_math}}) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        spy_behaviours()[{four_cc("GMGR"), gmgr_slot::get_shown_buffer}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, shown_);
        };
        spy_behaviours()[{four_cc("GMGR"), gmgr_slot::get_draw_buffer}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, drawn_);
        };
        spy_behaviours()[{four_cc("sndm"), sndm_slot::get_volume_scale_a}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, effect_volume_);
        };
        spy_behaviours()[{four_cc("MATH"), math_slot::random}] = [this](uint8_t*, trelic_context* ctx) {
            float value = 0.5f;
            if (!randoms_.empty()) {
                value = randoms_.front();
                randoms_.pop_front();
            }
            game::kit::return_single(ctx, value);
        };
        load();
        spy_calls().clear();
    }

    void load() {
        block_ = acquire(frol::module.tag());
        ASSERT_NE(block_, 0u);
    }
    uint32_t image() const { return image_of(frol::module.tag(), block_); }
    game::kit::CallResult frol_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    /// One of the module's own routines, called where it stands.
    void routine(uint32_t offset, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall::call_with_words(rdram(), &ctx_, image() + offset, words);
    }

    /// The origins the frames of the log showed, in order.
    static std::vector<uint32_t> shown_origins(const std::vector<SpyCall>& calls) {
        std::vector<uint32_t> origins;
        for (const SpyCall& c : calls) {
            if (c.tag == main_segment_tag && c.slot == swap_address) {
                origins.push_back(c.word(0));
            }
        }
        return origins;
    }
    /// The log as (tag, slot) pairs, main-segment calls by address.
    static std::vector<std::pair<uint32_t, uint32_t>> steps(const std::vector<SpyCall>& calls) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SpyCall& c : calls) {
            out.emplace_back(c.tag, c.slot);
        }
        return out;
    }

    uint32_t block_ = 0;
    uint32_t shown_ = 0;
    uint32_t drawn_ = 0;
    float effect_volume_ = 1.0f;
    std::deque<float> randoms_;
};

} // namespace front_end_test
